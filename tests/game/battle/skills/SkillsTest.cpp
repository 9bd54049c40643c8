// Skills and their pictures: the frame grid of MyAnimation, the life of a
// skill effect, the floating pictures, and firing a skill on the map
// (effect, sound, damage strictly inside the radius, kills paid).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/hud/HudFixture.h"
#include "game/battle/skills/MySkillEffextion.h"
#include "game/battle/skills/SampleAction.h"
#include "game/battle/skills/SampleLabel.h"
#include "game/battle/units/Enemy.h"
#include "game/records/LevelAttribute.h"
#include "platform/actions/Actions.h"
#include "platform/audio/RecordingAudioEngine.h"

namespace {

using hudtest::HudFixture;

// Drives skill effects and floating pictures through a running test map, advancing the game frame
// by frame and looking at the scene, the model and the recorded sounds. Pictures are tested from
// the bottom up: first the frame grid alone, then an effect that plays and leaves the map, then
// coin and text nodes that end through their own action. The firing tests go through
// util->addOneSkill, which deals its damage at once and leaves an effect on the map. The helpers
// find that effect among the map's children and the last played sound in the audio recorder, so a
// test must clear or outwait older ones before it looks again.
class Skills : public HudFixture {
protected:
    // A plain texture of w x h pixels in the cache under `name`.
    static void cacheImage(const std::string& name, int w, int h) {
        // Four bytes a pixel, each 255, give an opaque white image; the grid tests need only its
        // size.
        auto* texture = fw::Texture2D::createWithRGBA(
            w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255));
        fw::TextureCache::getInstance()->addTexture(texture, name);
    }
    // Counts 60 frames to the second and adds 0.5 so that the cast rounds to the nearest frame:
    // 0.35 s becomes 21 frames, 1.8 s becomes 108.
    static void seconds(float s) {
        const int n = static_cast<int>(s * 60.0f + 0.5f);
        frames(n);
    }
    // Gives null when the running engine is not the recording one, so a test that relies on
    // recorded calls asserts it first.
    static fw::RecordingAudioEngine* audio() {
        return dynamic_cast<fw::RecordingAudioEngine*>(fw::AudioEngine::getInstance());
    }
    // The effect file of the last effect call.
    static std::string lastEffect() {
        // Searches backwards, because other audio calls may follow the effect. Without a recorded
        // effect the result is an empty string, which callers must rule out before they compare
        // two results.
        for (auto it = audio()->calls().rbegin(); it != audio()->calls().rend(); ++it) {
            if (it->op == "playEffect") return it->file;
        }
        return "";
    }
    [[nodiscard]] MySkillEffextion* effectOnMap() const {
        // Returns the first effect among the children. With an older effect still on the map the
        // caller would get that one, not the one just fired.
        for (fw::Node* child : map->getChildren()) {
            if (auto* effect = dynamic_cast<MySkillEffextion*>(child)) return effect;
        }
        return nullptr;
    }
};

// [SECTION] Pictures

