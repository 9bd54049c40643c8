// fw::ScrollView: a clipped window onto a larger container node that one
// finger drags and two fingers pinch-zoom.
//
// Geometry. The view is the rectangle (0, 0, viewSize) of the scroll view's
// own space (also its content size). The container is its child, anchored at
// its lower-left corner (anchor (0, 0)); the content offset is the
// container's position. The container may move between
//   maxContainerOffset() = (0, 0)       and
//   minContainerOffset() = viewSize - container size x container scale
// on the scrolled axes. When the container is smaller than the view, it
// rests at the left (x = 0) and at the top (y = min, so the top of the
// content meets the top of the view).
//
// Touches. While on stage and touch-enabled the view is a targeted delegate
// at its touch priority (default 0) that does not swallow. It claims a touch
// that begins inside the view (up to two). One touch drags the container
// along the scroll direction once it has moved more than kScrollMoveThreshold
// points; while bounceable, the drag may pass the ends by a fifth of the view
// size. On release after a drag the container keeps moving: each frame it
// moves by the last drag step, which is multiplied by kScrollDecelerationRate;
// it stops when that step is at most 1 point on both axes or the container
// passes an end of its range, and is then moved back within its range with
// an animation (relocateContainer(true)). Two touches zoom the container
// between the minimum and maximum scale, keeping the point between the
// fingers in place.
//
// Hooks. The delegate (borrowed) hears every offset change
// (scrollViewDidScroll) and zoom change (scrollViewDidZoom). Subclasses may
// override the touch handlers, relocateContainer and deaccelerateScrolling
// (which runs as the node timer `&ScrollView::deaccelerateScrolling`, so
// unscheduleAllSelectors() stops a running deceleration), and the protected
// onScroll/onZoom/onDragEnded/onAnimatedScrollEnded hooks.
//
// Drawing. With clipping on (default) visit() asks the renderer to clip to
// the view rectangle in world space (RenderContext::pushClip / popClip).
#pragma once

#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/scene/Layer.h"

namespace fw {

class ScrollView;

enum class ScrollViewDirection { None, Horizontal, Vertical, Both };

inline constexpr float kScrollDecelerationRate = 0.95f;
inline constexpr float kScrollBounceRatio = 0.2f;
inline constexpr float kScrollBounceDuration = 0.15f;
inline constexpr float kScrollMoveThreshold = 7.0f;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer {
public:
    // A 200 x 200 view with an empty container layer.
    static ScrollView* create();
    // `container` null: an empty container layer of the view's size.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    // [SECTION] container and view
    // Replaces the container (the old one is removed with cleanup).
    void setContainer(Node* container);
    [[nodiscard]] Node* getContainer() const { return container_.get(); }
    void setViewSize(const Size& size);
    [[nodiscard]] const Size& getViewSize() const { return viewSize_; }
    // The view rectangle in world space.
    [[nodiscard]] Rect getViewRect() const;
    void setDirection(ScrollViewDirection direction) { direction_ = direction; }
    [[nodiscard]] ScrollViewDirection getDirection() const { return direction_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    [[nodiscard]] ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setBounceable(bool on) { bounceable_ = on; }
    [[nodiscard]] bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool on) {
        if (clippingToBounds_ != on) SceneChanges::note();
        clippingToBounds_ = on;
    }
    [[nodiscard]] bool isClippingToBounds() const { return clippingToBounds_; }
    // Whether any part of `node` (a descendant of the container) is in view.
    [[nodiscard]] bool isNodeVisible(const Node* node) const;

    // [SECTION] offset
    // Moves the container to `offset` (clamped to the range unless
    // bounceable), at once or in kScrollBounceDuration seconds.
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float seconds);
    [[nodiscard]] Point getContentOffset() const;
    [[nodiscard]] Point minContainerOffset() const;
    [[nodiscard]] Point maxContainerOffset() const;
    // Moves the container back within its range on the scrolled axes.
    virtual void relocateContainer(bool animated);
    // One frame of the slow-down after a drag (see the file comment).
    virtual void deaccelerateScrolling(float dt);
    [[nodiscard]] bool isAnimatingScroll() const { return animating_; }

    // [SECTION] zoom
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float seconds);
    [[nodiscard]] float getZoomScale() const;
    void setMinScale(float scale) { minScale_ = scale; }
    void setMaxScale(float scale) { maxScale_ = scale; }
    [[nodiscard]] float getMinScale() const { return minScale_; }
    [[nodiscard]] float getMaxScale() const { return maxScale_; }

    // [SECTION] touches
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;
    [[nodiscard]] bool isDragging() const { return dragging_; }
    [[nodiscard]] bool isTouchMoved() const { return touchMoved_; }

    void visit(RenderContext& ctx) override;
    void onExit() override;
    [[nodiscard]] const char* kind() const override { return "ScrollView"; }

protected:
    // After every change of the offset / zoom (default: tell the delegate).
    virtual void onScroll();
    virtual void onZoom();
    // A one-finger drag ended with movement (default: start the slow-down).
    virtual void onDragEnded();
    // An animated offset change reached its end.
    virtual void onAnimatedScrollEnded() {}

    // Bounds the drag may reach (the range widened by the bounce margin).
    [[nodiscard]] Point minInset() const;
    [[nodiscard]] Point maxInset() const;
    // `p` limited to [lo, hi] on the scrolled axes (see the file comment for
    // a container smaller than the view).
    [[nodiscard]] Point clampOnScrolledAxes(const Point& p, const Point& lo, const Point& hi) const;
    [[nodiscard]] bool scrollsHorizontally() const;
    [[nodiscard]] bool scrollsVertically() const;
    [[nodiscard]] long touchIndex(const Touch* touch) const;

    RefPtr<Node> container_;
    Size viewSize_;
    ScrollViewDirection direction_ = ScrollViewDirection::Both;
    ScrollViewDelegate* delegate_ = nullptr;  // borrowed
    std::vector<RefPtr<Touch>> touches_;      // claimed touches, at most two
    Point touchPoint_;                        // last drag point / pinch centre, own space
    float touchLength_ = 0;                   // finger distance at pinch start, container space
    Point scrollDistance_;                    // last drag step = slow-down speed per frame
    float minScale_ = 1;
    float maxScale_ = 1;
    bool dragging_ = false;
    bool touchMoved_ = false;
    bool bounceable_ = true;
    bool clippingToBounds_ = true;
    bool animating_ = false;

private:
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();
};

}  // namespace fw
