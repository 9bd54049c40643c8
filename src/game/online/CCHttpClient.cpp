#include "game/online/CCHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/online/HttpDelivery.h"
#include "game/online/HttpRequestLog.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/base/Semaphore.h"
#include "platform/base/Settings.h"
#include "platform/sched/Scheduler.h"

// [SECTION] shared state of the main thread and the worker

namespace {

// What the worker needs of a request, copied on the main thread by send().
struct Job {
    CCHttpRequest* request = nullptr;  // passed through untouched: the queue's hold
    int type = CCHttpRequest::kHttpUnknown;
    std::string url;
    std::vector<char> body;
    long connectTimeout = CCHttpClient::kDefaultConnectTimeout;    // seconds
    long transferTimeout = CCHttpClient::kDefaultTransferTimeout;  // seconds
};

// What the worker hands back.
struct Finished {
    CCHttpRequest* request = nullptr;  // still the queue's hold, released on the main thread
    bool succeed = false;
    int code = -1;
    std::vector<char> body;
    std::string error;
};

// Requests whose transfer ended after their client was destroyed; the main
// thread releases them the next time it touches the client.
std::mutex g_orphanMutex;
// Requests whose transfer outlived their client, released by the next
// client. Never destroyed, so an orphan left at the end of the process is
// still held by something (the worker may finish after static destructors).
std::vector<CCHttpRequest*>& g_orphans = *new std::vector<CCHttpRequest*>();

void releaseOrphans() {
    std::vector<CCHttpRequest*> orphans;
    {
        std::lock_guard lock(g_orphanMutex);
        orphans.swap(g_orphans);
    }
    for (CCHttpRequest* r : orphans) r->release();
}

CCHttpClient* g_instance = nullptr;

const fw::TimerKey kDispatchKey = fw::TimerKey::of(&CCHttpClient::dispatchResponseCallbacks);

fw::Scheduler* scheduler() { return fw::Director::getInstance()->getScheduler(); }

}  // namespace

struct HttpWorkerShared {
    std::mutex requestMutex;
    std::deque<Job> requests;  // guarded by requestMutex
    std::mutex responseMutex;
    std::deque<Finished> responses;  // guarded by responseMutex
    fw::Semaphore wake{0};           // one post per queued request (and one to quit)
    std::atomic<bool> quit{false};
    char errorText[CURL_ERROR_SIZE] = {};  // worker only
};

// [SECTION] transfers (worker thread)

namespace {

struct BodySink {
    std::vector<char>* body = nullptr;
    bool overflow = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    size_t n = size * count;
    if (sink->body->size() + n > CCHttpClient::kMaxResponseBytes) {
        sink->overflow = true;
        return 0;  // makes libcurl stop with a write error
    }
    sink->body->insert(sink->body->end(), data, data + n);
    return n;
}

// Sets an option and remembers whether every option so far was accepted.
template <class V>
void option(CURL* curl, CURLoption opt, V value, bool& ok) {
    ok = ok && curl_easy_setopt(curl, opt, value) == CURLE_OK;
}

void perform(HttpWorkerShared& shared, const Job& job, Finished& out) {
    if (job.type != CCHttpRequest::kHttpGet && job.type != CCHttpRequest::kHttpPost) {
        out.succeed = true;  // nothing to transfer
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "curl_easy_init failed";
        return;
    }
    shared.errorText[0] = '\0';
    BodySink sink{&out.body, false};
    bool ok = true;
    option(curl, CURLOPT_ERRORBUFFER, shared.errorText, ok);
    option(curl, CURLOPT_TIMEOUT, job.transferTimeout, ok);
    option(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout, ok);
    option(curl, CURLOPT_NOSIGNAL, 1L, ok);  // time-outs without signals: we are not the main thread
    option(curl, CURLOPT_URL, job.url.c_str(), ok);
    option(curl, CURLOPT_WRITEFUNCTION, &writeBody, ok);
    option(curl, CURLOPT_WRITEDATA, &sink, ok);
    if (job.type == CCHttpRequest::kHttpGet) {
        option(curl, CURLOPT_FOLLOWLOCATION, 1L, ok);
    } else {
        static const char kEmpty[] = "";
        option(curl, CURLOPT_POST, 1L, ok);
        option(curl, CURLOPT_POSTFIELDS, job.body.empty() ? kEmpty : job.body.data(), ok);
        option(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()), ok);
    }
    CURLcode result = ok ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
    long code = 0;
    if (ok) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);

    if (code > 0) out.code = static_cast<int>(code);
    if (sink.overflow) {
        out.body.clear();
        out.error = "response body over " + std::to_string(CCHttpClient::kMaxResponseBytes) + " bytes";
        return;
    }
    out.succeed = ok && result == CURLE_OK && code == 200;
    if (!out.succeed) {
        out.error = shared.errorText;
        if (out.error.empty() && result != CURLE_OK) out.error = curl_easy_strerror(result);
        if (!ok) out.error = "a transfer option was refused";
    }
}

