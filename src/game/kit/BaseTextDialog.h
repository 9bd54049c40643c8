// A BaseDialog that shows a block of text in a vertically scrollable window
// whose height is computed from the text (calcCharLine lines of one font
// size each). The dialog swallows every touch, so it scrolls the window
// itself: a drag of more than 5 pixels moves the text by the drag, never
// past the top or the bottom of the text.
#pragma once

#include <string>

#include "game/kit/BaseDialog.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ScrollView.h"

class BaseTextDialog : public BaseDialog, public fw::ScrollViewDelegate {
public:
    // The renderer's largest texture side (the director knows it).
    [[nodiscard]] static float maxTextureSize();
    // Drags of this many pixels or less do not scroll (they add up).
    static constexpr int kScrollThreshold = 5;

    // Each returns the dialog, initialised and not yet shown, or null. The
    // defaults: the window size, the platform's default font (""), 16
    // points, black, no background, centred in the window.
    static BaseTextDialog* createDialog(const char* text);
    static BaseTextDialog* createDialog(const char* text, const fw::Size& size);
    static BaseTextDialog* createDialog(const char* text, const fw::Size& size, const char* font, float fontSize);
    static BaseTextDialog* createDialog(const char* text, const fw::Size& size, const char* font, float fontSize,
                                        const fw::Color3B& color);
    static BaseTextDialog* createDialog(const char* text, const fw::Size& size, const char* font, float fontSize,
                                        const fw::Color3B& color, const fw::Point& position);
    // With a background picture made from the file (none for a null or
    // empty name).
    static BaseTextDialog* createDialog(const char* text, const fw::Size& size, const char* font, float fontSize,
                                        const fw::Color3B& color, const char* backgroundFile,
                                        const fw::Point& position);
    static BaseTextDialog* createDialogBySprite(const char* text, const fw::Size& size, const char* font,
                                                float fontSize, const fw::Color3B& color, fw::Sprite* background,
                                                const fw::Point& position);

    // The number of lines `text` needs in this dialog's width and font size
    // (see the .cpp): 1 for the empty text, 2 for one short line.
    [[nodiscard]] int calcCharLine(const char* text) const;
    // The same for any width and font size.
    [[nodiscard]] static int calcCharLine(const char* text, float width, float fontSize);

    // Replaces the text of a dialog whose label exists (made with a non-empty
    // text); nothing for a null or empty text.
    void setMessage(const char* text);

    // Moves the text by `delta` (view pixels, y downwards), kept between the
    // top of the text at the top of the window and its bottom at the bottom.
    void adjustScrollView(float delta);

    void initDialog() override;
    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void scrollViewDidScroll(fw::ScrollView*) override {}
    void scrollViewDidZoom(fw::ScrollView*) override {}

    [[nodiscard]] fw::ScrollView* getScrollView() const { return scrollView_.get(); }
    [[nodiscard]] fw::LabelTTF* getLabel() const { return label_; }
    [[nodiscard]] const fw::Size& getSize() const { return size_; }
    [[nodiscard]] const char* kind() const override { return "BaseTextDialog"; }

private:
    [[nodiscard]] float textHeight(const std::string& text) const;

    float lastTouchY_ = 0;
    fw::RefPtr<fw::ScrollView> scrollView_;
    fw::LabelTTF* label_ = nullptr;  // the scroll view's container
    std::string message_;
    fw::Size size_;
    float fontSize_ = 16;
    std::string fontName_;
    fw::Color3B color_ = fw::colors::black;
    fw::RefPtr<fw::Sprite> background_;
    fw::Point position_;
};
