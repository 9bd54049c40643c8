// Navigator: walks the campaign screens by taps, as a person would, from the
// start of the game to a battle, and from the result dialog back to the
// main menu. It reads `dump screen` and `dump scene` to find the buttons
// and only taps what is visible and touchable.
#pragma once

#include <string>
#include <vector>

#include "GameSession.h"

namespace autoplay {

class Navigator {
public:
    explicit Navigator(GameSession& session) : s_(session) {}

    // Welcome (the story skipped on a first start), main menu, level select
    // (the map dragged until the level's icon shows), the difficulty, the
    // first open general and the first four open soldier types, then the
    // loading screen until the battle runs. False (the session failed) when
    // a screen does not come or the level is not open.
    [[nodiscard]] bool toBattle(int level, int difficulty);

    // From the battle's result dialog to the main menu.
    [[nodiscard]] bool resultToMenu();

    // Taps the first visible, touchable node showing `frame` (checked in
    // `dump scene` first: the driver's `tapframe` ends the run on a miss).
    // False without failing the session when there is none.
    [[nodiscard]] bool tapFrameIfShown(const std::string& frame);

    // Counts the visible nodes showing `frame`.
    [[nodiscard]] int countShown(const std::string& frame);

private:
    bool toMenu();
    bool openLevel(int level);
    bool chooseDifficulty(int difficulty);
    bool chooseGeneral();
    bool chooseSoldiers();
    bool waitForScene(int sceneType, int tries, ScreenView& screen);
    bool tapFrame(const std::string& frame, const char* step);

    GameSession& s_;
};

// The first node showing `frame` that a tap would reach (it, or its parent
// menu item, is touchable, and it is visible), or null.
[[nodiscard]] const SceneNode* findTouchable(const std::vector<SceneNode>& nodes, const std::string& frame);

}  // namespace autoplay
