// The fight's core rules on a small map made here: conversions and point
// lookup, spawn timing, the lane walk, targeting, damage, removal, the
// camera, placement prices and the unit services.
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/units/Enemy.h"
#include "game/battle/units/MyUnits.h"
#include "game/battle/units/UnitFactory.h"
#include "game/records/MySkillAttribute.h"
#include "game/records/PathNodes.h"
#include "support/BattleFixture.h"

namespace {

// 40 x 20 tiles of 32 pixels. Lord at tile (36, 10); soldier points at
// (10, 9), (14, 9), (20, 9); money points at (12, 13) and (12, 19) (on the
// bottom edge); one lane from (2, 10) via (30, 10) to the lord.
std::string object(int col, int row) {
    // Turns a tile into an object's top-left corner in map pixels, counted from the top of the
    // map: tile (36, 10) becomes x = 1152, y = 320. The size is one whole tile.
    return "<object x=\"" + std::to_string(col * 32) + "\" y=\"" + std::to_string(row * 32) +
           "\" width=\"32\" height=\"32\"/>";
}

// Builds the map text that the fixture writes to disk. The object groups come out in the order
// soldier points, then money points, and the tests index `pointNodes` by it: 0 is (10, 9), 3 is
// (12, 13) and 4 is (12, 19).
std::string fixtureMap() {
    std::string csv;
    // The 40 x 20 layer needs 800 cells, all tile 1. The comma goes in front of a cell, so there
    // is none before the first or after the last.
    for (int i = 0; i < 40 * 20; ++i) csv += (i ? ",1" : "1");
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="40" height="20" tilewidth="32" tileheight="32">
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32"><image source="tiles.png" width="160" height="64"/></tileset>
 <layer name="ground" width="40" height="20"><data encoding="csv">)" +
           csv + R"(</data></layer>
 <objectgroup name="lord">)" +
           object(36, 10) + R"(</objectgroup>
 <objectgroup name="point">)" +
           object(10, 9) + object(14, 9) + object(20, 9) + R"(</objectgroup>
 <objectgroup name="resources">)" +
           object(12, 13) + object(12, 19) + R"(</objectgroup>
 <objectgroup name="path1_1">)" +
           object(2, 10) + object(30, 10) + R"(</objectgroup>
</map>
)";
}

// One wave: two enemies of type 1, 2 s apart, 5 s after the wave starts.
constexpr const char* kLevel = R"(<?xml version="1.0" encoding="UTF-8"?>
<level initMoney="500" moneyRegen="0" moneyRegenRate="0" resourseMax="2" useShield="1" mapName="fixture.tmx"
       exprience="100" diamond="10">
  <wave spacetime="30"><troops><troop id="1" count="2" spawnRate="2" waitTime="5" path="1" rate="1"/></troops></wave>
</level>
)";

// The centre of a tile in the map layer's coordinates, where y grows upwards, hence the
// subtraction from the map's height of 20 x 32 = 640. Tile (7, 3) gives x = 224 + 16 = 240 and y =
// 640 - 96 - 16 = 528.
fw::Point tileCentre(int col, int row) {
    return fw::Point{col * 32.0f + 16, 640.0f - row * 32.0f - 16};
}

// Starts a battle of the small map and the one-wave level before each test, so a test body begins
// with the lord in place, no enemy on the field and the first one due after 14 s.
class BattleCore : public swtest::BattleFixture {
protected:
    void SetUp() override {
        swtest::BattleFixture::SetUp();
        // A skip raised in the base SetUp ends just that function, so it has to be asked for here,
        // or the setup would go on without what the base prepares.
        if (IsSkipped()) return;
        // Both files must exist before startBattle: the level names the map by its file name.
        writeMap("fixture.tmx", fixtureMap());
        writeConfig("config/level1.xml", kLevel);
        ASSERT_TRUE(startBattle(1));
    }

    // Buys the first selectable soldier for the tile's point and returns it. The gold is set to
    // exactly the price, so a purchase leaves 0. The tile must hold a free soldier point: the unit
    // is taken as the last of `myActors`, which after a refused purchase would be an earlier unit.
    MySolider* placeSoldier(int col, int row) {
        MySoliderAttribute* type = model->selectSoldiers.front();
        model->setGold(type->coinMax);
        util->addMySolider(tileCentre(col, row), type->id, map());
        return static_cast<MySolider*>(model->myActors.back());
    }

    // The shipped money building on the point at (12, 13), paid for.
    MyResource* placeMine() {
        // Exactly the price, so the building starts with the gold at 0 and any gold seen later is
        // its pay.
        model->setGold(model->resourceAttr->coinMax);
        util->addMyResource(tileCentre(12, 13), 0, map());
        return static_cast<MyResource*>(model->myActors.back());
    }
};

TEST_F(BattleCore, ReadsTheMapsPointsAndLanes) {
    EXPECT_EQ(model->generalPoint, fw::Point(36, 10));
    ASSERT_EQ(model->pointNodes.size(), 5u);
    const auto* bottom = static_cast<PointNode*>(model->pointNodes.at(4));
    // Its object's y is 19 x 32 = 608, so its lower edge touches the map's at 640; reading it must
    // not push it into a row 20 that does not exist.
    EXPECT_EQ(bottom->tile, fw::Point(12, 19)) << "an object on the bottom edge lies in the last row";
    EXPECT_EQ(bottom->kind, PointNode::kResourceFree);
    auto* route = static_cast<BigPathNode*>(model->bigPaths.get(1));
    ASSERT_NE(route, nullptr);
    SmallPathNode* lane = route->lanes.get(1);
    ASSERT_NE(lane, nullptr);
    // The map gives two objects for the lane, (2, 10) and (30, 10); the third way point is the
    // lord's tile, added when the map is read.
    ASSERT_EQ(lane->wayPoints.size(), 3u) << "the lane ends at the general";
    EXPECT_EQ(lane->wayPoints.back()->getPosition(), fw::Point(36, 10));
    // The two conversions are checked against each other's result: pixel (240, 528) gives tile (7,
    // 3), and the tile gives the same pixel back.
    EXPECT_EQ(util->tileCoordForPosition(tileCentre(7, 3)), fw::Point(7, 3));
    EXPECT_EQ(util->PostionFromTile(fw::Point(7, 3)), tileCentre(7, 3));
    EXPECT_EQ(general()->getPosition(), tileCentre(36, 10));
}

