// The whole `stonewarden` program behind main(): command line, settings,
// mode (window or headless), audio, the game's application delegate, the
// driver loop and shutdown. The game's main() is one line:
//
//   int main(int argc, char** argv) {
//       return driver::runMain(argc, argv, [] { return std::make_unique<AppDelegate>(); });
//   }
//
// Start-up order: parse the command line (a bad one: message + usage on
// stderr, exit 2); settings layers (defaults, DATA_DIR/stonewarden.ini or
// --config FILE, STONEWARDEN_* variables, flags; a bad value: exit 2); log
// level, asset root, data dir, random seed, window size; headless: the
// virtual clock (starting at setting "clock_start", ms since the epoch, or
// the real time) and the recording audio engine; window: the SDL window and
// the SDL_mixer engine (the recording engine when there is no audio device);
// the driver's own dumps; then the factory's delegate is made and launched
// (the game registers its dumps there); then the script runs, or the window
// until it is closed.
#pragma once

#include <functional>
#include <memory>

namespace fw {
class Application;
}

namespace driver {

using AppFactory = std::function<std::unique_ptr<fw::Application>()>;

// Runs the program; returns the process exit code (0 fine, 1 the game or a
// command failed, 2 a bad command line, setting or script line).
[[nodiscard]] int runMain(int argc, char** argv, const AppFactory& makeApp);

}  // namespace driver
