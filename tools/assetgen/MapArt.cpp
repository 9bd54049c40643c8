/*
 * Paints the map tile sheet, a route overlay and a half-size preview. The sheet has five columns
 * and two rows, and its order is a contract: gid 1 is the top left tile, and preview() finds a
 * tile's pixels from its gid by the same layout. readCsvLayer() supplies those gids, while a
 * TmxSummary supplies the map size and object groups. The overlay is drawn at full map size, so
 * preview() can lay it over the tiles before shrinking the result.
 */
#include "MapArt.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Hashes the position and seed to a value from 0 to 1. It holds no state, so the same arguments
// give the same pixel on each run; unsigned arithmetic makes the overflow wrap in a defined way.
float noise(int x, int y, int seed) {
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(seed) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

void speckle(Canvas& c, int ox, Rgba base, Rgba spot, float density, int seed) {
    const int t = MapArt::kTile;
    c.fillRect(float(ox), 0, float(t), float(t), base);
    for (int y = 0; y < t; ++y) {
        for (int x = 0; x < t; ++x) {
            if (noise(x, y, seed) < density) c.blend(ox + x, y, spot, 0.7f);
        }
    }
}

// Centre of the tile under an object (file coordinates, top-left origin).
Vec2 objectCentre(const TmxObjectRect& o, int tw, int th) {
    // The row comes from the object's bottom edge, so a tall object maps to its lowest tile. With
    // 32 pixel tiles, x 64, y 64 and height 64 give column 2 and row 128 / 32 - 1 = 3, centre (80,
    // 112).
    int col = int(o.x / tw);
    int row = int((o.y + o.height) / th) - 1;
    return Vec2{col * tw + tw / 2.0f, row * th + th / 2.0f};
}

}  // namespace

Canvas MapArt::tileset() {
    const int t = kTile;
    Canvas c(t * 5, t * 2);
    // speckle() paints from y = 0, so the two rows are drawn on separate canvases and stacked at
    // the end.
    Canvas row0(t * 5, t), row1(t * 5, t);
    const Rgba grass{98, 160, 70, 255};
    speckle(row0, 0 * t, grass, grass.shade(-0.2f), 0.18f, 1);                                   // 1 grass
    speckle(row0, 1 * t, grass, grass.shade(-0.2f), 0.18f, 2);                                   // 2 flowers
    // Noise with a fixed seed scatters the dots: centres fall 4 to 28 pixels into the tile. These
    // literal offsets do not follow kTile.
    for (int i = 0; i < 6; ++i) row0.fillCircle(t + 4 + noise(i, 1, 9) * 24, 4 + noise(i, 2, 9) * 24, 1.8f, i % 2 ? Rgba{250, 240, 120, 255} : Rgba{240, 120, 160, 255});
    speckle(row0, 2 * t, Rgba{150, 112, 78, 255}, Rgba{120, 88, 60, 255}, 0.22f, 3);            // 3 road: packed earth
    for (int i = 0; i < 6; ++i) row0.fillEllipse(2 * t + 5 + noise(i, 3, 9) * 22, 5 + noise(i, 4, 9) * 22, 2.6f, 1.8f, Rgba{175, 150, 120, 255});
    speckle(row0, 3 * t, Rgba{60, 120, 200, 255}, Rgba{90, 150, 225, 255}, 0.10f, 4);           // 4 water
    for (int i = 0; i < 3; ++i) row0.line(3 * t + 5 + i * 7, 8 + i * 9, 3 * t + 13 + i * 7, 8 + i * 9, 1.5f, Rgba{180, 215, 250, 255});
    speckle(row0, 4 * t, Rgba{120, 115, 110, 255}, Rgba{95, 90, 85, 255}, 0.25f, 5);            // 5 rock
    row0.fillPolygon({{4 * t + 3.0f, 28}, {4 * t + 10.0f, 6}, {4 * t + 20.0f, 10}, {4 * t + 29.0f, 28}}, Rgba{150, 145, 140, 255});
    row0.line(4 * t + 10.0f, 6, 4 * t + 20.0f, 10, 2, Rgba{190, 185, 180, 255});
    speckle(row1, 0 * t, Rgba{236, 218, 160, 255}, Rgba{215, 195, 135, 255}, 0.2f, 6);         // 6 sand
    // 7 soldier pad: grey round stone with a blue ring; 8 building pad: square with gold corner marks
    speckle(row1, 1 * t, grass, grass.shade(-0.2f), 0.18f, 7);
    row1.fillCircle(t + 16.0f, 16, 14, Rgba{60, 60, 66, 255});
    row1.fillCircle(t + 16.0f, 16, 12.5f, Rgba{170, 170, 178, 255});
    row1.ring(t + 16.0f, 16, 9, 2, Rgba{60, 140, 230, 255});
    row1.fillCircle(t + 16.0f, 16, 3, Rgba{60, 140, 230, 255});
    speckle(row1, 2 * t, grass, grass.shade(-0.2f), 0.18f, 8);
    row1.fillRoundRect(2 * t + 2.0f, 2, 28, 28, 3, Rgba{90, 70, 40, 255});
    row1.fillRoundRect(2 * t + 4.0f, 4, 24, 24, 2, Rgba{200, 170, 110, 255});
    row1.fillCircle(2 * t + 16.0f, 16, 5, Rgba{245, 197, 24, 255});
    row1.ring(2 * t + 16.0f, 16, 5, 1.2f, Rgba{150, 110, 20, 255});
    speckle(row1, 3 * t, Rgba{170, 165, 160, 255}, Rgba{140, 135, 130, 255}, 0.1f, 9);          // 9 plaza
    row1.line(3 * t, 16, 4 * t, 16, 1, Rgba{120, 115, 110, 255});
    row1.line(3 * t + 16.0f, 0, 3 * t + 16.0f, 16, 1, Rgba{120, 115, 110, 255});
    speckle(row1, 4 * t, grass.shade(-0.1f), grass.shade(-0.35f), 0.3f, 10);                   // 10 tall grass
    c.copyFrom(row0, 0, 0);
    c.copyFrom(row1, 0, t);
    return c;
}

