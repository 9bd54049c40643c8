// KeyboardNotificationLayer: the base of the full-screen layers that take
// typed text (the feedback screens). It scales a layout designed for an
// 800 x 480 screen to the window, opens and closes the keyboard on taps
// (through the subclass's onClickTrackNode), lifts its children while the
// keyboard would cover the tracked field, limits the input length and goes
// back to the main menu on the back key.
//
// Taps: a touch that ends within 5 points of where it began on both axes is
// a tap; onClickTrackNode(inside) tells whether it fell on the tracked
// field. A longer movement is a drag and does nothing.
//
// The lift: when the keyboard is about to show over the tracked field,
// every child moves up by (keyboard top - field bottom), and a plain panel
// (tag kKeyboardPanelTag) fills the keyboard's place, where a desktop has
// no keyboard to draw. The children go back down (and the panel goes) when
// the keyboard has closed, one frame later, so that a tap on a lifted
// button that closed the keyboard still lands on that button.
//
// Input limit: a text is refused once the field holds more characters than
// the limit (1024 by default); a line break is always let through (the
// field then closes the keyboard).
#pragma once

#include "game/data/GameTerms.h"
#include "platform/input/IMEDelegate.h"
#include "platform/input/TextFieldTTF.h"
#include "platform/scene/Layer.h"
#include "platform/scene/LayerColor.h"

class BaseUtil;
class FeedbackDb;
class UserLogUtil;

class KeyboardNotificationLayer : public fw::Layer, public fw::IMEDelegate, public fw::TextFieldDelegate {
public:
    static constexpr int kDefaultInputLimit = 1024;
    static constexpr int kTouchPriority = -129;
    // How far (points, each axis) a touch may move and still be a tap.
    static constexpr int kTapSlop = 5;
    static constexpr int kKeyboardPanelTag = 0x6B6264;
    static constexpr int kKeyboardPanelZ = 0;  // under the lifted screen: it fills the gap below
    static constexpr fw::Color4B kKeyboardPanelColour{46, 42, 38, 255};

    using ShownCallback = void (fw::Ref::*)(fw::Ref*);

    KeyboardNotificationLayer();
    KeyboardNotificationLayer(float designWidth, float designHeight);
    KeyboardNotificationLayer(float designWidth, float designHeight, int inputLimit);

    // Key events on; the window size, the factors and the singletons.
    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // What a tap does: `inside` is whether it fell on the tracked field.
    virtual void onClickTrackNode(bool inside) = 0;
    // [SECTION] input method and text field
    void keyboardWillShow(fw::IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(fw::IMEKeyboardNotificationInfo& info) override;
    bool onTextFieldInsertText(fw::TextFieldTTF* sender, const char* text, int len) override;

    // Remembers the callback and makes this layer the running screen.
    virtual void show(fw::Ref* target, ShownCallback selector);
    // Back to the main menu (subclasses extend it).
    virtual void cancel();

    // Layout helpers: design units to window units.
    [[nodiscard]] fw::Point getScreenCenter() const;
    [[nodiscard]] fw::Point getScreenZero() const { return fw::Point(0, 0); }
    [[nodiscard]] fw::Point getLocation(float x, float y) const {
        return fw::Point(x * xFactor_, y * yFactor_);
    }
    [[nodiscard]] fw::Size getSize(float w, float h) const { return fw::Size(w * xFactor_, h * yFactor_); }
    // Lines `text` needs in a box `width` wide at `fontSize` (characters per
    // line = width / fontSize; the dialogs' counting rule).
    [[nodiscard]] static int calcCharLine(const std::string& text, float width, float fontSize);

    [[nodiscard]] float getXFactor() const { return xFactor_; }
    [[nodiscard]] float getYFactor() const { return yFactor_; }
    [[nodiscard]] float getMinScale() const { return minScale_; }
    [[nodiscard]] int getInputLimit() const { return inputLimit_; }
    [[nodiscard]] float getLift() const { return lift_; }
    [[nodiscard]] fw::TextFieldTTF* getTrackNode() const { return trackNode_; }
    [[nodiscard]] const char* kind() const override { return "KeyboardNotificationLayer"; }

protected:
    // The field whose taps open the keyboard (a child of this layer).
    void setTrackNode(fw::TextFieldTTF* node) { trackNode_ = node; }
    // The tracked field's rectangle in this layer's coordinates.
    [[nodiscard]] fw::Rect trackRect() const;
    // Ends the lift (scheduled once when the keyboard closed).
    void lowerChildren(float dt);
    void moveChildren(float dy);

    fw::Size winSize_;
    float xFactor_ = 1;
    float yFactor_ = 1;
    float minScale_ = 1;
    float designWidth_ = kDesignWidth;
    float designHeight_ = kDesignHeight;
    UserLogUtil* userLog_ = nullptr;  // singletons, fetched on entering
    BaseUtil* baseUtil_ = nullptr;
    FeedbackDb* feedbackDb_ = nullptr;
    fw::Ref* shownTarget_ = nullptr;  // borrowed: the caller of show()
    ShownCallback shownSelector_ = nullptr;
    fw::TextFieldTTF* trackNode_ = nullptr;  // a child
    fw::Point touchStart_{-1, -1};           // world; (-1, -1) after a drag
    int inputLimit_ = kDefaultInputLimit;
    float lift_ = 0;                           // how far the children are lifted
    fw::LayerColor* keyboardPanel_ = nullptr;  // a child while lifted
};
