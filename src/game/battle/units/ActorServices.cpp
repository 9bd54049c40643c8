// Actor: the unit menu's services -- upgrade, repair, shield and sale --
// their prices, the repair and shield pictures and the per-frame status
// update that runs repairs and shields out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/app/Util.h"
#include "game/battle/units/Actor.h"
#include "game/battle/units/Gold.h"
#include "game/battle/units/MyUnits.h"
#include "game/battle/units/Rates.h"
#include "game/data/DataModel.h"
#include "platform/actions/Actions.h"
#include "platform/scene/TextureCache.h"

namespace {

constexpr int kMaxLevel = 3;
constexpr float kRepairSeconds = 10.0f;  // a unit at zero is full after this long
constexpr float kEffectScale = 1.5f;
constexpr float kEffectDelay = 0.25f;
constexpr int kZShieldBottom = 5000;
constexpr const char* kLevelPip = "game-levelpip.png";
constexpr float kPipGap = 1.0f;   // between two pips
constexpr float kPipLift = 2.0f;  // the row's bottom above the unit's top
// The repair record's cost rate counts in thousandths, so that the price is
// exact integer arithmetic (a float product lands just under a whole price).
constexpr std::int64_t kRateUnits = 1000;

// Without a HUD layer this does nothing, so the actions below can call it unconditionally.
void closeMenu(DataModel* model) {
    if (model->hudLayer) model->hudLayer->resumeFromDialog();
}

}  // namespace

// [SECTION] Prices

int Actor::investedMoney() const {
    // Adds to the purchase price the upgrade price of each level reached. With coinMax 100,
    // coinLv2 50 and coinLv3 80, levels 1, 2 and 3 give 100, 150 and 230. needRepair and canSell
    // both build on this sum, so a change here moves both prices.
    if (!attribute) return 0;
    int invested = attribute->coinMax;
    if (level >= 2) invested += attribute->coinLv2;
    if (level >= 3) invested += attribute->coinLv3;
    return invested;
}

// One number carries three answers: -1 when no upgrade is offered, 0 at the last level, otherwise
// the price of the next level. Resource units are also capped by the level record; without that
// record the cap is 0, so one at level 1 already gets -1.
int Actor::canUpdate() const {
    if (!attribute) return -1;
    const int resourceMax = model->currentLevelAttr ? model->currentLevelAttr->resourseMax : 0;
    if ((type == kTypeResource && level >= resourceMax) || level > kMaxLevel) return -1;
    if (level == 1) return attribute->coinLv2;
    if (level == 2) return attribute->coinLv3;
    return 0;
}

// missing / maximum x invested x rate, rounded down, and at least 1 for
// any whole hit point missing: a repair is never free.
int Actor::needRepair() const {
    if (hitPoints >= static_cast<float>(maxHitPoints) || maxHitPoints <= 0 || !model->repairAttr) return 0;
    // The cast drops the fraction: a unit lacking 50.5 points pays for 50, and one lacking 0.4
    // pays nothing.
    const int missing = static_cast<int>(static_cast<float>(maxHitPoints) - hitPoints);
    if (missing < 1) return 0;
    const std::int64_t rate = std::llround(static_cast<double>(model->repairAttr->coin) * kRateUnits);
    // The factors are multiplied in 64 bits before the single division, so the product does not
    // overflow an int and rounding happens once. With 50 of 200 points missing, 100 invested and a
    // rate of 0.5 (500 thousandths), 2,500,000 / 200,000 gives 12.
    const std::int64_t price = std::int64_t{missing} * investedMoney() * rate / (kRateUnits * maxHitPoints);
    return static_cast<int>(std::max<std::int64_t>(price, 1));
}

int Actor::canShield() const {
    const bool allowed = model->currentLevelAttr && model->currentLevelAttr->useShield != 0;
    return allowed && model->protectionAttr ? model->protectionAttr->coin : 0;
}

int Actor::canSell() const {
    if (!model->sellAttr) return 0;
    // The cast rounds down: a rate of 0.5 on 75 invested gives 37.
    return static_cast<int>(model->sellAttr->rate * static_cast<float>(investedMoney()));
}

// [SECTION] Actions

void Actor::doUpdate(fw::Ref*) {
    if (!isOnField()) {
        closeMenu(model);
        return;
    }
    if (!attribute || level < 1 || level >= kMaxLevel) return;
    // Stops a resource unit at the level record's cap, which the level test above does not cover,
    // and an upgrade priced at 0.
    if (canUpdate() < 1) return;
    const int cost = level == 1 ? attribute->coinLv2 : attribute->coinLv3;
    if (model->gold < cost) return;
    // The level rises first because updateAtt picks rate and price by the new level: from 1 it
    // becomes 2, and coinLv2, the cost checked above, is charged.
    level += 1;
    updateAtt(true);
}

