/*
 * Runs actions on nodes of a live scene and checks the nodes after exact amounts of time.
 * runAction only hands an action over; the director's steps advance it, and a finished action is
 * dropped from its node. Frame times are mostly binary fractions such as 0.25 s, which add up
 * without rounding, so a check can sit exactly on the moment one part ends and the next begins.
 * Call-backs record their order in a shared string, and the sprite tests add a sprite with four
 * distinguishable frames to the same scene.
 */
#include "platform/actions/Actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionSceneFixture.h"
#include "platform/app/Director.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/Texture2D.h"

namespace {

using namespace fw;

class ActionsTest : public fwtest::ActionScene {
protected:
    // Call-backs append to this, so one comparison shows which ran, in what order and how often.
    std::string log;
};

// One row of the table below: setUp gives the node its starting value before the action runs, and
// make builds a new action when the row is reached.
struct PropertyCase {
    const char* name;
    std::function<void(Node*)> setUp;
    std::function<FiniteTimeAction*()> make;  // lasts 1 s
    std::function<float(Node*)> read;
    float half;                               // value after 0.5 s
    float end;                                // value after 1 s and later
};

TEST_F(ActionsTest, TimedActionsMoveLinearlyToTheirEnd) {
    // The middle values are halfway between start and end. RotateTo from 350 to 10 turns 20
    // degrees forward, so it passes 360 and ends at 370, not 10. ScaleBy multiplies: 2 becomes 6,
    // with 4 halfway. The two fades cross 127.5, which is stored as 128.
    const PropertyCase cases[] = {
        {"MoveTo", [](Node* n) { n->setPosition(10, 0); }, [] { return MoveTo::create(1, Point{110, 0}); },
         [](Node* n) { return n->getPositionX(); }, 60, 110},
        {"MoveBy", [](Node* n) { n->setPosition(0, 10); }, [] { return MoveBy::create(1, Point{0, -20}); },
         [](Node* n) { return n->getPositionY(); }, 0, -10},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         [](Node* n) { return n->getRotation(); }, 360, 370},
        {"RotateBy", [](Node*) {}, [] { return RotateBy::create(1, 720); },
         [](Node* n) { return n->getRotation(); }, 360, 720},
        {"ScaleTo", [](Node* n) { n->setScale(2); }, [] { return ScaleTo::create(1, 1, 4); },
         [](Node* n) { return n->getScaleY(); }, 3, 4},
        {"ScaleBy", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(1, 3); },
         [](Node* n) { return n->getScaleX(); }, 4, 6},
        {"FadeIn starts from transparent", [](Node* n) { n->setOpacity(200); }, [] { return FadeIn::create(1); },
         [](Node* n) { return float(n->getOpacity()); }, 128, 255},
        {"FadeOut starts from opaque", [](Node* n) { n->setOpacity(10); }, [] { return FadeOut::create(1); },
         [](Node* n) { return float(n->getOpacity()); }, 128, 0},
        {"FadeTo starts from the current opacity", [](Node* n) { n->setOpacity(100); },
         [] { return FadeTo::create(1, 200); }, [](Node* n) { return float(n->getOpacity()); }, 150, 200},
        {"DelayTime changes nothing", [](Node* n) { n->setPosition(5, 5); }, [] { return DelayTime::create(1); },
         [](Node* n) { return n->getPositionX(); }, 5, 5},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each row keeps values left by an earlier action out of the next one.
        Node* n = Node::create();
        scene->addChild(n);
        c.setUp(n);
        n->runAction(c.make());
        steps(2, 0.25f);
        EXPECT_FLOAT_EQ(c.read(n), c.half);
        EXPECT_EQ(n->numberOfRunningActions(), 1u);
        // Together with the first two steps this makes 1.25 s, a frame past the end, so a value
        // that overshot its target would be caught.
        steps(3, 0.25f);
        EXPECT_FLOAT_EQ(c.read(n), c.end);
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << "done actions are dropped";
    }
}

