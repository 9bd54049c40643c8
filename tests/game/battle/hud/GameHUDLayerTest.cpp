// The battle HUD on the real assets: what the palette lets the player pick
// up and what a drop does, the skill buttons, the labels and the troop
// strip with the countdown between waves, and the control panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HudFixture.h"
#include "game/battle/units/Gold.h"
#include "game/battle/units/MyUnits.h"
#include "game/records/LevelAttribute.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/ui/MenuItem.h"

namespace {

using hudtest::HudFixture;

// Plays the battle HUD by touch and key on a started level and checks the HUD's pictures together
// with the model behind them. A drag begins on a palette icon or skill box, puts a drag sprite and
// a range circle on the map and freezes the clock; lifting the finger places a unit, fires a skill
// or does neither, and then clears all of it. The helpers turn map points into finger positions,
// so the view must be in place before they are used. Labels, troop strip and countdown are tested
// by calling their update methods directly, the control panel by its key and buttons.
class GameHUD : public HudFixture {
protected:
    // Presses an icon or box and drags it by `by` screen points; the drag
    // sprite starts hudOffset above the finger's map point.
    void pressAndDrag(const fw::Node* icon, const fw::Point& by) {
        // Read once, before the press, so that the whole path starts from where the icon stood.
        // The finger is left down, and the caller has to lift it.
        const fw::Point from = screenOf(icon);
        down(from);
        moveTo(from, from + by);
    }
    // The finger's end point so that the drag sprite lands on `mapPoint`.
    [[nodiscard]] fw::Point fingerFor(const fw::Point& mapPoint) const {
        // The sprite floats hudOffset away from the finger, so the finger has to aim that much to
        // the other side. With an offset of (0, 50), a target at screen height 300 needs the
        // finger at 250.
        return screenOfMapPoint(mapPoint) - model->hudOffset;
    }
    [[nodiscard]] int priceOfSoldier(int i) const { return model->selectSoldiers[i]->coinMax; }
    // The panel's buttons, top to bottom: pause, speed, zoom out, zoom in,
    // options.
    [[nodiscard]] fw::MenuItem* panelItem(std::size_t i) const {
        for (fw::Node* child : hud->controlPanel->getChildren()) {
            // The menu is recognised as the first child with more than i children of its own. A
            // child that is not a menu item comes back as null.
            if (child->getChildrenCount() > i) return dynamic_cast<fw::MenuItem*>(child->getChildren()[i]);
        }
        return nullptr;
    }
    [[nodiscard]] int unitsOfType(int type) const {
        int n = 0;
        // The list mixes kinds of unit, soldiers and money buildings among them, so its size alone
        // would not tell what was placed.
        for (fw::Node* node : model->myActors) n += static_cast<Actor*>(node)->type == type ? 1 : 0;
        return n;
    }
};

// [SECTION] Palette and placement

TEST_F(GameHUD, IconsAreDimmedBelowTheirPriceAndLitFromIt) {
    start(1, 0);
    ASSERT_EQ(hud->soldierIcons.size(), 4u);
    ASSERT_NE(hud->resourceIcon, nullptr);
    struct Case {
        fw::Sprite* icon;
        int price;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 4; ++i) cases.push_back({hud->soldierIcons[i], priceOfSoldier(i)});
    cases.push_back({hud->resourceIcon, model->resourceAttr->coinMax});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon->getTag());
        ASSERT_GT(c.price, 0);
        model->setGold(c.price - 1);
        frames(1);
        EXPECT_EQ(c.icon->getOpacity(), 50);
        model->setGold(c.price);
        frames(1);
        EXPECT_EQ(c.icon->getOpacity(), 255);
    }
}

TEST_F(GameHUD, ADimmedIconCannotBePickedUp) {
    start(1, 0);
    model->setGold(priceOfSoldier(0) - 1);
    frames(1);
    fw::Sprite* icon = hud->soldierIcons[0];
    const std::size_t mapChildren = map->getChildrenCount();
    const fw::Point from = screenOf(icon);
    down(from);
    EXPECT_FALSE(hud->dragSprite);
    EXPECT_FALSE(model->isHudTouching);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(map->getChildrenCount(), mapChildren);
    up(from);
    EXPECT_EQ(model->gold, priceOfSoldier(0) - 1);
}

