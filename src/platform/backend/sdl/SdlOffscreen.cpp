/*
 * Renders one frame of the running scene and copies its pixels out, using a single renderer in a
 * static slot that drawing and release share.
 */
#include "platform/backend/sdl/SdlOffscreen.h"

#include <memory>

#include "platform/app/Director.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Texture2D.h"

namespace fw {

namespace {
std::unique_ptr<SdlRenderer>& kept() {
    static std::unique_ptr<SdlRenderer> renderer;
    return renderer;
}
}  // namespace

bool renderRunningSceneOffscreen(RgbaImage& out) {
    Director* director = Director::getInstance();
    const Size size = director->getWinSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    auto& renderer = kept();
    // A changed size replaces the renderer. If creation fails the slot is left null, so the next
    // call tries again.
    if (!renderer || renderer->width() != w || renderer->height() != h) {
        renderer = SdlRenderer::createOffscreen(w, h);
        if (!renderer) return false;
    }
    renderer->beginFrame();
    director->drawScene(*renderer);
    return renderer->readPixels(out);
}

void releaseOffscreenRenderer() {
    if (!kept()) return;
    // Handles go first, while the renderer their textures belong to still exists.
    Texture2D::releaseAllBackendHandles();
    kept().reset();
}

}  // namespace fw
