/*
 * Rasterises anti-aliased shapes into a row-by-row RGBA8 buffer whose colours are not
 * premultiplied by alpha. Each filled shape hands fillShape a bounding box and an inside test;
 * fillShape counts sample hits per pixel and passes the coverage to blend, which mixes the colour
 * into px_. blit also goes through blend, while clear, copyFrom and flippedX write the bytes
 * directly. Noted texts follow a picture only through blit.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace assetgen {

// The result is truncated, not rounded: 100 shaded by 0.5 gives 177.5 and so 177, by -0.5 it gives
// 50. The clamp covers amounts outside -1..1.
Rgba Rgba::shade(float amount) const {
    auto mix = [amount](std::uint8_t v) {
        float f = amount >= 0 ? v + (255 - v) * amount : v * (1 + amount);
        return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 255.0f));
    };
    return Rgba{mix(r), mix(g), mix(b), a};
}

bool Rgba::parse(const char* text, Rgba& out) {
    if (!text || text[0] != '#') return false;
    std::size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" becomes 255, 128, 0,
    // 255. `out` is written only after every pair has been read.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < n / 2; ++i) {
        if (std::sscanf(text + 1 + 2 * i, "%2x", &v[i]) != 1) return false;
    }
    out = Rgba{std::uint8_t(v[0]), std::uint8_t(v[1]), std::uint8_t(v[2]), std::uint8_t(v[3])};
    return true;
}

// Negative sizes become 0, and new pixels are fully transparent. px_ is sized from width_ and
// height_, so those two must stay declared before it in the class.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), px_(std::size_t(width_) * height_ * 4, 0) {}

// Outside the canvas everything reads as transparent, which lets outline look at neighbours beyond
// the edge without its own bounds checks.
Rgba Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{0, 0, 0, 0};
    const std::uint8_t* p = &px_[(std::size_t(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Canvas::clear(Rgba c) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r;
        px_[i + 1] = c.g;
        px_[i + 2] = c.b;
        px_[i + 3] = c.a;
    }
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    float sa = (c.a / 255.0f) * std::min(coverage, 1.0f);
    std::uint8_t* p = &px_[(std::size_t(y) * width_ + x) * 4];
    float da = p[3] / 255.0f;
    // Source-over for colours stored without premultiplication. White at coverage 0.5 over an
    // empty pixel gives oa 0.5; dividing by oa keeps the channels at 255 and only alpha drops, to
    // 128. The early return avoids dividing by zero when both alphas are 0.
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto ch = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p[0] = ch(c.r, p[0]);
    p[1] = ch(c.g, p[1]);
    p[2] = ch(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

// The box is widened to whole pixels, so `inside` must itself reject points outside the shape.
// Samples sit at 0.125, 0.375, 0.625 and 0.875 of a pixel in each direction; 8 hits of 16 give
// coverage 0.5.
template <class Inside>
void Canvas::fillShape(float x0, float y0, float x1, float y1, Rgba c, Inside inside) {
    int ix0 = std::max(0, int(std::floor(x0)));
    int iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(width_ - 1, int(std::ceil(x1)));
    int iy1 = std::min(height_ - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
                }
            }
            if (hits) blend(x, y, c, hits / 16.0f);
        }
    }
}

void Canvas::fillRect(float x, float y, float w, float h, Rgba c) {
    // The far edges are exclusive, so two rectangles sharing an edge never both claim the same
    // sample.
    fillShape(x, y, x + w, y + h, c, [&](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

namespace {
bool insideRoundRect(float px, float py, float x, float y, float w, float h, float r) {
    if (px < x || py < y || px >= x + w || py >= y + h) return false;
    // Finds the nearest point of the rectangle shrunk by r; only near a corner do both distances
    // count. With x and y 0 and r 3, sample (1, 1) has squared distance 8 and is inside, (0.5,
    // 0.5) has 12.5 and is not. Callers limit r to half of each side, which clamp needs to get
    // ordered bounds.
    float cx = std::clamp(px, x + r, x + w - r);
    float cy = std::clamp(py, y + r, y + h - r);
    float dx = px - cx;
    float dy = py - cy;
    return dx * dx + dy * dy <= r * r;
}
}  // namespace

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, Rgba c) {
    float r = std::min({radius, w / 2, h / 2});
    fillShape(x, y, x + w, y + h, c, [&](float px, float py) { return insideRoundRect(px, py, x, y, w, h, r); });
}

void Canvas::gradientRoundRect(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom) {
    float r = std::min({radius, w / 2, h / 2});
    int iy0 = std::max(0, int(std::floor(y)));
    int iy1 = std::min(height_ - 1, int(std::ceil(y + h)));
    for (int row = iy0; row <= iy1; ++row) {
        // The colour is taken at the row's centre: with y 0 and h 10 the first row gets t 0.05 and
        // the last 0.95. Heights up to 1 use `top` alone.
        float t = h > 1 ? std::clamp((row + 0.5f - y) / h, 0.0f, 1.0f) : 0;
        auto mix = [t](std::uint8_t a, std::uint8_t b) { return std::uint8_t(std::lround(a + (b - a) * t)); };
        Rgba c{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
        float ry0 = float(row);
        float ry1 = float(row + 1);
        fillShape(x, ry0, x + w, ry1 - 0.01f, c, [&](float px, float py) {
            // Without the row limits, the pixel row below, which the rounded-up box also visits,
            // would be blended twice.
            return py >= ry0 && py < ry1 && insideRoundRect(px, py, x, y, w, h, r);
        });
    }
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    fillShape(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
        float dx = (px - cx) / rx;
        float dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

void Canvas::ring(float cx, float cy, float r, float thickness, Rgba c) {
    // The thickness grows inwards from r: radius 10 and thickness 3 cover distances 7 to 10. A
    // thickness of r or more fills the disc.
    float inner = std::max(0.0f, r - thickness);
    fillShape(cx - r, cy - r, cx + r, cy + r, c, [&](float px, float py) {
        float d2 = (px - cx) * (px - cx) + (py - cy) * (py - cy);
        return d2 <= r * r && d2 >= inner * inner;
    });
}

void Canvas::fillPolygon(const std::vector<Vec2>& pts, Rgba c) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    fillShape(x0, y0, x1, y1, c, [&](float px, float py) {
        bool in = false;
        // `j` starts at the last point, so the closing edge is included and callers need not
        // repeat the first point. Each edge crossed to the right of the sample flips `in`. The
        // first half of the test also excludes horizontal edges, which would divide by zero.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2& a = pts[i];
            const Vec2& b = pts[j];
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    });
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    float dx = x1 - x0;
    float dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    float r = thickness / 2;
    fillShape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r, c,
              [&](float px, float py) {
                  // Projects the sample onto the segment and clamps to its ends, which gives round
                  // caps. A zero-length line becomes a dot of diameter `thickness`.
                  float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0;
                  float ex = x0 + t * dx - px;
                  float ey = y0 + t * dy - py;
                  return ex * ex + ey * ey <= r * r;
              });
}

void Canvas::blit(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            Rgba c = src.at(sx, sy);
            if (c.a) blend(x + sx, y + sy, c, 1.0f);
        }
    }
    for (CanvasText text : src.texts_) {
        text.x += static_cast<float>(x);
        text.y += static_cast<float>(y);
        // One pixel of overhang is tolerated: on a canvas 100 wide, a text ending at 101 passes
        // and one ending at 103 is cut. A text already marked cut stays so.
        text.cut = text.cut || text.x < -1 || text.y < -1 || text.x + text.w > static_cast<float>(width_) + 1 ||
                   text.y + text.h > static_cast<float>(height_) + 1;
        texts_.push_back(std::move(text));
    }
}

void Canvas::copyFrom(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= height_) continue;
        for (int sx = 0; sx < src.width(); ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= width_) continue;
            std::memcpy(&px_[(std::size_t(ty) * width_ + tx) * 4], &src.px_[(std::size_t(sy) * src.width_ + sx) * 4], 4);
        }
    }
}

void Canvas::outline(Rgba c, int thickness) {
    for (int pass = 0; pass < thickness; ++pass) {
        // The mask is taken from the picture before this pass changes it; writing at once would
        // let the border spread along the scan. Each pass grows one pixel in the four straight
        // directions, counting alpha from 128 as opaque.
        std::vector<std::uint8_t> mask(std::size_t(width_) * height_, 0);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (at(x, y).a >= 128) continue;
                std::uint8_t best = 0;
                for (int d = 0; d < 4; ++d) {
                    static const int kDx[4] = {1, -1, 0, 0};
                    static const int kDy[4] = {0, 0, 1, -1};
                    best = std::max(best, at(x + kDx[d], y + kDy[d]).a);
                }
                mask[std::size_t(y) * width_ + x] = best;
            }
        }
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                std::uint8_t m = mask[std::size_t(y) * width_ + x];
                if (m >= 128) {
                    // draw the border below what is there
                    Rgba old = at(x, y);
                    std::uint8_t* p = &px_[(std::size_t(y) * width_ + x) * 4];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                    p[3] = c.a;
                    if (old.a) blend(x, y, old, 1.0f);
                }
            }
        }
    }
}

Canvas Canvas::flippedX() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::memcpy(&out.px_[(std::size_t(y) * width_ + (width_ - 1 - x)) * 4], &px_[(std::size_t(y) * width_ + x) * 4], 4);
        }
    }
    return out;
}

}  // namespace assetgen