TEST_F(Skills, AnAnimationCutsItsImageColumnByColumn) {
    // The last case has unequal rows and columns, so a swap of the two shows: 64 / 4 gives frames
    // 16 wide and 64 / 2 gives frames 32 high. In the second case 100 / 3 and 50 / 3 leave one
    // column and two rows of pixels unused.
    const struct {
        int w, h, rows, columns;
        int frameW, frameH;
    } cases[] = {
        {90, 60, 3, 3, 30, 20},
        {100, 50, 3, 3, 33, 16},  // sizes truncated
        {64, 64, 2, 4, 16, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The widths differ between the cases, so each gets a cache name of its own and none picks
        // up an earlier image.
        const std::string name = "animation/grid" + std::to_string(c.w) + ".png";
        cacheImage(name, c.w, c.h);
        MyAnimation* animation = fw::createWithInit<MyAnimation>();
        animation->imageName = name;
        animation->rows = c.rows;
        animation->columns = c.columns;
        ASSERT_TRUE(animation->initBase());
        EXPECT_EQ(animation->frameWidth, c.frameW);
        EXPECT_EQ(animation->frameHeight, c.frameH);
        const auto& frames = animation->animation->getFrames();
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.rows * c.columns));
        EXPECT_EQ(animation->firstFrame.get(), frames[0]);
        for (std::size_t k = 0; k < frames.size(); ++k) {
            // Frames run down a column before moving right, hence the division by rows and not by
            // columns. With 2 rows, frame 3 is column 1, row 1, and starts at (16, 32) in the 64 x
            // 64 image.
            const int column = static_cast<int>(k) / c.rows;
            const int row = static_cast<int>(k) % c.rows;
            const fw::Rect& rect = frames[k]->getRect();
            EXPECT_FLOAT_EQ(rect.origin.x, static_cast<float>(c.frameW * column)) << k;
            EXPECT_FLOAT_EQ(rect.origin.y, static_cast<float>(c.frameH * row)) << k;
            EXPECT_LE(rect.origin.x + rect.size.width, static_cast<float>(c.w)) << k;
            EXPECT_LE(rect.origin.y + rect.size.height, static_cast<float>(c.h)) << k;
        }
        EXPECT_FLOAT_EQ(animation->animation->getDelayPerUnit(), 0.25f);
    }
    // No image was cached under this name, so initBase() must report failure and leave the
    // animation null.
    MyAnimation* missing = fw::createWithInit<MyAnimation>();
    missing->imageName = "animation/none.png";
    missing->rows = missing->columns = 3;
    EXPECT_FALSE(missing->initBase());
    EXPECT_FALSE(missing->animation);
}

TEST_F(Skills, AnEffectPlaysItsNineFramesOnceAndRemovesItself) {
    start(1);
    MySkillAttribute* skill = skillOfType(1);
    MySkillEffextion* effect = MySkillEffextion::skillEffextion({300, 300}, skill);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->animation);
    EXPECT_EQ(effect->imageName, "animation/" + skill->key + ".png");
    EXPECT_EQ(effect->animation->getFrameCount(), 9u);
    EXPECT_TRUE(effect->isFrameDisplayed(effect->firstFrame.get()));
    // Holds the effect after the map lets go of it, so that its parent and its released pictures
    // can still be read at the end.
    const fw::RefPtr<MySkillEffextion> keep(effect);
    map->addChild(effect);
    // At 0.25 s a frame, 0.35 s falls in the second one, index 1, which lasts from 0.25 s to 0.5
    // s.
    seconds(0.35f);
    EXPECT_TRUE(effect->isFrameDisplayed(effect->animation->getFrames()[1]));
    seconds(1.8f);  // 2.15 s
    EXPECT_EQ(effect->getParent(), map);
    seconds(0.2f);  // 2.35 s: a 3 x 3 effect lasts 2.25 s
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_FALSE(effect->animation);
    EXPECT_FALSE(effect->firstFrame);
}

TEST_F(Skills, AnEffectWithoutAPictureShowsNothingAndGoesAtOnce) {
    start(1);
    MySkillAttribute* skill = MySkillAttribute::create();
    skill->key = "no-such-effect";
    // A key without a picture still yields an effect, only without an animation; it needs one
    // frame on the map to remove itself. A null skill yields no effect.
    MySkillEffextion* effect = MySkillEffextion::skillEffextion({10, 10}, skill);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->animation);
    const fw::RefPtr<MySkillEffextion> keep(effect);
    map->addChild(effect);
    frames(1);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(MySkillEffextion::skillEffextion({10, 10}, nullptr), nullptr);
}

