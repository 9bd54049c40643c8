// SetupLayer: the battle's pause menu -- restart, continue, back to the
// menu (saving an unfinished battle so that it can be continued), and the
// music and sound switches.
#pragma once

#include "game/app/MyBaseDialog.h"

class SetupLayer : public MyBaseDialog {
public:
    // Tag of the music toggle: Util::doSetMusic starts the battle music for it.
    static constexpr int kMusicToggleTag = 5;

    [[nodiscard]] static SetupLayer* create();
    void initDialog() override;
    // Closes the menu and runs the battle again, also when the pause
    // toggle had stopped it before the menu opened: the player asked to
    // play on.
    void doContinue(fw::Ref* sender);
    // Saves the battle when it is not over (the level not finished, or
    // enemies still on the field), then goes to the menu. A second press
    // is ignored.
    void doGoMenu(fw::Ref* sender);
    // The battle snapshot, so the menu can offer to continue it.
    void saveRunning2Db();

    [[nodiscard]] const char* kind() const override { return "SetupLayer"; }

    bool busy = false;  // the menu button was pressed
};
