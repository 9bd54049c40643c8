/*
 * Reads TMX tile maps, with the tileset files they refer to, into a TmxMapInfo and answers lookups
 * on the loaded data. TmxMapInfo::create loads the bytes and hands them to createWithXml, which
 * runs a SaxParser with a TmxReader as its delegate. The reader keeps no tree: it records the
 * depth at which each container was opened and appends to the last layer, tileset or object group
 * of the map, so events must arrive in document order. A tileset with a source is read by a second
 * parser and reader that fill the entry just added. A failure makes the whole load return null, so
 * callers see no half-read map.
 */
#include "platform/tmx/TmxMapInfo.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/io/Compression.h"
#include "platform/io/FileUtils.h"
#include "platform/xml/SaxParser.h"

// [SECTION] index
//   data accessors   - TmxTileset, TmxLayer, TmxObject, TmxObjectGroup, TmxMapInfo
//   reader           - TmxReader: SAX delegate filling a TmxMapInfo
//   loading          - TmxMapInfo::create / createWithXml

namespace fw {

// [SECTION] data accessors

namespace {

// Whole values print without a decimal point or exponent (48 gives "48", 1000000 gives "1000000");
// others get the six significant digits of %g (12.5 gives "12.5"). The 1e15 bound keeps the cast
// to long long in range, and the isfinite test keeps infinities and NaN away from it.
std::string numberText(float v) {
    char buffer[48];
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15f) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
    } else {
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    }
    return buffer;
}

// "dir/" + "../x.png" -> "x.png"; absolute names stay as they are.
std::string joinPath(const std::string& dir, std::string_view name) {
    // The parts are simply concatenated, so a non-empty dir must end in '/'. Normalizing works on
    // the text alone and does not look at the disk.
    if (FileUtils::isAbsolutePath(name) || dir.empty()) {
        return std::filesystem::path(std::string(name)).lexically_normal().generic_string();
    }
    return std::filesystem::path(dir + std::string(name)).lexically_normal().generic_string();
}

}  // namespace

// n columns take 2 * margin + n * tileWidth + (n - 1) * spacing pixels; adding one spacing makes
// the rest divide evenly. With width 136, margin 1, spacing 2 and tiles of 32: (136 - 2 + 2) / 34
// = 4. An unknown image width gives 0, which rectForGid takes as "no rect".
int TmxTileset::columns() const {
    int step = tileWidth + spacing;
    if (tileWidth <= 0 || imageWidth <= 0 || step <= 0) return 0;
    return std::max(0, (imageWidth - 2 * margin + spacing) / step);
}

// Tiles are numbered row by row from the image's top left. With firstGid 1, 4 columns, margin 1,
// spacing 2 and tiles of 32, id 6 is local 5, so column 1, row 1, and the rect starts at (35, 35).
// An id below firstGid gives an empty Rect; the upper end is not tested here, so pick the tileset
// with tilesetForGid.
Rect TmxTileset::rectForGid(std::uint32_t gid) const {
    std::uint32_t id = tmxTileId(gid);
    int cols = columns();
    if (id < firstGid || cols <= 0) return {};
    std::uint32_t local = id - firstGid;
    int col = static_cast<int>(local % std::uint32_t(cols));
    long long row = local / std::uint32_t(cols);
    return Rect(float(margin + col * (tileWidth + spacing)), float(margin + row * (tileHeight + spacing)),
                float(tileWidth), float(tileHeight));
}

// Tiles are stored row by row, in file order. Positions outside the layer read as 0, the id for
// which tilesetForGid finds no tileset; the size test also covers a layer whose gids are not
// filled.
std::uint32_t TmxLayer::gidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
    return i < gids.size() ? gids[i] : 0;
}

// The built-in fields come first, so a custom property called "x" or "name" is hidden by the
// field. Numbers are returned as text, and "y" is the converted, upward-counting value set by
// startObject.
std::optional<std::string> TmxObject::get(std::string_view key) const {
    if (key == "name") return name;
    if (key == "type") return type;
    if (key == "x") return numberText(x);
    if (key == "y") return numberText(y);
    if (key == "width") return numberText(width);
    if (key == "height") return numberText(height);
    auto it = properties.find(key);
    if (it == properties.end()) return std::nullopt;
    return it->second;
}

