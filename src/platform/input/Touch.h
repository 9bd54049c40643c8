// One finger (or the mouse) on the screen, from the moment it goes down until
// it is lifted or cancelled. Locations are in design coordinates of the
// running scene (the world space of the node tree), origin at the lower left,
// y upwards. The input backend owns the Touch objects it feeds to the
// TouchDispatcher and updates them in place as the finger moves, so a
// delegate that keeps a Touch* sees the current location on the next event.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace fw {

class Touch : public Ref {
public:
    Touch() = default;

    // The finger `id` goes down at `location`: start, previous and current
    // location all become `location`.
    void begin(int id, const Point& location);
    // The finger moves: the current location becomes the previous one.
    void moveTo(const Point& location);
    // Sets id and location the way a platform event does: the first call
    // after construction behaves like begin(), later calls like moveTo().
    void setTouchInfo(int id, float x, float y);

    [[nodiscard]] int getId() const { return id_; }
    [[nodiscard]] Point getLocation() const { return location_; }
    [[nodiscard]] Point getPreviousLocation() const { return previous_; }
    [[nodiscard]] Point getStartLocation() const { return start_; }
    // getLocation() - getPreviousLocation().
    [[nodiscard]] Point getDelta() const { return location_ - previous_; }

    // The same locations in view coordinates: origin at the upper left of the
    // window, y downwards (y_view = window height - y). The window height is
    // the Director's window size.
    [[nodiscard]] Point getLocationInView() const;
    [[nodiscard]] Point getPreviousLocationInView() const;
    [[nodiscard]] Point getStartLocationInView() const;

private:
    int id_ = 0;
    Point location_;
    Point previous_;
    Point start_;
    bool started_ = false;  // setTouchInfo has been called once
};

}  // namespace fw
