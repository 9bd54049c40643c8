// A request from outside to end the process (SIGTERM, SIGINT, SIGHUP: a
// system shutting the session down, Ctrl-C): the run ends after the frame
// in progress as if the window had been closed, so that the game keeps
// what the player would lose (fw::Application::notifyWillTerminate). A
// second signal of the same kind ends the process at once, as it would
// have without the handler (a game that hangs still goes).
#pragma once

namespace driver {

// Installs the handlers (once a process; before the window opens, so that
// its library does not install its own).
void installTerminationHandlers();
// Whether one of the signals has come.
[[nodiscard]] bool terminationRequested();

}  // namespace driver
