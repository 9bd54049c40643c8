/*
 * Moves and scales a container node behind a fixed view rectangle, where the content offset is
 * simply the container's position. One finger drags the container, and a second finger placed
 * before the drag has begun turns the gesture into a pinch. When a drag ends, the last step
 * becomes a speed that decays tick by tick, and an animated move then brings the content back
 * inside its limits. Immediate and animated moves both report through onScroll, which subclasses
 * can override and which otherwise informs the delegate. The touch handlers, the slow-down and the
 * animated scroll share dragging_, animating_ and scrollDistance_, so a new touch has to stop the
 * other two first.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/actions/CompositeActions.h"
#include "platform/actions/InstantActions.h"
#include "platform/actions/IntervalActions.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/scene/RenderContext.h"

namespace fw {

namespace {
// Separate tags let a new scroll replace a running scroll without stopping a zoom, and the
// reverse.
constexpr int kScrollActionTag = 0x5C011;
constexpr int kZoomActionTag = 0x5C012;
}  // namespace

// [SECTION] creation

ScrollView* ScrollView::create() {
    return createWithInit<ScrollView>();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (view->initWithViewSize(viewSize, container)) return autoreleased(view);
    delete view;
    return nullptr;
}

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    // Touches are claimed without being swallowed, so other touch delegates can still receive
    // them.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    if (!container) {
        container = Layer::create();
        if (!container) return false;
        container->setContentSize(viewSize);
    }
    setViewSize(viewSize);
    setContainer(container);
    return true;
}

void ScrollView::setContainer(Node* container) {
    // Null is ignored, so a container once set can be replaced but not removed here.
    if (!container || container == container_.get()) return;
    if (container_) removeChild(container_.get(), true);
    // The reference is taken before the node leaves its old parent, which may have been its only
    // owner.
    container_ = container;
    if (container->getParent()) container->removeFromParentAndCleanup(false);
    container->ignoreAnchorPointForPosition(false);
    // With the anchor at the lower-left corner, the position is that corner at every scale; the
    // offset limits and the zoom correction depend on this.
    container->setAnchorPoint(Point(0, 0));
    addChild(container);
}

// The offset limits follow a new size at once because they are computed from viewSize_ on demand,
// but the container itself is not moved.
void ScrollView::setViewSize(const Size& size) {
    if (!(size == viewSize_)) SceneChanges::note();
    viewSize_ = size;
    setContentSize(size);
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().apply(Rect(0, 0, viewSize_.width, viewSize_.height));
}

// Compares the two rectangles in world space. Only the node's own content size counts, not
// children reaching beyond it, and its visible flag is not consulted.
bool ScrollView::isNodeVisible(const Node* node) const {
    if (!node) return false;
    const Rect view = getViewRect();
    const Size& size = node->getContentSize();
    const Rect box = node->nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
    return view.intersectsRect(box);
}

bool ScrollView::scrollsHorizontally() const {
    return direction_ == ScrollViewDirection::Horizontal || direction_ == ScrollViewDirection::Both;
}

bool ScrollView::scrollsVertically() const {
    return direction_ == ScrollViewDirection::Vertical || direction_ == ScrollViewDirection::Both;
}

// [SECTION] offset

Point ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Point();
}

Point ScrollView::maxContainerOffset() const {
    return Point(0, 0);
}

Point ScrollView::minContainerOffset() const {
    if (!container_) return Point(0, 0);
    const Size& size = container_->getContentSize();
    // At this offset the content's right and top edges meet those of the view. For a view 200 high
    // and content 500 high the y limit is -300 at scale 1 and -800 at scale 2. Content smaller
    // than the view gives a positive value, above the maximum of 0.
    return Point(viewSize_.width - size.width * container_->getScaleX(),
                 viewSize_.height - size.height * container_->getScaleY());
}

Point ScrollView::maxInset() const {
    const Point max = maxContainerOffset();
    if (!bounceable_) return max;
    return Point(max.x + viewSize_.width * kScrollBounceRatio, max.y + viewSize_.height * kScrollBounceRatio);
}

Point ScrollView::minInset() const {
    const Point min = minContainerOffset();
    if (!bounceable_) return min;
    return Point(min.x - viewSize_.width * kScrollBounceRatio, min.y - viewSize_.height * kScrollBounceRatio);
}

// x: the upper bound wins when the range is empty (content rests at the left);
// y: the lower bound wins (content rests at the top).
Point ScrollView::clampOnScrolledAxes(const Point& p, const Point& lo, const Point& hi) const {
    // For a view of 200 and content of 150, lo is 50 and hi is 0: x becomes 0 and y becomes 50,
    // which puts the content's top edge at 200. An axis that does not scroll passes through
    // unchanged.
    Point out = p;
    if (scrollsHorizontally()) out.x = std::min(std::max(out.x, lo.x), hi.x);
    if (scrollsVertically()) out.y = std::max(std::min(out.y, hi.y), lo.y);
    return out;
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kScrollBounceDuration);
        return;
    }
    if (!container_) return;
    Point target = offset;
    // A bounceable view takes the offset as given, so callers that need a limit clamp before
    // calling.
    if (!bounceable_) target = clampOnScrolledAxes(offset, minContainerOffset(), maxContainerOffset());
    container_->setPosition(target);
    onScroll();
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    if (!container_) return;
    // Stopping the old move also drops its closing callback, so only the newest move reports an
    // end.
    container_->stopActionByTag(kScrollActionTag);
    FiniteTimeAction* move = MoveTo::create(seconds, offset);
    FiniteTimeAction* done = CallFunc::createWithFunction([this] { stoppedAnimatedScroll(); }, this);
    Action* action = Sequence::create(move, done, nullptr);
    action->setTag(kScrollActionTag);
    animating_ = true;
    container_->runAction(action);
    // MoveTo changes the container's position without passing through setContentOffset, so this
    // scheduled method supplies the onScroll calls meanwhile.
    schedule(&ScrollView::performedAnimatedScroll);
}

void ScrollView::performedAnimatedScroll(float) {
    if (dragging_) {
        unschedule(&ScrollView::performedAnimatedScroll);
        return;
    }
    onScroll();
}

void ScrollView::stoppedAnimatedScroll() {
    unschedule(&ScrollView::performedAnimatedScroll);
    // Cleared before the hooks run, so that an override starting another animated scroll keeps the
    // flag it sets.
    animating_ = false;
    onScroll();
    onAnimatedScrollEnded();
}

void ScrollView::relocateContainer(bool animated) {
    if (!container_) return;
    const Point old = container_->getPosition();
    const Point fixed = clampOnScrolledAxes(old, minContainerOffset(), maxContainerOffset());
    // Content already within the limits starts no move, and so brings no onAnimatedScrollEnded
    // either.
    if (fixed != old) setContentOffset(fixed, animated);
}

// Each tick moves by scrollDistance_ and then shrinks it; the elapsed time is not used, so the
// speed is in points per tick.
void ScrollView::deaccelerateScrolling(float) {
    if (dragging_ || !container_) {
        unschedule(&ScrollView::deaccelerateScrolling);
        return;
    }
    const Point lo = minInset();
    const Point hi = maxInset();
    const Point moved = container_->getPosition() + scrollDistance_;
    const Point pos = clampOnScrolledAxes(moved, lo, hi);
    scrollDistance_ = scrollDistance_ * kScrollDecelerationRate;
    setContentOffset(pos);
    const bool slow = std::fabs(scrollDistance_.x) <= 1 && std::fabs(scrollDistance_.y) <= 1;
    // Being at a bounce limit, or having been clamped to it, ends the glide. When both axes
    // scroll, an end on either one stops both. An empty range counts as an end straight away.
    const bool atEndX = scrollsHorizontally() && (pos.x != moved.x || pos.x <= lo.x || pos.x >= hi.x);
    const bool atEndY = scrollsVertically() && (pos.y != moved.y || pos.y <= lo.y || pos.y >= hi.y);
    if (slow || atEndX || atEndY) {
        unschedule(&ScrollView::deaccelerateScrolling);
        relocateContainer(true);
    }
}

// [SECTION] zoom

float ScrollView::getZoomScale() const {
    return container_ ? container_->getScale() : 1.0f;
}

void ScrollView::setZoomScale(float scale) {
    if (!container_) return;
    scale = std::max(minScale_, std::min(maxScale_, scale));
    if (container_->getScale() == scale) return;
    // The point that stays put: between the fingers while pinching, else the
    // view's centre.
    const Point pivot = touchLength_ == 0 ? Point(viewSize_.width / 2, viewSize_.height / 2) : touchPoint_;
    // The pivot is noted in container space before scaling, and the container is then shifted by
    // however far that point moved. With the container at (0, 0), a pivot of (100, 100) and a
    // scale going from 1 to 2, the point lands at (200, 200), so the offset becomes (-100, -100).
    const Point pivotWorld = convertToWorldSpace(pivot);
    const Point pivotInContainer = container_->convertToNodeSpace(pivotWorld);
    container_->setScale(scale);
    const Point movedPivot = convertToNodeSpace(container_->convertToWorldSpace(pivotInContainer));
    // The delegate hears of the new scale before the offset is corrected; the scroll notification
    // follows with the final position.
    onZoom();
    setContentOffset(container_->getPosition() + (pivot - movedPivot));
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, kScrollBounceDuration);
    else
        setZoomScale(scale);
}

void ScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (!container_) return;
    container_->stopActionByTag(kZoomActionTag);
    if (seconds <= 0) {
        setZoomScale(scale);
        return;
    }
    Action* action = ScaleTo::create(seconds, std::max(minScale_, std::min(maxScale_, scale)));
    action->setTag(kZoomActionTag);
    container_->runAction(action);
}

// [SECTION] touches

void ScrollView::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance()->addTargetedDelegate(this, getTouchPriority(), false);
}

long ScrollView::touchIndex(const Touch* touch) const {
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].get() == touch) return static_cast<long>(i);
    }
    return -1;
}

bool ScrollView::ccTouchBegan(Touch* touch) {
    if (!touch || !isVisible() || !container_) return false;
    // Once a drag has passed the threshold, further fingers are refused until it ends, so a drag
    // cannot turn into a pinch.
    if (touches_.size() >= 2 || touchMoved_ || !getViewRect().containsPoint(touch->getLocation()))
        return false;
    if (touchIndex(touch) >= 0) return false;
    touches_.emplace_back(touch);
    if (touches_.size() == 1) {
        // The finger catches the content: no slow-down or settling goes on.
        unschedule(&ScrollView::deaccelerateScrolling);
        if (animating_) {
            // A stopped action never reaches its closing callback, so the cleanup of
            // stoppedAnimatedScroll has to be done here, without reporting an end.
            container_->stopActionByTag(kScrollActionTag);
            unschedule(&ScrollView::performedAnimatedScroll);
            animating_ = false;
        }
        touchPoint_ = convertTouchToNodeSpace(touch);
        touchMoved_ = false;
        dragging_ = true;
        scrollDistance_ = Point();
        touchLength_ = 0;
    } else {
        const Point a = convertTouchToNodeSpace(touches_[0].get());
        const Point b = convertTouchToNodeSpace(touches_[1].get());
        touchPoint_ = (a + b) * 0.5f;
        // Measured in container space, so the starting scale is already divided out; ccTouchMoved
        // relies on this.
        touchLength_ = container_->convertTouchToNodeSpace(touches_[0].get())
                           .distance(container_->convertTouchToNodeSpace(touches_[1].get()));
        // Stays false when one of the two fingers lifts, so the remaining finger does not scroll;
        // dragging starts again only with a first touch.
        dragging_ = false;
    }
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch) {
    if (touchIndex(touch) < 0 || !container_) return;
    if (touches_.size() == 1 && dragging_) {
        const Point now = convertTouchToNodeSpace(touch);
        Point step = now - touchPoint_;
        // touchPoint_ is left alone below the threshold, so slow movement adds up, and the first
        // real step covers the whole distance.
        if (!touchMoved_ && step.length() <= kScrollMoveThreshold) return;
        touchMoved_ = true;
        touchPoint_ = now;
        // touchPoint_ has already advanced, so a finger coming back into the view does not make
        // the content jump by the distance covered outside.
        if (!getViewRect().containsPoint(convertToWorldSpace(now))) return;
        if (!scrollsHorizontally()) step.x = 0;
        if (!scrollsVertically()) step.y = 0;
        const Point pos = clampOnScrolledAxes(container_->getPosition() + step, minInset(), maxInset());
        // Taken after clamping and before the container moves: it is the distance really
        // travelled, and a drag pressed against a limit leaves no speed for the glide.
        scrollDistance_ = pos - container_->getPosition();
        setContentOffset(pos);
    } else if (touches_.size() == 2 && !dragging_ && touchLength_ > 0) {
        const float length = container_->convertTouchToNodeSpace(touches_[0].get())
                                 .distance(container_->convertTouchToNodeSpace(touches_[1].get()));
        // The current scale cancels out of the measured length. Starting at scale 1 with fingers
        // 100 apart, a spread to 150 gives 1.5; at 200 apart the container-space length is 133.3,
        // and 1.5 x 133.3 / 100 gives 2.
        setZoomScale(getZoomScale() * length / touchLength_);
    }
}

void ScrollView::ccTouchEnded(Touch* touch) {
    const long index = touchIndex(touch);
    if (index < 0) return;
    // Read before the erase and the resets below, which destroy both conditions. A tap or the end
    // of a pinch gives false.
    const bool dragEnded = touches_.size() == 1 && touchMoved_;
    touches_.erase(touches_.begin() + index);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
    if (dragEnded) onDragEnded();
}

// Unlike an ended touch, a cancelled one never calls onDragEnded, so no glide follows.
void ScrollView::ccTouchCancelled(Touch* touch) {
    const long index = touchIndex(touch);
    if (index < 0) return;
    touches_.erase(touches_.begin() + index);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

void ScrollView::onDragEnded() {
    schedule(&ScrollView::deaccelerateScrolling);
}

void ScrollView::onScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::onZoom() {
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

// Touches claimed while on stage end with the stage.
void ScrollView::onExit() {
    // With the list empty, a late move or end for one of these touches is ignored by touchIndex.
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
    Layer::onExit();
}

// [SECTION] drawing

void ScrollView::visit(RenderContext& ctx) {
    if (!isVisible()) return;
    if (!clippingToBounds_) {
        Layer::visit(ctx);
        return;
    }
    // Brings the draw transform up to date before the clip rectangle is derived from it.
    updateDrawState();
    ctx.pushClip(drawTransform().apply(Rect(0, 0, viewSize_.width, viewSize_.height)));
    visitChildrenAndSelf(ctx);
    ctx.popClip();
}

}  // namespace fw
