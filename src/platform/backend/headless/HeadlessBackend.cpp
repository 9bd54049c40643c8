/*
 * Supplies the plain sleep that a Backend without its own wait inherits, and saves screenshots by
 * having the renderer given at construction fill an image, which then goes to the PNG writer.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <chrono>
#include <thread>

#include "platform/base/Log.h"

namespace fw {

void Backend::waitForInput(double seconds) {
    // Nothing can cut this sleep short.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

HeadlessBackend::HeadlessBackend(OffscreenRenderer renderer) : renderer_(std::move(renderer)) {}

bool HeadlessBackend::saveScreenshot(const std::string& path) {
    if (!renderer_) {
        FW_LOGD("SCREENSHOT", "no offscreen renderer in this build; '%s' not written", path.c_str());
        return false;
    }
    RgbaImage image;
    if (!renderer_(image)) {
        FW_LOGD("SCREENSHOT", "offscreen rendering failed; '%s' not written", path.c_str());
        return false;
    }
    return writePng(path, image);
}

}  // namespace fw
