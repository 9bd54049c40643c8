// The online screens walked through the real executable against the local
// service: from the main menu to a leaderboard filled from the service, a
// feedback written by taps and typed text, the maker's reply seen in the
// conversation, and back to the menu.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/online/OnlineFixture.h"
#include "support/TestSupport.h"

namespace {

using nlohmann::json;

// The path is taken from the source folder, and the file is used twice: the test reads it to check
// its command words, then the executable plays it through --script.
const std::string kOnlineScript = "/tests/e2e/scripts/online-rank-feedback.txt";
// Quotes, an ampersand, an equals sign, a percent sign and Chinese text, so that an escaping slip
// between the game and the service changes the string and fails a comparison below.
const std::string kTyped = "Level 3 & the \"boss\" = too hard? 100% sure. 中文也行";
const std::string kReply = "Thanks! We will look at level 3.";

TEST(OnlineE2E, ALeaderboardFromTheServiceAndAFeedbackConversationByTapsAndTyping) {
    const std::string script = swtest::readFile(swtest::sourceDir() + kOnlineScript);
    // Input, waiting and dump commands only. A shortcut such as `battle`, which the replay tests
    // use, fails here, so each screen has to be reached the way a player would.
    const std::set<std::string> allowed = {"wait", "frames", "tap",     "tapframe", "drag",
                                           "key",  "type",   "waitnet", "dump",     "screenshot"};
    for (const std::string& word : swtest::scriptCommandWords(script))
        EXPECT_TRUE(allowed.count(word)) << word;

    swtest::TempDir dir;
    // Declared after `dir`, so it is destroyed first, while the folder holding its service.db
    // still exists.
    onlinetest::DevServerProcess server;
    std::string error;
    ASSERT_TRUE(server.start(dir.file("service.db"), error)) << error;
    // Set before the game starts, because the whole script plays in one run and the test cannot
    // step in halfway to answer.
    server.admin("auto_reply", {{"text", kReply}});
    // Four players on the total board; the game's guest logs in as user 1
    // (made by its login), so seed the others from 2.
    server.admin("user",
                 {{"app_id", onlinetest::kAppId}, {"imei", onlinetest::kDeviceId}, {"nickname", "Me"}});
    // Ann gets 900, Bob 800 and Cid 700. With 50 the player is last, so an own entry in the first
    // row cannot come from sorting by score.
    int score = 900;
    for (const char* name : {"Ann", "Bob", "Cid"}) {
        const json made =
            json::parse(server.admin("user", {{"app_id", onlinetest::kAppId}, {"nickname", name}}));
        server.admin("score", {{"app_id", onlinetest::kAppId},
                               {"leaderboard_key", "1346919062"},
                               {"user_id", made["id"].get<std::string>()},
                               {"score", std::to_string(score)}});
        score -= 100;
    }
    // The id is written out, not read from a reply, so "Me" must remain the first user made in the
    // new database.
    server.admin("score", {{"app_id", onlinetest::kAppId},
                           {"leaderboard_key", "1346919062"},
                           {"user_id", "1"},
                           {"score", "50"}});
    std::filesystem::create_directories(dir.file("data"));
    // Written only after the service has started, since its url goes into all three hosts. The app
    // and device ids must be the ones seeded above, or the game would log in as someone else.
    swtest::writeFile(dir.file("data/stonewarden.ini"),
                      "[net]\nmain_host = " + server.url() + "\nad_host = " + server.url() +
                          "\nlog_host = " + server.url() + "\n[device]\napp_id = " + onlinetest::kAppId +
                          "\napp_key = " + onlinetest::kAppKey + "\napp_secret = " + onlinetest::kAppSecret +
                          "\ndevice_id = " + onlinetest::kDeviceId + "\nmac = " + onlinetest::kMac +
                          "\nnet_status = 1\n");

    const std::string cmd = "cd '" + dir.path() + "' && '" + swtest::binaryDir() +
                            "/src/stonewarden' --headless --lang en --seed 7 --data-dir '" +
                            dir.file("data") + "' --script '" + swtest::sourceDir() + kOnlineScript +
                            "' >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << swtest::readFile(dir.file("err.txt"));

    std::vector<json> screens;
    std::istringstream out(swtest::readFile(dir.file("out.txt")));
    for (std::string text; std::getline(out, text);) screens.push_back(json::parse(text));
    // One layer for each dump in the script. The checks below use these positions, so a dump added
    // to the script shifts them. MyFeedbackLayer comes twice: after sending, then with the reply
    // waiting.
    const std::vector<std::string> layers = {"MenuLayer",       "RankLayer",       "FeedbackLayer",
                                             "MyFeedbackLayer", "MyFeedbackLayer", "FeedbackSubReLayer",
                                             "MenuLayer"};
    ASSERT_EQ(screens.size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(screens[i]["layer"], layers[i]) << i;

    // The board: the player's own entry first, then the service's order.
    const json& rows = screens[1]["rank"]["rows"];
    // The own entry plus the four seeded scores: "Me" counts twice, and rows[4] is fourth place,
    // which has no medal.
    ASSERT_EQ(rows.size(), 5u) << rows;
    EXPECT_EQ(rows[0]["own"], true);
    EXPECT_EQ(rows[0]["nickname"], "Me");
    EXPECT_EQ(rows[1]["nickname"], "Ann");
    EXPECT_EQ(rows[1]["medal"], "rank-helmetgold.png");
    EXPECT_EQ(rows[4]["medal"], "");
    EXPECT_EQ(screens[1]["dialog"], "none") << "the waiting dialog closed";

    // Typed, the keyboard up and the screen lifted; sent and listed.
    EXPECT_EQ(screens[2]["feedback"]["field"], kTyped);
    EXPECT_EQ(screens[2]["feedback"]["keyboard"], true);
    EXPECT_GT(screens[2]["feedback"]["lift"].get<double>(), 0);
    ASSERT_EQ(screens[3]["feedback"]["rows"].size(), 1u);
    EXPECT_EQ(screens[3]["feedback"]["rows"][0]["content"], kTyped);
    EXPECT_EQ(screens[4]["feedback"]["rows"][0]["unread"], kReply);
    const json& talk = screens[5]["feedback"]["rows"];
    // The feedback and its answer, now a row of its own; from_id 0 sets it apart from user 1.
    ASSERT_EQ(talk.size(), 2u) << talk;
    EXPECT_EQ(talk[1]["from_id"], "0");
    EXPECT_EQ(talk[1]["content"], kReply);

    // The service holds the feedback as typed.
    const json stored = json::parse(server.admin("dump", {{"table", "feedback"}}));
    // Asked of the service itself after the game has exited; a single row shows that the text was
    // sent once.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["content"], kTyped);
}

}  // namespace
