/*
 * Puts a skill into its default state, with no pictures held.
 */
#include "game/records/MySkillAttribute.h"

void MySkillAttribute::initField() {
    animationName.clear();
    attrackRange = 0;
    attrackType = 1;
    continueTime = 0;
    coolingTime = 100;
    description.clear();
    enDes.clear();
    enName.clear();
    id = 0;
    key.clear();
    name.clear();
    shapeType = 1;
    value = 0;
    // The effective values repeat the stored defaults above, so both sets agree (cool-down 100 in
    // each) until they are recomputed.
    attrackRangeRun = 0;
    attrackTypeRun = 1;
    continueTimeRun = 0;
    coolingTimeRun = 100;
    valueRun = 0;
    imagePath.clear();
    firstFrame = nullptr;
    texture = nullptr;
}
