// Actions that happen at once: visibility, placement, self-removal and
// call-backs. Inside a sequence they run when the sequence reaches them;
// started alone they run at the next frame step.
#pragma once

#include <functional>
#include <type_traits>

#include "platform/actions/Action.h"
#include "platform/base/Geometry.h"
#include "platform/base/RefPtr.h"

namespace fw {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

// Removes the node from its parent (with cleanup by default: its actions,
// this one included, and timers stop).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

// Sets the node's position.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    void update(float t) override;

private:
    Point position_;
};

// Mirrors a Sprite left-right (`flip` true) or back. No effect on other nodes.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    void update(float t) override;

private:
    bool flip_ = false;
};

// Calls a function with no argument: target->fn() for a (target, member
// function) pair (the target is retained by the action), or any callable.
class CallFunc : public ActionInstant {
public:
    template <class T, class U>
    static CallFunc* create(T* target, void (U::*fn)()) {
        static_assert(std::is_base_of_v<U, T> && std::is_base_of_v<Ref, T>,
                      "CallFunc::create(target, &Class::fn): target must be a Ref of Class");
        U* object = target;
        return createWithFunction([object, fn] { (object->*fn)(); }, target);
    }
    static CallFunc* create(std::function<void()> fn);
    // `keepAlive` (may be null) is retained for as long as the action lives.
    static CallFunc* createWithFunction(std::function<void()> fn, Ref* keepAlive);
    void update(float t) override;

private:
    std::function<void()> fn_;
    RefPtr<Ref> keepAlive_;
};

// Calls a function with the node the action runs on: target->fn(node), or
// any callable taking Node*.
class CallFuncN : public ActionInstant {
public:
    template <class T, class U>
    static CallFuncN* create(T* target, void (U::*fn)(Node*)) {
        static_assert(std::is_base_of_v<U, T> && std::is_base_of_v<Ref, T>,
                      "CallFuncN::create(target, &Class::fn): target must be a Ref of Class");
        U* object = target;
        return createWithFunction([object, fn](Node* node) { (object->*fn)(node); }, target);
    }
    static CallFuncN* create(std::function<void(Node*)> fn);
    static CallFuncN* createWithFunction(std::function<void(Node*)> fn, Ref* keepAlive);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
    RefPtr<Ref> keepAlive_;
};

}  // namespace fw