TEST_F(ActionsTest, SequenceRunsPartsInOrderAndCallBacksWhenReached) {
    node->runAction(Sequence::create(MoveTo::create(1, Point{100, 0}), CallFunc::create([&] { log += "a"; }),
                                     DelayTime::create(0.5f),
                                     CallFuncN::create([&](Node* n) { log += n == node ? "b" : "?"; }),
                                     MoveBy::create(0.5f, Point{0, 10}), CallFunc::create([&] { log += "c"; }),
                                     nullptr));
    // The parts lie end to end: the move lasts until 1 s, then "a", a pause until 1.5 s, then "b",
    // the second move until 2 s, then "c". At 0.75 s the first move is three quarters done and
    // nothing has been logged.
    steps(3, 0.25f);
    EXPECT_EQ(log, "");
    EXPECT_FLOAT_EQ(node->getPositionX(), 75);
    // Exactly 1 s: a call-back runs in the frame that reaches its time, not in the one after.
    steps(1, 0.25f);
    EXPECT_EQ(log, "a");
    steps(2, 0.25f);
    EXPECT_EQ(log, "ab");
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
    // 1.75 s is halfway through the second move, which starts from where the first one ended.
    steps(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 5);
    steps(1, 0.25f);
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(node->getPosition(), (Point{100, 10}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, OneLongFramePassesEveryPartOnceInOrder) {
    node->runAction(Sequence::create(CallFunc::create([&] { log += "1"; }), MoveTo::create(1, Point{50, 0}),
                                     CallFunc::create([&] { log += "2"; }), MoveBy::create(1, Point{0, 50}),
                                     CallFunc::create([&] { log += "3"; }), nullptr));
    // Ten seconds against a two-second sequence. Each move must be brought to its end before the
    // next part starts, since MoveBy adds to the position it finds: (50, 0) plus (0, 50). Skipping
    // a part would lose its distance or its call-back.
    steps(1, 10);
    EXPECT_EQ(log, "123");
    EXPECT_EQ(node->getPosition(), (Point{50, 50}));
}

// A call-back that stops its own node's actions, as a unit's "finish attack" does.
TEST_F(ActionsTest, CallBackStoppingTheSequenceEndsIt) {
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         log += "stop";
                                         // The sequence is in the middle of its own step here.
                                         // Both call-backs are due in the same frame, so it must
                                         // notice that it was stopped before going on to the
                                         // second one.
                                         node->stopAllActions();
                                     }),
                                     CallFunc::create([&] { log += "+never"; }), nullptr));
    // The second step shows that the stopped sequence does not resume in a later frame.
    steps(2, 0.1f);
    EXPECT_EQ(log, "stop");
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfInASequenceRemovesAndStopsTheNode) {
    bool destroyed = false;
    // A node that reports its own destruction, which is the only way to see that no reference to
    // it is left.
    struct Probe : Node {
        bool* flag = nullptr;
        ~Probe() override { *flag = true; }
    };
    auto* probe = new Probe();
    probe->flag = &destroyed;
    scene->addChild(probe);
    probe->release();  // the scene holds the only reference
    probe->runAction(Sequence::create(MoveBy::create(0.5f, Point{10, 0}), RemoveSelf::create(),
                                      CallFunc::create([&] { log += "after"; }), nullptr));
    // A second, endless action on the same node. It would not finish by itself, so the running
    // count of 0 below shows that removing the node stopped it too.
    probe->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // The move ends at 0.5 s and the node goes then. "after" must not run although it is due in
    // that same frame.
    steps(3, 0.25f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log, "");
    // The one child left is the fixture's own node.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(director()->getActionManager()->runningActionCount(), 0u);
}

