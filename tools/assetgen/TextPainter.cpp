/*
 * Turns UTF-8 text into pixels with two FreeType faces, shrinking or wrapping it to fit. Text is
 * decoded to code points, then one routine either measures them (null canvas) or blends their
 * glyphs, so measured and drawn widths agree. open() must succeed before measuring or drawing,
 * since the faces are null until then. Texts still too big at the minimum size are drawn anyway
 * and put on a list, labelled by the last setSubject(), which grows until takeMisfits() empties
 * it.
 */
#include "TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace assetgen {

namespace {

// The lead byte gives the length and the following bytes add six bits apiece: E4 B8 AD becomes 4,
// 0x138, then 0x4E2D. A byte matching no lead pattern counts as one character of its own value, so
// the loop keeps advancing.
std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Names form the outer loop, so a preferred font in the last folder beats a second choice in the
// first. Missing folders are skipped, subfolders are searched at any depth, and an empty result
// means not found.
std::string findFont(const std::vector<std::string>& dirs, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        for (const std::string& dir : dirs) {
            std::error_code ec;
            if (!std::filesystem::is_directory(dir, ec)) continue;
            for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
                 it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                if (ec) break;
                if (it->path().filename() == name) return it->path().string();
            }
        }
    }
    return {};
}

bool isCjk(char32_t cp) { return cp >= 0x2E80; }

// Punctuation that must not begin a line of CJK text.
bool closesCjk(char32_t cp) {
    // The ellipsis is U+2026, below the isCjk limit, but a CJK glyph in front of it would still
    // permit a break there; listing it here prevents that.
    static const std::u32string kClosing = U"，。！？、；：）」』》〉】…";
    return kClosing.find(cp) != std::u32string::npos;
}

}  // namespace

struct TextPainter::Impl {
    FT_Library lib = nullptr;
    FT_Face latin = nullptr;
    FT_Face cjk = nullptr;

    FT_Face faceFor(char32_t cp) const { return cp >= 0x2E80 || (cp >= 0x3000 && cp <= 0x303F) ? cjk : latin; }

