// MengDialog: the waiting dialog of the leaderboard screen. A dark veil
// over the window, a turning hourglass in the middle and a back button at
// the screen's own back-button place, so the player can always leave while
// a board is being fetched. Its items live in a MyMenu (which lets go of a
// pressed item when the dialog closes); the dialog hands touches to it.
#pragma once

#include "game/kit/BaseDialog.h"
#include "platform/scene/LayerColor.h"

class DataModel;
class MyMenu;
class Util;

class MengDialog : public BaseDialog {
public:
    static constexpr int kVeilOpacity = 85;
    static constexpr float kTurnSeconds = 1.5f;

    [[nodiscard]] static MengDialog* create();
    void initDialog() override;

    void addMenuItem(fw::MenuItem* item) override;
    void addMenuItem(fw::MenuItem* item, int z) override;
    void addMenuItem(fw::MenuItem* item, int z, int tag) override;

    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    void ccTouchCancelled(fw::Touch* touch) override;

    [[nodiscard]] MyMenu* getItemMenu() const { return itemMenu_; }
    [[nodiscard]] const char* kind() const override { return "MengDialog"; }

private:
    fw::LayerColor* veil_ = nullptr;  // a child
    DataModel* model_ = nullptr;      // singletons
    Util* util_ = nullptr;
    MyMenu* itemMenu_ = nullptr;  // a child, made by the first addMenuItem
    bool itemMenuHasTouch_ = false;
};
