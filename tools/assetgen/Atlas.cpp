/*
 * Arranges named pictures on horizontal shelves in one texture and describes the result as a
 * property list. Pictures are first collected with add(); pack() then fixes their positions and
 * the texture size. texture() and plist() read those values, so they are of use only after pack()
 * has succeeded, and adding a frame later calls for packing again.
 */
#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace assetgen {

namespace {
// Empty pixels between neighbours, so that filtered sampling at a frame's edge does not pick up
// the next picture.
constexpr int kPad = 2;

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}
}  // namespace

void Atlas::add(std::string name, Canvas picture) { frames_.push_back(AtlasFrame{std::move(name), std::move(picture), 0, 0}); }

bool Atlas::has(const std::string& name) const {
    return std::any_of(frames_.begin(), frames_.end(), [&](const AtlasFrame& f) { return f.name == name; });
}

bool Atlas::pack() {
    std::set<std::string> names;
    long long area = 0;
    int widest = 0;
    for (const AtlasFrame& f : frames_) {
        if (!names.insert(f.name).second) {
            std::fprintf(stderr, "assetgen: frame '%s' appears twice in one sheet\n", f.name.c_str());
            return false;
        }
        // The padding is counted as used area, and the product is formed in 64 bits so that large
        // pictures do not overflow an int.
        area += (long long)(f.picture.width() + kPad) * (f.picture.height() + kPad);
        widest = std::max(widest, f.picture.width() + kPad);
    }
    // With the tallest pictures first, the first picture on a shelf sets its height and little
    // space is lost below the others. Names are unique here, so the tie-break gives one fixed
    // order.
    std::sort(frames_.begin(), frames_.end(), [](const AtlasFrame& a, const AtlasFrame& b) {
        if (a.picture.height() != b.picture.height()) return a.picture.height() > b.picture.height();
        return a.name < b.name;
    });
    // The width doubles until the widest picture fits and a square of that width holds the area
    // plus a fifth for waste. An area of 10000 asks for 12000: 64 x 64 is too small, 128 x 128 is
    // enough.
    width_ = 64;
    while (width_ < widest || (long long)width_ * width_ < area * 6 / 5) width_ *= 2;
    width_ = std::min(std::max(width_, widest), 4096);
    int x = 0, y = 0, shelf = 0;
    for (AtlasFrame& f : frames_) {
        // The test leaves out the right-hand padding, so a picture may end exactly at the
        // texture's edge.
        if (x + f.picture.width() > width_) {
            x = 0;
            y += shelf + kPad;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.picture.width() + kPad;
        shelf = std::max(shelf, f.picture.height());
    }
    height_ = y + shelf;
    // Positions travel with the frames, so going back to name order changes the order of the list
    // but not the layout.
    std::sort(frames_.begin(), frames_.end(), [](const AtlasFrame& a, const AtlasFrame& b) { return a.name < b.name; });
    return true;
}

Canvas Atlas::texture() const {
    Canvas tex(width_, height_);
    for (const AtlasFrame& f : frames_) tex.copyFrom(f.picture, f.x, f.y);
    return tex;
}

// Offset and rotation are constant because pack() neither trims nor turns pictures. Names are
// appended to the string directly and only numbers go through `buf`, so a long name cannot be cut
// off.
std::string Atlas::plist(const std::string& textureFileName) const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    char buf[256];
    for (const AtlasFrame& f : frames_) {
        int w = f.picture.width(), h = f.picture.height();
        out += "    <key>" + xmlEscape(f.name) + "</key>\n    <dict>\n";
        std::snprintf(buf, sizeof buf, "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n", f.x, f.y, w, h);
        out += buf;
        out += "      <key>offset</key><string>{0,0}</string>\n      <key>rotated</key><false/>\n";
        std::snprintf(buf, sizeof buf, "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n", w, h);
        out += buf;
        std::snprintf(buf, sizeof buf, "      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n", w, h);
        out += buf;
    }
    out += "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n";
    std::snprintf(buf, sizeof buf, "    <key>size</key><string>{%d,%d}</string>\n", width_, height_);
    out += buf;
    out += "    <key>textureFileName</key><string>" + xmlEscape(textureFileName) + "</string>\n  </dict>\n</dict>\n</plist>\n";
    return out;
}

}  // namespace assetgen
