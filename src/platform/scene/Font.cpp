// [SECTION] FreeType library owner
// [SECTION] FontFace
// [SECTION] FontLibrary: names, files, face cache
// [SECTION] UTF-8
// [SECTION] TextLayout: resolving, wrapping, placing
// [SECTION] TextLayout: rasterizing
#include "platform/scene/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/scene/SceneChanges.h"

namespace fw {

// [SECTION] FreeType library owner

// Faces keep the library alive, so a face outliving the FontLibrary (a label
// destroyed during static destruction) still closes cleanly.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        // Initialisation is tried only once: FontLibrary keeps this object even after a failure.
        // The null pointer then makes face() return null and the destructor skip FT_Done_FreeType.
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            FW_LOGD("FONT", "FreeType failed to initialise");
        }
    }
    ~FreeTypeLibrary() {
        if (library) FT_Done_FreeType(library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

// [SECTION] FontFace

namespace {
// The header stores the face as void* so that it needs no FreeType include; the cast back happens
// here.
FT_Face ft(void* face) {
    return static_cast<FT_Face>(face);
}
// Shared by advance() and render(), so that the hinted advance used for wrapping belongs to the
// same glyph shape that is drawn. Different flags in one of them would make measured and drawn
// text drift apart.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
}  // namespace

// The body runs before the members are destroyed, so library_ still holds FreeType open while the
// face is closed.
FontFace::~FontFace() {
    if (face_) FT_Done_Face(ft(face_));
}

// A result of 0 is cached as well, so a code point the face lacks costs one FreeType lookup, not
// one per layout.
unsigned FontFace::glyphIndex(char32_t codePoint) {
    auto it = indexByCodePoint_.find(codePoint);
    if (it != indexByCodePoint_.end()) return it->second;
    unsigned index = FT_Get_Char_Index(ft(face_), static_cast<FT_ULong>(codePoint));
    indexByCodePoint_.emplace(codePoint, index);
    return index;
}

float FontFace::advance(unsigned glyphIndex) {
    auto it = advanceByIndex_.find(glyphIndex);
    if (it != advanceByIndex_.end()) return it->second;
    float advance = 0;
    if (FT_Load_Glyph(ft(face_), glyphIndex, kLoadFlags) == 0) {
        // FreeType gives the advance in 1/64 pixel: 640 becomes 10 px. A glyph that fails to load
        // gets advance 0, and that 0 is cached too.
        advance = static_cast<float>(ft(face_)->glyph->advance.x) / 64.0f;
    }
    advanceByIndex_.emplace(glyphIndex, advance);
    return advance;
}

// The returned buffer points into the face's single glyph slot. Any later load on the same face
// overwrites it, including an advance() call that misses its cache, so the pixels must be used
// before either.
bool FontFace::render(unsigned glyphIndex, GlyphBitmap& out) {
    out = GlyphBitmap{};
    FT_Face face = ft(face_);
    if (FT_Load_Glyph(face, glyphIndex, kLoadFlags | FT_LOAD_RENDER) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // Callers read one byte of coverage per pixel, so any other pixel format counts as a failure.
    // `out` has been reset by then and its buffer is null.
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(slot->bitmap.width);
    out.rows = static_cast<int>(slot->bitmap.rows);
    out.pitch = slot->bitmap.pitch;
    out.buffer = slot->bitmap.buffer;
    return true;
}

// [SECTION] FontLibrary: names, files, face cache

namespace {

constexpr const char* kDefaultFontsDir = "/usr/share/fonts";
constexpr const char* kDefaultFile = "DejaVuSans.ttf";

// Font names the game uses, mapped to metric-compatible installed fonts.
struct FontAlias {
    const char* name;
    const char* file;
};
// Names are compared exactly, including case. fileForName() walks the whole table without
// stopping, so if a name were listed twice the later entry would win.
constexpr FontAlias kAliases[] = {
    {"", "DejaVuSans.ttf"},
    {"Thonburi", "DejaVuSans.ttf"},
    {"Arial", "LiberationSans-Regular.ttf"},
    {"ArialMT", "LiberationSans-Regular.ttf"},
    {"Helvetica", "LiberationSans-Regular.ttf"},
    {"Arial-BoldMT", "LiberationSans-Bold.ttf"},
    {"Arial Bold", "LiberationSans-Bold.ttf"},
    {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
    {"Times New Roman", "LiberationSerif-Regular.ttf"},
    {"Courier New", "LiberationMono-Regular.ttf"},
    {"Courier", "LiberationMono-Regular.ttf"},
};

// Fallbacks for code points the chosen font lacks, first installed wins for
// CJK; DejaVu Sans covers most other scripts and symbols.
constexpr const char* kCjkFiles[] = {
    "wqy-zenhei.ttc",
    "NotoSansCJK-Regular.ttc",
    "NotoSansCJKsc-Regular.otf",
    "NotoSansSC-Regular.otf",
};

bool looksLikeFontFile(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string e(ext);
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // name shorter than the extension.
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf") || ends(".TTF");
}

// Size in 1/64 pixel, the unit FT_Set_Char_Size takes: 12.5 gives 800, and anything below one
// pixel gives 64. Sizes that round to the same key share one face.
long sizeKey(float pixelSize) {
    return std::lround(std::max(pixelSize, 1.0f) * 64.0f);
}

}  // namespace

FontLibrary& FontLibrary::getInstance() {
    static FontLibrary library;
    return library;
}

std::string FontLibrary::fontsDir() const {
    return Settings::instance().get("fonts.dir", kDefaultFontsDir);
}

// Called before each use of the file index. It returns at once unless this is the first scan,
// clear() was called, or the folder setting has changed since the last scan.
void FontLibrary::scanIfNeeded() {
    // Static, so no string is built per call and the reference below stays valid if the setting
    // falls back to this default.
    static const std::string defaultDir = kDefaultFontsDir;
    const std::string& dir = Settings::instance().view("fonts.dir", defaultDir);
    if (scanned_ && dir == scannedDir_) return;
    scanned_ = true;
    scannedDir_ = dir;
    // Both maps describe the previous scan and must go together. faces_ can stay, because it is
    // keyed by file path and not by font name.
    pathByFileName_.clear();
    fileByFontName_.clear();
    std::vector<std::string> paths;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(dir, ec), end;
    // Errors go to `ec` instead of throwing, so a missing folder simply gives an empty index.
    // increment() sets `ec` anew: a failed file check skips one entry, while a failed directory
    // step ends the walk and keeps what was found.
    for (; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) paths.push_back(it->path().string());
    }
    // Sorted, so that the same name always resolves to the same file.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        // emplace keeps the first entry, so of a/X.ttf and b/X.ttf the one in `a` is used.
        pathByFileName_.emplace(std::filesystem::path(path).filename().string(), path);
    }
}

std::string FontLibrary::findFile(const std::string& fileName) {
    scanIfNeeded();
    auto it = pathByFileName_.find(fileName);
    return it == pathByFileName_.end() ? std::string() : it->second;
}

std::string FontLibrary::fileForName(const std::string& fontName) {
    // Stays in force for a name that is neither an alias nor a font file name.
    std::string fileName = kDefaultFile;
    for (const FontAlias& alias : kAliases) {
        if (fontName == alias.name) fileName = alias.file;
    }
    // A name with a font extension is first tried as a path, outside the font folder too. If no
    // such file exists, only its base name is searched for in the scan: "x/Foo.ttf" looks for
    // "Foo.ttf". When that is missing as well the result is "", not the default font.
    if (looksLikeFontFile(fontName)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(fontName, ec)) return fontName;
        fileName = std::filesystem::path(fontName).filename().string();
    }
    std::string path = findFile(fileName);
    if (path.empty() && !loggedMissing_[fontName]) {
        loggedMissing_[fontName] = true;
        FW_LOGD("FONT", "font '%s' (%s) is not installed under %s", fontName.c_str(), fileName.c_str(),
                scannedDir_.c_str());
    }
    return path;
}

const std::string& FontLibrary::cachedFileForName(const std::string& fontName) {
    // Must come before the lookup: when the folder has changed, this empties fileByFontName_, and
    // otherwise a path from the old folder could be returned.
    scanIfNeeded();
    if (looksLikeFontFile(fontName)) {
        // emplace does not replace an existing entry, so the old one is erased to let the fresh
        // lookup in.
        fileByFontName_.erase(fontName);
        return fileByFontName_.emplace(fontName, fileForName(fontName)).first->second;
    }
    auto it = fileByFontName_.find(fontName);
    // An empty result is remembered too, so a missing font is not searched for again until the
    // next scan.
    if (it == fileByFontName_.end()) it = fileByFontName_.emplace(fontName, fileForName(fontName)).first;
    return it->second;
}

// At most two files. The loop stops at the first CJK font found, so the order of kCjkFiles is the
// order of preference.
std::vector<std::string> FontLibrary::fallbackFiles() {
    std::vector<std::string> files;
    for (const char* name : kCjkFiles) {
        std::string path = findFile(name);
        if (!path.empty()) {
            files.push_back(path);
            break;
        }
    }
    std::string dejavu = findFile(kDefaultFile);
    if (!dejavu.empty()) files.push_back(dejavu);
    return files;
}

// Only successes are cached; a file that fails to open or to take the size is tried again, and
// logged again, on the next call.
std::shared_ptr<FontFace> FontLibrary::face(const std::string& file, float pixelSize) {
    const long size = sizeKey(pixelSize);
    if (auto byFile = faces_.find(file); byFile != faces_.end()) {
        if (auto it = byFile->second.find(size); it != byFile->second.end()) return it->second;
    }
    if (!library_) library_ = std::make_shared<FreeTypeLibrary>();
    if (!library_->library) return nullptr;

    FT_Face face = nullptr;
    // Face index 0 takes the first font of a .ttc collection.
    if (FT_New_Face(library_->library, file.c_str(), 0, &face) != 0) {
        FW_LOGD("FONT", "cannot open font file %s", file.c_str());
        return nullptr;
    }
    // At 72 dpi one point equals one pixel, so the key serves directly as the character size in
    // 1/64 units. Width 0 means the same as the height.
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
        FW_LOGD("FONT", "font %s cannot be sized to %.2f px", file.c_str(), static_cast<double>(pixelSize));
        // No FontFace owns the handle yet, so it has to be closed by hand on this path.
        FT_Done_Face(face);
        return nullptr;
    }
    // make_shared cannot reach the private constructor; FontLibrary can, as a friend.
    std::shared_ptr<FontFace> result(new FontFace());
    result->library_ = library_;
    result->face_ = face;
    result->file_ = file;
    // Taken from the key and not from the argument, so it is the size really set, after rounding
    // and the one-pixel minimum.
    result->pixelSize_ = static_cast<float>(size) / 64.0f;
    result->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    // FreeType's descender is negative below the baseline; it is negated here so that heights can
    // be added up.
    result->descender_ = static_cast<float>(-face->size->metrics.descender) / 64.0f;
    result->lineHeight_ = std::max(static_cast<float>(face->size->metrics.height) / 64.0f,
                                   result->ascender_ + result->descender_);
    faces_[file][size] = result;
    return result;
}

