// The three feedback screens against the local service: the first fetch,
// typed text reaching the service and feedback.db as written, the maker's
// reply in the conversation (read once shown), a reply answered without a
// message, answers after the screen was left, no service, and every failed
// send told for what it is with the text kept for another try.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <thread>

#include "game/screens/OnlineScreensFixture.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/OnlineRequests.h"
#include "game/online/ServiceEndpoints.h"
#include "game/screens/feedback/FeedbackLayer.h"
#include "game/screens/feedback/FeedbackSubReLayer.h"
#include "game/screens/feedback/MyFeedbackLayer.h"

namespace {

using nlohmann::json;
using onlinescreens::OnlineScreensTest;

// Typed text that a form or a statement could take apart.
const std::string kTricky = "a&b=c+d%20e \"q\" 'x' <t> 中文";

class FeedbackScreensTest : public OnlineScreensTest {
protected:
    template <class L>
    static L* running() {
        fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<L*>(scene->getChildren().front())
                                                      : nullptr;
    }
    static fw::MenuItem* button(const FeedbackScreen* screen, std::size_t index) {
        return dynamic_cast<fw::MenuItem*>(screen->getButtons()->getChildren().at(index));
    }
    static void typeInto(FeedbackScreen* screen, const std::string& text) {
        ASSERT_TRUE(screen->getField()->attachWithIME());
        fw::IMEDispatcher::getInstance()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }
    // Writes `text` on the write screen and submits it; the stored id.
    std::string submitFeedback(const std::string& text) {
        FeedbackLayer* write = show(FeedbackLayer::create());
        EXPECT_TRUE(settle());
        typeInto(write, text);
        press(button(write, 2));
        frames(1);
        EXPECT_TRUE(settle());
        const fw::Vector<Feedback> stored = FeedbackDb::instance()->listFeedbacks(onlinetest::kAppId);
        return stored.empty() ? "" : stored[0]->id;
    }
    json serviceRows(const char* table) const { return json::parse(admin("dump", {{"table", table}})); }
    // An answer as the client hands it over.
    static fw::RefPtr<CCHttpResponse> answer(int code, bool succeed, const std::string& body) {
        auto response = fw::RefPtr<CCHttpResponse>::adopt(new CCHttpResponse(nullptr));
        response->setResponseCode(code);
        response->setSucceed(succeed);
        response->getResponseData()->assign(body.begin(), body.end());
        return response;
    }
    // Requests wait until release(): the test hands the screen its answer
    // first.
    void holdTransfers() {
        CCHttpClient::destroyInstance();
        CCHttpClient::setWorkerStarter([this](std::function<void()> loop) { worker_ = std::move(loop); });
    }
    void release() {
        CCHttpClient::setWorkerStarter({});
        if (worker_) std::thread(std::move(worker_)).detach();
        EXPECT_TRUE(settle());
    }
    std::function<void()> worker_;
};

// The ways a send can fail, each with the tip the player reads.
struct Failure {
    int code;
    bool succeed;
    std::string body;
    const char* tip;
};
const std::string kNotSent = "Not sent: the service's answer could not be read. Your text is kept; try again.";
const Failure kFailures[] = {
    {-1, false, "", "No network connection."},
    {500, false, "<root><id>9</id></root>", "The service had a problem. Try again later."},
    {200, true, "", kNotSent.c_str()},                       // the empty answer
    {200, true, "<root><id>9</id", kNotSent.c_str()},        // not XML
    {200, true, "<root></root>", kNotSent.c_str()},          // no stored feedback in it
};

TEST_F(FeedbackScreensTest, TheFirstOpeningAsksForEveryReply) {
    show(FeedbackLayer::create());
    ASSERT_TRUE(settle());
    const auto sent = sentTo(ServicePath::kFeedbackRes);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "id"), "-1");
    EXPECT_EQ(field(sent[0], "fbid"), "");
}

TEST_F(FeedbackScreensTest, TypedTextReachesTheServiceAndTheListAsWritten) {
    FeedbackLayer* write = show(FeedbackLayer::create());
    ASSERT_TRUE(settle());
    typeInto(write, kTricky);
    press(button(write, 2));
    frames(1);
    auto* list = running<MyFeedbackLayer>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getRows().size(), 1u);
    EXPECT_EQ(list->getRows()[0]->create_time, "submit...") << "shown at once, before the answer";
    ASSERT_TRUE(settle());

    ASSERT_EQ(list->getRows().size(), 1u) << "the stored feedback replaced the pending one";
    EXPECT_NE(list->getRows()[0]->id, "");
    EXPECT_EQ(list->getRows()[0]->content, kTricky);
    const json service = serviceRows("feedback");
    ASSERT_EQ(service.size(), 1u);
    EXPECT_EQ(service[0]["content"], kTricky);
    EXPECT_EQ(service[0]["user_id"], userId);
    EXPECT_EQ(FeedbackDb::instance()->listFeedbacks(onlinetest::kAppId)[0]->content, kTricky);

    // Line breaks cannot be typed into the field; through the form they arrive too.
    OnlineRequests::submitFeedback("one\ntwo\r\nthree", nullptr, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(serviceRows("feedback")[1]["content"], "one\ntwo\r\nthree");
}

