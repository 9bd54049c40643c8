// fw::Layer: a full-screen node that can take touches and the device keys.
//
// A layer ignores its anchor for positioning (its lower-left corner sits at
// its position) and is as big as the Director's window.
//
// Touches. setTouchEnabled(true) makes the layer a touch delegate of the
// TouchDispatcher while it is on stage: registration happens in onEnter (or at
// once when already running) through the virtual registerWithTouchDispatcher()
// and is undone in onExit. By default a layer registers as a standard
// (multi-touch) delegate at its touch priority; with setTouchMode(OneByOne) it
// registers as a targeted delegate (swallowing unless setSwallowsTouches(false)).
// Subclasses override registerWithTouchDispatcher() to register any way
// they like; onExit removes the layer from the touch and keypad dispatchers
// whatever it registered.
// While registered the dispatcher retains the layer.
//
// Keys. setKeypadEnabled(true) makes the layer hear keyBackClicked() and
// keyMenuClicked() from the KeypadDispatcher while it is on stage.
#pragma once

#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDelegate.h"
#include "platform/scene/Node.h"

namespace fw {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    // Window-sized, anchor (0.5, 0.5) ignored for position.
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // Registers this layer with the TouchDispatcher (see the file comment).
    // Called only while touches are enabled and the layer is running.
    virtual void registerWithTouchDispatcher();

    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return touchEnabled_; }
    // Changing mode, priority or swallowing of a registered layer registers
    // it again with the new values.
    void setTouchMode(TouchMode mode);
    [[nodiscard]] TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    [[nodiscard]] int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    [[nodiscard]] bool isSwallowsTouches() const { return swallowsTouches_; }

    void setKeypadEnabled(bool enabled);
    [[nodiscard]] bool isKeypadEnabled() const { return keypadEnabled_; }

    // Targeted default: does not claim.
    bool ccTouchBegan(Touch* touch) override { return false; }

    [[nodiscard]] const char* kind() const override { return "Layer"; }

private:
    void reregister();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallowsTouches_ = true;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
};

}  // namespace fw
