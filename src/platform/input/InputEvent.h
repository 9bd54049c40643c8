// One input event of the device, as every mode feeds it to the game: the
// window (SDL events), the script driver and the monkey, and a replay. All
// of them go through applyInputEvent, so a recorder watching that one door
// (setInputObserver) sees every input the game got, in order.
//
// Desktop actions (the mouse wheel's zoom, the pause and speed keys) are not
// device input: the game maps them onto its own controls through the
// handler set with setDesktopActionHandler; without one they do nothing.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/base/Geometry.h"

namespace fw {

struct InputEvent {
    enum class Kind {
        TouchDown,       // id, point (window points, origin lower left)
        TouchMove,       // id, point
        TouchUp,         // id, point
        Back,            // the back key
        Menu,            // the menu key
        Background,      // the app goes to the background
        Foreground,      // the app comes back
        Text,            // text typed into the attached text field
        DeleteBackward,  // backspace in the attached text field
        CloseKeyboard,   // the attached text field lets the keyboard go
        ZoomIn,          // desktop actions; a zoom's point is the pointer's
        ZoomOut,         // (window points), the place the zoom keeps
        Pause,
        Speed,
    };
    InputEvent() = default;
    InputEvent(Kind k, int touchId = 0, Point at = Point{}, std::string typed = {})
        : kind(k), id(touchId), point(at), text(std::move(typed)) {}

    Kind kind = Kind::Back;
    int id = 0;
    Point point;
    std::string text;
};

// Feeds the event to its dispatcher (touches, keys, IME), the application
// (background, foreground) or the desktop action handler; then tells the
// observer. Text and keyboard events without an attached text field are
// dropped (and not observed).
void applyInputEvent(const InputEvent& event);

// Sees every event applyInputEvent delivered, after delivery. Empty: none.
void setInputObserver(std::function<void(const InputEvent&)> observer);

using DesktopActionHandler = std::function<void(const InputEvent&)>;
void setDesktopActionHandler(DesktopActionHandler handler);

// Whether the kind is one of the desktop actions.
[[nodiscard]] bool isDesktopAction(InputEvent::Kind kind);

}  // namespace fw