TEST_F(BattleCore, PointLookupReachesUnderEightyPixelsAndPrefersTheEarlierPoint) {
    const fw::Point centre = tileCentre(20, 9);
    // The reach is a strict limit: 79 pixels finds the point, 80 does not.
    EXPECT_NE(util->getPointNode(centre + fw::Point(0, 79), 1), nullptr);
    EXPECT_EQ(util->getPointNode(centre + fw::Point(0, 80), 1), nullptr);
    EXPECT_EQ(util->getPointNode(centre, 7), nullptr) << "only kinds 1 and 2 are looked up";
    // The centres lie 4 tiles or 128 pixels apart, so the middle is 64 pixels from both and well
    // within reach. The money point at (12, 13) is 128 pixels below it and does not compete.
    const fw::Point between = (tileCentre(10, 9) + tileCentre(14, 9)) * 0.5f;
    EXPECT_EQ(util->getPointNode(between, 2), model->pointNodes.at(0)) << "equal distance: the earlier point";
    EXPECT_FALSE(util->canBuildSoliderOnTilePosition(tileCentre(12, 13))) << "a money point takes no soldier";
    EXPECT_TRUE(util->canBuildResourceOnTilePosition(tileCentre(12, 13)));
}

TEST_F(BattleCore, FirstEnemyEntersAfterTheDelayPlusWaitPlusRateAndOneEveryRate) {
    // 7 s before the first wave, then 5 s of wait and one 2 s rhythm.
    EXPECT_FALSE(runUntil([&] { return !model->enemies.empty(); }, 13.7f));
    EXPECT_TRUE(runUntil([&] { return !model->enemies.empty(); }, 0.6f));
    EXPECT_EQ(model->enemies.size(), 1u);
    // Counted from the first enemy's entry, since the wait above ends there: the second is due one
    // rhythm of 2 s later, so not within 1.7 s but within 2.3 s.
    EXPECT_FALSE(runUntil([&] { return model->enemies.size() == 2; }, 1.7f));
    EXPECT_TRUE(runUntil([&] { return model->enemies.size() == 2; }, 0.6f));
    const Actor* first = enemy(0);
    EXPECT_EQ(first->maxHitPoints, model->getEnemyAttribute(1)->hpRun) << "difficulty 1, rate 1";
}

TEST_F(BattleCore, AnEnemyWalksItsLaneAtItsSecondsPerPixel) {
    ASSERT_TRUE(runUntil([&] { return !model->enemies.empty(); }, 15));
    Actor* walker = enemy(0);
    const fw::Point start = walker->getPosition();
    // The wait may end a moment after the spawn, when the enemy has already moved a little, so its
    // start is compared with 8 pixels to spare.
    EXPECT_NEAR(start.x, tileCentre(2, 10).x, 8);
    frames(120);  // 2 s
    const float walked = walker->getPosition().x - start.x;
    // `moveSpeed` is the time for one pixel, so a larger value means a slower unit and the
    // distance is the time divided by it. At 0.02 the 2 s would give 100 pixels, with 5 percent
    // allowed either way.
    EXPECT_NEAR(walked, 2.0f / walker->moveSpeed, 2.0f / walker->moveSpeed * 0.05f);
    EXPECT_EQ(walker->getZOrder(), MainGameLayer::kZUnitBase + 10) << "z-order follows the tile row";
}

TEST_F(BattleCore, PlacementCostsThePriceAndNeedsAFreeSoldierPoint) {
    MySoliderAttribute* type = model->selectSoldiers.front();
    const std::size_t units = model->myActors.size();
    // One gold below the price on a point that is free, so the money alone can be the reason for
    // the refusal.
    model->setGold(type->coinMax - 1);
    util->addMySolider(tileCentre(10, 9), type->id, map());
    EXPECT_EQ(model->myActors.size(), units) << "one short";
    // Now the gold is enough for both tries that follow, and the place alone can refuse them. The
    // second is 85 pixels above the point, past the reach of 80.
    model->setGold(type->coinMax);
    util->addMySolider(tileCentre(12, 13), type->id, map());
    util->addMySolider(tileCentre(10, 9) + fw::Point(0, 85), type->id, map());
    EXPECT_EQ(model->myActors.size(), units) << "a money point, or too far from any point";
    util->addMySolider(tileCentre(10, 9), type->id, map());
    ASSERT_EQ(model->myActors.size(), units + 1) << "exactly enough";
    EXPECT_EQ(model->gold, 0);
    // A purchase changes the point's kind, which is what keeps a second unit off it.
    EXPECT_EQ(static_cast<PointNode*>(model->pointNodes.at(0))->kind, PointNode::kSoldierTaken);
    // The purchase used up the gold, so it is given again to leave the taken point as the sole
    // reason. The nearest other soldier point is 128 pixels away, too far for the lookup to fall
    // back on.
    model->setGold(type->coinMax);
    util->addMySolider(tileCentre(10, 9), type->id, map());
    EXPECT_EQ(model->myActors.size(), units + 1) << "a taken point";
}