// library_, the generation and the missing-glyph handler are kept. scannedDir_ may stay as it is,
// because scanned_ alone forces the next scan.
void FontLibrary::clear() {
    faces_.clear();
    scanned_ = false;
    pathByFileName_.clear();
    fileByFontName_.clear();
    loggedMissing_.clear();
}

void FontLibrary::setMissingGlyphHandler(MissingGlyphHandler handler) {
    missingGlyph_ = std::move(handler);
    // A new handler gets its own first call even if the previous one was already asked.
    askedForGlyphs_ = false;
}

void FontLibrary::fontsArrived() {
    clear();
    // setAt() copies this number into each layout, which lets a caller tell a layout made before
    // the new fonts from one made after.
    ++generation_;
    askedForGlyphs_ = false;
    SceneChanges::note();
}

void FontLibrary::noteMissingGlyph(char32_t codePoint) {
    if (askedForGlyphs_ || !missingGlyph_) return;
    // Set before the call, so that a handler which lays out text does not call itself again, and
    // one which calls fontsArrived() at once does not have its reset overwritten.
    askedForGlyphs_ = true;
    missingGlyph_(codePoint);
}

// [SECTION] UTF-8

std::u32string decodeUtf8(const std::string& utf8) {
    std::u32string out;
    decodeUtf8(utf8, out);
    return out;
}

