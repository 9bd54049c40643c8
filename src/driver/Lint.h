// The layout lint: what a player would find wrong on the screen showing now,
// read from the node tree and from a picture of it.
//
// Four rules, each finding naming the node by its id in `dump scene` order:
//   fit       a label's glyphs (inked pixels, the text laid out without the
//             box's height) reach beyond its box, or leave the window; inside a
//             clipping scroll view the view counts instead of the window,
//             along the axes the view does not scroll (a row half scrolled
//             out of a list is scrolling, a row too wide for it is cut);
//             a label on a button leaves the button.
//   overlap   a menu item overlaps another one (more than 1 point each
//             way) or lies partly outside the window. While a modal dialog
//             is on stage only the items of the topmost dialog, and those
//             drawn after it, count: the rest sit under it and hear no touch.
//   contrast  the label's own colour (its opacity composited over the
//             background) against the median luminance of the picture's
//             pixels around its glyphs (no glyph covers them, within its box
//             and a 3-pixel ring around it) is below 4.5:1, or below 3:1
//             for large text (24 design points and more, its scale counted).
//             A label under the topmost modal dialog, or whose glyphs do not
//             show its colour in the picture (something drawn later covers
//             it), is not measured.
//   script    a text in the other language's script: in English any CJK
//             ideograph, CJK or full-width punctuation or kana; in Chinese
//             a Latin word (a run of letters) that is not in the allowed
//             words (names, units, the game's own name).
// The texts the asset build drew into pictures count as labels too: a
// sprite showing such a picture is checked for the fit (the asset build
// noted the text as cut, or it leaves the window), the script, and the
// contrast of the text's colour, or of its outline where it has one and the
// outline parts it better, against the median of the pixels in a 3-pixel
// ring around it (not while a modal dialog covers it).
// Labels that are hidden, fully transparent, empty or wholly outside the
// window (or their clipping view) are not checked.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/headless/PngWriter.h"

namespace fw {
class Node;
}

namespace driver {

enum class LintLanguage { English, Chinese };

// A text the asset build drew into a picture (config/art-texts.txt).
struct ArtText {
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;  // in the picture's pixels, from its top-left corner
    float pixelSize = 0;
    fw::RgbaImage::Pixel color, outline;
    int outlineWidth = 0;  // 0: no outline
    bool cut = false;      // the room it was given did not hold it
};

struct LintOptions {
    LintLanguage language = LintLanguage::English;
    // Latin words a Chinese text may hold, lower case.
    std::set<std::string> latinWords;
    // The pictures' texts by sprite-frame name or asset file name.
    std::map<std::string, std::vector<ArtText>> artTexts;
};

// Reads config/art-texts.txt into `out`; false when the file is missing.
bool loadArtTexts(const std::string& file, std::map<std::string, std::vector<ArtText>>& out);

struct LintFinding {
    int node = -1;        // id in `dump scene` order; -1 for a message box
    std::string kind;     // the node's kind ("Label", "MenuItemSprite", ...) or "MessageBox"
    std::string rule;     // "fit", "overlap", "contrast" or "script"
    std::string subject;  // the label's text, the item's sprite frame, the box's text
    std::string detail;   // what is wrong, with the figures
};

// Minimum contrast ratios of body text and of large text.
inline constexpr double kBodyContrast = 4.5;
inline constexpr double kLargeContrast = 3.0;
// From this font size (design points, scale counted) a text is large.
inline constexpr float kLargeTextSize = 24;

// Checks the scene rooted at `scene` against `shot`, the picture of it at
// the Director's window size (one pixel a window point).
[[nodiscard]] std::vector<LintFinding> lintScene(fw::Node* scene, const fw::RgbaImage& shot,
                                                 const LintOptions& options);

// What in `utf8` belongs to the other language's script ("" when nothing):
// the first offending character or word, quoted.
[[nodiscard]] std::string foreignScript(const std::string& utf8, const LintOptions& options);

// The contrast ratio of two colours (relative luminance, sRGB), 1..21.
[[nodiscard]] double contrastRatio(const fw::RgbaImage::Pixel& a, const fw::RgbaImage::Pixel& b);

}  // namespace driver
