// One line of a unit or item description as drawn in a list: its text,
// font size, cell height and colour (font size and cell height are
// multiplied by the UI scale when drawn).
#pragma once

#include <string>

#include "platform/base/Color.h"
#include "platform/base/Ref.h"

class AttrMessage : public fw::Ref {
public:
    AttrMessage() { initField(); }
    [[nodiscard]] static AttrMessage* create() { return fw::autoreleased(new AttrMessage()); }
    // Font size 18, cell height 23, white, no text.
    void initField();

    int fontSize{};
    int cellHeight{};
    fw::Color3B color{};
    std::string text;
};