void decodeUtf8(const std::string& utf8, std::u32string& out) {
    out.clear();
    // Each code point takes at least one byte, so the byte count is enough room and push_back
    // never reallocates.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // The lead byte's high bits give the number of continuation bytes: 0xxxxxxx none, 110xxxxx
        // one, 1110xxxx two, 11110xxx three. Anything else, such as a stray continuation byte,
        // gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The last byte needed is at i + extra, which must lie inside the string. E4 B8 at the
        // very end needs a third byte, so each of the two bytes becomes its own U+FFFD.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= n)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. E4 BD A0 starts as 4, becomes 0x13D and ends as 0x4F60.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after it survives: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// [SECTION] TextLayout: resolving, wrapping, placing

namespace {

// The no-break space U+00A0 is left out, so it offers no line break.
bool isSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000;
}

// Scripts written without spaces: a line may break before or after any of
// their characters.
bool isIdeographic(char32_t cp) {
    // Besides line breaking, this decides which missing code points are reported to the
    // missing-glyph handler.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

using Item = detail::LayoutItem;
using Line = detail::LayoutLine;

// Width of items [begin, end) without the spaces that end the line.
float lineWidth(const std::vector<Item>& items, std::size_t begin, std::size_t end) {
    while (end > begin && isSpace(items[end - 1].cp)) --end;
    float width = 0;
    for (std::size_t i = begin; i < end; ++i) width += items[i].advance;
    return width;
}

// Greedy wrapping of one paragraph [begin, end) into `lines`; maxWidth <= 0
// keeps it on one line.
void wrapParagraph(const std::vector<Item>& items, std::size_t begin, std::size_t end, float maxWidth,
                   std::vector<Line>& lines, bool& brokeWord) {
    std::size_t start = begin;
    // A do loop, so that an empty paragraph still yields one empty line and a blank line in the
    // text keeps its height.
    do {
        float x = 0;
        std::size_t lastBreak = start;
        std::size_t j = start;
        for (; j < end; ++j) {
            const Item& item = items[j];
            // `j > start` puts at least one item on every line, so the loop advances even when one
            // glyph is wider than the box. Spaces never cause a break; they hang over the edge and
            // lineWidth() ignores them at the line's end.
            if (maxWidth > 0 && j > start && !isSpace(item.cp) && x + item.advance > maxWidth) break;
            x += item.advance;
            bool breakAfter =
                isSpace(item.cp) || isIdeographic(item.cp) || (j + 1 < end && isIdeographic(items[j + 1].cp));
            if (breakAfter) lastBreak = j + 1;
        }
        // With advances of 10 and a width of 40, "ab cd" overflows at 'd' and goes back to the
        // break after the space, giving "ab " and "cd". "abcde" has no break, so it is cut at the
        // overflow into "abcd" and "e".
        std::size_t lineEnd = j == end ? end : (lastBreak > start ? lastBreak : j);
        // Tells layout() to try a smaller size before accepting a split word.
        if (j != end && lastBreak <= start) brokeWord = true;
        lines.push_back({start, lineEnd, lineWidth(items, start, lineEnd)});
        start = lineEnd;
        if (start < end) {
            while (start < end && isSpace(items[start].cp)) ++start;
            if (start == end) break;
        }
    } while (start < end);
}

}  // namespace

// Called at the start of every setAt(), so that the metrics, which are built up as maxima, do not
// carry over from a larger size. The vectors keep their capacity.
void TextLayout::clearLayout() {
    faces_.clear();
    glyphs_.clear();
    lines_.clear();
    textSize_ = Size();
    boxSize_ = Size();
    lineCount_ = 0;
    shortened_ = false;
    ascender_ = descender_ = lineHeight_ = 0;
    missingGlyphs_ = false;
}

bool TextLayout::layout(const std::string& utf8, const TextStyle& style) {
    const bool boxed = style.fitBox && style.dimensions.width > 0 && style.dimensions.height > 0;
    // Never above the style's own size: 24 with a minimum of 10 may shrink to 10, while 8 stays at
    // 8.
    const float floor = std::min(style.fontSize, std::max(style.minFontSize, 1.0f));
    float size = style.fontSize;
    for (;;) {
        bool brokeWord = false;
        if (!setAt(utf8, style, size, brokeWord)) {
            clearLayout();
            return false;
        }
        // Without a box to fit, the first attempt is final. In a box, a split word counts as not
        // fitting.
        if (!boxed || (!brokeWord && fitsBox(style.dimensions))) break;
        // At the floor a split word is accepted as long as the lines fit; only a real overflow is
        // shortened.
        if (size <= floor) {
            if (!fitsBox(style.dimensions)) ellipsise(style.dimensions);
            break;
        }
        // The last step is cut short to land on the floor: 12.5, 11.5, 10.5, 10.
        size = std::max(floor, size - 1);
    }
    fontSize_ = size;
    // Runs after any shortening, because it turns the final lines_ into glyph positions.
    place(style);
    return true;
}

bool TextLayout::setAt(const std::string& utf8, const TextStyle& style, float size, bool& brokeWord) {
    clearLayout();
    FontLibrary& library = FontLibrary::getInstance();
    fontGeneration_ = library.generation();
    const std::string& file = library.cachedFileForName(style.fontName);
    std::shared_ptr<FontFace> primary = file.empty() ? nullptr : library.face(file, size);
    if (!primary) return false;
    // The chosen font must be face 0, because a LayoutItem refers to face 0 until a fallback
    // replaces it.
    faces_.push_back(primary);

    // Resolve every code point to a face and glyph; fallback faces are opened
    // only when a code point needs them.
    decodeUtf8(utf8, text_);
    const std::u32string& text = text_;
    std::vector<Item>& items = items_;
    items.clear();
    items.reserve(text.size());
    std::vector<std::string> fallbacks;
    bool fallbacksKnown = false;
    auto resolve = [&](char32_t cp, Item& item) {
        // Tabs and U+3000 are measured as an ordinary space of the chosen font, and spaces never
        // go to the fallbacks.
        item.index = primary->glyphIndex(isSpace(cp) ? U' ' : cp);
        if (item.index == 0 && !isSpace(cp)) {
            if (!fallbacksKnown) {
                fallbacks = library.fallbackFiles();
                fallbacksKnown = true;
            }
            for (const std::string& fallbackFile : fallbacks) {
                std::shared_ptr<FontFace> face = library.face(fallbackFile, size);
                unsigned index = face ? face->glyphIndex(cp) : 0;
                if (index == 0) continue;
                auto found = std::find(faces_.begin(), faces_.end(), face);
                // When the face is new, `found` is end(), so the difference is the index it gets
                // from push_back. It is computed first because push_back may invalidate the
                // iterator.
                item.face = static_cast<std::uint16_t>(found - faces_.begin());
                if (found == faces_.end()) faces_.push_back(face);
                item.index = index;
                break;
            }
            // Other scripts are not reported. Their items keep index 0 of the chosen font, which
            // is its missing-glyph shape.
            if (item.index == 0 && isIdeographic(cp)) {
                missingGlyphs_ = true;
                library.noteMissingGlyph(cp);
            }
        }
        item.advance = faces_[item.face]->advance(item.index);
    };
    for (char32_t cp : text) {
        Item item;
        item.cp = cp;
        if (cp != U'\n' && cp != U'\r') resolve(cp, item);
        // '\n' stays as an item with no advance to mark the paragraph's end. '\r' is dropped, so
        // "\r\n" breaks once.
        if (cp != U'\r') items.push_back(item);
    }
    ellipsisItem_ = Item{};
    ellipsisItem_.cp = U'\u2026';
    // Resolved at every size, because its advance depends on the size and ellipsise() needs it. If
    // it comes from a fallback, that face also counts in the line metrics below.
    resolve(ellipsisItem_.cp, ellipsisItem_);

    // Lines: paragraphs split on '\n', each wrapped inside the box width.
    std::vector<Line>& lines = lines_;
    lines.clear();
    std::size_t paragraph = 0;
    // Runs one past the end to close the last paragraph. "a\n" gives two lines, the second empty,
    // while empty text gives none.
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i == items.size() || items[i].cp == U'\n') {
            if (i == items.size() && items.empty()) break;
            wrapParagraph(items, paragraph, i, style.dimensions.width, lines, brokeWord);
            paragraph = i + 1;
        }
    }

    // All lines share one height, taken from every face in use, so a single fallback glyph can
    // make the whole text taller.
    for (const auto& face : faces_) {
        ascender_ = std::max(ascender_, face->ascender());
        descender_ = std::max(descender_, face->descender());
        lineHeight_ = std::max(lineHeight_, face->lineHeight());
    }
    // The two maxima may come from different faces. Ascender 10 and descender 2 in one, 8 and 5 in
    // another, need 15, even if neither face asks for more than 13.
    lineHeight_ = std::max(lineHeight_, ascender_ + descender_);
    return true;
}

