/*
 * Builds a text label sized from an estimated line count, puts it in a scroll view and moves it as
 * the finger drags. The shorter factories each fill in defaults and pass on to a longer one,
 * ending in the sprite form, which stores the settings before initialisation builds the children
 * from them. The label's height, its starting offset and the scrolling limits all derive from the
 * same window size, so a change to one affects the others. Touches still go on to the base dialog,
 * so menus and sliders keep working.
 */
#include "game/kit/BaseTextDialog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/app/Director.h"
#include "platform/input/Touch.h"
#include "platform/sched/Scheduler.h"

namespace {

fw::Size windowSize() { return fw::Director::getInstance()->getWinSize(); }
fw::Point windowCentre() {
    fw::Size w = windowSize();
    return fw::Point(w.width / 2, w.height / 2);
}

}  // namespace

// [SECTION] factories

BaseTextDialog* BaseTextDialog::createDialog(const char* text) { return createDialog(text, windowSize()); }

BaseTextDialog* BaseTextDialog::createDialog(const char* text, const fw::Size& size) {
    return createDialog(text, size, "", 16);
}

BaseTextDialog* BaseTextDialog::createDialog(const char* text, const fw::Size& size, const char* font,
                                             float fontSize) {
    return createDialog(text, size, font, fontSize, fw::colors::black);
}

BaseTextDialog* BaseTextDialog::createDialog(const char* text, const fw::Size& size, const char* font,
                                             float fontSize, const fw::Color3B& color) {
    return createDialog(text, size, font, fontSize, color, windowCentre());
}

BaseTextDialog* BaseTextDialog::createDialog(const char* text, const fw::Size& size, const char* font,
                                             float fontSize, const fw::Color3B& color, const fw::Point& position) {
    return createDialogBySprite(text, size, font, fontSize, color, nullptr, position);
}

BaseTextDialog* BaseTextDialog::createDialog(const char* text, const fw::Size& size, const char* font,
                                             float fontSize, const fw::Color3B& color, const char* backgroundFile,
                                             const fw::Point& position) {
    // Without a file name the sprite stays null, and initDialog() then leaves the background out.
    fw::Sprite* background = (backgroundFile && *backgroundFile) ? fw::Sprite::create(backgroundFile) : nullptr;
    return createDialogBySprite(text, size, font, fontSize, color, background, position);
}

BaseTextDialog* BaseTextDialog::createDialogBySprite(const char* text, const fw::Size& size, const char* font,
                                                     float fontSize, const fw::Color3B& color,
                                                     fw::Sprite* background, const fw::Point& position) {
    auto* dialog = new BaseTextDialog();
    // These fields must be filled before init(), because it calls initDialog(), which reads the
    // text, size, font, colour, background and position.
    dialog->message_ = text ? text : "";
    dialog->size_ = size;
    dialog->fontName_ = font ? font : "";
    dialog->fontSize_ = fontSize;
    dialog->color_ = color;
    dialog->background_ = background;
    dialog->position_ = position;
    if (!dialog->init()) {
        // Deleted directly, since the dialog has not been handed to the autorelease pool yet.
        delete dialog;
        return nullptr;
    }
    if (dialog->size_.width > maxTextureSize()) dialog->size_.width = maxTextureSize() - 1;
    if (dialog->size_.height > maxTextureSize()) dialog->size_.height = maxTextureSize() - 1;
    return fw::autoreleased(dialog);
}

// [SECTION] line count

int BaseTextDialog::calcCharLine(const char* text) const { return calcCharLine(text, size_.width, fontSize_); }

// Characters per line = width / font size. Letters and digits are half
// width, every other byte full width (spaces, punctuation, line breaks and
// the first byte of a multi-byte character); UTF-8 continuation bytes do
// not count. A line break closes a paragraph, which needs
// ceil((full + half / 2) / per line) lines; the total is one more than the
// sum of the paragraphs.
int BaseTextDialog::calcCharLine(const char* text, float width, float fontSize) {
    // For example, width 320 at font size 16 gives 20 per line. "Hello world" is ten half-width
    // letters and one full-width space, 6 in all, so 0.3 of a line becomes 1 and the result is 2.
    // A font size of zero or less gives 0 here, and paragraphs then add no lines.
    float perLine = fontSize > 0 ? width / fontSize : 0;
    int lines = 0;
    int full = 0, half = 0;
    auto close = [&] {
        float needed = perLine > 0 ? (static_cast<float>(full) + static_cast<float>(half) / 2) / perLine : 0;
        // Rounds up by hand: with 20 per line, 50 full-width characters need 2.5 and take 3 lines,
        // while exactly 40 take 2.
        int whole = static_cast<int>(needed);
        lines += whole + (needed > static_cast<float>(whole) ? 1 : 0);
        full = half = 0;
    };
    for (const char* p = text ? text : ""; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        // Skips bytes of the form 10xxxxxx, so a three-byte UTF-8 character counts once, through
        // its first byte.
        if ((c & 0xC0) == 0x80) continue;
        bool halfWidth = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        (halfWidth ? half : full) += 1;
        // The break has already been counted as one full-width character, so an empty line still
        // takes up a line. A "\r\n" pair closes twice.
        if (c == 10 || c == 13) close();
    }
    // Counts a last paragraph that has no line break after it; a text ending in a break has
    // nothing left here.
    if (full > 0 || half > 0) close();
    return lines + 1;
}

