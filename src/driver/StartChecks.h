// Checks made before the game starts, each giving "" or the reason the
// start must stop (the caller prints it and exits 1).
#pragma once

#include <string>

namespace driver {

// The data folder exists (it is created when missing) and can be read. A
// folder that is there but read-only passes: the game then reads the saved
// progress and tells the player it cannot be saved. Its "game.db", when
// there, can be looked up (not a loop of symbolic links).
[[nodiscard]] std::string checkDataFolder(const std::string& dir);

// The asset folder holds the attributes file and the sprite sheets the
// game cannot run without; the message names the folder and every missing
// entry.
[[nodiscard]] std::string checkAssetsFolder(const std::string& dir);

}  // namespace driver
