// The choice of a battle the quick start makes (see QuickStart.h): level,
// difficulty and, optionally, the general and four soldier types. Reading
// and checking it needs no game data, so the command line and the script
// parser use it before the game starts.
#pragma once

#include <string>
#include <vector>

namespace driver {

inline constexpr int kBattleLevels = 15;
inline constexpr int kBattleDifficulties = 3;
inline constexpr int kBattleSoldiers = 4;

struct BattleChoice {
    int level = 1;
    int difficulty = 1;
    std::vector<int> ids;  // empty (the defaults), or the general then four soldier types
};

// Reads "LEVEL" or "LEVEL:DIFFICULTY" (the --battle value). "" when good,
// else a message naming what is wrong.
[[nodiscard]] std::string parseBattleArgument(const std::string& text, BattleChoice& out);

// The checks that need no game data: level 1..15, difficulty 1..3, no ids
// or five, four distinct soldier types. "" when good.
[[nodiscard]] std::string checkBattleChoice(const BattleChoice& choice);

}  // namespace driver
