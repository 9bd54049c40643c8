// The record of every request the game has sent to the maker's service
// during this run, for the driver's `dump http` and for black-box checks:
// what the game told the service, how it was answered, and whether a
// handler saw the answer.
//
// The client adds an entry on send and completes it on dispatch (main
// thread only). Form fields are decoded; the values of "app_key" and
// "app_secret" are replaced by "***" before they are stored, so the record
// never holds a credential.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CCHttpRequest;
class CCHttpResponse;

struct HttpLogEntry {
    std::uint64_t id = 0;                                     // 1, 2, ... in sending order
    std::string method;                                       // "POST", "GET" or "OTHER"
    std::string url;                                          // full url as sent
    std::string path;                                         // the url's path ("/zone/...")
    std::vector<std::pair<std::string, std::string>> fields;  // decoded form, credentials masked
    bool answered = false;                                    // dispatched (handler or not)
    int status = -1;                                          // HTTP status, -1 when none
    bool succeed = false;                                     // status 200 and complete
    bool handlerRan = false;                                  // a target's selector was called
    bool cancelled = false;                                   // answered with no callback left
};

class HttpRequestLog {
public:
    static HttpRequestLog& instance();

    // Adds the entry of a request about to be queued and stamps its log id.
    void recordSend(CCHttpRequest* request);
    // Completes the entry of a dispatched answer.
    void recordAnswer(const CCHttpResponse* response, bool handlerRan);

    [[nodiscard]] const std::vector<HttpLogEntry>& entries() const { return entries_; }
    // {"requests":[{"id":1,"method":"POST","url":...,"path":...,
    //   "fields":[["return_type","2"],...],"answered":true,"status":200,
    //   "succeed":true,"handler":true,"cancelled":false}, ...]} on one line.
    [[nodiscard]] std::string toJson() const;
    void clear();

    // The masked value of a form field (the credentials read "***").
    [[nodiscard]] static std::string maskField(std::string_view name, std::string_view value);
    // The path part of an absolute url ("/" when it has none).
    [[nodiscard]] static std::string pathOf(std::string_view url);

private:
    std::vector<HttpLogEntry> entries_;
    std::uint64_t nextId_ = 1;
};
