// The leaderboard screen against the local service: the first request, the
// player's own rows in red, medals for the top three only, the cache, the
// empty "mine", hostile names, no service, each failed answer told for what
// it is, and leaving while a board is still on its way.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>

#include "game/screens/OnlineScreensFixture.h"
#include "game/kit/MyMenu.h"
#include "game/data/KeyString.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/ServiceEndpoints.h"
#include "game/screens/menu/MenuLayer.h"
#include "game/screens/rank/ContentDelegate.h"
#include "game/screens/rank/MengDialog.h"
#include "game/screens/rank/RankLayer.h"
#include "platform/scene/Label.h"

namespace {

using onlinescreens::OnlineScreensTest;

// Runs the leaderboard screen against a service started for the test, with scores seeded through
// its admin calls before the screen opens. Opening the screen sends the request, settle() waits
// for the traffic to end, and the tests then read the rows, labels and frames on show as well as
// the list of requests sent. Where a test must look at the screen before an answer can arrive, it
// holds back the HTTP worker and starts it by hand later. The board keys here are used both for
// seeding and for checking what was asked for or cached.
constexpr const char* kTotal = "1346919062";
constexpr const char* kStars = "1346919082";

// Adds seeding and cell reading to the online fixture. The seeding helpers write to the service's
// side, so they have to run before the board they fill is fetched; a board already fetched is
// shown from the cache.
class RankLayerTest : public OnlineScreensTest {
protected:
    // Users 2.. with the names, scored on `board` highest first; the session
    // user (1) scored `own` when it is not negative.
    // A name with control characters, which the service refuses, is
    // written into its data file directly, as a name stored before it did.
    void seed(const char* board, const std::vector<std::string>& names, int own) {
        // Scores fall by 100 from name to name, so the order of the list is the order of the
        // ranks: four names get 1000, 900, 800 and 700, and an own score of 5 comes fifth.
        int score = 1000;
        for (const std::string& name : names) {
            // The c >= 0 test keeps the bytes of UTF-8 names out of this: where char is signed
            // they are negative and would otherwise count as control characters.
            const bool hostile = std::any_of(name.begin(), name.end(), [](char c) { return c >= 0 && c < 0x20; });
            // A hostile name is sent as an empty one, so the user and its id exist before the real
            // name is written over it.
            const std::string answer =
                admin("user", {{"app_id", onlinetest::kAppId}, {"nickname", hostile ? "" : name}});
            const std::string id = nlohmann::json::parse(answer)["id"];
            if (hostile) storeNickname(id, name);
            admin("score", {{"app_id", onlinetest::kAppId},
                            {"leaderboard_key", board},
                            {"user_id", id},
                            {"score", std::to_string(score)}});
            score -= 100;
        }
        // Zero is a real score and is sent; only a negative value leaves the session user off the
        // board.
        if (own >= 0) {
            admin("score", {{"app_id", onlinetest::kAppId},
                            {"leaderboard_key", board},
                            {"user_id", userId},
                            {"score", std::to_string(own)}});
        }
    }
    // Writes through a second connection to the database the running service uses. The ASSERTs
    // need a void function, and a failing one ends only this helper, not the test that called it.
    void storeNickname(const std::string& id, const std::string& name) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(data.file("service.db").c_str(), &db), SQLITE_OK);
        // The service may hold a lock on the file just now, so the statement waits up to five
        // seconds instead of failing at once as busy.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "update users set nickname = ? where id = ?", -1, &st, nullptr), SQLITE_OK);
        // Binding with an explicit length stores tabs and line breaks exactly as given, with no
        // quoting to get wrong.
        sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        // The statement is finalized before the close, because sqlite3_close refuses a connection
        // that still has open statements.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Returns once the first board has been answered or has failed. Tests that need the moment
    // before that call show() themselves.
    RankLayer* open() {
        RankLayer* rank = show(RankLayer::create());
        EXPECT_TRUE(settle());
        return rank;
    }
    // The labels of a row's cell, in order: rank, nickname, score.
    static std::vector<fw::LabelTTF*> labelsOf(fw::Node* cell) {
        std::vector<fw::LabelTTF*> out;
        // The order of the children is the order of the result, so callers can take index 1 for
        // the nickname. Children that are not labels, such as the box and the medal, are passed
        // over.
        for (fw::Node* child : cell->getChildren()) {
            if (auto* label = dynamic_cast<fw::LabelTTF*>(child)) out.push_back(label);
        }
        return out;
    }
    // Returns the first frame that is not the row's box, or an empty string for a row without a
    // medal. Any further sprite added to a cell before the medal would be taken for it.
    static std::string medalOf(fw::Node* cell) {
        for (fw::Node* child : cell->getChildren()) {
            const std::string frame = frameOf(child);
            if (!frame.empty() && frame != "rank-rankingbox.png") return frame;
        }
        return "";
    }
};

