// Draws the interface pictures of the art recipes: buttons, panels, plates,
// icons, bars, backgrounds, boxes and markers, and the small symbols on
// them. Words come in through the TextPainter; the painter never decides a
// picture's language, the caller passes the word to draw.
#pragma once

#include <string>

#include "Canvas.h"
#include "Recipe.h"
#include "TextPainter.h"

namespace assetgen {

class UiPainter {
public:
    explicit UiPainter(TextPainter& text) : text_(text) {}

    // One picture for recipe `line`; `word` is the text to draw (already in
    // the picture's language, may be empty); `pressed` gives the pushed-in
    // look. An unknown kind gives an empty canvas.
    [[nodiscard]] Canvas paint(const RecipeLine& line, const std::string& word, bool pressed);

    // A symbol centred on (cx, cy) fitting a square of `size` pixels.
    void symbol(Canvas& c, const std::string& name, float cx, float cy, float size, Rgba color);

    // Frames of the one-row animations of files.txt ("anim" lines).
    [[nodiscard]] Canvas animation(const RecipeLine& line);
    // Decorations of the maps ("deco" lines).
    [[nodiscard]] Canvas decoration(const RecipeLine& line);

private:
    Canvas button(const RecipeLine& line, const std::string& word, bool pressed);
    Canvas panel(const RecipeLine& line, const std::string& word);
    Canvas plate(const RecipeLine& line, const std::string& word);
    Canvas background(const RecipeLine& line, const std::string& word);
    Canvas box(const RecipeLine& line);
    void drawWord(Canvas& c, const std::string& word, float cx, float cy, float size, float maxWidth, Rgba color);

    TextPainter& text_;
};

}  // namespace assetgen
