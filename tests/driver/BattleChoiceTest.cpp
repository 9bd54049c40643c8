// The battle choice through its two doors, the --battle flag and the
// `battle` script command: what is accepted, and the message of what is not.
#include <gtest/gtest.h>

#include <vector>

#include "driver/BattleChoice.h"
#include "driver/CommandLine.h"
#include "driver/Script.h"

namespace driver {
namespace {

TEST(BattleChoiceTest, TheFlagTakesALevelAndAnOptionalDifficulty) {
    struct Case {
        const char* value;
        int level;
        int difficulty;
    };
    // A value without a colon gets difficulty 1. The rows include both ends of the level range, 1
    // and 15, and of the difficulty range, 1 and 3.
    for (const Case& c : {Case{"3", 3, 1}, Case{"3:2", 3, 2}, Case{"15:3", 15, 3}, Case{"1:1", 1, 1}}) {
        const char* argv[] = {"stonewarden", "--battle", c.value};
        CommandLineResult r = parseCommandLine(3, argv);
        ASSERT_TRUE(r.ok()) << c.value << ": " << r.error;
        ASSERT_TRUE(r.options.battle) << c.value;
        EXPECT_EQ(r.options.battle->level, c.level) << c.value;
        EXPECT_EQ(r.options.battle->difficulty, c.difficulty) << c.value;
        // The flag has no syntax for unit ids, so the list stays empty; only the script command
        // can fill it.
        EXPECT_TRUE(r.options.battle->ids.empty());
    }
    const char* none[] = {"stonewarden", "--headless"};
    EXPECT_FALSE(parseCommandLine(2, none).options.battle);
}

TEST(BattleChoiceTest, BadFlagValuesNameTheProblem) {
    struct Case {
        const char* value;
        const char* message;
    };
    // Two kinds of failure are told apart: well-formed numbers out of range name the number and
    // its limits, while text of the wrong shape is quoted whole. "-1" belongs to the first kind,
    // so the leading dash must not make it a missing value or another option.
    const Case cases[] = {
        {"0", "--battle: level 0 is outside 1..15"},      {"16", "--battle: level 16 is outside 1..15"},
        {"3:0", "--battle: difficulty 0 is outside 1..3"}, {"3:4", "--battle: difficulty 4 is outside 1..3"},
        {"x", "--battle: bad battle 'x'"},                {"3:", "--battle: bad battle '3:'"},
        {":2", "--battle: bad battle ':2'"},              {"3:2:1", "--battle: bad battle '3:2:1'"},
        {"-1", "--battle: level -1 is outside"},
    };
    for (const Case& c : cases) {
        const char* argv[] = {"stonewarden", "--battle", c.value};
        CommandLineResult r = parseCommandLine(3, argv);
        EXPECT_FALSE(r.ok()) << c.value;
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // may go on, as it does for "-1", but nothing may come before it.
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.value << " -> " << r.error;
    }
}

TEST(BattleChoiceTest, TheScriptCommandCarriesLevelDifficultyAndIds) {
    ParsedScript s = parseScript("battle 1 1\nbattle 15 3 2 1 3 5 7\nbattle continue\n");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].kind, CommandKind::Battle);
    EXPECT_EQ(s.commands[0].numbers, (std::vector<float>{1, 1}));
    EXPECT_EQ(s.commands[1].numbers, (std::vector<float>{15, 3, 2, 1, 3, 5, 7}));
    EXPECT_TRUE(s.commands[1].text.empty());
    // The word form travels in `text` and leaves `numbers` empty, the reverse of the numeric form,
    // so a command fills one of the two.
    EXPECT_EQ(s.commands[2].text, "continue");
    EXPECT_TRUE(s.commands[2].numbers.empty());
}

TEST(BattleChoiceTest, BadScriptLinesAreRejectedBeforeTheRun) {
    struct Case {
        const char* line;
        const char* needle;
    };
    // The id list is all or nothing: two ids and six ids are refused with the same message as each
    // other. "continue" counts as the word form only when it stands alone; followed by "now" it is
    // read as a level and fails as a number.
    const Case cases[] = {
        {"battle", "usage: battle LEVEL DIFFICULTY"},
        {"battle 1", "give the level and the difficulty"},
        {"battle 16 1", "level 16 is outside 1..15"},
        {"battle 0 1", "level 0 is outside 1..15"},
        {"battle 1 4", "difficulty 4 is outside 1..3"},
        {"battle 1 1 2 3", "give a general and four soldier type ids, or none"},
        {"battle 1 1 2 1 3 5 7 9", "give a general and four soldier type ids, or none"},
        {"battle 1 1 2 1 3 3 7", "soldier type 3 is chosen twice"},
        {"battle 1 1 2 a 3 5 7", "not a whole number: 'a'"},
        {"battle 1.5 1", "not a whole number: '1.5'"},
        {"battle continue now", "not a whole number: 'continue'"},
    };
    for (const Case& c : cases) {
        // Only the parser runs here, so these errors need no game or driver.
        ParsedLine p = parseScriptLine(c.line, 1);
        EXPECT_FALSE(p.ok()) << c.line;
        EXPECT_NE(p.error.find(c.needle), std::string::npos) << c.line << " -> " << p.error;
    }
}

}  // namespace
}  // namespace driver
