// What a run mode gives the main loop: a window with real input, or nothing
// at all (headless). The driver owns the loop (step the director, present,
// pace) and talks to the mode only through this interface, so the same game
// runs windowed, headless and in tests.
#pragma once

#include <string>

namespace fw {

// The share of the window the notional soft keyboard covers, from below:
// both modes give IMEDispatcher this rectangle, so a text field sees the
// same keyboard notifications windowed and headless.
inline constexpr float kKeyboardHeightShare = 0.45f;

class Backend {
public:
    virtual ~Backend() = default;

    // Feeds pending platform events (mouse, touch, keys, text, window
    // changes) to the dispatchers and the application. Headless: nothing.
    virtual void pollEvents() = 0;
    // Whether the user closed the window (the director is ended too).
    [[nodiscard]] virtual bool quitRequested() const = 0;
    // Draws the running scene and shows it. Headless: nothing is drawn.
    virtual void present() = 0;
    // Renders the running scene now and writes it to `path` as PNG. False
    // (and one debug line) when it cannot render or write.
    [[nodiscard]] virtual bool saveScreenshot(const std::string& path) = 0;
    // Sleeps up to `seconds`, less when input arrives first (the window's
    // events); the loop calls it while a still screen has nothing due.
    virtual void waitForInput(double seconds);
    // True: frames follow the wall clock at the frame interval (window).
    // False: fixed steps as fast as the CPU allows (headless).
    [[nodiscard]] virtual bool isRealTime() const = 0;
    // The window's pixels per design unit on each axis (1 headless): how
    // many output pixels one unit of the device's window covers.
    [[nodiscard]] virtual float outputScale() const { return 1; }
};

}  // namespace fw