// The lines' glyphs reach from the first line's top to the last one's
// descent: the box must hold that, and every line's width.
bool TextLayout::fitsBox(const Size& box) const {
    constexpr float kSlack = 1;  // a pixel of rounding
    for (const Line& line : lines_)
        if (line.width > box.width + kSlack) return false;
    if (lines_.empty()) return true;
    // The last line counts only its ascender and descender, not the full line height: three lines
    // of 14 with 10 above and 3 below need 41, not 42.
    const float inked = lineHeight_ * static_cast<float>(lines_.size() - 1) + ascender_ + descender_;
    return inked <= box.height + kSlack;
}

void TextLayout::ellipsise(const Size& box) {
    shortened_ = true;
    // One line is kept even when the box is lower than a single line.
    std::size_t keep = 1;
    // Adds a line while one more would fit. For a height of 30, line height 14 and 13 for ascender
    // plus descender, two lines need 27 and fit, three need 41 and do not.
    while (keep < lines_.size() &&
           lineHeight_ * static_cast<float>(keep) + ascender_ + descender_ <= box.height + 1)
        ++keep;
    if (keep < lines_.size()) {
        lines_.resize(keep);
        // Marked even if this line fits the width, since the text after it was dropped.
        lines_.back().ellipsis = true;
    }
    for (Line& line : lines_) {
        // Every remaining line that is too wide is shortened as well, not just the last one.
        if (!line.ellipsis && line.width <= box.width + 1) continue;
        line.ellipsis = true;
        // Whole glyphs only, and no blank before the "…".
        while (line.end > line.begin &&
               (lineWidth(items_, line.begin, line.end) + ellipsisItem_.advance > box.width ||
                isSpace(items_[line.end - 1].cp)))
            --line.end;
        // Includes the "…", so place() aligns the line together with it. If all glyphs were
        // removed, the "…" stands alone and may still be wider than the box.
        line.width = lineWidth(items_, line.begin, line.end) + ellipsisItem_.advance;
    }
}

