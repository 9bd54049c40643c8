// Actor: animations, targeting, attack, damage, health bar, removal and the
// floating pictures.
//
// [SECTION] Index
//   Building     initBase, sheets, facing, health bar
//   Targeting    target lists, nearest target, keeping a target
//   Attack       attack animation, projectile, damage
//   Health       health bar, death, removal
//   Floating     gold and crit pictures
#include "game/battle/units/Actor.h"

#include <cmath>
#include <vector>

#include "game/app/Util.h"
#include "game/battle/units/FloatingPictures.h"
#include "game/data/DataModel.h"
#include "game/records/MySkillAttribute.h"
#include "platform/actions/Actions.h"
#include "platform/base/Prefetch.h"
#include "platform/base/Random.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "platform/sched/TimerFirings.h"

namespace {

constexpr int kSheetColumns = 4;
constexpr int kSheetRows = 4;
constexpr float kPi = 3.14159265358979f;
constexpr float kProjectileSecondsPerPixel = 0.001f;
constexpr float kProjectileTurnSeconds = 0.00001f;
constexpr float kCritFactor = 3.0f;
constexpr float kBarHideMargin = 5.0f;
constexpr int kBarLift = 20;  // bar above the unit while it moves
constexpr int kBarFirstLift = 3;
// The death picture: the unit's look, darkened, sinks for its first half
// and fades in its second while it shrinks to a share of its size.
constexpr float kDeathHalfSeconds = 0.35f;
constexpr float kDeathSink = 8.0f;
constexpr float kDeathShrink = 0.6f;
constexpr fw::Color3B kDeathTint{120, 40, 40};
// A unit's sounds: "sound/" + its key + these.
constexpr const char* kAttackSound = "-attrack.mp3";
constexpr const char* kDeathSound = "-die.mp3";

// Sheet row -> direction slot: soldiers face diagonally, others straight.
constexpr int kSoldierRowSlot[kSheetRows] = {Actor::kSlotA, Actor::kSlotC, Actor::kSlotD, Actor::kSlotB};
// The same row can mean different slots: row 1 is kSlotC on a soldier's sheet but kSlotB on any
// other.
constexpr int kOtherRowSlot[kSheetRows] = {Actor::kSlotA, Actor::kSlotB, Actor::kSlotC, Actor::kSlotD};

// The frames of one row of a sheet of `columns` x `rows` equal cells.
fw::Vector<fw::SpriteFrame> rowFrames(fw::Texture2D* texture, int row, int columns, int rows) {
    fw::Vector<fw::SpriteFrame> frames;
    // Divided as floats, so nothing is truncated: a sheet 130 pixels wide with 4 columns gives
    // cells of 32.5. Callers must pass positive counts, and they rely on at least one frame when
    // they take front().
    const float w = static_cast<float>(texture->getPixelsWide()) / static_cast<float>(columns);
    const float h = static_cast<float>(texture->getPixelsHigh()) / static_cast<float>(rows);
    for (int c = 0; c < columns; ++c) {
        frames.pushBack(fw::SpriteFrame::createWithTexture(
            texture, fw::Rect{static_cast<float>(c) * w, static_cast<float>(row) * h, w, h}));
    }
    return frames;
}

// One row of a unit sheet as an animation, made once for every unit cut
// from the same sheet with the same pace: a crowded field holds thousands
// of units of a few types, and their frames are alike. Kept until the
// battle's map layer ends (Actor::forgetSharedSheets).
struct SheetRow {
    fw::RefPtr<fw::Texture2D> texture;  // held, so its address names it
    int row = 0, columns = 0, rows = 0;
    float delay = 0;
    fw::RefPtr<fw::Animation> animation;
};

std::vector<SheetRow>& sharedSheetRows() {
    static std::vector<SheetRow> rows;
    return rows;
}

fw::Animation* sheetRowAnimation(fw::Texture2D* texture, int row, int columns, int rows, float delay) {
    for (const SheetRow& known : sharedSheetRows()) {
        if (known.texture.get() == texture && known.row == row && known.columns == columns &&
            known.rows == rows && known.delay == delay)
            return known.animation.get();
    }
    fw::Animation* animation =
        fw::Animation::createWithSpriteFrames(rowFrames(texture, row, columns, rows), delay);
    sharedSheetRows().push_back(SheetRow{texture, row, columns, rows, delay, animation});
    return animation;
}

// Degrees from -180 to 180, with 0 along +x and 90 along +y. From (0, 0) to (10, 5) it is about
// 26.6. Two equal points give 0.
float angleDegrees(const fw::Point& from, const fw::Point& to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 180.0f / kPi;
}

// The unit whose target check last found nothing in reach, and the
// scheduler's firing serial then. Its health-bar logic, when it fires right
// after (a unit's timers fire in the order they were scheduled: the check,
// then the bar), sees the field as that scan saw it and need not scan again:
// the same list, positions and states give the same answer.
struct EmptyScan {
    const Actor* unit = nullptr;
    std::uint64_t serial = 0;
};
EmptyScan g_emptyScan;

}  // namespace