TEST_F(GameHUD, DraggingASoldierFreezesTheGameAndShowsWhereItMayGo) {
    start(1);
    PointNode* point = firstPoint(PointNode::kSoldierFree);
    ASSERT_NE(point, nullptr);
    fw::Sprite* icon = hud->soldierIcons[0];
    // Taken after firstPoint, which moves the view to the point; read earlier, it would differ
    // from the end position without any panning.
    const fw::Point mapAtStart = map->getPosition();
    const fw::Point from = screenOf(icon);
    down(from);
    ASSERT_TRUE(hud->dragSprite);
    EXPECT_EQ(hud->dragSprite->getParent(), map);
    EXPECT_EQ(hud->dragSprite->getZOrder(), GameHUDLayer::kZDrag);
    EXPECT_EQ(hud->rangeCircle->getParent(), map);
    // The tag carries over from the icon to the sprite, so the sprite tells which soldier is being
    // dragged.
    EXPECT_EQ(hud->dragSprite->getTag(), icon->getTag());
    // Shown above the finger by hudOffset.
    const fw::Point lift = screenOf(hud->dragSprite.get()) - from;
    EXPECT_NEAR(lift.x, model->hudOffset.x, 0.01f);
    EXPECT_NEAR(lift.y, model->hudOffset.y, 0.01f);
    EXPECT_TRUE(model->isHudTouching);
    // Freezing means a special time scale, not a stopped director, so touches and drawing go on
    // while the units stand still.
    EXPECT_FLOAT_EQ(timeScale(), Util::kFrozenTimeScale);

    // Over a free soldier point the drop is allowed, off every point not.
    moveTo(from, fingerFor(centreOf(point)));
    // The sprite is nearly solid at 200 where a drop would be accepted and fades to 100 where it
    // would not.
    EXPECT_EQ(hud->dragSprite->getOpacity(), 200);
    EXPECT_TRUE(model->pointerSprite->isVisible());
    for (fw::Sprite* marker : model->pointImages) {
        EXPECT_EQ(marker->isVisible(), marker->getTag() == PointNode::kSoldierFree) << marker->getTag();
    }
    const fw::Point farAway = fingerFor(centreOf(point)) + fw::Point(0, -2000);
    move(farAway);
    EXPECT_EQ(hud->dragSprite->getOpacity(), 100);
    EXPECT_EQ(map->getPosition(), mapAtStart) << "the map panned under a drag";
    up(farAway);
}

TEST_F(GameHUD, ADropOnAFreePointPlacesTheSoldierAndCharges) {
    start(1);
    PointNode* point = firstPoint(PointNode::kSoldierFree);
    ASSERT_NE(point, nullptr);
    model->setGold(priceOfSoldier(1));
    frames(1);
    const int soldiersBefore = unitsOfType(Actor::kTypeSoldier);
    drag(screenOf(hud->soldierIcons[1]), fingerFor(centreOf(point)));
    EXPECT_EQ(model->gold, 0);
    EXPECT_EQ(hud->moneyLabel->getString(), "0");
    EXPECT_EQ(unitsOfType(Actor::kTypeSoldier), soldiersBefore + 1);
    EXPECT_EQ(point->kind, PointNode::kSoldierTaken);
    ASSERT_NE(point->unit, nullptr);
    EXPECT_EQ(static_cast<Actor*>(point->unit)->attribute, model->selectSoldiers[1]);
    // The drag is over: pictures gone, clock and map back, markers hidden.
    EXPECT_FALSE(hud->dragSprite);
    EXPECT_FALSE(hud->rangeCircle);
    EXPECT_FALSE(model->isHudTouching);
    EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(model->gameSpeed));
    EXPECT_FALSE(model->pointerSprite->isVisible());
    for (fw::Sprite* marker : model->pointImages) EXPECT_FALSE(marker->isVisible());
}

