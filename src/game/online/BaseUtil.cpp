/*
 * Builds POST requests and hands them to the HTTP client, with each overload ending in the tagged
 * loadNetData. Cancelling only clears the callback, which the client reads when it dispatches the
 * answer.
 */
#include "game/online/BaseUtil.h"

#include <cstring>

BaseUtil* BaseUtil::instance() {
    static BaseUtil* util = [] {
        auto* u = new BaseUtil();
        u->init();
        return u;  // never released: lives for the run
    }();
    return util;
}

CCHttpRequest* BaseUtil::loadNetData(const char* url, const char* body, fw::Ref* target, SEL_HttpResponse selector) {
    return loadNetData(url, body, "", target, selector);
}

CCHttpRequest* BaseUtil::loadNetData(const char* url, const char* body, const char* tag, fw::Ref* target,
                                     SEL_HttpResponse selector) {
    auto* request = new CCHttpRequest();
    request->setUrl(url);
    request->setTag(tag);
    request->setRequestType(CCHttpRequest::kHttpPost);
    request->setResponseCallback(target, selector);
    // The length stops at the first zero byte, so "a=1" sends 3 bytes; the null check keeps strlen
    // off a null body.
    request->setRequestData(body, body ? std::strlen(body) : 0);
    // send() copies the type, url and body, so they must be set before this call.
    CCHttpClient::getInstance()->send(request);
    request->release();  // the client holds it now
    return request;
}

void BaseUtil::requestNetData(const char* url, const char* body, fw::Ref* target, SEL_HttpResponse selector) {
    loadNetData(url, body, "", target, selector);
}

void BaseUtil::requestNetData(const char* url, const char* body, const char* tag, fw::Ref* target,
                              SEL_HttpResponse selector) {
    loadNetData(url, body, tag, target, selector);
}

void BaseUtil::cancelRequest(CCHttpRequest* request) {
    if (request) request->setResponseCallback(nullptr, nullptr);
}