void TextLayout::place(const TextStyle& style) {
    glyphs_.clear();
    const std::vector<Item>& items = items_;
    const std::vector<Line>& lines = lines_;
    float textWidth = 0;
    for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
    lineCount_ = static_cast<int>(lines.size());
    textSize_ = Size(textWidth, lineHeight_ * static_cast<float>(lineCount_));
    boxSize_ = Size(style.dimensions.width > 0 ? style.dimensions.width : std::ceil(textSize_.width),
                    style.dimensions.height > 0 ? style.dimensions.height : std::ceil(textSize_.height));

    float top = 0;
    // Text taller than the box gives a negative top for Center and Bottom; rasterize() clips what
    // falls outside.
    if (style.vAlign == VerticalTextAlignment::Center) top = (boxSize_.height - textSize_.height) / 2;
    if (style.vAlign == VerticalTextAlignment::Bottom) top = boxSize_.height - textSize_.height;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = 0;
        if (style.hAlign == TextAlignment::Center) x = (boxSize_.width - line.width) / 2;
        if (style.hAlign == TextAlignment::Right) x = boxSize_.width - line.width;
        // For a box height of 40 and one centred line of height 14 with ascender 10, top is 13 and
        // the baseline 23.
        float baseline = top + lineHeight_ * static_cast<float>(l) + ascender_;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            // Spaces produce no glyph, but their advance still moves the pen.
            if (!isSpace(item.cp) && item.cp != U'\n')
                glyphs_.push_back({item.face, item.index, x, baseline});
            x += item.advance;
        }
        if (line.ellipsis) glyphs_.push_back({ellipsisItem_.face, ellipsisItem_.index, x, baseline});
    }
}

