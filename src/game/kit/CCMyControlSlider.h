// The framework's slider with its touch handlers open to BaseDialog, which
// swallows every touch while shown and hands them to its sliders itself.
#pragma once

#include <string>

#include "platform/ui/ControlSlider.h"

class CCMyControlSlider : public fw::ControlSlider {
public:
    // A new autoreleased slider of the three parts; null for a missing part.
    static CCMyControlSlider* create(fw::Sprite* background, fw::Sprite* progress, fw::MenuItem* thumb);
    // Sprites of the three image files; the thumb's selected image is a
    // second sprite of the thumb file tinted grey (166, 166, 166). Null when
    // a file does not load.
    static CCMyControlSlider* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);

    // The slider's own handling, callable by a dialog.
    bool ccTouchBegan(fw::Touch* touch) override { return fw::ControlSlider::ccTouchBegan(touch); }
    void ccTouchMoved(fw::Touch* touch) override { fw::ControlSlider::ccTouchMoved(touch); }
    void ccTouchEnded(fw::Touch* touch) override { fw::ControlSlider::ccTouchEnded(touch); }
};
