// The report's rows and the balance bounds.
#include <gtest/gtest.h>

#include "Report.h"

namespace autoplay {
namespace {

// Builds one finished battle from the few values a test cares about; the rest are fixed so that a
// won greedy run with the defaults breaks no bound by itself.
BattleResult run(int level, int difficulty, Strategy s, bool won, int stars = 3, double margin = 1,
                 long long seed = 1) {
    BattleResult r;
    r.level = level;
    r.difficulty = difficulty;
    r.seed = seed;
    r.strategy = s;
    r.won = won;
    // A lost run carries 0 stars whatever was passed, so fifteen() can hand 3 to every level.
    r.stars = won ? stars : 0;
    r.crown = won && difficulty == 3;
    r.generalMaxHp = 900;
    // The margin is stored as the general's lowest health out of 900: 0.25 becomes 225, which
    // margin() gives back as 0.25.
    r.generalMinHp = 900 * margin;
    r.battleTime = 123.25;
    r.goldEarned = 1500;
    r.minePay = {10, 15, 20};
    // The second time sits exactly on the 90 s limit, which the bound still accepts.
    r.mineRepay = {60, 90};
    return r;
}

// All fifteen levels on one difficulty: `wonLevels` of them won, the margin
// falling by `fall` a level.
std::vector<BattleResult> fifteen(int difficulty, int wonLevels, double fall = 0.05) {
    std::vector<BattleResult> out;
    // With the default fall the margin goes from 1 at level 1 to 0.3 at level 15. Lost levels keep
    // their computed margin as well.
    for (int level = 1; level <= 15; ++level)
        out.push_back(run(level, difficulty, Strategy::Greedy, level <= wonLevels, 3, 1 - fall * (level - 1)));
    return out;
}

// Joins the names of the failed bounds. An empty result means that no checked bound failed, not
// that a given bound was checked at all.
std::string broken(const std::vector<BattleResult>& runs) {
    std::string out;
    for (const BoundCheck& c : checkBounds(runs)) {
        if (!c.ok) out += c.bound + "; ";
    }
    return out;
}

TEST(Report, RowsReadBackAsWritten) {
    const BattleResult a = run(7, 3, Strategy::None, false, 0, 0.25, 3);
    const std::string tsv = tsvHeader() + "\n" + tsvRow(a) + "\n" +
                            tsvRow(run(1, 1, Strategy::Greedy, true)) + "\n" +
                            tsvRow(run(2, 1, Strategy::Novice, true)) + "\n";
    std::vector<BattleResult> back;
    std::string error;
    ASSERT_TRUE(readTsv(tsv, back, error)) << error;
    ASSERT_EQ(back.size(), 3u);
    // Comparing the rows written again covers every column at once, without naming the fields.
    EXPECT_EQ(tsvRow(back[0]), tsvRow(a));
    EXPECT_EQ(back[0].strategy, Strategy::None);
    EXPECT_EQ(back[1].strategy, Strategy::Greedy);
    EXPECT_EQ(back[2].strategy, Strategy::Novice);
    EXPECT_DOUBLE_EQ(back[0].margin(), 0.25);
    EXPECT_FALSE(readTsv("level\n", back, error));
    EXPECT_FALSE(readTsv(tsvHeader() + "\n1\t2\n", back, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
}

TEST(Report, BoundsHoldForATunedCampaign) {
    std::vector<BattleResult> runs = fifteen(1, 15);
    for (const BattleResult& r : fifteen(2, 14)) runs.push_back(r);
    for (const BattleResult& r : fifteen(3, 9)) runs.push_back(r);
    for (int d = 1; d <= 3; ++d)
        for (int level = 1; level <= 15; ++level) runs.push_back(run(level, d, Strategy::None, false, 0, 0));
    // The novice is bound on the first two levels only: a later loss is no fault.
    for (int level = 1; level <= 3; ++level)
        runs.push_back(run(level, 1, Strategy::Novice, level <= 2, 1, 0.1));
    EXPECT_EQ(broken(runs), "");
    // broken() cannot show a bound that was left out, so the count is pinned too.
    EXPECT_EQ(checkBounds(runs).size(), 9u);  // easy, novice, normal, hard wins, hard margin, mine, none x3
}

// Each broken campaign and the bound it must break.
TEST(Report, EachBoundBreaks) {
    struct Case {
        std::vector<BattleResult> runs;
        const char* bound;
    };
    std::vector<BattleResult> easyOneStar = fifteen(1, 15);
    // Index 4 is level 5: still won, so only the star half of the bound fails.
    easyOneStar[4].stars = 1;
    // A negative fall makes the margin climb, from 1 to 1.14 at level 15, while nine wins stay
    // within 6 to 12.
    std::vector<BattleResult> hardRising = fifteen(3, 9, -0.01);
    // An upgrade that repays too slowly, and one that lowers the pay.
    std::vector<BattleResult> mineSlow = fifteen(1, 15);
    mineSlow[0].mineRepay[1] = 95;
    std::vector<BattleResult> mineLoses = fifteen(1, 15);
    mineLoses[0].minePay[1] = 1;
    // -1 is numerically below 90, so comparing the time with the limit alone would let this run
    // pass.
    mineLoses[0].mineRepay[0] = -1;
    // The win counts lie just outside their limits: 14 of 15, 12 against 13, and 13 and 5 around 6
    // to 12.
    const Case cases[] = {
        {fifteen(1, 14), "difficulty 1, greedy, seed 1: every level won"},
        {easyOneStar, "difficulty 1, greedy, seed 1: every level won"},
        {fifteen(2, 12), "difficulty 2, greedy, seed 1: >= 13"},
        {fifteen(3, 13), "difficulty 3, greedy, seed 1: 6 to 12"},
        {fifteen(3, 5), "difficulty 3, greedy, seed 1: 6 to 12"},
        {hardRising, "margin falling"},
        {mineSlow, "a mine's upgrades repay their price within 90 s"},
        {mineLoses, "a mine's upgrades repay their price within 90 s"},
        {{run(15, 3, Strategy::None, true)}, "difficulty 3, none, seed 1: every level lost"},
        {{run(1, 1, Strategy::Novice, true), run(2, 1, Strategy::Novice, false)},
         "difficulty 1, novice, seed 1: levels 1 to 2 won"},
        {{run(1, 1, Strategy::Novice, false)}, "difficulty 1, novice, seed 1: levels 1 to 2 won"},
    };
    // Searching for a fragment lets a case break further bounds too.
    for (const Case& c : cases) EXPECT_NE(broken(c.runs).find(c.bound), std::string::npos) << c.bound;
}

// The short check of levels 1 and 15 covers only the bounds those runs can
// show: the counts of wins need all fifteen levels.
TEST(Report, OnlyCoveredBoundsAreChecked) {
    const std::vector<BattleResult> runs = {
        run(1, 1, Strategy::Greedy, true), run(15, 1, Strategy::Greedy, true, 2, 0.8),
        run(1, 3, Strategy::Greedy, true, 0, 0.9), run(15, 3, Strategy::Greedy, false, 0, 0),
        run(1, 1, Strategy::None, false, 0, 0), run(15, 3, Strategy::None, false, 0, 0)};
    const std::vector<BoundCheck> checks = checkBounds(runs);
    EXPECT_EQ(broken(runs), "");
    // The names are searched among passing checks as well, which broken() would hide.
    for (const BoundCheck& c : checks) {
        EXPECT_EQ(c.bound.find("6 to 12"), std::string::npos);
        EXPECT_EQ(c.bound.find(">= 13"), std::string::npos);
    }
    std::vector<BattleResult> rising = runs;
    // Entries 2 and 3 are levels 1 and 15 of difficulty 3; their margins become 0 and 450 / 900 =
    // 0.5, so the margin rises.
    rising[2].generalMinHp = 0;
    rising[3].generalMinHp = 450;
    EXPECT_NE(broken(rising).find("margin falling"), std::string::npos);
}

TEST(Report, MarkdownShowsTheBoundsAndEveryLevel) {
    std::vector<BattleResult> runs = fifteen(1, 15);
    runs.push_back(run(3, 1, Strategy::None, false, 0, 0));
    // This must run before the novice result is added, since it expects no mention of that
    // strategy.
    EXPECT_EQ(markdown(runs, checkBounds(runs)).find("novice"), std::string::npos);
    runs.push_back(run(2, 1, Strategy::Novice, true, 2, 0.5));
    const std::string md = markdown(runs, checkBounds(runs));
    EXPECT_NE(md.find("| difficulty 1, novice, seed 1: levels 1 to 2 won | 1 of 1 won | ok |"),
              std::string::npos)
        << md;
    // The novice's row stands in its own table, the greedy row of level 2 keeps its own figures.
    EXPECT_NE(md.find("| 1 | 2 | 1/1 | 2 | 123 | 0.50 | 1500 |"), std::string::npos) << md;
    // Greedy level 2 has margin 1 - 0.05 = 0.95; mixing in the novice's 0.5 would change it.
    EXPECT_NE(md.find("| 2 | 1/1 | 3 | 123 | 0.95 | 1500 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| difficulty 1, greedy, seed 1: every level won with >= 2 stars |"), std::string::npos);
    EXPECT_NE(md.find("pays 10, 15, 20 a payment; repaid in 60.00 s and 90.00 s"), std::string::npos) << md;
    // Level 3 also has a lost run without a strategy, whose margin of 0 must not pull down the
    // greedy 0.90.
    EXPECT_NE(md.find("| 3 | 1/1 | 3 | 123 | 0.90 | 1500 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| 0/1 |\n"), std::string::npos);
    EXPECT_NE(md.find("images/balance-difficulty1.png"), std::string::npos);
}

}  // namespace
}  // namespace autoplay
