/*
 * Looks for layout and legibility faults in a running scene, using both the node tree and a
 * screenshot of it. lintScene() gives the work to a Checker, which first flattens the tree into a
 * list of visits carrying id, clipping view and modal state. It then checks labels and the texts
 * painted into pictures one node at a time, and the menu items last, since those are compared with
 * each other. Geometry is judged in window points with y up, contrast on the pixels of the
 * screenshot with y down, so the code flips y between them. The findings gather in the Checker and
 * are moved out at the end.
 */
#include "driver/Lint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "driver/SceneQuery.h"
#include "game/app/MyBaseDialog.h"
#include "game/kit/BaseDialog.h"
#include "platform/app/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/ScrollView.h"

namespace driver {

namespace {

using Pixel = fw::RgbaImage::Pixel;

// Slack of the geometric rules, in window points: rounding, not layout.
constexpr float kSlack = 1;

// A clipping view around a node: its rectangle in world space and the axes
// it scrolls along.
struct Clip {
    fw::Rect rect;
    bool scrollsX = false;
    bool scrollsY = false;
};

// One node of the flattened scene. The id is its place in the walk, and a missing clip means that
// the window is the limit.
struct Visit {
    fw::Node* node = nullptr;
    int id = 0;
    std::optional<Clip> clip;
    bool underModal = false;  // drawn before the topmost modal dialog, outside it
};

bool isModal(const fw::Node* node) {
    return dynamic_cast<const BaseDialog*>(node) || dynamic_cast<const MyBaseDialog*>(node);
}

// The rules compare rectangles in window points; only the text of a finding is turned into design
// coordinates.
std::string formatRect(const fw::Rect& r) {
    const DesignMapping m = DesignMapping::current();
    const fw::Rect d = m.toDesign(r);
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f, %.0f, %.0f x %.0f]", d.origin.x, d.origin.y, d.size.width,
                  d.size.height);
    return text;
}

// An axis that is not checked passes. With the slack of 1, an inner edge at -0.8 still lies within
// an outer edge at 0, and one at -1.5 does not.
bool contains(const fw::Rect& outer, const fw::Rect& inner, bool checkX, bool checkY) {
    const bool xOk = !checkX || (inner.getMinX() >= outer.getMinX() - kSlack &&
                                 inner.getMaxX() <= outer.getMaxX() + kSlack);
    const bool yOk = !checkY || (inner.getMinY() >= outer.getMinY() - kSlack &&
                                 inner.getMaxY() <= outer.getMaxY() + kSlack);
    return xOk && yOk;
}

// The comparisons are strict, so rectangles that only touch, such as 0..10 and 10..20, do not
// meet.
bool meets(const fw::Rect& a, const fw::Rect& b) {
    return a.getMaxX() > b.getMinX() && b.getMaxX() > a.getMinX() && a.getMaxY() > b.getMinY() &&
           b.getMaxY() > a.getMinY();
}