TEST_F(BattleCore, ChoosingATargetIsStrictKeepingItIsInclusive) {
    MySolider* soldier = placeSoldier(20, 9);
    ASSERT_TRUE(runUntil([&] { return !model->enemies.empty(); }, 15));
    Actor* foe = enemy(0);
    // With the timers and the walk stopped the enemy stays where it is put, and the soldier looks
    // for a target just when the test calls it.
    foe->unscheduleAllSelectors();
    foe->stopAllActions();
    soldier->unscheduleAllSelectors();
    // A purely horizontal offset makes the distance equal to the range with no rounding from a
    // square root.
    const fw::Point at = soldier->getPosition() + fw::Point(static_cast<float>(soldier->attackRange), 0);
    foe->setPosition(at);
    EXPECT_EQ(soldier->getClosestTarget(), nullptr) << "exactly at range is not chosen";
    soldier->target = foe;
    // A target already held is compared with the range inclusively, unlike in the search above. So
    // a unit standing right on the edge is not dropped and picked again in turns; one pixel
    // further out it is let go.
    soldier->checkTarget(0);
    EXPECT_EQ(soldier->target.get(), foe) << "but kept";
    foe->setPosition(at + fw::Point(1, 0));
    soldier->checkTarget(0);
    EXPECT_EQ(soldier->target.get(), nullptr);
}

// A unit that found nothing in reach looks again on every frame (its bar
// logic leans on the check just before it, never on an older one): an
// enemy that comes into reach between two frames is taken on the next.
TEST_F(BattleCore, AUnitWithNothingInReachTakesTheEnemyThatComesOnTheNextFrame) {
    MySolider* soldier = placeSoldier(20, 9);
    ASSERT_TRUE(runUntil([&] { return !model->enemies.empty(); }, 15));
    // Stops and parks the whole enemy list, not just the first enemy, so that no other one can
    // wander into reach and be taken instead.
    const auto holdAll = [&](const fw::Point& at) {
        for (fw::Node* node : model->enemies) {
            node->unscheduleAllSelectors();
            node->stopAllActions();
            node->setPosition(at);
        }
    };
    const float range = static_cast<float>(soldier->attackRange);
    // Three times the range is clearly out of reach, half of it, used below, clearly inside;
    // neither depends on how the edge itself is treated.
    holdAll(soldier->getPosition() + fw::Point(3 * range, 0));
    frames(3);
    ASSERT_EQ(soldier->target.get(), nullptr);
    Actor* foe = enemy(0);
    // Repeated so that the result does not hang on which frame the enemy comes in: a search that
    // paused for some frames after finding nothing would miss in one of the rounds.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        holdAll(soldier->getPosition() + fw::Point(3 * range, 0));
        frames(1);
        EXPECT_EQ(soldier->target.get(), nullptr);
        foe->setPosition(soldier->getPosition() + fw::Point(range / 2, 0));
        frames(1);
        EXPECT_EQ(soldier->target.get(), foe);
        // Clears the target by hand, so the next round again starts from a unit that holds
        // nothing.
        soldier->target = nullptr;
    }
    // Without its check (the last one found nothing, and no other unit
    // looked since), the bar logic alone still looks.
    general()->unscheduleAllSelectors();
    holdAll(soldier->getPosition() + fw::Point(3 * range, 0));
    frames(1);
    ASSERT_EQ(soldier->target.get(), nullptr);
    // Takes away the check alone and leaves the soldier's other timers running, so the target
    // found on the next frame must come from the bar logic's own search.
    soldier->unschedule(&Actor::checkTarget);
    foe->setPosition(soldier->getPosition() + fw::Point(range / 2, 0));
    frames(1);
    EXPECT_EQ(soldier->target.get(), foe);
}

TEST_F(BattleCore, CriticalHitsFollowTheCritChance) {
    MySolider* soldier = placeSoldier(20, 9);
    soldier->unscheduleAllSelectors();
    // The `this->` is needed: the new variable's name is already in scope in its own initializer
    // and would hide the method.
    Actor* general = this->general();
    general->unscheduleAllSelectors();
    soldier->attackDamage = 10;
    struct Case {
        float crit;
        int minTriples;
        int maxTriples;
    };
    // At a chance of 0 no hit may triple. At 1 at least 190 of the 200 must, so up to ten plain
    // hits are tolerated there.
    for (const Case c : {Case{0.0f, 0, 0}, Case{1.0f, 190, 200}}) {
        soldier->crit = c.crit;
        int triples = 0;
        for (int i = 0; i < 200; ++i) {
            // Refilled before each hit, so that the damage is simply what is missing from 1000 and
            // the general does not run out of hit points over 200 hits.
            general->hitPoints = 1000;
            general->addAttrack(soldier);
            const float damage = 1000 - general->hitPoints;
            // Base damage 10, so a plain hit takes 10 and a critical one three times that; any
            // other amount fails the test at once.
            ASSERT_TRUE(damage == 10 || damage == 30) << damage;
            triples += damage == 30;
        }
        EXPECT_GE(triples, c.minTriples) << c.crit;
        EXPECT_LE(triples, c.maxTriples) << c.crit;
    }
}

