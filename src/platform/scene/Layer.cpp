/*
 * A node of the window's size that takes touch and keypad input only while it is on stage. The
 * setters store the wanted state and, on a running layer, pass it to the dispatchers at once;
 * otherwise onEnter() applies it. onExit() removes the registrations but leaves the settings, so a
 * layer that enters again registers again.
 */
#include "platform/scene/Layer.h"

#include "platform/app/Director.h"
#include "platform/input/TouchDispatcher.h"

namespace fw {

Layer* Layer::create() {
    return createWithInit<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) KeypadDispatcher::getInstance()->addDelegate(this);
    Node::onEnter();
}

// Unconditional, so that a subclass that registered itself in its own way
// (a dialog at -129) is never left registered off stage.
void Layer::onExit() {
    TouchDispatcher::getInstance()->removeDelegate(this);
    KeypadDispatcher::getInstance()->removeDelegate(this);
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    // Only the targeted registration receives swallowsTouches_; in the other mode the setting is
    // kept but has no effect.
    if (touchMode_ == TouchMode::OneByOne)
        dispatcher->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    else
        dispatcher->addStandardDelegate(this, touchPriority_);
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        TouchDispatcher::getInstance()->removeDelegate(this);
}

// The dispatcher is given mode, priority and swallowing at registration, so a change needs a
// removal and a new registration. Going from priority 0 to -129 on stage removes the entry, then
// adds it with -129. Off stage nothing is needed, as onEnter() reads the current values.
void Layer::reregister() {
    if (!touchEnabled_ || !isRunning()) return;
    TouchDispatcher::getInstance()->removeDelegate(this);
    registerWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    reregister();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    reregister();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    reregister();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    // Off stage the stored flag is enough, since onEnter() acts on it.
    if (!isRunning()) return;
    if (enabled)
        KeypadDispatcher::getInstance()->addDelegate(this);
    else
        KeypadDispatcher::getInstance()->removeDelegate(this);
}

}  // namespace fw