// The scene in `dump scene` order, each node with its clipping view.
std::vector<Visit> collect(fw::Node* scene) {
    std::vector<Visit> out;
    int next = 0;
    // The lambda receives itself as `self` because it cannot name itself while it is being
    // defined. The clip is passed by value, so a view's clip reaches its own subtree but not its
    // siblings.
    auto walk = [&](auto&& self, fw::Node* node, std::optional<Clip> clip) -> void {
        // The number is taken before the children are walked: a parent has a lower id than its
        // children.
        out.push_back({node, next++, clip, false});
        if (auto* view = dynamic_cast<fw::ScrollView*>(node); view && view->isClippingToBounds()) {
            Clip own{view->getViewRect(), false, false};
            const auto dir = view->getDirection();
            own.scrollsX = dir == fw::ScrollViewDirection::Horizontal || dir == fw::ScrollViewDirection::Both;
            own.scrollsY = dir == fw::ScrollViewDirection::Vertical || dir == fw::ScrollViewDirection::Both;
            // Inside nested views only the common part of the rectangles can show. Content may be
            // scrolled into sight along an axis that either view scrolls, so the flags are joined
            // with "or".
            if (clip) {
                own.rect = own.rect.intersection(clip->rect);
                own.scrollsX = own.scrollsX || clip->scrollsX;
                own.scrollsY = own.scrollsY || clip->scrollsY;
            }
            clip = own;
        }
        for (fw::Node* child : node->getChildren()) self(self, child, clip);
    };
    walk(walk, scene, std::nullopt);
    // The topmost visible modal dialog: what was drawn before it, outside
    // it, lies under it.
    std::size_t modal = out.size();
    // Each later match overwrites the earlier one, which leaves the last dialog of the walk. The
    // value out.size() stands for "no dialog".
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (isModal(out[i].node) && isEffectivelyVisible(out[i].node)) modal = i;
    }
    if (modal < out.size()) {
        const fw::Node* dialog = out[modal].node;
        for (std::size_t i = 0; i < modal; ++i) {
            bool inside = false;
            // The climb starts at the node itself and ends at the dialog or the root. Nodes from
            // the dialog onwards are not visited here and keep underModal false.
            for (const fw::Node* n = out[i].node; n && !inside; n = n->getParent()) inside = n == dialog;
            out[i].underModal = !inside;
        }
    }
    return out;
}

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Names a node for a finding: the sprite frame's name if it has one, else the file name of its
// texture. A menu item is named by its normal image. An empty result makes checkItems() fall back
// to the node's kind and id.
std::string frameOf(fw::Node* node) {
    fw::Node* shown = node;
    if (auto* item = dynamic_cast<fw::MenuItemSprite*>(node); item && item->getNormalImage())
        shown = item->getNormalImage();
    if (auto* sprite = dynamic_cast<fw::Sprite*>(shown)) {
        if (fw::SpriteFrame* frame = sprite->displayFrame()) {
            std::string name = fw::SpriteFrameCache::getInstance()->nameOfSpriteFrame(frame);
            if (!name.empty()) return name;
        }
        // A picture of its own file: the file's name.
        if (fw::Texture2D* texture = sprite->getTexture(); texture && !texture->getPath().empty())
            return std::filesystem::path(texture->getPath()).filename().string();
    }
    return {};
}

// Where the label's glyphs are drawn, in its own space (y up): the text
// laid out as the label lays it out but without a box height, so nothing
// is clipped, its inked pixels found and moved as the vertical alignment
// places them in the box. The box itself (empty) when nothing is inked.
fw::Rect inkRect(const fw::LabelTTF& label) {
    fw::TextStyle style;
    style.fontName = label.getFontName();
    style.fontSize = label.getFontSize();
    // The width is kept so that lines break where the label breaks them; only the height is set
    // free.
    style.dimensions = fw::Size(label.getDimensions().width, 0);
    style.hAlign = label.getHorizontalAlignment();
    style.vAlign = fw::VerticalTextAlignment::Top;
    fw::TextLayout layout;
    if (!layout.layout(label.getString(), style)) return {};
    int w = 0;
    int h = 0;
    const std::vector<std::uint8_t> raster = layout.rasterize(w, h);
    // The bounds start inside out, so the first inked pixel sets all four. If x1 is still -1 after
    // the loops, there was no ink.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four bytes a pixel, with alpha as the fourth. At width 10, pixel (2, 1) has its
            // alpha at (1 * 10 + 2) * 4 + 3 = 51.
            if (raster[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3] == 0)
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    const fw::Size box = label.getContentSize();
    const float textHeight = layout.textSize().height;
    float top = 0;  // of the text in the box, y down
    // A box of 40 with a text of 30 gives a top of 5 when centred and 10 at the bottom. For a text
    // taller than its box the top turns negative, which is how ink above the box shows up.
    if (label.getVerticalAlignment() == fw::VerticalTextAlignment::Center) top = (box.height - textHeight) / 2;
    if (label.getVerticalAlignment() == fw::VerticalTextAlignment::Bottom) top = box.height - textHeight;
    const float inkTop = top + static_cast<float>(y0);
    const float inkBottom = top + static_cast<float>(y1 + 1);
    // Turns rows counted from the top into y up. In a box of 40 with top 5 and ink in rows 3 to
    // 22, the ink spans 8 to 28 from the top, so the result starts at y 12 and is 20 high.
    return {static_cast<float>(x0), box.height - inkBottom, static_cast<float>(x1 + 1 - x0), inkBottom - inkTop};
}

// Undoes the sRGB gamma: a stored value of 0 to 255 becomes linear light from 0 to 1. Luminance
// must be summed from linear values.
double channel(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(const Pixel& p) {
    return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
}

// The buffer holds exactly "#", six digits and the closing zero.
std::string hex(const Pixel& p) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", p.r, p.g, p.b);
    return text;
}

