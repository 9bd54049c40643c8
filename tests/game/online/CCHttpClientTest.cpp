// The HTTP client against the local service: order and pacing of answers,
// what counts as success, cancelling, empty bodies, the dispatcher's pause,
// the body bound and the request log.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <vector>

#include "OnlineFixture.h"
#include "game/online/BaseUtil.h"
#include "game/online/CCHttpClient.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/HttpRequestLog.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace onlinetest {
namespace {

// A handler target that records what it was given and in which frame.
class Recorder : public fw::Ref {
public:
    // Values are copied out of the response, so the checks can run frames later without needing it
    // to be alive.
    struct Call {
        std::string url;
        bool succeed = false;
        int code = 0;
        std::string body;
        std::string error;
        std::uint64_t frame = 0;
        fw::Ref* sender = nullptr;
    };
    // The client passes the response as an untyped pointer, and the request is reached through it.
    // The frame number is taken at the moment of the call, which is what the pacing tests compare.
    void onAnswer(fw::Ref* sender, void* data) {
        auto* r = static_cast<CCHttpResponse*>(data);
        calls.push_back({r->getHttpRequest()->getUrl(), r->isSucceed(), r->getResponseCode(),
                         r->getResponseCharData()->value, r->getErrorBuffer(),
                         fw::Director::getInstance()->getTotalFrames(), sender});
    }
    std::vector<Call> calls;
};

class CCHttpClientTest : public OnlineTest {
protected:
    // The request is returned without a reference for the caller; a test that looks at it after
    // the send wraps it in a RefPtr, as the cancelling test does.
    CCHttpRequest* send(const std::string& path, const std::string& body) {
        return BaseUtil::instance()->loadNetData((server_.url() + path).c_str(), body.c_str(), recorder_.get(),
                                                 &Recorder::onAnswer);
    }
    // adopt takes over the reference that new gives, so the count starts at 1 and each request
    // with this target adds one.
    fw::RefPtr<Recorder> recorder_ = fw::RefPtr<Recorder>::adopt(new Recorder());
};

TEST_F(CCHttpClientTest, TwoRequestsSentInOneFrameAreHandledInTwoSuccessiveFramesInSendingOrder) {
    send("/admin/echo", "body=first");
    send("/admin/echo", "body=second");
    // Both transfers have to be over before frames are counted. Otherwise a slow second answer
    // could come several frames after the first, and the check for the very next frame would
    // depend on timing.
    ASSERT_TRUE(waitFinished(2));
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 2; }));
    ASSERT_EQ(recorder_->calls.size(), 2u);
    EXPECT_EQ(recorder_->calls[0].body, "first");
    EXPECT_EQ(recorder_->calls[1].body, "second");
    EXPECT_EQ(recorder_->calls[1].frame, recorder_->calls[0].frame + 1);
    EXPECT_EQ(recorder_->calls[0].sender, CCHttpClient::getInstance());
}

TEST_F(CCHttpClientTest, AnswersInStepArriveInTheFramesRightAfterTheSendEveryRun) {
    // In this mode a step has its answer ready however long the transfer takes, so exactly two
    // steps are enough and the frame numbers are the same on every run.
    CCHttpClient::setAnswersInStep(true);
    const std::uint64_t sent = fw::Director::getInstance()->getTotalFrames();
    send("/admin/echo", "body=first");
    send("/admin/echo", "body=second");
    for (int i = 0; i < 2; ++i) fw::Director::getInstance()->step(1.0f / 60);  // no waiting between frames
    // The mode is shared by the whole client, so it is switched off before the first ASSERT, which
    // could leave the test early and pass the mode on to later tests.
    CCHttpClient::setAnswersInStep(false);
    ASSERT_EQ(recorder_->calls.size(), 2u);
    EXPECT_EQ(recorder_->calls[0].body, "first");
    // Handled in the first and the second step (the counter moves on at a
    // step's end).
    EXPECT_EQ(recorder_->calls[0].frame, sent);
    EXPECT_EQ(recorder_->calls[1].frame, sent + 1);
}

