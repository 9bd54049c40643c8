/*
 * Tracks a finger's start, previous and current positions, and flips y on request for view
 * coordinates.
 */
#include "platform/input/Touch.h"

#include "platform/app/Director.h"

namespace fw {

void Touch::begin(int id, const Point& location) {
    id_ = id;
    location_ = location;
    previous_ = location;
    start_ = location;
    started_ = true;
}

void Touch::moveTo(const Point& location) {
    previous_ = location_;
    location_ = location;
}

void Touch::setTouchInfo(int id, float x, float y) {
    // begin() also sets started_, so after it even the first setTouchInfo is a move and start_
    // stays put.
    if (!started_) {
        begin(id, Point(x, y));
        return;
    }
    id_ = id;
    moveTo(Point(x, y));
}

static Point toView(const Point& p) {
    // With a window height of 320, y 20 becomes 300.
    return Point(p.x, Director::getInstance()->getWinSize().height - p.y);
}

Point Touch::getLocationInView() const {
    return toView(location_);
}
Point Touch::getPreviousLocationInView() const {
    return toView(previous_);
}
Point Touch::getStartLocationInView() const {
    return toView(start_);
}

}  // namespace fw