float actorDistance(const fw::Node* a, const fw::Node* b) {
    return a->getPosition().distance(b->getPosition());
}

Actor::Actor() {
    model = DataModel::getModel();
    util = Util::getUtil();
}

// A projectile still in flight would call back into this unit.
Actor::~Actor() {
    clearFireSprite();
}

// [SECTION] Building

void Actor::copyFightingValues() {
    attackSpeed = attribute->attackSpeedRun;
    attackRange = attribute->attackRangeRun;
    attackDamage = attribute->attackDamageRun;
    // Only the maximum is refreshed here. hitPoints is left alone, so copying the values again
    // does not heal the unit; initBase() fills hitPoints itself.
    maxHitPoints = attribute->hpRun;
    moveSpeed = attribute->moveSpeedRun;
    crit = attribute->critRun;
}

bool Actor::initBase() {
    if (!attribute) return false;
    level = std::max(1, attribute->nowLevel);
    copyFightingValues();
    hitPoints = static_cast<float>(attribute->hpRun);
    levelRate = 1;
    target = nullptr;
    fireSprite = nullptr;
    // The sounds' file names are made with the unit, not at its first
    // attack or at its end, so that a pooled unit's first death allocates
    // nothing.
    attackSound_.fileFor(attribute, kAttackSound);
    deathSound_.fileFor(attribute, kDeathSound);
    const int* rowSlot = type == kTypeSoldier ? kSoldierRowSlot : kOtherRowSlot;
    if (fw::Texture2D* walk = attribute->walkTexture.get(); walk && type != kTypeResource) {
        for (int row = 0; row < kSheetRows; ++row) {
            walkAnimations[rowSlot[row]] =
                sheetRowAnimation(walk, row, kSheetColumns, kSheetRows, attribute->runTime);
        }
    }
    if (fw::Texture2D* attack = attribute->attackTexture.get()) handleAnimateOrFrame(attack);
    if (fw::Texture2D* effect = attribute->effectTexture.get()) {
        // A money building's single sheet is its looping work animation.
        const float delay = type == kTypeResource ? attribute->runTime : attribute->attrackEffectTime;
        effectAnimation = sheetRowAnimation(effect, 0, kSheetColumns, 1, delay > 0 ? delay : 0.25f);
    }
    if (fw::SpriteFrame* stand = attribute->standFrame.get()) setDisplayFrame(stand);
    return true;
}

void Actor::handleAnimateOrFrame(fw::Texture2D* texture) {
    if (!texture) return;
    const int* rowSlot = type == kTypeSoldier ? kSoldierRowSlot : kOtherRowSlot;
    for (int row = 0; row < kSheetRows; ++row) {
        fw::Animation* attack =
            sheetRowAnimation(texture, row, kSheetColumns, kSheetRows, attribute->attrackTime);
        standFrames[rowSlot[row]] = attack->getFrames().front();
        attackAnimations[rowSlot[row]] = attack;
    }
}

void Actor::forgetSharedSheets() {
    sharedSheetRows().clear();
}

