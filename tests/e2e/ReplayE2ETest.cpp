// Recordings and replays through the real executable: a played battle and
// a monkey run replay to byte-identical final dumps (headless, and in a
// window when there is a display), the monkey repeats itself for a seed,
// and a damaged recording or one of another game version is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace {

using Outcome = swtest::RunOutcome;

Outcome stonewarden(const swtest::TempDir& dir, const std::string& args, const std::string& prefix = "") {
    const std::string cmd = prefix + "'" + swtest::binaryDir() + "/src/stonewarden' " + args + " >'" +
                            dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, swtest::readFile(dir.file("out.txt")),
               swtest::readFile(dir.file("err.txt"))};
}

// The start of level 1 as the docs play it: the story read, a swordsman
// dragged onto a point, half a minute of battle; then the three dumps a
// replay must reach.
constexpr const char* kBattleScript =
    "battle 1 1\nframes 2\nwait 1\ntap 400 240\ntap 400 240\ntap 400 240\n"
    "drag 514 66 590.01 85.82\nwait 30\nkey back\nframes 3\n"
    "dump battle\ndump model\ndump screen\n";

class Replay : public ::testing::Test {
protected:
    // Records the battle script on a fresh data folder; the run's output.
    Outcome recordBattle(const std::string& script = kBattleScript) {
        swtest::writeFile(dir.file("play.txt"), script);
        return stonewarden(dir, "--headless --seed 7 --data-dir '" + dir.file("rec") + "' --record '" +
                                    dir.file("battle.replay") + "' --script '" + dir.file("play.txt") + "'",
                           "STONEWARDEN_CLOCK_START=1700000000000 ");
    }
    swtest::TempDir dir;
};

TEST_F(Replay, ARecordedBattleReplaysToIdenticalDumps) {
    const Outcome recorded = recordBattle();
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    ASSERT_NE(recorded.out.find("\"battle\":true"), std::string::npos);  // the battle ran to the end
    // Another seed and clock on the command line: the recording's win.
    const Outcome replayed = stonewarden(dir, "--headless --seed 99 --data-dir '" + dir.file("rep") + "' --replay '" +
                                              dir.file("battle.replay") + "'");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
}

TEST_F(Replay, ALevelWonByTouchesReplaysToIdenticalDumps) {
    const std::string won = swtest::readFile(swtest::sourceDir() + "/tests/e2e/scripts/win-level1.txt");
    ASSERT_FALSE(won.empty());
    const Outcome recorded = recordBattle(won + "\ndump battle\ndump model\ndump screen\n");
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    ASSERT_NE(recorded.out.find("\"levelState\":1"), std::string::npos);  // won
    const Outcome replayed = stonewarden(dir, "--headless --replay '" + dir.file("battle.replay") + "'");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    // The script's own dumps came before; the last three lines are the final ones.
    ASSERT_GE(recorded.out.size(), replayed.out.size());
    EXPECT_EQ(recorded.out.substr(recorded.out.size() - replayed.out.size()), replayed.out);
    EXPECT_NE(replayed.out.find("\"levelState\":1"), std::string::npos);
}

TEST_F(Replay, AWindowRunReplaysHeadlessAndAHeadlessRunInAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string script = "battle 1 1\nframes 2\ntap 400 240\nwait 2\ndump battle\ndump model\ndump screen\n";
    const Outcome headless = recordBattle(script);
    ASSERT_EQ(headless.code, 0) << headless.err;
    const Outcome inWindow = stonewarden(dir, "--log info --data-dir '" + dir.file("win") + "' --replay '" +
                                                  dir.file("battle.replay") + "'");
    EXPECT_EQ(inWindow.code, 0) << inWindow.err;
    EXPECT_EQ(inWindow.out, headless.out);
    // A machine without a sound device says so once, quietly.
    EXPECT_EQ(inWindow.err.find("ALSA"), std::string::npos) << inWindow.err;

    const Outcome recordedInWindow =
        stonewarden(dir, "--seed 7 --data-dir '" + dir.file("win2") + "' --record '" + dir.file("window.replay") +
                             "' --script '" + dir.file("play.txt") + "'",
                    "STONEWARDEN_CLOCK_START=1700000000000 ");
    ASSERT_EQ(recordedInWindow.code, 0) << recordedInWindow.err;
    EXPECT_EQ(recordedInWindow.out, headless.out);
    const Outcome replayed = stonewarden(dir, "--headless --replay '" + dir.file("window.replay") + "'");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, headless.out);
}

