/*
 * Creates frames and answers questions about their geometry. Creation, including clone(), ends in
 * the longest createWithTexture(), which refuses a null texture and fills in the fields before
 * handing out the autoreleased frame. The constructor is private, so outside code has to come
 * through these factories.
 */
#include "platform/scene/SpriteFrame.h"

#include "platform/base/Log.h"
#include "platform/scene/TextureCache.h"

namespace fw {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        FW_LOGD("FRAME", "no frame of %s: the image does not load", textureFile.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Point& offset, const Size& originalSize) {
    if (!texture) {
        FW_LOGD("FRAME", "no frame without a texture (rect %.0f,%.0f %.0fx%.0f)",
                static_cast<double>(rect.origin.x), static_cast<double>(rect.origin.y),
                static_cast<double>(rect.size.width), static_cast<double>(rect.size.height));
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return autoreleased(frame);
}

Rect SpriteFrame::trimmedRectInBox() const {
    // A 60x40 picture in a 100x80 box with offset (5, -10) lands at x = 20 + 5 = 25 and y = 20 -
    // 10 = 10.
    float x = (originalSize_.width - rect_.size.width) / 2 + offset_.x;
    float y = (originalSize_.height - rect_.size.height) / 2 + offset_.y;
    return {x, y, rect_.size.width, rect_.size.height};
}

bool SpriteFrame::showsSameAs(const SpriteFrame& other) const {
    // Textures are compared by pointer, not by content. Offset and original size are left out
    // because they move the picture without changing its pixels.
    return texture_.get() == other.texture_.get() && rect_ == other.rect_ && rotated_ == other.rotated_;
}

SpriteFrame* SpriteFrame::clone() const {
    // The copy shares the texture. If setTexture() has set that to null, the result is null too.
    return createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

}  // namespace fw
