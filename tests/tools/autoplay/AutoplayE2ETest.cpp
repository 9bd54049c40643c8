// The autoplay tool on the real game: a first start walked to level 1 and
// played by both strategies; and its exit codes when the game misbehaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>

#include "Report.h"
#include "support/TestSupport.h"

namespace autoplay {
namespace {

int runTool(const swtest::TempDir& dir, const std::string& args) {
    const std::string cmd = "'" + swtest::binaryDir() + "/tools/autoplay/autoplay' --work '" + dir.file("work") +
                            "' " + args + " 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    // The exit status has a meaning only after a normal exit. A tool killed by a signal gives -1
    // or the shell's 128 plus the signal number, and no test expects either.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AutoplayE2E, GreedyAndNoviceWinLevelOneAndNoneLosesIt) {
    swtest::TempDir dir;
    const std::string report = dir.file("report.tsv");
    ASSERT_EQ(runTool(dir,
                      "--levels 1 --difficulties 1 --seed 7 --strategy greedy,none,novice --jobs 3 --check "
                      "--report '" +
                          report + "'"),
              0)
        << swtest::readFile(dir.file("err.txt"));
    std::vector<BattleResult> runs;
    std::string error;
    ASSERT_TRUE(readTsv(swtest::readFile(report), runs, error)) << error;
    ASSERT_EQ(runs.size(), 3u);
    std::map<Strategy, BattleResult> by;
    for (const BattleResult& r : runs) by[r.strategy] = r;
    ASSERT_EQ(by.size(), 3u);
    const BattleResult& none = by[Strategy::None];
    const BattleResult& greedy = by[Strategy::Greedy];
    const BattleResult& novice = by[Strategy::Novice];
    // The newcomer buys soldiers only, and wins without a revive.
    EXPECT_TRUE(novice.won);
    EXPECT_GE(novice.goldSpent, 50 + 55 + 60);  // the three cheapest types at least
    EXPECT_EQ(novice.revives, 0);
    EXPECT_EQ(novice.killed, 79);
    EXPECT_TRUE(greedy.won);
    EXPECT_GE(greedy.stars, 2);
    EXPECT_GT(greedy.goldSpent, 0);
    EXPECT_EQ(greedy.killed, 79);  // every enemy of level 1's six waves
    EXPECT_GT(greedy.margin(), 0);
    EXPECT_FALSE(none.won);
    EXPECT_EQ(none.goldSpent, 0);
    EXPECT_EQ(none.margin(), 0);
    EXPECT_GT(none.leaked, 0);
    EXPECT_NE(swtest::readFile(dir.file("err.txt")).find("battle s/s"), std::string::npos);
}

TEST(AutoplayE2E, ABrokenGameEndsTheRunWithCodeThree) {
    swtest::TempDir dir;
    swtest::writeFile(dir.file("game.sh"), "#!/bin/sh\necho garbage\n");
    ASSERT_EQ(std::system(("chmod +x '" + dir.file("game.sh") + "'").c_str()), 0);
    EXPECT_EQ(runTool(dir, "--game '" + dir.file("game.sh") + "' --timeout 5"), 3);
    EXPECT_NE(swtest::readFile(dir.file("err.txt")).find("not a JSON object: \"garbage\""), std::string::npos)
        << swtest::readFile(dir.file("err.txt"));
    // This run overwrites err.txt, so the message of the broken game has to be checked before it.
    EXPECT_EQ(runTool(dir, "--levels 16"), 2);
}

}  // namespace
}  // namespace autoplay