TEST_F(RankLayerTest, OpeningAsksForTheTotalBoardOverAllTimeBehindTheWaitingDialog) {
    // The transfer waits until the dialog has been seen: a fast answer would
    // otherwise come back inside show()'s frame and close it first.
    CCHttpClient::destroyInstance();
    std::function<void()> worker;
    // The client hands its loop to this starter instead of running it, so no request leaves until
    // the test starts the loop on a thread of its own.
    CCHttpClient::setWorkerStarter([&](std::function<void()> loop) { worker = std::move(loop); });
    RankLayer* rank = show(RankLayer::create());
    EXPECT_NE(rank->getWaitingDialog(), nullptr);
    ASSERT_NE(rank->getBackMenu(), nullptr);
    EXPECT_FALSE(rank->getBackMenu()->isVisible()) << "the dialog's own back button leaves meanwhile";
    // The starter holds a reference to the local worker, so it has to be replaced before this test
    // returns.
    CCHttpClient::setWorkerStarter({});
    // Shows that a request was really queued; calling an empty function on the new thread would
    // end the whole run.
    ASSERT_TRUE(worker);
    std::thread(std::move(worker)).detach();
    ASSERT_TRUE(settle());
    const auto sent = sentTo(ServicePath::kOpenLeaderboard);
    ASSERT_EQ(sent.size(), 1u);
    // The fields are compared as a sequence, so their order counts as well as their values. The
    // key and the secret appear masked in the record of requests.
    const std::vector<std::pair<std::string, std::string>> expected = {{"return_type", "2"},
                                                                       {"app_id", onlinetest::kAppId},
                                                                       {"app_key", "***"},
                                                                       {"app_secret", "***"},
                                                                       {"leaderboard_key", kTotal},
                                                                       {"user_id", userId},
                                                                       {"offset", "0"},
                                                                       {"size", "20"},
                                                                       {"type", "4"},
                                                                       {"platform", "1"}};
    EXPECT_EQ(sent[0].fields, expected);
    // The answer takes the waiting dialog away and brings back the screen's own back button, so
    // there is one way out at any moment.
    EXPECT_EQ(rank->getWaitingDialog(), nullptr);
    EXPECT_TRUE(rank->getBackMenu()->isVisible());
    EXPECT_EQ(model->sceneType, RankLayer::kSceneType);
}

TEST_F(RankLayerTest, TheOwnEntryLeadsInRedAndOnlyTheTopThreeWearMedals) {
    seed(kTotal, {"Ann", "Bob", "Cid", "Dee"}, 5);
    RankLayer* rank = open();
    fw::ListView* list = rank->getList();
    // The player appears twice: once as the leading row and once at the real place among the
    // others.
    ASSERT_EQ(list->numberOfRows(), 6u) << "mine, then the five entries";
    struct Row {
        std::string rank, name, medal;
        bool red;
    };
    // Rows 0 and 5 are the same entry, so both carry rank 5, red text and no medal. The 5 points
    // lie below Dee's 700.
    const Row rows[] = {{"No. 5", "guest1", "", true},
                        {"No. 1", "Ann", "rank-helmetgold.png", false},
                        {"No. 2", "Bob", "rank-helmetsilver.png", false},
                        {"No. 3", "Cid", "rank-helmetcopper.png", false},
                        {"No. 4", "Dee", "", false},
                        {"No. 5", "guest1", "", true}};
    for (unsigned r = 0; r < 6; ++r) {
        fw::Node* cell = list->cellAtRow(r);
        // A list has cells only for the rows in view, so a null cell here is no failure until
        // scrolling has been tried.
        if (!cell) {  // below the view: scroll it in
            list->scrollToRow(r, false);
            cell = list->cellAtRow(r);
        }
        ASSERT_NE(cell, nullptr) << r;
        const std::vector<fw::LabelTTF*> labels = labelsOf(cell);
        ASSERT_EQ(labels.size(), 3u) << r;
        EXPECT_EQ(labels[0]->getString(), rows[r].rank) << r;
        EXPECT_EQ(labels[1]->getString(), rows[r].name) << r;
        const fw::Color3B want = rows[r].red ? ContentDelegate::kOwnColour : ContentDelegate::kTextColour;
        // All three labels of a row share its colour, not just the name.
        for (const fw::LabelTTF* label : labels) EXPECT_EQ(label->getColor(), want) << r;
        EXPECT_EQ(medalOf(cell), rows[r].medal) << r;
    }
}

