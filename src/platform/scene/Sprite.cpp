/*
 * Creates sprites from files, textures and frames, and draws the chosen texture rectangle through
 * a RenderContext. Changes of frame or rect pass through applyRect(), which stores the geometry
 * and tells SceneChanges whether the sprite's box alone or the whole screen is due. At draw time
 * pictureRectInNode() gives the destination and sourceRectForPart() the matching texture pixels;
 * ProgressTimer uses both for a clipped part. With a kept picture switched on, draw() also
 * compares its inputs with the last ones to decide on a new version.
 */
#include "platform/scene/Sprite.h"

#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

namespace fw {

// [SECTION] creation

Sprite* Sprite::create() {
    return createWithInit<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        FW_LOGD("SPRITE", "no sprite of a null frame");
        return nullptr;
    }
    auto* sprite = new Sprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    return autoreleased(sprite);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        FW_LOGD("SPRITE", "no sprite of a null texture");
        return nullptr;
    }
    return createWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        FW_LOGD("SPRITE", "no sprite of a null texture");
        return nullptr;
    }
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect)) {
        delete sprite;
        return nullptr;
    }
    return autoreleased(sprite);
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setDisplayFrame(frame);
    return true;
}

// [SECTION] frames

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // applyRect() compares geometry only, so a frame with the same rect in another texture has to
    // be noted here.
    if (frame->getTexture() != texture_.get()) SceneChanges::note();
    texture_ = frame->getTexture();
    applyRect(frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize());
    // Set last, since applyRect() clears frame_.
    frame_ = frame;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Matched by content: another frame object with the same texture, rect and rotation also
    // counts. Offset and original size are not compared.
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_;
}

SpriteFrame* Sprite::displayFrame() {
    if (frame_ && isFrameDisplayed(frame_.get())) return frame_.get();
    if (!texture_) return nullptr;
    return SpriteFrame::createWithTexture(texture_.get(), rect_, rectRotated_, offset_, getContentSize());
}

// [SECTION] texture and rect

void Sprite::setTexture(Texture2D* texture) {
    if (texture != texture_.get()) SceneChanges::note();
    texture_ = texture;
    frame_ = nullptr;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    applyRect(rect, rotated, Point(), untrimmedSize);
}

namespace {

bool inside(const Rect& picture, const Size& box) {
    return picture.getMinX() >= 0 && picture.getMinY() >= 0 && picture.getMaxX() <= box.width &&
           picture.getMaxY() <= box.height;
}

}  // namespace

void Sprite::applyRect(const Rect& rect, bool rotated, const Point& offset, const Size& untrimmedSize) {
    const bool changed = !(rect == rect_) || rotated != rectRotated_ || !(offset == offset_);
    // Another frame of the same box (an animation) changes that box alone.
    const bool sameBox = untrimmedSize == getContentSize() && isRunning() && getChildrenCount() == 0 &&
                         inside(pictureRectInNode(), untrimmedSize);
    // The checks above read the old rect, offset and size, so they must come before these lines.
    // The old picture has to lie inside the box too, or redrawing the box alone would leave its
    // outer parts on screen.
    rect_ = rect;
    rectRotated_ = rotated;
    offset_ = offset;
    frame_ = nullptr;
    if (changed) {
        // Asked again for the new rect; the content size still equals untrimmedSize whenever
        // sameBox holds.
        if (sameBox && inside(pictureRectInNode(), untrimmedSize)) {
            SceneChanges::noteInBox(this);
        } else {
            SceneChanges::note();
        }
    }
    setContentSize(untrimmedSize);
}

