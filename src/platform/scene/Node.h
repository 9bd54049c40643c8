// fw::Node: the element of the scene tree.
//
// Ownership. A parent retains its children (released on removal); the
// autorelease pool holds the reference of a fresh `create()`d node until the
// end of the frame, so add it somewhere (or retain it) before then. A node
// has at most one parent.
//
// Order. Children are kept sorted by z-order, then by arrival (the order
// they were added or last re-ordered). visit() draws the children with z < 0,
// then the node itself, then the children with z >= 0; touch dispatch walks
// the same order.
//
// Geometry. A node's own space has its origin at the lower-left corner of its
// content rectangle (0, 0, contentSize). nodeToParentTransform() places that
// space in the parent: the anchor point (normalised, default (0, 0) for a
// plain node) is put at `position`, the node is scaled and then rotated
// (degrees, clockwise) about the anchor. A node that ignores the anchor point
// for position (scenes and layers) has its lower-left corner at `position`
// whatever the anchor.
//
// Running state. A node is running while it is in the tree of the running
// scene (between onEnter and onExit). Its timers and actions only advance
// while it is running: they are paused on onExit and resumed on onEnter.
// cleanup() (run by remove... with cleanup = true) stops every action and
// timer for good; the destructor does the same as a safety net.
//
// Timers and actions go to the director's Scheduler and ActionManager.
//
// Changes. Every setter of what is drawn tells SceneChanges when the value
// really differs (and so does every addition and removal of a child), so the
// director can leave a still screen undrawn; a subclass that draws from
// state of its own calls SceneChanges::note() when that state changes.
#pragma once

#include <cstdint>

#include "platform/base/Color.h"
#include "platform/base/Containers.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/SceneChanges.h"
#include "platform/sched/Scheduler.h"

namespace fw {

class Action;
class ActionManager;
class RenderContext;
class Touch;

// The tag of a node or action that has none.
inline constexpr int kInvalidTag = -1;

class Node : public Ref {
public:
    // A plain node (a group): no content, anchor (0, 0).
    static Node* create();
    // Use create(); public so that createWithInit<T>() can reach it.
    Node();
    ~Node() override;

    // Second construction phase; subclasses call the base init first.
    virtual bool init();

    // The kind name used in scene dumps ("Node", "Scene", "Sprite", ...).
    [[nodiscard]] virtual const char* kind() const { return "Node"; }

    // [SECTION] tree
    // Adds `child` (retained) with z-order `z` (default: the child's own
    // z-order) and `tag` (default: the child's own tag). A child that already
    // has a parent is refused (debug log). If this node is running, the child
    // enters the stage at once (onEnter, onEnterTransitionDidFinish).
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    // Removes `child`; `cleanup` also stops its (and its subtree's) actions
    // and timers. A running child gets onExit first. Not a child: ignored.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup) { removeAllChildren(cleanup); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // The first child with that tag, or null.
    [[nodiscard]] Node* getChildByTag(int tag) const;
    // Sorted by z, then arrival. To change the tree while walking it, walk a
    // copy (`Vector<Node> copy = node->getChildren();` retains them).
    [[nodiscard]] const Vector<Node>& getChildren() const;
    [[nodiscard]] std::size_t getChildrenCount() const { return children_.size(); }
    [[nodiscard]] Node* getParent() const { return parent_; }
    // Changes a child's z-order; it becomes the last arrival of its z.
    void reorderChild(Node* child, int z);
    // Sorts the children now if an addition or re-order left them unsorted
    // (done automatically before drawing and by getChildren()).
    void sortAllChildren() const;