TEST_F(RankLayerTest, TheMenuLeadsHereAndBackLeadsToTheMenu) {
    show(MenuLayer::create());
    util->doGoRank(nullptr);
    frames(1);
    // The check comes before the cast below, which takes the first child of the running scene for
    // the rank screen.
    ASSERT_EQ(runningKind(), "RankLayer");
    ASSERT_TRUE(settle());
    auto* rank =
        dynamic_cast<RankLayer*>(fw::Director::getInstance()->getRunningScene()->getChildren().front());
    auto* back = dynamic_cast<fw::MenuItem*>(rank->getBackMenu()->getChildren().front());
    // The button's tag carries the screen it leaves, the same number that the screen sets as the
    // scene type.
    EXPECT_EQ(back->getTag(), RankLayer::kSceneType);
    press(back);
    frames(1);
    EXPECT_EQ(runningKind(), "MenuLayer");
    // And the feedback button to the write screen, whose back button returns.
    auto* menu =
        dynamic_cast<MenuLayer*>(fw::Director::getInstance()->getRunningScene()->getChildren().front());
    menu->onFeedbackClick(nullptr);
    frames(1);
    EXPECT_EQ(runningKind(), "FeedbackLayer");
    EXPECT_EQ(model->sceneType, 1) << "the feedback screens leave the screen type";
}

TEST_F(RankLayerTest, MedalsFollowTheBoardOnShow) {
    // The board key picks the kind of medal and the rank text picks the metal: first gold, second
    // silver, third copper.
    EXPECT_EQ(ContentDelegate::getHelemetStr("1346919082", 4, "1"), "rank-stargold.png");
    EXPECT_EQ(ContentDelegate::getHelemetStr("1346919118", 1, "2"), "rank-moneysilver.png");
    EXPECT_EQ(ContentDelegate::getHelemetStr("1346919144", 2, "3"), "rank-timecopper.png");
    EXPECT_EQ(ContentDelegate::getHelemetStr(kTotal, 4, "4"), "");
    // The rank is matched as text, so "01" earns nothing although it reads as 1.
    EXPECT_EQ(ContentDelegate::getHelemetStr(kTotal, 4, "01"), "");
    // A board key that is not known gives no medal even to the first rank.
    EXPECT_EQ(ContentDelegate::getHelemetStr("999", 4, "1"), "");
}

TEST_F(RankLayerTest, WithoutAScoreMineIsLeftOut) {
    // An own score of -1 makes seed() skip the session user, so the board holds just the two named
    // entries and no leading row.
    seed(kTotal, {"Ann", "Bob"}, -1);
    RankLayer* rank = open();
    ASSERT_EQ(rank->getContentDelegate()->getRows().size(), 2u);
    EXPECT_EQ(rank->getContentDelegate()->getRows()[0]->nickname, "Ann");
}

TEST_F(RankLayerTest, AFetchedBoardShowsAgainAtOnceWithoutARequest) {
    seed(kTotal, {"Ann"}, -1);
    seed(kStars, {"Star"}, -1);
    RankLayer* rank = open();
    fw::MenuItemToggle* total = rank->getTypeTab();
    // The tabs are siblings tagged by position: 0 is the total board, 1 the stars.
    auto* stars = dynamic_cast<fw::MenuItemToggle*>(total->getParent()->getChildByTag(1));
    ASSERT_NE(stars, nullptr);
    press(stars);
    ASSERT_TRUE(settle());
    EXPECT_EQ(RankLayer::m_pCurrType, kStars);
    EXPECT_EQ(rank->getContentDelegate()->getRows()[0]->nickname, "Star");
    // The cell is checked apart from the delegate's rows, because the list has to be rebuilt for
    // the new medal to show.
    ASSERT_NE(rank->getList()->cellAtRow(0), nullptr);
    EXPECT_EQ(medalOf(rank->getList()->cellAtRow(0)), "rank-stargold.png")
        << "the medal of the board on show";
    // Index 1 is the selected face. Choosing one tab has to turn the other back, since a toggle by
    // itself changes only its own face.
    EXPECT_EQ(stars->getSelectedIndex(), 1u);
    EXPECT_EQ(total->getSelectedIndex(), 0u);

    // No settle() follows, so the rows must already be in place when the press returns.
    press(total);
    EXPECT_EQ(rank->getWaitingDialog(), nullptr) << "no waiting for a cached board";
    EXPECT_EQ(rank->getContentDelegate()->getRows()[0]->nickname, "Ann");
    ASSERT_NE(rank->getList()->cellAtRow(0), nullptr);
    EXPECT_EQ(medalOf(rank->getList()->cellAtRow(0)), "rank-helmetgold.png");
    // One request came from opening the screen and one from the stars tab; going back to the total
    // board added none.
    EXPECT_EQ(sentTo(ServicePath::kOpenLeaderboard).size(), 2u);

    // A toggle flips on every press, so the screen has to set a tab that is already selected back
    // to its selected face.
    press(total);  // the selected tab again
    EXPECT_EQ(total->getSelectedIndex(), 1u) << "stays selected";
    EXPECT_EQ(sentTo(ServicePath::kOpenLeaderboard).size(), 2u);
}

