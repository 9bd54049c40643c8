/*
 * Creates a sprite from a cached frame and supplies the callback that dismantles it. The sprite is
 * returned autoreleased, so the caller has to add it to a parent to keep it.
 */
#include "game/battle/skills/SampleAction.h"

#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

SampleAction* SampleAction::sampleAction(const fw::Point& position, const std::string& frameName) {
    fw::SpriteFrame* frame = fw::SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    auto* sprite = new SampleAction();
    if (!frame || !sprite->initWithSpriteFrame(frame)) {
        FW_LOGD("SKILL", "no floating picture: frame '%s' missing", frameName.c_str());
        delete sprite;
        return nullptr;
    }
    sprite->setPosition(position);
    return fw::autoreleased(sprite);
}

void SampleAction::endAction(fw::Node* node) {
    if (!node) return;
    // Leaving the parent may drop the last other reference, so this one lasts until the function
    // returns.
    const fw::RefPtr<fw::Node> keep(node);
    node->removeAllChildren(true);
    node->stopAllActions();
    node->unscheduleAllSelectors();
    node->removeFromParentAndCleanup(true);
}
