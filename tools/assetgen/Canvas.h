// An RGBA8 picture with the few anti-aliased drawing operations the art
// recipes need: filled shapes, strokes, gradients, outlines and blits.
//
// Coordinates are pixels, origin at the top-left corner, y downwards; shape
// coordinates are floats so that shapes can sit between pixel centres.
// Every operation clips to the canvas and blends with source-over alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    // Mixes towards white (amount > 0) or black (amount < 0), -1..1.
    [[nodiscard]] Rgba shade(float amount) const;
    [[nodiscard]] Rgba withAlpha(std::uint8_t alpha) const { return Rgba{r, g, b, alpha}; }
    // Parses "#rrggbb" or "#rrggbbaa"; false on anything else.
    [[nodiscard]] static bool parse(const char* text, Rgba& out);
};

struct Vec2 {
    float x = 0;
    float y = 0;
};

// A text drawn on a picture, as the asset build notes it for the layout
// lint (config/art-texts.txt): where its glyphs went and whether the room it
// was given held it.
struct CanvasText {
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;  // the drawn text's rectangle
    float pixelSize = 0;
    Rgba color;
    Rgba outline;
    int outlineWidth = 0;
    bool cut = false;  // wider than its room, or (partly) off the picture
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] bool empty() const { return width_ <= 0 || height_ <= 0; }
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return px_; }
    [[nodiscard]] std::vector<std::uint8_t>& pixels() { return px_; }
    [[nodiscard]] Rgba at(int x, int y) const;

    void clear(Rgba c);
    // Blends `c` at pixel (x, y) with coverage 0..1.
    void blend(int x, int y, Rgba c, float coverage);

    void fillRect(float x, float y, float w, float h, Rgba c);
    void fillRoundRect(float x, float y, float w, float h, float radius, Rgba c);
    // Vertical gradient from `top` to `bottom` inside a rounded rectangle.
    void gradientRoundRect(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
    void fillEllipse(float cx, float cy, float rx, float ry, Rgba c);
    void fillCircle(float cx, float cy, float r, Rgba c) { fillEllipse(cx, cy, r, r, c); }
    void ring(float cx, float cy, float r, float thickness, Rgba c);
    // Convex or concave simple polygon (even-odd), 4x4 supersampled edges.
    void fillPolygon(const std::vector<Vec2>& points, Rgba c);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);

    // Draws `src` with its top-left corner at (x, y), blended.
    void blit(const Canvas& src, int x, int y);
    // Copies `src` with no blending (packing sheets).
    void copyFrom(const Canvas& src, int x, int y);
    // A `thickness`-pixel border of colour `c` around every opaque area.
    void outline(Rgba c, int thickness = 1);
    // Mirrors left to right.
    [[nodiscard]] Canvas flippedX() const;

    // The texts drawn on this picture (a blit brings the source's along).
    void noteText(CanvasText text) { texts_.push_back(std::move(text)); }
    [[nodiscard]] const std::vector<CanvasText>& texts() const { return texts_; }

private:
    // Coverage of a shape given by an inside test, sampled 4x4 per pixel
    // over the bounding box.
    template <class Inside>
    void fillShape(float x0, float y0, float x1, float y1, Rgba c, Inside inside);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> px_;
    std::vector<CanvasText> texts_;
};

}  // namespace assetgen