TEST_F(RankLayerTest, AnAnswerIsFiledUnderTheBoardItWasAskedFor) {
    seed(kTotal, {"Ann"}, -1);
    seed(kStars, {"Star"}, -1);
    // There is no settle() here, unlike in open(), so that the second request can be made while
    // the first may still be under way.
    RankLayer* rank = show(RankLayer::create());
    // The stars tab is chosen before the total board has come back.
    auto* stars = dynamic_cast<fw::MenuItemToggle*>(rank->getTypeTab()->getParent()->getChildByTag(1));
    press(stars);
    ASSERT_TRUE(settle());
    // Both answers are kept, each under its own key. Filing by the tab selected on arrival would
    // put Ann's board under the stars.
    EXPECT_TRUE(rank->isCached(kTotal, 4));
    EXPECT_TRUE(rank->isCached(kStars, 4));
    // The answer for the total board must not replace the rows of the tab chosen since.
    EXPECT_EQ(rank->getContentDelegate()->getRows()[0]->nickname, "Star");
    press(dynamic_cast<fw::MenuItemToggle*>(rank->getTypeTab()->getParent()->getChildByTag(0)));
    EXPECT_EQ(rank->getContentDelegate()->getRows()[0]->nickname, "Ann");
}

TEST_F(RankLayerTest, NamesFromTheServiceAreCutToTheirColumn) {
    const std::string huge(10000, 'W');
    // The long name gets the higher score, 1000 against 900, so it is row 0 and the one with the
    // control characters is row 1.
    seed(kTotal, {huge, "tab\there\nnext line"}, -1);
    RankLayer* rank = open();
    const float column = 220 * model->scale.width;
    ASSERT_EQ(rank->getContentDelegate()->getRows().size(), 2u);
    for (unsigned r = 0; r < 2; ++r) {
        fw::Node* cell = rank->getList()->cellAtRow(r);
        ASSERT_NE(cell, nullptr);
        fw::LabelTTF* name = labelsOf(cell).at(1);
        // The limit is in bytes: 16 characters of up to three bytes each and three for the dots,
        // 51 in all.
        EXPECT_LE(name->getString().size(), 16u * 3 + 3) << r;
        EXPECT_EQ(name->getString().find_first_of("\t\n"), std::string::npos) << r;
        // One unit of slack allows for rounding in the measured width.
        EXPECT_LE(name->boundingBox().size.width, column + 1) << r;
    }
    // The cut keeps 16 characters and then adds the dots, so the text is 19 characters long.
    EXPECT_EQ(labelsOf(rank->getList()->cellAtRow(0)).at(1)->getString(), std::string(16, 'W') + "...");
}

TEST_F(RankLayerTest, WithoutTheServiceTheScreenSaysSoAndLetsThePlayerLeave) {
    // The service is stopped before the screen opens, so its very first request fails.
    server.stop();
    RankLayer* rank = open();
    EXPECT_EQ(rank->getWaitingDialog(), nullptr);
    EXPECT_TRUE(rank->getBackMenu()->isVisible());
    // The tip is looked at some frames later, to show that it is still nearly opaque and not just
    // set for an instant.
    frames(30);
    EXPECT_EQ(rank->getTipLabel()->getString(), "No network connection.");
    EXPECT_GT(rank->getTipLabel()->getOpacity(), 200);
    EXPECT_EQ(rank->getContentDelegate()->getRows().size(), 0u);
}

