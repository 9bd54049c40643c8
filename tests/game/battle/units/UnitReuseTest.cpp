// What a battle keeps and re-runs instead of making anew: a unit's
// projectile and attack, and the battle's floating pictures; all of it
// goes with the battle. On the real level 1.
#include <gtest/gtest.h>

#include "game/battle/skills/SampleAction.h"
#include "game/battle/skills/SampleLabel.h"
#include "game/battle/units/Enemy.h"
#include "game/battle/units/FloatingPictures.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"
#include "platform/scene/Scene.h"
#include "QuietBattle.h"

namespace {

// Runs attacks and floating pictures more than once and compares object addresses, pool sizes and
// action counts to show what is reused. The general's scheduled selectors are stopped in SetUp, so
// an attack starts when a test calls beginFiring() or beginAttack(). Pictures and labels come from
// the map's floatingPictures: one that has left the map is idle and can be taken again, while one
// still floating makes the pool grow.
class UnitReuse : public unitstest::QuietBattle {
protected:
    void SetUp() override {
        unitstest::QuietBattle::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(general(), nullptr);
        general()->unscheduleAllSelectors();  // the test drives its attacks
    }

    // A still enemy beside the general.
    Enemy* stillEnemy() {
        // The qualified name reaches the base version that this method hides; a plain call would
        // recurse without end. With the general at (400, 200) the enemy lands at (280, 240).
        Enemy* foe = QuietBattle::stillEnemy();
        if (foe) foe->setPosition(general()->getPosition() + fw::Point{-120, 40});
        return foe;
    }

    FloatingPictures& pictures() { return map()->floatingPictures; }

};

TEST_F(UnitReuse, AUnitFiresTheSameProjectileAgainAsANewOne) {
    Actor* unit = general();
    ASSERT_TRUE(unit->attribute->effectFrame);
    Enemy* foe = stillEnemy();
    ASSERT_NE(foe, nullptr);
    // Enough to survive both shots. Floats near 1e9 lie 64 apart, so a hit must take off more than
    // 32 to show up in the comparison with before.
    foe->hitPoints = 1e9f;
    unit->target = foe;
    float rotation = 0;
    fw::Sprite* first = nullptr;
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        const float before = foe->hitPoints;
        unit->beginFiring();
        fw::Sprite* projectile = unit->fireSprite.get();
        ASSERT_NE(projectile, nullptr);
        if (shot == 0) first = projectile;
        EXPECT_EQ(projectile, first);
        EXPECT_EQ(projectile, unit->projectileSprite());
        EXPECT_EQ(projectile->getParent(), map());
        EXPECT_EQ(projectile->getPosition(), unit->getPosition());
        // The sprite is read before a frame has run, so an angle left over from the previous shot
        // would show here.
        EXPECT_FLOAT_EQ(projectile->getRotation(), 0) << "turned from a new sprite's rotation";
        EXPECT_TRUE(projectile->isFrameDisplayed(unit->attribute->effectFrame.get()));
        frames(1);
        // The first shot's angle after one frame is the measure for the second, fired from the
        // same place at the same target. If turns added up, 20 degrees would become 40.
        if (shot == 0) rotation = projectile->getRotation();
        EXPECT_FLOAT_EQ(projectile->getRotation(), rotation);
        ASSERT_TRUE(runUntil([&] { return !unit->fireSprite; }, 3));
        EXPECT_LT(foe->hitPoints, before) << "the hit landed";
        EXPECT_EQ(first->getParent(), nullptr);
    }
}

TEST_F(UnitReuse, AProjectileInFlightDiesWithItsUnit) {
    Enemy* foe = stillEnemy();
    ASSERT_NE(foe, nullptr);
    fw::RefPtr<Actor> unit = general();
    // The model's list holds a reference as well; the unit could not end while it stays in there.
    model->myActors.eraseObject(unit.get());
    unit->target = foe;
    unit->beginFiring();
    fw::RefPtr<fw::Sprite> projectile = unit->fireSprite;
    ASSERT_TRUE(projectile);
    const float hitPoints = foe->hitPoints;
    unit->removeFromParentAndCleanup(false);  // no cleanup: only the unit's end stops the flight
    unit->target = nullptr;
    unit = nullptr;
    // References waiting in the autorelease pool are dropped now, so that the unit's end comes
    // before the frames below and not during them.
    fw::AutoreleasePool::drainCurrent();
    // Time enough for a flight that had survived to show itself by a hit on the enemy.
    frames(120);
    EXPECT_FLOAT_EQ(foe->hitPoints, hitPoints);
    EXPECT_EQ(projectile->getParent(), nullptr);
    EXPECT_EQ(projectile->numberOfRunningActions(), 0u);
}

