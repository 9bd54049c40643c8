// Text on pictures, rasterised with FreeType from the installed fonts: a
// Latin face (DejaVu Sans Bold, else Liberation Sans Bold) and a CJK face
// (WenQuanYi Zen Hei) for every code point from U+2E80 up.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct TextStyle {
    float pixelSize = 20;
    Rgba color{255, 255, 255, 255};
    Rgba outline{0, 0, 0, 200};
    int outlineWidth = 2;  // 0 = none
};

class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Opens the faces from the first folder of `fontDirs` that holds them
    // (searched recursively one level). False and a message on stderr when
    // no Latin or no CJK face is found.
    [[nodiscard]] bool open(const std::vector<std::string>& fontDirs);

    // Width and height in pixels of one line at the given size.
    [[nodiscard]] Vec2 measure(const std::string& utf8, float pixelSize);
    // Draws one line centred on (cx, cy); the size shrinks until the text
    // fits into maxWidth (when maxWidth > 0).
    void drawCentered(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle style, float maxWidth = 0);
    // Draws lines left-aligned from (x, top), wrapping at maxWidth.
    void drawWrapped(Canvas& canvas, const std::string& utf8, float x, float top, float maxWidth, TextStyle style);

private:
    // Notes the drawn text on the canvas (Canvas::noteText).
    static void noteText(Canvas& canvas, const std::string& utf8, Vec2 at, Vec2 size, float pixelSize,
                         const TextStyle& style, bool tooWide);

    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace assetgen
