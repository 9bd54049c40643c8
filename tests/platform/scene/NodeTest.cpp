/*
 * Builds small node trees and checks their drawing order, stage events, timers and coordinate
 * conversions. Probes make the tree visible: each draws one rectangle that carries its id, can
 * write its events to a string and counts its timer calls, while a recording context collects what
 * was drawn. Some tests visit a detached root directly; those about events, actions or timers add
 * nodes to the fixture's running scene and move time on by stepping the director. The director is
 * a shared instance, so the fixture resets it before and after each test.
 */
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/actions/Actions.h"
#include "platform/app/Director.h"
#include "platform/scene/RenderContext.h"
#include "platform/scene/Scene.h"

namespace {

using namespace fw;

// Records the colour rectangles drawn: each probe draws one whose red
// channel is its id.
class RecordingContext : public RenderContext {
public:
    // Textures and clips are ignored, so the lists hold probe rectangles alone.
    void drawTexture(Texture2D*, const Rect&, bool, const AffineTransform&, const Rect&, bool, bool, Color3B,
                     std::uint8_t) override {}
    void drawColorRect(const AffineTransform& world, const Rect&, Color4B color) override {
        // The three lists grow together: the same index in each belongs to the same rectangle.
        ids.push_back(color.r);
        alphas.push_back(color.a);
        worlds.push_back(world);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    std::vector<int> ids;
    std::vector<int> alphas;
    std::vector<AffineTransform> worlds;
};

class Probe : public Node {
public:
    // The events string is optional and not owned; it has to outlive the calls the probe gets.
    static Probe* create(int id, std::string* events = nullptr) {
        auto* p = new Probe();
        p->id = id;
        p->events = events;
        return autoreleased(p);
    }
    void draw(RenderContext& ctx) override {
        // The id travels in an 8-bit colour channel, so ids must stay within 0 to 255 to be told
        // apart.
        ctx.drawColorRect(drawTransform(), Rect{0, 0, 1, 1},
                          Color4B{static_cast<std::uint8_t>(id), 0, 0, getDisplayedOpacity()});
    }
    void onEnter() override {
        // The base call passes the event on to the children, and noting after it puts children
        // before their parent: "2enter 1enter".
        Node::onEnter();
        note("enter");
    }
    void onExit() override {
        // Noted before the base call, so here the parent comes first: "1exit 2exit". Swapping the
        // two lines would reverse the order the test expects.
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        // As with leaving, the parent is noted before its children.
        note("cleanup");
        Node::cleanup();
    }
    void tick(float) { ++ticks; }
    void note(const char* what) {
        if (events) *events += std::to_string(id) + what + " ";
    }
    int id = 0;
    int ticks = 0;
    std::string* events = nullptr;
};

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        scene = Scene::create();
        director()->runWithScene(scene);
        // A step of no duration lets the scene start running without moving any timer or action,
        // so nodes added by a test enter at once.
        director()->step(0);
    }
    void TearDown() override { director()->reset(); }
    static Director* director() { return Director::getInstance(); }
    std::vector<int> drawOrder(Node* root) {
        // A new context for each call, so orders from earlier visits don't mix in.
        RecordingContext ctx;
        root->visit(ctx);
        return ctx.ids;
    }
    Scene* scene = nullptr;
};

// [SECTION] order

TEST_F(NodeTest, DrawsByZThenArrivalWithNegativeZBehindTheParent) {
    Probe* root = Probe::create(100);
    root->addChild(Probe::create(1), 0);
    root->addChild(Probe::create(2), -1);
    root->addChild(Probe::create(3), 2);
    root->addChild(Probe::create(4), 0);
    root->addChild(Probe::create(5), -1);
    Probe* six = Probe::create(6);
    root->addChild(six, 1);
    six->addChild(Probe::create(7), -5);  // below its own parent only
    // Z -1 gives 2 and 5 in arrival order, then the root itself, then 1 and 4 at z 0. Node 6 at z
    // 1 is preceded by its own child 7: the -5 counts among the children of 6 and doesn't move 7
    // behind the root.
    EXPECT_EQ(drawOrder(root), (std::vector<int>{2, 5, 100, 1, 4, 7, 6, 3}));

    std::vector<int> tree;
    // The cast holds because each child added above is a Probe. The list covers direct children,
    // so 7 and the root are absent.
    for (Node* child : root->getChildren()) tree.push_back(static_cast<Probe*>(child)->id);
    EXPECT_EQ(tree, (std::vector<int>{2, 5, 1, 4, 6, 3})) << "getChildren has the drawing order";
}

TEST_F(NodeTest, ReorderingMakesTheChildTheLastArrivalOfItsZ) {
    Probe* root = Probe::create(100);
    Probe* first = Probe::create(1);
    root->addChild(first, 0);
    root->addChild(Probe::create(2), 0);
    root->addChild(Probe::create(3), 1);
    // The z value is unchanged, yet the call isn't a no-op: node 1 moves behind node 2, which
    // arrived later.
    root->reorderChild(first, 0);
    EXPECT_EQ(drawOrder(root), (std::vector<int>{100, 2, 1, 3}));
    first->setZOrder(5);
    EXPECT_EQ(drawOrder(root), (std::vector<int>{100, 2, 3, 1}));
    EXPECT_EQ(first->getZOrder(), 5);
}

