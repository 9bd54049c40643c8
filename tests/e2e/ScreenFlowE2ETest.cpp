// The campaign's scene flow through the real executable, by taps on the
// pictures and the back key only: the first start with its story, the main
// menu, the level select, the difficulty dialog and the choice of general,
// and back out the same way to the quit question; then a second start that
// goes straight to the menu.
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
    // data folder.
    std::vector<json> run(const std::string& script) {
        swtest::writeFile(dir_.file("script.txt"), script);
        const std::string cmd = "'" + swtest::binaryDir() + "/src/stonewarden' --headless --data-dir '" +
                                dir_.file("data") + "' --script - <'" + dir_.file("script.txt") + "' >'" +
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

}  // namespace