TEST_F(GameHUD, ADropAwayFromEveryPointPlacesNothingAndCostsNothing) {
    start(1);
    PointNode* point = firstPoint(PointNode::kSoldierFree);
    ASSERT_NE(point, nullptr);
    const int gold = model->gold;
    const std::size_t units = model->myActors.size();
    // Far off the map is more than 80 pixels from every point; and the
    // money building refuses a soldier point.
    const fw::Point above = centreOf(point) + fw::Point(0, 3000);
    // firstPoint has already centred the view, and neither drag pans the map, so both finger
    // positions are worked out on the same view.
    drag(screenOf(hud->soldierIcons[0]), fingerFor(above));
    drag(screenOf(hud->resourceIcon), fingerFor(centreOf(point)));
    EXPECT_EQ(model->gold, gold);
    EXPECT_EQ(model->myActors.size(), units);
    // The point has to stay free, or a refused drop would block it for the rest of the battle.
    EXPECT_EQ(point->kind, PointNode::kSoldierFree);
    for (fw::Sprite* marker : model->pointImages) EXPECT_FALSE(marker->isVisible());
    EXPECT_FALSE(model->isHudTouching);
}

TEST_F(GameHUD, AMoneyBuildingGoesOnAFreeBuildingPoint) {
    start(1);
    PointNode* point = firstPoint(PointNode::kResourceFree);
    ASSERT_NE(point, nullptr);
    model->setGold(model->resourceAttr->coinMax);
    frames(1);
    drag(screenOf(hud->resourceIcon), fingerFor(centreOf(point)));
    EXPECT_EQ(point->kind, PointNode::kResourceTaken);
    EXPECT_EQ(model->gold, 0);
    EXPECT_EQ(unitsOfType(Actor::kTypeResource), 1);
}

TEST_F(GameHUD, PickingUpAUnitClosesAnOpenUnitMenu) {
    start(1);
    // An empty layer is enough here: the HUD only has to take it off the map and forget its
    // pointer.
    fw::Layer* unitMenu = fw::Layer::create();
    map->addChild(unitMenu, MainGameLayer::kZUnitMenu);
    hud->unitMenu = unitMenu;
    // The clock starts out slowed, as with a menu open. The drag has to replace that with the
    // frozen scale, and the release must return to full speed, not to the slowed one.
    util->doSlowGame();
    const fw::Point from = screenOf(hud->soldierIcons[0]);
    down(from);
    EXPECT_EQ(hud->unitMenu, nullptr);
    EXPECT_EQ(unitMenu->getParent(), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), Util::kFrozenTimeScale) << "the drag runs on a running clock";
    up(from);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(GameHUD, ALevelWithoutMoneyBuildingsHasNoBuildingBox) {
    start(3);
    ASSERT_EQ(model->currentLevelAttr->resourseMax, 0);
    EXPECT_EQ(hud->resourceIcon, nullptr);
    // The missing icon pointer would not reveal an empty box left on the screen, so the HUD's
    // children are also searched for the box picture.
    fw::SpriteFrame* box = fw::SpriteFrameCache::getInstance()->spriteFrameByName("game-resourcesbox.png");
    for (fw::Node* child : hud->getChildren()) {
        auto* sprite = dynamic_cast<fw::Sprite*>(child);
        // Children that are not sprites give a null cast and pass.
        EXPECT_FALSE(sprite && sprite->isFrameDisplayed(box)) << "a money-building box is shown";
    }
    EXPECT_EQ(hud->soldierIcons.size(), 4u);
}

// [SECTION] Skill buttons

TEST_F(GameHUD, EverySkillOfTheGeneralHasItsButtonStartingEmpty) {
    start(1);
    ASSERT_EQ(hud->skillBoxes.size(), 2u);
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        MySkillAttribute* skill = skillOfType(type);
        ASSERT_NE(skill, nullptr);
        ASSERT_NE(hud->skillTimer(type), nullptr);
        // The timer carries the skill's id as its tag, while skillTimer looks it up by the skill's
        // kind; the two numbers need not be equal.
        EXPECT_EQ(hud->skillTimer(type)->getTag(), skill->id);
        EXPECT_FLOAT_EQ(hud->skillTimer(type)->getPercentage(), 0);
        EXPECT_FALSE(hud->skillReady(type)->isVisible());
    }
    EXPECT_EQ(hud->skillTimer(3), nullptr);
    // A skill of another kind gets no button.
    MySkillAttribute* other = MySkillAttribute::create();
    other->id = 99;
    other->attrackType = 3;
    // Called directly on the finished HUD: a kind other than 1 or 2 must be passed over without
    // adding a box.
    hud->addOneSkill(other);
    EXPECT_EQ(hud->skillBoxes.size(), 2u);
}