// Reads the leading decimal number and ignores what follows: "12.5" gives 12, "7px" gives 7, while
// "abc" or an empty value gives the fallback. The clamp matters where long is wider than int.
int TmxObject::getInt(std::string_view key, int fallback) const {
    auto v = get(key);
    if (!v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    return end == v->c_str() ? fallback : static_cast<int>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
}

// Same rule as getInt: a numeric prefix is enough, and the fallback is used when the key is
// missing or its text does not start with a number.
float TmxObject::getFloat(std::string_view key, float fallback) const {
    auto v = get(key);
    if (!v) return fallback;
    char* end = nullptr;
    float f = std::strtof(v->c_str(), &end);
    return end == v->c_str() ? fallback : f;
}

// With duplicate names the first in file order wins. The pointer refers into `objects`, so it is
// valid only while that vector is left unchanged.
const TmxObject* TmxObjectGroup::objectNamed(std::string_view n) const {
    for (const auto& o : objects) {
        if (o.name == n) return &o;
    }
    return nullptr;
}

const TmxLayer* TmxMapInfo::layerNamed(std::string_view name) const {
    for (const auto& l : layers_) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

const TmxObjectGroup* TmxMapInfo::objectGroupNamed(std::string_view name) const {
    for (const auto& g : objectGroups_) {
        if (g.name == name) return &g;
    }
    return nullptr;
}

// Picks the tileset with the largest firstGid not above the id, so the tilesets need not be
// sorted. With firstGids 1 and 101, id 100 belongs to the first and id 150 to the second. On equal
// firstGids the later tileset wins.
const TmxTileset* TmxMapInfo::tilesetForGid(std::uint32_t gid) const {
    std::uint32_t id = tmxTileId(gid);
    const TmxTileset* best = nullptr;
    for (const auto& t : tilesets_) {
        if (t.firstGid <= id && (!best || t.firstGid >= best->firstGid)) best = &t;
    }
    return id == 0 ? nullptr : best;
}

// tileProperties is keyed by global id, because the reader adds firstGid when it stores a tile; so
// nothing is subtracted here. Null means either no tileset or no properties for the tile.
const TmxProperties* TmxMapInfo::propertiesForGid(std::uint32_t gid) const {
    const TmxTileset* set = tilesetForGid(gid);
    if (!set) return nullptr;
    auto it = set->tileProperties.find(tmxTileId(gid));
    return it == set->tileProperties.end() ? nullptr : &it->second;
}

// [SECTION] reader

// Fills a TmxMapInfo from SAX events (or, for an external tileset file,
// one TmxTileset). The first fault stops the parse and is kept in `error`.
class TmxReader : public SaxDelegate {
public:
    // With `external` set, the reader expects a <tileset> root and writes only to that entry;
    // otherwise it expects a <map>. Both references and `external` must outlive the parse.
    TmxReader(TmxMapInfo& map, SaxParser& parser, std::string resourcePath, TmxTileset* external = nullptr)
        : map_(map), parser_(parser), resourcePath_(std::move(resourcePath)), external_(external) {}

    // Each element is handled only at its proper place: containers as
    // children of the root, their parts as direct children of an open
    // container (tracked by the depth it was opened at). Anything else is
    // ignored, so stray nesting can never reach a container that is not open.
    void startElement(std::string_view name, const SaxAttributes& a) override {
        // Events that still arrive after a failure are dropped, since the containers may be in an
        // unfinished state.
        if (!error.empty()) return;
        // Pushed before any test, so the depth counts the element itself: the root is 1 and a
        // layer is 2.
        elements_.emplace_back(name);
        const std::size_t depth = elements_.size();
        // False throughout an external tileset file, so layers, groups and further tilesets in it
        // are ignored, and one external file cannot pull in another.
        const bool topLevel = !external_ && depth == 2;
        if (depth == 1) return startRoot(name, a);
        // Refused at any depth below the root, rather than ignored like other unexpected elements,
        // because skipping it would lose tiles.
        if (name == "chunk") return fail("infinite maps (chunks) are not supported");
        if (name == "tileset" && topLevel) return startTileset(a, depth);
        if (name == "image" && inside(tilesetDepth_)) return startImage(a);
        if (name == "tile" && inside(tilesetDepth_)) return startTilesetTile(a, depth);
        if (name == "layer" && topLevel) return startLayer(a, depth);
        if (name == "data" && inside(layerDepth_)) return startData(a, depth);
        if (name == "tile" && inside(dataDepth_)) return startDataTile(a);
        if (name == "objectgroup" && topLevel) return startObjectGroup(a, depth);
        if (name == "object" && inside(groupDepth_)) return startObject(a, depth);
        // Accepted under any parent; startProperties decides whether the values are kept.
        if (name == "properties") return startProperties(depth);
        if (name == "property" && inside(propertiesDepth_)) return startProperty(a, depth);
    }

    // Runs before the element is popped, so the depth still equals the one stored when it opened.
    // The text must be used first, then the depths reset, and only then the text cleared. A depth
    // of 0 means "not open" and cannot match an open element.
    void endElement(std::string_view) override {
        if (!error.empty()) return;
        const std::size_t depth = elements_.size();
        if (depth == dataDepth_) endData();
        if (depth == layerDepth_) endLayer();
        if (depth == propertyDepth_ && properties_) (*properties_)[propertyName_] = std::move(text_);
        if (depth == propertiesDepth_) properties_ = nullptr;
        for (std::size_t* open : {&tilesetDepth_, &tileDepth_, &layerDepth_, &dataDepth_, &groupDepth_, &objectDepth_,
                                  &propertiesDepth_, &propertyDepth_}) {
            if (*open == depth) *open = 0;
        }
        if (!elements_.empty()) elements_.pop_back();
        text_.clear();
    }

    // A parser may deliver one text run in several pieces, hence the append. Text outside <data>
    // and text-valued properties is dropped.
    void textHandler(std::string_view text) override {
        if (dataDepth_ || propertyDepth_) text_.append(text);
    }

    std::string error;

private:
    using Attrs = SaxAttributes;

    // Keeps the first reason, which is the closest to the cause. stop() does not leave the calling
    // method, so callers must return by themselves.
    void fail(std::string why) {
        if (!error.empty()) return;
        error = std::move(why);
        parser_.stop();
    }

    // Clamped before narrowing, so a huge number stays huge, and fails later size tests, instead
    // of wrapping to a harmless-looking one.
    static int intAttr(const Attrs& a, std::string_view name, int fallback = 0) {
        return static_cast<int>(std::clamp<long long>(a.getInt(name, fallback), INT32_MIN, INT32_MAX));
    }
    // Infinities and NaN become the fallback, so they cannot spread into positions or opacities.
    static float floatAttr(const Attrs& a, std::string_view name, float fallback = 0) {
        double d = a.getDouble(name, fallback);
        return std::isfinite(d) ? static_cast<float>(d) : fallback;
    }
    static bool visibleAttr(const Attrs& a) { return a.getInt("visible", 1) != 0; }
    static float opacityAttr(const Attrs& a) { return std::clamp(floatAttr(a, "opacity", 1), 0.0f, 1.0f); }

    // Whether the element just opened is a direct child of the one opened at `depth`.
    bool inside(std::size_t depth) const { return depth != 0 && elements_.size() == depth + 1; }

    // The tileset being read (only called while one is open).
    TmxTileset* tileset() { return external_ ? external_ : (map_.tilesets_.empty() ? nullptr : &map_.tilesets_.back()); }

    void startRoot(std::string_view name, const Attrs& a) {
        if (external_) {
            if (name != "tileset") return fail("root element is <" + std::string(name) + ">, not <tileset>");
            // The root itself is the open tileset, so its <image> and <tile> children pass the
            // inside() tests at depth 2.
            tilesetDepth_ = 1;
            return fillTileset(*external_, a);
        }
        if (name != "map") return fail("root element is <" + std::string(name) + ">, not <map>");
        map_.orientation_ = std::string(a.get("orientation"));
        // A missing orientation reads as an empty string and is refused too.
        if (map_.orientation_ != "orthogonal") return fail("orientation '" + map_.orientation_ + "' is not supported");
        map_.mapWidth_ = intAttr(a, "width");
        map_.mapHeight_ = intAttr(a, "height");
        map_.tileWidth_ = intAttr(a, "tilewidth");
        map_.tileHeight_ = intAttr(a, "tileheight");
        if (a.getInt("infinite", 0) != 0) return fail("infinite maps are not supported");
        // The product is taken in long long: 65536 x 65536 is 4294967296, which would not fit a
        // 32-bit int. A map that passes has a width above 0, which createWithXml relies on to tell
        // that a <map> was seen.
        if (map_.mapWidth_ <= 0 || map_.mapHeight_ <= 0 || map_.tileWidth_ <= 0 || map_.tileHeight_ <= 0 ||
            map_.tileHeight_ > 65536 || map_.tileWidth_ > 65536 ||
            (long long)map_.mapWidth_ * map_.mapHeight_ > TmxMapInfo::kMaxTiles) {
            return fail("bad map size " + std::to_string(map_.mapWidth_) + "x" + std::to_string(map_.mapHeight_) +
                        " tiles of " + std::to_string(map_.tileWidth_) + "x" + std::to_string(map_.tileHeight_));
        }
    }

    // A missing tile size keeps the value already in `t`, which startTileset set to the map's tile
    // size. Negative spacing and margin count as 0.
    void fillTileset(TmxTileset& t, const Attrs& a) {
        t.name = std::string(a.get("name"));
        t.tileWidth = intAttr(a, "tilewidth", t.tileWidth);
        t.tileHeight = intAttr(a, "tileheight", t.tileHeight);
        t.spacing = std::max(0, intAttr(a, "spacing"));
        t.margin = std::max(0, intAttr(a, "margin"));
        if (t.tileWidth <= 0 || t.tileHeight <= 0) {
            fail("tileset '" + t.name + "' has tile size " + std::to_string(t.tileWidth) + "x" +
                 std::to_string(t.tileHeight));
        }
    }

    void startTileset(const Attrs& a, std::size_t depth) {
        tilesetDepth_ = depth;
        TmxTileset t;
        long long firstGid = a.getInt("firstgid", 1);
        if (firstGid <= 0 || firstGid > 0x1FFFFFFF) return fail("tileset firstgid " + std::to_string(firstGid));
        t.firstGid = static_cast<std::uint32_t>(firstGid);
        t.tileWidth = map_.tileWidth_;
        t.tileHeight = map_.tileHeight_;
        // Added before it is filled, because the external reader and the child elements both write
        // to the last entry in place.
        map_.tilesets_.push_back(std::move(t));
        // With a source, only firstgid is taken from this element; the name and sizes come from
        // the other file.
        if (const char* source = a.find("source")) return loadExternalTileset(source);
        fillTileset(map_.tilesets_.back(), a);
    }

    void loadExternalTileset(std::string_view source) {
        std::string path = joinPath(resourcePath_, source);
        auto bytes = FileUtils::getInstance().getFileData(path);
        if (!bytes) return fail("cannot read tileset '" + path + "'");
        SaxParser parser;
        // The nested reader gets the folder of the tileset file, so image paths are relative to
        // that file and not to the map: for "sets/a.tsx", image "a.png" becomes "sets/a.png". The
        // pointer into tilesets_ stays valid because a reader with `external` set adds no
        // tilesets.
        TmxReader reader(map_, parser, FileUtils::directoryOf(path), &map_.tilesets_.back());
        parser.setDelegate(&reader);
        bool ok = parser.parse(reinterpret_cast<const char*>(bytes->data()), bytes->size(), path);
        if (!ok || !reader.error.empty()) {
            // The reader's own message is preferred, since it stops the parser and knows why.
            // Passing it to the outer fail() ends the map's parse as well.
            fail("tileset '" + path + "': " + (reader.error.empty() ? parser.lastError() : reader.error));
        }
    }

    // Only an <image> directly under the tileset gets here. Without a width attribute imageWidth
    // is 0, and columns() then reports no columns.
    void startImage(const Attrs& a) {
        TmxTileset* t = tileset();
        if (!t) return;
        t->imageSource = std::string(a.get("source"));
        t->imagePath = t->imageSource.empty() ? std::string() : joinPath(resourcePath_, t->imageSource);
        t->imageWidth = std::max(0, intAttr(a, "width"));
        t->imageHeight = std::max(0, intAttr(a, "height"));
    }

    void startTilesetTile(const Attrs& a, std::size_t depth) {
        TmxTileset* t = tileset();
        long long id = a.getInt("id", -1);
        if (!t || id < 0 || id > 0x1FFFFFFF) return fail("tileset tile with bad id " + std::to_string(id));
        // The file numbers tiles from 0 within the tileset; the sum turns that into a global id.
        // Both terms are at most 0x1FFFFFFF, so the sum fits 32 bits.
        tileGid_ = t->firstGid + static_cast<std::uint32_t>(id);
        tileDepth_ = depth;
    }

    // A layer may differ in size from the map, whose size is only the default. The size is checked
    // before the layer is added, so tileCount() can multiply without overflow and is at least 1.
    void startLayer(const Attrs& a, std::size_t depth) {
        TmxLayer layer;
        layer.name = std::string(a.get("name"));
        layer.width = intAttr(a, "width", map_.mapWidth_);
        layer.height = intAttr(a, "height", map_.mapHeight_);
        layer.visible = visibleAttr(a);
        layer.opacity = opacityAttr(a);
        layer.offset = Point(floatAttr(a, "offsetx"), floatAttr(a, "offsety"));
        if (layer.width <= 0 || layer.height <= 0 || (long long)layer.width * layer.height > TmxMapInfo::kMaxTiles) {
            return fail("layer '" + layer.name + "' has size " + std::to_string(layer.width) + "x" +
                        std::to_string(layer.height));
        }
        map_.layers_.push_back(std::move(layer));
        layerDepth_ = depth;
    }

    void startData(const Attrs& a, std::size_t depth) {
        encoding_ = std::string(a.get("encoding"));
        compression_ = std::string(a.get("compression"));
        if (encoding_ != "" && encoding_ != "csv" && encoding_ != "base64") {
            return fail("layer '" + map_.layers_.back().name + "' has encoding '" + encoding_ + "'");
        }
        // Compressed bytes can only be carried as base64, so compression with CSV or <tile>
        // elements is refused.
        if (compression_ != "" && (encoding_ != "base64" || (compression_ != "zlib" && compression_ != "gzip"))) {
            return fail("layer '" + map_.layers_.back().name + "' has compression '" + compression_ + "'");
        }
        // A finished <data> leaves at least one gid, or the load would have failed, so a non-empty
        // vector means this is the second one.
        if (!map_.layers_.back().gids.empty()) return fail("layer '" + map_.layers_.back().name + "' has two <data>");
        dataDepth_ = depth;
        text_.clear();
        std::size_t n = tileCount();
        // Only <tile> elements add gids one event at a time; the CSV and base64 paths size the
        // vector themselves when the element ends.
        if (encoding_.empty()) map_.layers_.back().gids.reserve(n);
    }

    void startDataTile(const Attrs& a) {
        auto& gids = map_.layers_.back().gids;
        if (!encoding_.empty()) return fail("<tile> inside encoded data");
        // Tested before adding, so a file with too many tiles cannot grow the vector past the
        // layer's size.
        if (gids.size() >= tileCount()) return fail("layer '" + map_.layers_.back().name + "' has too many tiles");
        gids.push_back(static_cast<std::uint32_t>(a.getInt("gid", 0)));
    }

    std::size_t tileCount() const {
        const TmxLayer& l = map_.layers_.back();
        return std::size_t(l.width) * std::size_t(l.height);
    }

    // Encoded text is decoded only here, when all of it has arrived. The decoders have already
    // called fail() when they return false; the count test then catches CSV or <tile> data that is
    // too short.
    void endData() {
        TmxLayer& layer = map_.layers_.back();
        if (encoding_ == "csv") {
            if (!parseCsv(layer.gids)) return;
        } else if (encoding_ == "base64") {
            if (!decodeBase64(layer.gids)) return;
        }
        if (layer.gids.size() != tileCount()) {
            fail("layer '" + layer.name + "' has " + std::to_string(layer.gids.size()) + " tiles, expected " +
                 std::to_string(tileCount()));
        }
    }

    // A layer without a <data> element has no tiles at all.
    void endLayer() {
        const TmxLayer& layer = map_.layers_.back();
        // tileCount() is at least 1, so a layer that had no <data> fails the load here.
        if (layer.gids.size() != tileCount()) {
            fail("layer '" + layer.name + "' has " + std::to_string(layer.gids.size()) + " tiles, expected " +
                 std::to_string(tileCount()));
        }
    }

    // Separators are skipped in any number, so line breaks and a trailing comma are fine, but an
    // empty field is not a tile: "1,,2" gives two gids, not three.
    bool parseCsv(std::vector<std::uint32_t>& gids) {
        const std::size_t n = tileCount();
        gids.reserve(n);
        const char* p = text_.c_str();
        for (;;) {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ',') ++p;
            if (*p == '\0') return true;
            char* end = nullptr;
            // strtoull sets errno on overflow but does not reset it on success.
            errno = 0;
            unsigned long long v = std::strtoull(p, &end, 10);
            // The sign needs its own test because strtoull accepts it and wraps:
            // "-18446744073709551615" would come back as 1. Text after a number, as in "12abc", is
            // caught on the next round, when no digits are found at "abc".
            if (end == p || *p == '-' || errno == ERANGE || v > 0xFFFFFFFFull) {
                fail("layer '" + map_.layers_.back().name + "' has bad CSV near '" + std::string(p, std::min<std::size_t>(std::strlen(p), 16)) + "'");
                return false;
            }
            if (gids.size() >= n) {
                fail("layer '" + map_.layers_.back().name + "' has more than " + std::to_string(n) + " tiles");
                return false;
            }
            gids.push_back(static_cast<std::uint32_t>(v));
            p = end;
        }
    }

    bool decodeBase64(std::vector<std::uint32_t>& gids) {
        const std::string& name = map_.layers_.back().name;
        auto raw = base64Decode(text_.data(), text_.size());
        if (!raw) {
            fail("layer '" + name + "' has bad base64 data");
            return false;
        }
        const std::size_t bytes = tileCount() * 4;
        std::optional<std::vector<std::uint8_t>> unpacked;
        if (compression_ == "zlib") unpacked = Compression::inflateZlib(raw->data(), raw->size(), bytes);
        if (compression_ == "gzip") unpacked = Compression::inflateGzip(raw->data(), raw->size(), bytes);
        // startData lets through only no compression, zlib or gzip, so null here means that
        // unpacking failed.
        const std::vector<std::uint8_t>* data = compression_.empty() ? &*raw : (unpacked ? &*unpacked : nullptr);
        if (!data) {
            fail("layer '" + name + "' has bad " + compression_ + " data");
            return false;
        }
        if (data->size() != bytes) {
            fail("layer '" + name + "' has " + std::to_string(data->size()) + " bytes of tiles, expected " +
                 std::to_string(bytes));
            return false;
        }
        gids.resize(tileCount());
        // Gids are stored low byte first. Building them by shifts gives the same result on any
        // host byte order and needs no alignment: bytes 2, 1, 0, 0 give 258.
        for (std::size_t i = 0; i < gids.size(); ++i) {
            const std::uint8_t* b = data->data() + 4 * i;
            gids[i] = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                      (std::uint32_t(b[3]) << 24);
        }
        return true;
    }

    void startObjectGroup(const Attrs& a, std::size_t depth) {
        groupDepth_ = depth;
        TmxObjectGroup g;
        g.name = std::string(a.get("name"));
        g.visible = visibleAttr(a);
        g.opacity = opacityAttr(a);
        g.offset = Point(floatAttr(a, "offsetx"), floatAttr(a, "offsety"));
        map_.objectGroups_.push_back(std::move(g));
    }

    void startObject(const Attrs& a, std::size_t depth) {
        objectDepth_ = depth;
        TmxObject o;
        o.name = std::string(a.get("name"));
        // "type" wins when both attributes are present; "class" is read only without it.
        o.type = std::string(a.find("type") ? a.get("type") : a.get("class"));
        o.x = floatAttr(a, "x");
        o.width = floatAttr(a, "width");
        o.height = floatAttr(a, "height");
        // Kept within 32 bits before narrowing; a negative gid becomes 0.
        o.gid = static_cast<std::uint32_t>(std::clamp<long long>(a.getInt("gid", 0), 0, 0xFFFFFFFFll));
        o.visible = visibleAttr(a);
        // The file counts y down from the top edge to the object's top; we
        // count up from the bottom edge to the object's lower edge.
        const float mapHeightPx = float(map_.mapHeight_) * float(map_.tileHeight_);
        // On a map 10 tiles of 32 high (320 px), an object at y 64 with height 32 gets 320 - 64 -
        // 32 = 224.
        o.y = mapHeightPx - floatAttr(a, "y") - o.height;
        map_.objectGroups_.back().objects.push_back(std::move(o));
    }

    void startProperties(std::size_t depth) {
        propertiesDepth_ = depth;
        // Stays null for owners that keep no properties, such as the tileset itself; their values
        // are then read and dropped.
        properties_ = nullptr;
        if (!external_ && depth == 2) properties_ = &map_.properties_;
        if (inside(layerDepth_)) properties_ = &map_.layers_.back().properties;
        if (inside(groupDepth_)) properties_ = &map_.objectGroups_.back().properties;
        // Pointing into the last element is sound because no layer, group or object can be added
        // until this <properties> is closed.
        if (inside(objectDepth_)) properties_ = &map_.objectGroups_.back().objects.back().properties;
        // The [] creates the entry, so a tile with an empty <properties> has an empty set in
        // propertiesForGid, not null.
        if (inside(tileDepth_)) properties_ = &tileset()->tileProperties[tileGid_];
    }

    void startProperty(const Attrs& a, std::size_t depth) {
        propertyName_ = std::string(a.get("name"));
        if (const char* value = a.find("value")) {
            // A repeated name overwrites the earlier value. Returning with propertyDepth_ still 0
            // makes textHandler ignore this element's text.
            if (properties_) (*properties_)[propertyName_] = value;
            return;
        }
        propertyDepth_ = depth;  // the value is the element's text
        text_.clear();
    }

    TmxMapInfo& map_;
    SaxParser& parser_;
    std::string resourcePath_;       // folder of the file being read, "" or with a trailing '/'
    TmxTileset* external_ = nullptr;  // the tileset an external file fills, or null for a map
    // Its size is the current depth, which inside() and endElement compare with the depths below.
    std::vector<std::string> elements_;    // open elements, outermost first
    // Depth (1 = root) at which each container was opened; 0 = not open.
    std::size_t tilesetDepth_ = 0;
    std::size_t tileDepth_ = 0;        // a tileset's <tile>
    std::size_t layerDepth_ = 0;
    std::size_t dataDepth_ = 0;
    std::size_t groupDepth_ = 0;
    std::size_t objectDepth_ = 0;
    std::size_t propertiesDepth_ = 0;
    std::size_t propertyDepth_ = 0;    // a <property> whose value is its text
    // Points into the map being filled; endElement resets it when <properties> closes.
    TmxProperties* properties_ = nullptr;  // where <property> goes, or null
    std::string propertyName_;
    std::uint32_t tileGid_ = 0;  // gid of the open tileset <tile>
    std::string encoding_;
    std::string compression_;
    std::string text_;
};

// [SECTION] loading

TmxMapInfo* TmxMapInfo::createWithXml(const char* data, std::size_t size, const std::string& resourcePath,
                                      std::string_view source) {
    auto* info = new TmxMapInfo();
    info->fileName_ = std::string(source);
    SaxParser parser;
    std::string folder = resourcePath;
    // joinPath only concatenates, so "maps" without the slash would turn "a.png" into "mapsa.png".
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    TmxReader reader(*info, parser, folder);
    parser.setDelegate(&reader);
    bool ok = parser.parse(data, size, source);
    // Well-formed input can still end without a map being read; the width left at 0 shows it.
    if (ok && reader.error.empty() && info->mapWidth_ == 0) reader.error = "no <map> element";
    if (!ok || !reader.error.empty()) {
        const std::string& why = reader.error.empty() ? parser.lastError() : reader.error;
        // The length is passed with %.*s because a string_view need not end in a zero byte.
        FW_LOGD("TMX", "cannot load map: %s (%.*s)", why.c_str(), static_cast<int>(source.size()), source.data());
        // Gives up the reference held since `new`; on success autoreleased() takes it over
        // instead.
        info->release();
        return nullptr;
    }
    return autoreleased(info);
}

// Returns null when the file cannot be read or parsed, with the reason logged. Tileset and image
// paths are resolved against the map file's own folder.
TmxMapInfo* TmxMapInfo::create(const std::string& tmxFile) {
    auto bytes = FileUtils::getInstance().getFileData(tmxFile);
    if (!bytes) {
        FW_LOGD("TMX", "cannot read map '%s'", tmxFile.c_str());
        return nullptr;
    }
    return createWithXml(reinterpret_cast<const char*>(bytes->data()), bytes->size(), FileUtils::directoryOf(tmxFile),
                         tmxFile);
}

}  // namespace fw