TEST_F(BattleCore, AKillCountsOnceAndTheUnitLeavesItsListTwoFramesLater) {
    MySolider* soldier = placeSoldier(10, 9);
    // Holds a reference of its own, as the list and the map both let go of the soldier below while
    // the test still reads it.
    fw::RefPtr<MySolider> keep(soldier);
    MySkillAttribute blow;
    // One blow takes all the hit points. The second then lands on a unit that is already dead and
    // must not raise the loss count to 2.
    blow.value = static_cast<float>(soldier->maxHitPoints);
    soldier->addSkill(&blow);
    soldier->addSkill(&blow);
    EXPECT_EQ(soldier->state, Actor::kStateDead);
    EXPECT_EQ(model->killSoldierNum, 1);
    frames(1);
    EXPECT_TRUE(model->myActors.contains(soldier)) << "marked in the first frame";
    EXPECT_EQ(soldier->getParent(), nullptr) << "off the map at once";
    // The point is free in the same frame in which the unit leaves the map, one frame before the
    // unit leaves the list.
    EXPECT_EQ(static_cast<PointNode*>(model->pointNodes.at(0))->kind, PointNode::kSoldierFree);
    frames(1);
    // Code that walks `myActors` can therefore meet a dead unit without a parent for one frame.
    EXPECT_FALSE(model->myActors.contains(soldier));
}

TEST_F(BattleCore, LossesAreCountedPerBattle) {
    // Planted by hand, so the 0 at the end can come from nothing but the new start.
    model->killSoldierNum = 5;
    // Ends the running battle, then drains the pool so that references still waiting there are
    // released before the next battle is built.
    fw::Director::getInstance()->reset();
    fw::AutoreleasePool::drainCurrent();
    ASSERT_TRUE(startBattle(1));
    EXPECT_EQ(model->killSoldierNum, 0) << "a new battle starts without the last one's losses";
}

TEST_F(BattleCore, AnEnemyPaysOnRemovalButNotWhenClearedByTheRevive) {
    ASSERT_TRUE(runUntil([&] { return model->enemies.size() == 2; }, 17));
    // Read beforehand, because the enemy has left the list by the time the gold is compared.
    const int reward = enemy(0)->attribute->coinMax;
    const int gold = model->gold;
    enemy(0)->state = Actor::kStateDead;
    // The flag is set before the state, so the removal already sees it. Both enemies go in the
    // same frame, and the gold must rise by one reward, not two.
    static_cast<Enemy*>(enemy(1))->rewardOnRemoval = false;
    enemy(1)->state = Actor::kStateDead;
    frames(1);
    // Enemies are gone from their list after a single frame, whereas a placed unit takes two.
    EXPECT_TRUE(model->enemies.empty());
    EXPECT_EQ(model->gold, gold + reward);
}

TEST_F(BattleCore, AnEnemyAttacksOneIntervalAfterItStopsAndOnceForALongFrame) {
    MySolider* soldier = placeSoldier(20, 9);
    ASSERT_TRUE(runUntil([&] { return !model->enemies.empty(); }, 15));
    auto* foe = static_cast<Enemy*>(enemy(0));
    // The scheduler no longer calls either unit, so the timer moves by exactly the steps passed to
    // enemyLogic below.
    foe->unscheduleAllSelectors();
    soldier->unscheduleAllSelectors();
    foe->target = soldier;
    // This step stops the enemy and starts the fight, but its 0.05 s do not count towards the
    // attack. If they did, the next step would reach 0.04 s past the interval and fire already.
    foe->enemyLogic(0.05f);
    EXPECT_EQ(foe->state, Actor::kStateFighting);
    foe->enemyLogic(foe->attackSpeed - 0.01f);
    EXPECT_EQ(foe->fireSprite.get(), nullptr) << "not yet";
    foe->enemyLogic(0.02f);
    EXPECT_NE(foe->fireSprite.get(), nullptr) << "one interval after stopping";
    // The steps add up to the interval plus 0.01 s. The attack takes one interval off the timer
    // and keeps the rest, so the rhythm does not drift.
    EXPECT_NEAR(foe->attackTimer, 0.01f, 1e-4);
    foe->enemyLogic(foe->attackSpeed * 3);
    // 0.01 s left over plus three intervals, less the one used by the single attack, leaves two
    // intervals and 0.01 s. They stay on the timer for later calls.
    EXPECT_NEAR(foe->attackTimer, foe->attackSpeed * 2 + 0.01f, 1e-3) << "one attack per call";
    foe->target = nullptr;
    foe->enemyLogic(0.01f);
    EXPECT_EQ(foe->state, Actor::kStateIdle);
    EXPECT_EQ(foe->fireSprite.get(), nullptr) << "the projectile in flight is dropped";
}

// The map may be pulled past its edges just far enough to bring every tile
// out from under the HUD: the palette (100) plus a finger's margin (24) at
// the bottom, the top bars (44) at the top, the margin at the sides.
TEST_F(BattleCore, TheCameraStaysOnTheMapAndCentresClamped) {
    MainGameLayer* layer = map();
    // The limits depend on the zoom, so they are worked out from the scale in use. The layer's
    // position is where the map's lower left corner lies on the 800 x 480 screen.
    const float s = layer->getScale();
    const float mapWidth = 40 * 32 * s;
    const float mapHeight = 20 * 32 * s;
    EXPECT_EQ(layer->boundLayerPos(fw::Point(10, 60)), fw::Point(10, 60)) << "inside the bounds";
    // Pulled too far right and up, the corner stops at x = 24 and y = 100 + 24 = 124.
    EXPECT_EQ(layer->boundLayerPos(fw::Point(500, 500)), fw::Point(24, 124));
    EXPECT_EQ(layer->boundLayerPos(fw::Point(-5000, -5000)),
              fw::Point(800 - mapWidth - 24, 480 - mapHeight - 44));
    layer->setViewpointCenter(fw::Point(0, 0));
    EXPECT_EQ(layer->getPosition(), fw::Point(24, 124)) << "the corner above the palette, a margin in";
    // Centring on a point far outside the map ends at the opposite limits: the right edge 24
    // pixels inside the screen and the top edge 44 below its top.
    layer->setViewpointCenter(fw::Point(100000, 100000));
    EXPECT_NEAR(layer->getPositionX(), 800 - mapWidth - 24, 1.0f);
    EXPECT_NEAR(layer->getPositionY(), 480 - mapHeight - 44, 1.0f);
    EXPECT_NEAR(s, model->zoomScale - 0.2f, 1e-5) << "the battle opens two zoom steps out";
}

