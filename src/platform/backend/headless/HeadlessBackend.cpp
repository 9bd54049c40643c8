/*
 * Takes screenshots on demand by passing the renderer's image to writePng(), whose result is
 * returned.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/base/Log.h"

namespace fw {

HeadlessBackend::HeadlessBackend(OffscreenRenderer renderer) : renderer_(std::move(renderer)) {}

bool HeadlessBackend::saveScreenshot(const std::string& path) {
    if (!renderer_) {
        FW_LOGD("SCREENSHOT", "no offscreen renderer in this build; '%s' not written", path.c_str());
        return false;
    }
    RgbaImage image;
    // A failed rendering returns before the path is opened, so a file already there keeps its
    // contents.
    if (!renderer_(image)) {
        FW_LOGD("SCREENSHOT", "offscreen rendering failed; '%s' not written", path.c_str());
        return false;
    }
    return writePng(path, image);
}

}  // namespace fw
