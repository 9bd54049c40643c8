// Offscreen pictures of the running scene for headless screenshots: the
// same SdlRenderer as the window, on SDL's software renderer. The renderer
// is made on the first screenshot (no SDL state exists before) and kept for
// the next ones; it follows the Director's window size.
#pragma once

#include "platform/backend/headless/PngWriter.h"

namespace fw {

// Draws the running scene at the Director's window size into `out`. False
// with a debug line when the software renderer cannot be made.
[[nodiscard]] bool renderRunningSceneOffscreen(RgbaImage& out);

// Frees the kept renderer and the textures uploaded to it (at shutdown).
void releaseOffscreenRenderer();

}  // namespace fw