// Success means exactly 200: a 204 counts as failed although HTTP itself classes it as a success.
// The body of a failed answer still reaches the handler.
TEST_F(CCHttpClientTest, OnlyStatus200SucceedsAndTheBodyIsKeptWhateverTheStatus) {
    struct Case {
        const char* form;
        bool succeed;
        int code;
        const char* body;
    } cases[] = {
        {"code=200&body=fine", true, 200, "fine"},
        {"code=500&body=broken%20inside", false, 500, "broken inside"},
        {"code=204", false, 204, ""},
        {"code=404&body=gone", false, 404, "gone"},
    };
    for (const Case& c : cases) send("/admin/echo", c.form);
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == std::size(cases); }));
    // Answers arrive in sending order, so call i belongs to case i.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].form);
        EXPECT_EQ(recorder_->calls[i].succeed, cases[i].succeed);
        EXPECT_EQ(recorder_->calls[i].code, cases[i].code);
        EXPECT_EQ(recorder_->calls[i].body, cases[i].body);
    }
}

// With the service stopped there is no HTTP answer to take a status from, so the code is -1 and
// the error text carries the reason.
TEST_F(CCHttpClientTest, NoConnectionFailsWithoutStatus) {
    server_.stop();
    send("/admin/echo", "body=x");
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 1; }, 20));
    EXPECT_FALSE(recorder_->calls[0].succeed);
    EXPECT_EQ(recorder_->calls[0].code, -1);
    EXPECT_FALSE(recorder_->calls[0].error.empty());
}

// A peer that takes the connection and never answers: the transfer fails
// at the transfer time-out of the settings (1 s here, 60 by default).
TEST_F(CCHttpClientTest, AStalledConnectionFailsAtTheTransferTimeOut) {
    // The port is left at 0, so the system picks a free one, and getsockname reads it back for the
    // URL. A fixed port could clash with another process.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 4), 0);  // the system completes the connection; nobody reads or answers
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Set after the client may already exist: the time-out is read from the settings when asked
    // for, not kept from the client's creation.
    fw::Settings::instance().set("http.transfer_timeout", "1");
    EXPECT_EQ(CCHttpClient::getInstance()->getTimeoutForRead(), 1);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/stalled";
    BaseUtil::instance()->loadNetData(url.c_str(), "a=1", recorder_.get(), &Recorder::onAnswer);
    // EXPECT rather than ASSERT, so that the socket is closed even when no answer comes. The 30 s
    // is just a guard for the test, far above the 1 s being tested.
    EXPECT_TRUE(runUntil([&] { return recorder_->calls.size() == 1; }, 30)) << "no answer after 30 s";
    ::close(fd);
    ASSERT_EQ(recorder_->calls.size(), 1u);
    EXPECT_FALSE(recorder_->calls[0].succeed);
    EXPECT_EQ(recorder_->calls[0].code, -1);
    // The text tells a time-out from a refused connection, which would also give the code -1.
    EXPECT_NE(recorder_->calls[0].error.find("timed out"), std::string::npos) << recorder_->calls[0].error;
}

// The time-outs are settings: whole seconds in 1..3600, the defaults for
// anything else, which the start's range check names.
TEST_F(CCHttpClientTest, TheTimeOutsAreSettingsInRange) {
    CCHttpClient* client = CCHttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForConnect(), 30);
    EXPECT_EQ(client->getTimeoutForRead(), 60);
    fw::Settings& settings = fw::Settings::instance();
    settings.set("http.connect_timeout", "5");
    settings.set("http.transfer_timeout", "120");
    EXPECT_EQ(client->getTimeoutForConnect(), 5);
    EXPECT_EQ(client->getTimeoutForRead(), 120);
    // 0 and 3601 lie just outside the range, and 1.5 is no whole number. The last good value was
    // 120, so getting 60 shows that a bad value falls back to the default and not to the value
    // before it.
    for (const char* bad : {"0", "-1", "3601", "abc", "1.5"}) {
        settings.set("http.transfer_timeout", bad);
        EXPECT_EQ(client->getTimeoutForRead(), 60) << bad;
        const std::vector<std::string> problems = settings.checkRanges();
        // The connect time-out is still 5, which is in range, so the transfer time-out is the
        // single problem listed.
        EXPECT_EQ(problems.size(), 1u) << bad;
        if (!problems.empty()) EXPECT_NE(problems[0].find("http.transfer_timeout"), std::string::npos) << problems[0];
    }
}