// Applies the level the unit already has, so the caller sets it beforehand. With payPrice false
// the same values are set and the gold stays untouched.
void Actor::updateAtt(bool payPrice) {
    if (!attribute) return;
    if (level == 2) levelRate = attribute->rateLv2;
    if (level == 3) levelRate = attribute->rateLv3;
    if (payPrice && level == 2) Gold(*model).change(-attribute->coinLv2);
    if (payPrice && level == 3) Gold(*model).change(-attribute->coinLv3);
    if (type == kTypeResource) {
        attackDamage = attribute->attackDamageRun;
        initForUpdateResource();
    } else {
        attackDamage = rates::scale(attribute->attackDamageRun, levelRate);
        const int newMax = rates::scale(attribute->hpRun, levelRate);
        // Health keeps its share of the maximum: 50 of 100 points become 75 of 150. The share must
        // be taken before maxHitPoints is overwritten; a maximum of 0 counts as full, which avoids
        // dividing by zero.
        const float fraction = maxHitPoints > 0 ? hitPoints / static_cast<float>(maxHitPoints) : 1.0f;
        hitPoints = static_cast<float>(newMax) * fraction;
        maxHitPoints = newMax;
        initForUpdateSolider();
    }
    showLevel();
    closeMenu(model);
}

void Actor::showLevel() {
    // Level 1 shows no pips, level 2 two and level 3 three. The sprites are made together when
    // first needed; later calls only place them and switch their visibility.
    const int shown = level >= 2 ? std::min(level, kMaxLevel) : 0;
    if (shown > 0 && !levelPips_[0]) {
        for (fw::RefPtr<fw::Sprite>& pip : levelPips_) {
            pip = fw::Sprite::createWithSpriteFrameName(kLevelPip);
            if (pip) addChild(pip.get(), 1);
        }
    }
    const fw::Size size = getContentSize();
    for (int i = 0; i < kMaxLevel; ++i) {
        fw::Sprite* pip = levelPips_[static_cast<std::size_t>(i)].get();
        if (!pip) continue;
        const float width = pip->getContentSize().width + kPipGap;
        // Centres the shown pips over the unit: two sit at -0.5 and +0.5 widths, three at -1, 0
        // and +1.
        const float x = size.width / 2 + (static_cast<float>(i) - static_cast<float>(shown - 1) / 2) * width;
        pip->setPosition(x, size.height + kPipLift + pip->getContentSize().height / 2);
        pip->setVisible(i < shown);
    }
}

void Actor::initForUpdateSolider() {
    char path[160] = {};
    std::snprintf(path, sizeof path, "animation/%s%d-attack.png", attribute->key.c_str(), level);
    if (fw::Texture2D* sheet = fw::TextureCache::getInstance()->addImage(path)) {
        handleAnimateOrFrame(sheet);
        // The rectangle is read before the texture changes and set again afterwards, so the unit
        // shows the same area of the new sheet.
        const fw::Rect rect = getTextureRect();
        setTexture(sheet);
        setTextureRect(rect);
    }
    // Old timers go before the new ones are scheduled, so none is left over from the previous
    // level and myLogic starts a fresh attackSpeed interval. This also happens when the new sheet
    // did not load.
    stopAllActions();
    unscheduleAllSelectors();
    target = nullptr;
    state = kStateIdle;
    if (dynamic_cast<My*>(this) != nullptr) schedule(&My::myLogic, attackSpeed);
    schedule(&Actor::checkTarget);
    schedule(&Actor::healthBarLogic);
    schedule(&Actor::updateStatus);
}

void Actor::initForUpdateResource() {
    // For resource units the rate fields hold the amount itself, not a factor, so they replace
    // attackDamage. The caller must have checked attribute.
    if (level == 2) attackDamage = static_cast<int>(attribute->rateLv2);
    if (level == 3) attackDamage = static_cast<int>(attribute->rateLv3);
}

void Actor::doRepair(fw::Ref*) {
    if (isOnField() && hitPoints < static_cast<float>(maxHitPoints)) {
        const int cost = needRepair();
        if (model->gold >= cost) {
            Gold(*model).change(-cost);
            const int missing = static_cast<int>(static_cast<float>(maxHitPoints) - hitPoints);
            // The time grows with the damage, so the healing speed is the same however much is
            // missing: 50 of 200 points take 0.25 x 10 = 2.5 seconds at 20 points a second. The
            // price is taken at once; updateStatus hands out the points.
            hpLastTime = static_cast<float>(missing) / static_cast<float>(maxHitPoints) * kRepairSeconds;
            hpIncrease = hpLastTime > 0 ? static_cast<float>(missing) / hpLastTime : 0;
        }
    }
    closeMenu(model);
}

