// Equipment: one piece of any of the four kinds (the subclass fixes
// `type`: 1 helmet, 2 cloth, 3 arm, 4 accessory) and its bonus rows.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Containers.h"
#include "platform/base/Ref.h"

// One bonus row of an item: which stat (`attributId` 1..8) of which
// soldier type (0 = every type) it changes, and by how much.
class EquipsAddition : public fw::Ref {
public:
    EquipsAddition() { initField(); }
    [[nodiscard]] static EquipsAddition* create() { return fw::autoreleased(new EquipsAddition()); }
    void initField();  // all 0

    int equiptypeid{};  // type of the owning item
    int equiptid{};     // id of the owning item
    int soliderId{};    // 0 = every soldier type
    int attributId{};
    float value{};
};

class EquipmentBaseAttribute : public fw::Ref {
public:
    EquipmentBaseAttribute() { initField(); }
    [[nodiscard]] static EquipmentBaseAttribute* create() {
        return fw::autoreleased(new EquipmentBaseAttribute());
    }
    // Defaults: lock 2 (locked), type 0, numbers 0, texts empty, no
    // additions. The kinds' constructors then set their type.
    void initField();

    int id{};
    int type{};
    std::string name;         // base64 text
    std::string description;  // base64 text
    std::string key;          // sprite-frame name, with a 4-character extension
    int unlockValue{};        // diamond price
    int lock{};               // 2 locked, 1 bought, 3 worn (in memory only)
    float damage{};
    float attrackRange{};
    float leaderShip{};
    float addAttrackSpeed{};
    int lives{};
    int skillCoolTimePercent{};
    int switchGold{};
    int addExperience{};
    int range{};
    int addCrystalGet{};
    // The bonus rows; none until the first one is added.
    std::optional<fw::Vector<EquipsAddition>> additions;
};

class EquipmentHelmetAttribute : public EquipmentBaseAttribute {
public:
    static constexpr int kType = 1;
    EquipmentHelmetAttribute() { type = kType; }
    [[nodiscard]] static EquipmentHelmetAttribute* create() {
        return fw::autoreleased(new EquipmentHelmetAttribute());
    }
};

class EquipmentClothAttribute : public EquipmentBaseAttribute {
public:
    static constexpr int kType = 2;
    EquipmentClothAttribute() { type = kType; }
    [[nodiscard]] static EquipmentClothAttribute* create() {
        return fw::autoreleased(new EquipmentClothAttribute());
    }
};

class EquipmentArmAttribute : public EquipmentBaseAttribute {
public:
    static constexpr int kType = 3;
    EquipmentArmAttribute() { type = kType; }
    [[nodiscard]] static EquipmentArmAttribute* create() {
        return fw::autoreleased(new EquipmentArmAttribute());
    }
};

class EquipmentAccessoryAttribute : public EquipmentBaseAttribute {
public:
    static constexpr int kType = 4;
    EquipmentAccessoryAttribute() { type = kType; }
    [[nodiscard]] static EquipmentAccessoryAttribute* create() {
        return fw::autoreleased(new EquipmentAccessoryAttribute());
    }
};

// A new record of the kind of `type` (1..4), or of the base class with that
// type for any other value. Autoreleased.
[[nodiscard]] EquipmentBaseAttribute* createEquipmentOfType(int type);