// Checks both sides of the bound: a body of exactly kMaxResponseBytes arrives whole, and one byte
// more fails with nothing of the body kept. The oversized request goes first, so the second also
// shows that the client works on after it.
TEST_F(CCHttpClientTest, ABodyOverTheBoundFailsAndIsDropped) {
    send("/admin/echo", "size=" + std::to_string(CCHttpClient::kMaxResponseBytes + 1));
    send("/admin/echo", "size=" + std::to_string(CCHttpClient::kMaxResponseBytes));
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 2; }));
    EXPECT_FALSE(recorder_->calls[0].succeed);
    EXPECT_TRUE(recorder_->calls[0].body.empty());
    EXPECT_NE(recorder_->calls[0].error.find("1048576"), std::string::npos) << recorder_->calls[0].error;
    EXPECT_TRUE(recorder_->calls[1].succeed);
    EXPECT_EQ(recorder_->calls[1].body.size(), CCHttpClient::kMaxResponseBytes);
}

TEST_F(CCHttpClientTest, ACancelledRequestIsPerformedButNoHandlerRunsAndItsTargetIsReleased) {
    // The RefPtr keeps the request alive for the getTarget() check after the cancel, whatever the
    // client does with its own reference.
    fw::RefPtr<CCHttpRequest> request = send("/log/index.php/client/start", "user_id=77");
    EXPECT_EQ(recorder_->getReferenceCount(), 2u);  // ours and the request's
    BaseUtil::cancelRequest(request.get());
    // The target is let go at the cancel itself, not when the answer comes, so an object may
    // cancel its requests and be destroyed while a transfer is still running.
    EXPECT_EQ(recorder_->getReferenceCount(), 1u);
    EXPECT_EQ(request->getTarget(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(recorder_->calls.empty());
    const HttpLogEntry& entry = HttpRequestLog::instance().entries().back();
    EXPECT_TRUE(entry.answered);
    EXPECT_EQ(entry.status, 200);
    EXPECT_FALSE(entry.handlerRan);
    EXPECT_TRUE(entry.cancelled);
    // The service's own table shows that the request arrived: cancelling silences the handler but
    // does not undo the sending.
    EXPECT_NE(server_.admin("dump", {{"table", "start_logs"}}).find("\"user_id\":\"77\""), std::string::npos);
    BaseUtil::cancelRequest(nullptr);  // ignored
}

// The echo service answers with the method and length it received, so this shows what went over
// the wire: still a POST, with length 0.
TEST_F(CCHttpClientTest, AnEmptyBodyIsSentAsAPostWithAnEmptyBody) {
    send("/admin/echo", "");
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 1; }));
    EXPECT_TRUE(recorder_->calls[0].succeed);
    EXPECT_EQ(recorder_->calls[0].body, "method=POST length=0");
}

// A request counts as pending from send() until its handler has run. The second round shows that
// the pause is not final and that each send wakes the dispatcher again.
TEST_F(CCHttpClientTest, TheDispatcherPausesWhenNothingIsPendingAndResumesOnSend) {
    CCHttpClient* client = CCHttpClient::getInstance();
    EXPECT_TRUE(client->isDispatcherPaused());
    send("/admin/echo", "body=1");
    EXPECT_FALSE(client->isDispatcherPaused());
    EXPECT_EQ(client->getPendingCount(), 1);
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 1; }));
    EXPECT_TRUE(client->isDispatcherPaused());
    EXPECT_EQ(client->getPendingCount(), 0);
    send("/admin/echo", "body=2");
    EXPECT_FALSE(client->isDispatcherPaused());
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 2; }));
    EXPECT_TRUE(client->isDispatcherPaused());
}