TEST_F(Skills, FloatingPicturesRemoveThemselvesWhenTheirActionsEnd) {
    start(1);
    EXPECT_EQ(SampleAction::sampleAction({0, 0}, "no-such-frame.png"), nullptr);
    SampleAction* coin = SampleAction::sampleAction({40, 50}, "game-money.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getPosition(), fw::Point(40, 50));
    // Gives the coin a child, so the test can see that ending the action also empties the node.
    coin->addChild(fw::Sprite::create());
    SampleLabel* label = SampleLabel::sampleLabel({60, 50}, "12");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(label->getFontSize(), 25 * model->minScale);
    const fw::RefPtr<SampleAction> keepCoin(coin);
    const fw::RefPtr<SampleLabel> keepLabel(label);
    map->addChild(coin);
    map->addChild(label);
    // The fade lasts 0.4 s and endAction runs after it, so both nodes are still there at 0.3 s and
    // gone at 0.5 s.
    coin->runAction(fw::Sequence::create(fw::FadeOut::create(0.4f),
                                         fw::CallFuncN::create(coin, &SampleAction::endAction), nullptr));
    label->runAction(fw::Sequence::create(fw::FadeOut::create(0.4f),
                                          fw::CallFuncN::create(label, &SampleLabel::endAction), nullptr));
    seconds(0.3f);
    EXPECT_EQ(coin->getParent(), map);
    EXPECT_EQ(label->getParent(), map);
    seconds(0.2f);
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(coin->getChildrenCount(), 0u);
    EXPECT_EQ(label->getParent(), nullptr);
}

// [SECTION] Firing

TEST_F(Skills, ASkillHitsEveryEnemyStrictlyInsideItsRadiusOnce) {
    start(1);
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        MySkillAttribute* skill = skillOfType(type);
        const int r = skill->attrackRangeRun;
        // With r = 102 the integer divisions would give (61, 81), about 101.4 from the centre, and
        // the case meant to lie exactly on the circle would fall inside it. With r = 100, (60, 80)
        // is exactly 100 away and misses, while (60, 79) is about 99.2 away and is hit.
        ASSERT_EQ(r % 5, 0) << "the 3-4-5 offsets need a radius divisible by 5";
        // Far from the general, whose own attacks would blur the damage.
        const fw::Point drop = util->PostionFromTile(model->generalPoint) + fw::Point(900, 900);
        const struct {
            fw::Point offset;
            bool hit;
        } cases[] = {
            {{0, 0}, true},
            {{static_cast<float>(r - 1), 0}, true},
            {{static_cast<float>(r), 0}, false},
            {{0, static_cast<float>(-r)}, false},
            {{static_cast<float>(3 * r / 5), static_cast<float>(4 * r / 5)}, false},
            {{static_cast<float>(3 * r / 5), static_cast<float>(4 * r / 5 - 1)}, true},
            {{static_cast<float>(-r - 1), 0}, false},
        };
        std::vector<Actor*> enemies;
        // Pushed in the order of the cases, so that enemies[i] and cases[i] belong together below.
        // The large pool of hit points lets the damage be read as a plain difference.
        for (const auto& c : cases)
            enemies.push_back(addBareUnit(Actor::kTypeEnemy, drop + c.offset, 100000));
        // Stands on the drop point itself, where an enemy would be hit.
        Actor* soldier = addBareUnit(Actor::kTypeSoldier, drop, 100000);
        util->addOneSkill(drop, skill);
        // Checked before any frame runs: the damage belongs to the call, not to the effect's
        // animation.
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const float expected = cases[i].hit ? 100000 - skill->value : 100000;
            EXPECT_FLOAT_EQ(enemies[i]->hitPoints, expected)
                << "offset " << cases[i].offset.x << ", " << cases[i].offset.y;
        }
        EXPECT_FLOAT_EQ(soldier->hitPoints, 100000) << "a player unit was hit";
        frames(30);
        EXPECT_FLOAT_EQ(enemies[0]->hitPoints, 100000 - skill->value)
            << "damage dealt again while the effect plays";
        // The next skill drops at the same point, so this round's enemies leave the model's list
        // before it.
        for (Actor* enemy : enemies) model->enemies.eraseObject(enemy);
    }
}