// Returns a pixel that really occurs, so a few stray ones do not tint the result as they would an
// average. The list must not be empty and is left in another order. With 8 pixels the one at index
// 4 in order of luminance is taken.
Pixel medianByLuminance(std::vector<Pixel>& pixels) {
    auto mid = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
    std::nth_element(pixels.begin(), mid, pixels.end(),
                     [](const Pixel& a, const Pixel& b) { return luminance(a) < luminance(b); });
    return *mid;
}

// Runs the rules over one scene. It keeps references to the screenshot and the options, so both
// must outlive it, and run() moves the findings out, so each Checker serves for one run.
class Checker {
public:
    Checker(const fw::RgbaImage& shot, const LintOptions& options) : shot_(shot), options_(options) {
        const fw::Size win = fw::Director::getInstance()->getWinSize();
        window_ = fw::Rect(0, 0, win.width, win.height);
    }

    std::vector<LintFinding> run(fw::Node* scene) {
        const std::vector<Visit> nodes = collect(scene);
        for (const Visit& v : nodes) {
            if (auto* label = dynamic_cast<fw::LabelTTF*>(v.node)) checkLabel(v, *label);
            if (auto* sprite = dynamic_cast<fw::Sprite*>(v.node)) checkArt(v, *sprite);
        }
        checkItems(nodes);
        return std::move(findings_);
    }

private:
    void add(const Visit& v, std::string rule, std::string subject, std::string detail) {
        findings_.push_back({v.id, v.node->kind(), std::move(rule), std::move(subject), std::move(detail)});
    }

    void checkLabel(const Visit& v, fw::LabelTTF& label) {
        const std::string& text = label.getString();
        // Text that cannot be seen breaks no rule; this also spares the costly layout below.
        if (blank(text) || !isEffectivelyVisible(&label) || label.getDisplayedOpacity() == 0) return;
        const fw::Rect area = v.clip ? v.clip->rect : window_;
        const fw::AffineTransform toWorld = label.nodeToWorldTransform();
        const fw::Rect ink = inkRect(label);
        if (ink.size.width <= 0) return;  // nothing drawn
        const fw::Rect drawn = toWorld.apply(ink);
        // Text wholly outside, such as a list row scrolled away, is not a finding. Only text that
        // shows in part goes on to the fit rule.
        if (!meets(drawn, area)) return;  // not on the screen at all

        // fit: the box, the window or view, the button it is written on
        const fw::Size box = label.getContentSize();
        // Compared in the label's own space, so its scale and rotation play no part. The message
        // counts y from the top of the box: ink at 12..32 in a box 40 high is printed as 8..28.
        if (!contains(fw::Rect(0, 0, box.width, box.height), ink, true, true)) {
            char detail[160];
            std::snprintf(detail, sizeof detail,
                          "the glyphs reach [%.0f..%.0f] x [%.0f..%.0f] of a %.0f x %.0f box (%d lines)", ink.getMinX(),
                          ink.getMaxX(), box.height - ink.getMaxY(), box.height - ink.getMinY(), box.width,
                          box.height, label.getLineCount());
            add(v, "fit", text, detail);
        }
        // Being cut along a scrolling axis is normal, as the rest can be scrolled into view. In
        // the bare window both axes count.
        const bool checkX = !v.clip || !v.clip->scrollsX;
        const bool checkY = !v.clip || !v.clip->scrollsY;
        if (!contains(area, drawn, checkX, checkY)) {
            add(v, "fit", text,
                "the text " + formatRect(drawn) + " leaves the " + (v.clip ? "view " : "window ") +
                    formatRect(area));
        }
        // Only a direct parent counts as the label's button. The box is taken in world space,
        // where `drawn` already is.
        if (auto* item = dynamic_cast<fw::MenuItem*>(label.getParent())) {
            const fw::Rect button = worldBoundingBox(item);
            if (!contains(button, drawn, true, true))
                add(v, "fit", text, "the text " + formatRect(drawn) + " leaves its button " + formatRect(button));
        }

        if (std::string foreign = foreignScript(text, options_); !foreign.empty())
            add(v, "script", text, "holds " + foreign);

        // Under a modal dialog the screenshot may show what was drawn over the text, so its pixels
        // tell nothing about the label's contrast.
        if (!v.underModal) checkContrast(v, label, toWorld);
    }

