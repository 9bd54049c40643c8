// Drawing only what changed: a still scene needs no frame, every visible
// change (and only a visible one) asks for the next.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/actions/Actions.h"
#include "platform/app/Director.h"
#include "platform/sched/Scheduler.h"
#include "platform/scene/Label.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/ProgressTimer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

namespace {

using namespace fw;

// Starts each test from a scene already shown, with a sprite, a label, a bar and a plain node on
// it, so that a pending draw can only come from what the test does next. The node pointers are raw
// and rely on the scene tree to keep the nodes alive.
class DirectorRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        scene = Scene::create();
        director()->runWithScene(scene);
        texture = Texture2D::createWithRGBA(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        sprite = Sprite::createWithTexture(texture.get(), Rect(0, 0, 4, 4));
        label = LabelTTF::create("gold 10", "Arial", 20);
        bar = ProgressTimer::create(Sprite::createWithTexture(texture.get()));
        other = Node::create();
        for (Node* n : std::initializer_list<Node*>{sprite, label, bar, other}) scene->addChild(n);
        settle();
    }
    void TearDown() override { director()->reset(); }
    static Director* director() { return Director::getInstance(); }

    // Steps and presents until nothing is pending.
    void settle() {
        // One step and at most one presentation must be enough to reach stillness. Tests call this
        // again after adding nodes, so that the addition itself is not taken for the change under
        // test.
        director()->step(1.0f / 60);
        if (director()->needsDraw()) director()->didPresent();
        ASSERT_FALSE(director()->needsDraw());
    }
    // One frame: whether it would be drawn (and then it is shown).
    bool frameDrawn() {
        // Steps first, so changes made by callbacks and actions during the step count. didPresent
        // is called only for a frame that is drawn, which leaves motion too small to draw pending
        // for later calls.
        director()->step(1.0f / 60);
        const bool drawn = director()->needsDraw();
        if (drawn) director()->didPresent();
        return drawn;
    }

    Scene* scene = nullptr;
    RefPtr<Texture2D> texture;
    Sprite* sprite = nullptr;
    LabelTTF* label = nullptr;
    ProgressTimer* bar = nullptr;
    Node* other = nullptr;
};

