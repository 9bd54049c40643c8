// The campaign walked through the real executable as a player walks it: a
// first start on an empty data folder, the menus and the choice screens,
// level 1 fought and won, and back to the level select, where level 2 has
// opened. Touches and the back key only; no quick start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using nlohmann::json;

const std::string kScript = "/tests/e2e/scripts/campaign-level1.txt";

TEST(CampaignE2E, AFirstStartIsWalkedByTouchesToAWonLevelOneAndLevelTwoOpens) {
    const std::string script = swtest::readFile(swtest::sourceDir() + kScript);
    // The walk uses only what a player's finger and the device keys do.
    const std::set<std::string> allowed = {"wait", "frames", "tap", "tapframe", "drag", "key", "dump"};
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::string word;
        std::istringstream(line) >> word;
        if (word.empty() || word[0] == '#') continue;
        EXPECT_TRUE(allowed.count(word)) << line;
    }

    swtest::TempDir dir;
    const std::string cmd = "STONEWARDEN_CLOCK_START=1700000000000 '" + swtest::binaryDir() +
                            "/src/stonewarden' --headless --lang en --seed 7 --data-dir '" + dir.file("data") +
                            "' --script '" + swtest::sourceDir() + kScript + "' >'" + dir.file("out.txt") + "' 2>'" +
                            dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << swtest::readFile(dir.file("err.txt"));

    std::vector<json> screens, headers, battle, scene;
    json db, model;
    std::istringstream out(swtest::readFile(dir.file("out.txt")));
    for (std::string text; std::getline(out, text);) {
        json line = json::parse(text);
        if (line.contains("sceneType")) {
            screens.push_back(line);
        } else if (line.contains("line")) {
            if (line["line"] == "header") headers.push_back(line);
            battle.push_back(line);
        } else if (line.contains("depth")) {
            if (line["id"] == 0) scene.clear();  // the last `dump scene` counts
            scene.push_back(line);
        } else if (line.value("kind", "") == "db") {
            db = line;
        } else if (line.value("kind", "") == "model") {
            model = line;
        }
    }

    // The screens in the order the walk passes them.
    const std::vector<std::string> layers = {"MenuLayer",          "LevelLayer",    "ChooseGeneralLayer",
                                             "ChooseSoliderLayer", "MainGameLayer", "MenuLayer",
                                             "LevelLayer"};
    ASSERT_EQ(screens.size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(screens[i]["layer"], layers[i]) << i;
    EXPECT_EQ(screens[1]["dialog"], "difficulty");
    EXPECT_EQ(screens[1]["difficulty"], 1) << "easy was pressed";
    EXPECT_EQ(screens[2]["general"]["id"], 1);
    EXPECT_EQ(screens[3]["soldiers"].size(), 4u);
    EXPECT_EQ(screens.back()["dialog"], "none");

    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]["level"], 1);
    EXPECT_EQ(headers[0]["levelState"], 1) << headers[0];
    EXPECT_EQ(headers[0]["dialog"], "levelEnd");
    // Built by drags: both gold-mine points and soldier points taken; both
    // skills fired (still cooling down).
    std::map<int, int> points;
    int cooling = 0;
    for (const json& line : battle) {
        if (line["line"] == "point") ++points[line["kind"].get<int>()];
        if (line["line"] == "icon" && line["kind"] == "skill") cooling += line["cooldown"].get<double>() < 100.0;
    }
    EXPECT_EQ(points[12], 2);
    EXPECT_GE(points[11], 1);
    EXPECT_EQ(cooling, 2);

    ASSERT_TRUE(db.is_object());
    EXPECT_EQ(db["globle"]["passedHurdle"], 1);
    ASSERT_TRUE(model.is_object());
    EXPECT_GE(model["levels"][0]["result"]["star"], 1);

    // The level select shows one icon per level that may be played: level
    // 1 and now level 2, at its place on the map, ready for a tap.
    std::map<int, json> byId;
    for (const json& node : scene) byId[node["id"]] = node;
    std::vector<json> icons;
    for (const json& node : scene) {
        if (node.value("frame", "") == "level-icon.png" && node["visible"] == true) icons.push_back(node);
    }
    ASSERT_EQ(icons.size(), 2u);
    const json& levelTwo = model["levels"][1]["icon"];
    const json* found = nullptr;
    for (const json& icon : icons) {
        if (icon["box"][0] == levelTwo[0] && icon["box"][1] == levelTwo[1]) found = &icon;
    }
    ASSERT_NE(found, nullptr) << "no icon at " << levelTwo;
    EXPECT_EQ(byId[(*found)["parent"]]["touchable"], true);
}

}  // namespace
