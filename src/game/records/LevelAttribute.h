// A parsed level file: the level's money rules, map and rewards
// (LevelAttribute), its waves (Wave), each with its troops of enemies
// (TroopNode) and its story lines (WaveDialog), plus the battle's running
// state of them.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Containers.h"
#include "platform/base/Ref.h"

class TroopNode : public fw::Ref {
public:
    TroopNode() { initField(); }
    [[nodiscard]] static TroopNode* create() { return fw::autoreleased(new TroopNode()); }
    void initField();  // all 0

    int id{};           // enemy type id
    int count{};        // enemies in the troop
    float spawnRate{};  // seconds between spawns
    float waitTime{};   // seconds after the wave's start before the first spawn
    float rate{};       // hit-point multiplier
    int path{};         // main path id
    int genCount{};     // enemies spawned so far
    double lastAdd{};   // seconds since the last spawn
    int position{};     // snapshot rows: the troop's index in its wave
};

class WaveDialog : public fw::Ref {
public:
    WaveDialog() { initField(); }
    [[nodiscard]] static WaveDialog* create() { return fw::autoreleased(new WaveDialog()); }
    void initField();  // 0 / empty

    std::string content;    // one line of the wave's story, verbatim (English)
    std::string contentCn;  // the same line in Chinese; empty = none
    int id{};

    // The line in the game's language (DataModel::language: 1 Chinese),
    // `content` where the other language has no text.
    [[nodiscard]] const std::string& line(int language) const {
        return language == 1 && !contentCn.empty() ? contentCn : content;
    }
};

class Wave : public fw::Ref {
public:
    Wave() { initField(); }
    [[nodiscard]] static Wave* create() { return fw::autoreleased(new Wave()); }
    void initField();  // 0, no lists

    // Whether every troop has spawned all its enemies. A wave without a
    // troop list is finished. Clamps a troop's genCount above its count
    // down to the count (troops before the first unfinished one only).
    [[nodiscard]] bool isFinish();

    float spacetime{};                              // countdown seconds before the next wave may start
    std::optional<fw::Vector<TroopNode>> troops;    // none until "troops"
    std::optional<fw::Vector<WaveDialog>> dialogs;  // none until "dialogs"
    double startTime{};                             // battle seconds at which the wave began
    bool countdownStarted{};
    bool dramaShown{};  // its dialogs were shown
};

class LevelAttribute : public fw::Ref {
public:
    // Gold per second of the between-waves countdown a player skips by
    // calling the next wave early, when the level file names none.
    static constexpr float kDefaultEarlyCallGold = 1.0f;

    LevelAttribute() { initField(); }
    [[nodiscard]] static LevelAttribute* create() { return fw::autoreleased(new LevelAttribute()); }
    void initField();  // 0 / empty / no waves

    // Whether no more enemies will come: the level is won or lost, the wave
    // index is past the last wave, or it is on the last wave and that wave
    // isFinish(). A level on a wave before the last is never finished.
    [[nodiscard]] bool isFinish();

    int resourseMax{};       // most money buildings allowed
    int useShield{};         // shield allowed
    int initMoney{};         // starting battle money
    int moneyRegen{};        // money per regeneration tick
    float moneyRegenRate{};  // seconds per tick
    std::string mapName;     // "map/<mapName attribute>"
    float earlyCallGold{};   // gold per second skipped by an early call of the next wave
    std::optional<fw::Vector<Wave>> waveArray;
    int currentWaveIndex{};  // 0-based index of the running wave
    int levelState{};        // 0 running, 1 won, -1 lost
    bool skipCountdown{};    // the countdown to the next wave has run out, or the player called the wave
    int exprience{};         // experience reward
    int diamond{};           // diamond reward
};
