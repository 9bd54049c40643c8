/*
 * Keeps the player's text apart from what the label shows, and edits it in whole UTF-8 characters.
 * Changes to the input text or the placeholder end in updateDisplay, which picks the one to show;
 * visit then tints the placeholder and draw adds the caret. Keyboard input arrives from
 * IMEDispatcher through insertText and deleteBackward, which consult the field's delegate before
 * they touch inputText_.
 */
#include "platform/input/TextFieldTTF.h"

#include <algorithm>
#include <cmath>

#include "platform/input/IMEDispatcher.h"
#include "platform/scene/RenderContext.h"

namespace fw {

int TextFieldTTF::utf8Length(const char* text, std::size_t len) {
    int count = 0;
    for (std::size_t i = 0; i < len; ++i) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so only the first byte of a
        // character counts. "aé" is 61 C3 A9: A9 & C0 is 80, which leaves a count of 2.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// [SECTION] creation

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextAlignment alignment, const std::string& fontName,
                                                     float fontSize) {
    auto* field = new TextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize))
        return autoreleased(field);
    // The field was not yet autoreleased, so it is still owned here and can be deleted directly.
    delete field;
    return nullptr;
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize) {
    auto* field = new TextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, fontName, fontSize)) return autoreleased(field);
    delete field;
    return nullptr;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextAlignment alignment, const std::string& fontName, float fontSize) {
    // The label starts empty because the placeholder must not count as input; updateDisplay below
    // puts it on show.
    if (!initWithString("", fontName, fontSize, dimensions, alignment, VerticalTextAlignment::Top))
        return false;
    setFitsBox(false);  // typed text keeps its size and overflows (the field shows its end)
    placeHolder_ = placeholder;
    updateDisplay();
    return true;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                       float fontSize) {
    return initWithPlaceHolder(placeholder, Size(), TextAlignment::Left, fontName, fontSize);
}

// [SECTION] text

void TextFieldTTF::setString(const std::string& text) {
    // Replaces the text as given: the delegate is not asked and line breaks are not cut, unlike in
    // insertText.
    inputText_ = text;
    charCount_ = utf8Length(text.data(), text.size());
    updateDisplay();
}

void TextFieldTTF::setPlaceHolder(const std::string& placeholder) {
    placeHolder_ = placeholder;
    updateDisplay();
}

void TextFieldTTF::updateDisplay() {
    // The qualified name is essential: the field's own setString would store the placeholder as
    // input and call back here without end.
    LabelTTF::setString(inputText_.empty() ? placeHolder_ : inputText_);
}

void TextFieldTTF::visit(RenderContext& ctx) {
    if (!inputText_.empty()) {
        LabelTTF::visit(ctx);
        return;
    }
    // The placeholder colour is set for this pass only, so getColor() answers the field's own
    // colour again afterwards.
    const Color3B own = getColor();
    setColor(colorSpaceHolder_);
    LabelTTF::visit(ctx);
    setColor(own);
}

void TextFieldTTF::draw(RenderContext& ctx) {
    LabelTTF::draw(ctx);
    if (IMEDispatcher::getInstance()->getAttachedDelegate() != this) return;
    // The caret: where the next character goes, as tall as a line of text.
    const TextLayout& layout = getLayout();
    // Without a font face there are no metrics to size the caret by.
    if (layout.faces().empty()) return;
    const FontFace& face = *layout.faces().front();
    const float boxHeight = getContentSize().height;
    // Layout positions run down from the top of the box, so the first baseline lies one ascender
    // below it.
    float x = 0, baseline = face.ascender();
    // While the input is empty the glyphs belong to the placeholder, so the caret goes by the
    // alignment instead of after the last glyph. Left alignment keeps x at 0.
    if (!inputText_.empty() && !layout.glyphs().empty()) {
        const TextLayout::Glyph& last = layout.glyphs().back();
        x = last.x + layout.faces()[last.face]->advance(last.index);
        baseline = last.baseline;
    } else if (getHorizontalAlignment() == TextAlignment::Center) {
        x = getContentSize().width / 2;
    } else if (getHorizontalAlignment() == TextAlignment::Right) {
        x = getContentSize().width;
    }
    // Turns the downward layout position into the node's upward y. With a box 60 high, ascender
    // 20, descender 5 and a last baseline at 45, top is 35 and the caret spans 10 to 35.
    const float top = boxHeight - (baseline - face.ascender());
    const float height = face.ascender() + face.descender();
    // Font size 24 gives a caret 2 wide; size 4 rounds to 0 and is raised to 1.
    const float width = std::max(1.0f, std::round(getFontSize() / 12));
    const Color3B ink = getDisplayedColor();
    ctx.drawColorRect(drawTransform(), Rect(x + 1, top - height, width, height),
                      Color4B{ink.r, ink.g, ink.b, getDisplayedOpacity()});
}

// [SECTION] input method

bool TextFieldTTF::attachWithIME() {
    return IMEDelegate::attachWithIME();
}

bool TextFieldTTF::detachWithIME() {
    return IMEDelegate::detachWithIME();
}

bool TextFieldTTF::canAttachWithIME() {
    // IMEDelegate refuses by default; a field accepts unless its delegate answers true, hence the
    // negation.
    return !(delegate_ && delegate_->onTextFieldAttachWithIME(this));
}

bool TextFieldTTF::canDetachWithIME() {
    // Also asked when another delegate wants to take over the keyboard, so a veto here blocks that
    // attachment too.
    return !(delegate_ && delegate_->onTextFieldDetachWithIME(this));
}

void TextFieldTTF::insertText(const char* text, int len) {
    if (!text || len <= 0) return;
    std::string insert(text, static_cast<std::size_t>(len));
    const std::size_t lineBreak = insert.find('\n');
    // Drops the break and all that follows it: "ab\ncd" inserts "ab", and "cd" is discarded.
    if (lineBreak != std::string::npos) insert.erase(lineBreak);
    if (!insert.empty()) {
        // Asked before inputText_ changes, so the callback still reads the old text from
        // getString().
        if (delegate_ &&
            delegate_->onTextFieldInsertText(this, insert.c_str(), static_cast<int>(insert.size()))) {
            return;
        }
        charCount_ += utf8Length(insert.data(), insert.size());
        inputText_ += insert;
        updateDisplay();
    }
    if (lineBreak == std::string::npos) return;
    // The break is offered on its own once the text before it has been added; a veto keeps the
    // keyboard open.
    if (delegate_ && delegate_->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    if (inputText_.empty()) return;
    // Bytes of the last UTF-8 character.
    std::size_t n = 1;
    // Steps back over continuation bytes to the character's first byte, stopping at the start of
    // the string. For "aé" n grows to 2, and erasing from index 1 leaves "a".
    while (n < inputText_.size() &&
           (static_cast<unsigned char>(inputText_[inputText_.size() - n]) & 0xC0) == 0x80) {
        ++n;
    }
    // Points into inputText_ itself, so the delegate has to be asked before the erase.
    const char* last = inputText_.c_str() + inputText_.size() - n;
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, last, static_cast<int>(n))) return;
    inputText_.erase(inputText_.size() - n);
    // Emptied text resets the count outright: stray continuation bytes were never counted, and
    // subtracting for them could take it below zero.
    charCount_ = inputText_.empty() ? 0 : charCount_ - 1;
    updateDisplay();
}

}  // namespace fw
