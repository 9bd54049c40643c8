// MyBaseDialog: the base of the game's own modal dialogs (the battle's pause
// menu, wave dialogs, unit menu, revive offer and level end). While on
// stage it takes every single touch first (priority -129, swallowing) so no
// layer below sees one, and hands the touch to its own `menu`.
#pragma once

#include "platform/scene/Layer.h"
#include "platform/ui/Menu.h"

class DataModel;
class Util;

class MyBaseDialog : public fw::Layer {
public:
    static constexpr int kTouchPriority = -129;

    // The layer's initialisation; fills `model` and `util`; initDialog().
    bool init() override;
    // Creates `menu` at (0, 0) and adds it. Subclasses that replace it make
    // their own menu.
    virtual void initDialog();

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    void ccTouchCancelled(fw::Touch* touch) override;
    [[nodiscard]] const char* kind() const override { return "MyBaseDialog"; }

    DataModel* model = nullptr;
    Util* util = nullptr;
    fw::Menu* menu = nullptr;  // a child of the dialog
    bool menuTracking = false;
};