void workerLoop(std::shared_ptr<HttpWorkerShared> shared) {
    for (;;) {
        shared->wake.wait();
        if (shared->quit) break;
        Job job;
        {
            std::lock_guard lock(shared->requestMutex);
            if (shared->requests.empty()) continue;
            job = std::move(shared->requests.front());
            shared->requests.pop_front();
        }
        Finished done;
        done.request = job.request;
        perform(*shared, job, done);
        std::lock_guard lock(shared->responseMutex);
        if (shared->quit) {
            std::lock_guard orphanLock(g_orphanMutex);
            g_orphans.push_back(done.request);
        } else {
            shared->responses.push_back(std::move(done));
        }
    }
}

}  // namespace

// [SECTION] the client (main thread)

CCHttpClient* CCHttpClient::getInstance() {
    if (!g_instance) {
        releaseOrphans();
        g_instance = new CCHttpClient();
    }
    return g_instance;
}

void CCHttpClient::destroyInstance() {
    if (!g_instance) return;
    CCHttpClient* client = g_instance;
    g_instance = nullptr;
    scheduler()->unschedule(client, kDispatchKey);
    client->release();
    releaseOrphans();
}

CCHttpClient::CCHttpClient() {
    scheduler()->schedule(this, kDispatchKey, [this](float dt) { dispatchResponseCallbacks(dt); }, 0,
                          fw::kRepeatForever, 0, true);
}

CCHttpClient::~CCHttpClient() {
    if (!shared_) return;
    // Without a worker nothing waits on the semaphore; the post is harmless.
    shared_->quit = true;
    dropQueued();
    shared_->wake.post();
}

// Releases, on this thread, every request still queued or answered but not
// dispatched; a transfer in progress ends as an orphan.
void CCHttpClient::dropQueued() {
    std::deque<Job> jobs;
    {
        std::lock_guard lock(shared_->requestMutex);
        jobs.swap(shared_->requests);
    }
    std::deque<Finished> answers;
    {
        std::lock_guard lock(shared_->responseMutex);
        answers.swap(shared_->responses);
    }
    for (Job& j : jobs) j.request->release();
    for (Finished& f : answers) f.request->release();
    pending_ -= static_cast<int>(jobs.size() + answers.size());
}

CCHttpClient::WorkerStarter& CCHttpClient::workerStarter() {
    static WorkerStarter starter;
    return starter;
}

void CCHttpClient::setWorkerStarter(WorkerStarter starter) {
    workerStarter() = std::move(starter);
}

bool CCHttpClient::startWorker() {
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!shared_) shared_ = std::make_shared<HttpWorkerShared>();
    std::function<void()> loop = [shared = shared_] { workerLoop(shared); };
    try {
        if (workerStarter()) {
            workerStarter()(std::move(loop));
        } else {
            std::thread(std::move(loop)).detach();
        }
    } catch (const std::exception& e) {
        // Out of threads or memory: the game goes on offline; every request
        // fails like one without a network, and the next send tries again.
        FW_LOGE("HTTP", "the worker thread cannot be started (%s); the request fails", e.what());
        return false;
    }
    workerRunning_ = true;
    return true;
}

void CCHttpClient::send(CCHttpRequest* request) {
    if (!request) return;
    const bool worker = workerRunning_ || startWorker();
    ++pending_;
    request->retain();  // the queue's hold, released by the dispatcher
    HttpRequestLog::instance().recordSend(request);
    if (!worker) {
        Finished failed;
        failed.request = request;
        failed.error = "no worker thread to perform the request";
        {
            std::lock_guard lock(shared_->responseMutex);
            shared_->responses.push_back(std::move(failed));
        }
        scheduler()->resumeTarget(this);
        return;
    }
    Job job;
    job.request = request;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.body.assign(request->getRequestData(), request->getRequestData() + request->getRequestDataSize());
    job.connectTimeout = getTimeoutForConnect();
    job.transferTimeout = getTimeoutForRead();
    {
        std::lock_guard lock(shared_->requestMutex);
        shared_->requests.push_back(std::move(job));
    }
    shared_->wake.post();
    scheduler()->resumeTarget(this);
}

namespace {

std::atomic<bool> g_answersInStep{false};

}  // namespace

void CCHttpClient::setAnswersInStep(bool on) { g_answersInStep = on; }

void CCHttpClient::waitForAnswer() const {
    if (!g_answersInStep || !shared_ || pending_ <= 0) return;
    // Longer than the transfer in progress may take (its connect and
    // transfer time-outs, as the settings hold them now).
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::seconds(getTimeoutForConnect() + getTimeoutForRead() + 5);
    while (getFinishedCount() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CCHttpClient::dispatchResponseCallbacks(float) {
    Finished done;
    bool have = false;
    waitForAnswer();
    if (shared_) {
        std::lock_guard lock(shared_->responseMutex);
        if (!shared_->responses.empty()) {
            done = std::move(shared_->responses.front());
            shared_->responses.pop_front();
            have = true;
        }
    }
    if (have) {
        --pending_;
        deliverHttpOutcome(this, HttpOutcome{done.request, done.succeed, done.code, std::move(done.body),
                                             std::move(done.error)});
    }
    if (pending_ <= 0) {
        pending_ = 0;
        scheduler()->pauseTarget(this);
    }
}

std::size_t CCHttpClient::getFinishedCount() const {
    if (!shared_) return 0;
    std::lock_guard lock(shared_->responseMutex);
    return shared_->responses.size();
}

bool CCHttpClient::isDispatcherPaused() const { return scheduler()->isTargetPaused(const_cast<CCHttpClient*>(this)); }
