/*
 * Builds animations out of sprite frames and keeps them by name in one shared cache. The factories
 * return autoreleased objects, so a caller who wants to keep one must retain it or add it to the
 * AnimationCache.
 */
#include "platform/scene/Animation.h"

#include "platform/base/Log.h"
#include "platform/scene/TextureCache.h"

namespace fw {

Animation* Animation::create() {
    return autoreleased(new Animation());
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    animation->frames_ = frames;
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    frames_.pushBack(frame);
}

bool Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    // Checked before anything is appended, so a failed load leaves the frame list as it was.
    if (!texture) {
        FW_LOGD("ANIMATION", "frame image %s does not load", file.c_str());
        return false;
    }
    addSpriteFrameWithTexture(texture, Rect(Point(), texture->getContentSize()));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    frames_.pushBack(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    // The factory takes no restore flag, so that one is copied separately. A field added to
    // Animation must be copied here too, or clones lose it.
    Animation* copy = createWithSpriteFrames(frames_, delayPerUnit_, loops_);
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache cache;
    return &cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    animations_.set(name, animation);
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    Animation* animation = animations_.get(name);
    // Only logged; callers have to handle the null themselves.
    if (!animation) FW_LOGD("ANIMATION", "no animation named '%s'", name.c_str());
    return animation;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    animations_.erase(name);
}

}  // namespace fw
