// Link rows: which item a general wears, which skills a general has.
#pragma once

#include "platform/base/Ref.h"

// General `generalid` wears item (`equiptypeid`, `equipid`).
class GeneralsEquip : public fw::Ref {
public:
    GeneralsEquip() { initField(); }
    [[nodiscard]] static GeneralsEquip* create() { return fw::autoreleased(new GeneralsEquip()); }
    void initField();  // all 0

    int generalid{};
    int equiptypeid{};
    int equipid{};
};

// Person `peopleId` of kind `skillTypeId` (1 = general) has skill `skillId`.
class MensSkill : public fw::Ref {
public:
    MensSkill() { initField(); }
    [[nodiscard]] static MensSkill* create() { return fw::autoreleased(new MensSkill()); }
    void initField();  // all 0

    int skillTypeId{};
    int peopleId{};
    int skillId{};
};