TEST_F(DirectorRedrawTest, AStillSceneNeedsNoFrameUntilSomethingVisibleChanges) {
    // Per-frame work that sets what is already shown changes nothing.
    scene->getScheduler()->scheduleUpdate(scene, 0, [this](float) {
        sprite->setPosition(sprite->getPosition());
        label->setString("gold 10");
        bar->setPercentage(bar->getPercentage());
        other->setVisible(true);
    }, false);
    // The callback runs inside each step, so its setters are called on every one of these frames
    // with the values already in place.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(frameDrawn()) << "frame " << i;
    // The cases below remove the label and switch the scene: the per-frame
    // work must not outlive what it touches.
    scene->getScheduler()->unscheduleUpdate(scene);

    // Each of these is visible: it asks for one frame, then the scene is still again.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The order matters, as each case starts from what the earlier ones left. "remove" takes away
    // the child that "add" put in, "remove self" comes after the cases that use the label, and
    // "switch" comes after those that need the old scene's nodes. "add" and "remove" also act on a
    // node that "hide" has made invisible, and still ask for a frame.
    const std::vector<Case> cases = {
        {"move", [&] { sprite->setPosition(Point(10, 0)); }},
        {"turn", [&] { sprite->setRotation(30); }},
        {"scale", [&] { sprite->setScaleX(2); }},
        {"fade", [&] { sprite->setOpacity(100); }},
        {"colour", [&] { label->setColor(Color3B{255, 0, 0}); }},
        {"hide", [&] { other->setVisible(false); }},
        {"text", [&] { label->setString("gold 11"); }},
        {"frame", [&] { sprite->setDisplayFrame(SpriteFrame::createWithTexture(texture.get(), Rect(4, 4, 4, 4))); }},
        {"flip", [&] { sprite->setFlipX(true); }},
        {"z order", [&] { sprite->setZOrder(5); }},
        {"progress", [&] { bar->setPercentage(40); }},
        {"add", [&] { other->addChild(Node::create()); }},
        {"remove", [&] { other->removeAllChildren(); }},
        {"remove self", [&] { label->removeFromParent(); }},
        {"switch", [&] { director()->replaceScene(Scene::create()); }},
        {"forced", [&] { director()->setNeedsDraw(); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(frameDrawn()) << c.what;
        EXPECT_FALSE(frameDrawn()) << c.what << ": once shown, nothing more";
    }
}

TEST_F(DirectorRedrawTest, ABattleHeldAtANearZeroTimeScaleStaysStill) {
    auto* mover = LayerColor::create(Color4B{10, 20, 30, 255}, 50, 50);
    mover->setPosition(Point(100.123f, 7.5f));
    mover->setRotation(0.0001f);
    scene->addChild(mover);
    settle();
    // RepeatForever keeps the actions from finishing, so they are still running when the time
    // scale goes back to 1.
    mover->runAction(RepeatForever::create(MoveBy::create(1, Point(300, 0))));
    mover->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    mover->runAction(RepeatForever::create(ScaleBy::create(1, 3)));
    mover->runAction(RepeatForever::create(FadeOut::create(1)));
    // The 600 frames of 1/60 s below make 10 s, scaled to 1e-9 s. In that time the move covers
    // about 3e-7 units and the turn 3.6e-7 degrees, far too little to see.
    director()->getScheduler()->setTimeScale(1e-10f);
    for (int i = 0; i < 600; ++i) ASSERT_FALSE(frameDrawn()) << "frame " << i;

    // The same actions at full speed are seen every frame.
    director()->getScheduler()->setTimeScale(1);
    // At full speed the move alone covers 300 / 60 = 5 units a frame.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(frameDrawn()) << "frame " << i;
}

TEST_F(DirectorRedrawTest, SmallMotionsAddUpUntilTheyCouldBeSeen) {
    // Steps far below a pixel each: no frame for each of them, but never
    // more than SceneChanges' visible amount of drift unseen, summed over
    // every node.
    const float step = SceneChanges::kVisibleMove / 8;  // sums exactly
    int frames = 0;
    // Each pass moves two nodes by an eighth of the visible amount, a quarter together, so every
    // fourth pass is drawn: 100 / 4 = 25. The nodes move in opposite directions on different axes,
    // so the sum must be of distances, not of signed offsets.
    for (int i = 1; i <= 100; ++i) {
        sprite->setPositionX(sprite->getPositionX() + step);
        other->setPositionY(other->getPositionY() - step);
        if (frameDrawn()) ++frames;
    }
    EXPECT_EQ(frames, 25) << "a frame each time the two nodes' motion together reaches the visible amount";

    // A NaN is not a small motion.
    sprite->setPositionX(std::numeric_limits<float>::quiet_NaN());
    // Comparisons with NaN are false, so a plain test of whether the drift has reached the limit
    // would miss this change.
    EXPECT_TRUE(frameDrawn());
}

TEST_F(DirectorRedrawTest, ChangesOffTheSceneCountAsWellAsThoseOnIt) {
    // A node kept aside (the progress bar's own sprite, a pooled unit) may
    // be drawn through another; its changes count.
    bar->getSprite()->setTextureRect(Rect(0, 0, 2, 2));
    EXPECT_TRUE(frameDrawn());
    EXPECT_FALSE(frameDrawn());
}

TEST_F(DirectorRedrawTest, AnimationFramesChangeTheirBoxesAloneAndEverythingElseTheWholeScreen) {
    // Frames of one size, differing only in where they lie on the texture, so switching between
    // them leaves a sprite's box unchanged.
    auto frameOf = [&](float x) { return SpriteFrame::createWithTexture(texture.get(), Rect(x, 0, 4, 4)); };
    Sprite* second = Sprite::createWithTexture(texture.get(), Rect(0, 0, 4, 4));
    second->setPosition(Point(100, 50));
    scene->addChild(second);
    Sprite* third = Sprite::createWithTexture(texture.get(), Rect(0, 0, 4, 4));
    third->setPosition(Point(104.5f, 50));
    scene->addChild(third);
    sprite->setPosition(Point(10, 20));
    settle();
    Rect area;
    // False has two meanings: nothing changed, as here, or the change cannot be confined to a box,
    // as in the cases further down. needsDraw tells them apart.
    EXPECT_FALSE(director()->changedArea(area)) << "nothing changed";

    sprite->setDisplayFrame(frameOf(4));
    ASSERT_TRUE(director()->changedArea(area));
    // A 4 x 4 box centred on (10, 20) starts at (10 - 2, 20 - 2).
    EXPECT_EQ(area, Rect(8, 18, 4, 4)) << "the sprite's box (anchor in the middle)";
    // Nothing is presented in between, so this box joins the sprite's. The union runs from x 8 to
    // 102 and y 18 to 52, hence 94 x 34.
    second->setDisplayFrame(frameOf(4));
    ASSERT_TRUE(director()->changedArea(area));
    EXPECT_EQ(area, Rect(8, 18, 94, 34)) << "both boxes";
    // Apart, each box is redrawn alone, widened; boxes that then overlap
    // are one.
    std::vector<Rect> areas;
    ASSERT_TRUE(director()->changedAreas(1, areas));
    EXPECT_EQ(areas, (std::vector<Rect>{Rect(7, 17, 6, 6), Rect(97, 47, 6, 6)}));
    third->setDisplayFrame(frameOf(4));
    ASSERT_TRUE(director()->changedAreas(1, areas));
    // The second and third boxes span x 98 to 102 and 102.5 to 106.5. Widened by 1 they become 97
    // to 103 and 101.5 to 107.5, which overlap and merge into one 10.5 wide.
    EXPECT_EQ(areas, (std::vector<Rect>{Rect(7, 17, 6, 6), Rect(97, 47, 10.5f, 6)}));
    ASSERT_TRUE(director()->changedAreas(0, areas));
    EXPECT_EQ(areas.size(), 3u) << "without the margin the boxes do not meet";
    EXPECT_TRUE(frameDrawn());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case pairs a frame change with something a box cannot bound: another node's move, a
    // sprite with a child, a forced draw. The second case settles after adding the child, so the
    // addition is not what gets measured.
    const std::vector<Case> anywhere = {
        {"another frame and a move", [&] { sprite->setDisplayFrame(frameOf(0)); other->setPositionX(3); }},
        {"a frame of a parent", [&] {
             sprite->addChild(Node::create());
             settle();
             sprite->setDisplayFrame(frameOf(4));
         }},
        {"a forced frame", [&] { second->setDisplayFrame(frameOf(0)); director()->setNeedsDraw(); }},
    };
    for (const Case& c : anywhere) {
        c.change();
        EXPECT_FALSE(director()->changedArea(area)) << c.what;
        EXPECT_FALSE(director()->changedAreas(1, areas)) << c.what;
        // Presenting here also clears the pending changes, so the next case starts clean.
        EXPECT_TRUE(frameDrawn()) << c.what;
    }
    // More boxes than are kept: the whole screen.
    for (std::size_t i = 0; i <= SceneChanges::kMaxBoxes; ++i) second->setDisplayFrame(frameOf(i % 2 ? 0 : 4));
    // The loop makes kMaxBoxes + 1 changes, alternating frames so that each differs from the one
    // before. The boxes all coincide, yet each still counts towards the limit.
    EXPECT_FALSE(director()->changedArea(area));
}

TEST_F(DirectorRedrawTest, TheNextWorkIsDueWhenATimerFiresOrAtOnceForPerFrameWork) {
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(director()->secondsToNextWork(), never) << "nothing scheduled";

    int fired = 0;
    Scheduler* scheduler = director()->getScheduler();
    scheduler->schedule(other, TimerKey::fromId(7), [&](float) { ++fired; }, 2.0f, false);
    director()->step(0.5f);
    EXPECT_NEAR(director()->secondsToNextWork(), 1.5, 1e-5);
    scheduler->setTimeScale(0.5f);
    // The remaining 1.5 s of scaled time take 3 s of real time at half speed.
    EXPECT_NEAR(director()->secondsToNextWork(), 3.0, 1e-5) << "timers run on scaled time";
    scheduler->setTimeScale(1);
    director()->step(1.6f);
    EXPECT_EQ(fired, 1);
    // The steps add up to 0.5 + 1.6 = 2.1 s against an interval of 2, so the timer fires once and
    // 0.1 s is carried over.
    EXPECT_NEAR(director()->secondsToNextWork(), 2.0 - 0.1, 1e-5) << "the overshoot counts towards the next";

    other->pauseSchedulerAndActions();
    EXPECT_EQ(director()->secondsToNextWork(), never) << "a paused target's timers wait";
    other->resumeSchedulerAndActions();

    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    };
    // Declared outside the table because one lambda stores the running action here and its partner
    // stops it.
    Action* move = nullptr;
    // A wait of 0 means work is due on the very next frame. The scene switch comes last because
    // the other cases use a sprite of the old scene; its undo is a step of no duration that
    // carries the switch out.
    const std::vector<Case> dueAtOnce = {
        {"per-frame callback", [&] { scheduler->scheduleUpdate(sprite, 0, [](float) {}, false); },
         [&] { scheduler->unscheduleUpdate(sprite); }},
        {"running action", [&] { move = sprite->runAction(MoveBy::create(5, Point(1, 1))); },
         [&] { sprite->stopAction(move); }},
        {"scene switch", [&] { director()->replaceScene(Scene::create()); }, [&] { director()->step(0); }},
    };
    for (const Case& c : dueAtOnce) {
        c.make();
        EXPECT_EQ(director()->secondsToNextWork(), 0) << c.what;
        c.undo();
        // Undoing a case need not bring the wait back to infinity: the timer on the plain node is
        // still running after the first two.
        EXPECT_GT(director()->secondsToNextWork(), 0) << c.what << " undone";
    }
}

}  // namespace