    // Advances and optionally draws one line; returns its width.
    float run(const std::vector<char32_t>& cps, float size, Canvas* canvas, float x, float baseline, Rgba c) {
        float pen = x;
        for (char32_t cp : cps) {
            FT_Face face = faceFor(cp);
            // Sizes are rounded to whole pixels, so 18.8 measures and draws as 19.
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(size)));
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = face->glyph;
            if (canvas) {
                int gx = int(std::lround(pen)) + g->bitmap_left;
                int gy = int(std::lround(baseline)) - g->bitmap_top;
                for (unsigned row = 0; row < g->bitmap.rows; ++row) {
                    for (unsigned col = 0; col < g->bitmap.width; ++col) {
                        unsigned char v = g->bitmap.buffer[row * g->bitmap.pitch + col];
                        if (v) canvas->blend(gx + int(col), gy + int(row), c, v / 255.0f);
                    }
                }
            }
            // Advances come in 1/64 pixel. The pen keeps the fraction, so rounding does not add up
            // along the line.
            pen += g->advance.x / 64.0f;
        }
        return pen - x;
    }

    // Baseline to baseline, and the depth below the last baseline, in sizes.
    static constexpr float kLineStep = 1.35f;
    static constexpr float kDescent = 0.25f;
    // One size above the first baseline, the descent, and a step per further line: 3 lines at 20
    // px take 25 + 2 * 27 = 79 px.
    static float blockHeight(std::size_t lines, float size) {
        return lines == 0 ? 0 : size * (1 + kDescent) + float(lines - 1) * size * kLineStep;
    }

    void drawLine(Canvas& canvas, const std::vector<char32_t>& cps, float size, float x, float baseline,
                  const TextStyle& style) {
        // The outline is the same text redrawn at offsets around the centre. At width 2 the limit
        // is 5, so (1, 2) is kept and the corner (2, 2) dropped, which rounds it. The coloured
        // text must come last to lie on top.
        for (int dy = -style.outlineWidth; dy <= style.outlineWidth; ++dy) {
            for (int dx = -style.outlineWidth; dx <= style.outlineWidth; ++dx) {
                if ((dx || dy) && dx * dx + dy * dy <= style.outlineWidth * style.outlineWidth + 1) {
                    run(cps, size, &canvas, x + float(dx), baseline + float(dy), style.outline);
                }
            }
        }
        run(cps, size, &canvas, x, baseline, style.color);
    }

    // Lines of `cps` at `size` inside `width`: hard breaks at '\n', soft
    // ones at blanks and between two glyphs of which one is CJK (never
    // before closing CJK punctuation). A word wider than the box stays whole
    // on its line; `widest` then exceeds the width.
    std::vector<std::vector<char32_t>> wrap(const std::vector<char32_t>& cps, float size, float width,
                                            float& widest) {
        std::vector<std::vector<char32_t>> lines;
        std::vector<char32_t> line;
        auto push = [&](std::vector<char32_t> l) {
            while (!l.empty() && l.back() == U' ') l.pop_back();
            // This only raises widest, so the caller resets it to 0 before wrapping again.
            widest = std::max(widest, run(l, size, nullptr, 0, 0, Rgba{}));
            lines.push_back(std::move(l));
        };
        for (char32_t cp : cps) {
            if (cp == U'\n') {
                push(std::move(line));
                line.clear();
                continue;
            }
            if (line.empty() && cp == U' ') continue;
            line.push_back(cp);
            if (width <= 0 || run(line, size, nullptr, 0, 0, Rgba{}) <= width) continue;
            std::size_t cut = 0;
            // Looks backwards for the last place to break, before glyph k. If "ab cd" overflows at
            // 'd', the blank at k = 2 is found: "ab" is pushed and "cd" starts the next line.
            // Stopping above 0 leaves at least one glyph behind.
            for (std::size_t k = line.size() - 1; k > 0; --k) {
                if (line[k] == U' ' || ((isCjk(line[k]) || isCjk(line[k - 1])) && !closesCjk(line[k]))) {
                    cut = k;
                    break;
                }
            }
            // No break place yet: the line keeps growing past the width until a blank or CJK glyph
            // offers one.
            if (cut == 0) continue;
            std::vector<char32_t> rest(line.begin() + long(cut), line.end());
            line.resize(cut);
            push(std::move(line));
            while (!rest.empty() && rest.front() == U' ') rest.erase(rest.begin());
            line = std::move(rest);
        }
        // Empty text still gives one empty line, while a final '\n' adds no further line.
        if (!line.empty() || lines.empty()) push(std::move(line));
        return lines;
    }

    void misfit(const std::string& utf8, float width, float height, float minSize) {
        std::string key = subjectKey.empty() ? "\"" + utf8.substr(0, 40) + "\"" : "'" + subjectKey + "'";
        std::string language = subjectLanguage.empty() ? "" : " (" + subjectLanguage + ")";
        char box[96];
        std::snprintf(box, sizeof box, " does not fit its %dx%d box even at %g px", int(std::lround(width)),
                      int(std::lround(height)), double(minSize));
        misfits.push_back("text " + key + language + box);
    }

    std::string subjectKey;
    std::string subjectLanguage;
    std::vector<std::string> misfits;
};

TextPainter::TextPainter() : impl_(new Impl) {}

TextPainter::~TextPainter() {
    // Faces go before the library, because FT_Done_FreeType also frees the faces that belong to
    // it.
    if (impl_->latin) FT_Done_Face(impl_->latin);
    if (impl_->cjk) FT_Done_Face(impl_->cjk);
    if (impl_->lib) FT_Done_FreeType(impl_->lib);
    delete impl_;
}

bool TextPainter::open(const std::vector<std::string>& fontDirs) {
    if (FT_Init_FreeType(&impl_->lib) != 0) return false;
    std::string latin = findFont(fontDirs, {"DejaVuSans-Bold.ttf", "LiberationSans-Bold.ttf", "DejaVuSans.ttf"});
    std::string cjk = findFont(fontDirs, {"wqy-zenhei.ttc", "wqy-microhei.ttc"});
    if (latin.empty() || cjk.empty()) {
        std::fprintf(stderr, "assetgen: fonts not found (latin '%s', cjk '%s')\n", latin.c_str(), cjk.c_str());
        return false;
    }
    if (FT_New_Face(impl_->lib, latin.c_str(), 0, &impl_->latin) != 0 ||
        FT_New_Face(impl_->lib, cjk.c_str(), 0, &impl_->cjk) != 0) {
        std::fprintf(stderr, "assetgen: cannot open fonts %s / %s\n", latin.c_str(), cjk.c_str());
        return false;
    }
    return true;
}

