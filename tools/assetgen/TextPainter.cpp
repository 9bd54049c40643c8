#include "TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace assetgen {

namespace {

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
            pen += g->advance.x / 64.0f;
        }
        return pen - x;
    }
};

TextPainter::TextPainter() : impl_(new Impl) {}

TextPainter::~TextPainter() {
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

void TextPainter::drawCentered(Canvas& canvas, const std::string& utf8, float cx, float cy, TextStyle style,
                               float maxWidth) {
    std::vector<char32_t> cps = decodeUtf8(utf8);
    float size = style.pixelSize;
    float w = impl_->run(cps, size, nullptr, 0, 0, Rgba{});
    while (maxWidth > 0 && w > maxWidth && size > 7) {
        size *= 0.92f;
        w = impl_->run(cps, size, nullptr, 0, 0, Rgba{});
    }
    float x = cx - w / 2;
    float baseline = cy + size * 0.36f;
    for (int dy = -style.outlineWidth; dy <= style.outlineWidth; ++dy) {
        for (int dx = -style.outlineWidth; dx <= style.outlineWidth; ++dx) {
            if ((dx || dy) && dx * dx + dy * dy <= style.outlineWidth * style.outlineWidth + 1) {
                impl_->run(cps, size, &canvas, x + dx, baseline + dy, style.outline);
            }
        }
    }
    impl_->run(cps, size, &canvas, x, baseline, style.color);
    noteText(canvas, utf8, Vec2{x, cy - size * 0.6f}, Vec2{w, size * 1.2f}, size, style,
             maxWidth > 0 && w > maxWidth + 0.5f);
}

void TextPainter::drawWrapped(Canvas& canvas, const std::string& utf8, float x, float top, float maxWidth,
                              TextStyle style) {
    std::vector<char32_t> cps = decodeUtf8(utf8);
    std::vector<char32_t> line;
    float baseline = top + style.pixelSize;
    float widest = 0;
    auto flush = [&]() {
        widest = std::max(widest, impl_->run(line, style.pixelSize, &canvas, x, baseline, style.color));
        baseline += style.pixelSize * 1.35f;
        line.clear();
    };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'\n') {
            flush();
            continue;
        }
        line.push_back(cps[i]);
        if (impl_->run(line, style.pixelSize, nullptr, 0, 0, Rgba{}) > maxWidth) {
            // break at the last blank when there is one (Latin), else before this glyph
            auto blank = std::find(line.rbegin(), line.rend(), U' ');
            std::vector<char32_t> rest;
            if (blank != line.rend() && cps[i] < 0x2E80) {
                std::size_t cut = std::size_t(line.rend() - blank) - 1;
                rest.assign(line.begin() + long(cut) + 1, line.end());
                line.resize(cut);
            } else {
                rest.push_back(line.back());
                line.pop_back();
            }
            flush();
            line = rest;
        }
    }
    if (!line.empty()) flush();
    // The last line's descent ends a quarter of the size below its baseline.
    const float bottom = baseline - style.pixelSize * 1.35f + style.pixelSize * 0.25f;
    TextStyle drawn = style;
    drawn.outlineWidth = 0;  // wrapped lines are drawn without their outline
    noteText(canvas, utf8, Vec2{x, top}, Vec2{widest, bottom - top}, style.pixelSize, drawn, widest > maxWidth + 0.5f);
}

void TextPainter::noteText(Canvas& canvas, const std::string& utf8, Vec2 at, Vec2 size, float pixelSize,
                           const TextStyle& style, bool tooWide) {
    CanvasText text{utf8, at.x, at.y, size.x, size.y, pixelSize, style.color, style.outline, style.outlineWidth, tooWide};
    text.cut = text.cut || at.x < -1 || at.y < -1 || at.x + size.x > static_cast<float>(canvas.width()) + 1 ||
               at.y + size.y > static_cast<float>(canvas.height()) + 1;
    canvas.noteText(std::move(text));
}

}  // namespace assetgen
