// What the driver asks of the game before it starts it: the game's setting
// keys (so that ini files and STONEWARDEN_* variables map onto them) and the
// game's dumps (`dump http`, `dump model`, `dump db`).
#pragma once

namespace driver {

// Registers the built-in defaults of every game setting: the security keys,
// the device profile of the desktop stand-in for the app's Java side, and
// the service endpoints. Call before the ini file and the environment.
void registerGameSettings();

// Registers the game's dumps with DumpRegistry::instance().
void registerGameDumps();

// Requests the game sent to its online services and whose answers have not
// been handed to the game yet (the driver's `waitnet`).
[[nodiscard]] int pendingGameRequests();

// Online answers in step with the frames (recorded runs, replays, the
// monkey): every run of the same input sees them at the same frame.
void setOnlineAnswersInStep(bool on);

}  // namespace driver
