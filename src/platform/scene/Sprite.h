// Sprite: a node that shows one picture (a rect of a texture, usually a
// sprite frame).
//
// The content size is the picture's untrimmed (original) size; the anchor
// defaults to the centre (0.5, 0.5). A trimmed picture is drawn where its
// frame offset puts it inside that box; flipping mirrors the picture and its
// offset. draw() emits exactly one RenderContext::drawTexture (none without a
// texture or for an empty rect) and allocates nothing.
//
// The sprite retains its texture and the frame it was last given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"
#include "platform/scene/RenderContext.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture2D.h"

namespace fw {

class Sprite : public Node {
public:
    // An empty sprite (no texture, size 0); it draws nothing until given one.
    [[nodiscard]] static Sprite* create();
    // The whole picture of an image file (through the TextureCache), or a
    // rect of it (texture pixels, top-left origin). Null when the image does
    // not load (the cache logs it).
    [[nodiscard]] static Sprite* create(const std::string& file);
    [[nodiscard]] static Sprite* create(const std::string& file, const Rect& rect);
    // The named frame of the SpriteFrameCache; null (and the cache's debug
    // line) when there is none.
    [[nodiscard]] static Sprite* createWithSpriteFrameName(const std::string& frameName);
    // Null for a null frame.
    [[nodiscard]] static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture, or a rect of it; null for a null texture.
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // [SECTION] frames
    // Shows `frame`: its texture, rect, rotation, offset and original size
    // (which becomes the content size). A null frame is ignored.
    void setDisplayFrame(SpriteFrame* frame);
    // Whether the sprite currently shows the same pixels as `frame`.
    [[nodiscard]] bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The frame being shown: the one last given to setDisplayFrame while
    // nothing has changed the rect since, else a new (autoreleased) frame of
    // the current texture and rect. Null without a texture.
    [[nodiscard]] SpriteFrame* displayFrame();

    // [SECTION] texture and rect
    // Changes the texture and keeps the rect (a null texture empties the
    // sprite).
    void setTexture(Texture2D* texture);
    [[nodiscard]] Texture2D* getTexture() const { return texture_.get(); }
    // Shows `rect` of the texture, upright and untrimmed: content size =
    // rect size, no offset.
    void setTextureRect(const Rect& rect);
    // Shows `rect` (displayed size, see SpriteFrame.h) stored `rotated`, in
    // an untrimmed box of `untrimmedSize` (the content size), centred.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    [[nodiscard]] const Rect& getTextureRect() const { return rect_; }
    [[nodiscard]] bool isTextureRectRotated() const { return rectRotated_; }
    // Where the frame offset puts the trimmed picture's centre relative to
    // the box centre (unflipped).
    [[nodiscard]] const Point& getUnflippedOffset() const { return offset_; }
    // The rectangle of node space the picture covers (after flipping).
    [[nodiscard]] Rect pictureRectInNode() const;

    // [SECTION] flipping
    void setFlipX(bool flip) {
        if (flipX_ != flip) SceneChanges::note();
        flipX_ = flip;
    }
    void setFlipY(bool flip) {
        if (flipY_ != flip) SceneChanges::note();
        flipY_ = flip;
    }
    [[nodiscard]] bool isFlipX() const { return flipX_; }
    [[nodiscard]] bool isFlipY() const { return flipY_; }

    // [SECTION] kept pictures
    // A sprite that stays as it is for many frames (a map's overlay) may be
    // drawn as a kept picture (RenderContext::drawKept) with the contents
    // drawn before it; off by default.
    void setKeptPicture(bool kept);
    [[nodiscard]] bool isKeptPicture() const { return kept_ != nullptr; }

    void draw(RenderContext& context) override;
    [[nodiscard]] const char* kind() const override { return "Sprite"; }

private:
    void applyRect(const Rect& rect, bool rotated, const Point& offset, const Size& untrimmedSize);
    // What the last draw of a kept sprite drew, and its version.
    struct KeptDraw {
        Texture2D* texture = nullptr;
        Rect source, picture;
        bool rotated = false, flipX = false, flipY = false;
        Color3B color;
        std::uint8_t alpha = 0;
        std::uint64_t version = 0;
        bool operator==(const KeptDraw& o) const;
    };
    void drawPicture(RenderContext& context) const;
    std::unique_ptr<KeptDraw> kept_;

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;  // last frame given, while it still describes what is shown
    Rect rect_;
    bool rectRotated_ = false;
    Point offset_;
    bool flipX_ = false;
    bool flipY_ = false;
};

// The part of a frame's picture that lands in `part` when the whole picture
// covers `picture` (both in node space, y up), as the source rectangle a
// RenderContext expects: texture pixels, top-left origin, the stored (turned)
// rectangle for a rotated frame. `frameRect` is the frame's rect (displayed
// size). `part` must lie inside `picture`.
[[nodiscard]] Rect sourceRectForPart(const Rect& frameRect, bool rotated, const Rect& picture,
                                     const Rect& part, bool flipX, bool flipY);

}  // namespace fw