Canvas MapArt::roadOverlay(const TmxSummary& map, TextPainter& text) {
    const int tw = map.tileWidth, th = map.tileHeight;
    Canvas c(map.columns * tw, map.rows * th);
    Vec2 lord{};
    // Takes the last object of the group. This point ends every route drawn below, so it must be
    // known before the loop.
    if (auto it = map.groups.find("lord"); it != map.groups.end() && !it->second.empty()) lord = objectCentre(it->second.back(), tw, th);
    static const Rgba kRouteColours[4] = {{255, 90, 60, 255}, {80, 170, 255, 255}, {250, 210, 60, 255}, {200, 90, 220, 255}};
    for (const std::string& name : map.groupOrder) {
        // The length test protects the reads of name[4] and name[6]. In "path2_1" those are the
        // route, 2, and the '1' that asks for a start badge.
        if (name.rfind("path", 0) != 0 || name.size() < 7) continue;
        int route = name[4] - '0';
        // Routes 1 to 4 take colours 0 to 3 and route 5 wraps to 0; adding 3 rather than
        // subtracting 1 keeps route 0 in range.
        Rgba col = kRouteColours[(route + 3) % 4];
        std::vector<Vec2> pts;
        for (const TmxObjectRect& o : map.groups.at(name)) pts.push_back(objectCentre(o, tw, th));
        // Each path group is joined to the lord by a last segment, so a group with one object
        // still draws a line.
        pts.push_back(lord);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            Vec2 a = pts[i - 1], b = pts[i];
            float len = std::hypot(b.x - a.x, b.y - a.y);
            // Coinciding points would make the division below fail, so such segments are skipped.
            if (len < 1) continue;
            float ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
            // Dashes are 9 long with gaps of 7, and the last is cut at the segment's end: a length
            // of 40 gives 0-9, 16-25 and 32-40.
            for (float d = 0; d < len; d += 16) {
                float e = std::min(len, d + 9);
                c.line(a.x + ux * d, a.y + uy * d, a.x + ux * e, a.y + uy * e, 3, col.withAlpha(200));
            }
            // Arrowheads start 40 along and repeat every 96, staying clear of the last 10. A
            // length of 200 gets them at 40 and 136; 50 or less gets none.
            for (float d = 40; d < len - 10; d += 96) {
                float x = a.x + ux * d, y = a.y + uy * d;
                // The tip lies 8 ahead along the unit vector; the two base corners lie 4 behind
                // and 6 to either side, using the perpendicular (-uy, ux).
                c.fillPolygon({{x + ux * 8, y + uy * 8}, {x - ux * 4 - uy * 6, y - uy * 4 + ux * 6}, {x - ux * 4 + uy * 6, y - uy * 4 - ux * 6}},
                              col);
            }
        }
        if (name[6] == '1' && !pts.empty()) {
            Vec2 s = pts.front();
            c.fillCircle(s.x, s.y, 12, Rgba{20, 20, 20, 200});
            c.ring(s.x, s.y, 12, 2.5f, col);
            TextStyle style;
            style.pixelSize = 15;
            style.outlineWidth = 1;
            text.drawCentered(c, std::to_string(route), s.x, s.y, style);
        }
    }
    for (const char* g : {"point", "resources"}) {
        auto it = map.groups.find(g);
        if (it == map.groups.end()) continue;
        for (const TmxObjectRect& o : it->second) {
            Vec2 p = objectCentre(o, tw, th);
            c.ring(p.x, p.y, 15, 2, g[0] == 'p' ? Rgba{255, 255, 255, 170} : Rgba{245, 197, 24, 200});
        }
    }
    c.ring(lord.x, lord.y, 30, 4, Rgba{245, 197, 24, 220});
    return c;
}

