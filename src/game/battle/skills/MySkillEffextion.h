// MySkillEffextion: the animated picture of a fired skill. It plays the
// skill's effect image ("animation/<key>.png", a 3 x 3 grid) once where the
// skill was dropped and then removes itself. It is only a picture: the
// skill's damage is dealt by Util::addOneSkill when it is dropped.
#pragma once

#include "game/battle/skills/MyAnimation.h"
#include "platform/base/Geometry.h"

class MySkillAttribute;

class MySkillEffextion : public MyAnimation {
public:
    static constexpr int kGrid = 3;  // rows and columns of an effect image

    // A new effect of the skill at `position` (map pixels), playing from
    // the moment it enters the stage; null for a null skill. Without a
    // loadable image it shows nothing and removes itself at once.
    [[nodiscard]] static MySkillEffextion* skillEffextion(const fw::Point& position, MySkillAttribute* skill);
    bool initWithSkillAttr(const fw::Point& position, MySkillAttribute* skill);
    // Starts the animation the first time the effect enters the stage, so
    // an effect that is never added holds nothing.
    void onEnter() override;
    // End of the animation: updateSelfRemoved().
    void endSkill(fw::Node* node);
    void updateSelfRemoved() override;

    [[nodiscard]] const char* kind() const override { return "MySkillEffextion"; }

private:
    bool started_ = false;
};
