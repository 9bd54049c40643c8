/*
 * Holds a copy of the body and a reference on the callback target.
 */
#include "game/online/CCHttpRequest.h"

CCHttpRequest::~CCHttpRequest() {
    if (target_) target_->release();
}

void CCHttpRequest::setRequestData(const char* data, std::size_t length) {
    if (!data) length = 0;
    data_.assign(data, data + length);
}

void CCHttpRequest::setResponseCallback(fw::Ref* target, SEL_HttpResponse selector) {
    // Retaining before releasing keeps a target alive when it replaces itself.
    if (target) target->retain();
    fw::Ref* old = target_;
    target_ = target;
    selector_ = selector;
    if (old) old->release();
}
