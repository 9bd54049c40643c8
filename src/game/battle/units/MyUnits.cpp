// The player's units: the fighting logic of soldiers and the general, the
// three factories, payments of money buildings, the general's skill
// cool-downs and each kind's way of leaving the field.
#include "game/battle/units/MyUnits.h"

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/units/Gold.h"
#include "game/data/DataModel.h"
#include "platform/actions/Actions.h"

namespace {

constexpr float kPaymentCheckInterval = 0.5f;
constexpr float kFullPercent = 100.0f;
// The player's soldiers and buildings wear green bars (the general its own
// larger one), the enemies red.
constexpr const char* kOwnBar = "game-blood2.png";

// Binds the attribute and builds the unit's looks; shared by the three kinds.
bool initPlayerUnit(Actor* unit, PeopleAttribute* attribute, int type) {
    // A false return from here leaves the unit half built; the my() that made it then deletes it.
    if (!unit->fw::Sprite::init()) return false;
    unit->attribute = attribute;
    unit->type = type;
    if (!unit->initBase()) return false;
    unit->state = Actor::kStateIdle;
    return true;
}

// Links a unit and its point both ways.
void linkPoint(Actor* unit, fw::RefPtr<PointNode>& slot, PointNode* point) {
    slot = point;
    if (point) point->unit = unit;
}

// Makes the point placeable again, since UnitFactory builds only on a point whose kind is the free
// one. The parameter is a reference to the unit's own member, so it is cleared last; a second call
// finds it null and does nothing.
void freePoint(fw::RefPtr<PointNode>& point, int freeKind) {
    if (!point) return;
    point->kind = freeKind;
    point->unit = nullptr;
    point = nullptr;
}

}  // namespace

// [SECTION] Fighting logic

void My::myLogic(float) {
    if (state == kStateDead) return;
    // A target already held is kept; the search runs only when there is none.
    if (!target) target = getClosestTarget();
    if (target) {
        if (state == kStateIdle) {
            // Actions are stopped only on the step from idle to fighting. Stopping them on every
            // call could cut short what the previous beginAttack started.
            stopAllActions();
            state = kStateFighting;
        }
        beginAttack();
    } else if (state == kStateFighting) {
        // Reached when the target is gone and the search found no other. Going back to idle lets
        // the next target pass through the branch above again.
        clearFireSprite();
        state = kStateIdle;
    }
}

// [SECTION] Soldiers

MySolider* MySolider::my(MySoliderAttribute* attribute, const fw::Point& position, fw::Node* layer,
                         PointNode* point) {
    if (!attribute) return nullptr;
    auto* unit = new MySolider();
    if (!unit->initWithSoliderAttr(attribute)) {
        delete unit;
        return nullptr;
    }
    // Up to here a failed init had to delete the unit by hand; from now on its creation reference
    // is released for us, and a delete would free it twice.
    fw::autoreleased(unit);
    unit->setPosition(position);
    if (layer) layer->addChild(unit, 0);
    unit->initRepair();
    unit->initProtect();
    linkPoint(unit, unit->point, point);
    unit->createHealthBar(layer, kOwnBar, "game-bloodbottom.png");
    unit->schedule(&My::myLogic, attribute->attackSpeedRun);
    unit->schedule(&Actor::checkTarget);
    unit->schedule(&Actor::healthBarLogic);
    return unit;
}

bool MySolider::initWithSoliderAttr(MySoliderAttribute* attribute) {
    if (!initPlayerUnit(this, attribute, kTypeSoldier)) return false;
    schedule(&Actor::updateStatus);
    return true;
}

void MySolider::backRunData() {
    auto* record = static_cast<MySoliderAttribute*>(attribute);
    // The order matters: updateAtt(false) works from the level, and the hit points are then
    // limited by the resulting maximum. With a maximum of 300, a saved 500 becomes 300 and a saved
    // -5 becomes 0. The inner max keeps the upper bound from falling below 0, which std::clamp
    // does not allow.
    level = std::clamp(record->level, 1, 3);
    updateAtt(false);
    hitPoints = static_cast<float>(std::clamp(record->currentHp, 0, std::max(maxHitPoints, 0)));
    hpIncrease = record->hpIncrease;
    hpLastTime = record->hpLastTime;
    proLastTime = record->proLastTime;
}

void MySolider::updateSelfRemoved() {
    // The point is given back first, while the unit is certain to be alive; the base removal may
    // drop its last reference.
    freePoint(point, PointNode::kSoldierFree);
    Actor::updateSelfRemoved();
}

// [SECTION] Money buildings

MyResource* MyResource::my(MyResourceAttribute* attribute, const fw::Point& position, fw::Node* layer,
                           PointNode* point) {
    if (!attribute) return nullptr;
    auto* unit = new MyResource();
    if (!unit->initWithResourceAttr(attribute)) {
        delete unit;
        return nullptr;
    }
    fw::autoreleased(unit);
    unit->setPosition(position);
    linkPoint(unit, unit->point, point);
    if (layer) layer->addChild(unit, 0);
    unit->createHealthBar(layer, kOwnBar, "game-bloodbottom.png");
    unit->schedule(&MyResource::checkGenMoney, kPaymentCheckInterval);
    unit->schedule(&Actor::healthBarLogic);
    // The looping effect is optional; a building without an animation still pays.
    if (unit->effectAnimation)
        unit->runAction(fw::RepeatForever::create(fw::Animate::create(unit->effectAnimation.get())));
    return unit;
}

