/*
 * Holds its own reference on a non-null request, so the request outlives the answer made for it.
 */
#include "game/online/CCHttpResponse.h"

CCHttpResponse::CCHttpResponse(CCHttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

CCHttpResponse::~CCHttpResponse() {
    if (request_) request_->release();
}

fw::String* CCHttpResponse::getResponseCharData() const { return fw::String::create(bodyText()); }
