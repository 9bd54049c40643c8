/*
 * Plays a skill's picture once: initialisation fills the grid fields the base class cuts frames
 * from, entering the stage queues the actions, and the callback at their end takes the sprite off
 * its parent.
 */
#include "game/battle/skills/MySkillEffextion.h"

#include "game/records/MySkillAttribute.h"
#include "platform/actions/Actions.h"
#include "platform/base/Log.h"

MySkillEffextion* MySkillEffextion::skillEffextion(const fw::Point& position, MySkillAttribute* skill) {
    auto* effect = new MySkillEffextion();
    if (!effect->initWithSkillAttr(position, skill)) {
        delete effect;
        return nullptr;
    }
    return fw::autoreleased(effect);
}

bool MySkillEffextion::initWithSkillAttr(const fw::Point& position, MySkillAttribute* skill) {
    if (!skill || !init()) return false;
    // initBase() cuts the image by these fields, so they are set before it runs.
    rows = kGrid;
    columns = kGrid;
    imageName = "animation/" + skill->key + ".png";
    setPosition(position);
    // A failed cut still returns true; `animation` stays null, which onEnter() checks.
    if (initBase()) setDisplayFrame(firstFrame.get());
    return true;
}

void MySkillEffextion::onEnter() {
    MyAnimation::onEnter();
    // Entering the stage again must not queue a second run.
    if (started_) return;
    started_ = true;
    fw::CallFuncN* end = fw::CallFuncN::create(this, &MySkillEffextion::endSkill);
    if (!animation) {
        // Nothing to show: the effect goes away by itself on its first step.
        runAction(end);
        return;
    }
    runAction(fw::Sequence::create(fw::Animate::create(animation.get()), end, nullptr));
}

void MySkillEffextion::endSkill(fw::Node* node) {
    updateSelfRemoved();
}

void MySkillEffextion::updateSelfRemoved() {
    MyAnimation::updateSelfRemoved();
}