    // Finds the texts painted into a sprite's picture, or null. The frame name is tried first,
    // then the path of the texture. The pointer leads into the options' map and stays good as long
    // as that map is unchanged.
    const std::vector<ArtText>* artOf(fw::Sprite& sprite) const {
        if (options_.artTexts.empty()) return nullptr;
        if (fw::SpriteFrame* frame = sprite.displayFrame()) {
            const std::string name = fw::SpriteFrameCache::getInstance()->nameOfSpriteFrame(frame);
            if (auto it = options_.artTexts.find(name); !name.empty() && it != options_.artTexts.end())
                return &it->second;
        }
        fw::Texture2D* texture = sprite.getTexture();
        if (!texture) return nullptr;
        const std::string& path = texture->getPath();
        for (const auto& [name, texts] : options_.artTexts) {
            // A name with a folder matches the end of the path, at a folder boundary.
            // "ui/title.png" fits "res/ui/title.png" but not "res/gui/title.png", where the
            // character before the match is "g".
            if (name.find('/') != std::string::npos && path.size() > name.size() &&
                path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                path[path.size() - name.size() - 1] == '/')
                return &texts;
        }
        return nullptr;
    }

    void checkArt(const Visit& v, fw::Sprite& sprite) {
        if (!isEffectivelyVisible(&sprite) || sprite.getDisplayedOpacity() == 0) return;
        const std::vector<ArtText>* texts = artOf(sprite);
        if (!texts) return;
        const fw::Rect area = v.clip ? v.clip->rect : window_;
        const fw::AffineTransform toWorld = sprite.nodeToWorldTransform();
        const float height = sprite.getContentSize().height;
        for (const ArtText& art : *texts) {
            if (blank(art.text)) continue;
            // The table counts y down from the top of the picture. In a picture 100 high, a text
            // at y 10 with height 20 has its lower edge at 100 - 10 - 20 = 70.
            const fw::Rect drawn = toWorld.apply(fw::Rect(art.x, height - art.y - art.h, art.w, art.h));
            if (!meets(drawn, area)) continue;
            // This finding rests on the table's flag and its numbers, not on a measurement of the
            // picture.
            if (art.cut) {
                char detail[160];
                std::snprintf(detail, sizeof detail,
                              "the picture's text needs %.0f x %.0f from (%.0f, %.0f); its picture is %.0f x %.0f",
                              art.w, art.h, art.x, art.y, sprite.getContentSize().width, height);
                add(v, "fit", art.text, detail);
            }
            if (!contains(area, drawn, !v.clip || !v.clip->scrollsX, !v.clip || !v.clip->scrollsY))
                add(v, "fit", art.text,
                    "the picture's text " + formatRect(drawn) + " leaves the " + (v.clip ? "view " : "window ") +
                        formatRect(area));
            if (std::string foreign = foreignScript(art.text, options_); !foreign.empty())
                add(v, "script", art.text, "holds " + foreign);
            if (!v.underModal) checkArtContrast(v, sprite, art, toWorld, height);
        }
    }

    void checkArtContrast(const Visit& v, fw::Sprite& sprite, const ArtText& art, const fw::AffineTransform& toWorld,
                          float height) {
        // A ring of 3 pixels just outside the text and its outline.
        const float gap = static_cast<float>(art.outlineWidth) + 2;
        constexpr float kRing = 3;
        std::vector<Pixel> ground;
        for (float y = art.y - gap - kRing; y < art.y + art.h + gap + kRing; y += 1) {
            for (float x = art.x - gap - kRing; x < art.x + art.w + gap + kRing; x += 1) {
                const bool inner = x >= art.x - gap && x < art.x + art.w + gap && y >= art.y - gap &&
                                   y < art.y + art.h + gap;
                if (inner) continue;
                // Samples the middle of a picture pixel, hence the half. World coordinates are
                // used as pixel positions without a scale, so the screenshot must have one pixel
                // for each window point.
                const fw::Point world = toWorld.apply(fw::Point{x + 0.5f, height - (y + 0.5f)});
                const int px = static_cast<int>(std::floor(world.x));
                const int py = static_cast<int>(std::floor(window_.size.height - world.y));
                if (px < 0 || py < 0 || px >= shot_.width || py >= shot_.height) continue;
                ground.push_back(shot_.at(px, py));
            }
        }
        // Fewer than 8 samples, as at the edge of the screen, are too few to judge by, and the
        // text is passed over.
        if (ground.size() < 8) return;
        const Pixel back = medianByLuminance(ground);
        const double alpha = sprite.getDisplayedOpacity() / 255.0;
        // Gives the colour as it appears through the sprite's opacity. White at opacity 128 over
        // black comes out as 128 in each channel.
        auto over = [&](const Pixel& own) {
            auto mix = [&](std::uint8_t fg, std::uint8_t bg) {
                return static_cast<std::uint8_t>(std::lround(fg * alpha + bg * (1 - alpha)));
            };
            return Pixel{mix(own.r, back.r), mix(own.g, back.g), mix(own.b, back.b), 255};
        };
        // With an outline the text stands out by its outline or by its
        // colour, whichever parts it better from the ground.
        Pixel text = over(art.color);
        const char* what = "text";
        if (art.outlineWidth > 0 && contrastRatio(over(art.outline), back) > contrastRatio(text, back)) {
            text = over(art.outline);
            what = "outline";
        }
        // The root of the determinant is the mean scale of the two axes, and it holds under
        // rotation too. Dividing by the design scale gives design points: drawn at double size
        // under a design scale of 2, a text of 24 still counts as 24. The lower limit prevents a
        // division by zero.
        const float scale = std::sqrt(std::abs(toWorld.a * toWorld.d - toWorld.b * toWorld.c)) /
                            std::max(DesignMapping::current().sx, 0.0001f);
        judgeContrast(v, art.text, text, back, art.pixelSize * scale, what);
    }