// No request type is set. A real transfer to this address would be expected to fail, so success
// together with the code -1 shows that none was tried.
TEST_F(CCHttpClientTest, ARequestOfUnknownTypeIsAnsweredAsSuccessWithoutTransfer) {
    auto* request = new CCHttpRequest();
    request->setUrl("http://127.0.0.1:1/never");
    request->setResponseCallback(recorder_.get(), &Recorder::onAnswer);
    CCHttpClient::getInstance()->send(request);
    // Gives up the test's own reference at once; the handler later reads the URL from this
    // request, so the client must hold a reference of its own until then.
    request->release();
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 1; }));
    EXPECT_TRUE(recorder_->calls[0].succeed);
    EXPECT_EQ(recorder_->calls[0].code, -1);
    EXPECT_TRUE(recorder_->calls[0].body.empty());
}

// The two credentials are replaced by *** while app_id stays readable. Fields are split first and
// decoded afterwards: a%26b%3Dc becomes the single value a&b=c, where decoding first would have
// cut it into two fields.
TEST_F(CCHttpClientTest, TheRequestLogKeepsEveryRequestWithCredentialsMasked) {
    send("/admin/echo", "app_id=1001&app_key=" + std::string(kAppKey) + "&app_secret=" + kAppSecret +
                            "&nickname=a%26b%3Dc");
    ASSERT_TRUE(settle());
    const HttpLogEntry& e = HttpRequestLog::instance().entries().back();
    EXPECT_EQ(e.path, "/admin/echo");
    EXPECT_EQ(e.method, "POST");
    std::vector<std::pair<std::string, std::string>> expected = {
        {"app_id", "1001"}, {"app_key", "***"}, {"app_secret", "***"}, {"nickname", "a&b=c"}};
    EXPECT_EQ(e.fields, expected);
    EXPECT_TRUE(e.handlerRan);
    EXPECT_EQ(e.status, 200);
    // The JSON form is checked separately, since the credentials must not come back through it
    // either.
    std::string json = HttpRequestLog::instance().toJson();
    EXPECT_EQ(json.find(kAppSecret), std::string::npos);
    EXPECT_EQ(json.find(kAppKey), std::string::npos);
    EXPECT_NE(json.find("\"path\":\"/admin/echo\""), std::string::npos);
    EXPECT_NE(json.find("\"handler\":true"), std::string::npos);
}

// No thread to be had: each request is answered as failed on the main
// thread (no exception leaves send()), and a later send that can start the
// worker performs its request.
TEST_F(CCHttpClientTest, AWorkerThatCannotStartFailsEachRequestInstead) {
    // A worker that is already running would take the requests without calling the starter, so the
    // test begins with a new client.
    CCHttpClient::destroyInstance();
    int attempts = 0;
    // Throws what std::thread throws when the system has no thread to give.
    CCHttpClient::setWorkerStarter([&attempts](std::function<void()>) {
        ++attempts;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    fw::LogCapture log;
    send("/admin/echo", "body=first");
    send("/admin/echo", "body=second");
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 2; }));
    EXPECT_EQ(attempts, 2) << "each send tries again";
    // Both failures come through the ordinary handler, so a caller needs no separate path for a
    // client without a worker.
    for (const Recorder::Call& call : recorder_->calls) {
        EXPECT_FALSE(call.succeed);
        EXPECT_NE(call.error.find("no worker thread"), std::string::npos) << call.error;
    }
    EXPECT_TRUE(log.has("HTTP", "worker thread cannot be started"));

    // An empty starter brings back the normal way of starting. The same client then performs the
    // third request, so the earlier failures have left no lasting mark.
    CCHttpClient::setWorkerStarter({});
    send("/admin/echo", "body=third");
    ASSERT_TRUE(runUntil([&] { return recorder_->calls.size() == 3; }));
    EXPECT_TRUE(recorder_->calls[2].succeed);
    EXPECT_EQ(recorder_->calls[2].body, "third");
}

}  // namespace
}  // namespace onlinetest
