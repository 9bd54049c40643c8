/*
 * Turns battle results into tab-separated rows and back, judges them against fixed balance
 * targets, and renders both as a Markdown page. One ordered column table drives the writing of
 * header and rows, while reading relies on the same order through fixed cell numbers, so the two
 * must change together. The checks and the page work on filtered lists of pointers into the
 * caller's vector of runs, which therefore has to stay alive and unchanged during the call. Checks
 * are made seed by seed, whereas the page pools the seeds of a level. The caller runs the checks
 * first and passes their outcome to the page.
 */
#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace autoplay {

namespace {

// The full campaign length: win-count bounds are judged when this many different levels were run,
// and the page's tables go up to it. The texts of the bounds spell out 15 themselves.
constexpr int kLevels = 15;
// The limit is inclusive, and the bound's text in checkMine spells out 90 separately, so a new
// value has to be written in both places.
constexpr double kMineRepaySeconds = 90;  // a mine's upgrade earns back its price within this much battle
constexpr int kNoviceLevels = 2;          // a newcomer wins the levels up to this one on difficulty 1

// The columns, in order: name and how to print one result.
struct Column {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    std::string (*print)(const BattleResult&);
};

// Two decimals are all that a report keeps: 12.3456 is written as 12.35, so runs read back from a
// file can differ slightly from those in memory.
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The position in this table is the cell number that rowToResult uses. Inserting, removing or
// moving a column means renumbering there, and reports written earlier are then refused because
// their header differs.
const Column kColumns[] = {
    {"level", [](const BattleResult& r) { return std::to_string(r.level); }},
    {"difficulty", [](const BattleResult& r) { return std::to_string(r.difficulty); }},
    {"seed", [](const BattleResult& r) { return std::to_string(r.seed); }},
    {"strategy", [](const BattleResult& r) { return std::string(strategyName(r.strategy)); }},
    {"won", [](const BattleResult& r) { return std::string(r.won ? "1" : "0"); }},
    {"stars", [](const BattleResult& r) { return std::to_string(r.stars); }},
    {"crown", [](const BattleResult& r) { return std::string(r.crown ? "1" : "0"); }},
    {"battleTime", [](const BattleResult& r) { return num(r.battleTime); }},
    {"waveReached", [](const BattleResult& r) { return std::to_string(r.waveReached); }},
    {"waves", [](const BattleResult& r) { return std::to_string(r.waves); }},
    {"generalMinHp", [](const BattleResult& r) { return num(r.generalMinHp); }},
    {"generalMaxHp", [](const BattleResult& r) { return std::to_string(r.generalMaxHp); }},
    {"margin", [](const BattleResult& r) { return num(r.margin()); }},
    {"goldStart", [](const BattleResult& r) { return std::to_string(r.goldStart); }},
    {"goldEarned", [](const BattleResult& r) { return std::to_string(r.goldEarned); }},
    {"goldSpent", [](const BattleResult& r) { return std::to_string(r.goldSpent); }},
    {"killed", [](const BattleResult& r) { return std::to_string(r.killed); }},
    {"leaked", [](const BattleResult& r) { return std::to_string(r.leaked); }},
    {"unitsLost", [](const BattleResult& r) { return std::to_string(r.unitsLost); }},
    {"revives", [](const BattleResult& r) { return std::to_string(r.revives); }},
    {"minePay1", [](const BattleResult& r) { return std::to_string(r.minePay[0]); }},
    {"minePay2", [](const BattleResult& r) { return std::to_string(r.minePay[1]); }},
    {"minePay3", [](const BattleResult& r) { return std::to_string(r.minePay[2]); }},
    {"mineRepay2", [](const BattleResult& r) { return num(r.mineRepay[0]); }},
    {"mineRepay3", [](const BattleResult& r) { return num(r.mineRepay[1]); }},
};

// Empty cells in the middle are kept, but an empty one after the last tab is not: "a\t\tb" gives
// three cells, "a\t" gives one. A row that lost its last value thus fails the cell count in
// readTsv.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) out.push_back(cell);
    return out;
}

// The whole cell must be a decimal number: "12x" stops at the x and is refused, and the empty cell
// needs its own test because strtoll would end at its terminator and look successful.
bool toInt(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}

