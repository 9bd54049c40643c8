/*
 * Drives the director frame by frame with step() and checks scene switches, pause, end, time
 * scale, clock and window size. Scene changes and end() are only requests; the next step() carries
 * them out. Scenes log their lifecycle into the fixture's journal, whose exact text proves the
 * order of events. The director is a singleton, so the fixture resets it before and after each
 * test.
 */
#include "platform/app/Director.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/actions/Actions.h"
#include "platform/base/Clock.h"
#include "platform/sched/Scheduler.h"
#include "platform/scene/Scene.h"

namespace {

using namespace fw;

// A scene that writes its lifecycle into a shared journal.
class JournalScene : public Scene {
public:
    // The new scene belongs to the autorelease pool, so it survives the frame only if the director
    // retains it. The journal must outlive the scene, because the destructor still writes to it.
    static JournalScene* create(const std::string& name, std::string* journal) {
        auto* s = new JournalScene();
        s->init();
        s->name = name;
        s->journal = journal;
        return autoreleased(s);
    }
    ~JournalScene() override { write("freed"); }
    void onEnter() override {
        // The base call comes first on entering and last on leaving, so each word is written while
        // the base class still counts the scene as entered.
        Scene::onEnter();
        write("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        write("entered");
    }
    void onExit() override {
        write("exit");
        Scene::onExit();
    }
    void cleanup() override {
        write("cleanup");
        Scene::cleanup();
    }
    void tick(float) { write("tick"); }
    void write(const char* what) { *journal += name + "." + what + " "; }
    std::string name;
    std::string* journal = nullptr;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { director()->reset(); }
    void TearDown() override {
        director()->reset();
        // One test switches the process-wide clock to virtual time; later tests must not inherit
        // that.
        Clock::useReal();
    }
    static Director* director() { return Director::getInstance(); }
    std::string journal;
};

TEST_F(DirectorTest, ReplacedSceneLeavesBeforeTheNewOneEntersAtTheFrameBoundary) {
    JournalScene* a = JournalScene::create("A", &journal);
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), nullptr) << "not before the frame boundary";
    director()->step(0.1f);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(journal, "A.enter A.entered ");

    a->schedule(&JournalScene::tick);
    journal.clear();
    director()->replaceScene(JournalScene::create("B", &journal));
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(journal, "");
    // The pool gave up its reference to A at the end of the first step, so the switch drops the
    // last one and A is freed before B enters.
    director()->step(0.1f);
    // The old scene still runs the frame in which the switch happens.
    EXPECT_EQ(journal, "A.tick A.exit A.cleanup A.freed B.enter B.entered ");
    EXPECT_STREQ(director()->getRunningScene()->kind(), "Scene");
    EXPECT_EQ(static_cast<JournalScene*>(director()->getRunningScene())->name, "B");
}

TEST_F(DirectorTest, LastReplacementBeforeTheBoundaryWins) {
    director()->runWithScene(JournalScene::create("A", &journal));
    // Overwrites the pending request for A. The pool still holds A until the frame ends, hence
    // "A.freed" comes after B has entered.
    director()->replaceScene(JournalScene::create("B", &journal));
    director()->step(0.1f);
    // A never entered; it dies with the frame's autorelease pool.
    EXPECT_EQ(journal, "B.enter B.entered A.freed ");
}

TEST_F(DirectorTest, EndStopsTheLoopAtTheFrameBoundary) {
    JournalScene* a = JournalScene::create("A", &journal);
    director()->runWithScene(a);
    director()->step(0.1f);
    a->schedule(&JournalScene::tick);
    journal.clear();
    // Only asks for the end: isEnded() stays false until the next step, which still ticks A and
    // then tears it down.
    director()->end();
    EXPECT_FALSE(director()->isEnded());
    director()->step(0.1f);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(journal, "A.tick A.exit A.cleanup A.freed ");
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // Once ended, step() does nothing, not even count a frame.
    std::uint64_t frames = director()->getTotalFrames();
    director()->step(0.1f);
    EXPECT_EQ(director()->getTotalFrames(), frames);
}