// The action count tells the story: one attack gives 1, a second on top gives 2, both run out to
// 0, and a fresh start gives 1 again. A new attack thus neither replaces the running one nor piles
// up on finished ones.
TEST_F(UnitReuse, AnAttackStartedWhileTheLastOnePlaysRunsBesideIt) {
    Actor* unit = general();
    Enemy* foe = stillEnemy();
    ASSERT_NE(foe, nullptr);
    unit->state = Actor::kStateFighting;
    unit->target = foe;
    unit->beginAttack();
    unit->clearFireSprite();
    EXPECT_EQ(unit->numberOfRunningActions(), 1u);
    unit->beginAttack();
    unit->clearFireSprite();
    EXPECT_EQ(unit->numberOfRunningActions(), 2u);
    ASSERT_TRUE(runUntil([&] { return unit->numberOfRunningActions() == 0; }, 5));
    EXPECT_TRUE(unit->isFrameDisplayed(unit->afterAttackFrame.get()));
    unit->beginAttack();
    unit->clearFireSprite();
    EXPECT_EQ(unit->numberOfRunningActions(), 1u);
    ASSERT_TRUE(runUntil([&] { return unit->numberOfRunningActions() == 0; }, 5));
}

TEST_F(UnitReuse, AFloatingPictureOffTheMapIsTakenAgainAsNew) {
    Actor* unit = general();
    const fw::Point at{300, 200};
    unit->addCrit(at);
    ASSERT_EQ(onMap<SampleAction>().size(), 1u);
    SampleAction* crit = onMap<SampleAction>().front();
    EXPECT_EQ(pictures().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return crit->getParent() == nullptr; }, 2));
    EXPECT_EQ(crit->getOpacity(), 0);
    // The picture ends invisible and at 1.5 times its size, so both values must be set anew when
    // it is taken again.
    EXPECT_FLOAT_EQ(crit->getScale(), 1.5f);
    EXPECT_EQ(pictures().idleCount(), 1u);

    unit->addCrit(at + fw::Point{10, 0});
    ASSERT_EQ(onMap<SampleAction>().size(), 1u);
    EXPECT_EQ(onMap<SampleAction>().front(), crit) << "the idle one came back";
    EXPECT_EQ(crit->getOpacity(), 255);
    // The picture is placed 50 above the point passed in: (310, 200) becomes (310, 250).
    EXPECT_EQ(crit->getPosition(), (fw::Point{310, 250}));
    frames(1);
    EXPECT_GT(crit->getScale(), 0.5f);
    EXPECT_LT(crit->getScale(), 1.5f) << "it grows again from half its size";
    unit->addCrit(at);
    EXPECT_EQ(pictures().size(), 2u) << "a second one while the first floats";
}

TEST_F(UnitReuse, AGoldLabelIsReusedForItsOwnText) {
    Actor* unit = general();
    unit->addOneGold(12, {200, 200});
    ASSERT_EQ(onMap<SampleLabel>().size(), 1u);
    SampleLabel* twelve = onMap<SampleLabel>().front();
    EXPECT_EQ(twelve->getString(), "12");
    EXPECT_EQ(pictures().size(), 2u) << "the coin and its label";
    ASSERT_TRUE(runUntil([&] { return onMap<SampleLabel>().empty(); }, 2));

    unit->addOneGold(13, {200, 200});
    ASSERT_EQ(onMap<SampleLabel>().size(), 1u);
    SampleLabel* thirteen = onMap<SampleLabel>().front();
    EXPECT_NE(thirteen, twelve) << "a new text gets a label of its own";
    EXPECT_EQ(thirteen->getString(), "13");
    unit->addOneGold(12, {250, 200});
    EXPECT_EQ(onMap<SampleLabel>().size(), 2u);
    EXPECT_EQ(twelve->getParent(), map());
    EXPECT_EQ(twelve->getOpacity(), 255);
    EXPECT_EQ(twelve->getColor(), (fw::Color3B{100, 0, 100}));
    // The count goes 2, 3, 4: coin and "12" label first, then the "13" label beside the reused
    // coin, then a second coin because the first is still floating.
    EXPECT_EQ(pictures().size(), 4u) << "one coin came back, one is new; the 12 label came back";
}

// The pool holds three entries: the critical hit, the coin and its label. The extra reference
// keeps the layer alive through the scene change, so the pool must be emptied on leaving the scene
// and not merely by the layer's destruction.
TEST_F(UnitReuse, NothingOfThePoolOutlivesTheBattle) {
    general()->addCrit({300, 200});
    general()->addOneGold(5, {300, 200});
    fw::RefPtr<MainGameLayer> layer = map();
    ASSERT_EQ(layer->floatingPictures.size(), 3u);
    fw::Director::getInstance()->replaceScene(fw::Scene::create());
    frames(2);
    EXPECT_EQ(layer->floatingPictures.size(), 0u);
    EXPECT_EQ(model->gameLayer, nullptr);
}

}  // namespace
