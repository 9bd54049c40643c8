// The size the X server gives a window, which is not always SDL's idea of
// it (a full screen without a window manager). Kept apart from the tests,
// as Xlib's macros clash with gtest's names.
#pragma once

struct SDL_Window;

namespace swtest {

// False when the window is not an X11 one or the server cannot be asked.
bool x11WindowSize(SDL_Window* window, int& width, int& height);

}  // namespace swtest
