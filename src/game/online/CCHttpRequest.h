// One HTTP request of the online services: what to send and who receives
// the answer.
//
// The receiver is a (target, selector) pair. The request holds one
// reference on its target from setResponseCallback until the callback is
// replaced or the request dies, so a screen that sent a request stays alive
// until the answer is delivered (or the request is cancelled).
//
// Once a request has been handed to CCHttpClient::send, its type, url and
// data must not change (the worker has copied them); only the callback may
// be replaced (that is how a request is cancelled).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Ref.h"

// The handler of an answer: a member function of the target, called on the
// main thread with the CCHttpClient singleton as sender and the
// CCHttpResponse as data. The response lives until the handler returns.
using SEL_HttpResponse = void (fw::Ref::*)(fw::Ref* sender, void* data);

// Turns `&Foo::onAnswer` into a SEL_HttpResponse (Foo derives from fw::Ref).
template <class T>
SEL_HttpResponse httpresponse_selector(void (T::*handler)(fw::Ref*, void*)) {
    return static_cast<SEL_HttpResponse>(handler);
}

class CCHttpRequest : public fw::Ref {
public:
    enum HttpRequestType { kHttpGet = 0, kHttpPost = 1, kHttpUnknown = 2 };

    // A request of unknown type with no url, no data, tag "" and no
    // callback. The caller owns the one reference (BaseUtil drops it after
    // send; the client keeps its own).
    CCHttpRequest() = default;
    ~CCHttpRequest() override;

    void setRequestType(HttpRequestType type) { type_ = type; }
    [[nodiscard]] HttpRequestType getRequestType() const { return type_; }

    void setUrl(const char* url) { url_ = url ? url : ""; }
    [[nodiscard]] const char* getUrl() const { return url_.c_str(); }

    // Copies exactly `length` bytes (no terminator is added or expected).
    void setRequestData(const char* data, std::size_t length);
    // The first byte of the body (a valid pointer even when it is empty).
    [[nodiscard]] const char* getRequestData() const { return data_.data(); }
    [[nodiscard]] std::size_t getRequestDataSize() const { return data_.size(); }

    void setTag(const char* tag) { tag_ = tag ? tag : ""; }
    [[nodiscard]] const char* getTag() const { return tag_.c_str(); }

    // Takes a reference on `target` (when not null) and drops the one on
    // the previous target. (nullptr, nullptr) cancels: the answer is then
    // dropped silently.
    void setResponseCallback(fw::Ref* target, SEL_HttpResponse selector);
    template <class T>
    void setResponseCallback(T* target, void (T::*handler)(fw::Ref*, void*)) {
        setResponseCallback(static_cast<fw::Ref*>(target), httpresponse_selector(handler));
    }
    [[nodiscard]] fw::Ref* getTarget() const { return target_; }
    [[nodiscard]] SEL_HttpResponse getSelector() const { return selector_; }

    // Opaque pointer of the caller; never used by the game.
    void setUserData(void* data) { userData_ = data; }
    [[nodiscard]] void* getUserData() const { return userData_; }

    // The request log's entry of this request (0 before send).
    [[nodiscard]] std::uint64_t getLogId() const { return logId_; }
    void setLogId(std::uint64_t id) { logId_ = id; }

private:
    HttpRequestType type_ = kHttpUnknown;
    std::string url_;
    std::vector<char> data_;
    std::string tag_;
    fw::Ref* target_ = nullptr;           // held
    SEL_HttpResponse selector_ = nullptr;
    void* userData_ = nullptr;            // never owned
    std::uint64_t logId_ = 0;
};
