// The timed actions that change one property of a node: move, rotate,
// scale, fade, and the plain delay. Each `To` action reads the node's value
// when it starts and goes to the given one; each `By` action goes from the
// start value by the given amount. Progress is linear in time.
#pragma once

#include <cstdint>

#include "platform/actions/Action.h"
#include "platform/base/Geometry.h"

namespace fw {

// Moves the node's position to `position` in `duration` seconds.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Point end_;
    Point start_;
    Point delta_;
};

// Moves the node's position by `delta` from where it is at the start.
class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);
    void startWithTarget(Node* target) override;

private:
    Point by_;
};

// Turns the node to `degrees` (clockwise) the short way round (at most 180).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float end_ = 0;
    float start_ = 0;
    float delta_ = 0;
};

// Turns the node by `degrees` (clockwise; any amount, several turns allowed).
class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    void startWithTarget(Node* target) override;

private:
    float by_ = 0;
};

// Scales the node to (sx, sy).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the node's scale by (sx, sy).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;

private:
    float byX_ = 1, byY_ = 1;
};

// Opacity from 0 to 255 (whatever the opacity was before).
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;
};

// Opacity from 255 to 0 (whatever the opacity was before).
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;
};

// Opacity from the current value to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool initWithDuration(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t end_ = 255;
    std::uint8_t start_ = 255;
};

// Does nothing for `duration` seconds (a pause inside a sequence).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
};

}  // namespace fw