TEST_F(ActionsTest, StoppingAMoveMidwayLeavesTheNodeWhereItIs) {
    Action* move = node->runAction(MoveTo::create(1, Point{100, 40}));
    steps(2, 0.25f);
    node->stopAction(move);
    steps(4, 0.25f);
    // Half of the one-second move was done when it was stopped, hence (50, 20); stopping does not
    // jump to the end point.
    EXPECT_EQ(node->getPosition(), (Point{50, 20}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StopActionByTagStopsOnlyThatAction) {
    Action* move = MoveBy::create(1, Point{100, 0});
    move->setTag(7);
    node->runAction(move);
    node->runAction(RotateBy::create(1, 100));
    EXPECT_EQ(node->getActionByTag(7), move);
    steps(2, 0.25f);
    node->stopActionByTag(7);
    // The rotation goes on undisturbed to its full 100 degrees at 1 s, while the move stays at the
    // 50 it had reached when stopped.
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_FLOAT_EQ(node->getRotation(), 100);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}

TEST_F(ActionsTest, RepeatForeverRestartsAndCarriesTheExcess) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Point{10, 0}), CallFunc::create([&] { ++rounds; }), nullptr)));
    // Two seconds hold four rounds of 0.5 s. The move is relative, so every round adds 10 to where
    // the last one ended.
    steps(8, 0.25f);
    EXPECT_EQ(rounds, 4);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);
    steps(1, 0.75f);  // finishes round 5 and is halfway through round 6
    EXPECT_EQ(rounds, 5);
    // 40 from before, 10 from round 5 and 5 from the 0.25 s left over. If the excess were dropped
    // at the restart, this would be 50.
    EXPECT_FLOAT_EQ(node->getPositionX(), 55);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    int rounds = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.5f, Point{10, 0}), CallFunc::create([&] { ++rounds; }), nullptr), 3));
    // 0.75 s finishes round 1 and half of round 2, so the excess is carried over here as well: 10
    // + 5.
    steps(1, 0.75f);
    EXPECT_EQ(rounds, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    // The total is now 1.75 s, past the 1.5 s that three rounds need, so a fourth round would show
    // in both the count and the position.
    steps(4, 0.25f);
    EXPECT_EQ(rounds, 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherForTheLongestDuration) {
    node->runAction(Spawn::create(MoveBy::create(0.5f, Point{10, 0}), RotateBy::create(1, 90),
                                  CallFunc::create([&] { log += "now"; }), nullptr));
    // Each part runs on its own duration: the move is half done (5 of 10) while the rotation has
    // done a quarter (22.5 of 90). The call-back has no duration and runs in the first frame.
    steps(1, 0.25f);
    EXPECT_EQ(log, "now");
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_FLOAT_EQ(node->getRotation(), 22.5f);
    // The move ended at 0.5 s and must hold at 10 while the longer rotation finishes.
    steps(3, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantActionsHappenAtTheNextStep) {
    node->runAction(Sequence::create(Hide::create(), Place::create(Point{3, 4}), nullptr));
    // Even an instant action waits for a step; runAction by itself changes nothing on the node.
    EXPECT_TRUE(node->isVisible());
    steps(1, 0.01f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), (Point{3, 4}));
    node->runAction(Show::create());
    steps(1, 0.01f);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, MemberFunctionCallBacksRetainTheirTarget) {
    struct Listener : Ref {
        int calls = 0;
        Node* seen = nullptr;
        void done() { ++calls; }
        void doneWith(Node* n) { seen = n; }
    };
    // Created with one reference, owned by the test. The two call-backs add one each, which gives
    // the 3 below and keeps the listener alive for as long as the sequence may still call it.
    auto* listener = new Listener();
    node->runAction(Sequence::create(CallFunc::create(listener, &Listener::done),
                                     CallFuncN::create(listener, &Listener::doneWith), nullptr));
    EXPECT_EQ(listener->getReferenceCount(), 3u);
    steps(1, 0.1f);
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(listener->seen, node);
    EXPECT_EQ(listener->getReferenceCount(), 1u) << "released once the sequence is gone";
    listener->release();
}

TEST_F(ActionsTest, ActionsOfNodesOffTheStageDoNotAdvance) {
    Node* loose = Node::create();
    // No parent holds the node while it is off the scene, so the test keeps its own reference
    // across the frames and gives it back at the end.
    loose->retain();
    loose->runAction(MoveBy::create(1, Point{100, 0}));
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0) << "not running: started paused";
    // Entering the running scene resumes the action from its beginning: the 0.5 s spent outside do
    // not count, so two more steps give 50 and not 100.
    scene->addChild(loose);
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 50);
    loose->pauseSchedulerAndActions();
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 50);
    loose->resumeSchedulerAndActions();
    // The paused 0.5 s are lost to the move as well, so it continues from 50 to 75.
    steps(1, 0.25f);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 75);
    loose->release();
}