Vec2 TextPainter::measure(const std::string& utf8, float pixelSize) {
    std::vector<char32_t> cps = decodeUtf8(utf8);
    return Vec2{impl_->run(cps, pixelSize, nullptr, 0, 0, Rgba{}), pixelSize * 1.2f};
}

void TextPainter::setSubject(std::string key, std::string language) {
    impl_->subjectKey = std::move(key);
    impl_->subjectLanguage = std::move(language);
}

std::vector<std::string> TextPainter::takeMisfits() {
    std::vector<std::string> out;
    out.swap(impl_->misfits);
    return out;
}

void TextPainter::drawCentered(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle style,
                               float maxWidth) {
    std::vector<char32_t> cps = decodeUtf8(utf8);
    float size = style.pixelSize;
    float w = impl_->run(cps, size, nullptr, 0, 0, Rgba{});
    // Shrinks by 6% a step: 20, 18.8, 17.7 and so on. The max lands exactly on the minimum, which
    // ends the loop; a style that starts below its minimum is not shrunk.
    while (maxWidth > 0 && w > maxWidth && size > style.minPixelSize) {
        size = std::max(size * 0.94f, style.minPixelSize);
        w = impl_->run(cps, size, nullptr, 0, 0, Rgba{});
    }
    if (maxWidth > 0 && w > maxWidth + 0.5f) impl_->misfit(utf8, maxWidth, float(canvas.height()), style.minPixelSize);
    float x = cx - w / 2;
    float baseline = cy + size * 0.36f;
    impl_->drawLine(canvas, cps, size, x, baseline, style);
    noteText(canvas, utf8, Vec2{x, cy - size * 0.6f}, Vec2{w, size * 1.2f}, size, style,
             maxWidth > 0 && w > maxWidth + 0.5f);
}

void TextPainter::drawInBox(Canvas& canvas, const std::string& utf8, float x, float top, float width, float height,
                            TextStyle style) {
    std::vector<char32_t> cps = decodeUtf8(utf8);
    float size = style.pixelSize;
    std::vector<std::vector<char32_t>> lines;
    float widest = 0;
    // Wrapping is redone at every size, because smaller glyphs move the breaks and may need fewer
    // lines. Half a pixel of excess is tolerated.
    for (;;) {
        widest = 0;
        lines = impl_->wrap(cps, size, width, widest);
        bool fits = widest <= width + 0.5f && Impl::blockHeight(lines.size(), size) <= height + 0.5f;
        if (fits) break;
        if (size <= style.minPixelSize) {
            impl_->misfit(utf8, width, height, style.minPixelSize);
            break;
        }
        size = std::max(size * 0.94f, style.minPixelSize);
    }
    float baseline = top + size;
    for (const auto& line : lines) {
        impl_->drawLine(canvas, line, size, x, baseline, style);
        baseline += size * Impl::kLineStep;
    }
    const float drawnHeight = Impl::blockHeight(lines.size(), size);
    noteText(canvas, utf8, Vec2{x, top}, Vec2{widest, drawnHeight}, size, style,
             widest > width + 0.5f || drawnHeight > height + 0.5f);
}

void TextPainter::noteText(Canvas& canvas, const std::string& utf8, Vec2 at, Vec2 size, float pixelSize,
                           const TextStyle& style, bool tooWide) {
    CanvasText text{utf8, at.x, at.y, size.x, size.y, pixelSize, style.color, style.outline, style.outlineWidth, tooWide};
    // A box reaching more than one pixel outside the picture also counts as cut. The box is the
    // measured text without its outline.
    text.cut = text.cut || at.x < -1 || at.y < -1 || at.x + size.x > static_cast<float>(canvas.width()) + 1 ||
               at.y + size.y > static_cast<float>(canvas.height()) + 1;
    canvas.noteText(std::move(text));
}

}  // namespace assetgen