TEST_F(BattleCore, UnitServicesFollowTheWorkedPrices) {
    MySolider* soldier = placeSoldier(10, 9);
    PeopleAttribute* type = soldier->attribute;
    // Prices written into the type's record after the purchase, so the soldier is bought at the
    // shipped price and the services use round numbers.
    type->coinMax = 50;
    type->coinLv2 = 30;
    type->coinLv3 = 45;
    model->repairAttr->coin = 0.5f;
    model->sellAttr->rate = 0.5f;
    soldier->maxHitPoints = 100;
    soldier->hitPoints = 40;
    // 60 of 100 hit points are missing, so the price is 0.6 x 50 x 0.5 = 15.
    EXPECT_EQ(soldier->needRepair(), 15);
    model->setGold(15);
    soldier->doRepair(nullptr);
    EXPECT_EQ(model->gold, 0);
    // A full repair takes 10 s, so 60 percent takes 6 s, and 60 hit points over 6 s are 10 a
    // second. The money goes at once, the hit points come back with updateStatus: 40 + 10 = 50
    // after one second.
    EXPECT_NEAR(soldier->hpLastTime, 6.0f, 1e-4);
    EXPECT_NEAR(soldier->hpIncrease, 10.0f, 1e-4);
    soldier->updateStatus(1.0f);
    EXPECT_NEAR(soldier->hitPoints, 50.0f, 1e-3);
    EXPECT_EQ(soldier->canUpdate(), 30);
    // One below the price of 30: the refused upgrade must leave the level alone.
    model->setGold(29);
    soldier->doUpdate(nullptr);
    EXPECT_EQ(soldier->level, 1) << "one short";
    model->setGold(30);
    soldier->doUpdate(nullptr);
    EXPECT_EQ(soldier->level, 2);
    EXPECT_EQ(model->gold, 0);
    // The sale gives back half of all that was paid for the unit: (50 + 30) x 0.5 = 40. The repair
    // does not count.
    EXPECT_EQ(soldier->canSell(), 40);
    soldier->level = 3;
    // At the top level the price is 0, which stands for no upgrade, not for a free one.
    EXPECT_EQ(soldier->canUpdate(), 0);
    model->setGold(1000);
    soldier->doUpdate(nullptr);
    EXPECT_EQ(soldier->level, 3) << "no level above 3";
    // Put back to level 2 so that the sale pays the 40 worked out above: 1000 + 40 = 1040.
    soldier->level = 2;
    const std::size_t units = model->myActors.size();
    soldier->doSell(nullptr);
    EXPECT_EQ(model->gold, 1040);
    // Two frames, as with a killed unit: the first frees the point, the second takes the unit off
    // the list.
    frames(2);
    EXPECT_EQ(model->myActors.size(), units - 1);
    EXPECT_EQ(static_cast<PointNode*>(model->pointNodes.at(0))->kind, PointNode::kSoldierFree);
}

// A float product lands just under a whole price and truncates to one gold
// short; the price is exact, and a damaged unit's repair is never free.
TEST_F(BattleCore, RepairPricesAreExactAndNeverFree) {
    MySolider* soldier = placeSoldier(10, 9);
    // With these values the price is missing / 220 x 55 x 0.5, which is missing / 8. So 8 missing
    // costs exactly 1, 220 costs 27.5 cut to 27, and 1 missing would be 0.125 but is raised to 1.
    // Nothing missing stays at 0.
    soldier->attribute->coinMax = 55;
    model->repairAttr->coin = 0.5f;
    soldier->maxHitPoints = 220;
    const struct {
        float missing;
        int price;
    } cases[] = {{8, 1}, {16, 2}, {32, 4}, {64, 8}, {128, 16}, {1, 1}, {220, 27}, {0, 0}};
    for (const auto& c : cases) {
        soldier->hitPoints = 220 - c.missing;
        EXPECT_EQ(soldier->needRepair(), c.price) << c.missing << " hit points missing";
    }
    soldier->hitPoints = 220 - 8;
    model->setGold(1);
    soldier->doRepair(nullptr);
    EXPECT_EQ(model->gold, 0);
    // The time follows the missing share and not the rounded price: 8 of 220 is about 0.36 s.
    EXPECT_NEAR(soldier->hpLastTime, 8.0f / 220 * 10, 1e-4);
}