TEST_F(GameHUD, AGeneralWithOneSkillShowsOneButton) {
    start(1);
    // Has to come before the second HUD is created, since the buttons are made at creation. The
    // HUD from start was built with both skills and keeps its two boxes.
    model->selectGeneral->skillArray->eraseObject(skillOfType(2));
    GameHUDLayer* single = GameHUDLayer::create();
    ASSERT_NE(single, nullptr);
    fw::Director::getInstance()->getRunningScene()->addChild(single, 1001);
    EXPECT_EQ(single->skillBoxes.size(), 1u);
    EXPECT_NE(single->skillTimer(1), nullptr);
    EXPECT_EQ(single->skillTimer(2), nullptr);
    // Taken off again so that only the HUD the model knows stays in the scene.
    single->removeFromParent();
}

TEST_F(GameHUD, TheGeneralsTimersFillTheBarAndShowTheReadyMark) {
    start(1);
    MySkillAttribute* skill = skillOfType(1);
    const int ticks = 100;
    // A hundredth of the cool-down, which is worth one percent of the bar.
    const float tick = skill->coolingTimeRun / ticks;
    // A bit more than 99 ticks of the cool-down: not ready yet.
    for (int i = 0; i < 99; ++i) fw::Director::getInstance()->step(tick * 1.001f);
    EXPECT_FLOAT_EQ(hud->skill1Timer->getPercentage(), 99);
    EXPECT_FALSE(hud->skill1Ready->isVisible());
    fw::Director::getInstance()->step(tick * 1.001f);
    fw::Director::getInstance()->step(tick * 1.001f);
    // By now 101 steps have passed, so the bar must also stop at 100 and not run past it.
    EXPECT_FLOAT_EQ(hud->skill1Timer->getPercentage(), 100);
    EXPECT_TRUE(hud->skill1Ready->isVisible());
}

TEST_F(GameHUD, ASkillCanBePickedUpOnlyWithAFullBar) {
    start(1);
    fw::Sprite* box = hud->skillBoxes[0];
    MySkillAttribute* skill = skillOfType(1);
    ASSERT_EQ(box->getTag(), skill->id);
    const fw::Point at = screenOf(box);
    // The order matters little, because lifting the finger over the box cancels the skill and
    // leaves the bar as it was set.
    for (float percent : {99.0f, 100.0f}) {
        SCOPED_TRACE(percent);
        hud->skill1Timer->setPercentage(percent);
        down(at);
        EXPECT_EQ(static_cast<bool>(hud->dragSprite), percent == 100);
        EXPECT_EQ(model->isHudTouching, percent == 100);
        if (hud->dragSprite) {
            EXPECT_EQ(hud->dragSprite->getTag(), skill->id);
            // The circle shows the skill's radius.
            EXPECT_FLOAT_EQ(hud->rangeCircle->getContentSize().width * hud->rangeCircle->getScale() / 2,
                            static_cast<float>(skill->attrackRangeRun));
        }
        up(at);
    }
}

TEST_F(GameHUD, ASkillDroppedBackOnTheBoxesIsNotFired) {
    start(1);
    fw::Sprite* box = hud->skillBoxes[1];
    hud->skill2Timer->setPercentage(100);
    // 250 points up brings the finger clear of the boxes, so the sprite is visible before the way
    // back is tested. The finger stays down.
    pressAndDrag(box, {0, 250});
    ASSERT_TRUE(hud->dragSprite);
    EXPECT_TRUE(hud->dragSprite->isVisible());
    // An enemy right under the drop point would be hit by a fired skill.
    Actor* enemy = addBareUnit(Actor::kTypeEnemy, hud->dragSprite->getPosition(), 10000);
    // The skill came from the second box but is returned to the first: the whole row of boxes
    // cancels, not just the one it was taken from.
    const fw::Point backOnFirstBox = screenOf(hud->skillBoxes[0]);
    // Goes on from the point where pressAndDrag left the finger, so the path has no jump.
    moveTo(screenOf(box) + fw::Point(0, 250), backOnFirstBox);
    EXPECT_TRUE(hud->cancelArea);
    EXPECT_FALSE(hud->dragSprite->isVisible());
    EXPECT_FALSE(hud->rangeCircle->isVisible());
    up(backOnFirstBox);
    // A cancelled skill keeps its full bar and can be picked up again at once.
    EXPECT_FLOAT_EQ(hud->skill2Timer->getPercentage(), 100);
    EXPECT_FLOAT_EQ(enemy->hitPoints, 10000);
    EXPECT_FALSE(hud->dragSprite);
    EXPECT_FALSE(model->isHudTouching);
}

