/*
 * Covers the process-wide services that the rest of the platform reads: settings, clock, random
 * numbers and log. Settings come in layers, where the environment beats the ini file, which beats
 * the defaults, and a value set directly beats them all. Bad input is refused or skipped with a
 * reason instead of being half taken. The state is shared by all tests, so they put settings and
 * clock back when done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <limits>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "support/TestSupport.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        fw::Settings::instance().reset();
        // The variable belongs to the process and would otherwise be picked up by a later
        // loadEnvironment().
        unsetenv("STONEWARDEN_NET_MAIN_HOST");
    }
};

TEST_F(SettingsTest, LayersOverrideInOrderDefaultsFileEnvironmentCommandLine) {
    auto& s = fw::Settings::instance();
    s.setDefault("net.main_host", "http://default");
    s.setDefault("window", "800x480");
    swtest::TempDir dir;
    // A key under a header gets the section as prefix, so main_host becomes "net.main_host". The
    // line without '=' is skipped and the load still succeeds.
    swtest::writeFile(dir.file("stonewarden.ini"),
                      "# comment\nwindow = 1024x600\n[net]\nmain_host = http://file\nbroken line\n");
    ASSERT_TRUE(s.loadIni(dir.file("stonewarden.ini")));
    EXPECT_EQ(s.get("window"), "1024x600");
    EXPECT_EQ(s.get("net.main_host"), "http://file");
    // The variable name is the key in capitals after the prefix, with the dot turned into an
    // underscore.
    setenv("STONEWARDEN_NET_MAIN_HOST", "http://env", 1);
    s.loadEnvironment();
    EXPECT_EQ(s.get("net.main_host"), "http://env");
    s.set("net.main_host", "http://flag");
    EXPECT_EQ(s.get("net.main_host"), "http://flag");
    EXPECT_EQ(s.get("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.loadIni(dir.file("absent.ini")));
}

TEST_F(SettingsTest, TypedReadersAndSecretMasking) {
    auto& s = fw::Settings::instance();
    s.setDefault("security.check_modulus", "0x1F");
    s.setDefault("security.asset_key", "shipped-key", /*secret=*/true);
    s.set("audio", "off");
    // A 0x prefix is read as hexadecimal: 0x1F is 31.
    EXPECT_EQ(s.getInt("security.check_modulus"), 31);
    EXPECT_FALSE(s.getBool("audio", true));
    // "off" is a valid bool but no number, so getInt() returns its fallback.
    EXPECT_EQ(s.getInt("audio", 7), 7);
    EXPECT_TRUE(s.isSecret("security.asset_key"));
    auto shown = s.describe();
    // The mask applies to the listing only; get() still returns the real value.
    EXPECT_EQ(shown["security.asset_key"], "***");
    EXPECT_EQ(s.get("security.asset_key"), "shipped-key");
}

