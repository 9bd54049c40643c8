// `dump screen`: what the player is looking at, as one JSON object --
// the screen type, the running layer, the open dialog of the menu or the
// level select, the navigation tags, the chosen level and difficulty, and
// on the choice screens the chosen general and soldiers in slot order.
#pragma once

#include <nlohmann/json.hpp>

// {"sceneType": n or null (before the game data exists), "layer": the
//  running scene's first layer kind or null, "dialog": "new-or-continue" |
//  "exit" | "difficulty" | "waiting" (the leaderboard's) | "none", "fromTag", "equipFromTag", "currentLevel",
//  "difficulty", and for screen types 3 and 4 "general" ({"id", "key"} or
//  null) and "soldiers" ([{"id", "key"}, ...])}.
[[nodiscard]] nlohmann::json dumpScreen();
