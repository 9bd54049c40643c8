// Enemy: the waypoint walk, the switch between walking and fighting, the
// end of the lane and the return to the pool.
#include "game/battle/units/Enemy.h"

#include "game/app/Util.h"
#include "game/battle/units/Gold.h"
#include "game/data/DataModel.h"
#include "platform/actions/Actions.h"
#include "platform/base/Random.h"

namespace {

// Limits the picture only; updateSelfRemoved pays the gold regardless of the draw.
constexpr int kGoldShownPercent = 10;  // chance the floating gold of a kill shows

}  // namespace

Enemy* Enemy::enemy(EnemyAttribute* attribute, const fw::Point& position) {
    if (!attribute) return nullptr;
    auto* unit = new Enemy();
    if (!unit->initWithAttr(attribute)) {
        delete unit;
        return nullptr;
    }
    unit->setPosition(position);
    unit->createHealthBar(nullptr, "game-blood.png", "game-bloodbottom.png");
    // The caller gets no reference of its own and must retain the enemy, as the pool does by
    // storing it.
    return fw::autoreleased(unit);
}

bool Enemy::initWithAttr(EnemyAttribute* record) {
    if (!fw::Sprite::init()) return false;
    attribute = record;
    type = kTypeEnemy;
    if (!initBase()) return false;
    hitPoints = static_cast<float>(record->hpRun);
    wayPointIndex = 0;
    state = kStateIdle;
    return true;
}

EnemyAttribute* Enemy::enemyAttribute() const {
    return static_cast<EnemyAttribute*>(attribute);
}

void Enemy::setAttr(EnemyAttribute* record, const fw::Vector<WayPoint>& lane, const fw::Point& position) {
    attribute = record;
    stopAllActions();
    unscheduleAllSelectors();
    setPosition(position);
    rewardOnRemoval = true;
    copyFightingValues();
    bigWayId = record->bigWayId;
    smallWayId = record->smallWayId;
    hitPoints = static_cast<float>(record->hpRun);
    wayPointIndex = 0;
    // Must come before FollowPath, which returns at once for a dead unit, and an enemy taken back
    // from use was left in that state.
    state = kStateIdle;
    attackTimer = 0;
    // An enemy may be restarted on its own list; clearing it then would empty the source before it
    // is copied.
    if (&lane != &wayPoints) {
        wayPoints.clear();  // refilled in its kept buffer
        for (WayPoint* point : lane) wayPoints.pushBack(point);
    }
    // Steps from waypoint 0 to 1 and starts the walk. ResumePath then starts the same leg again
    // without stepping further.
    FollowPath(nullptr);
    ResumePath();
    schedule(&Actor::checkTarget);
    schedule(&Enemy::enemyLogic);
    schedule(&Actor::healthBarLogic);
}

// [SECTION] Waypoints

WayPoint* Enemy::getCurrentWaypoint() {
    return wayPoints.at(static_cast<std::size_t>(std::max(0, wayPointIndex)));
}

WayPoint* Enemy::getLastWaypoint() {
    // At index 0 this stores -1, and the clamp below returns waypoint 0, the same one as
    // getCurrentWaypoint.
    lastWayPointIndex = wayPointIndex - 1;
    return wayPoints.at(static_cast<std::size_t>(std::max(0, lastWayPointIndex)));
}

WayPoint* Enemy::getNextWaypoint() {
    wayPointIndex += 1;
    if (wayPointIndex >= 0 && static_cast<std::size_t>(wayPointIndex) < wayPoints.size())
        return wayPoints.at(static_cast<std::size_t>(wayPointIndex));
    // Puts the index back on the last waypoint: in a lane of 4, index 3 steps to 4, fails the test
    // and returns to 3.
    wayPointIndex -= 1;
    state = kStateDead;
    updateSelfRemoved();
    return nullptr;
}

float Enemy::moveDurationCalc(const fw::Point& from, const fw::Point& to) const {
    // moveSpeed is seconds per unit of distance, so a larger value walks slower: 0.02 over 100
    // units takes 2 seconds.
    return moveSpeed * from.distance(to);
}

// [SECTION] Walking

void Enemy::runActionByWP(WayPoint* current, WayPoint* last) {
    if (!current || !last) return;
    fw::Animation* walk =
        getAction(util->PostionFromTile(last->getPosition()), util->PostionFromTile(current->getPosition()));
    if (!walk) return;
    // An action without a target is no longer running and can be given new contents. One still in
    // use is left alone and replaced by new objects.
    if (walkLoop_ && !walkLoop_->getTarget()) {
        walkAnimate_->initWithAnimation(walk);
    } else {
        walkAnimate_ = fw::Animate::create(walk);
        walkLoop_ = fw::RepeatForever::create(walkAnimate_.get());
    }
    runAction(walkLoop_.get());
}

