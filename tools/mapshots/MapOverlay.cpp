/*
 * Draws a tile map's enemy lanes, their spawn squares and rings around marked places over the map.
 * initWithMap() does the geometry once, turning the map's object groups into lanes, places and
 * label backings in map pixels, and draw() only replays those lists. Lanes are read from group
 * names, where the character at index 4 is the route digit and the one at index 6 the lane digit,
 * as in "path1_2". Later changes to the map therefore need a new overlay.
 */
#include "MapOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/scene/Label.h"
#include "platform/scene/RenderContext.h"

namespace {

constexpr fw::Color4B kLordColor{230, 30, 30, 255};
constexpr fw::Color4B kSoldierColor{40, 110, 255, 255};
constexpr fw::Color4B kMineColor{255, 210, 0, 255};
constexpr fw::Color4B kOutline{0, 0, 0, 200};
constexpr fw::Color4B kLabelBack{0, 0, 0, 170};
// Route colours; routes past the table reuse it.
constexpr fw::Color4B kRouteColors[] = {{235, 40, 210, 255}, {255, 130, 0, 255}, {60, 230, 60, 255}};
constexpr float kLaneWidth = 6;
constexpr float kLaneNudge = 5;  // pixels between lanes of one route
constexpr float kRingWidth = 3;

fw::Color4B laneColor(int route, int lane) {
    // Route 1 takes entry 0 and route 4 wraps back to it; the +3 keeps route 0 from giving a
    // negative index.
    fw::Color4B c = kRouteColors[(route - 1 + 3) % 3];
    // Lane 1 keeps the pure colour, lane 2 goes 30% towards white and lane 3 onwards 60%. Lane 2
    // of route 1 turns {235, 40, 210} into {241, 104, 223}.
    const float lighten = std::min(0.6f, 0.3f * float(lane - 1));  // towards white
    auto mix = [&](std::uint8_t v) { return std::uint8_t(float(v) + (255.0f - float(v)) * lighten); };
    return {mix(c.r), mix(c.g), mix(c.b), 255};
}

// Map-pixel centre of the tile a gameplay object stands on.
fw::Point objectTileCentre(const fw::TmxObject& o, const fw::TiledMap& map) {
    const fw::Size t = map.getTileSize();
    const float rows = map.getMapSize().height;
    const int col = int(o.x / t.width);
    // Rows count down from the top while y grows upwards from the bottom. With 64-pixel tiles and
    // 10 rows, y = 448 gives (640 - 448) / 64 - 1 = row 2, whose centre is 640 - 128 - 32 = 480.
    const int row = int((rows * t.height - o.y) / t.height) - 1;
    return {float(int(col * t.width + t.width / 2)), float(int(rows * t.height - row * t.height - t.height / 2))};
}

// A straight band of `width` from a to b; axis-aligned bands as plain rects.
void drawSegment(fw::RenderContext& ctx, const fw::AffineTransform& world, fw::Point a, fw::Point b, float width,
                 fw::Color4B color) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float h = width / 2;
    if (dx == 0 || dy == 0) {
        // The band runs half a width past both ends so that right-angled bends have no notch:
        // (0,0) to (100,0) at width 6 fills x from -3 to 103.
        const fw::Rect r{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::fabs(dx) + width, std::fabs(dy) + width};
        ctx.drawColorRect(world, r, color);
        return;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    const float degreesCcw = std::atan2(dy, dx) * 180.0f / 3.14159265f;
    // The rectangle is laid along the x axis from the origin, turned, then moved to a. The angle
    // is negated because atan2 measures counter-clockwise and the rotation takes clockwise
    // degrees.
    const fw::AffineTransform along = fw::AffineTransform::translation(a.x, a.y).after(
        fw::AffineTransform::rotationClockwise(-degreesCcw));
    ctx.drawColorRect(world.after(along), fw::Rect{0, -h, length, width}, color);
}

// `half` reaches to the ring's outer edge, and the width grows inwards from there.
void drawRing(fw::RenderContext& ctx, const fw::AffineTransform& world, fw::Point c, float half, float width,
              fw::Color4B color) {
    const float x0 = c.x - half, y0 = c.y - half, side = 2 * half;
    ctx.drawColorRect(world, {x0, y0, side, width}, color);
    ctx.drawColorRect(world, {x0, y0 + side - width, side, width}, color);
    ctx.drawColorRect(world, {x0, y0, width, side}, color);
    ctx.drawColorRect(world, {x0 + side - width, y0, width, side}, color);
}

}  // namespace

