// The price records of the unit menu's services (one of each in the game).
#pragma once

#include "platform/base/Ref.h"

// The shield.
class ProtectionAttribute : public fw::Ref {
public:
    ProtectionAttribute() { initField(); }
    [[nodiscard]] static ProtectionAttribute* create() { return fw::autoreleased(new ProtectionAttribute()); }
    void initField();  // all 0

    int id{};
    int coin{};    // battle-money price
    float time{};  // seconds the shield lasts
    float rate{};  // damage factor while shielded
};

class RepairAttribute : public fw::Ref {
public:
    RepairAttribute() { initField(); }
    [[nodiscard]] static RepairAttribute* create() { return fw::autoreleased(new RepairAttribute()); }
    void initField();  // all 0

    int id{};
    float time{};
    float coin{};  // repair cost rate
};

class SellAttribute : public fw::Ref {
public:
    SellAttribute() { initField(); }
    [[nodiscard]] static SellAttribute* create() { return fw::autoreleased(new SellAttribute()); }
    void initField();  // all 0

    int id{};
    float rate{};  // refund rate
};
