/*
 * Turns a battle argument into a BattleChoice and checks its ranges. Parsing fills a local choice,
 * passes it through the same check that callers with a ready choice use, and hands it over only
 * when no message comes back.
 */
#include "driver/BattleChoice.h"

#include <charconv>

namespace driver {

namespace {

bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "3x" stops before the end and is refused, as is a number too
    // large for int.
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string checkBattleChoice(const BattleChoice& choice) {
    if (choice.level < 1 || choice.level > kBattleLevels) {
        return "level " + std::to_string(choice.level) + " is outside 1.." + std::to_string(kBattleLevels);
    }
    if (choice.difficulty < 1 || choice.difficulty > kBattleDifficulties) {
        return "difficulty " + std::to_string(choice.difficulty) + " is outside 1.." +
               std::to_string(kBattleDifficulties);
    }
    if (!choice.ids.empty() && choice.ids.size() != 1 + kBattleSoldiers) {
        return "give a general and four soldier type ids, or none";
    }
    // Starts at 1 because ids[0] is the general, whose id may equal a soldier's.
    for (size_t i = 1; i < choice.ids.size(); ++i) {
        for (size_t k = 1; k < i; ++k) {
            if (choice.ids[i] == choice.ids[k]) {
                return "soldier type " + std::to_string(choice.ids[i]) +
                       " is chosen twice (four different types are needed)";
            }
        }
    }
    return {};
}

std::string parseBattleArgument(const std::string& text, BattleChoice& out) {
    const size_t colon = text.find(':');
    BattleChoice choice;
    // Without a colon, substr(0, npos) is the whole text and difficulty keeps its default of 1.
    if (!toInt(text.substr(0, colon), choice.level) ||
        (colon != std::string::npos && !toInt(text.substr(colon + 1), choice.difficulty))) {
        return "bad battle '" + text + "' (LEVEL or LEVEL:DIFFICULTY, e.g. 3 or 3:2)";
    }
    std::string err = checkBattleChoice(choice);
    if (err.empty()) out = choice;
    return err;
}

}  // namespace driver
