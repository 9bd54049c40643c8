// The drawing surface a node tree is visited into. fw only describes what
// to draw; a backend (offscreen, window, or a recorder in tests) implements
// it. All coordinates given to it are in design-screen points, origin at the
// lower left, reached through the `world` transform of the drawing node.
#pragma once

#include <cstdint>

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

namespace fw {

class Texture2D;

// A version that no kept content had before, in the whole process (see
// RenderContext::drawKept).
inline std::uint64_t nextKeptVersion() {
    static std::uint64_t next = 1;
    return next++;
}

class RenderContext {
public:
    virtual ~RenderContext() = default;

    // Draws `srcRect` of `tex` (texture pixels, top-left origin) into the
    // rectangle `dstInNode` of the node's own space, mapped to the screen by
    // `world`. `rotated`: the frame is stored in the texture turned 90 degrees
    // clockwise (srcRect is then the stored, turned rectangle). Flips mirror
    // the picture inside dstInNode. The pixels are multiplied by `color` and
    // `alpha` (255 = as stored). `tex` is borrowed for the call only.
    virtual void drawTexture(Texture2D* tex, const Rect& srcRect, bool rotated, const AffineTransform& world,
                             const Rect& dstInNode, bool flipX, bool flipY, Color3B color, std::uint8_t alpha) = 0;

    // Fills `rectInNode` (node space, mapped by `world`) with `color`
    // (alpha-blended by color.a).
    virtual void drawColorRect(const AffineTransform& world, const Rect& rectInNode, Color4B color) = 0;

    // What draws a kept picture's content into a context; `content` is the
    // key given to drawKept.
    using Painter = void (*)(const void* content, RenderContext& context);

    // Draws what `paint` draws, possibly from a picture kept from an earlier
    // frame. `content` names what is drawn and `version` must change
    // whenever anything it draws would look different (its data, colour,
    // opacity); the transform `world` is compared as well. A context that
    // keeps nothing (the default) paints at once.
    virtual void drawKept(const void* content, std::uint64_t version, const AffineTransform& world,
                          Painter paint) {
        (void)version;
        (void)world;
        paint(content, *this);
    }

    // Restricts drawing to `worldRect` (screen points) intersected with the
    // clip already in force, until the matching popClip().
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace fw
