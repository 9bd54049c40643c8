// The answer to one CCHttpRequest, as its handler sees it.
#pragma once

#include <string>
#include <vector>

#include "game/online/CCHttpRequest.h"
#include "platform/base/Containers.h"

class CCHttpResponse : public fw::Ref {
public:
    // Holds `request` until the response dies. Not succeeded, no body,
    // response code -1.
    explicit CCHttpResponse(CCHttpRequest* request);
    ~CCHttpResponse() override;

    [[nodiscard]] CCHttpRequest* getHttpRequest() const { return request_; }

    // The body bytes in arrival order (empty when the transfer failed before
    // any byte came, or when the body was over the client's bound).
    [[nodiscard]] std::vector<char>* getResponseData() { return &data_; }
    [[nodiscard]] const std::vector<char>& responseData() const { return data_; }

    // True only for a completed transfer with status 200.
    [[nodiscard]] bool isSucceed() const { return succeed_; }
    void setSucceed(bool succeed) { succeed_ = succeed; }

    // The HTTP status, or -1 when none was obtained.
    [[nodiscard]] int getResponseCode() const { return responseCode_; }
    void setResponseCode(int code) { responseCode_ = code; }

    // The transport's error text on failure ("" for a plain non-200 status).
    [[nodiscard]] const char* getErrorBuffer() const { return errorBuffer_.c_str(); }
    void setErrorBuffer(const char* text) { errorBuffer_ = text ? text : ""; }

    // A new autoreleased string holding exactly the body bytes.
    [[nodiscard]] fw::String* getResponseCharData() const;
    // The body as text (no autorelease; for the online code itself).
    [[nodiscard]] std::string bodyText() const { return std::string(data_.begin(), data_.end()); }

private:
    CCHttpRequest* request_ = nullptr;  // held
    bool succeed_ = false;
    std::vector<char> data_;
    int responseCode_ = -1;
    std::string errorBuffer_;
};
