// What a player sees and hears of the units: every fallen unit cries and
// leaves a short picture of itself, the health bars tell the sides apart,
// and an upgraded unit wears its level. On the real level 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QuietBattle.h"
#include "game/battle/skills/SampleAction.h"
#include "game/battle/units/Enemy.h"
#include "game/battle/units/FloatingPictures.h"
#include "game/battle/units/MyUnits.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"
#include "platform/audio/RecordingAudioEngine.h"

namespace {

// Puts units into the quiet battle of level 1, makes them fall, upgrade or reload, and reads the
// result back from the map's child nodes, the sprite frame cache and the recorded audio calls. The
// placing helpers go through util, which adds the unit to the map and the model, and then take the
// last entry of model->myActors as the new one. Sounds are judged by counting recorded calls
// before and after an event. Pictures are judged by comparing the frame a sprite shows with one
// taken from a unit or looked up by name.
class UnitFeedback : public unitstest::QuietBattle {
public:
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // again here before model is used.
    void SetUp() override {
        unitstest::QuietBattle::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        model->setGold(100000);
    }

    // The type is the first of the chosen soldiers, so selectSoldiers must not be empty. The
    // result is right only if no other actor joins myActors after the call.
    Actor* placeSoldier() {
        util->addMySolider(freePoint(PointNode::kSoldierFree), model->selectSoldiers.at(0)->id, map());
        return static_cast<Actor*>(model->myActors.back());
    }
    Actor* placeMine() {
        util->addMyResource(freePoint(PointNode::kResourceFree), 0, map());
        return static_cast<Actor*>(model->myActors.back());
    }

    // The cast gives null when the running engine is not the recording one. played() uses the
    // result unchecked, so a test asserts it first.
    static fw::RecordingAudioEngine* audio() {
        return dynamic_cast<fw::RecordingAudioEngine*>(fw::AudioEngine::getInstance());
    }
    // How often the effect `file` was played since the engine began.
    static int played(const std::string& file) {
        int count = 0;
        for (const auto& call : audio()->calls())
            if (call.op == "playEffect" && call.file == file) ++count;
        return count;
    }
    static fw::SpriteFrame* cached(const char* name) {
        return fw::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    }
};

TEST_F(UnitFeedback, EveryFallenUnitCriesAndLeavesAShortPictureOfItself) {
    ASSERT_NE(audio(), nullptr);
    ASSERT_NE(stillEnemy(), nullptr) << "one enemy left standing: the last one's fall would end the level";
    struct Case {
        const char* who;
        Actor* (*make)(UnitFeedback&);
    };
    // Lambdas without captures turn into plain function pointers, but only if the return type
    // matches exactly. stillEnemy() gives an Enemy*, so the first one has to spell out Actor*.
    const Case cases[] = {
        {"enemy", [](UnitFeedback& t) -> Actor* { return t.stillEnemy(); }},
        {"soldier", [](UnitFeedback& t) { return t.placeSoldier(); }},
        {"money building", [](UnitFeedback& t) { return t.placeMine(); }},
    };
    for (const bool soundOn : {true, false}) {
        model->soundSwitch = soundOn ? 1 : 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.who << (soundOn ? ", sound on" : ", sound off"));
            // Holds the unit past its removal from the map, since its parent and scale are still
            // read afterwards.
            fw::RefPtr<Actor> unit = c.make(*this);
            ASSERT_NE(unit, nullptr);
            ASSERT_EQ(unit->getParent(), map());
            const std::string cry = "sound/" + unit->attribute->key + "-die.mp3";
            const int criesBefore = played(cry);
            // Place and frame are taken while the unit still stands; the picture it leaves is
            // later found by this frame and measured against this place.
            const fw::Point at = unit->getPosition();
            fw::SpriteFrame* look = unit->displayFrame();
            killByAHit(unit.get());
            unit->healthBarLogic(0);
            EXPECT_EQ(unit->getParent(), nullptr) << "the unit itself is gone";
            EXPECT_EQ(played(cry), criesBefore + (soundOn ? 1 : 0));

            // Beside it a kill may show its gold.
            fw::RefPtr<SampleAction> body;
            // The frame tells the body from a gold picture on the same map. The reference in body
            // also keeps the picture readable once it has left the map.
            for (SampleAction* picture : onMap<SampleAction>())
                if (picture->isFrameDisplayed(look)) body = picture;
            ASSERT_NE(body, nullptr) << "a picture shows the unit as it fell";
            EXPECT_EQ(body->getPosition(), at);
            EXPECT_NE(body->getColor(), (fw::Color3B{255, 255, 255})) << "darkened";
            frames(30);
            EXPECT_LT(body->getPositionY(), at.y) << "it sinks";
            EXPECT_LT(body->getScale(), unit->getScale()) << "it shrinks";
            // The picture must leave the map by itself, and an opacity of 0 at that moment shows
            // that it faded out and was not cut off.
            ASSERT_TRUE(runUntil([&] { return body->getParent() == nullptr; }, 2)) << "it is short";
            EXPECT_EQ(body->getOpacity(), 0);
        }
    }
}

