// The battle's quick start for development, tests and scripts: start a
// level straight away, skipping the campaign screens, in the state those
// screens would leave (level, difficulty, general and soldiers chosen, no
// saved battle), then the loading screen's preparation and the battle.
//
//   stonewarden --battle LEVEL[:DIFFICULTY]                  (difficulty 1 by default)
//   battle LEVEL DIFFICULTY [GENERAL SOLDIER1 .. SOLDIER4]   (script command; type ids)
//   battle continue                                          (script: the saved battle)
//
// Without ids the choice is the first open general and the first four open
// soldier types ("open": `lock` is not 2), in the model's list order.
// Explicit ids may name any known type, locked or not.
#pragma once

#include <string>

#include "driver/BattleChoice.h"

namespace driver {

// Loads what the welcome screen would have loaded (string table, game
// data, sprite sheets, sound effects) when it is not loaded yet, applies
// the choice and starts the battle; the scene changes at the next frame.
// Returns an exit code of Driver.h: ok; bad script (the choice is bad:
// unknown id, no open general, too few open soldier types); failure (the
// level did not start, e.g. its map is broken). `error` says why.
[[nodiscard]] int startBattle(const BattleChoice& choice, std::string& error);

// Continues the saved battle (the main menu's continue button), prepared
// at once like a new one; bad script when there is none, failure when it
// does not start.
[[nodiscard]] int continueBattle(std::string& error);

}  // namespace driver