TEST_F(FeedbackScreensTest, TheMakersReplyShowsInTheConversationAndIsReadOnce) {
    const std::string fbid = submitFeedback("Level 3 is too hard");
    ASSERT_FALSE(fbid.empty());
    admin("reply", {{"fbid", fbid}, {"content", "Thanks & welcome <3"}});

    show(FeedbackLayer::create());  // fetches what is new
    ASSERT_TRUE(settle());
    const auto fetches = sentTo(ServicePath::kFeedbackRes);
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(field(fetches[1], "fbid"), fbid);

    MyFeedbackLayer* list = show(MyFeedbackLayer::create(nullptr));
    ASSERT_EQ(list->getRows().size(), 1u);
    EXPECT_EQ(list->unreadOf(0), "Thanks & welcome <3");
    list->didClickRow(list->getList(), 0);
    frames(1);
    auto* talk = running<FeedbackSubReLayer>();
    ASSERT_NE(talk, nullptr);
    ASSERT_EQ(talk->getRows().size(), 2u);
    EXPECT_EQ(talk->getRows()[0]->kind, FeedbackReDetail::kFeedback);
    EXPECT_EQ(talk->getRows()[1]->from_id, "0");
    EXPECT_EQ(talk->getRows()[1]->content, "Thanks & welcome <3");
    EXPECT_GT(FeedbackSubReLayer::bubbleX(*talk->getRows()[1]),
              FeedbackSubReLayer::bubbleX(*talk->getRows()[0]))
        << "the maker speaks from the right";

    list = show(MyFeedbackLayer::create(nullptr));
    EXPECT_EQ(list->unreadOf(0), "") << "read once the conversation was shown";
}

TEST_F(FeedbackScreensTest, AReplyAnsweredWithoutAMessageStillReloads) {
    // A feedback the service does not know: its answer holds no item.
    Feedback local;
    local.id = "999";
    local.app_id = onlinetest::kAppId;
    local.content = "kept only here";
    ASSERT_EQ(FeedbackDb::instance()->insertFeedback(local), 0);
    FeedbackSubReLayer* talk = show(FeedbackSubReLayer::create("999"));
    typeInto(talk, "anyone?");
    press(button(talk, 1));
    ASSERT_EQ(talk->getRows().size(), 2u);
    EXPECT_EQ(talk->getRows()[1]->create_time, "submit...");
    EXPECT_EQ(talk->getField()->getString(), "") << "the box is emptied at once";
    ASSERT_TRUE(settle());
    ASSERT_EQ(talk->getRows().size(), 1u) << "the pending row went with the reload";
    EXPECT_EQ(sentTo(ServicePath::kReFeedback).size(), 1u);
}

TEST_F(FeedbackScreensTest, AReplyAnsweredAfterTheConversationWasLeftIsStillStored) {
    const std::string fbid = submitFeedback("question");
    ASSERT_FALSE(fbid.empty());
    CCHttpClient::destroyInstance();
    std::function<void()> worker;
    CCHttpClient::setWorkerStarter([&](std::function<void()> loop) { worker = std::move(loop); });
    FeedbackSubReLayer* talk = show(FeedbackSubReLayer::create(fbid));
    typeInto(talk, "one more thing");
    press(button(talk, 1));
    talk->toMyFbCallback(nullptr);
    frames(2);
    ASSERT_NE(running<MyFeedbackLayer>(), nullptr);
    fw::AutoreleasePool::drainCurrent();
    CCHttpClient::setWorkerStarter({});
    ASSERT_TRUE(worker);
    std::thread(std::move(worker)).detach();
    ASSERT_TRUE(settle());
    const fw::Vector<FeedbackRe> stored = FeedbackDb::instance()->listFeedbackRes(fbid);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->content, "one more thing");
    EXPECT_EQ(stored[0]->from_id, userId);
}

TEST_F(FeedbackScreensTest, WithoutTheServiceTheListSaysSoAndMarksThePendingFeedback) {
    server.stop();
    FeedbackLayer* write = show(FeedbackLayer::create());
    ASSERT_TRUE(settle());
    typeInto(write, "offline words");
    press(button(write, 2));
    ASSERT_TRUE(settle());
    frames(30);
    auto* list = running<MyFeedbackLayer>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getRows().size(), 1u);
    EXPECT_EQ(list->getRows()[0]->create_time, "not sent") << "no longer waiting for an answer";
    EXPECT_EQ(list->getTipLabel()->getString(), "No network connection.");
    EXPECT_TRUE(FeedbackDb::instance()->listFeedbacks(onlinetest::kAppId).empty());
}

