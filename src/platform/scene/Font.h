// Fonts and text layout through FreeType.
//
// Labels measure and draw their text with the real font in every mode
// (headless too), so a layout computed in a test is the layout on screen.
// The pieces:
//   FontLibrary  maps font names to installed font files, owns the FreeType
//                library and caches one FontFace per (file, pixel size).
//   FontFace     one font file at one pixel size; glyph lookup and advances
//                are cached per code point, so measuring again is cheap.
//   TextLayout   lays out UTF-8 text (line breaks on '\n', word wrap inside a
//                box width, per-glyph fallback to a CJK font) and rasterizes
//                it into an RGBA buffer (white, alpha = coverage; the label's
//                colour is applied by the renderer's tint).
//
// Coordinates inside a layout have their origin at the top-left of the box
// and y growing downwards, like the raster they produce.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Geometry.h"

namespace fw {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

struct FreeTypeLibrary;  // shared owner of the FT_Library (Font.cpp)

// One coverage bitmap of a rendered glyph, borrowed from the face: valid until
// the face renders the next glyph.
struct GlyphBitmap {
    int left = 0;  // pen x to the bitmap's left edge
    int top = 0;   // baseline to the bitmap's top row (up positive)
    int width = 0;
    int rows = 0;
    int pitch = 0;                         // bytes per row (may be negative)
    const std::uint8_t* buffer = nullptr;  // 8-bit coverage
};

class FontFace {
public:
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] float pixelSize() const { return pixelSize_; }
    // Pixels above the baseline, pixels below it (positive), baseline to
    // baseline distance.
    [[nodiscard]] float ascender() const { return ascender_; }
    [[nodiscard]] float descender() const { return descender_; }
    [[nodiscard]] float lineHeight() const { return lineHeight_; }

    // The glyph index of a code point, 0 when the face has no glyph for it.
    [[nodiscard]] unsigned glyphIndex(char32_t codePoint);
    // Horizontal advance of a glyph in pixels (hinted, as it is drawn).
    [[nodiscard]] float advance(unsigned glyphIndex);
    // Renders a glyph into 8-bit coverage; false when FreeType fails.
    [[nodiscard]] bool render(unsigned glyphIndex, GlyphBitmap& out);

private:
    friend class FontLibrary;
    FontFace() = default;

    std::shared_ptr<FreeTypeLibrary> library_;
    void* face_ = nullptr;  // FT_Face
    std::string file_;
    float pixelSize_ = 0;
    float ascender_ = 0;
    float descender_ = 0;
    float lineHeight_ = 0;
    std::unordered_map<char32_t, unsigned> indexByCodePoint_;
    std::unordered_map<unsigned, float> advanceByIndex_;
};

class FontLibrary {
public:
    static FontLibrary& getInstance();

    // The font folder: setting "fonts.dir", else /usr/share/fonts.
    [[nodiscard]] std::string fontsDir() const;

    // The file that draws `fontName`: "Arial" (and other sans names) ->
    // Liberation Sans, "Thonburi" and "" -> DejaVu Sans, an existing path to a
    // font file -> itself, any other name -> DejaVu Sans. "" (and one debug
    // log line per name) when that file is not installed.
    [[nodiscard]] std::string fileForName(const std::string& fontName);
    // The same, remembered per name until the font folder is scanned again
    // (a path to a font file is looked up every time). The reference is
    // valid until the next call on the library.
    [[nodiscard]] const std::string& cachedFileForName(const std::string& fontName);

    // Fonts tried, in order, for a code point the chosen font lacks: a CJK
    // font (WenQuanYi Zen Hei, or Noto CJK) when installed, then DejaVu Sans.
    [[nodiscard]] std::vector<std::string> fallbackFiles();

    // The cached face of `file` at `pixelSize`, opened on first use; null
    // (and a debug log line) when the file cannot be opened. Layouts share
    // ownership, so clear() never invalidates a face still in use.
    [[nodiscard]] std::shared_ptr<FontFace> face(const std::string& file, float pixelSize);

    // Forgets cached faces and the scan of the font folder (tests, and after
    // "fonts.dir" changed).
    void clear();

    // A font that may arrive later (the web page fetches its CJK font when
    // needed). The handler is called with the first CJK code point that no
    // installed font draws, once until fontsArrived(); laying out goes on
    // without it (the glyph stays empty).
    using MissingGlyphHandler = std::function<void(char32_t codePoint)>;
    void setMissingGlyphHandler(MissingGlyphHandler handler);
    // Called when font files were added to the font folder: forgets what it
    // found (as clear()), counts a new generation, and marks the scene
    // changed, so that a text laid out with missing glyphs is laid out and
    // drawn again (LabelTTF).
    void fontsArrived();
    // Grows by one with each fontsArrived().
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    // A layout met a code point no installed font draws.
    void noteMissingGlyph(char32_t codePoint);

private:
    FontLibrary() = default;
    [[nodiscard]] std::string findFile(const std::string& fileName);
    void scanIfNeeded();

