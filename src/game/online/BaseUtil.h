// The one-call entry point through which every online service sends its
// requests, and the cancel operation of screens that are left while a
// request is in flight.
#pragma once

#include "game/online/CCHttpClient.h"
#include "platform/scene/Node.h"

class BaseUtil : public fw::Node {
public:
    // The singleton (kept for the whole run).
    static BaseUtil* instance();

    // Builds a POST of `body` (its bytes without the terminator; null is an
    // empty body) to `url` with tag "" (or `tag`) and the (target, selector)
    // callback, sends it and returns it. The returned request is alive while
    // it is queued or in flight; a caller that wants to cancel it later must
    // take its own reference on it.
    CCHttpRequest* loadNetData(const char* url, const char* body, fw::Ref* target, SEL_HttpResponse selector);
    CCHttpRequest* loadNetData(const char* url, const char* body, const char* tag, fw::Ref* target,
                               SEL_HttpResponse selector);
    template <class T>
    CCHttpRequest* loadNetData(const char* url, const char* body, T* target, void (T::*handler)(fw::Ref*, void*)) {
        return loadNetData(url, body, static_cast<fw::Ref*>(target), httpresponse_selector(handler));
    }

    // The same without a result (unused by the game).
    void requestNetData(const char* url, const char* body, fw::Ref* target, SEL_HttpResponse selector);
    void requestNetData(const char* url, const char* body, const char* tag, fw::Ref* target,
                        SEL_HttpResponse selector);

    // Cancels a request: its callback becomes (no target, no selector), so
    // it is still performed but its answer is dropped silently, and its
    // former target is no longer held. Null is ignored. (`Util::cancelRequest`
    // forwards here.)
    static void cancelRequest(CCHttpRequest* request);
};