void Enemy::walkTo(WayPoint* waypoint) {
    const fw::Point to = util->PostionFromTile(waypoint->getPosition());
    // Measured from where the enemy stands, not from the previous waypoint, so a leg resumed
    // halfway takes only the remaining time.
    const float duration = moveDurationCalc(getPosition(), to);
    stopAllActions();
    WayPoint* current = getCurrentWaypoint();
    runActionByWP(current, getLastWaypoint());
    if (leg_ && !leg_->getTarget()) {
        legMove_->initWithDuration(duration, to);
        // The sequence must take over the move's new duration, or it would keep the timing of the
        // previous leg.
        leg_->retime();
    } else {
        legMove_ = fw::MoveTo::create(duration, to);
        // The callback holds a plain `this`: a counted reference would form a cycle, since the
        // enemy owns leg_.
        leg_ = fw::Sequence::create(legMove_.get(), fw::CallFuncN::createWithFunction(
                                                        [this](fw::Node* n) { FollowPath(n); }, nullptr));
    }
    runAction(leg_.get());
}

void Enemy::FollowPath(fw::Node*) {
    if (state == kStateDead) return;
    WayPoint* next = getNextWaypoint();
    if (!next) return;
    walkTo(next);
}

void Enemy::ResumePath() {
    if (state == kStateDead) return;
    if (WayPoint* current = getCurrentWaypoint()) walkTo(current);
}

// [SECTION] Walk or fight

void Enemy::enemyLogic(float dt) {
    if (state == kStateDead) return;
    if (target) {
        if (state == kStateIdle) {
            // An idle enemy is a walking one; stopping its actions halts both the move and the
            // walk animation. The first attack follows after a full attackSpeed.
            stopAllActions();
            state = kStateFighting;
            attackTimer = 0;
        } else if (state == kStateFighting) {
            attackTimer += dt;
            if (attackTimer >= attackSpeed) {
                beginAttack();
                // Carries the surplus over so the rhythm does not drift: with attackSpeed 1, a
                // timer at 1.25 attacks and keeps 0.25. At most one attack starts per frame.
                attackTimer -= attackSpeed;
            }
        }
    } else if (state == kStateFighting) {
        clearFireSprite();
        state = kStateIdle;
        attackTimer = 0;
        ResumePath();
    }
}

// [SECTION] Leaving the field

void Enemy::updateSelfRemoved() {
    // Keeps the enemy alive while the list and the parent let go of it.
    fw::RefPtr<Enemy> keep(this);
    stopAllActions();
    unscheduleAllSelectors();
    for (fw::Node* bar :
         {static_cast<fw::Node*>(healthBar.get()), static_cast<fw::Node*>(healthBarBack.get())})
        if (bar) bar->removeFromParentAndCleanup(true);
    clearFireSprite();
    model->enemies.eraseObject(this);
    if (rewardOnRemoval) {
        const int reward = attribute ? attribute->coinMax : 0;
        Gold(*model).change(reward);
        if (fw::Random::next() % 100 < kGoldShownPercent) addOneGold(reward, getPosition());
    }
    target = nullptr;
    removeFromParentAndCleanup(true);
    state = kStateDead;
    // getOneEnemyFromPool asks for both the dead state and inPool 1; setting this last offers the
    // enemy again only after its timers, bars and target are cleared.
    inPool = 1;
}

void Enemy::backRunData() {
    EnemyAttribute* record = enemyAttribute();
    if (!record) return;
    hitPoints = static_cast<float>(record->currentHp);
    const int last = static_cast<int>(wayPoints.size()) - 1;
    // A saved index beyond the lane falls back to its end: 9 in a lane of 5 becomes 4. The inner
    // max keeps the upper bound at 0 for an empty lane, as clamp needs bounds in order.
    wayPointIndex = std::clamp(record->node, 0, std::max(0, last));
    // The position must be set before ResumePath, which times the leg from it.
    setPosition(fw::Point{record->x, record->y});
    ResumePath();
}

void Enemy::cleanup() {
    // Lets go of the shared waypoints; setAttr fills the list again for the next walk.
    wayPoints.clear();
    Actor::cleanup();
}
