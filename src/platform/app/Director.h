// fw::Director: the one main loop of the process.
//
// It owns the running scene, the Scheduler and the ActionManager. A backend
// (window or headless) calls step(dt) once per frame while isAnimating() and
// then drawScene(ctx) when it draws; tests call step(dt) themselves.
//
// One frame, step(dt):
//   1. unless paused: actions, then per-frame callbacks and timers, all with
//      dt x the scheduler's time scale;
//   2. a scene switch asked for by runWithScene/replaceScene takes effect:
//      the old scene leaves (onExitTransitionDidStart, onExit, cleanup) and
//      is released, then the new one enters (onEnter,
//      onEnterTransitionDidFinish);
//   3. an end() asked for takes effect (see end());
//   4. the virtual Clock (when in use) moves on by the unscaled dt;
//   5. the frame counter goes up and the autorelease pool is drained.
// Pausing stops 1 only; scene switches, the clock and the pool go on.
//
// Drawing only what changed. A loop that shows frames (the window, a web
// page) asks needsDraw() after each step and draws and presents only when it
// is true, then calls didPresent(). It is true when SceneChanges counted a
// change since the last frame shown (a node moved, turned, scaled, faded,
// changed frame, text or colour, was added or removed), after a scene
// switch, before the first frame and after setNeedsDraw() (the window was
// uncovered or resized). A still screen thus costs its steps only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/RefPtr.h"

namespace fw {

class ActionManager;
class IMEDispatcher;
class KeypadDispatcher;
class RenderContext;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    // The process-wide director (created on first use, never destroyed).
    static Director* getInstance();

    // [SECTION] scenes
    // The first scene; like replaceScene (it is shown from the next frame
    // boundary on).
    void runWithScene(Scene* scene);
    // Makes `scene` (retained) the running scene at the next frame boundary.
    // Several calls before the boundary: the last one wins. Null is ignored.
    void replaceScene(Scene* scene);
    // The scene now shown (null before the first switch).
    [[nodiscard]] Scene* getRunningScene() const { return running_.get(); }
    // The scene waiting for the next frame boundary, or null.
    [[nodiscard]] Scene* getNextScene() const { return next_.get(); }

    // [SECTION] loop control
    // Ends the loop at the next frame boundary: the running scene leaves
    // (onExit, cleanup), every timer and action is dropped, isEnded() turns
    // true and further step() calls do nothing.
    void end();
    [[nodiscard]] bool isEnded() const { return ended_; }
    // Paused: frames go on but actions and timers do not advance.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return paused_; }
    // Whether the backend should keep calling step() (going to the
    // background stops the animation, coming back starts it).
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    [[nodiscard]] bool isAnimating() const { return animating_; }
    // Seconds per frame the backend aims at (default 1/60).
    void setAnimationInterval(double seconds);
    [[nodiscard]] double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    [[nodiscard]] bool isDisplayStats() const { return displayStats_; }
    // Whether the frames are shown as they are stepped (a window; the
    // default). Headless nothing is drawn but the screenshots asked for, so
    // work that only keeps shown frames even (decoding pictures ahead of the
    // frame that first draws them) is left to the draw that needs it.
    void setFramesShown(bool on) { framesShown_ = on; }
    [[nodiscard]] bool framesShown() const { return framesShown_; }
    // The largest texture side the renderer takes, in pixels (default 4096;
    // the window backend sets its renderer's real limit). Dialogs clamp
    // their text textures to it.
    [[nodiscard]] int getMaxTextureSize() const { return maxTextureSize_; }
    void setMaxTextureSize(int pixels) { maxTextureSize_ = pixels > 0 ? pixels : maxTextureSize_; }
    // Depth testing is a no-op for this 2D renderer (everything is drawn in
    // tree order); the switch is kept so screens can state what they want.
    void setDepthTest(bool on) { depthTest_ = on; }
    [[nodiscard]] bool isDepthTest() const { return depthTest_; }

    // [SECTION] window
    // The device window in points (default 800 x 480). Everything visible
    // fills it, so the visible size is the window size at origin (0, 0).
    [[nodiscard]] Size getWinSize() const { return winSize_; }
    void setWinSize(const Size& size);
    [[nodiscard]] Size getVisibleSize() const { return winSize_; }
    [[nodiscard]] Point getVisibleOrigin() const { return Point{}; }

    // [SECTION] frames
    // One frame of `dt` real seconds (see the file comment).
    void step(float dt);
    // Visits the running scene into `ctx` (nothing before the first scene).
    void drawScene(RenderContext& ctx);
    [[nodiscard]] std::uint64_t getTotalFrames() const { return totalFrames_; }
    // The dt of the last step (unscaled).
    [[nodiscard]] float getDeltaTime() const { return lastDt_; }
    // Whether the next frame must be drawn and presented (see the file
    // comment).
    [[nodiscard]] bool needsDraw() const;
    // The picture shown no longer holds (the window was uncovered, resized,
    // its renderer reset): the next frame is drawn whatever changed.
    void setNeedsDraw() { drawForced_ = true; }
    // Where the next frame differs from the one last shown, in window
    // points, for a renderer that keeps its last picture: true with the
    // union of the boxes of the nodes that changed only inside their box
    // (SceneChanges::noteInBox); false when the frame may differ anywhere
    // (or nowhere): draw it whole.
    [[nodiscard]] bool changedArea(Rect& area) const;
    // The same as separate boxes: true with each changed box widened by
    // `margin` points on every side, boxes that then overlap merged into
    // one; false where changedArea is.
    [[nodiscard]] bool changedAreas(float margin, std::vector<Rect>& areas) const;
    // A frame showing the scene as it is now was presented.
    void didPresent();
    // Seconds until a step could change anything: 0 while an action runs,
    // a per-frame callback is scheduled or a scene switch or the end waits;
    // else until the next timer is due (+inf for none; while paused, only a
    // switch or the end). A still screen's loop sleeps on its input that
    // long.
    [[nodiscard]] double secondsToNextWork() const;
    // Frames presented so far, and scene switches made so far.
    [[nodiscard]] std::uint64_t getPresentedFrames() const { return presentedFrames_; }
    [[nodiscard]] std::uint64_t getSceneSwitches() const { return sceneSwitches_; }

    [[nodiscard]] Scheduler* getScheduler() const { return scheduler_; }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager_; }
    // The input dispatchers (their own singletons).
    [[nodiscard]] TouchDispatcher* getTouchDispatcher() const;
    [[nodiscard]] KeypadDispatcher* getKeypadDispatcher() const;
    [[nodiscard]] IMEDispatcher* getIMEDispatcher() const;

    // For tests: the running and next scenes leave (onExit if running,
    // cleanup) and are dropped; every timer and action is dropped; time
    // scale 1, not paused, not ended, animating, window 800 x 480, interval
    // 1/60, frame counter 0; the autorelease pool is drained.
    void reset();

private:
    Director();
    void switchScene();
    void purge();

    Scheduler* scheduler_ = nullptr;          // owned, lives as long as the process
    ActionManager* actionManager_ = nullptr;  // owned, lives as long as the process
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Size winSize_{800, 480};
    double animationInterval_ = 1.0 / 60.0;
    std::uint64_t totalFrames_ = 0;
    std::uint64_t presentedFrames_ = 0;
    std::uint64_t sceneSwitches_ = 0;
    std::uint64_t shownChanges_ = 0;  // SceneChanges::serial() of the frame last presented
    bool drawForced_ = true;
    float lastDt_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
    bool displayStats_ = false;
    bool framesShown_ = true;
    bool depthTest_ = false;
    int maxTextureSize_ = 4096;
};

}  // namespace fw
