/*
 * Keeps a tree of scene nodes, places them through cached local transforms, and walks them for
 * entering, leaving and drawing. Parents retain their children, while parent_ is a plain back
 * pointer that removal clears. The geometry setters compare, tell SceneChanges, store and mark the
 * transform dirty; nodeToParentTransform() rebuilds it when next asked. Drawing has to go from
 * parent to child, because updateDrawState() reads the parent's results. Timers and actions live
 * in the director's scheduler and action manager, which are told to pause or resume a node as it
 * leaves or enters the stage.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/actions/Action.h"
#include "platform/actions/ActionManager.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/input/Touch.h"
#include "platform/scene/RenderContext.h"

namespace fw {

namespace {
// Arrival numbers order children of equal z; process-wide so that a node
// moved between parents keeps a meaningful place.
std::uint64_t g_nextArrival = 1;

bool drawsBefore(const Node* a, const Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// The larger of the two coordinates' changes.
float largestChange(const Point& from, const Point& to) {
    // Absolute values are compared, so direction does not matter: a move from (1, 1) to (4, -3)
    // gives 4.
    return std::max(std::fabs(to.x - from.x), std::fabs(to.y - from.y));
}

// Scales one 0..255 value by another; adding 127 rounds to the nearest value instead of down. 200
// and 150 give 30127 / 255 = 118, where plain division would give 117, and 255 leaves the other
// value unchanged.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}
}  // namespace

Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    actionManager_ = director->getActionManager();
}

Node::~Node() {
    // Safety net: the scheduler and the action manager must not keep a
    // dying node (the manager retains its targets, so it holds none here
    // unless a caller over-released).
    scheduler_->unscheduleAllForTarget(this);
    actionManager_->removeAllActionsFromTarget(this);
    // A child retained elsewhere outlives this node, and its unretained parent_ would dangle
    // without this.
    for (Node* child : children_) child->parent_ = nullptr;
}

Node* Node::create() { return createWithInit<Node>(); }

bool Node::init() { return true; }

// [SECTION] tree

void Node::addChild(Node* child) {
    assert(child && "Node::addChild(null)");
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int z) {
    assert(child && "Node::addChild(null)");
    if (child) addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int tag) {
    assert(child && "Node::addChild(null)");
    if (!child) return;
    // A node without a parent passes the first test, so adding a node to itself needs a test of
    // its own; otherwise it would become its own parent, and visiting it would never end.
    if (child->parent_ || child == this) {
        FW_LOGD("NODE", "addChild: %s %p already has a parent %p (adding to %p refused)", child->kind(),
                static_cast<void*>(child), static_cast<void*>(child->parent_), static_cast<void*>(this));
        return;
    }
    child->tag_ = tag;
    insertChild(child, z);
    // The child is already linked at this point, so its onEnter() can reach its parent.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Beside siblings at z 0 and 5, a child at z 5 keeps the list sorted, while one at z 3 raises
// childrenUnsorted_ and is moved between them by the next sort. The flag is only raised here, not
// cleared, since an earlier insertion may still be waiting to be sorted.
void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    child->arrival_ = g_nextArrival++;
    child->parent_ = this;
    SceneChanges::note();
    // Appending keeps the order when z does not decrease (the common case).
    if (!children_.empty() && drawsBefore(child, children_.back())) childrenUnsorted_ = true;
    children_.pushBack(child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// The exit hooks and cleanup run while the child is still linked, so overrides can use their
// parent; only then is it unlinked and released.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // alive through its exit and cleanup
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // A child is there once; the short-lived ones (projectiles, floating
    // pictures) are near the back, where a crowded layer adds them.
    children_.eraseObjectFromBack(child);
    SceneChanges::note();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        FW_LOGD("NODE", "removeChildByTag: no child with tag %d in %s %p", tag, kind(), static_cast<void*>(this));
    }
}

void Node::removeAllChildren(bool cleanup) {
    Vector<Node> old;
    // The swap empties children_ first, so hooks called from the loop find this node without
    // children, while `old` keeps each child alive until the end.
    old.swap(children_);
    if (!old.empty()) SceneChanges::note();
    for (Node* child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    childrenUnsorted_ = false;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Does not sort first: among children with the same tag, the one returned is the first in the
// list's present order, which a pending sort may change.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

const Vector<Node>& Node::getChildren() const {
    sortAllChildren();
    return children_;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    SceneChanges::note();
    child->zOrder_ = z;
    // The number is renewed even when z stays the same, so the call moves the child behind its
    // equals in the list and draws it over them. With arrivals 4 and 5 at z 0, reordering the
    // first gives it a number above 5.
    child->arrival_ = g_nextArrival++;
    childrenUnsorted_ = true;
}

void Node::sortAllChildren() const {
    if (!childrenUnsorted_) return;
    // Arrival numbers are unique, so the order is total and any sort is stable.
    std::sort(children_.begin(), children_.end(), drawsBefore);
    childrenUnsorted_ = false;
}

// [SECTION] properties

void Node::setPosition(const Point& position) {
    if (position == position_) return;
    SceneChanges::noteMove(largestChange(position_, position));
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    if (anchor == anchorPoint_) return;
    SceneChanges::note();
    anchorPoint_ = anchor;
    // Derived from both size and anchor, so setContentSize() has to recompute it too. Anchor (0.5,
    // 0.5) in a 200 x 100 content gives (100, 50).
    anchorPointInPoints_ = Point{contentSize_.width * anchor.x, contentSize_.height * anchor.y};
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    SceneChanges::note();
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    SceneChanges::note();
    contentSize_ = size;
    anchorPointInPoints_ = Point{size.width * anchorPoint_.x, size.height * anchorPoint_.y};
    markTransformDirty();
}

void Node::setScale(float scale) {
    // Both axes are compared, since setScaleX() and setScaleY() may have set them apart.
    if (scale == scaleX_ && scale == scaleY_) return;
    SceneChanges::noteScale(std::max(std::fabs(scale - scaleX_), std::fabs(scale - scaleY_)));
    scaleX_ = scale;
    scaleY_ = scale;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    if (sx == scaleX_) return;
    SceneChanges::noteScale(sx - scaleX_);
    scaleX_ = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    if (sy == scaleY_) return;
    SceneChanges::noteScale(sy - scaleY_);
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    SceneChanges::noteTurn(degrees - rotation_);
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setZOrder(int z) {
    // A child goes through its parent, which marks its list for sorting. Without a parent the
    // value is just stored, and addChild(child) uses it later.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

// [SECTION] transforms and conversions

const AffineTransform& Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // parent <- translate(position) <- rotate <- scale <- translate(-anchor)
    Point origin = position_;
    // Adding the unscaled anchor offset cancels the shift below when scale is 1 and rotation 0,
    // which leaves the lower-left corner at the position. Scaling and rotation still turn about
    // the anchor.
    if (ignoreAnchor_) origin += anchorPointInPoints_;
    AffineTransform m = AffineTransform::scaling(scaleX_, scaleY_);
    if (rotation_ != 0) m = AffineTransform::rotationClockwise(rotation_).after(m);
    // m has no translation yet, so this is the scaled and rotated way from the anchor to the
    // lower-left corner. With anchor (50, 20) in points, scale 2, no rotation and position (300,
    // 200), shift is (-100, -40) and the corner lands on (200, 160).
    Point shift = m.apply(-anchorPointInPoints_);
    m.tx = origin.x + shift.x;
    m.ty = origin.y + shift.y;
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverted(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform m = nodeToParentTransform();
    // Each ancestor's transform is applied after those gathered below it. Local transforms are
    // read rather than drawTransform_, so a position set since the last visit already counts.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform().after(m);
    return m;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Point Node::convertToNodeSpace(const Point& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Point Node::convertToWorldSpace(const Point& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - anchorPointInPoints_;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    assert(touch && "convertTouchToNodeSpace(null)");
    // Where asserts are compiled out, a null touch gives (0, 0).
    return touch ? convertToNodeSpace(touch->getLocation()) : Point{};
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    assert(touch && "convertTouchToNodeSpaceAR(null)");
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point{};
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// [SECTION] lifecycle

void Node::onEnter() {
    // The copy keeps each child alive, and the parent check skips one that a sibling's onEnter()
    // has removed. running_ turns true last, so during the loop this node still counts as not
    // running.
    Vector<Node> children = children_;  // a child's onEnter may change the tree
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnter();
    }
    resumeSchedulerAndActions();
    running_ = true;
}

void Node::onEnterTransitionDidFinish() {
    Vector<Node> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    Vector<Node> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a child that removes itself in its onExit() is not
    // sent through the exit hooks again by detachChild().
    running_ = false;
    Vector<Node> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    // There is no parent check as in the enter and exit loops: a child detached while this loop
    // runs is still cleaned up.
    Vector<Node> children = children_;
    for (Node* child : children) child->cleanup();
}

// [SECTION] actions

Action* Node::runAction(Action* action) {
    assert(action && "Node::runAction(null)");
    if (!action) return nullptr;
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, const_cast<Node*>(this)); }

unsigned Node::numberOfRunningActions() const {
    return actionManager_->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// [SECTION] timers

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare `this`; the unscheduling in the destructor keeps it from outliving
    // the node.
    scheduler_->scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::unscheduleAllSelectors() { scheduler_->unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

// [SECTION] drawing

void Node::updateDrawState() {
    const AffineTransform& local = nodeToParentTransform();
    if (parent_) {
        drawTransform_ = parent_->drawTransform_.after(local);
        // The parent's flag decides, not this node's own. Opacity 200 under a displayed 150
        // becomes 118 if the parent cascades and stays 200 if not, so a parent that does not
        // cascade also stops what its own ancestors passed down.
        displayedOpacity_ = parent_->cascadeOpacity_ ? multiply(opacity_, parent_->displayedOpacity_) : opacity_;
        const Color3B& pc = parent_->displayedColor_;
        displayedColor_ = parent_->cascadeColor_
                              ? Color3B{multiply(color_.r, pc.r), multiply(color_.g, pc.g), multiply(color_.b, pc.b)}
                              : color_;
    } else {
        drawTransform_ = local;
        displayedOpacity_ = opacity_;
        displayedColor_ = color_;
    }
}

void Node::visitChildrenAndSelf(RenderContext& ctx) {
    sortAllChildren();
    std::size_t i = 0;
    const std::size_t n = children_.size();
    // Sorting puts negative z first, so one index serves both loops: with z of -2, -1, 0 and 3,
    // two children are drawn before draw() and two after it. The count is read once, so the list
    // must not change during the walk.
    for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(ctx);
    draw(ctx);
    for (; i < n; ++i) children_[i]->visit(ctx);
}

void Node::visit(RenderContext& ctx) {
    // Returning here skips the whole subtree, whose draw transforms and displayed values stay as
    // the last visit left them.
    if (!visible_) return;
    updateDrawState();
    visitChildrenAndSelf(ctx);
}

}  // namespace fw
