// Campaign: the battles asked for, each in a game process of its own, in
// parallel.
//
// Level N is open only to a player who won the levels before it, so each
// seed has a chain: level 1 on difficulty 1 from an empty data folder, then
// level 2 from the folder that win left, and so on. Every battle of level N
// (any difficulty, any strategy) starts from a copy of the folder the chain
// had when level N opened. A chain that loses stops there: the levels above
// are not reached.
#pragma once

#include <string>
#include <vector>

#include "BattlePlayer.h"

namespace autoplay {

struct CampaignOptions {
    std::string game;    // the stonewarden executable
    std::string assets;  // "" for the game's default
    std::string work;    // folder for the data folders and the games' logs
    std::vector<int> levels;
    std::vector<int> difficulties;
    std::vector<long long> seeds;
    std::vector<Strategy> strategies;
    int jobs = 1;
    int timeoutMs = 60000;  // per command exchange
    bool verbose = true;    // a line per battle on standard error
    // A data folder where the lowest level asked for is open: the chain
    // starts there instead of at level 1 from an empty folder.
    std::string startFolder;
    // The battles asked for play in the game's window in real time (the
    // chain that opens their levels stays headless).
    bool window = false;
};

struct RunRecord {
    BattleResult result;
    double wallSeconds = 0;        // the whole game process: start, screens, battle
    double battleWallSeconds = 0;  // from the battle's first frame to its result
    long peakRssKb = 0;
};

// Plays level `level` on `difficulty` in the data folder `dataDir` (its
// state is changed by the battle). False with `error` set on any failure.
[[nodiscard]] bool playOne(const CampaignOptions& o, const std::string& dataDir, int level, int difficulty,
                           long long seed, Strategy strategy, RunRecord& out, std::string& error,
                           bool window = false);

// Plays every asked battle. False with `error` on the first run that failed
// (the game misbehaved); `unreached` lists the levels a lost chain kept
// closed. The records come sorted by seed, strategy, difficulty, level.
[[nodiscard]] bool runCampaign(const CampaignOptions& o, std::vector<RunRecord>& out, std::vector<std::string>& unreached,
                               std::string& error);

}  // namespace autoplay
