/*
 * Draws the share of a sprite's picture that a percentage calls for. The setters clamp and store,
 * visibleRectInNode() turns the stored values into a rectangle, and draw() cuts that against the
 * sprite's picture and emits at most one drawTexture. The sprite is not drawn itself: its texture,
 * frame rect and flips are read at each draw, while its size is copied in setSprite().
 */
#include "platform/scene/ProgressTimer.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/RenderContext.h"

namespace fw {

namespace {
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        FW_LOGD("PROGRESS", "no progress timer of a null sprite");
        return nullptr;
    }
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    return autoreleased(timer);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite != sprite_.get()) SceneChanges::note();
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // The comparison uses the clamped value, so going from 100 to 130 stores 100 again and counts
    // as no change.
    const float clamped = std::clamp(percentage, 0.0f, 100.0f);
    if (clamped != percentage_) SceneChanges::note();
    percentage_ = clamped;
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    const Point clamped{clamp01(midpoint.x), clamp01(midpoint.y)};
    if (!(clamped == midpoint_)) SceneChanges::note();
    midpoint_ = clamped;
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    const Point clamped{clamp01(rate.x), clamp01(rate.y)};
    if (!(clamped == barChangeRate_)) SceneChanges::note();
    barChangeRate_ = clamped;
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (sprite_) sprite_->setColor(color);
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

// With a size of 200 x 50, midpoint (0, 0), rate (1, 0) and 25 percent, both lengths are 50 and
// the origin is (0, 0). Reversed, the midpoint becomes (1, 1), so x is 1 * (200 - 50) = 150 and y
// stays 0.
Rect ProgressTimer::visibleRectInNode() const {
    const Size& size = getContentSize();
    if (percentage_ <= 0) return {};
    if (type_ == ProgressTimerType::Radial) return {Point(), size};
    // Per axis: the visible length is the whole side where the rate is 0 and
    // the percentage of it where the rate is 1; it grows out of the midpoint.
    Point mid = reverse_ ? Point(1 - midpoint_.x, 1 - midpoint_.y) : midpoint_;
    auto visibleLength = [&](float side, float rate) {
        return side * (1 - rate) + side * rate * percentage_ / 100.0f;
    };
    float width = visibleLength(size.width, barChangeRate_.x);
    float height = visibleLength(size.height, barChangeRate_.y);
    return {mid.x * (size.width - width), mid.y * (size.height - height), width, height};
}

void ProgressTimer::draw(RenderContext& context) {
    Texture2D* texture = sprite_ ? sprite_->getTexture() : nullptr;
    if (!texture) return;
    Rect visible = visibleRectInNode();
    if (visible.size.width <= 0 || visible.size.height <= 0) return;
    Rect picture = sprite_->pictureRectInNode();
    // A trimmed picture can be smaller than the node, so a low percentage may cover only margin
    // and leave nothing to draw.
    Rect part = picture.intersection(visible);
    if (part.size.width <= 0 || part.size.height <= 0) return;
    bool flipX = sprite_->isFlipX();
    bool flipY = sprite_->isFlipY();
    // The source is cut by the same part as the destination, so the picture is revealed rather
    // than squeezed.
    Rect source = sourceRectForPart(sprite_->getTextureRect(), sprite_->isTextureRectRotated(), picture, part,
                                    flipX, flipY);
    context.drawTexture(texture, source, sprite_->isTextureRectRotated(), drawTransform(), part, flipX, flipY,
                        getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace fw
