/*
 * Builds text fields and filters what the keyboard or a paste puts into them. Typed text goes
 * through insertText, which cuts it at the first line break and asks the delegate before changing
 * the string. Each draw then picks the vertical alignment from the current text height.
 */
#include "game/screens/textinput/CCMyTextFiledTTF.h"

namespace {

constexpr char kLineBreak[] = "\n";

}  // namespace

CCMyTextFiledTTF* CCMyTextFiledTTF::textFieldWithPlaceHolder(const char* placeholder,
                                                             const fw::Size& dimensions,
                                                             fw::TextAlignment alignment,
                                                             const std::string& fontName, float fontSize) {
    auto* field = new CCMyTextFiledTTF();
    // Until autoreleased the field belongs to this function, so a failed init must delete it.
    if (!field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    if (placeholder) field->setPlaceHolder(placeholder);
    return fw::autoreleased(field);
}

CCMyTextFiledTTF* CCMyTextFiledTTF::textFieldWithPlaceHolder(const char* placeholder,
                                                             const std::string& fontName, float fontSize) {
    // The empty size means no box, so visit leaves the vertical alignment alone.
    return textFieldWithPlaceHolder(placeholder, fw::Size(), fw::TextAlignment::Left, fontName, fontSize);
}

void CCMyTextFiledTTF::insertText(const char* text, int len) {
    if (!text || len <= 0) return;
    std::string insert(text, static_cast<std::size_t>(len));
    // "ab\r\ncd" gives lineBreak 2: "ab" is offered to the delegate, "cd" is dropped.
    const std::size_t lineBreak = insert.find_first_of("\r\n");
    if (lineBreak != std::string::npos) insert.erase(lineBreak);
    if (!insert.empty()) {
        if (delegate_ &&
            delegate_->onTextFieldInsertText(this, insert.c_str(), static_cast<int>(insert.size())))
            return;
        setString(inputText_ + insert);
    }
    if (lineBreak == std::string::npos) return;
    if (delegate_ && delegate_->onTextFieldInsertText(this, kLineBreak, 1)) return;
    detachWithIME();
}

void CCMyTextFiledTTF::visit(fw::RenderContext& ctx) {
    const float boxHeight = getDimensions().height;
    if (boxHeight > 0) {
        const bool overflows = getLayout().textSize().height > boxHeight;
        setVerticalAlignment(overflows ? fw::VerticalTextAlignment::Bottom : fw::VerticalTextAlignment::Top);
    }
    fw::TextFieldTTF::visit(ctx);
}