float BaseTextDialog::textHeight(const std::string& text) const {
    // Two lines at font size 16 give 32. The result is held to the texture limit because the
    // label's text is drawn into a texture: with a limit of 4096, anything taller becomes 4095.
    float height = static_cast<float>(calcCharLine(text.c_str())) * fontSize_;
    return height > maxTextureSize() ? maxTextureSize() - 1 : height;
}

// [SECTION] building and scrolling

void BaseTextDialog::initDialog() {
    scrollView_ = fw::ScrollView::create(size_);
    // Added before the scroll view, so that the picture is drawn beneath the text.
    if (background_) {
        background_->setPosition(position_);
        addChild(background_.get());
    }
    // With an empty text no label is made and the scroll view is not added, so setMessage() cannot
    // show a text later.
    if (message_.empty() || !scrollView_) return;
    float height = textHeight(message_);
    label_ = fw::LabelTTF::create(message_, fontName_, fontSize_, fw::Size(size_.width, height),
                                  fw::TextAlignment::Left, fw::VerticalTextAlignment::Top);
    if (!label_) return;
    label_->setColor(color_);
    // Starts with the top of the text at the top of the window: a window 200 high and a text 500
    // high give -300, the same value adjustScrollView() uses as its lower limit.
    label_->setPosition(fw::Point(0, size_.height - height));
    // position_ is the centre of the window, while the scroll view is placed by its lower left
    // corner, hence the half sizes.
    scrollView_->setPosition(fw::Point(position_.x - size_.width / 2, position_.y - size_.height / 2));
    scrollView_->setContainer(label_);
    scrollView_->setDirection(fw::ScrollViewDirection::Vertical);
    scrollView_->setDelegate(this);
    addChild(scrollView_.get());
}

void BaseTextDialog::setMessage(const char* text) {
    message_ = text ? text : "";
    // A null or empty text clears message_ but leaves the label showing the previous text.
    if (message_.empty() || !label_) return;
    float height = textHeight(message_);
    label_->setDimensions(fw::Size(size_.width, height));
    // The height changes with the text, so the offset is worked out anew, which also brings the
    // view back to the first line.
    label_->setPosition(fw::Point(0, size_.height - height));
    label_->setString(message_);
}

void BaseTextDialog::adjustScrollView(float delta) {
    if (!scrollView_ || !scrollView_->getContainer()) return;
    // Stops the scroll view's own timed scrolling, which could otherwise move the offset again
    // after it is set here.
    scrollView_->unscheduleAllSelectors();
    float containerHeight = scrollView_->getContainer()->getContentSize().height;
    float y = scrollView_->getContentOffset().y + delta;
    // For a window 200 high and a text 500 high the offset runs from -300, top of the text, to 0,
    // its bottom. A delta of 40 at -300 gives -260, and one of -40 stays at -300.
    if (y <= size_.height - containerHeight) {
        y = size_.height - containerHeight;
    } else if (y >= 0) {
        y = 0;
    }
    scrollView_->setContentOffset(fw::Point(0, y), false);
}

bool BaseTextDialog::ccTouchBegan(fw::Touch* touch) {
    lastTouchY_ = touch->getLocationInView().y;
    return BaseDialog::ccTouchBegan(touch);
}

void BaseTextDialog::ccTouchMoved(fw::Touch* touch) {
    float y = touch->getLocationInView().y;
    // The cast drops the fraction, so a drag of 5.9 does not scroll yet. lastTouchY_ moves only
    // when the text does: two moves of 3 pixels scroll once, by 6. Dragging the finger up makes
    // the delta positive and brings later lines into view.
    if (std::abs(static_cast<int>(y - lastTouchY_)) > kScrollThreshold) {
        adjustScrollView(lastTouchY_ - y);
        lastTouchY_ = y;
    }
    BaseDialog::ccTouchMoved(touch);
}

float BaseTextDialog::maxTextureSize() {
    return static_cast<float>(fw::Director::getInstance()->getMaxTextureSize());
}