TEST_F(ActionsTest, ActionStartedInsideAStepFirstAdvancesNextFrame) {
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(CallFunc::create([&] { other->runAction(MoveBy::create(1, Point{100, 0})); }));
    steps(1, 0.25f);
    // The new action is not stepped in the frame that started it. Otherwise its progress would
    // depend on whether its node came before or after the calling one.
    EXPECT_FLOAT_EQ(other->getPositionX(), 0);
    steps(1, 0.25f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 25);
}

// Each create function answers null, not an object with nothing to run, so code that builds
// composites from optional parts has to check the result.
TEST_F(ActionsTest, EmptyOrNullCompositesAreRefused) {
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// [SECTION] sprites

class SpriteActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        // The scene must exist before the sprite can be added to it.
        ActionsTest::SetUp();
        Texture2D* texture = Texture2D::createWithRGBA(64, 16, std::vector<std::uint8_t>(64 * 16 * 4, 255));
        ASSERT_NE(texture, nullptr);
        // Four frames side by side on a 64 by 16 texture, starting at x = 0, 16, 32 and 48. The
        // sprite begins on frame 3, which the animations do not use, so a restored original
        // picture can be told apart from an animation frame.
        for (int i = 0; i < 4; ++i) frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(16.0f * i, 0, 16, 16)));
        sprite = Sprite::createWithSpriteFrame(frames[3]);
        scene->addChild(sprite);
    }
    // Index of the frame the sprite shows, -1 for none of the first three.
    int shown() const {
        // Frame 3, the starting picture, is looked up too and reads as 3; -1 means a picture
        // outside all four.
        for (int i = 0; i < 4; ++i) {
            if (sprite->isFrameDisplayed(frames[i])) return i;
        }
        return -1;
    }
    Vector<SpriteFrame> firstThree() const {
        Vector<SpriteFrame> v;
        for (int i = 0; i < 3; ++i) v.pushBack(frames[i]);
        return v;
    }
    Vector<SpriteFrame> frames;
    Sprite* sprite = nullptr;
};

TEST_F(SpriteActionsTest, AnimateShowsEachFrameForItsDelay) {
    Animation* animation = Animation::createWithSpriteFrames(firstThree(), 0.25f);
    sprite->runAction(Animate::create(animation));
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        director()->step(0.125f);
        seen.push_back(shown());
    }
    // Frames change at 0.25 and 0.5 s, and a time exactly on the edge belongs to the next frame:
    // 0.125 s shows 0, 0.25 s shows 1. After the end at 0.75 s the last frame stays, as restoring
    // was not asked for.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(SpriteActionsTest, AnimateLoopsAndRestoresTheOriginalFrame) {
    Animation* animation = Animation::createWithSpriteFrames(firstThree(), 0.25f, 2);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        director()->step(0.25f);
        seen.push_back(shown());
    }
    // Two loops of 0.75 s. The third step ends the first loop and already shows frame 0 of the
    // second; the sixth ends the whole run and brings back frame 3.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 3}));
}

TEST_F(SpriteActionsTest, StoppedAnimateKeepsTheFrameShown) {
    Animation* animation = Animation::createWithSpriteFrames(firstThree(), 0.25f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    // One frame delay in, the sprite shows frame 1. Restoring belongs to a run that finishes, so
    // stopping early leaves this picture even with the flag set.
    steps(1, 0.25f);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), 1);
}

TEST_F(SpriteActionsTest, RepeatForeverAnimateCycles) {
    sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(firstThree(), 0.25f))));
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        director()->step(0.25f);
        seen.push_back(shown());
    }
    // At 0.75 s one round ends and the next begins within the same step, so frame 0 appears at
    // once and frame 2 is not held for an extra step.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(SpriteActionsTest, FlipXFlipsSpritesOnly) {
    sprite->runAction(FlipX::create(true));
    // A plain node has no flip to set; the action must pass over it without treating it as a
    // sprite.
    node->runAction(FlipX::create(true));
    steps(1, 0.1f);
    EXPECT_TRUE(sprite->isFlipX());
}

}  // namespace
