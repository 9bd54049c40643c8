// ProgressTimer: shows part of a sprite's picture as a progress indicator.
//
// Bar type: the visible part grows from `midpoint` (normalised, (0, 0) =
// lower-left corner) as the percentage rises, along the axes selected by
// `barChangeRate` (1 = the axis follows the percentage, 0 = always whole).
// Midpoint (0, 0) with rate (1, 0) is a bar filling from the left; midpoint
// (1, 0) fills from the right; (0.5, 0.5) grows from the centre. Reverse
// progress mirrors the midpoint (fills from the other side).
//
// Radial type: drawn as the whole picture while the percentage is above 0
// (no pie cut).
//
// The timer has the sprite's content size and its own transform (the
// sprite's position, scale and rotation are not used); its colour and
// opacity tint the picture, and setting them also sets the sprite's. draw()
// emits one drawTexture of the visible part: the clipped source rect and
// the matching destination rect.
#pragma once

#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"

namespace fw {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node {
public:
    using Type = ProgressTimerType;

    // A radial timer at 0 percent around `sprite` (retained); null for a
    // null sprite.
    [[nodiscard]] static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    [[nodiscard]] Sprite* getSprite() const { return sprite_.get(); }

    void setType(ProgressTimerType type) {
        if (type_ != type) SceneChanges::note();
        type_ = type;
    }
    [[nodiscard]] ProgressTimerType getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    [[nodiscard]] float getPercentage() const { return percentage_; }
    // Each coordinate clamped to 0..1.
    void setMidpoint(const Point& midpoint);
    [[nodiscard]] const Point& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Point& rate);
    [[nodiscard]] const Point& getBarChangeRate() const { return barChangeRate_; }
    void setReverseProgress(bool reverse) {
        if (reverse_ != reverse) SceneChanges::note();
        reverse_ = reverse;
    }
    [[nodiscard]] bool isReverseDirection() const { return reverse_; }

    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

    // The part of node space shown now (before intersecting with the
    // sprite's trimmed picture); empty at 0 percent.
    [[nodiscard]] Rect visibleRectInNode() const;

    void draw(RenderContext& context) override;
    [[nodiscard]] const char* kind() const override { return "ProgressTimer"; }

private:
    RefPtr<Sprite> sprite_;
    ProgressTimerType type_ = ProgressTimerType::Radial;
    float percentage_ = 0;
    Point midpoint_{0.5f, 0.5f};
    Point barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace fw