// [SECTION] TextLayout: rasterizing

std::vector<std::uint8_t> TextLayout::rasterize(int& width, int& height) const {
    width = static_cast<int>(std::ceil(boxSize_.width));
    height = static_cast<int>(std::ceil(boxSize_.height));
    if (width <= 0 || height <= 0) {
        width = height = 0;
        return {};
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // Colour is white even where alpha is 0, so that blending between neighbouring pixels changes
    // only the alpha and leaves no dark edge.
    for (std::size_t p = 0; p < rgba.size(); p += 4) rgba[p] = rgba[p + 1] = rgba[p + 2] = 255;

    GlyphBitmap bitmap;
    for (const Glyph& glyph : glyphs_) {
        // A glyph that cannot be rendered is left out and the others keep their places.
        if (!faces_[glyph.face]->render(glyph.index, bitmap) || !bitmap.buffer) continue;
        // The pen is rounded to whole pixels, because the bitmap was hinted for the pixel grid and
        // is copied without resampling.
        int originX = static_cast<int>(std::lround(glyph.x)) + bitmap.left;
        // `top` counts upwards while y grows downwards: baseline 23 and top 9 start the bitmap at
        // row 14.
        int originY = static_cast<int>(std::lround(glyph.baseline)) - bitmap.top;
        for (int row = 0; row < bitmap.rows; ++row) {
            int y = originY + row;
            if (y < 0 || y >= height) continue;
            // Rows are stepped by pitch, not width, since they may be padded; the signed type
            // keeps a negative pitch intact.
            const std::uint8_t* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            for (int col = 0; col < bitmap.width; ++col) {
                int x = originX + col;
                if (x < 0 || x >= width) continue;
                std::uint8_t& alpha = rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
                // The maximum keeps both glyphs where their bitmaps overlap; plain assignment
                // would let the empty corner of one erase the other.
                alpha = std::max(alpha, src[col]);
            }
        }
    }
    return rgba;
}

}  // namespace fw
