// SpriteFrame: one picture inside a texture.
//
// Geometry, all in pixels of the texture (one design unit per pixel):
//   rect          where the picture is: origin = its top-left corner in the
//                 texture (top-left origin, y down); size = the picture's
//                 size as displayed (width x height when upright).
//   rotated       the picture is stored turned 90 degrees clockwise, so it
//                 covers (x, y, rect.height, rect.width) of the texture; the
//                 renderer turns it back.
//   originalSize  the untrimmed size of the picture (the sprite's content
//                 size); transparent borders were cut away when packing.
//   offset        where the trimmed picture's centre lies relative to the
//                 centre of the untrimmed one (x right, y up).
// The frame retains its texture.
#pragma once

#include <string>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Texture2D.h"

namespace fw {

class SpriteFrame : public Ref {
public:
    // The rect of an image file's texture (loaded through the TextureCache);
    // null and a debug line when the image does not load.
    [[nodiscard]] static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    // An upright, untrimmed frame; null when the texture is null.
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                        const Point& offset, const Size& originalSize);

    [[nodiscard]] Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    [[nodiscard]] const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    [[nodiscard]] bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    [[nodiscard]] const Point& getOffset() const { return offset_; }
    void setOffset(const Point& offset) { offset_ = offset; }
    [[nodiscard]] const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }

    // Where the trimmed picture sits inside the untrimmed box (x right, y up,
    // origin at the box's lower-left corner).
    [[nodiscard]] Rect trimmedRectInBox() const;

    // Whether both frames show the same pixels (texture, rect, rotation).
    [[nodiscard]] bool showsSameAs(const SpriteFrame& other) const;

    // A new (autoreleased) frame with the same values.
    [[nodiscard]] SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
};

}  // namespace fw
