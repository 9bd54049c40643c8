/*
 * Resets the people records in two layers. Constructing a kind runs the shared reset first, then
 * the kind's own, which hides the shared one rather than overriding it. Calling a kind's reset on
 * a used record therefore leaves shared stats such as hp untouched.
 */
#include "game/records/PeopleAttribute.h"

void PeopleAttribute::initField() {
    id = 0;
    key.clear();
    name.clear();
    description.clear();
    attackType = coinMin = coinMax = skillId = unlockValue = nowLevel = 0;
    attackSpeed = 0;
    attackRange = attackDamage = hp = 0;
    moveSpeed = crit = 0;
    attackSpeedRun = 0;
    attackRangeRun = attackDamageRun = hpRun = 0;
    moveSpeedRun = critRun = 0;
    walkImage.clear();
    attackImage.clear();
    attackEffectImage.clear();
    // Lock 0 counts as available, since only 1 and 2 have special meanings.
    lock = coinLv2 = coinLv3 = 0;
    rateLv2 = rateLv3 = runTime = attrackTime = attrackEffectTime = 0;
    standFrame = nullptr;
    effectFrame = nullptr;
    walkTexture = nullptr;
    attackTexture = nullptr;
    effectTexture = nullptr;
}

void MyGeneralAttribute::initField() {
    photo.clear();
    bigPhoto.clear();
    level = leaderShip = experience = currentHp = leaderShipRun = 0;
    helmet = nullptr;
    cloth = nullptr;
    arm = nullptr;
    accessory = nullptr;
    // Leaves no list at all, not an empty one, so readers must test for it first.
    skillArray.reset();
}

void MySoliderAttribute::initField() {
    photo.clear();
    currentHp = 0;
    x = y = 0;
    level = 0;
    hpIncrease = hpLastTime = proLastTime = 0;
}

void MyResourceAttribute::initField() {
    key.clear();
    currentHp = x = y = level = 0;
    hpIncrease = hpLastTime = proLastTime = 0;
}

void EnemyAttribute::initField() {
    photo.clear();
    uniquely = currentHp = 0;
    x = y = 0;
    node = bigWayId = smallWayId = 0;
}