bool toDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

// Expects a cell for each column, which the caller checks beforehand, as the indexing here is
// unchecked. On false, r may be partly filled and should be dropped.
bool rowToResult(const std::vector<std::string>& c, BattleResult& r) {
    // Indexed by column number rather than packed, so v[13] is cell 13. The highest whole-number
    // column is 22, hence 23 places; the places of the text and decimal columns stay zero.
    long long v[23] = {};
    double d[3] = {};
    // The whole-number columns. Left out are 3 (the strategy's name), 7, 10, 23 and 24 (decimals)
    // and 12, the margin, which is a method of the result and so has no field to fill.
    const int ints[] = {0, 1, 2, 4, 5, 6, 8, 9, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    for (int i : ints) {
        if (!toInt(c[static_cast<std::size_t>(i)], v[i])) return false;
    }
    if (!toDouble(c[7], d[0]) || !toDouble(c[10], d[1]) || !parseStrategy(c[3], r.strategy)) return false;
    if (!toDouble(c[23], r.mineRepay[0]) || !toDouble(c[24], r.mineRepay[1])) return false;
    // Cells 20 to 22 hold the three mine payments.
    for (std::size_t i = 0; i < 3; ++i) r.minePay[i] = static_cast<int>(v[20 + i]);
    r.level = static_cast<int>(v[0]);
    r.difficulty = static_cast<int>(v[1]);
    r.seed = v[2];
    r.won = v[4] != 0;
    r.stars = static_cast<int>(v[5]);
    r.crown = v[6] != 0;
    r.battleTime = d[0];
    r.waveReached = static_cast<int>(v[8]);
    r.waves = static_cast<int>(v[9]);
    r.generalMinHp = d[1];
    r.generalMaxHp = static_cast<int>(v[11]);
    r.goldStart = static_cast<int>(v[13]);
    r.goldEarned = static_cast<int>(v[14]);
    r.goldSpent = static_cast<int>(v[15]);
    r.killed = static_cast<int>(v[16]);
    r.leaked = static_cast<int>(v[17]);
    r.unitsLost = static_cast<int>(v[18]);
    r.revives = static_cast<int>(v[19]);
    return true;
}

// Picks one strategy, difficulty and seed, ordered by level. checkHard depends on that order to
// tell early levels from late ones. The result may be empty.
std::vector<const BattleResult*> select(const std::vector<BattleResult>& runs, Strategy s, int difficulty,
                                        long long seed) {
    std::vector<const BattleResult*> out;
    for (const BattleResult& r : runs) {
        if (r.strategy == s && r.difficulty == difficulty && r.seed == seed) out.push_back(&r);
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->level < b->level; });
    return out;
}

int wins(const std::vector<const BattleResult*>& rs) {
    return static_cast<int>(std::count_if(rs.begin(), rs.end(), [](auto* r) { return r->won; }));
}

// A set counts a level once however often it was run, so 15 runs of which two are of the same
// level do not make a full campaign.
bool allLevels(const std::vector<const BattleResult*>& rs) {
    std::set<int> levels;
    for (const BattleResult* r : rs) levels.insert(r->level);
    return static_cast<int>(levels.size()) == kLevels;
}

std::string seedText(long long seed) {
    return "seed " + std::to_string(seed);
}

// Judges whatever levels were run, without asking for all 15. A level won with one star is listed
// as "level 4 (1 stars)", a lost one as "level 4 (lost)", and an empty list of misses means the
// bound holds.
void checkEasy(const std::vector<const BattleResult*>& rs, long long seed, std::vector<BoundCheck>& out) {
    std::string bad;
    for (const BattleResult* r : rs) {
        if (!r->won || r->stars < 2)
            bad += " level " + std::to_string(r->level) + (r->won ? " (" + std::to_string(r->stars) + " stars)" : " (lost)");
    }
    out.push_back({"difficulty 1, greedy, " + seedText(seed) + ": every level won with >= 2 stars",
                   bad.empty() ? std::to_string(rs.size()) + " of " + std::to_string(rs.size()) + " won, all >= 2 stars"
                               : "missed:" + bad,
                   bad.empty()});
}

