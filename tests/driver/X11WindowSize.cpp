/*
 * Asks the X server itself for a window's size, leaving width and height untouched when it returns
 * false.
 */
#include "X11WindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef SW_TEST_X11
#include <X11/Xlib.h>
#endif

namespace swtest {

bool x11WindowSize(SDL_Window* window, int& width, int& height) {
#ifdef SW_TEST_X11
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to know the struct's layout, and fails if it is not
    // set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace swtest
