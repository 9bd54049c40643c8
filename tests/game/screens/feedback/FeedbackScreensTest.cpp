// The three feedback screens against the local service: the first fetch,
// typed text reaching the service and feedback.db as written, the maker's
// reply in the conversation (read once shown), a reply answered without a
// message, answers after the screen was left, and no service.
#include <nlohmann/json.hpp>
#include <thread>

#include "game/screens/OnlineScreensFixture.h"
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

TEST_F(FeedbackScreensTest, WithoutTheServiceTheListSaysSoAndKeepsThePendingFeedback) {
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
    EXPECT_EQ(list->getRows()[0]->create_time, "submit...");
    EXPECT_EQ(list->getTipLabel()->getString(), "No network connection.");
    EXPECT_TRUE(FeedbackDb::instance()->listFeedbacks(onlinetest::kAppId).empty());
}

}  // namespace