// The picture is centred in the untrimmed box, then shifted by the offset. A 60 x 40 rect in a 100
// x 80 box with offset (10, 5) lands at (30, 25); flipX mirrors it within the box to x = 100 - 30
// - 60 = 10.
Rect Sprite::pictureRectInNode() const {
    const Size& box = getContentSize();
    float x = (box.width - rect_.size.width) / 2 + offset_.x;
    float y = (box.height - rect_.size.height) / 2 + offset_.y;
    if (flipX_) x = box.width - x - rect_.size.width;
    if (flipY_) y = box.height - y - rect_.size.height;
    return {x, y, rect_.size.width, rect_.size.height};
}

// [SECTION] drawing

Rect sourceRectForPart(const Rect& frameRect, bool rotated, const Rect& picture, const Rect& part, bool flipX,
                       bool flipY) {
    // The part in the picture's own display coordinates (u right, v down from
    // its top-left corner), undoing the flips.
    float du = flipX ? picture.getMaxX() - part.getMaxX() : part.getMinX() - picture.getMinX();
    // Node y runs up but v runs down. For a picture spanning y 0..40 and a part spanning 0..10, dv
    // is 40 - 10 = 30 unflipped and 0 flipped.
    float dv = flipY ? part.getMinY() - picture.getMinY() : picture.getMaxY() - part.getMaxY();
    float dw = part.size.width;
    float dh = part.size.height;
    // frameRect.size is the displayed size even for a turned frame; only the origin is in stored
    // terms. With origin (100, 200), size 60 x 40 and the top half as part (dv 0, dh 20), the
    // turned result is (120, 200), 20 wide and 60 high.
    if (!rotated) return {frameRect.origin.x + du, frameRect.origin.y + dv, dw, dh};
    // Stored turned 90 degrees clockwise: display (u, v) sits at stored
    // (H - v, u), H being the displayed height.
    return {frameRect.origin.x + frameRect.size.height - dv - dh, frameRect.origin.y + du, dh, dw};
}

void Sprite::draw(RenderContext& context) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    if (!kept_) {
        drawPicture(context);
        return;
    }
    const Rect picture = pictureRectInNode();
    KeptDraw now{texture_.get(),
                 sourceRectForPart(rect_, rectRotated_, picture, picture, flipX_, flipY_),
                 picture,
                 rectRotated_,
                 flipX_,
                 flipY_,
                 getDisplayedColor(),
                 getDisplayedOpacity(),
                 kept_->version};
    // The snapshot carries the old version along, so unchanged inputs let the context reuse its
    // picture.
    if (!(now == *kept_)) {
        now.version = nextKeptVersion();
        *kept_ = now;
    }
    // Painter is a plain function pointer, so the lambda captures nothing and gets the sprite back
    // through the content key. It calls drawPicture(), as draw() would enter drawKept() again
    // without end.
    context.drawKept(this, kept_->version, drawTransform(), [](const void* sprite, RenderContext& into) {
        static_cast<const Sprite*>(sprite)->drawPicture(into);
    });
}

void Sprite::drawPicture(RenderContext& context) const {
    Rect picture = pictureRectInNode();
    Rect source = sourceRectForPart(rect_, rectRotated_, picture, picture, flipX_, flipY_);
    context.drawTexture(texture_.get(), source, rectRotated_, drawTransform(), picture, flipX_, flipY_,
                        getDisplayedColor(), getDisplayedOpacity());
}

void Sprite::setKeptPicture(bool kept) {
    if (!kept) {
        kept_.reset();
    } else if (!kept_) {
        kept_ = std::make_unique<KeptDraw>();
        // A fresh version each time keeping is switched on stops a picture kept earlier under the
        // same address from matching. Switching on twice changes nothing.
        kept_->version = nextKeptVersion();
    }
}

bool Sprite::KeptDraw::operator==(const KeptDraw& o) const {
    // The version is left out because it follows from this comparison; the transform is left to
    // drawKept(), which receives it separately.
    return texture == o.texture && source == o.source && picture == o.picture && rotated == o.rotated &&
           flipX == o.flipX && flipY == o.flipY && color == o.color && alpha == o.alpha;
}

}  // namespace fw
