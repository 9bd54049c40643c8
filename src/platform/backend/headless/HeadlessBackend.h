// The headless mode: no window and no input of its own (the driver's script
// is the only input). Nothing is decoded or drawn unless a screenshot is
// asked for; then the offscreen renderer given at construction draws the
// running scene (the SDL build plugs in its software renderer).
#pragma once

#include <functional>
#include <string>

#include "platform/backend/headless/Backend.h"
#include "platform/backend/headless/PngWriter.h"

namespace fw {

class HeadlessBackend : public Backend {
public:
    // Draws the running scene into `out` (the Director's window size);
    // false when it cannot.
    using OffscreenRenderer = std::function<bool(RgbaImage& out)>;

    // `renderer` may be empty (a build without SDL): screenshots then fail
    // with a debug line.
    explicit HeadlessBackend(OffscreenRenderer renderer);

    void pollEvents() override {}
    [[nodiscard]] bool quitRequested() const override { return false; }
    void present() override {}
    [[nodiscard]] bool saveScreenshot(const std::string& path) override;
    [[nodiscard]] bool isRealTime() const override { return false; }

private:
    OffscreenRenderer renderer_;
};

}  // namespace fw