// The shield cuts every hit to the protection record's share while it
// lasts, then hits land whole again; the level's values are left alone, so
// a later upgrade gets its full rate.
TEST_F(BattleCore, AShieldCutsTheDamageWhileItLastsAndLeavesTheLevelAlone) {
    MySolider* soldier = placeSoldier(10, 9);
    Actor* lord = general();
    ASSERT_NE(lord, nullptr);
    // Fixed at 10 without critical hits, so a hit takes 10 x 0.3 = 3 through the shield and 10
    // without it: 1000, 997, then 987.
    lord->attackDamage = 10;
    lord->crit = 0;  // no critical hits
    ProtectionAttribute* shield = model->protectionAttr.get();
    shield->coin = 30;
    shield->time = 10;
    shield->rate = 0.3f;
    soldier->maxHitPoints = 1000;
    soldier->hitPoints = 1000;
    model->setGold(30);
    soldier->doShield(nullptr);
    EXPECT_EQ(model->gold, 0);
    EXPECT_FLOAT_EQ(soldier->levelRate, 1.0f);
    soldier->addAttrack(lord);
    EXPECT_NEAR(soldier->hitPoints, 997.0f, 1e-3);
    // Exactly the shield's whole time in one step; at the end of it the shield is already gone.
    soldier->updateStatus(10.0f);  // the shield runs out
    soldier->addAttrack(lord);
    EXPECT_NEAR(soldier->hitPoints, 987.0f, 1e-3);

    model->setGold(30);
    // The second shield is still running during the upgrade below. The new rate must be the plain
    // `rateLv2`, not that value cut to 0.3 of it.
    soldier->doShield(nullptr);
    model->setGold(soldier->canUpdate());
    soldier->doUpdate(nullptr);
    ASSERT_EQ(soldier->level, 2);
    EXPECT_FLOAT_EQ(soldier->levelRate, soldier->attribute->rateLv2);
    EXPECT_EQ(soldier->attackDamage,
              static_cast<int>(static_cast<float>(soldier->attribute->attackDamageRun) *
                               soldier->attribute->rateLv2));
}

// A worked upgrade: damage 25 and 180 hit points, rates 1.3 and 1.6, the
// soldier at 90 of 180. Level 2: damage int(25 x 1.3 = 32.5) = 32, maximum
// int(180 x 1.3) = 234, hit points the same half of it, 117. Level 3:
// damage int(25 x 1.6) = 40, maximum int(180 x 1.6) = 288, hit points
// 117 / 234 of it, 144.
TEST_F(BattleCore, AnUpgradeScalesDamageAndHitPointsByTheLevelsRate) {
    MySolider* soldier = placeSoldier(10, 9);
    PeopleAttribute* type = soldier->attribute;
    type->attackDamageRun = 25;
    type->hpRun = 180;
    type->rateLv2 = 1.3f;
    type->rateLv3 = 1.6f;
    // The soldier was placed before the record changed, so its own hit points are set to match it
    // by hand.
    soldier->maxHitPoints = 180;
    soldier->hitPoints = 90;
    const struct {
        int damage, maximum;
        float hitPoints;
    } levels[] = {{32, 234, 117}, {40, 288, 144}};
    // The rows build on each other: the second upgrade starts from the 117 of 234 that the first
    // one left, so their order matters.
    for (const auto& want : levels) {
        SCOPED_TRACE(soldier->level + 1);
        model->setGold(soldier->canUpdate());
        soldier->doUpdate(nullptr);
        EXPECT_EQ(model->gold, 0);
        EXPECT_EQ(soldier->attackDamage, want.damage);
        EXPECT_EQ(soldier->maxHitPoints, want.maximum);
        EXPECT_NEAR(soldier->hitPoints, want.hitPoints, 1e-3);
    }
    EXPECT_EQ(soldier->level, 3);
}

// An enemy's hit points: its type's, times the troop's rate, times 1.0,
// 1.2 or 1.5 for the difficulty (1.0 for any other), truncated; worked by
// hand from the decimals the level files hold.
TEST_F(BattleCore, EnemyHitPointsFollowTheDifficultyAndTheTroopsRate) {
    // Where the exact product is whole, as in 900 x 0.53 = 477, a value computed just below it
    // would be cut to one less. Where it is not, the fraction is dropped: 110 x 0.4 x 1.2 = 52.8
    // gives 52.
    const struct {
        int base;
        float rate;
        int difficulty;
        int hitPoints;
    } cases[] = {
        {100, 1.0f, 1, 100},   {100, 1.0f, 2, 120},   {100, 1.0f, 3, 150},    {100, 2.0f, 3, 300},
        {100, 1.0f, 7, 100},   {100, 0.0f, 3, 0},     {60, 2.10f, 1, 126},    {60, 2.10f, 3, 189},
        {180, 1.30f, 1, 234},  {180, 1.30f, 3, 351},  {900, 0.53f, 1, 477},   {110, 0.4f, 2, 52},
        {2400, 1.56f, 2, 4492}, {2400, 0.84f, 3, 3024}, {60, 1.05f, 1, 63},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnitFactory::spawnedHitPoints(c.base, c.rate, c.difficulty), c.hitPoints)
            << c.base << " x " << c.rate << " on difficulty " << c.difficulty;
    }
    // And on the field: type 1 at 60 hit points in a troop of rate 2.10 on
    // the hard difficulty.
    EnemyAttribute* type = model->getEnemyAttribute(1);
    // The record, the rate and the difficulty are all changed before the first spawn at 14 s,
    // because an enemy gets its hit points when it enters: 60 x 2.10 x 1.5 = 189.
    type->hp = type->hpRun = 60;
    model->currentLevelAttr->waveArray->at(0)->troops->at(0)->rate = 2.10f;
    model->difficulty = 3;
    ASSERT_TRUE(runUntil([&] { return !model->enemies.empty(); }, 20));
    EXPECT_EQ(enemy(0)->maxHitPoints, 189);
    EXPECT_FLOAT_EQ(enemy(0)->hitPoints, 189);
}