    std::shared_ptr<FreeTypeLibrary> library_;
    // file -> size key -> face; looked up without building a key.
    std::map<std::string, std::map<long, std::shared_ptr<FontFace>>, std::less<>> faces_;
    std::string scannedDir_;
    bool scanned_ = false;
    std::map<std::string, std::string> pathByFileName_;  // base name -> full path
    std::map<std::string, std::string, std::less<>> fileByFontName_;  // cachedFileForName, this scan
    std::map<std::string, bool> loggedMissing_;
    MissingGlyphHandler missingGlyph_;
    bool askedForGlyphs_ = false;
    std::uint64_t generation_ = 0;
};

namespace detail {
// A layout in progress: one code point resolved to a glyph, and one line
// (items [begin, end)). Kept by each TextLayout between layouts.
struct LayoutItem {
    char32_t cp = 0;
    std::uint16_t face = 0;
    unsigned index = 0;
    float advance = 0;
};
struct LayoutLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;
    bool ellipsis = false;  // "…" follows the line's last glyph
};
}  // namespace detail

// The smallest font size a text in a box shrinks to (points, before the
// node's scale) when it does not fit the box at its own size; a label of a
// smaller size keeps its own.
constexpr float kMinFontSize = 10;

// What a text is laid out with. A text in a box (both dimensions set) fits
// it by construction: it wraps at word boundaries (between CJK characters),
// and while its lines are taller than the box or a word is wider, it is laid
// out again one point smaller, down to the minimum font size; what still
// does not fit is cut at the last whole glyph that leaves room for "…"
// (lines beyond the box dropped, the last one shown ending in "…").
struct TextStyle {
    std::string fontName;
    float fontSize = 12;
    float minFontSize = kMinFontSize;
    bool fitBox = true;  // false: overflow the box at the font size (a text field)
    Size dimensions;  // box; 0 width = no wrapping, 0 height = natural height
    TextAlignment hAlign = TextAlignment::Left;
    VerticalTextAlignment vAlign = VerticalTextAlignment::Top;
};

class TextLayout {
public:
    struct Glyph {
        std::uint16_t face = 0;  // index into the layout's faces
        unsigned index = 0;      // glyph index in that face
        float x = 0;             // pen position, box space
        float baseline = 0;      // baseline y, box space (down positive)
    };

    // Lays out `utf8` (invalid bytes become U+FFFD). False, and an empty
    // layout of size 0 x 0, when the font's file is missing.
    bool layout(const std::string& utf8, const TextStyle& style);

    // Size of the laid-out text itself (widest line x lines x line height).
    [[nodiscard]] Size textSize() const { return textSize_; }
    // The label's content size: the style's dimensions where set, else the
    // text's size rounded up to whole pixels.
    [[nodiscard]] Size boxSize() const { return boxSize_; }
    [[nodiscard]] int lineCount() const { return lineCount_; }
    // The size the text was set at: the style's, or smaller to fit its box.
    [[nodiscard]] float fontSize() const { return fontSize_; }
    // Whether the text did not fit its box even at the minimum size and was
    // shortened with "…".
    [[nodiscard]] bool shortened() const { return shortened_; }
    // Whether a code point of the text was drawn by no installed font (its
    // glyph is empty), and the font library's generation it was set in.
    [[nodiscard]] bool missingGlyphs() const { return missingGlyphs_; }
    [[nodiscard]] std::uint64_t fontGeneration() const { return fontGeneration_; }
    [[nodiscard]] const std::vector<Glyph>& glyphs() const { return glyphs_; }
    [[nodiscard]] const std::vector<std::shared_ptr<FontFace>>& faces() const { return faces_; }

    // Draws the layout into a fresh RGBA buffer of boxSize() (rounded up):
    // white pixels whose alpha is the glyph coverage. Empty when the box is.
    [[nodiscard]] std::vector<std::uint8_t> rasterize(int& width, int& height) const;

private:
    struct Resolved;
    void clearLayout();
    // Resolves and wraps the text at `size`; false when the font is missing.
    // `brokeWord` tells whether a word had to be split across lines.
    bool setAt(const std::string& utf8, const TextStyle& style, float size, bool& brokeWord);
    [[nodiscard]] bool fitsBox(const Size& box) const;
    void ellipsise(const Size& box);
    void place(const TextStyle& style);

    std::vector<std::shared_ptr<FontFace>> faces_;
    std::vector<Glyph> glyphs_;
    // Working buffers, kept so that laying out a new text (a counter that
    // changes) allocates nothing once they are large enough.
    std::u32string text_;
    std::vector<detail::LayoutItem> items_;
    std::vector<detail::LayoutLine> lines_;
    Size textSize_;
    Size boxSize_;
    int lineCount_ = 0;
    bool missingGlyphs_ = false;
    std::uint64_t fontGeneration_ = 0;
    float fontSize_ = 0;
    bool shortened_ = false;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    detail::LayoutItem ellipsisItem_;
};

// Decodes UTF-8; invalid or truncated sequences become U+FFFD.
[[nodiscard]] std::u32string decodeUtf8(const std::string& utf8);
// The same into `out` (replaced, its buffer reused).
void decodeUtf8(const std::string& utf8, std::u32string& out);

}  // namespace fw