TEST_F(NodeTest, InvisibleNodesHideTheirSubtree) {
    Probe* root = Probe::create(100);
    Probe* hidden = Probe::create(1);
    hidden->addChild(Probe::create(2));
    root->addChild(hidden);
    root->addChild(Probe::create(3));
    // Node 2 stays visible by its own flag; it is skipped because its parent is.
    hidden->setVisible(false);
    EXPECT_EQ(drawOrder(root), (std::vector<int>{100, 3}));
}

TEST_F(NodeTest, CascadingOpacityMultipliesIntoChildren) {
    Probe* root = Probe::create(100);
    Probe* child = Probe::create(1);
    root->addChild(child);
    root->setOpacity(128);
    child->setOpacity(128);
    RecordingContext plain;
    root->visit(plain);
    EXPECT_EQ(plain.alphas, (std::vector<int>{128, 128}));
    root->setCascadeOpacityEnabled(true);
    RecordingContext cascaded;
    root->visit(cascaded);
    // With cascading, 128 * 128 / 255 is about 64.25, recorded as 64. The flag on the parent
    // decides, and the parent's own opacity stays 128.
    EXPECT_EQ(cascaded.alphas, (std::vector<int>{128, 64}));
}

// [SECTION] tree

TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    Node* root = Node::create();
    Node* a = Node::create();
    root->addChild(a, 3, 42);
    EXPECT_EQ(a->getTag(), 42);
    EXPECT_EQ(a->getZOrder(), 3);
    EXPECT_EQ(root->getChildByTag(42), a);
    EXPECT_EQ(root->getChildByTag(43), nullptr);
    root->removeChildByTag(42);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, ANodeHasOneParent) {
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // Adding a node that already has a parent changes nothing: it is not moved to the new one.
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

TEST_F(NodeTest, EnteringAndLeavingTheStageFollowsTheTree) {
    std::string events;
    Probe* parent = Probe::create(1, &events);
    parent->addChild(Probe::create(2, &events));
    // A child added to a parent that is off the stage doesn't enter yet; both enter when the
    // parent joins the running scene.
    EXPECT_EQ(events, "");
    scene->addChild(parent);
    EXPECT_EQ(events, "2enter 1enter ");
    EXPECT_TRUE(parent->isRunning());
    events.clear();
    scene->removeChild(parent, true);
    EXPECT_EQ(events, "1exit 2exit 1cleanup 2cleanup ");
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(NodeTest, RemovingWithCleanupStopsActionsAndTimers) {
    Probe* kept = Probe::create(1);
    Probe* cleaned = Probe::create(2);
    // The probes are used after leaving the scene and across further steps, so the test holds its
    // own reference until the releases at the end.
    kept->retain();
    cleaned->retain();
    for (Probe* p : {kept, cleaned}) {
        scene->addChild(p);
        p->runAction(MoveBy::create(1, Point{100, 0}));
        p->schedule(&Probe::tick);
    }
    // A quarter of the one-second move by 100 puts both at x = 25, with one tick each.
    director()->step(0.25f);
    scene->removeChild(kept, false);
    scene->removeChild(cleaned, true);
    EXPECT_EQ(kept->numberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isScheduled(&Probe::tick));
    EXPECT_EQ(cleaned->numberOfRunningActions(), 0u);
    EXPECT_FALSE(cleaned->isScheduled(&Probe::tick));
    director()->step(0.25f);
    // Time spent off the stage is not made up later: after the return, one more step gives 2 ticks
    // and x = 50.
    EXPECT_EQ(kept->ticks, 1) << "off the stage: paused";
    EXPECT_FLOAT_EQ(kept->getPositionX(), 25);
    scene->addChild(kept);  // back on the stage: resumes
    director()->step(0.25f);
    EXPECT_EQ(kept->ticks, 2);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 50);
    EXPECT_EQ(cleaned->ticks, 1);
    EXPECT_FLOAT_EQ(cleaned->getPositionX(), 25);
    kept->release();
    cleaned->release();
}

TEST_F(NodeTest, ScheduledMemberFunctionsRunEveryIntervalWhileRunning) {
    Probe* p = Probe::create(1);
    // Scheduled before the node is on the stage; the interval counts once it runs.
    p->schedule(&Probe::tick, 0.5f);
    scene->addChild(p);
    for (int i = 0; i < 4; ++i) director()->step(0.25f);
    // Four steps of 0.25 make one second, which holds two intervals of 0.5.
    EXPECT_EQ(p->ticks, 2);
    p->unschedule(&Probe::tick);
    director()->step(0.5f);
    EXPECT_EQ(p->ticks, 2);
    p->scheduleOnce(&Probe::tick, 0.25f);
    for (int i = 0; i < 4; ++i) director()->step(0.25f);
    // The four steps cover the delay of 0.25 four times, but a one-time timer adds a single tick
    // to the 2 before.
    EXPECT_EQ(p->ticks, 3);
}

// [SECTION] geometry

struct Placement {
    Point position;
    Point anchor;
    Size size;
    float scale = 1;
    // In degrees, clockwise when positive.
    float rotation = 0;
    // When set, the position places the node's lower left corner instead of its anchor.
    bool ignoreAnchor = false;
};

struct ConversionCase {
    const char* name;
    Placement parent;
    Placement child;
    Point inChild;  // a point of the child's own space
    Point world;    // where it lands
};

void place(Node* n, const Placement& p) {
    n->setContentSize(p.size);
    n->setAnchorPoint(p.anchor);
    n->setPosition(p.position);
    n->setScale(p.scale);
    n->setRotation(p.rotation);
    n->ignoreAnchorPointForPosition(p.ignoreAnchor);
}

TEST_F(NodeTest, ConvertsBetweenNodeAndWorldSpace) {
    const Placement plain{};
    // The corner of the centred child lies (50, 25) left of and below its anchor: (200 - 50, 100 -
    // 25) = (150, 75). Scale 2 doubles that offset, giving (100, 50), and a clockwise quarter turn
    // makes it (-25, 50), giving (175, 150). Through the scaled parent, (1, 1) becomes (11, 1) in
    // the parent, then 100 + 22 and 100 + 2.
    const ConversionCase cases[] = {
        {"anchor at the centre", plain, {{200, 100}, {0.5f, 0.5f}, {100, 50}}, {0, 0}, {150, 75}},
        {"scaled about the anchor", plain, {{200, 100}, {0.5f, 0.5f}, {100, 50}, 2}, {0, 0}, {100, 50}},
        {"rotated clockwise about the anchor", plain, {{200, 100}, {0.5f, 0.5f}, {100, 50}, 1, 90}, {0, 0},
         {175, 150}},
        {"anchor ignored for position", plain, {{10, 10}, {0.5f, 0.5f}, {100, 50}, 1, 0, true}, {0, 0}, {10, 10}},
        {"through a scaled parent", {{100, 100}, {0, 0}, {10, 10}, 2}, {{10, 0}, {0, 0}, {5, 5}}, {1, 1},
         {122, 102}},
        {"through a rotated parent", {{100, 100}, {0, 0}, {10, 10}, 1, 90}, {{10, 0}, {0, 0}, {5, 5}}, {0, 0},
         {100, 90}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        place(parent, c.parent);
        place(child, c.child);
        Point world = child->convertToWorldSpace(c.inChild);
        EXPECT_NEAR(world.x, c.world.x, 1e-3);
        EXPECT_NEAR(world.y, c.world.y, 1e-3);
        // The way back starts from the expected world point, not the computed one, so an error in
        // the first conversion can't cancel out here.
        Point back = child->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.inChild.x, 1e-3);
        EXPECT_NEAR(back.y, c.inChild.y, 1e-3);
        // Measured from the anchor instead of the corner: in the first case (0, 0) becomes (-50,
        // -25).
        Point ar = child->convertToNodeSpaceAR(c.world);
        EXPECT_NEAR(ar.x, c.inChild.x - child->getAnchorPointInPoints().x, 1e-3);
        EXPECT_NEAR(ar.y, c.inChild.y - child->getAnchorPointInPoints().y, 1e-3);
    }
}

TEST_F(NodeTest, BoundingBoxIsTheTransformedContentInParentSpace) {
    Node* n = Node::create();
    place(n, {{200, 100}, {0.5f, 0.5f}, {100, 50}, 1, 90});
    // The quarter turn swaps the sides to 50 x 100 around the anchor at (200, 100), so the box
    // starts at (175, 50).
    Rect box = n->boundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3);
    EXPECT_NEAR(box.origin.y, 50, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

TEST_F(NodeTest, VisitHandsEachNodeItsWorldTransform) {
    Probe* root = Probe::create(100);
    Probe* child = Probe::create(1);
    root->addChild(child);
    place(root, {{50, 60}, {0, 0}, {10, 10}, 2, 30});
    place(child, {{5, 7}, {0.5f, 0.5f}, {4, 4}, 3, -45});
    scene->addChild(root);
    RecordingContext ctx;
    director()->drawScene(ctx);
    ASSERT_EQ(ctx.worlds.size(), 2u);
    // Drawing builds its transforms on the way down the tree, and this asks the node itself; both
    // must agree. Index 1 is the child, as the root draws first. Mixed scales and angles keep a
    // swapped or dropped term from going unnoticed.
    AffineTransform expected = child->nodeToWorldTransform();
    const AffineTransform& got = ctx.worlds[1];
    for (auto [a, b] : {std::pair{got.a, expected.a}, {got.b, expected.b}, {got.c, expected.c},
                        {got.d, expected.d}, {got.tx, expected.tx}, {got.ty, expected.ty}}) {
        EXPECT_NEAR(a, b, 1e-4);
    }
}

}  // namespace