// The shield as the unit menu sells it: paid or refused, the gold left, how
// long it lasts, and what a hit of 10 takes off while it does (the
// protection record: 30 gold, 10 s, 0.3 of the damage).
TEST_F(BattleCore, AShieldIsPaidOrRefusedAndCutsTheHitsWhileItLasts) {
    Actor* lord = general();
    ASSERT_NE(lord, nullptr);
    lord->attackDamage = 10;
    lord->crit = 0;
    ProtectionAttribute* shield = model->protectionAttr.get();
    shield->coin = 30;
    shield->time = 10;
    shield->rate = 0.3f;
    const struct {
        const char* what;
        int useShield;
        int gold;
        float elapsed;  // of a shield bought before, 0 for none
        bool paid;
        int goldAfter;
        float lasts;
        float damageTaken;
    } cases[] = {
        {"enough gold", 1, 30, 0, true, 0, 10, 3},
        {"more than enough", 1, 50, 0, true, 20, 10, 3},
        {"one short", 1, 29, 0, false, 29, 0, 10},
        {"a level without shields", 0, 100, 0, false, 100, 0, 10},
        {"bought again while one lasts: it starts over", 1, 60, 4, true, 0, 10, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Placed before the gold is set, since placeSoldier sets the gold itself.
        MySolider* soldier = placeSoldier(10, 9);
        soldier->maxHitPoints = 1000;
        soldier->hitPoints = 1000;
        model->currentLevelAttr->useShield = c.useShield;
        model->setGold(c.gold);
        // For the last row: the first shield costs 30 of the 60 and runs 4 s. The second purchase
        // must set the time to 10 s, neither leaving the 6 that remain nor adding up to 16.
        if (c.elapsed > 0) {
            soldier->doShield(nullptr);
            soldier->updateStatus(c.elapsed);
        }
        // canShield tells the price, or 0 where the level has no shields. It does not look at the
        // gold: with 29 it still says 30, and doShield is what refuses.
        EXPECT_EQ(soldier->canShield(), c.useShield ? 30 : 0);
        soldier->doShield(nullptr);
        EXPECT_EQ(model->gold, c.goldAfter);
        EXPECT_NEAR(soldier->proLastTime, c.lasts, 1e-4);
        EXPECT_EQ(soldier->proLastTime > 0, c.paid);
        soldier->addAttrack(lord);
        EXPECT_NEAR(1000 - soldier->hitPoints, c.damageTaken, 1e-3);
        EXPECT_FLOAT_EQ(soldier->levelRate, 1.0f) << "the level's values stay";
        model->setGold(1000);
        // Sold so that the next row can place its soldier on the same point.
        soldier->doSell(nullptr);
        frames(2);  // the point is free again
    }
}

TEST_F(BattleCore, AMoneyBuildingPaysEveryGenTimeAndUpgradesOnlyUpToTheLevelLimit) {
    MyResource* mine = placeMine();
    ASSERT_EQ(mine->type, Actor::kTypeResource);
    EXPECT_EQ(model->gold, 0);
    // For a money building `attackDamage` is the gold of one payment and `attackSpeed` the seconds
    // between two.
    const int pay = mine->attackDamage;
    ASSERT_GT(mine->attackSpeed, 0.5f);
    // Stops 40 frames short of the first payment; the 60 frames after it end 20 past it, so
    // exactly one payment falls between the two checks.
    frames(static_cast<int>(mine->attackSpeed * 60) - 40);
    EXPECT_EQ(model->gold, 0);
    frames(60);
    EXPECT_EQ(model->gold, pay);
    model->currentLevelAttr->resourseMax = 1;
    // The building is at level 1 and the level now allows no more, so the answer is -1, which is
    // distinct from the 0 of a soldier at level 3.
    EXPECT_EQ(mine->canUpdate(), -1);
}

// The shipped mine, upgraded twice: each payment is measured as the gold it
// adds (nothing else pays here before the first enemy reaches the lord).
TEST_F(BattleCore, AMinesUpgradesRaiseItsPayAndRepayTheirPriceWithinNinetySeconds) {
    MyResource* mine = placeMine();
    ASSERT_EQ(mine->type, Actor::kTypeResource);
    const MyResourceAttribute* type = model->resourceAttr.get();
    model->currentLevelAttr->resourseMax = 3;  // the level lets the mine reach level 3
    const int prices[2] = {type->coinLv2, type->coinLv3};
    int pay[3] = {};
    for (int level = 1; level <= 3; ++level) {
        if (level > 1) {
            model->setGold(prices[level - 2]);
            mine->doUpdate(nullptr);
            ASSERT_EQ(mine->level, level);
            ASSERT_EQ(model->gold, 0) << "the upgrade to level " << level << " takes its price";
        }
        // Emptied before the wait, so that the first gold to appear is one single payment at the
        // current level.
        model->setGold(0);
        ASSERT_TRUE(runUntil([&] { return model->gold != 0; }, mine->attackSpeed + 1));
        pay[level - 1] = model->gold;
    }
    // Whole payments only: at an interval of 8 s, 90 s would hold 11.
    const int payments = static_cast<int>(90 / mine->attackSpeed);
    for (int level = 2; level <= 3; ++level) {
        // Each upgrade must earn back its own price from what it adds over the level before, not
        // from the building's whole pay.
        const int extra = pay[level - 1] - pay[level - 2];
        EXPECT_GT(extra, 0) << "level " << level << " pays " << pay[level - 1] << ", level " << level - 1
                            << " " << pay[level - 2];
        EXPECT_GE(payments * extra, prices[level - 2])
            << "the upgrade to level " << level << " for " << prices[level - 2] << " adds " << extra
            << " a payment";
    }
}

// The level's regeneration, 7 gold every 1.5 s of battle time, with the
// wave held back (no enemy, so nothing else pays). The 0.2 s timer fires a
// tick up to one interval late, hence the windows.
TEST_F(BattleCore, TheLevelsMoneyRegeneratesOnTheBattleClock) {
    // Far below zero, so the first wave stays out for the whole test.
    map()->waveTimer = -1000;
    LevelAttribute* level = model->currentLevelAttr.get();
    level->moneyRegen = 7;
    level->moneyRegenRate = 1.5f;
    // Starts the count afresh, so the first payment is due a full 1.5 s from here.
    model->moneyRegenElapsed = 0;
    model->setGold(100);
    auto paid = [&] { return model->gold - 100; };

    EXPECT_FALSE(runUntil([&] { return paid() != 0; }, 1.4f)) << "no money before the first 1.5 s";
    EXPECT_TRUE(runUntil([&] { return paid() != 0; }, 0.4f));
    EXPECT_EQ(paid(), 7);
    // The first payment has just come, a little after 1.5 s. The next 4.5 s take in those due at
    // 3, 4.5 and 6 s, which makes 4 x 7 = 28.
    frames(static_cast<int>(4.5f * 60));
    EXPECT_EQ(paid(), 28) << "one tick every 1.5 s, none lost or doubled";

    util->doPauseGame(nullptr);
    frames(10 * 60);
    EXPECT_EQ(paid(), 28) << "nothing while paused";
    util->doResumeGame(nullptr);

    struct Speed {
        int speed;
        float seconds;  // of frames for four ticks, 6 s of battle time
    };
    // At double speed the first stop is after 2.8 s of frames or 5.6 battle seconds, past the
    // ticks at 1.5, 3 and 4.5 but before 6. The second is at 3.2 s or 6.4 battle seconds. At
    // triple speed the stops are at 5.4 and 6.6.
    for (const Speed& c : {Speed{2, 3.0f}, Speed{3, 2.0f}}) {
        model->gameSpeed = c.speed;
        util->doBackGame();
        model->moneyRegenElapsed = 0;
        model->setGold(100);
        frames(static_cast<int>((c.seconds - 0.2f) * 60));
        EXPECT_EQ(paid(), 21) << "x" << c.speed << ": three ticks before the fourth";
        frames(static_cast<int>(0.4f * 60));
        EXPECT_EQ(paid(), 28) << "x" << c.speed << ": four ticks of 1.5 battle seconds";
    }

    level->moneyRegenRate = 0;
    model->setGold(100);
    frames(5 * 60);
    EXPECT_EQ(paid(), 0) << "a rate of 0 turns the regeneration off";
}

TEST_F(BattleCore, TheBattleIsWonWhenTheLastWaveIsOutAndTheFieldIsClear) {
    // Both enemies must have entered first: a clear field does not win while the wave still has
    // some to send.
    ASSERT_TRUE(runUntil([&] { return model->enemies.size() == 2; }, 17));
    // Setting the state is enough here; the removal and the check for the win follow in the frames
    // run next.
    for (fw::Node* n : model->enemies) static_cast<Actor*>(n)->state = Actor::kStateDead;
    EXPECT_TRUE(runUntil([&] { return model->isLevelOver; }, 1.0f));
    EXPECT_EQ(model->currentLevelAttr->levelState, 1);
}

TEST_F(BattleCore, LosingTheGeneralLosesTheBattle) {
    MySkillAttribute blow;
    // Far more than the general's hit points, so one blow decides the battle. The loss shows as
    // -1, the win above as 1.
    blow.value = 1e6f;
    general()->addSkill(&blow);
    frames(1);
    EXPECT_TRUE(model->isLevelOver);
    EXPECT_EQ(model->currentLevelAttr->levelState, -1);
}

}  // namespace