// Gives null for a null map or a failed init. The result is autoreleased, so the caller must
// attach or retain it to keep it.
MapOverlay* MapOverlay::createForMap(const fw::TiledMap* map) {
    if (!map) return nullptr;
    auto* overlay = new MapOverlay();
    if (!overlay->initWithMap(map)) {
        overlay->release();
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool MapOverlay::initWithMap(const fw::TiledMap* map) {
    if (!Node::init()) return false;
    tile_ = map->getTileSize().width;
    mapSize_ = map->getContentSize();
    const fw::TmxObjectGroup* lordGroup = map->objectGroupNamed("lord");
    fw::Point lord{};
    // With several lord objects the last one is the goal of all lanes.
    if (lordGroup && !lordGroup->objects.empty()) lord = objectTileCentre(lordGroup->objects.back(), *map);

    const std::map<std::string, std::pair<fw::Color4B, float>> placeKinds = {
        {"lord", {kLordColor, 0.75f}}, {"point", {kSoldierColor, 0.5f}}, {"resources", {kMineColor, 0.5f}}};
    // Lanes are counted in a pass of their own because each lane's nudge depends on its route's
    // total. The name test here must match the one in the second pass, or the lanes would sit off
    // centre.
    std::map<int, int> lanesPerRoute;
    for (const fw::TmxObjectGroup& g : map->getObjectGroups()) {
        if (g.name.rfind("path", 0) == 0 && g.name.size() >= 7) ++lanesPerRoute[g.name[4] - '0'];
    }
    for (const fw::TmxObjectGroup& g : map->getObjectGroups()) {
        auto kind = placeKinds.find(g.name);
        if (kind != placeKinds.end()) {
            for (const auto& o : g.objects) {
                places_.push_back({objectTileCentre(o, *map), kind->second.second * tile_, kind->second.first});
            }
            continue;
        }
        if (g.name.rfind("path", 0) != 0 || g.name.size() < 7) continue;
        Lane lane;
        lane.route = g.name[4] - '0';
        lane.lane = g.name[6] - '0';
        lane.color = laneColor(lane.route, lane.lane);
        // Spread the lanes of one route around the road's centre line.
        const float nudge = (float(lane.lane) - float(lanesPerRoute[lane.route] + 1) / 2.0f) * kLaneNudge;
        for (const auto& o : g.objects) {
            const fw::Point c = objectTileCentre(o, *map);
            // Moving by +nudge in x and -nudge in y separates lanes on horizontal and vertical
            // stretches alike. Two lanes get -2.5 and 2.5, three get -5, 0 and 5, and a single
            // lane stays put.
            lane.points.push_back({c.x + nudge, c.y - nudge});
        }
        // The goal is added without the nudge, so the lanes meet in one point.
        lane.points.push_back(lord);
        lanes_.push_back(std::move(lane));
    }
    for (const Lane& lane : lanes_) {
        // addLaneLabel() reads the first two points; a lane from an empty group holds only the
        // goal and gets no label.
        if (lane.points.size() > 1) addLaneLabel(lane);
    }
    return true;
}

void MapOverlay::addLaneLabel(const Lane& lane) {
    char text[16] = {0};
    std::snprintf(text, sizeof text, "%d.%d", lane.route, lane.lane);
    fw::LabelTTF* label = fw::LabelTTF::create(text, "Arial", 22);
    if (!label) return;
    label->setColor(fw::Color3B{lane.color.r, lane.color.g, lane.color.b});
    // Beside the spawn, a little way along the lane's first step and to its
    // side, staggered by lane so neighbouring lanes' labels do not collide;
    // kept inside the map (spawns sit on the map's edge).
    const fw::Point a = lane.points[0], b = lane.points[1];
    // The floor of 1 avoids dividing by zero when the first two points coincide; dir is then zero
    // and the label starts from the spawn itself.
    const float len = std::max(1.0f, std::hypot(b.x - a.x, b.y - a.y));
    const fw::Point dir{(b.x - a.x) / len, (b.y - a.y) / len};
    // With 64-pixel tiles, lane 1's label sits 64 pixels along and lane 2's 147.2.
    const float ahead = tile_ * (1.0f + 1.3f * float(lane.lane - 1));
    const fw::Size ls = label->getContentSize();
    fw::Point at{a.x + dir.x * ahead - dir.y * tile_ * 0.7f, a.y + dir.y * ahead + dir.x * tile_ * 0.7f};
    at.x = std::clamp(at.x, ls.width / 2, mapSize_.width - ls.width / 2);
    at.y = std::clamp(at.y, ls.height / 2, mapSize_.height - ls.height / 2);
    label->setPosition(at);
    addChild(label, 1);
    labelBacks_.push_back(fw::Rect{at.x - ls.width / 2 - 2, at.y - ls.height / 2, ls.width + 4, ls.height});
}

void MapOverlay::draw(fw::RenderContext& context) {
    const fw::AffineTransform& world = drawTransform();
    // All outlines go down before any colour; otherwise one lane's outline would cover the colour
    // of a close neighbour drawn earlier.
    for (const Lane& lane : lanes_) {
        for (std::size_t i = 1; i < lane.points.size(); ++i) {
            drawSegment(context, world, lane.points[i - 1], lane.points[i], kLaneWidth + 2, kOutline);
        }
    }
    for (const Lane& lane : lanes_) {
        for (std::size_t i = 1; i < lane.points.size(); ++i) {
            drawSegment(context, world, lane.points[i - 1], lane.points[i], kLaneWidth, lane.color);
        }
        if (lane.points.empty()) continue;
        const fw::Point s = lane.points.front();
        context.drawColorRect(world, {s.x - 9, s.y - 9, 18, 18}, kOutline);
        context.drawColorRect(world, {s.x - 7, s.y - 7, 14, 14}, lane.color);
    }
    for (const fw::Rect& r : labelBacks_) context.drawColorRect(world, r, kLabelBack);
    for (const Place& p : places_) {
        // One pixel more in half and two in width leave a one-pixel outline on both the outer and
        // the inner side.
        drawRing(context, world, p.centre, p.half + 1, kRingWidth + 2, kOutline);
        drawRing(context, world, p.centre, p.half, kRingWidth, p.color);
    }
}

std::string MapOverlay::routeSummary() const {
    // The ordered map lists routes by number, whatever the group order, as in "route 1: 2 lanes,
    // route 2: 1 lane".
    std::map<int, int> lanes;
    for (const Lane& l : lanes_) ++lanes[l.route];
    std::string out;
    for (const auto& [route, n] : lanes) {
        if (!out.empty()) out += ", ";
        out += "route " + std::to_string(route) + ": " + std::to_string(n) + (n == 1 ? " lane" : " lanes");
    }
    return out;
}