TEST_F(GameHUD, ADroppedSkillHitsOnlyEnemiesStrictlyInsideItsRadiusAndEmptiesTheBar) {
    start(1);
    MySkillAttribute* skill = skillOfType(1);
    const auto r = static_cast<float>(skill->attrackRangeRun);
    hud->skill1Timer->setPercentage(100);
    // The bar was filled by hand, not by the general's timer, so the mark has to be shown by hand
    // too; otherwise its disappearance below would prove nothing.
    hud->skill1Ready->setVisible(true);
    pressAndDrag(hud->skillBoxes[0], {0, 250});
    ASSERT_TRUE(hud->dragSprite);
    EXPECT_FALSE(hud->cancelArea);
    // The effect is centred on the sprite, not on the finger, so distances are measured from the
    // sprite's map position.
    const fw::Point drop = hud->dragSprite->getPosition();
    // Two pixels inside and two outside the radius, so the edge is tested closely but without
    // hanging on rounding. The soldier stands at the very centre to show that distance is not what
    // spares it. With 10000 hit points each, the loss can be read off exactly.
    Actor* inside = addBareUnit(Actor::kTypeEnemy, drop + fw::Point(r - 2, 0), 10000);
    Actor* outside = addBareUnit(Actor::kTypeEnemy, drop + fw::Point(0, -(r + 2)), 10000);
    Actor* soldier = addBareUnit(Actor::kTypeSoldier, drop, 10000);
    const fw::Point end = screenOf(hud->skillBoxes[0]) + fw::Point(0, 250);
    up(end);
    EXPECT_FLOAT_EQ(inside->hitPoints, 10000 - skill->value);
    EXPECT_FLOAT_EQ(outside->hitPoints, 10000);
    EXPECT_FLOAT_EQ(soldier->hitPoints, 10000);
    EXPECT_FLOAT_EQ(hud->skill1Timer->getPercentage(), 0);
    EXPECT_FLOAT_EQ(hud->skill2Timer->getPercentage(), 0) << "the other bar was touched";
    EXPECT_FALSE(hud->skill1Ready->isVisible());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

// [SECTION] Labels, troop strip and countdown

TEST_F(GameHUD, MoneyAndWaveLabels) {
    start(1, 100);
    // The amount is signed: a negative one is spent, and model and label change together.
    hud->updateResources(-30);
    EXPECT_EQ(model->gold, 70);
    EXPECT_EQ(hud->moneyLabel->getString(), "70");
    LevelAttribute* level = model->currentLevelAttr.get();
    const int waves = static_cast<int>(level->waveArray->size());
    ASSERT_GT(waves, 1);
    const std::string last = std::to_string(waves) + "/" + std::to_string(waves);
    const struct {
        int index;
        std::string shown;
    } cases[] = {{0, "1/" + std::to_string(waves)}, {waves - 1, last}, {-1, "1/" + std::to_string(waves)}};
    // The index counts from 0 and the label from 1, so with six waves index 5 shows 6/6. Index -1,
    // before the first wave, is shown as 1 and not as 0.
    for (const auto& c : cases) {
        level->currentWaveIndex = c.index;
        hud->updateWaveCount();
        EXPECT_EQ(hud->waveLabel->getString(), c.shown) << c.index;
    }
}

TEST_F(GameHUD, TheMoneyLabelFollowsEveryChangeAtOnceWhileTheHudIsOnTheStage) {
    start(1, 100);
    Gold(*model).change(25);  // a kill's reward: no frame in between
    EXPECT_EQ(hud->moneyLabel->getString(), "125");
    model->setGold(40);  // a write by the model itself
    EXPECT_EQ(hud->moneyLabel->getString(), "40");
    // Off the stage the HUD is no longer told; back on, it shows the money
    // as it is.
    fw::RefPtr<GameHUDLayer> keep(hud);
    fw::Node* scene = hud->getParent();
    ASSERT_NE(scene, nullptr);
    hud->removeFromParent();
    Gold(*model).change(-15);
    EXPECT_EQ(model->gold, 25);
    EXPECT_EQ(hud->moneyLabel->getString(), "40");
    scene->addChild(hud, 1000);
    EXPECT_EQ(hud->moneyLabel->getString(), "25");
}

TEST_F(GameHUD, TheTroopStripCountsWhatIsStillToComeThenTheCountdownCallsTheNextWave) {
    start(1);
    ASSERT_FALSE(model->remainTroops.empty());
    auto& [typeId, troops] = *model->remainTroops.begin();
    int total = 0;
    for (TroopNode* troop : troops) total += troop->count;
    ASSERT_GT(total, 1);
    troops[0]->genCount = 1;
    hud->updateRemainTroop(1);
    auto* count = dynamic_cast<fw::LabelTTF*>(hud->troopStrip->getChildByTag(typeId + 20));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), std::to_string(total - 1));
    ASSERT_NE(hud->troopStrip->getChildByTag(typeId + 1000), nullptr);
    const auto types = static_cast<float>(model->remainTroops.size());
    EXPECT_NEAR(hud->troopBar->getContentSize().width * hud->troopBar->getScaleX(),
                types * model->troopIconWidth + 84, 0.01f);

    // Everything spawned: the icons go and the countdown runs on the battle's
    // clock from the first tick; the strip then holds the next wave's part,
    // and its bar ends 10 past the rightmost of it.
    for (auto& entry : model->remainTroops) {
        for (TroopNode* troop : entry.second) troop->genCount = troop->count;
    }
    Wave* wave = model->currentWave.get();
    wave->spacetime = 24;
    hud->updateRemainTroop(1);
    EXPECT_EQ(hud->troopStrip->getChildByTag(typeId + 20), nullptr);
    EXPECT_EQ(hud->troopStrip->getChildByTag(typeId + 1000), nullptr);
    float right = 0;
    for (const fw::Node* part : hud->wavePreview->getChildren())
        right = std::max(right, part->boundingBox().getMaxX());
    ASSERT_GT(right, 84) << "the next wave's enemies are in the strip";
    EXPECT_NEAR(hud->troopBar->getContentSize().width * hud->troopBar->getScaleX(), right + 10, 0.01f);
    EXPECT_TRUE(wave->countdownStarted);
    EXPECT_EQ(hud->countdownLabel->getString(), "24 s") << "the full countdown from its first second";
    const struct {
        float after;  // battle seconds since the countdown began
        std::string shown;
        bool skip;
    } steps[] = {{10.5, "13 s", false}, {22.9, "1 s", false}, {23.1, "", true}};
    const float began = model->battleTime;
    for (const auto& s : steps) {
        model->battleTime = began + s.after;
        hud->updateRemainTroop(1);
        EXPECT_EQ(hud->countdownLabel->getString(), s.shown) << s.after;
        EXPECT_EQ(model->currentLevelAttr->skipCountdown, s.skip) << s.after;
    }
}

