// MenuLayer: the main menu, the hub of the game. Start (a new battle, or
// the choice between a new one and the saved unfinished one), shop,
// leaderboards, feedback, about, help, the music and sound toggles, exit.
// The device's back key closes an open dialog first and only then offers
// to quit. Entered from a battle, it switches to the menu music.
#pragma once

#include <string>

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/MenuItem.h"

class MenuLayer : public MyBaseLayer {
public:
    static constexpr int kSceneType = kSceneMenu;

    // An initialised menu, or null (also when one of its five animations
    // cannot be built).
    [[nodiscard]] static MenuLayer* create();
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "MenuLayer"; }

    // The start button: the new-or-continue dialog when a saved battle
    // exists, else the level select.
    void goNeworContinue(fw::Ref* sender);
    void genNewOrContinueDialog();
    // A sprite anchored at (0, 0) running an endless animation of `frames`
    // equal slices (side by side) of the image file; null when the image
    // cannot be loaded.
    [[nodiscard]] fw::Sprite* createAnimate(const std::string& file, int frames, float delay);
    void onFeedbackClick(fw::Ref* sender);
    void onExitClick(fw::Ref* sender);
    // Closes the open new-or-continue or exit dialog; opens the exit dialog
    // when none is open.
    void showDialog();
    void keyBackClicked() override;
    void keyMenuClicked() override;

    [[nodiscard]] fw::MenuItemToggle* getMusicToggle() const { return musicToggle_; }
    [[nodiscard]] fw::MenuItemToggle* getSoundToggle() const { return soundToggle_; }

    bool busy = false;  // one of the menu's own handlers is running

private:
    bool addAnimations();
    void addButtons();
    void addToggles();

    fw::MenuItemToggle* musicToggle_ = nullptr;  // a grandchild, in its own menu
    fw::MenuItemToggle* soundToggle_ = nullptr;
};