TEST_F(FeedbackScreensTest, AFailedSubmissionIsMarkedOnTheListAndItsTextComesBack) {
    int n = 0;
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(std::to_string(f.code) + " '" + f.body + "'");
        const std::string words = "my words " + std::to_string(++n);
        holdTransfers();
        FeedbackLayer* write = show(FeedbackLayer::create());
        typeInto(write, words);
        press(button(write, 2));
        frames(1);
        auto* list = running<MyFeedbackLayer>();
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->getRows().empty());
        EXPECT_EQ(list->getRows()[0]->create_time, "submit...");
        write->getDataCallback(nullptr, answer(f.code, f.succeed, f.body).get());
        frames(1);
        ASSERT_FALSE(list->getRows().empty());
        EXPECT_EQ(list->getRows()[0]->content, words);
        EXPECT_EQ(list->getRows()[0]->create_time, "not sent") << "no longer waiting";
        EXPECT_EQ(list->getTipLabel()->getString(), f.tip);
        // Back on the write screen the text waits to be sent again.
        list->tofbCallback(nullptr);
        frames(1);
        auto* again = running<FeedbackLayer>();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getField()->getString(), words);
        again->getField()->setString("");
        release();  // the held request now reaches the service
    }
}

TEST_F(FeedbackScreensTest, AFailedReplyLeavesTheConversationWithItsTextBackInTheBox) {
    const std::string fbid = submitFeedback("question");
    ASSERT_FALSE(fbid.empty());
    for (const Failure& f : kFailures) {
        if (f.body == "<root></root>") continue;  // a reply answer without a message reloads (above)
        SCOPED_TRACE(std::to_string(f.code) + " '" + f.body + "'");
        holdTransfers();
        FeedbackSubReLayer* talk = show(FeedbackSubReLayer::create(fbid));
        const std::size_t before = talk->getRows().size();
        typeInto(talk, "still there?");
        press(button(talk, 1));
        ASSERT_EQ(talk->getRows().size(), before + 1);
        EXPECT_EQ(talk->getRows().back()->create_time, "submit...");
        typeInto(talk, "and");
        talk->getDataCallback(nullptr, answer(f.code, f.succeed, f.body).get());
        EXPECT_EQ(talk->getRows().size(), before) << "the waiting row went";
        EXPECT_EQ(talk->getField()->getString(), "still there? and") << "the text is back, before the new";
        EXPECT_EQ(talk->getTipLabel()->getString(), f.tip);
        talk->getField()->setString("");
        release();
    }
}

// The list tells the state of its own submission only: a failure that
// happened while no list was on show is not told by a later one.
TEST_F(FeedbackScreensTest, AListDoesNotTellAnotherSubmissionsFailure) {
    holdTransfers();
    FeedbackLayer* write = show(FeedbackLayer::create());
    typeInto(write, "first");
    press(button(write, 2));
    frames(1);
    // Out to the menu before the answer: no list is on show when it fails.
    show(FeedbackLayer::create());
    write->getDataCallback(nullptr, answer(-1, false, "").get());
    MyFeedbackLayer* later = show(MyFeedbackLayer::create(nullptr));
    frames(1);
    EXPECT_EQ(later->getTipLabel()->getString(), "");
    release();
}

// Control characters (which the service's answers could not carry) are
// refused on both screens, with a tip; nothing is sent.
TEST_F(FeedbackScreensTest, TextWithControlCharactersIsNotSent) {
    const std::string refused = "The text holds control characters. Remove them and send again.";
    FeedbackLayer* write = show(FeedbackLayer::create());
    ASSERT_TRUE(settle());
    typeInto(write, std::string("bad\x01text"));
    press(button(write, 2));
    frames(1);
    EXPECT_EQ(running<FeedbackLayer>(), write) << "still writing";
    EXPECT_EQ(write->getTipLabel()->getString(), refused);
    EXPECT_EQ(write->getField()->getString(), "bad\x01text");

    const std::string fbid = submitFeedback("question");
    FeedbackSubReLayer* talk = show(FeedbackSubReLayer::create(fbid));
    const std::size_t rows = talk->getRows().size();
    typeInto(talk, std::string("tab\there"));
    press(button(talk, 1));
    EXPECT_EQ(talk->getRows().size(), rows);
    EXPECT_EQ(talk->getTipLabel()->getString(), refused);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sentTo(ServicePath::kFeedback).size(), 1u) << "only the good one";
    EXPECT_TRUE(sentTo(ServicePath::kReFeedback).empty());
}

}  // namespace
