// fw::TextFieldTTF: a TTF label the player types into through the input
// method.
//
// The field holds its input text; while that is empty it shows the
// placeholder instead, drawn in the placeholder colour. getString() is the
// input text (the label's own text is what is shown). attachWithIME() opens
// the keyboard on the field (see IMEDispatcher), detachWithIME() closes it.
//
// Typed text (insertText): only what comes before a line break is inserted;
// a line break then closes the keyboard. The delegate (borrowed) is asked
// first at each step and may veto by answering true:
//   onTextFieldAttachWithIME / onTextFieldDetachWithIME  -- keyboard on/off
//   onTextFieldInsertText(sender, text, len)             -- the text to add, or "\n"
//   onTextFieldDeleteBackward(sender, text, len)         -- the last character
// Subclasses may replace insertText / deleteBackward with their own rules.
#pragma once

#include <string>

#include "platform/input/IMEDelegate.h"
#include "platform/scene/Label.h"

namespace fw {

class TextFieldTTF;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Each answers true to refuse.
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* sender) { return false; }
    virtual bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, int len) { return false; }
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* delText, int len) {
        return false;
    }
};

class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    // An empty field showing `placeholder`, in a box of `dimensions` with
    // the horizontal alignment, or sized to its text.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);

    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextAlignment alignment,
                             const std::string& fontName, float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    [[nodiscard]] TextFieldDelegate* getDelegate() const { return delegate_; }

    // The input text (not the placeholder); setting it updates the count.
    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return inputText_; }
    // UTF-8 characters in the input text.
    [[nodiscard]] int getCharCount() const { return charCount_; }
    void setPlaceHolder(const std::string& placeholder);
    [[nodiscard]] const std::string& getPlaceHolder() const { return placeHolder_; }
    void setColorSpaceHolder(const Color3B& color) { colorSpaceHolder_ = color; }
    [[nodiscard]] const Color3B& getColorSpaceHolder() const { return colorSpaceHolder_; }

    // [SECTION] input method
    bool attachWithIME() override;
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    [[nodiscard]] const char* getContentText() override { return inputText_.c_str(); }

    void visit(RenderContext& ctx) override;
    // The label, and while the field holds the keyboard a caret after the
    // input text (in the text's colour).
    void draw(RenderContext& ctx) override;
    [[nodiscard]] const char* kind() const override { return "TextField"; }

    // Number of UTF-8 characters in `len` bytes of `text`.
    [[nodiscard]] static int utf8Length(const char* text, std::size_t len);

protected:
    // Shows the input text, or the placeholder while it is empty.
    void updateDisplay();

    TextFieldDelegate* delegate_ = nullptr;  // borrowed
    std::string inputText_;
    std::string placeHolder_;
    int charCount_ = 0;
    Color3B colorSpaceHolder_{127, 127, 127};
};

}  // namespace fw