// A folder, a device, a pipe or an oversized file is refused whole: nothing
// of it is taken, and the reason is given.
TEST_F(SettingsTest, IniFilesThatAreNotSmallRegularFilesAreRefusedWhole) {
    auto& s = fw::Settings::instance();
    s.setDefault("window", "800x480");
    swtest::TempDir dir;
    const std::string body = "window = 640x400\n";
    // Two files around the cap: this one is a byte too long, the next exactly full. The '#'
    // padding forms one long comment line, so both are valid ini text and only the size decides.
    swtest::writeFile(dir.file("big.ini"),
                      body + std::string(fw::Settings::kMaxIniBytes + 1 - body.size(), '#'));
    swtest::writeFile(dir.file("full.ini"),
                      body + std::string(fw::Settings::kMaxIniBytes - body.size(), '#'));
    // With no writer, a plain blocking open of the pipe would wait forever, so a loader that did
    // not refuse it would hang the test.
    ASSERT_EQ(mkfifo(dir.file("pipe.ini").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* why;
    };
    for (const Case& c :
         {Case{dir.path(), "a folder, not a file"}, Case{"/dev/zero", "not a regular file"},
          Case{dir.file("pipe.ini"), "not a regular file"}, Case{dir.file("big.ini"), "larger than 1 MiB"},
          Case{dir.file("absent.ini"), "No such file"}}) {
        std::string why;
        EXPECT_FALSE(s.loadIni(c.path, &why)) << c.path;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
        // big.ini begins with a good window line; the unchanged default shows that nothing was
        // taken before the refusal.
        EXPECT_EQ(s.get("window"), "800x480") << c.path;
    }
    ASSERT_TRUE(s.loadIni(dir.file("full.ini")));
    EXPECT_EQ(s.get("window"), "640x400") << "a file of exactly the cap is read";
}

// Each line that is not a comment, a header or `key = value` is skipped with
// a warning naming the file and line; the good lines around it are taken.
TEST_F(SettingsTest, BadIniLinesAreSkippedWithTheirFileAndLine) {
    auto& s = fw::Settings::instance();
    swtest::TempDir dir;
    const std::string ini = dir.file("s.ini");
    // Line 1 follows a byte-order mark, 5 holds a NUL, 7 lies under the
    // broken header of line 6.
    swtest::writeFile(ini, std::string("\xEF\xBB\xBF") + "window = 640x400\r\n" + "just words\n" + "= 5\n" +
                               "two words = 1\n" + "seed = 1" + '\0' + "2\n" + "[net\n" +
                               "main_host = lost\n" + "[ net ]\n" + "main_host = http://file\n" + "; fine\n");
    // Must be in place before the load, since the warnings are given while the file is read.
    fw::LogCapture log;
    ASSERT_TRUE(s.loadIni(ini));
    EXPECT_EQ(s.get("window"), "640x400");
    EXPECT_EQ(s.get("net.main_host"), "http://file");
    // The NUL splits "seed = 1" from "2". The whole line is dropped rather than read as 1.
    EXPECT_FALSE(s.has("seed"));
    std::vector<std::string> warned;
    for (const auto& line : log.lines()) {
        if (line.level == fw::LogLevel::Warn && line.tag == "SETTINGS") warned.push_back(line.message);
    }
    const std::vector<std::string> expected = {
        ini + ":2: not a 'key = value' line; line skipped",
        ini + ":3: not a key of letters, digits, '_', '.' and '-' before the '='; line skipped",
        ini + ":4: not a key of letters, digits, '_', '.' and '-' before the '='; line skipped",
        ini + ":5: control bytes in the line (not a text file?); line skipped",
        ini + ":6: not a '[section]' header (a name of letters, digits, '_', '.' and '-'); line skipped",
        ini + ":7: under a broken section header; line skipped"};
    EXPECT_EQ(warned, expected);

    // A binary file gets twenty lines and a count, not one line per line.
    std::string junk;
    // Thirty bad lines give twenty warnings and one summary, 21 in all, the last one counting the
    // other 10.
    for (int i = 0; i < 30; ++i) junk += "\x01\x02\n";
    swtest::writeFile(ini, junk);
    log.clear();
    ASSERT_TRUE(s.loadIni(ini));
    ASSERT_EQ(log.lines().size(), 21u);
    // rfind() with position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(log.lines()[19].message.rfind(ini + ":20: ", 0), 0u);
    EXPECT_EQ(log.lines()[20].message, ini + ": 10 more bad lines skipped");
}

TEST_F(SettingsTest, NumbersAreReadWholeAndCheckedAgainstTheirRange) {
    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    // The minimum is written as -kMax - 1 below, because 9223372036854775808 alone does not fit a
    // long long.
    constexpr long long kMax = std::numeric_limits<long long>::max();
    // The whole text has to be a number: spaces, a plus sign, an exponent or trailing letters give
    // no value, and so does one step past either limit. A leading zero does not mean octal: "010"
    // is 10.
    for (const Case& c :
         {Case{"42", 42}, Case{"-7", -7}, Case{"0x1F", 31}, Case{"010", 10},
          Case{"9223372036854775807", kMax}, Case{"-9223372036854775808", -kMax - 1},
          Case{"9223372036854775808", {}}, Case{"-9223372036854775809", {}}, Case{"12abc", {}}, Case{"", {}},
          Case{"-", {}}, Case{"0x", {}}, Case{" 5", {}}, Case{"+5", {}}, Case{"1e3", {}}}) {
        EXPECT_EQ(fw::Settings::parseInt(c.text), c.value) << c.text;
    }
    auto& s = fw::Settings::instance();
    s.setIntRange("count", 1, 10);
    s.setDefault("count", "5");
    s.setDefault("pin", "1234", /*secret=*/true);
    // A range may be declared before or after the value. 1234 lies outside 0..999, and the report
    // masks it because the setting is secret.
    s.setIntRange("pin", 0, 999);
    // A range on a name without a value is not reported as a problem.
    s.setIntRange("unset", 0, 1);
    EXPECT_EQ(s.checkRanges(),
              std::vector<std::string>{"setting 'pin': '***' is not a whole number in 0..999"});
    EXPECT_EQ(s.getInt("count"), 5);
    s.set("count", "11");
    EXPECT_EQ(s.getInt("count", -1), -1) << "out of range reads as the fallback";
    // The report quotes the first 100 of the 300 digits and then "...", so a huge value cannot
    // flood the message.
    s.set("count", std::string(300, '9'));
    const std::vector<std::string> problems = s.checkRanges();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0],
              "setting 'count': '" + std::string(100, '9') + "...' is not a whole number in 1..10");
}