// Reads the first CSV layer in the text, row by row from the top left. Without the CSV marker the
// list is empty.
std::vector<std::uint32_t> readCsvLayer(const std::string& tmx) {
    std::vector<std::uint32_t> gids;
    std::size_t at = tmx.find("encoding=\"csv\">");
    if (at == std::string::npos) return gids;
    std::size_t end = tmx.find("</data>", at);
    // 15 is the length of the marker searched for above; change both together.
    const char* p = tmx.c_str() + at + 15;
    const char* stop = tmx.c_str() + end;
    while (p < stop) {
        if (*p >= '0' && *p <= '9') {
            char* next = nullptr;
            gids.push_back(std::uint32_t(std::strtoul(p, &next, 10)));
            // Jumps past the whole number, so "12" is stored once and not again as "2".
            p = next;
        } else {
            ++p;
        }
    }
    return gids;
}

Canvas MapArt::preview(const TmxSummary& map, const std::vector<std::uint32_t>& gids, const Canvas& tiles,
                       const Canvas& overlay) {
    const int tw = map.tileWidth, th = map.tileHeight;
    Canvas full(map.columns * tw, map.rows * th);
    for (int r = 0; r < map.rows; ++r) {
        for (int col = 0; col < map.columns; ++col) {
            std::size_t i = std::size_t(r) * map.columns + col;
            std::uint32_t gid = i < gids.size() ? gids[i] : 0;
            // 0 means no tile; cells beyond the end of a short list are treated the same way and
            // stay blank.
            if (gid == 0) continue;
            int local = int(gid - 1);
            Canvas tile(tw, th);
            for (int y = 0; y < th; ++y) {
                for (int x = 0; x < tw; ++x) {
                    // Gid 7 gives local 6, which is column 1, row 1 of the sheet. The 5 must match
                    // the columns in tileset(), and the map's tile size must match the sheet's.
                    Rgba px = tiles.at((local % 5) * tw + x, (local / 5) * th + y);
                    tile.blend(x, y, px, 1.0f);
                }
            }
            full.copyFrom(tile, col * tw, r * th);
        }
    }
    full.blit(overlay, 0, 0);
    for (const char* g : {"tree", "bush", "varnok"}) {
        auto it = map.groups.find(g);
        if (it == map.groups.end()) continue;
        for (const TmxObjectRect& o : it->second) {
            Rgba col = g[0] == 't' ? Rgba{30, 100, 40, 230} : g[0] == 'b' ? Rgba{80, 140, 50, 230} : Rgba{140, 50, 40, 230};
            // Uses the object's own centre, not its tile's; a 30 by 48 object gets a radius of 10.
            // These discs are drawn after the overlay and so cover it.
            full.fillCircle(o.x + o.width / 2, o.y + o.height / 2, std::min(o.width, o.height) / 3, col);
        }
    }
    // An odd width or height loses its last column or row, which keeps the reads below inside
    // `full`.
    Canvas half(full.width() / 2, full.height() / 2);
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            int acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // k runs over the 2 by 2 block as (0,0), (1,0), (0,1), (1,1). Sums reach 1020,
                // hence int before the division by 4.
                Rgba p = full.at(2 * x + k % 2, 2 * y + k / 2);
                acc[0] += p.r;
                acc[1] += p.g;
                acc[2] += p.b;
                acc[3] += p.a;
            }
            half.blend(x, y, Rgba{std::uint8_t(acc[0] / 4), std::uint8_t(acc[1] / 4), std::uint8_t(acc[2] / 4), std::uint8_t(acc[3] / 4)}, 1.0f);
        }
    }
    (void)kPi;
    return half;
}

}  // namespace assetgen