bool MyResource::initWithResourceAttr(MyResourceAttribute* attribute) {
    if (!initPlayerUnit(this, attribute, kTypeResource)) return false;
    schedule(&Actor::updateStatus);
    return true;
}

void MyResource::backRunData() {
    auto* record = static_cast<MyResourceAttribute*>(attribute);
    level = std::clamp(record->level, 1, 3);
    updateAtt(false);
    hitPoints = static_cast<float>(std::clamp(record->currentHp, 0, std::max(maxHitPoints, 0)));
    hpLastTime = record->hpLastTime;
    hpIncrease = record->hpIncrease;
    proLastTime = record->proLastTime;
    // Restores the time already waited, so a continued battle does not start the payment period
    // afresh.
    genTimer = record->genTimer;
}

// For a money building attackSpeed is the payment period and attackDamage the amount. Time beyond
// the period is carried over: with a period of 2 s, a genTimer of 2.3 pays once and leaves 0.3. A
// long dt still pays once per call; at 5 s it leaves 3, and the next check pays again.
void MyResource::checkGenMoney(float dt) {
    if (state == kStateDead) return;
    genTimer += dt;
    if (genTimer < attackSpeed) return;
    Gold(*model).change(attackDamage);
    genTimer -= attackSpeed;
    addOneGold(attackDamage, getPosition());
}

void MyResource::updateSelfRemoved() {
    freePoint(point, PointNode::kResourceFree);
    Actor::updateSelfRemoved();
}

// [SECTION] The general

MyGeneral* MyGeneral::my(MyGeneralAttribute* attribute, const fw::Point& position, fw::Node* layer) {
    if (!attribute) return nullptr;
    auto* unit = new MyGeneral();
    if (!unit->initGeneralWithAttr(attribute)) {
        delete unit;
        return nullptr;
    }
    fw::autoreleased(unit);
    unit->setPosition(position);
    if (layer) layer->addChild(unit, 0);
    unit->createHealthBar(layer, "game-blood1.png", "game-bloodbottom1.png");
    unit->schedule(&My::myLogic, attribute->attackSpeedRun);
    unit->schedule(&Actor::checkTarget);
    if (attribute->skillArray) {
        for (MySkillAttribute* skill : *attribute->skillArray) {
            // The bar rises one percent per call, so a hundredth of the cool-down time fills it
            // from empty in the whole time: 30 gives a step every 0.3 s. The float divisor keeps
            // the fraction.
            const float interval = skill->coolingTimeRun / 100.0f;
            if (skill->attrackType == 1) unit->schedule(&MyGeneral::checkSkill1Cooltime, interval);
            if (skill->attrackType == 2) unit->schedule(&MyGeneral::checkSkill2Cooltime, interval);
        }
    }
    unit->schedule(&Actor::healthBarLogic);
    return unit;
}

bool MyGeneral::initGeneralWithAttr(MyGeneralAttribute* attribute) {
    if (!initPlayerUnit(this, attribute, kTypeGeneral)) return false;
    // The starting health; UnitFactory::addMyGeneral may lower it afterwards to what was carried
    // over.
    hitPoints = static_cast<float>(attribute->hpRun);
    return true;
}

namespace {

// The HUD's bar itself holds the cool-down's progress, so without a HUD or a bar nothing advances.
// The min stops it at 100.
void raiseCooldown(DataModel* model, int attrackType) {
    GameHUDLayer* hud = GameHUDLayer::current();
    if (!hud) return;
    fw::ProgressTimer* bar = hud->skillTimer(attrackType);
    fw::Sprite* ready = hud->skillReady(attrackType);
    if (!bar) return;
    if (bar->getPercentage() < kFullPercent) {
        bar->setPercentage(std::min(kFullPercent, bar->getPercentage() + 1.0f));
        if (ready) ready->setVisible(false);
    }
    // Checked apart from the raise, so the ready picture appears on the call that fills the bar
    // (99 to 100) and also when the bar was full already.
    if (bar->getPercentage() >= kFullPercent && ready) ready->setVisible(true);
}

}  // namespace

void MyGeneral::checkSkill1Cooltime(float) {
    raiseCooldown(model, 1);
}
void MyGeneral::checkSkill2Cooltime(float) {
    raiseCooldown(model, 2);
}

// The level is marked over and lost (levelState -1) before the removal and the dialog, so code run
// by either finds the final state.
void MyGeneral::updateSelfRemoved() {
    model->isLevelOver = true;
    model->isLevelEndShown = false;
    if (model->currentLevelAttr) model->currentLevelAttr->levelState = -1;
    // `model` is a member and is read again after the base removal, which may release the unit;
    // this reference keeps the general alive until the function ends.
    fw::RefPtr<MyGeneral> keep(this);
    Actor::updateSelfRemoved();
    if (model->hudLayer) model->hudLayer->genLevelEndDialog(nullptr);
}
