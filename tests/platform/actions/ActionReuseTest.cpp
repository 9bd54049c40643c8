// Actions kept and run again (the battle's units re-run their attack, walk
// and projectile actions), and the action manager reusing its bookkeeping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionSceneFixture.h"
#include "platform/actions/ActionManager.h"
#include "platform/actions/Actions.h"
#include "platform/app/Director.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Scene.h"

namespace {

using namespace fw;

class ActionReuse : public fwtest::ActionScene {
protected:
    static ActionManager* manager() { return director()->getActionManager(); }
    // A move followed by a call-back that counts, kept for reuse.
    void makeLeg(float seconds, const Point& to) {
        move = MoveTo::create(seconds, to);
        leg = Sequence::create(move.get(), CallFuncN::create([this](Node*) { ++ends; }));
    }

    RefPtr<MoveTo> move;
    RefPtr<Sequence> leg;
    int ends = 0;
};

TEST_F(ActionReuse, AFinishedSequenceRunsAgainTimedByItsReinitialisedParts) {
    makeLeg(1, Point{100, 0});
    node->runAction(leg.get());
    steps(5, 0.25f);
    ASSERT_EQ(ends, 1);
    EXPECT_EQ(leg->getTarget(), nullptr);

    move->initWithDuration(2, Point{0, 50});
    leg->retime();
    EXPECT_FLOAT_EQ(leg->getDuration(), 2);
    node->runAction(leg.get());
    steps(4, 0.25f);  // one second of two
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_FLOAT_EQ(node->getPositionY(), 25);
    steps(5, 0.25f);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(node->getPosition(), Point(0, 50));
}

TEST_F(ActionReuse, RetimingARunningSequenceChangesNothing) {
    makeLeg(1, Point{100, 0});
    node->runAction(leg.get());
    steps(2, 0.25f);
    move->initWithDuration(4, Point{100, 0});
    leg->retime();
    EXPECT_FLOAT_EQ(leg->getDuration(), 1);
    steps(3, 0.25f);
    EXPECT_EQ(ends, 1) << "the run ends on its old timing";
}

// The kept walk: the leg's call-back stops the node's actions and starts
// the same sequence towards the next point. The new run must walk its whole
// move; the finishing run must not step on into it.
TEST_F(ActionReuse, ASequenceRestartedFromItsOwnCallBackMakesAWholeNewRun) {
    const std::vector<Point> points{{100, 0}, {100, 100}, {0, 100}};
    std::size_t next = 0;
    move = MoveTo::create(1, points[0]);
    leg = Sequence::create(move.get(), CallFuncN::create([&](Node* n) {
                               ++ends;
                               if (++next == points.size()) return;
                               n->stopAllActions();
                               move->initWithDuration(1, points[next]);
                               leg->retime();
                               n->runAction(leg.get());
                           }));
    node->runAction(leg.get());
    std::vector<int> endsAtSecond;
    for (int second = 1; second <= 4; ++second) {
        steps(4, 0.25f);
        endsAtSecond.push_back(ends);
    }
    EXPECT_EQ(endsAtSecond, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(node->getPosition(), points.back());
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionReuse, AnActionStillRunningIsNotStartedTwice) {
    makeLeg(1, Point{100, 0});
    node->runAction(leg.get());
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(leg.get());
    EXPECT_EQ(manager()->numberOfRunningActionsInTarget(other), 0u);
    EXPECT_EQ(leg->getTarget(), node);
}

// Nodes that start and finish actions again and again (projectiles, floating
// pictures) share a few kept entries instead of one new entry each time;
// a reused entry starts clean: it is not paused because its last node was.
TEST_F(ActionReuse, TheManagerReusesTheEntriesOfNodesLeftWithoutActions) {
    Node* paused = Node::create();
    scene->addChild(paused);
    paused->runAction(DelayTime::create(10));
    manager()->pauseTarget(paused);
    paused->stopAllActions();
    steps(1, 0.1f);
    EXPECT_EQ(manager()->spareEntryCount(), 1u);

    for (int round = 0; round < 50; ++round) {
        Node* shot = Node::create();
        scene->addChild(shot);
        shot->runAction(MoveBy::create(0.05f, Point{10, 0}));
        steps(2, 0.05f);
        EXPECT_FLOAT_EQ(shot->getPositionX(), 10) << "round " << round;
        shot->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(manager()->targetCount(), 0u);
    EXPECT_EQ(manager()->spareEntryCount(), 1u) << "one entry served every round";
}

// Removal while the manager steps: a call-back stops a node stepped later
// in the frame (its entry retires at once) and starts an action on a node
// that takes the spare entry; that one first runs in the next frame.
TEST_F(ActionReuse, EntriesRetiredAndTakenDuringAFrame) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c}) scene->addChild(n);
    c->runAction(DelayTime::create(5));
    c->stopAllActions();
    steps(1, 0.1f);
    ASSERT_EQ(manager()->spareEntryCount(), 1u);
    std::string order;
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([&](Node*) {
                                      order += "a";
                                      b->stopAllActions();
                                      c->runAction(CallFuncN::create([&](Node*) { order += "c"; }));
                                  })));
    b->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([&](Node*) { order += "b"; })));
    steps(1, 0.1f);
    EXPECT_EQ(order, "a");
    steps(1, 0.1f);
    EXPECT_EQ(order, "ac");
    EXPECT_EQ(manager()->targetCount(), 0u);
    EXPECT_EQ(manager()->spareEntryCount(), 3u);
}

}  // namespace
