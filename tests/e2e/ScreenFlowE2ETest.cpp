// The campaign's scene flow through the real executable, by taps on the
// pictures and the back key only: the first start with its story, the main
// menu, the level select, the difficulty dialog and the choice of general,
// and back out the same way to the quit question; then a second start that
// goes straight to the menu; the shop and the equipment screen from each
// screen that opens them, and back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/TestSupport.h"

namespace {

using nlohmann::json;

class ScreenFlowE2E : public ::testing::Test {
protected:
    // The `dump screen` lines of a headless run of `script` on the test's
    // data folder (or another one of its folders).
    std::vector<json> run(const std::string& script, const std::string& data = "data") {
        swtest::writeFile(dir_.file("script.txt"), script);
        const std::string cmd = "'" + swtest::binaryDir() + "/src/stonewarden' --headless --data-dir '" +
                                dir_.file(data) + "' --script - <'" + dir_.file("script.txt") + "' >'" +
                                dir_.file("out.txt") + "' 2>'" + dir_.file("err.txt") + "'";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << swtest::readFile(dir_.file("err.txt"));
        std::vector<json> lines;
        std::istringstream out(swtest::readFile(dir_.file("out.txt")));
        for (std::string line; std::getline(out, line);) lines.push_back(json::parse(line));
        return lines;
    }
    swtest::TempDir dir_;
};

TEST_F(ScreenFlowE2E, WelcomeMenuLevelDifficultyChooseGeneralAndBackOut) {
    const std::vector<json> first =
        run("wait 3\n"
            "dump screen\n"  // the story
            "tapframe story-skip-en.png\n"
            "dump screen\n"
            "tapframe menu-startbutton-en.png\n"
            "dump screen\n"
            "tapframe level-icon.png\n"
            "tapframe level-hard.png\n"
            "dump screen\n"
            "tapframe level-fight-en.png\n"
            "dump screen\n"
            "key back\n"
            "dump screen\n"
            "tapframe level-icon.png\n"
            "dump screen\n"  // the dialog opens on middle again
            "key back\n"
            "dump screen\n"
            "key back\n"
            "dump screen\n"
            "key back\n"
            "dump screen\n"
            "quit\n");
    ASSERT_EQ(first.size(), 10u);
    struct Expect {
        const char* layer;
        int sceneType;
        const char* dialog;
    };
    const Expect expected[] = {
        {"WelcomeLayer", 1, "none"},     {"MenuLayer", 1, "none"},          {"LevelLayer", 2, "none"},
        {"LevelLayer", 2, "difficulty"}, {"ChooseGeneralLayer", 3, "none"}, {"LevelLayer", 2, "none"},
        {"LevelLayer", 2, "difficulty"}, {"LevelLayer", 2, "none"},         {"MenuLayer", 1, "none"},
        {"MenuLayer", 1, "exit"},
    };
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "dump " << i << ": " << first[i]);
        if (*expected[i].layer) {
            EXPECT_EQ(first[i]["layer"], expected[i].layer);
        }
        EXPECT_EQ(first[i]["sceneType"], expected[i].sceneType);
        EXPECT_EQ(first[i]["dialog"], expected[i].dialog);
    }
    EXPECT_EQ(first[3]["currentLevel"], 1);
    EXPECT_EQ(first[3]["difficulty"], 3);  // hard was pressed
    EXPECT_EQ(first[4]["general"], nullptr);
    EXPECT_EQ(first[4]["soldiers"], json::array());
    EXPECT_EQ(first[6]["difficulty"], 2);

    const std::vector<json> second = run("wait 3\ndump screen\nquit\n");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["layer"], "MenuLayer") << "a second start shows no story";
}

TEST_F(ScreenFlowE2E, HelpAboutAndLevelSelectAreLeftByTheirBackButtonsAndTheBackKey) {
    const std::vector<json> dumps =
        run("wait 3\n"
            "tapframe story-skip-en.png\n"
            "tapframe menu-help.png\n"
            "dump screen\n"
            "tapframe common-back.png\n"
            "dump screen\n"
            "tapframe menu-about.png\n"
            "dump screen\n"
            "key back\n"
            "dump screen\n"
            "tapframe menu-startbutton-en.png\n"
            "tapframe common-back.png\n"
            "dump screen\n"
            "tapframe menu-help.png\n"
            "key back\n"
            "dump screen\n"
            "quit\n");
    const std::vector<std::pair<std::string, int>> expected = {
        {"HelpLayer", 11}, {"MenuLayer", 1}, {"AboutLayer", 9},
        {"MenuLayer", 1},  {"MenuLayer", 1}, {"MenuLayer", 1},
    };
    ASSERT_EQ(dumps.size(), expected.size());
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        EXPECT_EQ(dumps[i]["layer"], expected[i].first) << i;
        EXPECT_EQ(dumps[i]["sceneType"], expected[i].second) << i;
    }
}

// The shop and the equipment screen from every screen that opens them, and
// back (the back button or the back key) to the screen that opened them.
TEST_F(ScreenFlowE2E, ShopAndEquipmentReturnToTheScreenThatOpenedThem) {
    const std::string menu = "wait 3\ntapframe story-skip-en.png\nframes 30\n";
    const std::string general =
        menu + "tapframe menu-startbutton-en.png\ntapframe level-icon.png\ntapframe level-fight-en.png\nframes 5\n";
    const std::string soldiers = general + "tapframe common-lord.png\nframes 5\ntapframe common-continue-en.png\nframes 5\n";
    // Locked portraits: the third general and the fifth soldier type.
    const std::string lockedGeneral = "tap 300 355\nframes 10\n";
    const std::string lockedSoldier = "tap 200 237\nframes 10\n";
    const std::string equip = "tapframe common-equip-en.png\nframes 10\n";
    const std::string back = "dump screen\nkey back\nframes 10\ndump screen\n";
    const std::string backButton = "dump screen\ntapframe common-back.png\nframes 10\ndump screen\n";
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> layers;  // at each `dump screen`
    };
    const Case cases[] = {
        {"menu -> shop", menu + "tapframe menu-shopbutton-en.png\nframes 10\n" + back, {"ShopLayer", "MenuLayer"}},
        {"general -> equipment", general + equip + back, {"EquipmentLayer", "ChooseGeneralLayer"}},
        {"soldiers -> equipment", soldiers + equip + backButton, {"EquipmentLayer", "ChooseSoliderLayer"}},
        {"locked general -> shop", general + lockedGeneral + back, {"ShopLayer", "ChooseGeneralLayer"}},
        {"locked soldier -> shop", soldiers + lockedSoldier + backButton, {"ShopLayer", "ChooseSoliderLayer"}},
        {"soldiers -> equipment -> shop -> equipment -> soldiers",
         soldiers + equip + "tapframe equip-shop-en.png\nframes 10\n" + backButton + "key back\nframes 10\ndump screen\n",
         {"ShopLayer", "EquipmentLayer", "ChooseSoliderLayer"}},
        // The back key carries no button, and the way back to the equipment
        // screen needs the shop's own: the shop stays.
        {"back key in the shop opened from the equipment screen",
         general + equip + "tapframe equip-shop-en.png\nframes 10\n" + back, {"ShopLayer", "ShopLayer"}},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<json> dumps = run(c.script + "quit\n", "data" + std::to_string(folder++));
        ASSERT_EQ(dumps.size(), c.layers.size());
        for (std::size_t i = 0; i < dumps.size(); ++i) EXPECT_EQ(dumps[i]["layer"], c.layers[i]) << i;
    }
}

}  // namespace