    void judgeContrast(const Visit& v, const std::string& subject, const Pixel& text, const Pixel& back, float size,
                       const char* what) {
        // Large text needs less contrast than body text, and a size equal to the limit already
        // counts as large.
        const bool large = size >= kLargeTextSize;
        const double need = large ? kLargeContrast : kBodyContrast;
        const double ratio = contrastRatio(text, back);
        // The tiny addition keeps a ratio that equals the limit from failing through rounding.
        if (ratio + 1e-9 < need) {
            char detail[192];
            std::snprintf(detail, sizeof detail, "contrast %.2f:1 (%s %s on %s, %s text of %.0f points), needs %.1f:1",
                          ratio, what, hex(text).c_str(), hex(back).c_str(), large ? "large" : "body",
                          static_cast<double>(size), need);
            add(v, "contrast", subject, detail);
        }
    }

    void checkContrast(const Visit& v, fw::LabelTTF& label, const fw::AffineTransform& toWorld) {
        int w = 0;
        int h = 0;
        // Uses the label's own layout, unlike inkRect(), because here the raster has to line up
        // with what the screenshot shows.
        const std::vector<std::uint8_t> raster = label.getLayout().rasterize(w, h);
        if (w <= 0 || h <= 0) return;
        // Points outside the raster count as empty, so the loops below can run past its edges
        // without tests of their own.
        auto coverage = [&](int x, int y) -> int {
            if (x < 0 || y < 0 || x >= w || y >= h) return 0;
            return raster[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3];
        };
        auto shotPixel = [&](int x, int y, Pixel& out) {
            const fw::Point world = toWorld.apply(fw::Point{x + 0.5f, static_cast<float>(h) - (y + 0.5f)});
            const int px = static_cast<int>(std::floor(world.x));
            const int py = static_cast<int>(std::floor(window_.size.height - world.y));
            if (px < 0 || py < 0 || px >= shot_.width || py >= shot_.height) return false;
            out = shot_.at(px, py);
            return true;
        };
        constexpr int kRing = 3;
        constexpr int kClear = 2;  // background pixels keep this far from any glyph pixel
        std::vector<Pixel> glyph;
        std::vector<Pixel> strong;
        std::vector<Pixel> ground;
        for (int y = -kRing; y < h + kRing; ++y) {
            for (int x = -kRing; x < w + kRing; ++x) {
                Pixel p;
                const int c = coverage(x, y);
                // Coverage sorts the pixels: from 230 up they are solid glyph, from 160 to 229
                // nearly so, and from 1 to 159 they are edges mixed with the background and serve
                // neither side. Only 0 can be background.
                if (c >= 160) {
                    if (shotPixel(x, y, p)) (c >= 230 ? strong : glyph).push_back(p);
                    continue;
                }
                if (c > 0) continue;
                bool clear = true;
                // Looks at the 5 x 5 square around the pixel, so that smoothing near a glyph does
                // not colour the background sample.
                for (int dy = -kClear; dy <= kClear && clear; ++dy)
                    for (int dx = -kClear; dx <= kClear && clear; ++dx) clear = coverage(x + dx, y + dy) == 0;
                if (clear && shotPixel(x, y, p)) ground.push_back(p);
            }
        }
        // Solid pixels alone are the better sample. Thin or small text may have fewer than 3 of
        // them, and then both groups are used together.
        if (strong.size() >= 3) glyph = std::move(strong);
        else glyph.insert(glyph.end(), strong.begin(), strong.end());
        if (glyph.size() < 3 || ground.size() < 8) return;

        const Pixel back = medianByLuminance(ground);
        const fw::Color3B colour = label.getDisplayedColor();
        const double alpha = label.getDisplayedOpacity() / 255.0;
        auto mix = [&](std::uint8_t fg, std::uint8_t bg) {
            return static_cast<std::uint8_t>(std::lround(fg * alpha + bg * (1 - alpha)));
        };
        // The ratio is worked out from the label's own colour and opacity, since smoothing weakens
        // the glyph pixels in the screenshot. Those pixels only confirm below that this colour is
        // what shows.
        const Pixel text{mix(colour.r, back.r), mix(colour.g, back.g), mix(colour.b, back.b), 255};
        // Under something drawn later: the glyphs do not show the label's colour.
        const Pixel seen = medianByLuminance(glyph);
        // The largest difference in one channel decides. If 255 is expected and 180 is seen, it is
        // 75, above 64, and the label is not judged.
        const int off = std::max({std::abs(seen.r - text.r), std::abs(seen.g - text.g), std::abs(seen.b - text.b)});
        if (off > 64) return;

        const float scale = std::sqrt(std::abs(toWorld.a * toWorld.d - toWorld.b * toWorld.c)) /
                            std::max(DesignMapping::current().sx, 0.0001f);
        judgeContrast(v, label.getString(), text, back, label.getFontSize() * scale, "text");
    }

