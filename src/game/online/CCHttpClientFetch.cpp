// The web build's transfers: the same client (queue, one answer dispatched
// per frame in sending order, the request log) with the browser's fetch in
// place of libcurl and its worker thread. Requests are performed one after
// another, as the worker does; each answer arrives through the browser's
// event loop and waits for the dispatcher like a worker's answer. Only the
// web build compiles this file (the Linux build's is CCHttpClient.cpp).
#ifdef __EMSCRIPTEN__

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/online/CCHttpClient.h"
#include "game/online/HttpDelivery.h"
#include "game/online/HttpRequestLog.h"
#include "platform/app/Director.h"
#include "platform/backend/web/WebPage.h"
#include "platform/sched/Scheduler.h"

namespace {

struct Job {
    CCHttpRequest* request = nullptr;  // the queue's hold
    int type = CCHttpRequest::kHttpUnknown;
    std::string url;
    std::vector<char> body;
};


CCHttpClient* g_instance = nullptr;

const fw::TimerKey kDispatchKey = fw::TimerKey::of(&CCHttpClient::dispatchResponseCallbacks);

fw::Scheduler* scheduler() { return fw::Director::getInstance()->getScheduler(); }

}  // namespace

struct HttpWorkerShared {
    std::deque<Job> requests;
    std::deque<HttpOutcome> responses;
    bool transferring = false;
    bool closed = false;  // the client is gone: a late answer releases its request
};

namespace {

struct TimeOuts {
    int connectSeconds = 0;
    int transferSeconds = 0;
};

void performNext(const std::shared_ptr<HttpWorkerShared>& shared, TimeOuts limits);

// An answer of the browser, judged as the Linux transfer judges libcurl's:
// only a complete transfer with status 200 succeeds; the body stays in
// every case but an oversized one.
HttpOutcome judge(CCHttpRequest* request, fw::web::FetchAnswer&& answer) {
    HttpOutcome out;
    out.request = request;
    if (answer.status > 0) out.code = answer.status;
    out.body = std::move(answer.body);  // what arrived before a time-out too (none when oversized)
    if (!answer.error.empty()) {
        out.error = std::move(answer.error);
        return out;
    }
    out.succeed = answer.status == 200;  // another status: no error text, as libcurl gives none
    return out;
}

void performNext(const std::shared_ptr<HttpWorkerShared>& shared, TimeOuts limits) {
    while (!shared->transferring && !shared->requests.empty()) {
        Job job = std::move(shared->requests.front());
        shared->requests.pop_front();
        if (job.type != CCHttpRequest::kHttpGet && job.type != CCHttpRequest::kHttpPost) {
            HttpOutcome nothing;
            nothing.request = job.request;
            nothing.succeed = true;  // nothing to transfer
            shared->responses.push_back(std::move(nothing));
            continue;
        }
        fw::web::FetchRequest request;
        request.method = job.type == CCHttpRequest::kHttpGet ? "GET" : "POST";
        request.url = std::move(job.url);
        request.body = std::move(job.body);
        request.connectTimeoutMs = limits.connectSeconds * 1000;
        request.timeoutMs = limits.transferSeconds * 1000;
        request.maxBytes = CCHttpClient::kMaxResponseBytes;
        request.followRedirects = job.type == CCHttpRequest::kHttpGet;
        shared->transferring = true;
        CCHttpRequest* held = job.request;
        fw::web::fetch(request, [shared, held, limits](fw::web::FetchAnswer&& answer) {
            shared->transferring = false;
            if (shared->closed) {
                held->release();
                return;
            }
            shared->responses.push_back(judge(held, std::move(answer)));
            performNext(shared, limits);
        });
    }
}

}  // namespace

CCHttpClient* CCHttpClient::getInstance() {
    if (!g_instance) g_instance = new CCHttpClient();
    return g_instance;
}

void CCHttpClient::destroyInstance() {
    if (!g_instance) return;
    CCHttpClient* client = g_instance;
    g_instance = nullptr;
    scheduler()->unschedule(client, kDispatchKey);
    client->release();
}

CCHttpClient::CCHttpClient() {
    scheduler()->schedule(this, kDispatchKey, [this](float dt) { dispatchResponseCallbacks(dt); }, 0,
                          fw::kRepeatForever, 0, true);
}

CCHttpClient::~CCHttpClient() {
    if (!shared_) return;
    shared_->closed = true;
    dropQueued();
}

void CCHttpClient::dropQueued() {
    for (Job& j : shared_->requests) j.request->release();
    for (HttpOutcome& f : shared_->responses) f.request->release();
    pending_ -= static_cast<int>(shared_->requests.size() + shared_->responses.size());
    shared_->requests.clear();
    shared_->responses.clear();
}

// The browser's event loop is the worker: nothing to start.
bool CCHttpClient::startWorker() {
    if (!shared_) shared_ = std::make_shared<HttpWorkerShared>();
    workerRunning_ = true;
    return true;
}

CCHttpClient::WorkerStarter& CCHttpClient::workerStarter() {
    static WorkerStarter starter;
    return starter;
}

void CCHttpClient::setWorkerStarter(WorkerStarter starter) { workerStarter() = std::move(starter); }

void CCHttpClient::send(CCHttpRequest* request) {
    if (!request) return;
    if (!workerRunning_) (void)startWorker();
    ++pending_;
    request->retain();  // the queue's hold, released by the dispatcher
    HttpRequestLog::instance().recordSend(request);
    Job job;
    job.request = request;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.body.assign(request->getRequestData(), request->getRequestData() + request->getRequestDataSize());
    shared_->requests.push_back(std::move(job));
    performNext(shared_, TimeOuts{getTimeoutForConnect(), getTimeoutForRead()});
    scheduler()->resumeTarget(this);
}

// A page cannot wait for the network inside a frame: answers always come
// with the frames that follow them.
void CCHttpClient::setAnswersInStep(bool) {}

void CCHttpClient::waitForAnswer() const {}

void CCHttpClient::dispatchResponseCallbacks(float) {
    if (shared_ && !shared_->responses.empty()) {
        HttpOutcome done = std::move(shared_->responses.front());
        shared_->responses.pop_front();
        --pending_;
        deliverHttpOutcome(this, std::move(done));
    }
    if (pending_ <= 0) {
        pending_ = 0;
        scheduler()->pauseTarget(this);
    }
}

std::size_t CCHttpClient::getFinishedCount() const { return shared_ ? shared_->responses.size() : 0; }

bool CCHttpClient::isDispatcherPaused() const {
    return scheduler()->isTargetPaused(const_cast<CCHttpClient*>(this));
}

#endif  // __EMSCRIPTEN__