TEST_F(Skills, TheEffectCoversTheSkillsCircleAmongTheUnits) {
    start(1);
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        MySkillAttribute* skill = skillOfType(type);
        util->addOneSkill({500, 400}, skill);
        MySkillEffextion* effect = effectOnMap();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getZOrder(), 10000);
        EXPECT_EQ(effect->getPosition(), fw::Point(500, 400));
        // Integer halves of the frame size.
        const auto r = static_cast<float>(skill->attrackRangeRun);
        // The effect is scaled so that half a frame spans the radius. A frame 33 wide counts as 16
        // to a side, so a radius of 50 gives a scale of 3.125, where 16.5 would give about 3.03.
        EXPECT_FLOAT_EQ(effect->getScaleX(), r / static_cast<float>(effect->frameWidth / 2));
        EXPECT_FLOAT_EQ(effect->getScaleY(), r / static_cast<float>(effect->frameHeight / 2));
        // Outlasts the 2.25 s animation, so the next lookup cannot find this effect instead of the
        // new one.
        seconds(2.5f);
        EXPECT_EQ(effectOnMap(), nullptr);
    }
    // A skill of another kind is drawn above the units.
    MySkillAttribute* other = MySkillAttribute::create();
    // Borrows a key that has a picture; only the type, neither 1 nor 2, should change the drawing
    // order.
    other->key = skillOfType(1)->key;
    other->attrackType = 3;
    other->attrackRangeRun = 50;
    util->addOneSkill({500, 400}, other);
    ASSERT_NE(effectOnMap(), nullptr);
    EXPECT_EQ(effectOnMap()->getZOrder(), 20000);
}

TEST_F(Skills, TheSecondSkillSoundsBig) {
    start(1);
    ASSERT_NE(audio(), nullptr);
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        audio()->clearCalls();
        // Plays the expected sound directly to learn its file, so the test holds no file names of
        // its own.
        if (type == 2) {
            util->playKillBigSkillEffect();
        } else {
            util->playKillSkillEffect();
        }
        const std::string expected = lastEffect();
        // Two missing sounds would compare as equal empty strings, so an empty result stops the
        // test here.
        ASSERT_FALSE(expected.empty());
        audio()->clearCalls();
        util->addOneSkill({500, 400}, skillOfType(type));
        EXPECT_EQ(lastEffect(), expected);
    }
    // The loop would also pass if both helpers played the same file; this part shows that they
    // differ.
    audio()->clearCalls();
    util->playKillSkillEffect();
    const std::string ordinary = lastEffect();
    audio()->clearCalls();
    util->playKillBigSkillEffect();
    EXPECT_NE(lastEffect(), ordinary);
}

TEST_F(Skills, ASkillThatKillsPaysTheRewardLikeAnyDeath) {
    start(1);
    TroopNode* troop = model->currentWave->troops->front();
    util->addEnemy(map, troop->path, troop);
    ASSERT_FALSE(model->enemies.empty());
    // The enemy just added is the last in the list. The reference below keeps it readable once the
    // model has dropped it.
    auto* enemy = static_cast<Enemy*>(model->enemies.back());
    const fw::RefPtr<Enemy> keep(enemy);
    const int reward = enemy->attribute->coinMax;
    const int gold = model->gold;
    MySkillAttribute* skill = skillOfType(2);
    // One point more than the enemy has left, so a single hit kills it.
    skill->value = enemy->hitPoints + 1;
    util->addOneSkill(enemy->getPosition(), skill);
    EXPECT_EQ(enemy->state, Actor::kStateDead);
    // The state changes within the call, while the list and the gold are checked after a few
    // frames of the battle loop.
    frames(3);
    EXPECT_FALSE(model->enemies.contains(enemy));
    EXPECT_EQ(model->gold, gold + reward);
}

}  // namespace
