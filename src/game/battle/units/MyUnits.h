// The player's units, all standing still on map points: soldiers
// (MySolider) on soldier points, money buildings (MyResource) on
// money-building points and the single general (MyGeneral) on the lord
// point where every lane ends. Soldiers and the general share the fighting
// logic of My; money buildings only pay money. Losing the general loses the
// battle.
#pragma once

#include "game/battle/units/Actor.h"
#include "game/records/PathNodes.h"

class MyGeneralAttribute;
class MyResourceAttribute;
class MySoliderAttribute;

// Fighting logic of soldiers and the general.
class My : public Actor {
public:
    // Every attackSpeed seconds, one attack per call.
    void myLogic(float dt);
};

class MySolider : public My {
public:
    // Builds a soldier at `position`, adds it to `layer` (z 0), links it
    // with `point`, its effects and health bar, and its timers. Null when
    // the attribute is null.
    [[nodiscard]] static MySolider* my(MySoliderAttribute* attribute, const fw::Point& position,
                                       fw::Node* layer, PointNode* point);
    bool initWithSoliderAttr(MySoliderAttribute* attribute);
    // Applies the restored record of its attribute (level and its values
    // without paying, hit points, repair and shield).
    void backRunData();
    void updateSelfRemoved() override;
    [[nodiscard]] const char* kind() const override { return "MySolider"; }

    fw::RefPtr<PointNode> point;
};

class MyResource : public Actor {
public:
    [[nodiscard]] static MyResource* my(MyResourceAttribute* attribute, const fw::Point& position,
                                        fw::Node* layer, PointNode* point);
    bool initWithResourceAttr(MyResourceAttribute* attribute);
    void backRunData();
    // Every 0.5 s: one payment when genTimer reaches attackSpeed.
    void checkGenMoney(float dt);
    void updateSelfRemoved() override;
    [[nodiscard]] const char* kind() const override { return "MyResource"; }

    fw::RefPtr<PointNode> point;
};

class MyGeneral : public My {
public:
    [[nodiscard]] static MyGeneral* my(MyGeneralAttribute* attribute, const fw::Point& position,
                                       fw::Node* layer);
    bool initGeneralWithAttr(MyGeneralAttribute* attribute);
    // Raise the HUD's cool-down bar of skill button 1 (2) by one percent.
    void checkSkill1Cooltime(float dt);
    void checkSkill2Cooltime(float dt);
    // The battle is lost: level over, level-end dialog.
    void updateSelfRemoved() override;
    [[nodiscard]] const char* kind() const override { return "MyGeneral"; }
};
