#include "game/online/HttpDelivery.h"

#include "game/online/CCHttpResponse.h"
#include "game/online/HttpRequestLog.h"

void deliverHttpOutcome(fw::Ref* client, HttpOutcome&& done) {
    auto* response = new CCHttpResponse(done.request);
    done.request->release();  // the queue's hold; the response keeps its own
    response->setSucceed(done.succeed);
    response->setResponseCode(done.code);
    *response->getResponseData() = std::move(done.body);
    if (!done.succeed) response->setErrorBuffer(done.error.c_str());
    CCHttpRequest* request = response->getHttpRequest();
    fw::Ref* target = request->getTarget();
    SEL_HttpResponse selector = request->getSelector();
    const bool handled = target && selector;
    HttpRequestLog::instance().recordAnswer(response, handled);
    if (handled) {
        target->retain();  // a handler that cancels its own request must not free itself mid-call
        (target->*selector)(client, response);
    }
    response->release();
    if (handled) target->release();
}