TEST_F(Replay, AMonkeyRunRepeatsForItsSeedAndReplaysWithOneCommand) {
    const Outcome first = stonewarden(dir, "--headless --monkey 400 --seed 5 --data-dir '" + dir.file("m1") + "'");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("monkey: seed 5, 400 events"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("every invariant held"), std::string::npos) << first.out;
    const std::string recording = dir.file("m1") + "/monkey-5.replay";
    EXPECT_NE(first.out.find("--replay '" + recording + "'"), std::string::npos) << first.out;

    const Outcome second = stonewarden(dir, "--headless --monkey 400 --seed 5 --data-dir '" + dir.file("m2") + "'");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(swtest::readFile(dir.file("m2") + "/monkey-5.replay"), swtest::readFile(recording));

    // No data folder given: the replay makes a fresh one of its own.
    const Outcome replayed = stonewarden(dir, "--headless --replay '" + recording + "'");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("\"line\":\"header\""), std::string::npos) << replayed.out;
}

TEST_F(Replay, ADamagedRecordingOrOneOfAnotherVersionIsRefused) {
    ASSERT_EQ(recordBattle().code, 0);
    const std::string good = swtest::readFile(dir.file("battle.replay"));
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"game ", "game 9", "recorded by game 9"},
        {" down 0 ", " down 1 ", "the check digest does not match: the file is damaged"},
        {"stonewarden-replay 1", "stonewarden-replay 7", "replay format 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        swtest::writeFile(dir.file("bad.replay"), text);
        const Outcome run = stonewarden(dir, "--headless --data-dir '" + dir.file("bad") + "' --replay '" +
                                             dir.file("bad.replay") + "'");
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("cannot replay"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(Replay, ModesThatDoNotGoTogetherAreRefused) {
    swtest::writeFile(dir.file("s.txt"), "frames 1\n");
    // The recording leaves a game.db in "rec"; and one that began on a data
    // folder that was not empty.
    ASSERT_EQ(recordBattle().code, 0);
    std::string kept = swtest::readFile(dir.file("battle.replay"));
    kept = kept.substr(0, kept.find("events\n")).replace(kept.find("data fresh"), 10, "data kept") + "events\n";
    swtest::writeFile(dir.file("kept.replay"), kept);
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"--monkey 10", "--monkey runs headless"},
        {"--headless --monkey 10 --script '" + dir.file("s.txt") + "'", "--monkey takes no"},
        {"--headless --monkey 0", "bad event count"},
        {"--headless --replay x --battle 1", "--replay takes no"},
        {"--headless --monkey 10 --data-dir '" + dir.file("rec") + "'", "starts from a first start"},
        {"--headless --replay '" + dir.file("kept.replay") + "'", "began on an existing data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = stonewarden(dir, c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A recording cannot point the replay at another data folder or run
// without end, and a recording that cannot be written fails the run.
TEST_F(Replay, ARecordingSetsNoFolderRunsToABoundAndAFullDiskFailsIt) {
    ASSERT_EQ(recordBattle().code, 0);
    const std::string good = swtest::readFile(dir.file("battle.replay"));
    const std::string other = dir.file("other");
    const std::size_t events = good.find("events\n");
    const std::size_t end = good.find("\nend ") + 1;
    const int eventsLine = static_cast<int>(std::count(good.begin(), good.begin() + events, '\n')) + 1;
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {good.substr(0, events) + "set data_dir " + other + "/\n" + good.substr(events),
         "line " + std::to_string(eventsLine) + ": set data_dir: a recording sets only"},
        {good.substr(0, end) + "end 9223372036854775807\n" + good.substr(good.find('\n', end) + 1),
         "end: frame '9223372036854775807' is not a whole number in 0..155520000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        swtest::writeFile(dir.file("bad.replay"), c.text);
        const Outcome run = stonewarden(dir, "--headless --replay '" + dir.file("bad.replay") + "'");
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(other)) << "nothing was written there";
    }

    swtest::writeFile(dir.file("s.txt"), "frames 2\n");
    const Outcome full = stonewarden(dir, "--headless --data-dir '" + dir.file("full") +
                                              "' --record /dev/full --script '" + dir.file("s.txt") + "'");
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("--record: cannot write '/dev/full': No space left on device"), std::string::npos)
        << full.err;
}

}  // namespace