// Reads the image as one row of `frames` cells. On failure neither output is touched, so the
// caller keeps what it had.
bool Actor::makeAnimation(const std::string& path, fw::RefPtr<fw::SpriteFrame>& firstFrameOut,
                          fw::RefPtr<fw::Animation>& animationOut, int frames, float delay) {
    fw::Texture2D* texture = fw::TextureCache::getInstance()->addImage(path);
    if (!texture || frames <= 0) return false;
    fw::Vector<fw::SpriteFrame> cells = rowFrames(texture, 0, frames, 1);
    firstFrameOut = cells.front();
    animationOut = fw::Animation::createWithSpriteFrames(cells, delay);
    return true;
}

// Soldiers split the circle at the axes, others at the diagonals. An angle of 26.6 is therefore
// kSlotA for a soldier and kSlotD for any other unit. Lower bounds are inclusive, so exactly 90 is
// kSlotC for a soldier and kSlotA for the others.
int Actor::slotForAngle(int type, float a) {
    if (type == kTypeSoldier) {
        if (a >= 0 && a < 90) return kSlotA;
        if (a >= -180 && a < -90) return kSlotB;
        if (a >= 90 && a < 180) return kSlotC;
        return kSlotD;  // [-90, 0) and anything not covered (exactly 180)
    }
    if (a >= 45 && a < 135) return kSlotA;
    if (a >= -135 && a < -45) return kSlotB;
    if (a >= -45 && a < 45) return kSlotD;
    return kSlotC;  // [-180, -135) and [135, 180]
}

// The state chooses the set: while fighting it returns the attack animation and remembers the
// matching standing frame, otherwise the walk animation. The state must be set before the call.
// The result is null when that sheet was not loaded.
fw::Animation* Actor::getAction(const fw::Point& from, const fw::Point& to) {
    const int slot = slotForAngle(type, angleDegrees(from, to));
    if (state == kStateFighting) {
        attackAction = attackAnimations[slot];
        afterAttackFrame = standFrames[slot];
        return attackAction.get();
    }
    walkAction = walkAnimations[slot];
    return walkAction.get();
}

void Actor::createHealthBar(fw::Node* layer, const char* barFrame, const char* backFrame) {
    fw::Sprite* barSprite = fw::Sprite::createWithSpriteFrameName(barFrame);
    healthBarBack = fw::Sprite::createWithSpriteFrameName(backFrame);
    if (barSprite) {
        healthBar = fw::ProgressTimer::create(barSprite);
        healthBar->setType(fw::ProgressTimerType::Bar);
        healthBar->setMidpoint(fw::Point{0, 0});
        healthBar->setBarChangeRate(fw::Point{1, 0});
        healthBar->setPercentage(100);
    }
    const fw::Point at{getPositionX(), getPositionY() + getContentSize().height / 2 + kBarFirstLift};
    // The back first: at the same z-order the bar added after it shows on top.
    for (fw::Node* node :
         {static_cast<fw::Node*>(healthBarBack.get()), static_cast<fw::Node*>(healthBar.get())}) {
        if (!node) continue;
        node->setPosition(at);
        node->setVisible(false);
        if (layer) layer->addChild(node, kZHealthBar);
    }
}

fw::Node* Actor::mapLayer() const {
    if (getParent()) return getParent();
    return mapNodeOf(model->gameLayer);
}

// [SECTION] Targeting

const fw::Vector<fw::Node>* Actor::getTargetArray() const {
    if (type == kTypeEnemy) return &model->myActors;
    if (type == kTypeSoldier || type == kTypeGeneral) return &model->enemies;
    // Other types, such as money buildings, have no target list, so getClosestTarget() finds
    // nothing for them.
    return nullptr;
}