namespace {

// Derived from the plain battle fixture and not from BattleCore, because these tests write their
// own files and must start the battle themselves.
class BrokenLevels : public swtest::BattleFixture {};

TEST_F(BrokenLevels, AMapWithoutALordOrRouteOrFileMakesNoBattle) {
    const std::string noLord = [] {
        std::string m = fixtureMap();
        const auto at = m.find("<objectgroup name=\"lord\">");
        // Removes the whole group. The 14 is the length of the closing tag, which has to go too
        // for the map to stay well-formed.
        m.erase(at, m.find("</objectgroup>", at) + 14 - at);
        return m;
    }();
    const std::string noRoute = [] {
        std::string m = fixtureMap();
        const auto at = m.find("<objectgroup name=\"path1_1\">");
        m.erase(at, m.find("</objectgroup>", at) + 14 - at);
        return m;
    }();
    for (const auto& [name, tmx] : {std::pair<std::string, std::string>{"nolord.tmx", noLord},
                                    {"noroute.tmx", noRoute},
                                    {"missing.tmx", ""}}) {
        SCOPED_TRACE(name);
        // An empty text stands for a map that is not written at all, so the level names a file
        // that is not there.
        if (!tmx.empty()) writeMap(name, tmx);
        std::string level = kLevel;
        // Replaces the 11 characters of the map's name in a fresh copy of the level, so the search
        // finds the original name in each round.
        level.replace(level.find("fixture.tmx"), 11, name);
        writeConfig("config/level1.xml", level);
        EXPECT_FALSE(startBattle(1));
        // Releases what the failed start left in the pool, so the next round does not begin with
        // it.
        fw::AutoreleasePool::drainCurrent();
    }
}

TEST_F(BrokenLevels, ATroopThatCannotSpawnCountsAsSpawnedSoTheBattleEnds) {
    writeMap("fixture.tmx", fixtureMap());
    std::string level = kLevel;
    // The map has a lane for route 1 alone, so a troop sent along route 9 has nowhere to enter.
    level.replace(level.find("path=\"1\""), 8, "path=\"9\"");
    writeConfig("config/level1.xml", level);
    ASSERT_TRUE(startBattle(1));
    // The two spawns would be due at 14 and 16 s. They count as done although no enemy came, so
    // the wave ends and the battle is won within 20 s instead of waiting for ever.
    EXPECT_TRUE(runUntil([&] { return model->isLevelOver; }, 20));
    EXPECT_EQ(model->currentLevelAttr->levelState, 1);
    EXPECT_TRUE(model->enemies.empty());
}

}  // namespace
