/*
 * Checks how script text turns into commands, a line at a time through parseScriptLine and whole
 * through parseScript. A line has three outcomes: a command, an error, or neither for blank and
 * comment lines. A script gives its commands in order, each with its line number, or the line and
 * reason of its first error, which formatError joins to a file name.
 */
#include <gtest/gtest.h>

#include "driver/Script.h"

namespace driver {
namespace {

TEST(ScriptTest, ParsesEveryCommandWithItsArguments) {
    ParsedScript s = parseScript(
        "# a comment line\n"
        "wait 1.5\n"
        "frames 3   # trailing comment\n"
        "tap 400 240\n"
        "down 1 2\n"
        "move 3 4\n"
        "up 5 6\n"
        "drag 10 20 300 40\n"
        "drag 10 20 300 40 4\n"
        "tapframe btn start.png\n"
        "key back\n"
        "\n"
        "background\n"
        "foreground\n"
        "screenshot out/shot one.png\n"
        "dump scene\n"
        "quit\n");
    ASSERT_TRUE(s.ok()) << s.error;
    // Seventeen lines give fifteen commands, as the comment and the blank line give none. The
    // assert stops the test here, since the indexing below would otherwise run past the end.
    ASSERT_EQ(s.commands.size(), 15u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, CommandKind::Wait);
    EXPECT_FLOAT_EQ(c[0].numbers.at(0), 1.5f);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].count, 3);
    EXPECT_EQ(c[2].numbers, (std::vector<float>{400, 240}));
    EXPECT_EQ(c[5].kind, CommandKind::Up);
    EXPECT_EQ(c[6].numbers, (std::vector<float>{10, 20, 300, 40}));
    EXPECT_EQ(c[6].count, 10) << "drag steps default";
    EXPECT_EQ(c[7].count, 4);
    EXPECT_EQ(c[8].text, "btn start.png") << "a frame name is the rest of the line";
    EXPECT_EQ(c[9].text, "back");
    EXPECT_EQ(c[9].line, 11);
    EXPECT_EQ(c[12].text, "out/shot one.png");
    EXPECT_EQ(c[13].kind, CommandKind::Dump);
    EXPECT_EQ(c[13].text, "scene");
    EXPECT_EQ(c[14].kind, CommandKind::Quit);
    EXPECT_EQ(c[14].line, 17);
}

TEST(ScriptTest, BadLinesAreRejectedWithAReason) {
    struct Case {
        const char* line;
        const char* needle;
    };
    // Each needle is only a part of the message. 801 and -1 lie one step beyond the screen's
    // ranges, and "nan" has its own case because strtof and its like accept it as a number.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"tap 400", "usage: tap X Y"},
        {"tap 400 240 1", "usage: tap X Y"},
        {"tap four 240", "not a number: 'four'"},
        {"tap 801 240", "x 801 is outside the screen (0..800)"},
        {"down 10 -1", "y -1 is outside the screen (0..480)"},
        {"frames 2.5", "not a whole number"},
        {"frames -1", "outside"},
        {"drag 1 2 3 4 0", "outside 1.."},
        {"drag 1 2 3", "usage: drag"},
        {"wait", "usage: wait"},
        {"wait -2", "out of range"},
        {"key home", "unknown key 'home' (back or menu)"},
        {"quit now", "usage: quit"},
        {"tapframe", "usage: tapframe"},
        {"screenshot   # no file", "usage: screenshot FILE"},
        {"tap nan 2", "not a number"},
    };
    for (const Case& c : cases) {
        ParsedLine p = parseScriptLine(c.line, 1);
        EXPECT_FALSE(p.ok()) << c.line;
        // A rejected line must carry no command, so a bad one cannot be run by mistake.
        EXPECT_FALSE(p.command.has_value()) << c.line;
        EXPECT_NE(p.error.find(c.needle), std::string::npos) << c.line << " -> " << p.error;
    }
}

TEST(ScriptTest, StopsAtTheFirstBadLineAndNamesIt) {
    ParsedScript s = parseScript("frames 1\n# fine\ntap 1 1\nfly away\ntap 2 2\n");
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.errorLine, 4);
    EXPECT_EQ(formatError("run.txt", s.errorLine, s.error), "run.txt:4: unknown command 'fly'");
}

// An editor's byte-order mark before the first command is not part of it;
// anywhere else it is an unknown command.
TEST(ScriptTest, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    // The literal is split because a hex escape takes every hex digit that follows: the "f" of
    // "frames" would be read as part of \xBF.
    ParsedScript s = parseScript("\xEF\xBB\xBF" "frames 2\ntap 1 1\n");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, CommandKind::Frames);
    EXPECT_EQ(s.commands[0].count, 2);
    ParsedScript later = parseScript("frames 2\n\xEF\xBB\xBF" "tap 1 1\n");
    EXPECT_EQ(later.errorLine, 2);
}

TEST(ScriptTest, DumpNamesAreCheckedAgainstTheRegistry) {
    auto known = [](const std::string& n) { return n == "scene" || n == "model"; };
    EXPECT_TRUE(parseScriptLine("dump model", 1, known).ok());
    ParsedLine bad = parseScriptLine("dump modle", 1, known);
    EXPECT_EQ(bad.error, "unknown dump 'modle'");
    EXPECT_TRUE(parseScriptLine("dump anything", 1).ok()) << "no checker: every name is accepted";
}

TEST(ScriptTest, BlankAndCommentLinesGiveNoCommand) {
    // A lone "\r" is what an empty line of a CRLF file leaves once the text is split at "\n".
    for (const char* line : {"", "   ", "\t# note", "#", "\r"}) {
        ParsedLine p = parseScriptLine(line, 1);
        EXPECT_TRUE(p.ok()) << line;
        EXPECT_FALSE(p.command.has_value()) << line;
    }
}

// A huge line is refused with its number, and no message echoes more than
// a hundred characters of the input.
TEST(ScriptTest, HugeLinesAreRefusedAndEchoesAreCut) {
    const std::string longWord(1'000'000, 'x');
    ParsedScript script = parseScript("frames 1\n" + longWord + "\n");
    EXPECT_EQ(script.errorLine, 2);
    EXPECT_EQ(script.error, "line longer than 65536 bytes");
    // 5000 characters stay under the line limit, so this word reaches the unknown-command message;
    // the 160 leaves room for the cut echo and the words around it.
    const std::string word(5000, 'y');
    ParsedLine line = parseScriptLine(word, 1, {});
    ASSERT_FALSE(line.ok());
    EXPECT_LT(line.error.size(), 160u) << line.error.substr(0, 200);
    EXPECT_NE(line.error.find("(5000 characters)"), std::string::npos);
}

}  // namespace
}  // namespace driver