    // Checks the items that belong to a running menu, first each against its view or the window,
    // then each pair for overlap. Items under a modal dialog are left out.
    void checkItems(const std::vector<Visit>& nodes) {
        struct Item {
            // Points into `nodes`, which must not change while the items are in use.
            const Visit* visit;
            fw::Rect box;
            std::string name;
        };
        std::vector<Item> items;
        for (const Visit& v : nodes) {
            auto* item = dynamic_cast<fw::MenuItem*>(v.node);
            if (!item || v.underModal || !isEffectivelyVisible(item) || item->getDisplayedOpacity() == 0) continue;
            bool nested = false;  // a toggle's sub-items show through the toggle
            bool inMenu = false;
            // Climbs only as far as the nearest menu. An item with no menu above it leaves inMenu
            // false and is skipped.
            for (fw::Node* n = item->getParent(); n; n = n->getParent()) {
                if (dynamic_cast<fw::MenuItem*>(n)) nested = true;
                if (auto* menu = dynamic_cast<fw::Menu*>(n)) {
                    inMenu = menu->isRunning();
                    break;
                }
            }
            if (nested || !inMenu) continue;
            const fw::Rect box = worldBoundingBox(item);
            if (box.size.width <= 0 || box.size.height <= 0) continue;
            const fw::Rect area = v.clip ? v.clip->rect : window_;
            if (!meets(box, area)) continue;
            std::string name = frameOf(item);
            if (name.empty()) name = std::string(item->kind()) + " #" + std::to_string(v.id);
            // A partly hidden item is reported but still joins the overlap test below.
            if (!contains(area, box, !v.clip || !v.clip->scrollsX, !v.clip || !v.clip->scrollsY))
                add(v, "overlap", name,
                    "the item " + formatRect(box) + " lies partly outside the " + (v.clip ? "view " : "window ") +
                        formatRect(area));
            items.push_back({&v, box, std::move(name)});
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Starting at i + 1 takes each pair once. The finding goes to the item that comes
            // later in the scene and names the earlier one.
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const fw::Rect& a = items[i].box;
                const fw::Rect& b = items[j].box;
                // The common width, negative when the boxes lie apart. Boxes 0..50 and 48..90
                // share 2, more than the slack; from 49 they share just 1 and pass. Both axes must
                // exceed the slack.
                const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
                const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
                if (w > kSlack && h > kSlack) {
                    add(*items[j].visit, "overlap", items[j].name,
                        "overlaps " + items[i].name + " (node " + std::to_string(items[i].visit->id) + ") " +
                            formatRect(b) + " on " + formatRect(a));
                }
            }
        }
    }

    const fw::RgbaImage& shot_;
    const LintOptions& options_;
    fw::Rect window_;
    std::vector<LintFinding> findings_;
};