Actor* Actor::getClosestTarget() const {
    const fw::Vector<fw::Node>* list = getTargetArray();
    if (!list) return nullptr;
    Actor* best = nullptr;
    float bestDistance = static_cast<float>(attackRange);
    // A unit surely farther than the best so far is passed over on its
    // squared distance, without a root and without reading its state (a
    // crowded list is thousands of units); the margin covers the rounding
    // of both sides, so the choice is the one the exact distances make.
    constexpr float kMargin = 1.0f + 1e-4f;
    float farSquared = bestDistance * bestDistance * kMargin;
    const fw::Point here = getPosition();
    // The positions a few units ahead are asked for while this one is
    // looked at: each unit is a separate object, rarely in the cache.
    constexpr std::size_t kAhead = 16;
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) fw::prefetch(&(*list)[i + kAhead]->getPosition());
        fw::Node* node = (*list)[i];
        if ((node->getPosition() - here).lengthSquared() > farSquared) continue;
        auto* other = static_cast<Actor*>(node);
        if (other->state == kStateDead || other->removalMarked) continue;
        const float distance = actorDistance(this, other);
        if (distance < bestDistance) {
            best = other;
            bestDistance = distance;
            farSquared = bestDistance * bestDistance * kMargin;
        }
    }
    return best;
}

void Actor::checkTarget(float) {
    // The health bar follows the unit a callback or two later; its nodes
    // are separate objects, asked for now.
    for (const fw::Node* bar : {static_cast<const fw::Node*>(healthBar.get()),
                                static_cast<const fw::Node*>(healthBarBack.get())})
        if (bar) fw::prefetchObject(&bar->getPosition());
    if (target && target->removalMarked) target = nullptr;
    if (target && target->state != kStateDead && target->hitPoints > 0 &&
        actorDistance(this, target.get()) <= static_cast<float>(attackRange))
        return;
    target = getClosestTarget();
    if (!target) g_emptyScan = EmptyScan{this, fw::timerFiringSerial()};
}

// [SECTION] Attack

void Actor::beginAttack() {
    if (!target) return;
    fw::Animation* animation = getAction(getPosition(), target->getPosition());
    playAttackEffect();
    // Without an attack animation the sound and the projectile still go ahead.
    if (animation) runAction(attackSequenceFor(animation));
    beginFiring();
}

fw::Sequence* Actor::attackSequenceFor(fw::Animation* animation) {
    if (attackSequence_ && !attackSequence_->getTarget()) {
        attackAnimate_->initWithAnimation(animation);
        attackSequence_->retime();
        return attackSequence_.get();
    }
    attackAnimate_ = fw::Animate::create(animation);
    attackSequence_ = fw::Sequence::create(
        attackAnimate_.get(),
        fw::CallFuncN::createWithFunction([this](fw::Node* n) { finishAttack(n); }, nullptr));
    return attackSequence_.get();
}

void Actor::finishAttack(fw::Node*) {
    // Stops every action of the unit, not just the attack, before the standing frame for the
    // attack's direction is shown.
    stopAllActions();
    if (afterAttackFrame) setDisplayFrame(afterAttackFrame.get());
}

const std::string& Actor::KeyedSound::fileFor(const PeopleAttribute* record, const char* suffix) {
    if (madeFor != record) {
        file = "sound/" + record->key + suffix;
        madeFor = record;
    }
    return file;
}

void Actor::playAttackEffect() {
    util->playAttackEffect(attackSound_.fileFor(attribute, kAttackSound));
}

void Actor::beginFiring() {
    if (!target || target->state == kStateDead || !attribute->effectFrame) return;
    fw::Node* layer = mapLayer();
    if (!layer) return;
    // A unit has one projectile at a time. A new shot ends the one still flying, whose
    // finishFiring() then never runs, so that earlier shot deals no damage.
    clearFireSprite();
    fireSprite = projectileFor(attribute->effectFrame.get());
    if (!fireSprite) return;
    fireSprite->setPosition(getPosition());
    layer->addChild(fireSprite.get(), kZProjectile);
    // The aim is fixed at launch: the projectile flies to where the target stood and does not
    // follow it.
    const fw::Point aim = target->getPosition();
    // The sprite is mirrored, so it is turned by 180 minus the angle: a target straight along +x
    // gives 180, one straight along +y gives 90.
    const float rotation = 180.0f - angleDegrees(fireSprite->getPosition(), aim);
    const float flight = fireSprite->getPosition().distance(aim) * kProjectileSecondsPerPixel;
    fireSprite->runAction(flightFor(rotation, flight, aim));
}

