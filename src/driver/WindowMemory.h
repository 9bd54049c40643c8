// What the window remembers between runs, in the settings file's
// [desktop] section:
//   desktop.window_size = WxH   the window's size in pixels when not full screen
//   desktop.fullscreen = 0|1    whether it was full screen
// A window run reads them at start and writes them when it ends.
#pragma once

#include <string>

#ifdef SW_WITH_SDL
#include "platform/backend/sdl/SdlWindow.h"

namespace driver {

inline constexpr const char* kWindowSizeKey = "desktop.window_size";
inline constexpr const char* kFullscreenKey = "desktop.fullscreen";

// The remembered size and full-screen choice (fw::Settings) into `config`;
// a malformed size is ignored with a warning.
void applyRememberedWindow(fw::SdlWindow::Config& config);

// Writes the window's windowed size and full-screen choice into the
// settings file `ini`; false (and a warning) when it cannot.
bool rememberWindow(const fw::SdlWindow& window, const std::string& ini);

}  // namespace driver
#endif