// A pause stops the countdown between waves and the speed shortens it: the
// next wave comes `spacetime` battle seconds after the countdown began,
// whatever the player did meanwhile. One case per wave of the level, with an
// enemy kept on the field so that only the countdown can call the next wave.
TEST_F(GameHUD, TheCountdownBetweenWavesRunsOnTheBattleClock) {
    start(1);
    LevelAttribute* level = model->currentLevelAttr.get();
    for (Wave* wave : *level->waveArray) wave->dialogs.reset();  // no story stops the clock
    addBareUnit(Actor::kTypeEnemy, {1, 1}, 1e9f);
    const struct {
        int speed;
        float pause;  // wall seconds paused, 2 s after the countdown began
    } cases[] = {{1, 0}, {3, 0}, {1, 40}, {2, 40}};
    constexpr float kSpacetime = 10;
    const int framesPerSecond = static_cast<int>(1 / kFrame + 0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " pause " << c.pause);
        const int index = level->currentWaveIndex;
        Wave* wave = model->currentWave.get();
        wave->spacetime = kSpacetime;
        ASSERT_TRUE(wave->troops.has_value());
        for (TroopNode* troop : *wave->troops) troop->genCount = troop->count;
        model->gameSpeed = c.speed;
        util->doBackGame();
        ASSERT_TRUE(runUntil([wave] { return wave->countdownStarted; }, 2));
        int played = 2 * framesPerSecond;
        frames(played);
        if (c.pause > 0) {
            const std::string shown = hud->countdownLabel->getString();
            util->doPauseGame(nullptr);
            frames(static_cast<int>(c.pause) * framesPerSecond);
            EXPECT_EQ(hud->countdownLabel->getString(), shown);
            EXPECT_FALSE(level->skipCountdown);
            EXPECT_EQ(level->currentWaveIndex, index);
            util->doResumeGame(nullptr);
        }
        while (level->currentWaveIndex == index && played < 60 * framesPerSecond) {
            frames(1);
            ++played;
        }
        ASSERT_EQ(level->currentWaveIndex, index + 1);
        // The HUD looks once a battle second and the battle clock moves in
        // steps of 0.2 s: within one look of the count.
        EXPECT_NEAR(static_cast<float>(played) * kFrame * static_cast<float>(c.speed), kSpacetime, 1.2f);
    }
}

