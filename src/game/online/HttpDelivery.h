// The hand-over of one finished transfer to the game, the same whichever
// way it was performed (libcurl's worker on Linux, fetch in the web build):
// the CCHttpResponse the handler receives, the request log's entry, the
// handler call with its target held.
#pragma once

#include <string>
#include <vector>

class CCHttpRequest;
namespace fw {
class Ref;
}

struct HttpOutcome {
    CCHttpRequest* request = nullptr;  // the queue's hold, released here
    bool succeed = false;
    int code = -1;
    std::vector<char> body;
    std::string error;
};

// Wraps the outcome into a response, logs it and calls the request's
// handler (when it still has one) with `client` as the sender; releases the
// queue's hold.
void deliverHttpOutcome(fw::Ref* client, HttpOutcome&& done);