TEST_F(DirectorTest, PauseFreezesTimersAndActionsButNotSceneSwitches) {
    JournalScene* a = JournalScene::create("A", &journal);
    director()->runWithScene(a);
    // A step of zero seconds makes the scene current without moving time, so the action below
    // starts from a clean state.
    director()->step(0);
    Node* n = Node::create();
    a->addChild(n);
    n->runAction(MoveBy::create(1, Point{100, 0}));
    a->schedule(&JournalScene::tick);
    journal.clear();
    director()->pause();
    // Unpaused, half of the one-second move would put the node at x = 50 and the timer would have
    // ticked.
    director()->step(0.5f);
    EXPECT_TRUE(director()->isPaused());
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(journal, "");
    director()->replaceScene(JournalScene::create("B", &journal));
    // The switch happens while paused, but without an "A.tick", since timers stay frozen.
    director()->step(0.5f);
    EXPECT_EQ(journal, "A.exit A.cleanup A.freed B.enter B.entered ");
    director()->resume();
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(DirectorTest, TimeScaleMultipliesTimersAndActionsAlike) {
    Scene* s = Scene::create();
    director()->runWithScene(s);
    director()->step(0);
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, Point{100, 0}));
    float seen = 0;
    director()->getScheduler()->scheduleUpdate(n, 0, [&](float dt) { seen = dt; }, false);
    director()->getScheduler()->setTimeScale(2);
    // 0.25 s at scale 2 is 0.5 s of game time: the timer sees 0.5 and the one-second move is half
    // done, at 50 of 100.
    director()->step(0.25f);
    EXPECT_FLOAT_EQ(seen, 0.5f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50);

    // 1e-10 freezes the game: ten seconds of frames move nothing visible.
    director()->getScheduler()->setTimeScale(1e-10f);
    // 600 frames of 1/60 s times 1e-10 add up to a nanosecond of game time. The action must stay
    // alive through it, neither finished nor dropped.
    for (int i = 0; i < 600; ++i) director()->step(1.0f / 60);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-4);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    director()->getScheduler()->setTimeScale(1);
    // Back at scale 1 the move picks up where it stood: 0.5 s plus 0.25 s is 75 of 100.
    director()->step(0.25f);
    EXPECT_NEAR(n->getPositionX(), 75, 1e-3);
}

TEST_F(DirectorTest, StepAdvancesTheVirtualClockByUnscaledTimeAndDrainsThePool) {
    Clock::useVirtual(1'000'000);
    // With game time all but frozen, only the unscaled step lengths can move the clock: 1,000,000
    // + 250 + 500 ms.
    director()->getScheduler()->setTimeScale(1e-10f);
    // Reports its own death through the pointer, which must be set before the node can be freed.
    struct Watched : Node {
        bool* freed = nullptr;
        ~Watched() override { *freed = true; }
    };
    bool freed = false;
    auto* orphan = new Watched();
    orphan->freed = &freed;
    // Hands the only reference to the pool, so the drain inside step() frees the node.
    orphan->autorelease();
    director()->step(0.25f);
    director()->step(0.5f);
    EXPECT_EQ(Clock::nowMillis(), 1'000'750);
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    EXPECT_TRUE(freed) << "nothing kept the node past the frame";
}

TEST_F(DirectorTest, WindowSizeDefaultsToTheDesignScreen) {
    EXPECT_EQ(director()->getWinSize(), (Size{800, 480}));
    director()->setWinSize(Size{1280, 720});
    EXPECT_EQ(director()->getVisibleSize(), (Size{1280, 720}));
    // A new scene takes the window size current at its creation.
    EXPECT_EQ(Scene::create()->getContentSize(), (Size{1280, 720}));
    // One zero side is enough to refuse the whole size; the height of 10 is not taken either.
    director()->setWinSize(Size{0, 10});
    EXPECT_EQ(director()->getWinSize(), (Size{1280, 720})) << "a degenerate size is refused";
}

}  // namespace
