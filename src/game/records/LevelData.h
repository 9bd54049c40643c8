// One level's slot on the level-select map and its best result.
#pragma once

#include <array>
#include <string>

#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

// The stored result of one level (row of tb_setting_endlevelinfo).
class LevelResultData : public fw::Ref {
public:
    LevelResultData() { initField(); }
    [[nodiscard]] static LevelResultData* create() { return fw::autoreleased(new LevelResultData()); }
    void initField();  // all 0

    int id{};
    int level{};
    int star{};  // 0..3
    int crown{};
    float time{};  // best time
};

class LevelData : public fw::Ref {
public:
    LevelData() { initField(); }
    [[nodiscard]] static LevelData* create() { return fw::autoreleased(new LevelData()); }
    void initField();  // 0 / empty / no result

    std::string fileName;                // "config/level<level>.xml"
    int level{};                         // 1..15
    std::array<int, 2> iconPosition{};   // x, y of the icon on the level-select map
    std::array<int, 2> extraPosition{};  // second pair of the layout row
    fw::RefPtr<LevelResultData> result;
};
