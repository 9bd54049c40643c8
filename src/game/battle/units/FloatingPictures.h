// FloatingPictures: the battle's pool of floating pictures -- the gold coin,
// the crit mark and a fallen unit's look (SampleAction) and the amount beside the coin
// (SampleLabel). A picture floats up, fades out and takes itself off the
// map through its endAction; off the map it is idle and the next picture
// reuses it, with the actions it ran before, re-initialised. The pool
// belongs to the battle's map layer and is emptied when the battle ends;
// the units reach it through battlePool().
//
// A reused picture starts as a new one would: its frame or text, the
// position, full opacity, scale 1, no tint and no flip. A label is reused for the same text
// when one is idle (laying out a text allocates), for any text only once
// the pool holds many. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/battle/skills/SampleAction.h"
#include "game/battle/skills/SampleLabel.h"
#include "platform/actions/CompositeActions.h"
#include "platform/actions/IntervalActions.h"
#include "platform/base/RefPtr.h"

class FloatingPictures {
public:
    // The pool of the newest battle map layer (which sets it when it is
    // built and clears it when it goes away), or null.
    [[nodiscard]] static FloatingPictures* battlePool() { return s_battlePool; }
    static void setBattlePool(FloatingPictures* pool) { s_battlePool = pool; }

    // The picture of the named frame at `position`, added to `layer` at
    // `z`, moving by `by` in `seconds`, then fading out in `seconds`, then
    // ending. Null (nothing added) without a layer or when the frame is not
    // in the SpriteFrameCache.
    SampleAction* floatPicture(fw::Node* layer, const std::string& frameName, const fw::Point& position,
                               const fw::Point& by, float seconds, int z);
    // The same for a frame that need not be in the cache (a unit's look).
    SampleAction* floatFrame(fw::Node* layer, fw::SpriteFrame* frame, const fw::Point& position,
                             const fw::Point& by, float seconds, int z);
    // Also scales `picture` (one floatPicture gave) to `from` at once, then
    // to `to` in `seconds`.
    void grow(SampleAction* picture, float from, float to, float seconds);
    // The label of `text` at `position` on `layer` at `z`, tinted `color`,
    // moving to `to` in `seconds`, then fading out in `seconds`, then ending.
    SampleLabel* floatLabel(fw::Node* layer, const std::string& text, const fw::Color3B& color,
                            const fw::Point& position, const fw::Point& to, float seconds, int z);

    // The crit mark's frame name in the player's language (looked up once
    // per battle).
    [[nodiscard]] const std::string& critFrameName();

    // Pictures and labels made so far, and how many of them are idle.
    [[nodiscard]] std::size_t size() const { return pictures_.size() + labels_.size(); }
    [[nodiscard]] std::size_t idleCount() const;
    // Lets every picture go (the battle ends); one still floating finishes
    // its actions and goes away with them.
    void clear();

private:
    struct Picture {
        fw::RefPtr<SampleAction> sprite;
        fw::RefPtr<fw::MoveBy> move;
        fw::RefPtr<fw::FadeOut> fade;
        fw::RefPtr<fw::Sequence> away;
        fw::RefPtr<fw::ScaleTo> scaleFrom;  // the growth, made on the first grow()
        fw::RefPtr<fw::ScaleTo> scaleTo;
        fw::RefPtr<fw::Sequence> growth;
    };
    struct Label {
        fw::RefPtr<SampleLabel> label;
        fw::RefPtr<fw::MoveTo> move;
        fw::RefPtr<fw::FadeOut> fade;
        fw::RefPtr<fw::Sequence> away;
    };

    // An idle picture showing `frame`, or a new one (null when it cannot
    // be made).
    Picture* idlePicture(fw::SpriteFrame* frame);
    Label* idleLabel(const std::string& text);

    std::vector<Picture> pictures_;
    std::vector<Label> labels_;
    std::string critFrameName_;

    static inline FloatingPictures* s_battlePool = nullptr;
};
