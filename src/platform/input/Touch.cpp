#include "platform/input/Touch.h"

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
    if (!started_) {
        begin(id, Point(x, y));
        return;
    }
    id_ = id;
    moveTo(Point(x, y));
}

}  // namespace fw
