// CCMyTextFiledTTF: the text field of the typing screens. It inserts as the
// framework's field does -- only what comes before the first line break,
// after the delegate agreed; a line break then asks the delegate with "\n"
// and closes the keyboard unless refused -- and also takes "\r" as a line
// break, so text pasted with Windows line ends ("\r\n") is cut at the break
// instead of keeping a stray carriage return.
//
// A field with a box shows the start of its text while it fits and its end
// (the lines just typed) once it is taller than the box.
#pragma once

#include <string>

#include "platform/input/TextFieldTTF.h"

class CCMyTextFiledTTF : public fw::TextFieldTTF {
public:
    // A new autoreleased empty field with the placeholder (when not null),
    // in a box of `dimensions` with that alignment, or sized to its text;
    // null when the field cannot be initialised.
    [[nodiscard]] static CCMyTextFiledTTF* textFieldWithPlaceHolder(const char* placeholder,
                                                                    const fw::Size& dimensions,
                                                                    fw::TextAlignment alignment,
                                                                    const std::string& fontName,
                                                                    float fontSize);
    [[nodiscard]] static CCMyTextFiledTTF* textFieldWithPlaceHolder(const char* placeholder,
                                                                    const std::string& fontName,
                                                                    float fontSize);

    void insertText(const char* text, int len) override;
    void visit(fw::RenderContext& ctx) override;
    [[nodiscard]] const char* kind() const override { return "CCMyTextFiledTTF"; }
};