// The shield cuts the damage the unit takes while it lasts (applyDamage);
// the level's values stay as they are.
void Actor::doShield(fw::Ref*) {
    const bool allowed = model->currentLevelAttr && model->currentLevelAttr->useShield != 0;
    if (isOnField() && allowed && model->protectionAttr) {
        const int cost = model->protectionAttr->coin;
        if (model->gold >= cost) {
            Gold(*model).change(-cost);
            // Sets the remaining time instead of adding to it: a second shield replaces what was
            // left of the first.
            proLastTime = model->protectionAttr->time;
        }
    }
    closeMenu(model);
}

void Actor::doSell(fw::Ref* sender) {
    // A unit already gone (dead, or sold) is not sold again: its point may
    // already hold another unit.
    if (!isOnField()) {
        closeMenu(model);
        return;
    }
    const int value = canSell();
    fw::Point at = getPosition();
    // The floating gold rises where the menu holding the button sits (on
    // the unit's point).
    if (auto* item = dynamic_cast<fw::Node*>(sender); item && item->getParent()) {
        fw::Node* holder = item->getParent();
        if (holder->getParent()) at = holder->getParent()->getPosition();
    }
    addOneGold(value, at);
    Gold(*model).change(value);
    // Holds the unit until this method returns, even if its removal drops the last other
    // reference.
    fw::RefPtr<Actor> keep(this);
    closeMenu(model);
    updateSelfRemoved();
}

// [SECTION] Effect pictures

namespace {

// The picture becomes a child of the unit's parent, so `at` is in the parent's coordinates and the
// unit must be on its layer first. The animation loops from the start while hidden; updateStatus
// only switches the visibility.
fw::Sprite* makeEffect(Actor* unit, const char* image, int frames, fw::RefPtr<fw::Animation>& animation,
                       const fw::Point& at, int z) {
    fw::RefPtr<fw::SpriteFrame> first;
    if (!Actor::makeAnimation(image, first, animation, frames, kEffectDelay)) return nullptr;
    fw::Sprite* sprite = fw::Sprite::createWithSpriteFrame(first.get());
    fw::Node* layer = unit->getParent();
    if (!sprite || !layer) return sprite;
    sprite->setScale(kEffectScale);
    sprite->setPosition(at);
    sprite->setVisible(false);
    layer->addChild(sprite, z);
    sprite->runAction(fw::RepeatForever::create(fw::Animate::create(animation.get())));
    return sprite;
}

}  // namespace

void Actor::initRepair() {
    repairSprite =
        makeEffect(this, "animation/effect-restore.png", 6, repairAnimation, getPosition(), kZHealthBar);
}

void Actor::initProtect() {
    const float half = getContentSize().height / 2;
    shieldBottom = makeEffect(this, "animation/effect-shieldbottom.png", 3, shieldBottomAnimation,
                              fw::Point{getPositionX(), getPositionY() - half}, kZShieldBottom);
    shieldTop = makeEffect(this, "animation/effect-shieldtop.png", 3, shieldTopAnimation,
                           fw::Point{getPositionX(), getPositionY() + half}, kZHealthBar);
}

void Actor::updateStatus(float dt) {
    if (hpLastTime > 0 && hitPoints > 0) {
        if (repairSprite) repairSprite->setVisible(true);
        // Only the time left is healed: with 0.25 seconds left, a frame of 0.5 adds 0.25 seconds'
        // worth. hpLastTime then ends at -0.25, which counts as finished. The hitPoints test above
        // keeps a running repair from reviving a dead unit.
        hitPoints += hpIncrease * std::min(dt, hpLastTime);
        if (hitPoints > static_cast<float>(maxHitPoints)) {
            hitPoints = static_cast<float>(maxHitPoints);
            hpLastTime = 0;
        }
        hpLastTime -= dt;
    } else if (repairSprite) {
        repairSprite->setVisible(false);
    }
    // Read before the time is reduced, so the shield pictures stay up for the frame in which it
    // runs out and vanish on the next.
    const bool shielded = proLastTime > 0;
    if (shielded) proLastTime -= dt;
    if (shieldBottom) shieldBottom->setVisible(shielded);
    if (shieldTop) shieldTop->setVisible(shielded);
}
