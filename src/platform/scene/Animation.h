// Animation: the frames a sprite shows in turn, and how long each stays.
//
// Every frame is shown for `delayPerUnit` seconds; one pass lasts
// frames x delayPerUnit; the Animate action plays `loops` passes and, when
// `restoreOriginalFrame` is set, puts back the frame the sprite showed
// before. The animation retains its frames. AnimationCache keeps animations
// by name.
#pragma once

#include <string>

#include "platform/base/Containers.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/scene/SpriteFrame.h"

namespace fw {

class Animation : public Ref {
public:
    [[nodiscard]] static Animation* create();
    [[nodiscard]] static Animation* createWithSpriteFrames(const Vector<SpriteFrame>& frames,
                                                           float delayPerUnit = 0, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // Adds the whole picture of an image file (through the TextureCache);
    // false and a debug line when it does not load.
    bool addSpriteFrameWithFileName(const std::string& file);
    // Adds `rect` of a texture as an upright, untrimmed frame.
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    [[nodiscard]] const Vector<SpriteFrame>& getFrames() const { return frames_; }
    void setFrames(const Vector<SpriteFrame>& frames) { frames_ = frames; }
    [[nodiscard]] std::size_t getFrameCount() const { return frames_.size(); }

    [[nodiscard]] float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
    // Passes to play; 0 counts as 1.
    [[nodiscard]] unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    [[nodiscard]] bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    // Seconds of one pass: frames x delayPerUnit.
    [[nodiscard]] float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

    // A new (autoreleased) animation sharing the frames.
    [[nodiscard]] Animation* clone() const;

private:
    Animation() = default;

    Vector<SpriteFrame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Named animations, retained while in the cache. Main-thread singleton.
class AnimationCache {
public:
    static AnimationCache* getInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // Null and a debug line when there is none of that name; borrowed.
    [[nodiscard]] Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations() { animations_.clear(); }
    [[nodiscard]] std::size_t animationCount() const { return animations_.size(); }

private:
    AnimationCache() = default;
    StringMap<Animation> animations_;
};

}  // namespace fw