    // [SECTION] properties
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point{x, y}); }
    [[nodiscard]] const Point& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Point{x, position_.y}); }
    void setPositionY(float y) { setPosition(Point{position_.x, y}); }
    [[nodiscard]] float getPositionX() const { return position_.x; }
    [[nodiscard]] float getPositionY() const { return position_.y; }

    // Normalised: (0, 0) lower-left, (1, 1) upper-right of the content.
    virtual void setAnchorPoint(const Point& anchor);
    [[nodiscard]] const Point& getAnchorPoint() const { return anchorPoint_; }
    // The anchor in points of the node's own space.
    [[nodiscard]] const Point& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    void ignoreAnchorPointForPosition(bool ignore);
    [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    [[nodiscard]] const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // getScale() is scaleX (the two are equal unless set apart).
    [[nodiscard]] float getScale() const { return scaleX_; }
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) {
        if (visible_ != visible) SceneChanges::note();
        visible_ = visible;
    }
    [[nodiscard]] bool isVisible() const { return visible_; }

    // Setting the z-order of a child re-orders it in its parent.
    void setZOrder(int z);
    [[nodiscard]] int getZOrder() const { return zOrder_; }
    [[nodiscard]] std::uint64_t getOrderOfArrival() const { return arrival_; }

    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }

    // Borrowed pointer, never touched by the node.
    void setUserData(void* data) { userData_ = data; }
    [[nodiscard]] void* getUserData() const { return userData_; }
    // Retained while set.
    void setUserObject(Ref* object) { userObject_ = object; }
    [[nodiscard]] Ref* getUserObject() const { return userObject_.get(); }

    // Opacity 0..255 and colour tint of this node's own drawing. With
    // cascading on, a node also passes its displayed opacity / colour on to
    // its children (multiplied in); off by default.
    virtual void setOpacity(std::uint8_t opacity) {
        if (opacity_ != opacity) SceneChanges::note();
        opacity_ = opacity;
    }
    [[nodiscard]] std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) {
        if (!(color_ == color)) SceneChanges::note();
        color_ = color;
    }
    [[nodiscard]] const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool on) {
        if (cascadeOpacity_ != on) SceneChanges::note();
        cascadeOpacity_ = on;
    }
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) {
        if (cascadeColor_ != on) SceneChanges::note();
        cascadeColor_ = on;
    }
    [[nodiscard]] bool isCascadeColorEnabled() const { return cascadeColor_; }
    // The opacity / colour as drawn (own value times cascading ancestors'),
    // as computed by the last visit().
    [[nodiscard]] std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    [[nodiscard]] const Color3B& getDisplayedColor() const { return displayedColor_; }

    // [SECTION] transforms and conversions
    // Node space -> parent space (cached; cheap when nothing changed).
    [[nodiscard]] const AffineTransform& nodeToParentTransform() const;
    [[nodiscard]] AffineTransform parentToNodeTransform() const;
    // Node space -> world (screen) space through every ancestor.
    [[nodiscard]] AffineTransform nodeToWorldTransform() const;
    [[nodiscard]] AffineTransform worldToNodeTransform() const;
    // World point -> node space (origin at the content's lower-left corner).
    [[nodiscard]] Point convertToNodeSpace(const Point& worldPoint) const;
    [[nodiscard]] Point convertToWorldSpace(const Point& nodePoint) const;
    // The same, with the origin at the anchor point.
    [[nodiscard]] Point convertToNodeSpaceAR(const Point& worldPoint) const;
    [[nodiscard]] Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // A touch's location (design coordinates) in node space.
    [[nodiscard]] Point convertTouchToNodeSpace(const Touch* touch) const;
    [[nodiscard]] Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space (bounding box of the
    // transformed rectangle).
    [[nodiscard]] Rect boundingBox() const;

    // [SECTION] lifecycle
    // Entering the stage: children first, then this node resumes its timers
    // and actions. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // Leaving the stage: this node pauses its timers and actions, then the
    // children leave. Overrides must call the base.
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and its subtree for good.
    virtual void cleanup();
    [[nodiscard]] bool isRunning() const { return running_; }

    // [SECTION] actions
    // Starts `action` on this node (retained by the action manager until it
    // finishes or is stopped) and returns it. An action runs on one node at
    // a time. A node that is not running starts it paused.
    Action* runAction(Action* action);
    void stopAllActions();
    // Stopping leaves the node as the action left it (a move stops midway).
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] unsigned numberOfRunningActions() const;

    // [SECTION] timers (see Scheduler.h for the timer rule)
    // Calls the virtual update(dt) every frame; lower priorities first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}

    // Calls this->fn(dt) every `interval` seconds (0 = every frame),
    // `repeat` + 1 times (kRepeatForever = until unscheduled), the first time
    // after `delay` seconds. Scheduling an already scheduled function only
    // changes its interval. `T` is this node's own class (or a base of it).
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        static_assert(std::is_base_of_v<Node, T>, "schedule() takes a member function of a Node class");
        scheduler_->schedule(this, TimerKey::of(fn), MemberCall(static_cast<T*>(this), fn), interval, repeat, delay,
                             !running_);
    }
    // Calls this->fn(dt) once, `delay` seconds from now.
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        scheduler_->unschedule(this, TimerKey::of(fn));
    }
    template <class T>
    [[nodiscard]] bool isScheduled(void (T::*fn)(float)) const {
        return scheduler_->isScheduled(const_cast<Node*>(this), TimerKey::of(fn));
    }
    // Removes every timer and the update callback of this node.
    void unscheduleAllSelectors();

    // Pause / resume both the timers and the actions of this node (not of
    // its children).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    [[nodiscard]] Scheduler* getScheduler() const { return scheduler_; }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager_; }

    // [SECTION] drawing
    // Draws this node and its subtree: skips invisible nodes, computes the
    // node's world transform and displayed opacity/colour, sorts the
    // children, then draws the children with z < 0, draw(), the rest.
    // Nothing may change the tree while it is being visited.
    virtual void visit(RenderContext& ctx);
    // Draws this node's own content (default: nothing), using
    // drawTransform() as the node-space -> screen transform.
    virtual void draw(RenderContext& ctx) {}
    // The world transform computed by the current / last visit().
    [[nodiscard]] const AffineTransform& drawTransform() const { return drawTransform_; }

protected:
    // Computes drawTransform_ and the displayed opacity/colour from the
    // parent's (visit() calls it; overriding visits call it first).
    void updateDrawState();
    // visit() without the visibility check and draw-state update: children
    // z < 0, draw(), children z >= 0.
    void visitChildrenAndSelf(RenderContext& ctx);

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }

    Node* parent_ = nullptr;                  // not retained
    mutable Vector<Node> children_;           // retained; sorted lazily
    mutable bool childrenUnsorted_ = false;
    Scheduler* scheduler_ = nullptr;          // the director's, borrowed
    ActionManager* actionManager_ = nullptr;  // the director's, borrowed

    Point position_;
    Point anchorPoint_;
    Point anchorPointInPoints_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;       // cached nodeToParentTransform
    AffineTransform drawTransform_;

    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;
    bool visible_ = true;
    bool running_ = false;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    Color3B color_ = colors::white;
    Color3B displayedColor_ = colors::white;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
};

}  // namespace fw