// Covers punctuation and full-width forms as well as letters, so a single full-width comma in an
// English text is enough for a finding.
bool isCjkOrKana(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||    // CJK radicals
           (c >= 0x3000 && c <= 0x303F) ||    // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) ||    // hiragana, katakana
           (c >= 0x31F0 && c <= 0x31FF) ||    // katakana extensions
           (c >= 0x3400 && c <= 0x4DBF) ||    // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||    // ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||    // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms and punctuation
           (c >= 0x20000 && c <= 0x3FFFF);    // ideographs, extensions B and later
}

// ASCII only: an accented letter is no Latin letter here and ends a word.
bool isLatinLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Writes UTF-8 so that a finding can quote the text: one to four bytes by size of the code point,
// six bits in each byte after the first. U+4E2D becomes E4 B8 AD.
std::string encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// `out` changes only when all three parts were read. The alpha is set to opaque.
bool parseColour(const std::string& text, Pixel& out) {
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) != 3) return false;
    out = Pixel{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
    return true;
}

}  // namespace

// Reads one painted text a line, with tabs between the fields: name, x, y, width, height, pixel
// size, colour, outline colour, outline width, cut flag, text. False means only that the file
// could not be opened; lines with too few fields or a bad colour are skipped. Entries are added to
// what `out` already holds.
bool loadArtTexts(const std::string& file, std::map<std::string, std::vector<ArtText>>& out) {
    std::ifstream in(file);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        // getline() yields no field after a final tab, so a line with an empty text has 10 fields
        // and is skipped too.
        if (f.size() < 11) continue;
        ArtText art;
        art.x = std::strtof(f[1].c_str(), nullptr);
        art.y = std::strtof(f[2].c_str(), nullptr);
        art.w = std::strtof(f[3].c_str(), nullptr);
        art.h = std::strtof(f[4].c_str(), nullptr);
        art.pixelSize = std::strtof(f[5].c_str(), nullptr);
        if (!parseColour(f[6], art.color) || !parseColour(f[7], art.outline)) continue;
        art.outlineWidth = std::atoi(f[8].c_str());
        art.cut = f[9] == "1";
        // Tabs inside the text have split it into more fields; they are joined again with spaces.
        for (std::size_t i = 10; i < f.size(); ++i) art.text += (i > 10 ? " " : "") + f[i];
        // A backslash followed by "n" in the file stands for a line break. The search resumes at
        // the break just put in, which cannot match again.
        for (std::size_t at = 0; (at = art.text.find("\\n", at)) != std::string::npos;) art.text.replace(at, 2, "\n");
        out[f[0]].push_back(std::move(art));
    }
    return true;
}

std::vector<LintFinding> lintScene(fw::Node* scene, const fw::RgbaImage& shot, const LintOptions& options) {
    if (!scene) return {};
    return Checker(shot, options).run(scene);
}

// Returns a description of the first offender only, or an empty string. In English that is a
// single CJK or kana character; otherwise it is a run of Latin letters that is not among the
// allowed words.
std::string foreignScript(const std::string& utf8, const LintOptions& options) {
    const std::u32string text = fw::decodeUtf8(utf8);
    if (options.language == LintLanguage::English) {
        for (char32_t c : text) {
            if (isCjkOrKana(c)) return "'" + encode(std::u32string(1, c)) + "'";
        }
        return {};
    }
    for (std::size_t i = 0; i < text.size();) {
        if (!isLatinLetter(text[i])) {
            ++i;
            continue;
        }
        // Digits and signs end a word, so "Lv5" is looked up as "lv".
        std::size_t end = i;
        while (end < text.size() && isLatinLetter(text[end])) ++end;
        std::string word = encode(text.substr(i, end - i));
        std::string lower = word;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
        // The lookup uses lower case, so the allowed words must be stored that way. The message
        // keeps the spelling of the text.
        if (!options.latinWords.count(lower)) return "the Latin word '" + word + "'";
        i = end;
    }
    return {};
}

// The order of the colours does not matter. Equal colours give 1, and black on white gives 1.05 /
// 0.05 = 21, the highest value. The added 0.05 also keeps the divisor above zero.
double contrastRatio(const Pixel& a, const Pixel& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace driver
