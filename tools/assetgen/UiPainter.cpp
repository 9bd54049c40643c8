/*
 * Paints the interface pictures described by recipe lines, returning a new canvas for each.
 * paint() chooses by the line's kind, either handing over to the painter for buttons, panels,
 * plates, boxes or backgrounds, or drawing the simpler kinds itself; animation() and decoration()
 * are separate entries that choose by the "look" option. Shapes are laid down back to front, so
 * the order of the calls decides what stays visible. Icons go through symbol() and captions
 * through drawWord(), which uses the shared text_ painter. Textures and scattered scenery come
 * from a fixed hash, so the same recipe gives the same picture again.
 */
#include "UiPainter.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kInk{30, 22, 14, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kGold{245, 197, 24, 255};

// Ten corners, 36 degrees apart, alternate between the outer radius r and r * inner. The first is
// at -90 degrees, which points up because y grows downwards: with r = 10 it lies at (cx, cy - 10).
std::vector<Vec2> star(float cx, float cy, float r, float inner) {
    std::vector<Vec2> p;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5;
        float rr = i % 2 ? r * inner : r;
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

// Deterministic noise for textures: a small integer hash.
float hashNoise(int x, int y, int seed) {
    // Unsigned arithmetic wraps around by definition, so large products are no overflow error and
    // equal inputs give equal noise.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits are scaled to 0..1 with both ends possible. A test such as n > 0.85
    // therefore picks about 15% of the points.
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

}  // namespace

// A maxWidth of 0 lets the word keep its size however wide it gets. The minimum size stays at the
// TextStyle default, so a word that starts smaller than that is not shrunk.
void UiPainter::drawWord(Canvas& c, const std::string& word, float cx, float cy, float size, float maxWidth,
                         Rgba color) {
    if (word.empty()) return;
    TextStyle style;
    style.pixelSize = size;
    style.color = color;
    style.outline = Rgba{20, 14, 8, 230};
    // Thinner outline for small text, where two pixels would fill the gaps inside the letters.
    style.outlineWidth = size >= 18 ? 2 : 1;
    text_.drawCentered(c, word, cx, cy, style, maxWidth);
}

// Draws the named icon around (cx, cy) in a square of side s. Shapes are given as fractions of the
// half side h, so they scale with s. Many icons are plain white or have fixed colours; col is the
// tint or ground colour for the others.
void UiPainter::symbol(Canvas& c, const std::string& name, float cx, float cy, float s, Rgba col) {
    const Rgba dark = col.shade(-0.55f);
    const float h = s / 2;
    using Fn = std::function<void()>;
    // The table is rebuilt on every call and its functions capture the arguments by reference, so
    // none of them may be kept after the call returns. Building it draws nothing; a shape appears
    // when its entry is called. Entries may call symbol() again to compose icons from others.
    const std::map<std::string, Fn> table = {
        {"back", [&] { c.fillPolygon({{cx - h * 0.8f, cy}, {cx, cy - h * 0.7f}, {cx, cy - h * 0.3f}, {cx + h * 0.8f, cy - h * 0.3f},
                                      {cx + h * 0.8f, cy + h * 0.3f}, {cx, cy + h * 0.3f}, {cx, cy + h * 0.7f}}, kWhite); }},
        {"left", [&] { c.fillPolygon({{cx - h * 0.6f, cy}, {cx + h * 0.5f, cy - h * 0.8f}, {cx + h * 0.5f, cy + h * 0.8f}}, kWhite); }},
        {"right", [&] { c.fillPolygon({{cx + h * 0.6f, cy}, {cx - h * 0.5f, cy - h * 0.8f}, {cx - h * 0.5f, cy + h * 0.8f}}, kWhite); }},
        {"close", [&] { c.line(cx - h * 0.55f, cy - h * 0.55f, cx + h * 0.55f, cy + h * 0.55f, s * 0.16f, kWhite);
                        c.line(cx + h * 0.55f, cy - h * 0.55f, cx - h * 0.55f, cy + h * 0.55f, s * 0.16f, kWhite); }},
        {"play", [&] { c.fillPolygon({{cx - h * 0.45f, cy - h * 0.6f}, {cx + h * 0.6f, cy}, {cx - h * 0.45f, cy + h * 0.6f}}, kWhite); }},
        {"pause", [&] { c.fillRect(cx - h * 0.5f, cy - h * 0.6f, h * 0.35f, h * 1.2f, kWhite);
                        c.fillRect(cx + h * 0.15f, cy - h * 0.6f, h * 0.35f, h * 1.2f, kWhite); }},
        {"info", [&] { c.fillCircle(cx, cy - h * 0.5f, s * 0.09f, kWhite); c.fillRect(cx - s * 0.07f, cy - h * 0.25f, s * 0.14f, h * 0.9f, kWhite); }},
        {"help", [&] { drawWord(c, "?", cx, cy, s * 0.8f, 0, kWhite); }},
        {"music", [&] { c.fillEllipse(cx - h * 0.3f, cy + h * 0.45f, h * 0.25f, h * 0.18f, kWhite); c.fillRect(cx - h * 0.1f, cy - h * 0.6f, s * 0.07f, h * 1.05f, kWhite);
                        // The slanted beam starts at the top of the stem, so both have to move
                        // together.
                        c.fillPolygon({{cx - h * 0.1f, cy - h * 0.6f}, {cx + h * 0.5f, cy - h * 0.35f}, {cx + h * 0.5f, cy - h * 0.1f}, {cx - h * 0.1f, cy - h * 0.35f}}, kWhite); }},
        {"sound", [&] { c.fillPolygon({{cx - h * 0.6f, cy - h * 0.2f}, {cx - h * 0.3f, cy - h * 0.2f}, {cx + h * 0.1f, cy - h * 0.6f}, {cx + h * 0.1f, cy + h * 0.6f},
                                       {cx - h * 0.3f, cy + h * 0.2f}, {cx - h * 0.6f, cy + h * 0.2f}}, kWhite);
                        for (float r : {0.35f, 0.6f}) {  // sound waves: two arcs right of the speaker
                            for (int i = 0; i < 6; ++i) {
                                // Six chords of 0.27 rad run from -0.8 to 0.82, an arc nearly
                                // symmetric about the horizontal. Each chord starts where the last
                                // one ended, which leaves no gaps.
                                float a0 = -0.8f + i * 0.27f, a1 = a0 + 0.27f;
                                c.line(cx + h * 0.15f + std::cos(a0) * h * r, cy + std::sin(a0) * h * r, cx + h * 0.15f + std::cos(a1) * h * r,
                                       cy + std::sin(a1) * h * r, s * 0.07f, kWhite);
                            }
                        } }},
        {"zoomin", [&] { c.ring(cx - h * 0.1f, cy - h * 0.1f, h * 0.5f, s * 0.09f, kWhite); c.line(cx + h * 0.25f, cy + h * 0.25f, cx + h * 0.7f, cy + h * 0.7f, s * 0.12f, kWhite);
                         // The two short strokes cross at the centre of the lens and form the plus
                         // sign.
                         c.line(cx - h * 0.35f, cy - h * 0.1f, cx + h * 0.15f, cy - h * 0.1f, s * 0.08f, kWhite); c.line(cx - h * 0.1f, cy - h * 0.35f, cx - h * 0.1f, cy + h * 0.15f, s * 0.08f, kWhite); }},
        {"zoomout", [&] { c.ring(cx - h * 0.1f, cy - h * 0.1f, h * 0.5f, s * 0.09f, kWhite); c.line(cx + h * 0.25f, cy + h * 0.25f, cx + h * 0.7f, cy + h * 0.7f, s * 0.12f, kWhite);
                          c.line(cx - h * 0.35f, cy - h * 0.1f, cx + h * 0.15f, cy - h * 0.1f, s * 0.08f, kWhite); }},
        {"gear", [&] { for (int i = 0; i < 8; ++i) { float a = i * kPi / 4; c.line(cx, cy, cx + h * 0.7f * std::cos(a), cy + h * 0.7f * std::sin(a), s * 0.16f, kWhite); }
                       // The hub is painted in col, not cut out, so it reads as a hole only on a
                       // ground of about that colour. button() passes the base colour of its face.
                       c.fillCircle(cx, cy, h * 0.5f, kWhite); c.fillCircle(cx, cy, h * 0.2f, col); }},
        {"up", [&] { c.fillPolygon({{cx, cy - h * 0.7f}, {cx + h * 0.6f, cy}, {cx + h * 0.25f, cy}, {cx + h * 0.25f, cy + h * 0.7f},
                                    {cx - h * 0.25f, cy + h * 0.7f}, {cx - h * 0.25f, cy}, {cx - h * 0.6f, cy}}, kWhite); }},
        {"coin", [&] { c.fillCircle(cx, cy, h * 0.7f, kGold.shade(-0.3f)); c.fillCircle(cx, cy, h * 0.58f, kGold); c.ring(cx, cy, h * 0.4f, s * 0.05f, kGold.shade(-0.3f)); }},
        {"wrench", [&] { c.line(cx - h * 0.5f, cy + h * 0.5f, cx + h * 0.3f, cy - h * 0.3f, s * 0.16f, kWhite); c.ring(cx + h * 0.35f, cy - h * 0.35f, h * 0.35f, s * 0.12f, kWhite); }},
        {"shield", [&] { c.fillPolygon({{cx - h * 0.6f, cy - h * 0.6f}, {cx + h * 0.6f, cy - h * 0.6f}, {cx + h * 0.55f, cy + h * 0.1f}, {cx, cy + h * 0.75f}, {cx - h * 0.55f, cy + h * 0.1f}}, kWhite);
                         // A tinted patch over the left half, ending at cx, leaves the white
                         // shield showing as a rim.
                         c.fillPolygon({{cx - h * 0.4f, cy - h * 0.45f}, {cx, cy - h * 0.45f}, {cx, cy + h * 0.5f}, {cx - h * 0.38f, cy + h * 0.05f}}, col.shade(0.2f)); }},
        {"lock", [&] { c.ring(cx, cy - h * 0.2f, h * 0.35f, s * 0.09f, Rgba{230, 230, 230, 255}); c.fillRoundRect(cx - h * 0.5f, cy - h * 0.1f, h, h * 0.75f, 3, Rgba{240, 200, 60, 255});
                       // The body covers the lower part of the ring, which leaves a bow above it.
                       // The keyhole has to follow the body or it would be hidden.
                       c.fillCircle(cx, cy + h * 0.22f, s * 0.06f, kInk); }},
        {"star", [&] { c.fillPolygon(star(cx, cy, h * 0.95f, 0.45f), kGold.shade(-0.4f)); c.fillPolygon(star(cx, cy, h * 0.8f, 0.45f), kGold); }},
        {"starempty", [&] { c.fillPolygon(star(cx, cy, h * 0.95f, 0.45f), Rgba{60, 60, 60, 255}); c.fillPolygon(star(cx, cy, h * 0.75f, 0.45f), Rgba{120, 120, 120, 255}); }},
        {"star1", [&] { symbol(c, "star", cx, cy, s * 0.55f, col); }},
        {"star2", [&] { symbol(c, "star", cx - s * 0.16f, cy, s * 0.45f, col); symbol(c, "star", cx + s * 0.16f, cy, s * 0.45f, col); }},
        {"star3", [&] { symbol(c, "star", cx, cy - s * 0.15f, s * 0.4f, col); symbol(c, "star", cx - s * 0.2f, cy + s * 0.12f, s * 0.4f, col);
                        // Three stars at 0.4 of the size, one above two, form a triangle inside
                        // the square.
                        symbol(c, "star", cx + s * 0.2f, cy + s * 0.12f, s * 0.4f, col); }},
        {"diamond", [&] { c.fillPolygon({{cx, cy - h * 0.8f}, {cx + h * 0.7f, cy - h * 0.2f}, {cx, cy + h * 0.85f}, {cx - h * 0.7f, cy - h * 0.2f}}, col.shade(-0.3f));
                          c.fillPolygon({{cx, cy - h * 0.65f}, {cx + h * 0.5f, cy - h * 0.2f}, {cx, cy + h * 0.6f}, {cx - h * 0.5f, cy - h * 0.2f}}, col);
                          // The pale facet near the upper left must follow the tinted fill to show
                          // as a highlight.
                          c.fillPolygon({{cx - h * 0.2f, cy - h * 0.45f}, {cx, cy - h * 0.55f}, {cx, cy - h * 0.1f}}, kWhite.withAlpha(200)); }},
        {"crown", [&] { c.fillPolygon({{cx - h * 0.8f, cy + h * 0.5f}, {cx - h * 0.85f, cy - h * 0.4f}, {cx - h * 0.4f, cy}, {cx, cy - h * 0.7f}, {cx + h * 0.4f, cy},
                                       {cx + h * 0.85f, cy - h * 0.4f}, {cx + h * 0.8f, cy + h * 0.5f}}, kGold);
                        // The band crosses the foot of the crown and shares its width of 1.6 h, so
                        // a change to the outline's base needs the same change here.
                        c.fillRect(cx - h * 0.8f, cy + h * 0.35f, h * 1.6f, h * 0.2f, kGold.shade(-0.3f)); c.fillCircle(cx, cy + h * 0.1f, h * 0.12f, Rgba{200, 30, 30, 255}); }},
        {"flag", [&] { c.fillRect(cx - h * 0.5f, cy - h * 0.75f, s * 0.07f, h * 1.5f, Rgba{90, 60, 30, 255});
                       // The cloth starts at -0.43 h, within the width of the pole, so no gap
                       // opens between them.
                       c.fillPolygon({{cx - h * 0.43f, cy - h * 0.75f}, {cx + h * 0.7f, cy - h * 0.45f}, {cx - h * 0.43f, cy - h * 0.1f}}, col.shade(0.2f));
                       c.fillEllipse(cx - h * 0.4f, cy + h * 0.75f, h * 0.5f, h * 0.15f, Rgba{0, 0, 0, 90}); }},
        {"helmet", [&] { c.fillEllipse(cx, cy, h * 0.7f, h * 0.6f, col); c.fillRect(cx - h * 0.75f, cy, h * 1.5f, h * 0.45f, col); c.fillRect(cx - h * 0.1f, cy - h * 0.1f, h * 0.2f, h * 0.5f, dark); }},
        {"armour", [&] { c.fillPolygon({{cx - h * 0.7f, cy - h * 0.5f}, {cx - h * 0.25f, cy - h * 0.7f}, {cx + h * 0.25f, cy - h * 0.7f}, {cx + h * 0.7f, cy - h * 0.5f},
                                        {cx + h * 0.5f, cy + h * 0.7f}, {cx - h * 0.5f, cy + h * 0.7f}}, col); c.line(cx, cy - h * 0.5f, cx, cy + h * 0.6f, s * 0.05f, dark); }},
        {"sword", [&] { c.line(cx - h * 0.6f, cy + h * 0.6f, cx + h * 0.6f, cy - h * 0.6f, s * 0.12f, col); c.line(cx - h * 0.55f, cy + h * 0.1f, cx - h * 0.1f, cy + h * 0.55f, s * 0.1f, dark);
                        // The grip is drawn last to cover the lower end of the blade.
                        c.line(cx - h * 0.75f, cy + h * 0.75f, cx - h * 0.45f, cy + h * 0.45f, s * 0.12f, Rgba{120, 80, 40, 255}); }},
        {"ring", [&] { c.ring(cx, cy + h * 0.15f, h * 0.5f, s * 0.1f, kGold); symbol(c, "diamond", cx, cy - h * 0.45f, s * 0.35f, Rgba{80, 200, 120, 255}); }},
        {"mine", [&] { c.fillPolygon({{cx - h * 0.8f, cy + h * 0.6f}, {cx - h * 0.2f, cy - h * 0.6f}, {cx + h * 0.3f, cy - h * 0.2f}, {cx + h * 0.8f, cy + h * 0.6f}}, Rgba{120, 100, 80, 255});
                       // The coin is the table's own entry at 0.4 of the size, set over the lower
                       // right of the hill.
                       c.fillEllipse(cx, cy + h * 0.35f, h * 0.3f, h * 0.3f, kInk); symbol(c, "coin", cx + h * 0.45f, cy + h * 0.45f, s * 0.4f, col); }},
        {"meteor", [&] { c.line(cx + h * 0.7f, cy - h * 0.7f, cx, cy, s * 0.2f, Rgba{255, 200, 80, 160}); c.fillCircle(cx - h * 0.1f, cy + h * 0.1f, h * 0.45f, Rgba{255, 112, 67, 255});
                         c.fillCircle(cx - h * 0.2f, cy + h * 0.2f, h * 0.25f, Rgba{255, 220, 120, 255}); }},
        {"quake", [&] { c.fillRect(cx - h * 0.8f, cy + h * 0.1f, h * 1.6f, h * 0.6f, Rgba{141, 110, 99, 255});
                        c.line(cx - h * 0.5f, cy - h * 0.6f, cx - h * 0.1f, cy, s * 0.08f, kWhite); c.line(cx - h * 0.1f, cy, cx + h * 0.2f, cy + h * 0.3f, s * 0.08f, kWhite);
                        // The side crack ends at (cx + 0.2 h, cy + 0.3 h), the same point where
                        // the main crack bends, so the two join.
                        c.line(cx + h * 0.2f, cy + h * 0.3f, cx, cy + h * 0.7f, s * 0.08f, kWhite); c.line(cx + h * 0.6f, cy - h * 0.6f, cx + h * 0.2f, cy + h * 0.3f, s * 0.06f, kWhite); }},
        {"dot", [&] { c.fillCircle(cx, cy, h * 0.7f, col.shade(-0.4f)); c.fillCircle(cx, cy, h * 0.55f, col); }},
    };
    // Muted icons are the plain icon with a red slash on top. Dropping the last three letters
    // turns "musicoff" into "music", which the nested call finds in the table.
    if (name == "musicoff" || name == "soundoff") {
        symbol(c, name.substr(0, name.size() - 3), cx, cy, s, col);
        c.line(cx - h * 0.7f, cy + h * 0.7f, cx + h * 0.7f, cy - h * 0.7f, s * 0.12f, Rgba{220, 40, 40, 255});
        return;
    }
    // Matches names that begin with "fast" and reads the count behind it: "fast3" gives 3 arrows.
    // Without a number atoi returns 0 and nothing is drawn.
    if (name.rfind("fast", 0) == 0) {
        int n = std::atoi(name.c_str() + 4);
        for (int i = 0; i < n; ++i) {
            // Spaces the arrows 0.7 h apart and centres the row on cx: three arrows sit at -0.7 h,
            // 0 and +0.7 h, two at -0.35 h and +0.35 h.
            float x = cx - (n - 1) * h * 0.35f + i * h * 0.7f;
            c.fillPolygon({{x - h * 0.3f, cy - h * 0.5f}, {x + h * 0.35f, cy}, {x - h * 0.3f, cy + h * 0.5f}}, kWhite);
        }
        return;
    }
    // An unknown name draws nothing and gives no message, so a misspelt icon shows up as a blank
    // spot.
    auto it = table.find(name);
    if (it != table.end()) it->second();
}

// Builds the button from shadow, dark rim, gradient face and gloss, then the caption and icon.
// Pressing darkens the base colour and moves everything but the shadow down by 2 pixels.
Canvas UiPainter::button(const RecipeLine& line, const std::string& word, bool pressed) {
    Canvas c(line.width, line.height);
    float w = float(line.width), h = float(line.height);
    float r = std::min(w, h) * 0.28f;
    Rgba base = pressed ? line.color.shade(-0.25f) : line.color;
    float dy = pressed ? 2.0f : 0.0f;
    c.fillRoundRect(1, 2, w - 2, h - 2, r, Rgba{0, 0, 0, 110});
    // The height h - 3 leaves room for the pressed shift: 1 + 2 + h - 3 ends exactly at the lower
    // edge h. Unpressed it ends at h - 2, and the shadow shows below it.
    c.fillRoundRect(1, 1 + dy, w - 2, h - 3, r, base.shade(-0.55f));
    c.gradientRoundRect(3, 3 + dy, w - 6, h - 7, r - 2, base.shade(0.3f), base.shade(-0.15f));
    // The gloss covers about the upper two fifths of the face and fades downwards.
    c.gradientRoundRect(6, 5 + dy, w - 12, (h - 10) * 0.42f, r - 4, Rgba{255, 255, 255, 90}, Rgba{255, 255, 255, 20});
    float cy = h / 2 + dy - 1;
    // The word passed in, when not empty, replaces the recipe's own text.
    std::string label = word.empty() ? line.option("text") : word;
    // The caption takes 0.48 of the height up to 26 px: 40 px high gives 19.2 px, and the cap
    // applies from about 55 px. It keeps 7 pixels free on either side.
    if (!label.empty()) drawWord(c, label, w / 2, cy, std::min(h * 0.48f, 26.0f), w - 14, kWhite);
    std::string icon = line.option("icon");
    // The icon shares the caption's centre, so with both present it lies over the text.
    if (!icon.empty()) symbol(c, icon, w / 2, cy, std::min(w, h) * 0.72f, base);
    return c;
}

// The colour's alpha picks the style: 0 gives the caption alone, a partial value a flat
// see-through sheet, and 255 a framed panel with grain.
Canvas UiPainter::panel(const RecipeLine& line, const std::string& word) {
    Canvas c(line.width, line.height);
    float w = float(line.width), h = float(line.height);
    if (line.color.a == 0) {
        if (!word.empty()) drawWord(c, word, w / 2, h / 2, std::min(h * 0.55f, 24.0f), w - 8, kWhite);
        return c;
    }
    // The channel sum, at most 765, decides the caption colour below: (200, 170, 120) sums to 490
    // and gets dark red-brown text, a darker panel gets white.
    bool light = (line.color.r + line.color.g + line.color.b) > 450;
    float r = std::min({w, h, 36.0f}) * 0.25f;
    if (line.color.a < 255) {
        c.fillRoundRect(0, 0, w, h, r, line.color);
        c.ring(0, 0, 0, 0, line.color);
    } else {
        c.fillRoundRect(0, 0, w, h, r, line.color.shade(-0.6f));
        c.gradientRoundRect(3, 3, w - 6, h - 6, r - 1, line.color.shade(0.1f), line.color.shade(-0.1f));
        // Grain sits on every second pixel inside the frame, and about 15% of those points are
        // darkened by half strength. The width is the seed, so panels of equal width share a
        // pattern.
        for (int y = 4; y < line.height - 4; y += 2) {
            for (int x = 4; x < line.width - 4; x += 2) {
                float n = hashNoise(x, y, line.width);
                if (n > 0.85f) c.blend(x, y, line.color.shade(-0.2f), 0.5f);
            }
        }
        // Corner studs need more than 60 pixels both ways; smaller panels go without.
        if (w > 60 && h > 60) {
            for (float cx : {8.0f, w - 8}) {
                for (float cy : {8.0f, h - 8}) c.fillCircle(cx, cy, 3, line.color.shade(-0.5f));
            }
        }
    }
    if (!word.empty()) {
        float size = std::min(26.0f, h * 0.5f);
        // In a panel higher than 80 pixels the caption is a heading near the top; otherwise it is
        // centred vertically.
        float cy = h > 80 ? 26 : h / 2;
        drawWord(c, word, w / 2, cy, size, w - 20, light ? Rgba{120, 40, 20, 255} : kWhite);
    }
    return c;
}

// Alpha again selects the form: 0 is text alone, a partial value a rounded see-through strip with
// tails, and 255 a ribbon whose body overlaps its tails.
Canvas UiPainter::plate(const RecipeLine& line, const std::string& word) {
    Canvas c(line.width, line.height);
    float w = float(line.width), h = float(line.height);
    if (line.color.a) {
        Rgba col = line.color;
        // The tails are notched at mid-height and drawn first. They reach in to 0.4 h while the
        // opaque body starts at 0.25 h, so its edge hides the joint: at h = 40 that is 16 against
        // 10 pixels.
        c.fillPolygon({{0, h * 0.2f}, {h * 0.4f, h * 0.2f}, {h * 0.4f, h * 0.95f}, {0, h * 0.95f}, {h * 0.2f, h * 0.58f}}, col.shade(-0.4f));
        c.fillPolygon({{w, h * 0.2f}, {w - h * 0.4f, h * 0.2f}, {w - h * 0.4f, h * 0.95f}, {w, h * 0.95f}, {w - h * 0.2f, h * 0.58f}}, col.shade(-0.4f));
        if (col.a < 255) c.fillRoundRect(0, 0, w, h, h * 0.3f, col);
        else {
            c.fillRoundRect(h * 0.25f, 0, w - h * 0.5f, h * 0.85f, 4, col.shade(-0.5f));
            c.gradientRoundRect(h * 0.25f + 2, 2, w - h * 0.5f - 4, h * 0.85f - 4, 3, col.shade(0.25f), col.shade(-0.1f));
        }
    }
    std::string text = word.empty() ? line.option("text") : word;
    float size = std::min(h * 0.55f, 40.0f);
    Rgba tc = line.color.a ? kWhite : Rgba{255, 236, 170, 255};
    // Ribbon ends take the plate's sides; a clear plate lends its text all
    // but a small margin.
    float room = line.color.a ? w - h * 0.8f : w - 10;
    // The opaque body is just 0.85 h high, so its text is centred at 0.42 h; the other forms use
    // the middle of the picture.
    drawWord(c, text, w / 2, line.color.a == 255 ? h * 0.42f : h / 2, size, room, tc);
    return c;
}

// A dark rim, a gradient frame and a dim inset leave a border of 7 pixels around the slot.
Canvas UiPainter::box(const RecipeLine& line) {
    Canvas c(line.width, line.height);
    float w = float(line.width), h = float(line.height);
    c.fillRoundRect(0, 0, w, h, 8, line.color.shade(-0.5f));
    c.gradientRoundRect(3, 3, w - 6, h - 6, 6, line.color.shade(0.35f), line.color);
    c.fillRoundRect(7, 7, w - 14, h - 14, 5, Rgba{20, 20, 28, 170});
    std::string icon = line.option("icon");
    // A 24-pixel badge centred 16 pixels in from the lower right corner, so it spans 4 to 28
    // pixels from both edges.
    if (!icon.empty()) symbol(c, icon, w - 16, h - 16, 24, line.color);
    return c;
}

Canvas UiPainter::background(const RecipeLine& line, const std::string& word) {
    Canvas c(line.width, line.height);
    const std::string scene = line.option("scene", "plain");
    float w = float(line.width), h = float(line.height);
    Rgba col = line.color;
    // This scene uses fixed colours and leaves the rest of the canvas untouched. It returns before
    // the caption, so a word given with it is not drawn.
    if (scene == "menufront") {
        // castle on a hill in the foreground, transparent sky
        c.fillEllipse(w * 0.22f, h * 1.05f, w * 0.4f, h * 0.3f, Rgba{60, 80, 50, 255});
        c.fillRect(w * 0.08f, h * 0.55f, w * 0.22f, h * 0.3f, Rgba{110, 105, 100, 255});
        // Six battlements, 0.04 w apart and 0.022 w wide, run along the wall. They reach from 0.52
        // h to 0.56 h and so overlap the wall's top at 0.55 h.
        for (int i = 0; i < 6; ++i) c.fillRect(w * 0.08f + i * w * 0.04f, h * 0.52f, w * 0.022f, h * 0.04f, Rgba{110, 105, 100, 255});
        c.fillRect(w * 0.15f, h * 0.4f, w * 0.08f, h * 0.2f, Rgba{125, 120, 112, 255});
        c.fillPolygon({{w * 0.14f, h * 0.4f}, {w * 0.19f, h * 0.3f}, {w * 0.24f, h * 0.4f}}, Rgba{140, 50, 40, 255});
        c.fillRoundRect(w * 0.175f, h * 0.7f, w * 0.03f, h * 0.15f, 6, Rgba{50, 35, 25, 255});
        return c;
    }
    // A clear colour means an empty picture, without caption. The check has to stay behind the
    // castle scene, which ignores the colour.
    if (col.a == 0) return c;
    if (scene == "menu" || scene == "story" || scene == "loading") {
        c.gradientRoundRect(0, 0, w, h, 0, col.shade(-0.3f), col.shade(0.35f));
        // Sixty stars in the upper half. The second hash argument separates x from y; with the
        // same value for both, the stars would line up on a diagonal. The mountains drawn next
        // cover the lower ones.
        for (int i = 0; i < 60; ++i) c.fillCircle(hashNoise(i, 1, 7) * w, hashNoise(i, 2, 7) * h * 0.5f, 1.2f, Rgba{255, 255, 230, 200});
        Rgba m1{70, 80, 110, 255}, m2{50, 70, 60, 255};
        if (scene == "loading") m1 = Rgba{80, 60, 90, 255};
        c.fillPolygon({{0, h}, {0, h * 0.55f}, {w * 0.2f, h * 0.35f}, {w * 0.38f, h * 0.5f}, {w * 0.55f, h * 0.3f}, {w * 0.75f, h * 0.5f}, {w, h * 0.38f}, {w, h}}, m1);
        // The snow cap repeats the far ridge's peak at (0.55 w, 0.3 h), so the two must be changed
        // together.
        c.fillPolygon({{w * 0.5f, h * 0.35f}, {w * 0.55f, h * 0.3f}, {w * 0.6f, h * 0.35f}}, Rgba{235, 240, 250, 255});
        c.fillPolygon({{0, h}, {0, h * 0.72f}, {w * 0.3f, h * 0.62f}, {w * 0.6f, h * 0.72f}, {w, h * 0.6f}, {w, h}}, m2);
        // The story scene darkens a pane from 0.36 w to 0.96 w, over the finished landscape.
        if (scene == "story") c.fillRoundRect(w * 0.36f, h * 0.1f, w * 0.6f, h * 0.82f, 16, Rgba{0, 0, 0, 120});
    } else if (scene == "campaign") {
        c.clear(col);
        // The ground is mottled in 3-pixel tiles. About one tile in five differs from the base:
        // the top 7% of the noise is lighter, values between 0.8 and 0.93 darker.
        for (int y = 0; y < line.height; y += 3) {
            for (int x = 0; x < line.width; x += 3) {
                float n = hashNoise(x / 3, y / 3, 11);
                if (n > 0.8f) c.fillRect(float(x), float(y), 3, 3, col.shade(n > 0.93f ? 0.15f : -0.12f));
            }
        }
        // Lakes, trees and mountains share seed 5 but use different second arguments, 3 to 9,
        // which keeps their places independent. The order puts trees over lakes and mountains over
        // both.
        for (int i = 0; i < 10; ++i) {
            float x = hashNoise(i, 3, 5) * w, y = hashNoise(i, 4, 5) * h;
            c.fillEllipse(x, y, 40 + 30 * hashNoise(i, 5, 5), 18, Rgba{70, 130, 200, 200});
        }
        for (int i = 0; i < 70; ++i) {
            float x = hashNoise(i, 6, 5) * w, y = hashNoise(i, 7, 5) * h;
            c.fillCircle(x, y, 10, Rgba{40, 100, 40, 230});
            c.fillCircle(x - 3, y - 3, 5, Rgba{70, 140, 60, 230});
        }
        for (int i = 0; i < 12; ++i) {
            float x = hashNoise(i, 8, 5) * w, y = hashNoise(i, 9, 5) * h;
            c.fillPolygon({{x - 30, y + 20}, {x, y - 25}, {x + 30, y + 20}}, Rgba{120, 110, 100, 255});
            // The cap's lower corners lie on the slopes: 12 pixels below the peak, a side falling
            // 45 over a run of 30 is 12 * 30 / 45 = 8 pixels out.
            c.fillPolygon({{x - 8, y - 13}, {x, y - 25}, {x + 8, y - 13}}, kWhite);
        }
    } else {
        // Any scene name not handled above, including the default "plain", gets this gradient with
        // sparse darker specks on about 10% of the 4-pixel tiles.
        c.gradientRoundRect(0, 0, w, h, 0, col.shade(0.2f), col.shade(-0.25f));
        for (int y = 0; y < line.height; y += 4) {
            for (int x = 0; x < line.width; x += 4) {
                float n = hashNoise(x / 4, y / 4, 3);
                if (n > 0.9f) c.fillRect(float(x), float(y), 4, 4, col.shade(-0.15f).withAlpha(120));
            }
        }
        c.fillRoundRect(12, 12, w - 24, h - 24, 18, Rgba{255, 255, 255, 25});
    }
    // The title sits at a fixed height of 34 pixels, whatever the picture's height, with 20 pixels
    // free on either side.
    if (!word.empty()) drawWord(c, word, w / 2, 34, 30, w - 40, Rgba{255, 236, 170, 255});
    return c;
}

// Kinds with a painter of their own return early; the rest share the canvas made below and do not
// use word. An unknown kind returns that canvas with nothing painted on it.
Canvas UiPainter::paint(const RecipeLine& line, const std::string& word, bool pressed) {
    const std::string& k = line.kind;
    // A frame is drawn as a button, and either the argument or the recipe's flag makes it look
    // pressed.
    if (k == "button" || k == "frame") return button(line, word, pressed || line.flag("pressed"));
    if (k == "panel") return panel(line, word);
    if (k == "plate") return plate(line, word);
    if (k == "box") return box(line);
    if (k == "bg") return background(line, word);
    Canvas c(line.width, line.height);
    float w = float(line.width), h = float(line.height);
    if (k == "icon") {
        // Text takes precedence over an icon name, and here it is drawn in the recipe's colour
        // instead of white.
        std::string text = line.option("text");
        if (!text.empty()) drawWord(c, text, w / 2, h / 2, h * 0.7f, w - 2, line.color);
        else symbol(c, line.option("icon"), w / 2, h / 2, std::min(w, h), line.color);
    } else if (k == "bar") {
        c.fillRoundRect(0, 0, w, h, h * 0.3f, line.color);
        // The gloss is reserved for opaque bars; on a see-through one it would stand out as a
        // strip of its own.
        if (line.color.a == 255) c.gradientRoundRect(1, 1, w - 2, h * 0.45f, h * 0.25f, Rgba{255, 255, 255, 110}, Rgba{255, 255, 255, 30});
    } else if (k == "dim") {
        c.clear(line.color);
    } else if (k == "ring") {
        // The radius follows the width alone, so the height should be no less than the width for a
        // full circle. The stroke is 4% of the width but at least 2 pixels: 100 wide gives 4.
        c.ring(w / 2, h / 2, w / 2 - 1, std::max(2.0f, w * 0.04f), line.color.withAlpha(230));
        c.fillCircle(w / 2, h / 2, w / 2 - 3, line.color.withAlpha(45));
    } else if (k == "marker") {
        c.fillCircle(w / 2, h / 2, w / 2 - 1, line.color.withAlpha(90));
        c.ring(w / 2, h / 2, w / 2 - 1, 3, line.color);
        c.fillPolygon({{w / 2, h * 0.2f}, {w * 0.7f, h / 2}, {w / 2, h * 0.8f}, {w * 0.3f, h / 2}}, kWhite);
    }
    return c;
}

// Lays the frames side by side in one strip, so 4 frames of 50 pixels make a canvas 200 wide. An
// unknown look leaves the strip empty.
Canvas UiPainter::animation(const RecipeLine& line) {
    // A missing, unreadable, zero or negative count becomes one frame, which also keeps the
    // division by frames below valid.
    int frames = std::max(1, std::atoi(line.option("frames", "1").c_str()));
    Canvas c(line.width * frames, line.height);
    std::string look = line.option("look");
    float w = float(line.width), h = float(line.height);
    for (int f = 0; f < frames; ++f) {
        // Shapes are placed relative to the frame's left edge. Nothing here clips them to the
        // frame, so a shape wider than w would spill into its neighbour.
        float ox = f * w;
        // t stops short of 1: four frames give 0, 0.25, 0.5 and 0.75. The sine motions would be
        // back at their start at 1, so they loop without a doubled frame.
        float t = float(f) / frames;
        if (look == "flag") {
            c.fillRect(ox + 4, 4, 3, h - 6, Rgba{90, 60, 30, 255});
            std::vector<Vec2> p;
            // The upper edge runs left to right and the lower edge back again, which closes the
            // outline without crossing. Both use the same wave, so the cloth keeps its height as
            // it ripples.
            for (int i = 0; i <= 8; ++i) p.push_back({ox + 7 + i * (w - 12) / 8, 6 + 4 * std::sin(i * 0.8f + t * 2 * kPi)});
            for (int i = 8; i >= 0; --i) p.push_back({ox + 7 + i * (w - 12) / 8, h * 0.5f + 4 * std::sin(i * 0.8f + t * 2 * kPi)});
            c.fillPolygon(p, line.color);
            c.fillCircle(ox + 5.5f, 4, 3, kGold);
        } else if (look == "fire") {
            // Three flames at scales 1, 0.7 and 0.4 are drawn from large to small, so the paler
            // ones stay visible inside. Adding i to the phase makes their tips sway out of step.
            for (int i = 0; i < 3; ++i) {
                float s = 1 - i * 0.3f;
                float sway = 3 * std::sin(t * 2 * kPi + i);
                c.fillPolygon({{ox + w / 2 - w * 0.35f * s, h - 4}, {ox + w / 2 + sway, h - h * 0.9f * s}, {ox + w / 2 + w * 0.35f * s, h - 4}},
                              i == 0 ? line.color : i == 1 ? Rgba{255, 200, 40, 255} : Rgba{255, 250, 200, 255});
            }
        } else if (look == "restore") {
            for (int i = 0; i < 5; ++i) {
                // The crosses start a fifth of the height apart and rise with t. fmod brings one
                // that passes the top back in at the bottom, and a full cycle moves them by
                // exactly h.
                float y = h - std::fmod(t * h + i * h / 5, h);
                float x = ox + w * (0.2f + 0.15f * i);
                c.fillRect(x - 2, y - 7, 4, 14, line.color);
                c.fillRect(x - 7, y - 2, 14, 4, line.color);
            }
            c.ring(ox + w / 2, h / 2, w * (0.3f + 0.15f * t), 2, line.color.withAlpha(160));
        } else if (look == "shieldbottom" || look == "shieldtop") {
            bool top = look == "shieldtop";
            // The alpha swings between 60 and 180, which stays within the range of a byte.
            Rgba col = line.color.withAlpha(std::uint8_t(120 + 60 * std::sin(t * 2 * kPi)));
            // The upper part is an ellipse centred on the bottom edge, so just its top half lies
            // in the picture and forms a dome.
            if (top) c.fillEllipse(ox + w / 2, h, w * 0.46f, h * 0.9f, col);
            else c.ring(ox + w / 2, h / 2, w * 0.45f, 4, col);
            c.ring(ox + w / 2, top ? h : h / 2, w * 0.46f, 2, kWhite.withAlpha(200));
        }
    }
    return c;
}

// Draws a tree, a bush or, for any other look, a flag with a star. Ground shadows come first so
// the object stands on them.
Canvas UiPainter::decoration(const RecipeLine& line) {
    Canvas c(line.width, line.height);
    std::string look = line.option("look");
    float w = float(line.width), h = float(line.height);
    if (look == "tree") {
        c.fillEllipse(w / 2, h - 5, w * 0.35f, 5, Rgba{0, 0, 0, 80});
        c.fillRect(w / 2 - 4, h * 0.6f, 8, h * 0.38f, Rgba{100, 70, 40, 255});
        // Crown discs go from dark and large to light and small while moving up, which suggests
        // light from above.
        c.fillCircle(w / 2, h * 0.42f, w * 0.36f, line.color.shade(-0.3f));
        c.fillCircle(w / 2 - 6, h * 0.35f, w * 0.26f, line.color);
        c.fillCircle(w / 2 + 7, h * 0.3f, w * 0.2f, line.color.shade(0.15f));
    } else if (look == "bush") {
        c.fillCircle(w * 0.35f, h * 0.6f, w * 0.28f, line.color.shade(-0.2f));
        c.fillCircle(w * 0.62f, h * 0.55f, w * 0.3f, line.color);
        c.fillCircle(w * 0.45f, h * 0.4f, w * 0.22f, line.color.shade(0.2f));
        c.fillCircle(w * 0.6f, h * 0.45f, 2, Rgba{220, 40, 40, 255});
    } else {
        c.fillEllipse(w / 2, h - 4, w * 0.3f, 4, Rgba{0, 0, 0, 80});
        c.fillRect(w / 2 - 2, 4, 4, h - 8, Rgba{90, 60, 30, 255});
        // The cloth is notched at its free end and uses fixed heights from 6 to 28 pixels; the
        // star at 17 is centred between them. A lower picture would not hold it.
        c.fillPolygon({{w / 2 + 2, 6}, {w - 6, 10}, {w - 10, 18}, {w - 6, 26}, {w / 2 + 2, 28}}, line.color);
        symbol(c, "star", w / 2 + 12, 17, 12, kGold);
    }
    // The outline comes after the last shape, since anything painted later would not be part of
    // what it works on.
    c.outline(Rgba{20, 30, 15, 200});
    return c;
}

}  // namespace assetgen