fw::Sprite* Actor::projectileFor(fw::SpriteFrame* frame) {
    if (!shot_.sprite) {
        shot_.sprite = fw::Sprite::createWithSpriteFrame(frame);
    } else {
        // What the last flight changed: the turn and the effect's frames.
        shot_.sprite->setDisplayFrame(frame);
        shot_.sprite->setRotation(0);
    }
    if (shot_.sprite) {
        shot_.sprite->setTag(0);
        shot_.sprite->setFlipX(true);
    }
    return shot_.sprite.get();
}

fw::Sequence* Actor::flightFor(float rotation, float seconds, const fw::Point& aim) {
    const bool animated = effectAnimation != nullptr;
    // Reuse needs a flight that no node is running and that has the same steps. If the effect
    // animation has appeared or gone since, the sequence must be rebuilt, because its steps cannot
    // be added or dropped here.
    if (shot_.flight && !shot_.flight->getTarget() && (shot_.animate != nullptr) == animated) {
        shot_.turn->initWithDuration(kProjectileTurnSeconds, rotation);
        shot_.move->initWithDuration(seconds, aim);
        if (animated) shot_.animate->initWithAnimation(effectAnimation.get());
        shot_.flight->retime();
        return shot_.flight.get();
    }
    shot_.turn = fw::RotateTo::create(kProjectileTurnSeconds, rotation);
    shot_.move = fw::MoveTo::create(seconds, aim);
    shot_.animate = animated ? fw::Animate::create(effectAnimation.get()) : nullptr;
    std::vector<fw::FiniteTimeAction*> steps{shot_.turn.get(), shot_.move.get()};
    if (animated) steps.push_back(shot_.animate.get());
    // The callback comes last, so damage falls after the turn, the move and any effect frames.
    // With a 300 pixel flight and four effect frames of 0.25 seconds that is about 1.3 seconds
    // after launch.
    steps.push_back(fw::CallFuncN::createWithFunction([this](fw::Node* n) { finishFiring(n); }, nullptr));
    shot_.flight = fw::Sequence::createWithList(steps);
    return shot_.flight.get();
}

void Actor::finishFiring(fw::Node*) {
    // The hit goes to the target held at this moment, with the attacker's current damage and crit.
    // If the target has been dropped during the flight, nobody is hit.
    if (target) target->addAttrack(this);
    clearFireSprite();
}

void Actor::clearFireSprite() {
    if (!fireSprite) return;
    // The field is emptied first and a local reference holds the sprite, because this can run from
    // the sprite's own action callback. The sprite object itself stays in shot_ for the next
    // launch.
    fw::RefPtr<fw::Sprite> sprite = fireSprite;
    fireSprite = nullptr;
    sprite->stopAllActions();
    sprite->removeFromParentAndCleanup(true);
}

namespace {

// While its shield lasts a unit takes the protection record's share of
// each hit. A hit that brings the unit to 0 kills it; a player unit's death
// counts once in the battle's losses.
void applyDamage(Actor* unit, float damage) {
    const ProtectionAttribute* shield = unit->model->protectionAttr.get();
    if (unit->proLastTime > 0 && shield) damage *= shield->rate;
    unit->hitPoints -= damage;
    if (unit->hitPoints > 0 || unit->state == Actor::kStateDead) return;
    if (unit->type == Actor::kTypeSoldier || unit->type == Actor::kTypeResource)
        unit->model->killSoldierNum += 1;
    unit->state = Actor::kStateDead;
}

}  // namespace

void Actor::addAttrack(Actor* attacker) {
    if (!attacker) return;
    float damage = static_cast<float>(attacker->attackDamage);
    // One of 101 values from 0.00 to 1.00. A crit of 0.25 beats 0.00 to 0.24, so 25 of the 101
    // draws triple the damage, for example from 40 to 120. A crit of 0 never does.
    const float r = static_cast<float>(fw::Random::next() % 101) / 100.0f;
    if (attacker->crit > r) {
        damage *= kCritFactor;
        addCrit(getPosition());
    }
    applyDamage(this, damage);
}

void Actor::addSkill(MySkillAttribute* skill) {
    if (!skill) return;
    applyDamage(this, static_cast<float>(skill->value));
}

// [SECTION] Health