// A death picture is darkened and may be mirrored, and the same object later serves as a
// critical-hit picture. Colour and flip must therefore be reset on reuse, or the next picture
// would appear dark and facing the wrong way.
TEST_F(UnitFeedback, APictureOfAFallenUnitComesBackAsAPlainOne) {
    Enemy* foe = stillEnemy();
    ASSERT_NE(foe, nullptr);
    foe->setFlipX(true);
    foe->addDeathPicture();
    ASSERT_EQ(onMap<SampleAction>().size(), 1u);
    fw::RefPtr<SampleAction> body = onMap<SampleAction>().front();
    EXPECT_TRUE(body->isFlipX()) << "it faces as the unit did";
    ASSERT_TRUE(runUntil([&] { return body->getParent() == nullptr; }, 2));
    ASSERT_NE(general(), nullptr);
    // Another unit asks for the picture this time: the pool belongs to the map, so what the enemy
    // left is open to the general too, and the pool stays at one.
    general()->addCrit({300, 200});
    ASSERT_EQ(onMap<SampleAction>().size(), 1u);
    EXPECT_EQ(onMap<SampleAction>().front(), body.get()) << "the idle one came back";
    EXPECT_EQ(body->getColor(), (fw::Color3B{255, 255, 255}));
    EXPECT_FALSE(body->isFlipX());
    EXPECT_EQ(map()->floatingPictures.size(), 1u);
}

TEST_F(UnitFeedback, HealthBarsAreGreenForThePlayersSideAndRedForTheEnemies) {
    struct Case {
        const char* who;
        Actor* unit;
        const char* bar;
    };
    const Case cases[] = {
        {"enemy", stillEnemy(), "game-blood.png"},
        {"soldier", placeSoldier(), "game-blood2.png"},
        {"money building", placeMine(), "game-blood2.png"},
        {"general", general(), "game-blood1.png"},
    };
    ASSERT_NE(cached("game-blood.png"), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        ASSERT_NE(c.unit, nullptr);
        ASSERT_NE(c.unit->healthBar, nullptr);
        ASSERT_NE(cached(c.bar), nullptr);
        EXPECT_TRUE(c.unit->healthBar->getSprite()->isFrameDisplayed(cached(c.bar)));
        // Drawn over its dark back, not hidden under it.
        const auto& drawn = map()->getChildren();
        const auto bar = std::find(drawn.begin(), drawn.end(), c.unit->healthBar.get());
        const auto back = std::find(drawn.begin(), drawn.end(), c.unit->healthBarBack.get());
        ASSERT_NE(bar, drawn.end());
        ASSERT_NE(back, drawn.end());
        // With equal z orders the later child is drawn on top, so comparing places in the child
        // list settles which one covers the other. With different z orders those places would not
        // be enough.
        EXPECT_EQ(c.unit->healthBar->getZOrder(), c.unit->healthBarBack->getZOrder());
        EXPECT_GT(bar - drawn.begin(), back - drawn.begin());
    }
}

// A unit at level 2 shows two pips and one at level 3 shows three, while level 1 shows none at
// all. Soldier and money building go through the same checks by way of member function pointers.
TEST_F(UnitFeedback, AnUpgradedUnitWearsOnePipALevelAboveItsHead) {
    for (Actor* (UnitFeedback::*make)() : {&UnitFeedback::placeSoldier, &UnitFeedback::placeMine}) {
        Actor* unit = (this->*make)();
        ASSERT_NE(unit, nullptr);
        SCOPED_TRACE(unit->type);
        // levelPips() may hold empty or hidden entries, so a pip counts only if it exists, is
        // visible and hangs on this unit.
        const auto visiblePips = [unit] {
            std::vector<fw::Sprite*> out;
            for (const fw::RefPtr<fw::Sprite>& pip : unit->levelPips())
                if (pip && pip->isVisible() && pip->getParent() == unit) out.push_back(pip.get());
            return out;
        };
        EXPECT_TRUE(visiblePips().empty()) << "level 1 wears none";
        for (int level = 2; level <= 3; ++level) {
            if (unit->canUpdate() < 1) break;  // the level caps its money buildings
            unit->doUpdate(nullptr);
            ASSERT_EQ(unit->level, level);
            frames(1);
            const std::vector<fw::Sprite*> pips = visiblePips();
            ASSERT_EQ(pips.size(), static_cast<std::size_t>(level));
            const fw::Size size = unit->getContentSize();
            float middle = 0;
            for (std::size_t i = 0; i < pips.size(); ++i) {
                EXPECT_TRUE(pips[i]->isFrameDisplayed(cached("game-levelpip.png")));
                EXPECT_GT(pips[i]->getPositionY(), size.height) << "above the unit";
                if (i > 0) {
                    EXPECT_GT(pips[i]->getPositionX(), pips[i - 1]->getPositionX() + 4) << "side by side";
                }
                // Sums up the mean position share by share: two pips at 10 and 20 add 5 and 10,
                // giving 15, which is centred on a unit 30 wide.
                middle += pips[i]->getPositionX() / static_cast<float>(pips.size());
            }
            EXPECT_NEAR(middle, size.width / 2, 0.01f) << "centred on the unit";
        }
    }
}

// backRunData() has to bring the pips up to the record's level by itself, as no upgrade runs here.
TEST_F(UnitFeedback, AContinuedBattleShowsTheLevelItSaved) {
    auto* unit = static_cast<MySolider*>(placeSoldier());
    ASSERT_NE(unit, nullptr);
    auto* record = static_cast<MySoliderAttribute*>(unit->attribute);
    record->level = 3;
    record->currentHp = 10;
    unit->backRunData();
    int shown = 0;
    // The condition binds before the question mark, so an empty entry adds 0 and is never asked
    // whether it is visible.
    for (const fw::RefPtr<fw::Sprite>& pip : unit->levelPips()) shown += pip && pip->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    record->level = 1;
}

}  // namespace