// Takes a half-open range, so b itself is not counted. An empty range gives 0 instead of dividing
// by zero.
double meanMargin(std::vector<const BattleResult*>::const_iterator a,
                  std::vector<const BattleResult*>::const_iterator b) {
    double sum = 0;
    int n = 0;
    for (auto it = a; it != b; ++it, ++n) sum += (*it)->margin();
    return n ? sum / n : 0;
}

void checkHard(const std::vector<const BattleResult*>& rs, long long seed, std::vector<BoundCheck>& out) {
    // A count of 6 to 12 wins means something only against all 15 levels, so a partial campaign
    // gets no such row, neither held nor broken.
    if (allLevels(rs)) {
        const int w = wins(rs);
        out.push_back({"difficulty 3, greedy, " + seedText(seed) + ": 6 to 12 of 15 won", std::to_string(w) + " won",
                       w >= 6 && w <= 12});
    }
    // With a single run the early and late groups would be the same run, and the strict comparison
    // below would report a broken bound.
    if (rs.size() < 2) return;
    // Fifteen runs give groups of 5, so levels 1 to 5 are compared with 11 to 15 and the middle is
    // ignored. Two to five runs give groups of one, the max covering the case where 2 / 3 rounds
    // down to 0.
    const std::size_t third = std::max<std::size_t>(1, rs.size() / 3);
    const double early = meanMargin(rs.begin(), rs.begin() + static_cast<long>(third));
    const double late = meanMargin(rs.end() - static_cast<long>(third), rs.end());
    // Equal means count as broken, since the margin has to fall.
    out.push_back({"difficulty 3, greedy, " + seedText(seed) + ": margin falling from the early levels to the late",
                   "mean margin " + num(early) + " early, " + num(late) + " late", early > late});
}

// The first levels must be fair to a newcomer: the novice player wins each
// of them it played on difficulty 1.
void checkNovice(const std::vector<const BattleResult*>& rs, long long seed, std::vector<BoundCheck>& out) {
    std::string lost;
    int played = 0;
    for (const BattleResult* r : rs) {
        if (r->level > kNoviceLevels) continue;
        ++played;
        if (!r->won) lost += " level " + std::to_string(r->level);
    }
    // Without a run of these levels there is nothing to judge, so no row is added; this also
    // covers the empty list that checkBounds may pass.
    if (played == 0) return;
    out.push_back(
        {"difficulty 1, novice, " + seedText(seed) + ": levels 1 to " + std::to_string(kNoviceLevels) +
             " won",
         lost.empty() ? std::to_string(played) + " of " + std::to_string(played) + " won" : "lost:" + lost,
         lost.empty()});
}

// The mine is the same in every run of a seed: the first run that read it
// speaks for them.
void checkMine(const std::vector<const BattleResult*>& rs, long long seed, std::vector<BoundCheck>& out) {
    // A first payment above zero marks a run that read the mine. The caller lists difficulty 1
    // first, then 2 and 3, by level within each, so the lowest difficulty with a reading is used.
    const auto it = std::find_if(rs.begin(), rs.end(), [](auto* r) { return r->minePay[0] > 0; });
    if (it == rs.end()) return;
    const BattleResult& r = **it;
    // The lower limit matters: -1 stands for an upgrade that never repays, and would otherwise
    // pass as a very quick one.
    const bool ok = std::all_of(r.mineRepay.begin(), r.mineRepay.end(),
                                [](double s) { return s >= 0 && s <= kMineRepaySeconds; });
    out.push_back({"greedy, " + seedText(seed) + ": a mine's upgrades repay their price within 90 s",
                   "pays " + std::to_string(r.minePay[0]) + ", " + std::to_string(r.minePay[1]) + ", " +
                       std::to_string(r.minePay[2]) + " a payment; repaid in " + num(r.mineRepay[0]) +
                       " s and " + num(r.mineRepay[1]) + " s (-1: never)",
                   ok});
}

}  // namespace

// Neither this nor tsvRow ends its line; the caller adds the line break. readTsv compares the
// first line with this text exactly.
std::string tsvHeader() {
    std::string out;
    for (const Column& c : kColumns) out += (out.empty() ? "" : "\t") + std::string(c.name);
    return out;
}

std::string tsvRow(const BattleResult& r) {
    std::string out;
    bool first = true;
    for (const Column& c : kColumns) {
        out += (first ? "" : "\t") + c.print(r);
        first = false;
    }
    return out;
}

