// The balance report: runs written and read as tab-separated rows, the
// bounds the tuned content must meet, and the Markdown table.
#pragma once

#include <string>
#include <vector>

#include "BattlePlayer.h"

namespace autoplay {

// The header row of the TSV, then one row per run.
[[nodiscard]] std::string tsvHeader();
[[nodiscard]] std::string tsvRow(const BattleResult& r);
// Reads a whole TSV report (as tsvHeader/tsvRow wrote it). False with
// `error` naming the line that does not parse.
[[nodiscard]] bool readTsv(const std::string& text, std::vector<BattleResult>& out, std::string& error);

struct BoundCheck {
    std::string bound;   // what is required
    std::string found;   // what the runs show
    bool ok = true;
};

// The bounds the runs cover, each checked for every seed:
// difficulty 1 (greedy): every level won with at least 2 stars;
// difficulty 2 (greedy, all 15 levels): at least 13 won;
// difficulty 3 (greedy): 6..12 of 15 won (all 15 levels), and the margin
// (the general's lowest hit points, a share) falling: the first third of the
// levels run has a higher mean margin than the last third (two levels or more);
// "none": every run lost; "novice" on difficulty 1: each of levels 1 and 2
// it played won; the mine (as the greedy runs read it): each
// upgrade earns back its price within 90 s of battle.
[[nodiscard]] std::vector<BoundCheck> checkBounds(const std::vector<BattleResult>& runs);

// docs/balance.md: the bounds, then a row per level and difficulty over the
// seeds.
[[nodiscard]] std::string markdown(const std::vector<BattleResult>& runs, const std::vector<BoundCheck>& checks);

}  // namespace autoplay
