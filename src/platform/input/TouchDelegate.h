// The two kinds of touch receivers the TouchDispatcher serves.
//
// A targeted delegate sees touches one at a time: it claims a touch by
// answering true from ccTouchBegan and then receives that touch's moves and
// its end or cancellation, and only that touch's. A standard delegate sees
// every touch that no swallowing targeted delegate took, in batches.
//
// Both derive virtually from TouchDelegate so that one object (a Layer) can
// be both kinds and still be named unambiguously in removeDelegate().
#pragma once

#include <vector>

namespace fw {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
};

class TargetedTouchDelegate : public virtual TouchDelegate {
public:
    // Return true to claim the touch; only a claimer hears about it again.
    virtual bool ccTouchBegan(Touch* touch) { return false; }
    virtual void ccTouchMoved(Touch* touch) {}
    virtual void ccTouchEnded(Touch* touch) {}
    virtual void ccTouchCancelled(Touch* touch) {}
};

class StandardTouchDelegate : public virtual TouchDelegate {
public:
    // `touches` holds the touches of this event that were not swallowed; it
    // is never empty. The vector lives only for the call.
    virtual void ccTouchesBegan(const std::vector<Touch*>& touches) {}
    virtual void ccTouchesMoved(const std::vector<Touch*>& touches) {}
    virtual void ccTouchesEnded(const std::vector<Touch*>& touches) {}
    virtual void ccTouchesCancelled(const std::vector<Touch*>& touches) {}
};

}  // namespace fw