// Replaces the contents of out. On failure it still holds the rows parsed before the bad line. A
// text without any line, not even a header, succeeds with no runs.
bool readTsv(const std::string& text, std::vector<BattleResult>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    out.clear();
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++n;
        if (n == 1) {
            if (line != tsvHeader()) {
                error = "line 1: not the report's header";
                return false;
            }
            continue;
        }
        if (line.empty()) continue;
        const std::vector<std::string> cells = split(line);
        BattleResult r;
        // The count has to be tested first, because rowToResult reads cells up to number 24
        // without looking at the size.
        if (cells.size() != std::size(kColumns) || !rowToResult(cells, r)) {
            error = "line " + std::to_string(n) + ": not a report row";
            return false;
        }
        out.push_back(r);
    }
    return true;
}

std::vector<BoundCheck> checkBounds(const std::vector<BattleResult>& runs) {
    // The set removes repeats and sorts, so the rows come out in ascending seed order whatever the
    // order of the runs.
    std::set<long long> seeds;
    for (const BattleResult& r : runs) seeds.insert(r.seed);
    std::vector<BoundCheck> out;
    for (long long seed : seeds) {
        const auto easy = select(runs, Strategy::Greedy, 1, seed);
        if (!easy.empty()) checkEasy(easy, seed, out);
        checkNovice(select(runs, Strategy::Novice, 1, seed), seed, out);
        // Gathers the greedy runs of the three difficulties, since checkMine needs just one run
        // that read the mine, from whichever of them has it.
        std::vector<const BattleResult*> greedy;
        for (int d = 1; d <= 3; ++d) {
            const auto some = select(runs, Strategy::Greedy, d, seed);
            greedy.insert(greedy.end(), some.begin(), some.end());
        }
        checkMine(greedy, seed, out);
        const auto normal = select(runs, Strategy::Greedy, 2, seed);
        // As on difficulty 3, the win count is judged for a full campaign alone; 13 of 15 allows
        // two losses.
        if (allLevels(normal)) {
            const int w = wins(normal);
            out.push_back({"difficulty 2, greedy, " + seedText(seed) + ": >= 13 of 15 won", std::to_string(w) + " won",
                           w >= 13});
        }
        const auto hard = select(runs, Strategy::Greedy, 3, seed);
        if (!hard.empty()) checkHard(hard, seed, out);
        // One row for each difficulty that has such runs. Here a win breaks the bound: doing
        // nothing must not be enough to beat a level.
        for (int d = 1; d <= 3; ++d) {
            const auto none = select(runs, Strategy::None, d, seed);
            if (none.empty()) continue;
            const int w = wins(none);
            out.push_back({"difficulty " + std::to_string(d) + ", none, " + seedText(seed) + ": every level lost",
                           std::to_string(w) + " of " + std::to_string(none.size()) + " won", w == 0});
        }
    }
    return out;
}

