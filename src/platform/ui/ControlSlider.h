// fw::ControlSlider: a horizontal slider made of three parts: a background
// sprite (its size is the slider's), a progress sprite that shows the part
// left of the thumb, and a thumb (a menu item, shown selected while dragged).
//
// The value runs from the minimum (left edge) to the maximum (right edge);
// setValue clamps it to the allowed range (by default the whole range). A
// touch that begins inside the slider's rectangle ((0, 0) to its content
// size, in its own space) moves the thumb there and drags it; each change of
// the value calls the value-changed callback with the slider as sender.
//
// While on stage it is a targeted touch delegate at its touch priority
// (default 0) that swallows the touches it claims. The touch handlers are
// public so that a dialog that swallows every touch can drive the slider
// itself.
#pragma once

#include <string>

#include "platform/base/RefPtr.h"
#include "platform/scene/Layer.h"
#include "platform/ui/MenuItem.h"

namespace fw {

class Sprite;

class ControlSlider : public Layer {
public:
    // Null for a missing part.
    static ControlSlider* create(Sprite* background, Sprite* progress, MenuItem* thumb);
    // Sprites of the three image files; the thumb is a MenuItemSprite whose
    // normal image is a sprite of `thumbFile` and whose selected image is a
    // second sprite of it tinted grey (166, 166, 166). Null when a file does
    // not load.
    static ControlSlider* create(const std::string& backgroundFile, const std::string& progressFile,
                                 const std::string& thumbFile);

    bool initWithSprites(Sprite* background, Sprite* progress, MenuItem* thumb);

    // [SECTION] value
    void setValue(float value);
    [[nodiscard]] float getValue() const { return value_; }
    // Changing the range keeps the value inside it.
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    [[nodiscard]] float getMinimumValue() const { return minimumValue_; }
    [[nodiscard]] float getMaximumValue() const { return maximumValue_; }
    void setMinimumAllowedValue(float value);
    void setMaximumAllowedValue(float value);
    [[nodiscard]] float getMinimumAllowedValue() const { return minimumAllowed_; }
    [[nodiscard]] float getMaximumAllowedValue() const { return maximumAllowed_; }

    void setValueChangedCallback(MenuCallback callback) { valueChanged_ = std::move(callback); }
    template <class T, class C, class U>
    void setValueChangedCallback(T* target, void (C::*fn)(U*)) {
        valueChanged_ = menuCallback(target, fn);
    }

    // [SECTION] state
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // Whether the thumb is being dragged.
    [[nodiscard]] bool isSelected() const { return selected_; }

    [[nodiscard]] Sprite* getBackgroundSprite() const { return background_.get(); }
    [[nodiscard]] Sprite* getProgressSprite() const { return progress_.get(); }
    [[nodiscard]] MenuItem* getThumbItem() const { return thumb_.get(); }

    // [SECTION] touches
    // Whether the touch is inside (0, 0, content size) of the slider's space.
    [[nodiscard]] bool isTouchInside(const Touch* touch) const;
    // The touch in the slider's space, x limited to the slider's width.
    [[nodiscard]] Point locationFromTouch(const Touch* touch) const;
    // The value at a point of the slider's space.
    [[nodiscard]] float valueForLocation(const Point& location) const;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;

    [[nodiscard]] const char* kind() const override { return "ControlSlider"; }

private:
    void layoutForValue();

    RefPtr<Sprite> background_;
    RefPtr<Sprite> progress_;
    RefPtr<MenuItem> thumb_;
    Rect progressFullRect_;  // the progress sprite's texture rect at full length
    bool progressRotated_ = false;
    MenuCallback valueChanged_;
    float value_ = 0;
    float minimumValue_ = 0;
    float maximumValue_ = 1;
    float minimumAllowed_ = 0;
    float maximumAllowed_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace fw
