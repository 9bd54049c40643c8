// The small run-time records: the price row, the global settings row, the
// diamond ledger row, the start counter, and the battle snapshot's rows.
#pragma once

#include <string>

#include "platform/base/Ref.h"

// The price records in one row (tb_setting_other). Plain value.
struct OtherData {
    float repairRate = 0;
    float sellRate = 0;
    float proTime = 0;
    float proRate = 0;
    float proPrice = 0;
};

// The global row (tb_setting_globle). Plain value.
struct GlobleData {
    int music = 0;         // 1 on, 0 off
    int sound = 0;         // 1 on, 0 off
    int diamond = 0;       // balance (stored protected)
    int passedHurdle = 0;  // highest level passed
};

// One diamond gain or spending, waiting for upload.
class ConsumerRecords : public fw::Ref {
public:
    ConsumerRecords() { initField(); }
    [[nodiscard]] static ConsumerRecords* create() { return fw::autoreleased(new ConsumerRecords()); }
    void initField();  // 0 / empty

    // {"coin":<coin>, "content":"<content>", "create_time":"<createTime>",
    // "time":<timestamp>}: the texts JSON-escaped (quote, backslash, control
    // characters); the timestamp unquoted, 0 when it is not a decimal
    // integer (so the result is always valid JSON).
    [[nodiscard]] std::string toJsonStr() const;

    int id{};                // assigned by the database
    int coin{};              // diamonds gained or spent
    std::string content;     // reason
    std::string createTime;  // local time "%y-%m-%d %H:%M:%S"
    std::string timestamp;   // milliseconds since the epoch, decimal
};

// The start counter row (tb_game_count).
class GameCount : public fw::Ref {
public:
    GameCount() { initField(); }
    [[nodiscard]] static GameCount* create() { return fw::autoreleased(new GameCount()); }
    void initField();  // 0 / empty

    int startTimes{};
    int expansion1{};
    int expansion2{};
    float expansion3{};
    float expansion4{};
    std::string expansion5;
    std::string expansion6;
};

// One row of the battle snapshot's real data. Plain value.
struct RealData {
    int hurdle = 0;  // level
    int wave = 0;    // wave index
    int gold = 0;
    int diffculty = 0;
    float time = 0;  // battle seconds
    int lastEnemy = 0;
    float addDiamond = 0;
    float addExperience = 0;
    int killSoldierNum = 0;   // player units lost
    int playingWave = 0;      // index of the wave being played (one past `wave` after a revive)
    bool dramaShown = false;  // that wave's dialogs were shown
    // The battle's clocks at saving: seconds since the wave started (negative
    // before its first troop may come), the between-waves countdown's
    // seconds left (-1 when it has not started) and the two skill buttons'
    // charge in percent (100 ready).
    float waveTimer = 0;
    float countdownLeft = -1;
    float skill1Charge = 0;
    float skill2Charge = 0;
    float timeCounted = 0;    // of `time`, seconds already added to the level's time
    bool waveCalled = false;  // the next wave was called (early or by the countdown) and has not started
    // Battle seconds since the last money regeneration tick.
    float moneyRegenElapsed = 0;
};

// The snapshot header kept while a saved battle is resumed.
class LevelRunningData : public fw::Ref {
public:
    LevelRunningData() { initField(); }
    [[nodiscard]] static LevelRunningData* create() { return fw::autoreleased(new LevelRunningData()); }
    void initField();  // all 0

    int hurdle{};
    int wave{};
    int gold{};
    float time{};
    int diffculty{};
    int playingWave{};  // index of the wave being played (one past `wave` after a revive)
    bool dramaShown{};  // that wave's dialogs were shown
    // The battle's clocks at saving, as in RealData.
    float waveTimer{};
    float countdownLeft{};
    float skill1Charge{};
    float skill2Charge{};
    float timeCounted{};  // as in RealData
    bool waveCalled{};    // as in RealData
    float addDiamond{};
    float addExperience{};
    int killSoldierNum{};
    float moneyRegenElapsed{};  // battle seconds since the last money regeneration tick
};
