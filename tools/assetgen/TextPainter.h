// Text on pictures, rasterised with FreeType from the installed fonts: a
// Latin face (DejaVu Sans Bold, else Liberation Sans Bold) and a CJK face
// (WenQuanYi Zen Hei) for every code point from U+2E80 up.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

// The smallest size a text on a picture may shrink to before it counts as
// not fitting its box; below it a player cannot read it at the design size.
constexpr float kMinTextPixels = 11;

struct TextStyle {
    float pixelSize = 20;
    float minPixelSize = kMinTextPixels;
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
    // fits into maxWidth (when maxWidth > 0), down to the style's minimum.
    void drawCentered(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle style, float maxWidth = 0);
    // Draws the text left-aligned into the box (x, top, width, height):
    // lines wrap at blanks (between any two CJK characters), and the size
    // shrinks from the style's until every line fits the box, down to the
    // style's minimum.
    void drawInBox(Canvas& canvas, const std::string& utf8, float x, float top, float width, float height,
                   TextStyle style);

    // What the texts drawn next are, for a text that does not fit: a key and
    // a language ("story 3", "en"). Empty names the text by its first words.
    void setSubject(std::string key, std::string language);
    // One line for every text that did not fit its box even at the minimum
    // size since the last call ("text 'help1' (en) does not fit its 600x50
    // box ..."); the list is emptied.
    [[nodiscard]] std::vector<std::string> takeMisfits();

private:
    // Notes the drawn text on the canvas (Canvas::noteText).
    static void noteText(Canvas& canvas, const std::string& utf8, Vec2 at, Vec2 size, float pixelSize,
                         const TextStyle& style, bool tooWide);

    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace assetgen