void Actor::healthBarLogic(float) {
    if (healthBar) {
        const fw::Point at{getPositionX(), getPositionY() + getContentSize().height / 2 + kBarLift};
        healthBar->setPosition(at);
        if (healthBarBack) healthBarBack->setPosition(at);
        const float percent = maxHitPoints > 0 ? hitPoints / static_cast<float>(maxHitPoints) * 100.0f : 0.0f;
        healthBar->setPercentage(percent);
        const bool hurt = hitPoints < static_cast<float>(maxHitPoints) - kBarHideMargin;
        healthBar->setVisible(hurt);
        if (healthBarBack) healthBarBack->setVisible(hurt);
        if (percent <= 0) state = kStateDead;
    }
    if (state == kStateDead) {
        died();
        return;
    }
    if (target) return;
    const bool justScanned = g_emptyScan.unit == this && g_emptyScan.serial + 1 == fw::timerFiringSerial();
    if (!justScanned) target = getClosestTarget();
}

void Actor::died() {
    if (attribute) util->playAttackEffect(deathSound_.fileFor(attribute, kDeathSound));
    addDeathPicture();
    updateSelfRemoved();
}

// The bars and the repair and shield sprites are removed one by one because they are separate
// nodes. The state is set first, so other units no longer choose this one as a target.
void Actor::updateSelfRemoved() {
    state = kStateDead;
    if (healthBar) healthBar->removeFromParentAndCleanup(true);
    if (healthBarBack) healthBarBack->removeFromParentAndCleanup(true);
    clearFireSprite();
    target = nullptr;
    for (fw::Sprite* effect : {repairSprite.get(), shieldBottom.get(), shieldTop.get()})
        if (effect) effect->removeFromParentAndCleanup(true);
    effectAnimation = nullptr;
    fw::RefPtr<Actor> keep(this);  // the parent may hold the last reference
    removeFromParentAndCleanup(true);
}

bool Actor::isOnField() const {
    return state != kStateDead && getParent() != nullptr;
}

// Also covers a unit taken off the stage without updateSelfRemoved(), for instance together with
// its layer: its projectile must not go on and call back into it.
void Actor::cleanup() {
    target = nullptr;
    clearFireSprite();
    fw::Sprite::cleanup();
}

// [SECTION] Floating pictures

FloatingPictures* Actor::floatingPictures() const {
    return model->gameLayer ? FloatingPictures::battlePool() : nullptr;
}

void Actor::addOneGold(int amount, const fw::Point& position) {
    FloatingPictures* pictures = floatingPictures();
    if (!pictures) return;
    fw::Node* layer = mapLayer();
    const float rise = 50.0f * model->scale.height;
    SampleAction* coin =
        pictures->floatPicture(layer, "game-money.png", position, fw::Point{0, rise}, 0.4f, kZFloating);
    if (!coin) return;
    const float x = position.x + coin->getContentSize().width;
    pictures->floatLabel(layer, std::to_string(amount), fw::Color3B{100, 0, 100}, fw::Point{x, position.y},
                         fw::Point{x, position.y + rise}, 0.4f, kZFloating);
}

void Actor::addCrit(const fw::Point& position) {
    FloatingPictures* pictures = floatingPictures();
    if (!pictures) return;
    SampleAction* picture =
        pictures->floatPicture(mapLayer(), pictures->critFrameName(), fw::Point{position.x, position.y + 50},
                               fw::Point{0, 80.0f * model->scale.height}, 0.3f, kZFloating);
    if (picture) pictures->grow(picture, 0.5f, 1.5f, 0.3f);
}

void Actor::addDeathPicture() {
    FloatingPictures* pictures = floatingPictures();
    fw::SpriteFrame* look = displayFrame();
    if (!pictures || !look) return;
    SampleAction* body = pictures->floatFrame(mapLayer(), look, getPosition(), fw::Point{0, -kDeathSink},
                                              kDeathHalfSeconds, getZOrder());
    if (!body) return;
    body->setColor(kDeathTint);
    body->setFlipX(isFlipX());
    pictures->grow(body, getScale(), getScale() * kDeathShrink, 2 * kDeathHalfSeconds);
}
