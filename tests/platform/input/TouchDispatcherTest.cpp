/*
 * Checks how touches travel from the dispatcher to targeted and standard delegates. Recorders
 * append to one log, so comparing it with a list checks both who was called and in what order.
 * Targeted delegates are asked first, by priority; a claim on the began event decides who hears
 * the rest of that touch, and a swallowing claim hides it from everyone later. Other tests cover
 * changes made during a delivery, reference counts and fingers tracked by id.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/input/TouchDispatcher.h"

namespace {

using fw::Point;
using fw::Touch;
using fw::TouchDispatcher;

using Log = std::vector<std::string>;

// Records every call as "<name>:<event>[:<touch ids>]" and claims on
// ccTouchBegan when told to. `onBegan` lets a test act from inside a delivery.
class Recorder : public fw::TargetedTouchDelegate, public fw::StandardTouchDelegate {
public:
    // The log is held by reference and shared between recorders, which keeps calls to different
    // delegates in one sequence.
    Recorder(std::string name, Log& log, bool claims = true)
        : name_(std::move(name)), log_(log), claims_(claims) {}
    bool ccTouchBegan(Touch* t) override {
        log_.push_back(name_ + ":began:" + std::to_string(t->getId()));
        // Runs after the entry is logged, so the call is on record whatever the callback does to
        // the registrations.
        if (onBegan) onBegan();
        // Reads a member after the callback, so a recorder that unregisters and releases itself in
        // onBegan must still be alive at this point.
        return claims_;
    }
    void ccTouchMoved(Touch* t) override { log_.push_back(name_ + ":moved:" + std::to_string(t->getId())); }
    void ccTouchEnded(Touch* t) override { log_.push_back(name_ + ":ended:" + std::to_string(t->getId())); }
    void ccTouchCancelled(Touch* t) override {
        log_.push_back(name_ + ":cancelled:" + std::to_string(t->getId()));
    }
    void ccTouchesBegan(const std::vector<Touch*>& ts) override { many("Began", ts); }
    void ccTouchesMoved(const std::vector<Touch*>& ts) override { many("Moved", ts); }
    void ccTouchesEnded(const std::vector<Touch*>& ts) override { many("Ended", ts); }
    void ccTouchesCancelled(const std::vector<Touch*>& ts) override { many("Cancelled", ts); }
    std::function<void()> onBegan;

private:
    void many(const char* what, const std::vector<Touch*>& ts) {
        std::string ids;
        // The comma goes before every id but the first: touches 1 and 2 give "1,2". One call makes
        // one entry, however many touches it carries.
        for (Touch* t : ts) ids += (ids.empty() ? "" : ",") + std::to_string(t->getId());
        log_.push_back(name_ + ":touches" + what + ":" + ids);
    }
    std::string name_;
    Log& log_;
    bool claims_;
};

// A delegate that is also a Ref, to see the dispatcher retain it.
class RefRecorder : public fw::Ref, public Recorder {
public:
    explicit RefRecorder(Log& log) : Recorder("ref", log) {}
};

TEST(Touch, TracksStartPreviousAndDelta) {
    Touch t;
    t.setTouchInfo(3, 10, 20);
    // The first call for the touch fixes the start; each later one moves the current location to
    // previous before storing the new one.
    t.setTouchInfo(3, 15, 18);
    t.setTouchInfo(3, 20, 30);
    EXPECT_EQ(t.getId(), 3);
    EXPECT_EQ(t.getStartLocation(), Point(10, 20));
    EXPECT_EQ(t.getPreviousLocation(), Point(15, 18));
    EXPECT_EQ(t.getLocation(), Point(20, 30));
    // Delta is the location minus the previous one, not minus the start: (20 - 15, 30 - 18) = (5,
    // 12).
    EXPECT_EQ(t.getDelta(), Point(5, 12));
}

TEST(TouchDispatcher, TargetedInPriorityOrderThenArrivalThenStandard) {
    TouchDispatcher d;
    Log log;
    // None of the targeted recorders claims, so the touch reaches all of them and the log shows
    // the full order.
    Recorder late("late0", log, false), first("m5", log, false), second("zero", log, false),
        std1("std1", log), std0("std0", log);
    // Registered out of order on purpose. The -5 delegate must overtake both at 0, those two keep
    // their order of arrival, and the standard ones come last although this one was added first.
    d.addStandardDelegate(&std1, 1);
    d.addTargetedDelegate(&late, 0, false);
    d.addStandardDelegate(&std0, 0);
    d.addTargetedDelegate(&first, -5, false);
    d.addTargetedDelegate(&second, 0, false);
    d.touchDown(1, {1, 1});
    EXPECT_EQ(log, (Log{"m5:began:1", "late0:began:1", "zero:began:1", "std0:touchesBegan:1",
                        "std1:touchesBegan:1"}));
}

// What each delegate sees of one touch (down, move, up) given who claims and
// who swallows. Delegates: A at -1, B at 0, targeted; S standard.
struct ClaimCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must be unique.
    const char* name;
    bool aClaims, aSwallows, bClaims, bSwallows;
    Log expected;
};

class TouchClaims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(TouchClaims, RouteFollowsClaimsAndSwallowing) {
    const ClaimCase& c = GetParam();
    TouchDispatcher d;
    Log log;
    // S keeps the default claim flag, which has no effect: standard delegates are not asked to
    // claim.
    Recorder a("A", log, c.aClaims), b("B", log, c.bClaims), s("S", log);
    d.addTargetedDelegate(&a, -1, c.aSwallows);
    d.addTargetedDelegate(&b, 0, c.bSwallows);
    d.addStandardDelegate(&s, 0);
    d.touchDown(7, {0, 0});
    d.touchMove(7, {1, 1});
    d.touchUp(7, {2, 2});
    EXPECT_EQ(log, c.expected);
}

// In the first case A claims and swallows, so neither B nor S ever hears of the touch. In the last
// one both swallow flags are set but nobody claims: swallowing counts only together with a claim,
// so S gets all three events while A and B get no more than the began question.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchClaims,
    ::testing::Values(
        ClaimCase{
            "SwallowingClaimHidesTouch", true, true, true, false, {"A:began:7", "A:moved:7", "A:ended:7"}},
        ClaimCase{"NonSwallowingClaimPassesOn",
                  true,
                  false,
                  true,
                  false,
                  {"A:began:7", "B:began:7", "S:touchesBegan:7", "A:moved:7", "B:moved:7", "S:touchesMoved:7",
                   "A:ended:7", "B:ended:7", "S:touchesEnded:7"}},
        ClaimCase{"LaterSwallowerHidesFromStandardOnly",
                  true,
                  false,
                  true,
                  true,
                  {"A:began:7", "B:began:7", "A:moved:7", "B:moved:7", "A:ended:7", "B:ended:7"}},
        ClaimCase{"UnclaimedSeesOnlyBegan",
                  false,
                  true,
                  false,
                  true,
                  {"A:began:7", "B:began:7", "S:touchesBegan:7", "S:touchesMoved:7", "S:touchesEnded:7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TouchDispatcher, StandardDelegatesGetOnlyTheTouchesNotSwallowed) {
    TouchDispatcher d;
    Log log;
    // Claims every touch except id 2.
    class Picky : public fw::TargetedTouchDelegate {
    public:
        // With swallowing on, touch 1 stops here and touch 2 passes on, which splits the batch.
        bool ccTouchBegan(Touch* t) override { return t->getId() != 2; }
    } picky;
    Recorder s("S", log);
    d.addTargetedDelegate(&picky, 0, true);
    d.addStandardDelegate(&s, 0);
    // A batch needs Touch objects made by the test, since touchDown brings in one finger per call.
    fw::RefPtr<Touch> t1 = fw::RefPtr<Touch>::adopt(new Touch()), t2 = fw::RefPtr<Touch>::adopt(new Touch());
    t1->begin(1, {});
    t2->begin(2, {});
    d.touchesBegan({t1.get(), t2.get()});
    // The cancel is split by the claims made at began: touch 1 goes to its claimer alone, so S
    // sees only touch 2 again.
    d.touchesCancelled({t1.get(), t2.get()});
    EXPECT_EQ(log, (Log{"S:touchesBegan:2", "S:touchesCancelled:2"}));
}

TEST(TouchDispatcher, ChangesDuringDispatchTakeEffectAfterIt) {
    TouchDispatcher d;
    Log log;
    Recorder adder("adder", log, false), victim("victim", log, false), added("added", log, false);
    adder.onBegan = [&] {
        // At -100 this one would run ahead of everybody, yet it must not hear the touch being
        // delivered; the victim, removed on the next line, still must.
        d.addTargetedDelegate(&added, -100, false);
        d.removeDelegate(&victim);
    };
    d.addTargetedDelegate(&adder, 0, false);
    d.addTargetedDelegate(&victim, 1, false);
    d.touchDown(1, {});
    EXPECT_EQ(log, (Log{"adder:began:1", "victim:began:1"}));
    // By the time touchDown returns, the queued changes have been applied.
    EXPECT_FALSE(d.isTargeted(&victim));
    EXPECT_TRUE(d.isTargeted(&added));

    log.clear();
    // Otherwise the second touch would queue the same add and remove again.
    adder.onBegan = nullptr;
    d.touchDown(2, {});
    EXPECT_EQ(log, (Log{"added:began:2", "adder:began:2"}));
}

TEST(TouchDispatcher, RemovedClaimerHearsNoMoreOfItsTouch) {
    TouchDispatcher d;
    Log log;
    Recorder a("A", log), s("S", log);
    d.addTargetedDelegate(&a, 0, true);
    d.addStandardDelegate(&s, 0);
    d.touchDown(1, {});
    d.removeDelegate(&a);
    d.touchUp(1, {});
    // While A held the touch, S heard nothing of it. With the claimer gone the touch counts as
    // unclaimed, so S gets an ended event without ever having had a began.
    EXPECT_EQ(log, (Log{"A:began:1", "S:touchesEnded:1"}));
}

TEST(TouchDispatcher, RetainsRefDelegatesWhileRegistered) {
    TouchDispatcher d;
    Log log;
    // A raw pointer, because the test gives up its own reference by hand inside the callback.
    auto* r = new RefRecorder(log);
    d.addTargetedDelegate(r, 0, true);
    d.addStandardDelegate(r, 0);
    // One reference from new and one for each of the two registrations.
    EXPECT_EQ(r->getReferenceCount(), 3u);
    // Dropping our own reference while a removal is pending keeps it alive
    // until the delivery ends.
    r->onBegan = [&] {
        // One removal covers both the targeted and the standard registration, and both wait for
        // the delivery to end.
        d.removeDelegate(r);
        r->release();
    };
    // The release in the callback leaves the dispatcher's references as the last ones. They go
    // when the delivery ends, so r must not be used after this call.
    d.touchDown(1, {});
    EXPECT_EQ(d.targetedCount(), 0u);
    EXPECT_EQ(d.standardCount(), 0u);
}

TEST(TouchDispatcher, SetPriorityReordersAndDuplicatesAreIgnored) {
    TouchDispatcher d;
    Log log;
    Recorder a("A", log, false), b("B", log, false);
    d.addTargetedDelegate(&a, 0, false);
    d.addTargetedDelegate(&b, 1, false);
    // Adding a delegate twice does not register it twice: the count stays at 2.
    d.addTargetedDelegate(&a, 5, false);
    EXPECT_EQ(d.targetedCount(), 2u);
    // Moves A from 0 to 2, behind B at 1.
    d.setPriority(2, &a);
    d.touchDown(1, {});
    EXPECT_EQ(log, (Log{"B:began:1", "A:began:1"}));
}

TEST(TouchDispatcher, FingersById) {
    TouchDispatcher d;
    Log log;
    Recorder a("A", log);
    d.addTargetedDelegate(&a, 0, true);
    d.touchDown(4, {10, 10});
    d.touchDown(4, {50, 50});  // already down: ignored
    ASSERT_NE(d.activeTouch(4), nullptr);
    EXPECT_EQ(d.activeTouch(4)->getLocation(), Point(10, 10));
    d.touchMove(4, {12, 13});
    // Measured from the first touchDown: (12 - 10, 13 - 10) = (2, 3). Had the second one counted,
    // the start would have been (50, 50).
    EXPECT_EQ(d.activeTouch(4)->getDelta(), Point(2, 3));
    d.touchUp(4, {12, 13});
    d.touchUp(4, {12, 13});  // not down any more: ignored
    EXPECT_EQ(d.activeTouch(4), nullptr);
    // The repeated down and the repeated up leave no entry, so the delegate sees one clean
    // sequence.
    EXPECT_EQ(log, (Log{"A:began:4", "A:moved:4", "A:ended:4"}));
}

}  // namespace
