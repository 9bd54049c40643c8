// MyAnimation: a sprite that plays one image cut into a grid of equal
// frames. The base of the skill effect (MySkillEffextion).
//
// Ownership: `animation` and `firstFrame` are held until
// updateSelfRemoved() lets them go; the image's texture stays in the
// TextureCache. `model` and `util` are the singletons, borrowed. Main
// thread only.
#pragma once

#include <string>

#include "platform/base/RefPtr.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"

class DataModel;
class Util;

class MyAnimation : public fw::Sprite {
public:
    // Seconds each frame is shown unless a subclass sets another delay.
    static constexpr float kDefaultDelay = 0.25f;

    // The sprite's initialisation; fills `model` and `util`.
    bool init() override;
    // Cuts `imageName` into `rows` x `columns` frames of frameWidth x
    // frameHeight (the image size divided and truncated), taken column by
    // column from the top-left cell: the cell of column i and row j at
    // (frameWidth x i, frameHeight x j) of the image; builds
    // `animation` of them at `delay` seconds each and keeps the first one in
    // `firstFrame`. False (nothing built, one log line) when the image does
    // not load or the grid is empty.
    bool initBase();
    // Leaves the stage: actions and timers stop, off its parent with
    // cleanup; the animation and the first frame are let go.
    virtual void updateSelfRemoved();

    [[nodiscard]] const char* kind() const override { return "MyAnimation"; }

    // [SECTION] Fields, in declaration order
    DataModel* model = nullptr;
    Util* util = nullptr;
    std::string imageName;  // image file cut into frames
    int frameWidth = 0;     // pixels of one frame
    int frameHeight = 0;
    int rows = 0;
    int columns = 0;
    float delay = kDefaultDelay;  // seconds per frame
    fw::RefPtr<fw::Animation> animation;
    fw::RefPtr<fw::SpriteFrame> firstFrame;
};
