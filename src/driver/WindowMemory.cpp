/*
 * Carries the window's size and full-screen choice across runs: one function turns settings into
 * the window's configuration, the other turns the live window back into settings text.
 */
#include "driver/WindowMemory.h"

#ifdef SW_WITH_SDL
#include <utility>
#include <vector>

#include "driver/CommandLine.h"
#include "driver/IniUpdate.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace driver {

void applyRememberedWindow(fw::SdlWindow::Config& config) {
    const fw::Settings& settings = fw::Settings::instance();
    if (settings.has(kWindowSizeKey)) {
        // A missing or malformed size leaves the width and height the caller put into config.
        if (const auto size = parseWindowSize(settings.get(kWindowSizeKey))) {
            config.pixelWidth = size->width;
            config.pixelHeight = size->height;
        } else {
            FW_LOGW("WINDOW", "remembered window size '%s' ignored (WIDTHxHEIGHT, 64..8192)",
                    settings.get(kWindowSizeKey).c_str());
        }
    }
    config.fullscreen = settings.getBool(kFullscreenKey, false);
}

bool rememberWindow(const fw::SdlWindow& window, const std::string& ini) {
    int w = 0, h = 0;
    window.windowedSize(w, h);
    std::vector<std::pair<std::string, std::string>> keys = {{"fullscreen", window.isFullscreen() ? "1" : "0"}};
    // A side below 64 is under the range named in the warning above, so the key is left out. A
    // window of 1280 by 720 gives "1280x720", placed before fullscreen.
    if (w >= 64 && h >= 64) keys.insert(keys.begin(), {"window_size", std::to_string(w) + "x" + std::to_string(h)});
    std::string why;
    if (updateIniFile(ini, "desktop", keys, why)) return true;
    FW_LOGW("WINDOW", "the window's size is not remembered: %s", why.c_str());
    return false;
}

}  // namespace driver
#endif