namespace {

// The cells of one level's runs of a strategy, from "won" to "revives":
// wins as won/runs, the others as the mean (stars: the lowest).
std::string levelCells(const std::vector<const BattleResult*>& g, bool crowns) {
    // Averages any value taken from a run, with 0 for an empty group, which happens when a level
    // was played by the "none" strategy but not by the greedy one.
    auto mean = [&](auto field) {
        double sum = 0;
        for (const BattleResult* r : g) sum += field(*r);
        return g.empty() ? 0.0 : sum / static_cast<double>(g.size());
    };
    // Starts at 3 so that min can lower it; an empty group would leave that 3 standing, so 0 is
    // printed for it below.
    int lowestStars = 3, crowned = 0;
    for (const BattleResult* r : g) {
        lowestStars = std::min(lowestStars, r->stars);
        crowned += r->crown ? 1 : 0;
    }
    char row[512];
    // Ten cells with their own outer bars, in the order won, stars or crowns, then kLevelColumns.
    // Three runs with two wins start with "| 2/3 |". Callers put the level in front, which makes
    // the cells line up with their twelve-column heads.
    std::snprintf(row, sizeof row, "| %d/%zu | %s | %.0f | %.2f | %.0f | %.0f | %.0f | %.1f | %.1f | %.1f |",
                  wins(g), g.size(),
                  (crowns ? std::to_string(crowned) : std::to_string(g.empty() ? 0 : lowestStars)).c_str(),
                  mean([](const BattleResult& r) { return r.battleTime; }),
                  mean([](const BattleResult& r) { return r.margin(); }),
                  mean([](const BattleResult& r) { return double(r.goldEarned); }),
                  mean([](const BattleResult& r) { return double(r.goldSpent); }),
                  mean([](const BattleResult& r) { return double(r.killed); }),
                  mean([](const BattleResult& r) { return double(r.leaked); }),
                  mean([](const BattleResult& r) { return double(r.unitsLost); }),
                  mean([](const BattleResult& r) { return double(r.revives); }));
    return row;
}

// Unlike select, this ignores the seed, so a group holds one level's runs over all seeds, in the
// order they were given.
std::vector<const BattleResult*> runsOf(const std::vector<BattleResult>& runs, Strategy s, int difficulty,
                                        int level) {
    std::vector<const BattleResult*> out;
    for (const BattleResult& r : runs) {
        if (r.strategy == s && r.difficulty == difficulty && r.level == level) out.push_back(&r);
    }
    return out;
}

// Shared by both table heads; its names must follow the order of the values printed in levelCells.
const char* const kLevelColumns =
    " | battle s | margin | gold earned | gold spent | killed | leaked | units lost | revives |";

}  // namespace

std::string markdown(const std::vector<BattleResult>& runs, const std::vector<BoundCheck>& checks) {
    std::ostringstream md;
    std::set<long long> seeds;
    for (const BattleResult& r : runs) seeds.insert(r.seed);
    md << "# Balance report\n\n"
          "Made by `scripts/balance` with tools/autoplay, which plays the headless game by touches from a first\n"
          "start (see docs/driver.md). Each battle starts from the data folder a greedy player had after winning\n"
          "the levels before it on difficulty 1. Seeds:";
    for (long long s : seeds) md << " " << s;
    md << ". Margin: the general's lowest hit points as a share of his maximum (0 when he fell).\n"
          "Values are over the seeds: wins as won/runs, the others as the mean (stars: the lowest).\n\n"
          "## Bounds\n\n| bound | found | |\n|---|---|---|\n";
    for (const BoundCheck& c : checks) md << "| " << c.bound << " | " << c.found << " | " << (c.ok ? "ok" : "**broken**") << " |\n";
    for (int d = 1; d <= 3; ++d) {
        md << "\n## Difficulty " << d << "\n\n![margin by level](images/balance-difficulty" << d
           << ".png)\n\n"
           << "| level | won | " << (d == 3 ? "crowns" : "stars (lowest)") << kLevelColumns << " none won |\n"
           << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
        for (int level = 1; level <= kLevels; ++level) {
            const auto g = runsOf(runs, Strategy::Greedy, d, level);
            const auto n = runsOf(runs, Strategy::None, d, level);
            // Levels nobody ran get no row. If just one of the two strategies has runs, the row
            // stays and the other shows 0/0.
            if (g.empty() && n.empty()) continue;
            md << "| " << level << " " << levelCells(g, d == 3) << " " << wins(n) << "/" << n.size()
               << " |\n";
        }
    }
    // The rows are collected apart first, so that the section's heading and table head appear only
    // if there is at least one novice run.
    std::ostringstream novice;
    for (int d = 1; d <= 3; ++d) {
        for (int level = 1; level <= kLevels; ++level) {
            const auto v = runsOf(runs, Strategy::Novice, d, level);
            if (!v.empty()) novice << "| " << d << " | " << level << " " << levelCells(v, d == 3) << "\n";
        }
    }
    if (novice.str().empty()) return md.str();
    md << "\n## The novice player\n\n"
          "A newcomer's play: the three cheapest soldier types on the three soldier points nearest the "
          "general,\n"
          "then one more of the cheapest type whenever the gold pays for it; no mines, skills, upgrades or "
          "revives.\n\n"
       << "| difficulty | level | won | stars (lowest)" << kLevelColumns << "\n"
       << "|---|---|---|---|---|---|---|---|---|---|---|---|\n"
       << novice.str();
    return md.str();
}

}  // namespace autoplay