TEST(Clock, VirtualStartIsHeldToWhatTheClockCanCount) {
    // The highest start allowed still leaves room to advance; a larger one is lowered to it
    // instead of overflowing.
    fw::Clock::useVirtual(fw::Clock::kMaxStartMillis);
    fw::Clock::advance(1.0);
    EXPECT_EQ(fw::Clock::nowMillis(), fw::Clock::kMaxStartMillis + 1000);
    fw::Clock::useVirtual(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(fw::Clock::nowMillis(), fw::Clock::kMaxStartMillis);
    fw::Clock::useReal();
}

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    fw::Clock::useVirtual(1'700'000'000'000);
    EXPECT_EQ(fw::Clock::nowMillis(), 1'700'000'000'000);
    // A frame is 16.67 ms. Cutting each to 16 would give 960 ms and rounding to 17 would give
    // 1020, so the clock must carry the fractions to reach exactly 1000.
    for (int i = 0; i < 60; ++i) fw::Clock::advance(1.0 / 60);
    EXPECT_EQ(fw::Clock::nowMillis(), 1'700'000'001'000);
    fw::Clock::useReal();
    EXPECT_FALSE(fw::Clock::isVirtual());
    EXPECT_GT(fw::Clock::nowMillis(), 1'700'000'000'000);
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
    fw::Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(fw::Random::range(0, 9));
    fw::Random::seed(42);
    // Seeding again restarts the sequence, so all twenty draws repeat.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fw::Random::range(0, 9), first[i]);
    for (int i = 0; i < 1000; ++i) {
        float u = fw::Random::unit();
        ASSERT_GE(u, 0.0f);
        // unit() stays below 1, while range() can return both of its ends.
        ASSERT_LT(u, 1.0f);
        int r = fw::Random::range(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 3);
    }
    // A range of a single value is allowed and returns that value.
    EXPECT_EQ(fw::Random::range(5, 5), 5);
}

TEST(Log, DebugLinesOnlyWhenEnabledAndSinkSeesThem) {
    {
        // The capture receives the finished text, with both arguments already filled in. Its scope
        // closes before the level is changed below.
        fw::LogCapture capture;
        FW_LOGD("TMX", "object group '%s' has no objects (%s)", "point", "map/map3.tmx");
        EXPECT_TRUE(capture.has("TMX", "'point' has no objects (map/map3.tmx)"));
    }
    fw::Log::setLevel(fw::LogLevel::Warn);
    // With the threshold at Warn, the lower Debug level is off.
    EXPECT_FALSE(fw::Log::enabled(fw::LogLevel::Debug));
}

}  // namespace
