/*
 * Checks reference counting and the things that hold references: autorelease pools, RefPtr, Vector
 * and IntMap. A probe class counts its living instances, so each test can tell at which step an
 * object dies. Most tests drain the pool early, which leaves the holder under test as the only
 * owner. The last two cover destructors that change the very container or pool that is releasing
 * them.
 */
#include <gtest/gtest.h>

#include "platform/base/Containers.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"

namespace {

// Counts live instances so a test sees exactly when objects die.
struct Probe : fw::Ref {
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    static Probe* create() { return fw::autoreleased(new Probe); }
};

class RefTest : public ::testing::Test {
protected:
    // Starts from zero, so probes leaked by one test do not fail the next.
    void SetUp() override { Probe::alive = 0; }
    void TearDown() override {
        // Locals of the test body are gone by now and the pool may hold the last references, so it
        // is drained before counting.
        fw::AutoreleasePool::drainCurrent();
        EXPECT_EQ(Probe::alive, 0) << "a test leaked probes";
    }
};

TEST_F(RefTest, AutoreleasedObjectDiesWhenPoolDrainsUnlessRetained) {
    Probe* kept = Probe::create();
    Probe::create();
    // The count is now 2, one for the pool and one for the test; the drain takes the first away.
    kept->retain();
    EXPECT_EQ(Probe::alive, 2);
    fw::AutoreleasePool::drainCurrent();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, NestedPoolTakesObjectsWhileOnTop) {
    Probe* outer = Probe::create();
    {
        // While in scope this pool is the current one and takes new autoreleased objects; outer
        // stays in the pool below.
        fw::AutoreleasePool inner;
        Probe::create();
        EXPECT_TRUE(inner.size() == 1);
        EXPECT_FALSE(inner.contains(outer));
    }
    EXPECT_EQ(Probe::alive, 1);  // the inner one died with its pool
}

TEST_F(RefTest, RefPtrRetainsCopiesAndAdopts) {
    fw::RefPtr<Probe> a = Probe::create();
    fw::AutoreleasePool::drainCurrent();
    ASSERT_EQ(Probe::alive, 1);
    {
        fw::RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // A move hands the reference over without touching the count: a and c make 2, and b is
        // empty.
        fw::RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a = nullptr;
    EXPECT_EQ(Probe::alive, 0);
    // adopt() takes over the reference that new starts with. Retaining here would give 2 and leak
    // the probe.
    auto owned = fw::RefPtr<Probe>::adopt(new Probe);
    EXPECT_EQ(owned->getReferenceCount(), 1u);
}

TEST_F(RefTest, VectorRetainsWhileInsideAndReleasesOnEveryExit) {
    fw::Vector<Probe> v;
    Probe* p[3] = {Probe::create(), Probe::create(), Probe::create()};
    for (Probe* x : p) v.pushBack(x);
    fw::AutoreleasePool::drainCurrent();
    EXPECT_EQ(Probe::alive, 3);
    EXPECT_EQ(v.indexOf(p[1]), 1);
    // The vector holds the last reference, so p[1] dangles after this line.
    EXPECT_TRUE(v.eraseObject(p[1]));
    EXPECT_EQ(Probe::alive, 2);
    // Releases the old element and retains the new one, so two probes live both before and after
    // the drain.
    v.replace(0, Probe::create());
    fw::AutoreleasePool::drainCurrent();
    EXPECT_EQ(Probe::alive, 2);
    fw::Vector<Probe> copy = v;
    v.clear();
    EXPECT_EQ(Probe::alive, 2);  // the copy still holds them
    copy.erase(0);
    EXPECT_EQ(Probe::alive, 1);
}

TEST_F(RefTest, MapReplacesAndErasesWithRelease) {
    fw::IntMap<Probe> m;
    m.set(3, Probe::create());
    m.set(1, Probe::create());
    fw::AutoreleasePool::drainCurrent();
    EXPECT_EQ(m.keys(), (std::vector<int>{1, 3}));
    m.set(3, Probe::create());
    fw::AutoreleasePool::drainCurrent();
    EXPECT_EQ(Probe::alive, 2);
    // Storing null releases the old value, and get() then returns null.
    m.set(1, nullptr);
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(m.get(1), nullptr);
}

}  // namespace

namespace {

// Dying, it puts its heir into the vector that held it.
struct Bequeather : Probe {
    fw::Vector<Probe>* list = nullptr;
    fw::RefPtr<Probe> heir;
    ~Bequeather() override {
        // The destructor body runs before the members are destroyed, so the vector retains the
        // heir before the RefPtr lets go of it.
        if (list) list->pushBack(heir.get());
    }
};

TEST_F(RefTest, ClearingAVectorReleasesAllOnceAndKeepsWhatAReleaseAdded) {
    fw::Vector<Probe> list;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) list.pushBack(Probe::create());
        fw::AutoreleasePool::drainCurrent();
        list.clear();
        EXPECT_EQ(Probe::alive, 0) << "round " << round;
        EXPECT_TRUE(list.empty());
    }
    auto* dying = new Bequeather();
    dying->list = &list;
    dying->heir = fw::RefPtr<Probe>::adopt(new Probe);
    list.pushBack(dying);
    // Gives up the reference from new; the list is now the sole owner and clear() will run the
    // destructor.
    dying->release();
    // The heir is pushed while clear() is still releasing. It must neither be lost nor be released
    // along with the old elements.
    list.clear();
    ASSERT_EQ(list.size(), 1u) << "the heir stays";
    EXPECT_EQ(Probe::alive, 1);
    list.clear();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, ADrainingPoolReleasesWhatItsReleasesAutorelease) {
    for (int frame = 0; frame < 3; ++frame) {
        struct Chain : Probe {
            // Autoreleases a new probe in the middle of the drain. The pool has to go on until it
            // is empty, or the probe would live into the next frame.
            ~Chain() override { Probe::create(); }
        };
        fw::autoreleased(new Chain);
        Probe::create();
        fw::AutoreleasePool::drainCurrent();
        EXPECT_EQ(Probe::alive, 0) << "frame " << frame;
        EXPECT_EQ(fw::AutoreleasePool::current().size(), 0u);
    }
}

}  // namespace