// [SECTION] Control panel

TEST_F(GameHUD, TheMenuKeyAndThePanelButtonOpenThePanelUntilPressedAgain) {
    start(1);
    fw::Node* panel = hud->controlPanel;
    // The tag is the panel's state: 1 is open and 2 folded. Folded, the panel stays in the scene,
    // squeezed to no height.
    ASSERT_EQ(panel->getTag(), 2);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 0);
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Menu);
    // Gives the folding animation time to end, as the scale reaches its final value only then.
    frames(10);
    EXPECT_EQ(panel->getTag(), 1);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1);
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Menu);
    frames(10);
    EXPECT_EQ(panel->getTag(), 2);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 0);

    // The panel button, at the lower-left corner, toggles it too; it stays
    // open for minutes of play.
    const fw::Point button(30, 30);
    tap(button);
    frames(60 * 20);
    EXPECT_EQ(panel->getTag(), 1);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1);
    tap(button);
    frames(10);
    EXPECT_EQ(panel->getTag(), 2);
}

TEST_F(GameHUD, ThePauseButtonStopsAndRestartsTheClockAndThePanelFoldsMeanwhile) {
    start(1);
    hud->showControl(0);
    frames(10);
    // Read after the panel has opened, since its zero height while folded would put all the
    // buttons at one level. The position holds again once the panel is folded and reopened, so it
    // serves for the second tap too.
    const fw::Point pause = screenOf(panelItem(0));
    tap(pause);
    // Game state 2 is paused and 1 running; buttonPaused records that the pause came from this
    // button.
    EXPECT_EQ(model->gameState, 2);
    EXPECT_TRUE(util->buttonPaused);
    EXPECT_FLOAT_EQ(timeScale(), Util::kFrozenTimeScale);
    EXPECT_EQ(hud->controlPanel->getTag(), 1) << "a panel button folded the panel";
    // Folding takes a tenth of a second of real time, frozen clock or not.
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Menu);
    frames(10);
    EXPECT_FLOAT_EQ(hud->controlPanel->getScaleY(), 0);
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Menu);
    frames(10);
    EXPECT_FLOAT_EQ(hud->controlPanel->getScaleY(), 1);
    tap(pause);
    EXPECT_EQ(model->gameState, 1);
    EXPECT_FALSE(util->buttonPaused);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

