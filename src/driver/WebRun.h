// The web build's run: the browser owns the loop. runMain hands over the
// started game; each requestAnimationFrame runs one driver frame (events,
// step, draw; never a sleep). The page's hidden and visible states are the
// app's background and foreground, the data folder is written back to
// IndexedDB after each atomic write-back and whenever its files changed
// (checked every two seconds and on going to the background), and a
// browser that refused storage is told to the player once.
#pragma once

#include <memory>

namespace fw {
class Application;
class Backend;
}  // namespace fw

namespace driver {

// Keeps the application and the backend for the page's life and starts the
// frame loop; returns at once (the loop runs after main() has returned).
void runInBrowser(std::unique_ptr<fw::Application> app, std::unique_ptr<fw::Backend> backend);

}  // namespace driver