// Each way an answer can fail is told for what it is, in both languages,
// and changes nothing on show.
TEST_F(RankLayerTest, EachFailedAnswerIsToldForWhatItIsInBothLanguages) {
    // One row is fetched properly first, so there is something on show that a failed answer could
    // wrongly clear.
    seed(kTotal, {"Ann"}, -1);
    RankLayer* rank = open();
    ASSERT_EQ(rank->getContentDelegate()->getRows().size(), 1u);
    struct Case {
        int code;
        bool succeed;
        std::string body;
        const char* english;
        const char* chinese;
    };
    const char* noNetwork[] = {"No network connection.", "没有网络连接。"};
    const char* server[] = {"The service had a problem. Try again later.", "服务器出现问题，请稍后再试。"};
    const char* unreadable[] = {"The service's answer could not be read. Try again later.",
                                "无法读取服务器的回复，请稍后再试。"};
    // The status code decides before the body does: a 500 whose body is well-formed XML is still a
    // service problem. Only with a 200 does the body matter, and then an empty one, a broken one
    // and one not fully received all count as unreadable.
    const Case cases[] = {
        {-1, false, "", noNetwork[0], noNetwork[1]},                               // no connection
        {500, false, "<root><error>boom</error></root>", server[0], server[1]},    // a body that would parse
        {503, false, "", server[0], server[1]},
        {404, false, "<html></html>", server[0], server[1]},
        {200, true, "", unreadable[0], unreadable[1]},                             // 200, empty
        {200, true, "<root><leaderboards><item>", unreadable[0], unreadable[1]},  // not XML
        {200, false, "<root>", unreadable[0], unreadable[1]},                      // not taken whole
    };
    for (const char* lang : {"en", "cn"}) {
        // The old table is dropped first so that init() loads the texts of the next language.
        KeyString::destroyKeyString();
        KeyString::init(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(c.code) + " '" + c.body + "'");
            // A new object already holds one reference; adopt() takes that one over without adding
            // another, so the response is freed at the end of each round.
            fw::RefPtr<CCHttpResponse> answer = fw::RefPtr<CCHttpResponse>::adopt(new CCHttpResponse(nullptr));
            answer->setResponseCode(c.code);
            answer->setSucceed(c.succeed);
            answer->getResponseData()->assign(c.body.begin(), c.body.end());
            // Several cases in a row expect the same words, so the tip is emptied to keep an
            // earlier message from passing for a new one.
            rank->getTipLabel()->setString("");
            rank->getDataCallback(nullptr, answer.get());
            EXPECT_EQ(rank->getTipLabel()->getString(), std::string(lang) == "en" ? c.english : c.chinese);
            EXPECT_EQ(rank->getContentDelegate()->getRows().size(), 1u) << "the rows on show stay";
            EXPECT_EQ(rank->getWaitingDialog(), nullptr);
        }
    }
    // The texts are shared by the whole program, so English is put back for the tests that run
    // after this one.
    KeyString::destroyKeyString();
    KeyString::init("en");
}

TEST_F(RankLayerTest, AnOfflineDeviceIsToldAndTheBoardIsStillAskedFor) {
    fw::Settings::instance().set("device.net_status", "3");
    // Reset after the setting is changed and before the screen opens, so that no earlier network
    // state is used.
    CCMyComm::resetForTests();
    seed(kTotal, {"Ann"}, -1);
    RankLayer* rank = open();
    frames(30);
    EXPECT_EQ(rank->getTipLabel()->getString(), "No network connection.");
    // The tip is only a notice: the request was sent all the same, and its row is on show beneath
    // the message.
    EXPECT_EQ(rank->getContentDelegate()->getRows().size(), 1u);
}

TEST_F(RankLayerTest, LeavingThroughTheWaitingDialogWhileTheBoardIsOnItsWayDropsTheAnswer) {
    seed(kTotal, {"Ann"}, -1);
    // The transfer starts only once the screen has gone.
    CCHttpClient::destroyInstance();
    std::function<void()> worker;
    CCHttpClient::setWorkerStarter([&](std::function<void()> loop) { worker = std::move(loop); });
    RankLayer* rank = show(RankLayer::create());
    // Out through the waiting dialog's own back button.
    ASSERT_NE(rank->getWaitingDialog(), nullptr);
    auto* back = dynamic_cast<fw::MenuItem*>(rank->getWaitingDialog()->getItemMenu()->getChildren().front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTag(), RankLayer::kSceneType);
    press(back);
    frames(2);
    EXPECT_EQ(runningKind(), "MenuLayer");
    // Objects in the autorelease pool live until it is drained. Draining here, before the worker
    // starts, makes sure the answer arrives with the screen already gone.
    fw::AutoreleasePool::drainCurrent();  // the left screen is freed now
    CCHttpClient::setWorkerStarter({});
    ASSERT_TRUE(worker);
    std::thread(std::move(worker)).detach();
    ASSERT_TRUE(settle());
    const auto sent = sentTo(ServicePath::kOpenLeaderboard);
    // The request was still handed to the worker, but marked as cancelled, and its handler must
    // not run because the screen it would call no longer exists.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].cancelled);
    EXPECT_FALSE(sent[0].handlerRan);
}

}  // namespace
