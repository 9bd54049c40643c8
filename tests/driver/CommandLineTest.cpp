/*
 * Checks the command-line parser and its helper functions against fixed inputs. Argument lists go
 * through the parse helper to parseCommandLine, whose result carries the options and an error
 * text. Window sizes, the clock start setting and the usage text are checked by calling their own
 * functions directly. The tests share no variables, so each one can be read alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "driver/CommandLine.h"

namespace driver {
namespace {

CommandLineResult parse(std::vector<const char*> args) {
    // The program name takes index 0, as in a real argv, so the flags under test start at index 1.
    // The vector is a by-value copy, so the insertion leaves the caller's list alone.
    args.insert(args.begin(), "stonewarden");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, ReadsEveryFlagInBothSpellings) {
    CommandLineResult r =
        parse({"--headless", "--script", "-", "--window=1024x768", "--lang", "cn", "--data-dir", "/tmp/d",
               "--assets=/tmp/a", "--seed", "42", "--config", "my.ini", "--log", "debug"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, "-");
    EXPECT_EQ(r.options.config, "my.ini");
    using KV = std::pair<std::string, std::string>;
    // Settings keep the order of the command line, and a dash in a flag becomes an underscore in
    // its key (--data-dir gives data_dir). The headless, script and config values have option
    // fields of their own and must not turn up here.
    EXPECT_EQ(r.options.settings, (std::vector<KV>{{"window", "1024x768"},
                                                   {"lang", "cn"},
                                                   {"data_dir", "/tmp/d"},
                                                   {"assets", "/tmp/a"},
                                                   {"seed", "42"},
                                                   {"log", "debug"}}));
    EXPECT_FALSE(r.options.help);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
}

TEST(CommandLineTest, ErrorsNameTheFlagAndTheValue) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--script"}, "--script needs a value (FILE|-)"},
        {{"--window", "800"}, "--window: bad window size '800'"},
        {{"--window", "10x10"}, "--window: bad window size '10x10'"},
        {{"--lang", "de"}, "--lang: bad language 'de' (en or cn)"},
        {{"--seed", "-3"}, "--seed: bad seed '-3'"},
        {{"--seed", "12ab"}, "--seed: bad seed '12ab'"},
        {{"--log", "loud"}, "--log: bad log level 'loud'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--data-dir="}, "--data-dir needs a value"},
    };
    for (const Case& c : cases) {
        CommandLineResult r = parse(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        // rfind with position 0 matches at the very start or not at all, so each message is a
        // required prefix and the parser may add detail after it.
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << "got: " << r.error;
    }
}

// The clock start, from any layer, is the decimal a recording writes.
TEST(CommandLineTest, TheClockStartIsADecimalNumberOfMilliseconds) {
    EXPECT_EQ(checkSetting("clock_start", "1700000000000"), "");
    EXPECT_EQ(checkSetting("clock_start", "0"), "");
    for (const char* bad : {"0x10", "0X1F", "-1", "17e11", " 5", "4611686018427388", ""}) {
        // The last number tried is one above the upper limit, so it proves the bound is inclusive.
        SCOPED_TRACE(bad);
        EXPECT_EQ(checkSetting("clock_start", bad),
                  std::string("'") + bad +
                      "' is not a whole number in 0..4611686018427387 (decimal milliseconds since the epoch)");
    }
}

TEST(CommandLineTest, WindowSizes) {
    auto w = parseWindowSize("1280x720");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width, 1280);
    EXPECT_EQ(w->height, 720);
    // 9000x480 is well formed, so its refusal shows that the size is limited as well as the
    // spelling.
    for (const char* bad : {"", "x", "800x", "x480", "800*480", "800x480x1", "-800x480", "9000x480"}) {
        EXPECT_FALSE(parseWindowSize(bad)) << bad;
    }
}

TEST(CommandLineTest, UsageListsEveryFlag) {
    std::string usage = usageText();
    for (const char* flag : {"--help", "--version", "--headless", "--script", "--window", "--lang",
                             "--data-dir", "--assets", "--seed", "--config", "--log", "--battle"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace driver