// Whatever order Space (the pause toggle), the menu key, the options button
// and the back key come in, after each the sign, the toggle's picture and
// the clock tell the same pause, and the panel is drawn as open as it says.
// A model of the player's view runs beside: S pauses or resumes and opens
// the panel, M folds or unfolds it, O opens the pause menu (and the panel),
// K opens the pause menu or closes it (playing on).
TEST_F(GameHUD, PauseSignTogglePictureClockAndPanelStayInStepUnderAnyKeySequence) {
    const char* sequences[] = {"S", "SM", "SMM", "MSM", "MSS", "SO", "SOK", "SKK", "OKS", "MMSSM", "KKS"};
    for (const char* sequence : sequences) {
        SCOPED_TRACE(sequence);
        start(1);
        ASSERT_FALSE(hud->pauseSign->isVisible());
        bool paused = false, menuOpen = false, panelOpen = false;
        for (const char* c = sequence; *c; ++c) {
            SCOPED_TRACE(*c);
            switch (*c) {
                case 'S':
                    hud->pauseToggle->activate();
                    paused = !paused;
                    panelOpen = true;
                    break;
                case 'M':
                    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Menu);
                    panelOpen = !panelOpen;
                    break;
                case 'O':
                    hud->onOptionClick(nullptr);
                    menuOpen = panelOpen = true;
                    break;
                case 'K':
                    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Back);
                    paused = paused && !menuOpen;
                    menuOpen = !menuOpen;
                    break;
            }
            frames(10);
            EXPECT_EQ(hud->setupDialog != nullptr, menuOpen);
            EXPECT_EQ(util->buttonPaused, paused);
            EXPECT_EQ(hud->pauseSign->isVisible(), paused);
            EXPECT_EQ(dynamic_cast<fw::MenuItemToggle*>(hud->pauseToggle)->getSelectedIndex(),
                      paused ? 1u : 0u);
            EXPECT_EQ(model->gameState, paused || menuOpen ? 2 : 1);
            EXPECT_FLOAT_EQ(timeScale(), paused || menuOpen ? Util::kFrozenTimeScale : 1.0f);
            EXPECT_EQ(hud->controlPanel->getTag(), panelOpen ? 1 : 2);
            EXPECT_FLOAT_EQ(hud->controlPanel->getScaleY(), panelOpen ? 1 : 0)
                << "the panel is not drawn as it is";
        }
        util->buttonPaused = false;
        util->doResumeGame(nullptr);
    }
}

// The back key closes an open unit menu before anything else, and opens no
// pause menu over a battle that is over.
TEST_F(GameHUD, TheBackKeyClosesTheUnitMenuAndLeavesAnEndedBattleAlone) {
    start(1, 10000);
    PointNode* point = firstPoint(PointNode::kSoldierFree);
    ASSERT_NE(point, nullptr);
    util->addMySolider(centreOf(point), model->selectSoldiers.at(0)->id, map->mapNode());
    map->tapAt(centreOf(point));
    ASSERT_NE(hud->unitMenu, nullptr);
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Back);
    EXPECT_EQ(hud->unitMenu, nullptr);
    EXPECT_EQ(hud->setupDialog, nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    model->isLevelOver = true;
    model->isLevelEndShown = true;  // no result dialog: only the refusal is looked at
    fw::KeypadDispatcher::getInstance()->dispatchKeypad(fw::KeypadKey::Back);
    EXPECT_EQ(hud->setupDialog, nullptr);
}

TEST_F(GameHUD, TheSpeedAndZoomButtons) {
    start(1);
    hud->showControl(0);
    frames(10);
    auto* speed = dynamic_cast<fw::MenuItemToggle*>(panelItem(1));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->getSelectedIndex(), 0u);
    // Three taps run through the whole cycle from 1 to 2 to 3 and back to 1. The toggle's picture
    // index counts from 0, so it is always the speed less one.
    for (int expected : {2, 3, 1}) {
        tap(screenOf(speed));
        EXPECT_EQ(model->gameSpeed, expected);
        EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(expected));
        EXPECT_EQ(speed->getSelectedIndex(), static_cast<unsigned>(expected - 1))
            << "picture and speed disagree";
    }
    // One step in and two out end one below the start, so both directions are seen to work and the
    // second tap out goes past the starting zoom.
    const int step = model->zoomStep;
    tap(screenOf(panelItem(3)));
    EXPECT_EQ(model->zoomStep, step + 1);
    tap(screenOf(panelItem(2)));
    tap(screenOf(panelItem(2)));
    EXPECT_EQ(model->zoomStep, step - 1);
}

}  // namespace
