/*
 * Advances the game one frame at a time and tracks whether the picture on show is still current.
 * Requests for a scene or for the end are only noted when made; step() acts on them after actions
 * and timers have run, so a callback can ask for a switch without its scene being torn down around
 * it. Drawing is a separate path: needsDraw() and the area queries compare SceneChanges with what
 * was last presented, and didPresent() then moves that baseline, so it has to come last. Both the
 * end of the loop and reset() tear down through purge().
 */
#include "platform/app/Director.h"

#include <cassert>
#include <limits>

#include "platform/actions/ActionManager.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Ref.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/sched/Scheduler.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChanges.h"

namespace fw {

namespace {
constexpr Size kDefaultWinSize{800, 480};
constexpr double kDefaultInterval = 1.0 / 60.0;
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes may outlive static destruction order.
    static Director* instance = new Director();
    return instance;
}

Director::Director() : scheduler_(new Scheduler()), actionManager_(new ActionManager()) {}

// [SECTION] scenes

void Director::runWithScene(Scene* scene) {
    if (running_) FW_LOGD("DIRECTOR", "runWithScene while a scene runs; replacing it");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        FW_LOGD("DIRECTOR", "replaceScene(null) ignored");
        return;
    }
    next_ = scene;
}

void Director::switchScene() {
    RefPtr<Scene> incoming = next_;
    // Cleared before any scene callback runs, so a replaceScene() made from onExit or onEnter
    // stays waiting for a later frame instead of being lost.
    next_ = nullptr;
    if (RefPtr<Scene> outgoing = running_) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
        running_ = nullptr;
    }
    running_ = incoming;
    ++sceneSwitches_;
    drawForced_ = true;
    if (running_) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

// [SECTION] loop control

void Director::end() { endRequested_ = true; }

void Director::purge() {
    endRequested_ = false;
    next_ = nullptr;
    if (RefPtr<Scene> outgoing = running_) {
        if (outgoing->isRunning()) {
            outgoing->onExitTransitionDidStart();
            outgoing->onExit();
        }
        outgoing->cleanup();
        running_ = nullptr;
    }
    // Done after the scene has left, so timers and actions added by its exit callbacks are dropped
    // too.
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    AutoreleasePool::drainCurrent();
}

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::setAnimationInterval(double seconds) {
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero and negatives.
    if (!(seconds > 0)) {
        FW_LOGD("DIRECTOR", "animation interval %f ignored", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::setWinSize(const Size& size) {
    if (!(size.width > 0 && size.height > 0)) {
        FW_LOGD("DIRECTOR", "window size %gx%g ignored", size.width, size.height);
        return;
    }
    winSize_ = size;
}

// [SECTION] frames

void Director::step(float dt) {
    if (ended_) return;
    lastDt_ = dt;
    if (!paused_) {
        // Actions are handed time already scaled, while the scheduler gets the plain dt: at scale
        // 2, a dt of 0.02 reaches the actions as 0.04.
        actionManager_->update(dt * scheduler_->getTimeScale());
        scheduler_->update(dt);
    }
    // The switch precedes the end, so a scene requested in the same frame as end() still enters
    // and is then taken down by purge().
    if (next_) switchScene();
    if (endRequested_) {
        purge();
        ended_ = true;
    }
    if (Clock::isVirtual()) Clock::advance(dt);
    ++totalFrames_;
    AutoreleasePool::drainCurrent();
}

void Director::drawScene(RenderContext& ctx) {
    if (running_) running_->visit(ctx);
}

bool Director::needsDraw() const { return drawForced_ || SceneChanges::serial() != shownChanges_; }

namespace {

// Where a node's box is on the screen.
Rect screenBox(const Node* node) {
    const Size& size = node->getContentSize();
    return node->nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

}  // namespace

bool Director::changedArea(Rect& area) const {
    if (drawForced_ || SceneChanges::anywhere() || SceneChanges::boxCount() == 0) return false;
    for (std::size_t i = 0; i < SceneChanges::boxCount(); ++i) {
        const Node* node = SceneChanges::box(i);
        // Only a node on the stage is where it is drawn.
        if (!node->isRunning()) return false;
        const Rect box = screenBox(node);
        // The first box replaces whatever the caller left in area; a union with it could only
        // widen the result. When a later node makes the method return false, area holds a partial
        // union and must not be used.
        area = i == 0 ? box : area.unionWith(box);
    }
    return true;
}

bool Director::changedAreas(float margin, std::vector<Rect>& areas) const {
    areas.clear();
    Rect all;
    // Called for its verdict alone; the union is discarded. Failing here leaves the list empty.
    if (!changedArea(all)) return false;
    for (std::size_t i = 0; i < SceneChanges::boxCount(); ++i) {
        const Rect exact = screenBox(SceneChanges::box(i));
        // Widened on both sides: with margin 2, a 20 x 20 box at (10, 10) becomes 24 x 24 at (8,
        // 8).
        Rect box(exact.getMinX() - margin, exact.getMinY() - margin, exact.size.width + 2 * margin,
                 exact.size.height + 2 * margin);
        // Whatever the new box overlaps joins it, and the result may then
        // overlap another.
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t j = 0; j < areas.size(); ++j) {
                if (!areas[j].intersectsRect(box)) continue;
                box = box.unionWith(areas[j]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                // The scan restarts because the grown box may reach an entry already passed. Say x
                // 0-10, y 0-10 and x 5-30, y 20-30 are stored, and the new box is x 25-35, y 5-25.
                // It misses the first and joins the second, giving x 5-35, y 5-30, which now
                // overlaps the first. Each merge removes an entry, so the loop ends.
                break;
            }
        }
        areas.push_back(box);
    }
    return true;
}

double Director::secondsToNextWork() const {
    if (next_ || endRequested_) return 0;
    // Tested after the pending switch and end, which step() carries out even while paused.
    if (paused_) return std::numeric_limits<double>::infinity();
    if (actionManager_->runningActionCount() > 0) return 0;
    return scheduler_->secondsToNextCallback();
}

void Director::didPresent() {
    drawForced_ = false;
    // Everything counted up to now is taken as shown, so a change made between drawing and this
    // call would not trigger another draw.
    shownChanges_ = SceneChanges::serial();
    SceneChanges::shown();
    ++presentedFrames_;
}

TouchDispatcher* Director::getTouchDispatcher() const { return TouchDispatcher::getInstance(); }

KeypadDispatcher* Director::getKeypadDispatcher() const { return KeypadDispatcher::getInstance(); }

IMEDispatcher* Director::getIMEDispatcher() const { return IMEDispatcher::getInstance(); }

void Director::reset() {
    // Runs first because the scene's exit callbacks may still alter the settings restored below.
    purge();
    scheduler_->setTimeScale(1.0f);
    paused_ = false;
    ended_ = false;
    animating_ = true;
    displayStats_ = false;
    depthTest_ = false;
    maxTextureSize_ = 4096;
    winSize_ = kDefaultWinSize;
    animationInterval_ = kDefaultInterval;
    totalFrames_ = 0;
    presentedFrames_ = 0;
    sceneSwitches_ = 0;
    // shownChanges_ keeps its old value, so this flag is what guarantees that the next frame is
    // drawn.
    drawForced_ = true;
    lastDt_ = 0;
    AutoreleasePool::drainCurrent();
}

}  // namespace fw
