// A running 800 x 480 scene, finger helpers and plain sprites for the dialog
// tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Sprite.h"
#include "platform/scene/Texture2D.h"
#include "support/SceneFixture.h"

namespace kittest {

class KitFixture : public swtest::SceneFixture {
protected:
    // A white sprite of w x h pixels.
    static fw::Sprite* solid(int w, int h) {
        auto* tex = fw::Texture2D::createWithRGBA(
            w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
        return fw::Sprite::createWithTexture(tex);
    }
};

}  // namespace kittest
