// The window's desktop comforts, mapped onto the battle's own controls:
//   zoom in / out (mouse wheel)  one zoom step each (Util::doZoomAt), with
//                                their limits, about the pointer
//   pause (Space)                presses the HUD's pause toggle
//   speed (F)                    presses the HUD's speed button
// Each works only while a battle is on stage and no battle dialog is open
// or due, the times the panel's own buttons can be pressed; otherwise the
// action does nothing.
#pragma once

#include "platform/input/InputEvent.h"

namespace driver {

// Runs one desktop action on the running game.
void runDesktopAction(const fw::InputEvent& action);

// Makes runDesktopAction the handler of fw's desktop actions.
void installDesktopActions();

}  // namespace driver
