// The asynchronous HTTP client of the online services.
//
// Callers on the main thread hand requests to send(); one detached worker
// thread performs them one after another with libcurl; the answers come
// back on the main thread through a dispatcher that the framework's
// scheduler runs every frame while anything is pending, one answer per
// frame, in the order the requests were sent.
//
// Threads. send(), the dispatcher and every handler run on the main thread;
// the worker only performs transfers. The request queue and the response
// queue each have their own mutex (never held together, never held during a
// transfer or a handler); a counting semaphore wakes the worker, one post per
// queued request. Reference counts are not atomic, so the worker never
// creates, retains or releases a framework object: it works on copies of the
// url and body taken by send() and hands back a plain result, which the
// dispatcher wraps into the CCHttpResponse the handler receives.
//
// Answers. A transfer succeeds only when libcurl completes it and the HTTP
// status is exactly 200; the body is kept in every case (a 500's body is
// still there), except that a body over kMaxResponseBytes fails the transfer
// and is dropped. https peers are verified (libcurl's default, never turned
// off). GET follows redirects, POST does not.
//
// Time-outs (settings, whole seconds, read by send() for each request):
//   http.connect_timeout   to connect (default 30, 1..3600)
//   http.transfer_timeout  for the whole transfer (default 60, 1..3600)
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "game/online/CCHttpRequest.h"
#include "game/online/CCHttpResponse.h"

struct HttpWorkerShared;

class CCHttpClient : public fw::Ref {
public:
    // Bodies longer than this fail the transfer (a broken or hostile peer
    // cannot make the game hold more).
    static constexpr std::size_t kMaxResponseBytes = 1024 * 1024;

    // The singleton, made on first call; registers the dispatcher with the
    // director's scheduler (every frame, starting paused).
    static CCHttpClient* getInstance();
    // Removes the dispatcher and destroys the singleton; the worker ends.
    // Requests still queued or answered but not dispatched are dropped
    // without a handler call. The game never calls it (tests do).
    static void destroyInstance();

    // Queues a POST or GET (a request of unknown type is answered as a
    // success with an empty body, without any transfer). Takes a reference
    // on the request until its answer has been dispatched; null is ignored.
    void send(CCHttpRequest* request);

    static constexpr int kDefaultConnectTimeout = 30;
    static constexpr int kDefaultTransferTimeout = 60;
    static constexpr int kMaxTimeout = 3600;
    // Registers the two time-out settings with their defaults and range
    // (idempotent; the getters run it).
    static void registerSettings();
    [[nodiscard]] int getTimeoutForConnect() const;
    [[nodiscard]] int getTimeoutForRead() const;

    // The per-frame dispatcher: delivers at most one answer, then pauses
    // itself when nothing is pending any more.
    void dispatchResponseCallbacks(float delta);

    // Requests sent and not yet dispatched.
    [[nodiscard]] int getPendingCount() const { return pending_; }
    // Answers finished by the worker and waiting for the dispatcher (tests
    // wait for this before stepping frames).
    [[nodiscard]] std::size_t getFinishedCount() const;
    // Whether the dispatcher is paused in the scheduler.
    [[nodiscard]] bool isDispatcherPaused() const;

    // How the worker thread is started: given the worker's loop, runs it on
    // a new thread or throws (as std::thread does when the system has no
    // thread to give). Empty (the default) starts a detached std::thread.
    // A start that throws is logged and the request is answered as failed
    // on the main thread; the next send tries again. For tests.
    using WorkerStarter = std::function<void(std::function<void()>)>;
    static void setWorkerStarter(WorkerStarter starter);

    // Answers in step: the dispatcher, with a request pending and no answer
    // ready, waits for the worker's next answer (bounded by the transfer
    // timeouts) instead of trying again next frame. Answers then arrive at
    // the same frame in every run, which recorded runs and their replays
    // need; the frame that waits is slower. Off by default.
    static void setAnswersInStep(bool on);

private:
    CCHttpClient();
    ~CCHttpClient() override;
    [[nodiscard]] bool startWorker();
    // Answers in step: blocks until the worker has an answer ready.
    void waitForAnswer() const;
    void dropQueued();
    static WorkerStarter& workerStarter();

    std::shared_ptr<HttpWorkerShared> shared_;  // null until the first send
    int pending_ = 0;                           // main thread only
    bool workerRunning_ = false;                // a worker thread was started
};
