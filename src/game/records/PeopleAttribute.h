// The people records: the stats shared by generals, soldier types, the
// money building and enemy types (PeopleAttribute), and each kind's own
// fields. Each holds its stored base values and, beside them, the
// effective "Run" values the battle uses (recomputed from the base ones).
#pragma once

#include <optional>
#include <string>

#include "game/records/EquipmentBaseAttribute.h"
#include "game/records/MySkillAttribute.h"
#include "platform/base/Containers.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture2D.h"

class PeopleAttribute : public fw::Ref {
public:
    PeopleAttribute() { initField(); }
    // Numbers 0, texts empty, pictures none.
    void initField();

    int id{};                 // type id, unique within its kind
    std::string key;          // asset key; image names are built from it
    std::string name;         // base64 text of the UTF-8 name
    std::string description;  // base64 text
    int attackType{};
    int coinMin{};
    int coinMax{};  // battle-money price to place the unit
    int skillId{};
    int unlockValue{};  // diamond price in the shop
    int nowLevel{};
    float attackSpeed{};  // seconds between attacks (money building: between payouts)
    int attackRange{};
    int attackDamage{};  // damage per hit (money building: money per payout)
    int hp{};
    float moveSpeed{};
    float crit{};
    float attackSpeedRun{};
    int attackRangeRun{};
    int attackDamageRun{};
    int hpRun{};
    float moveSpeedRun{};
    float critRun{};
    std::string walkImage;
    std::string attackImage;
    std::string attackEffectImage;
    int lock{};  // 2 locked, 1 bought, other values available
    int coinLv2{};
    int coinLv3{};
    float rateLv2{};
    float rateLv3{};
    float runTime{};                          // walk animation duration
    float attrackTime{};                      // attack animation duration
    float attrackEffectTime{};                // attack-effect animation duration
    fw::RefPtr<fw::SpriteFrame> standFrame;   // run-time
    fw::RefPtr<fw::SpriteFrame> effectFrame;  // run-time
    fw::RefPtr<fw::Texture2D> walkTexture;    // run-time
    fw::RefPtr<fw::Texture2D> attackTexture;  // run-time
    fw::RefPtr<fw::Texture2D> effectTexture;  // run-time
};

class MyGeneralAttribute : public PeopleAttribute {
public:
    MyGeneralAttribute() { initField(); }
    [[nodiscard]] static MyGeneralAttribute* create() { return fw::autoreleased(new MyGeneralAttribute()); }
    // The general's own fields: empty, 0, none.
    void initField();

    std::string photo;     // portrait frame name
    std::string bigPhoto;  // large portrait frame name
    int level{};
    int leaderShip{};
    int experience{};
    int currentHp{};  // at the moment of a snapshot
    int leaderShipRun{};
    fw::RefPtr<EquipmentBaseAttribute> helmet;               // worn type 1, or none
    fw::RefPtr<EquipmentBaseAttribute> cloth;                // worn type 2
    fw::RefPtr<EquipmentBaseAttribute> arm;                  // worn type 3
    fw::RefPtr<EquipmentBaseAttribute> accessory;            // worn type 4
    std::optional<fw::Vector<MySkillAttribute>> skillArray;  // none until given
};

class MySoliderAttribute : public PeopleAttribute {
public:
    MySoliderAttribute() { initField(); }
    [[nodiscard]] static MySoliderAttribute* create() { return fw::autoreleased(new MySoliderAttribute()); }
    void initField();  // empty / 0

    std::string photo;  // avatar frame name
    int currentHp{};
    float x{};  // tile coordinate of a placed soldier
    float y{};
    int level{};  // in-battle upgrade level 1..3
    float hpIncrease{};
    float hpLastTime{};
    float proLastTime{};
};

// The money building.
class MyResourceAttribute : public PeopleAttribute {
public:
    MyResourceAttribute() { initField(); }
    [[nodiscard]] static MyResourceAttribute* create() { return fw::autoreleased(new MyResourceAttribute()); }
    // Its own fields 0; also resets `key` to empty.
    void initField();

    int currentHp{};
    int x{};  // tile
    int y{};
    int level{};
    float hpIncrease{};
    float hpLastTime{};
    float proLastTime{};
    float genTimer{};  // snapshot rows: seconds since the building's last payment
};

class EnemyAttribute : public PeopleAttribute {
public:
    EnemyAttribute() { initField(); }
    [[nodiscard]] static EnemyAttribute* create() { return fw::autoreleased(new EnemyAttribute()); }
    void initField();  // empty / 0

    std::string photo;  // information picture
    int uniquely{};     // id of one enemy instance in a battle
    int currentHp{};
    float x{};  // map position
    float y{};
    int node{};        // index of the next waypoint
    int bigWayId{};    // main path
    int smallWayId{};  // lane
};
