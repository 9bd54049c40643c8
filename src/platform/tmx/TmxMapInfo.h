// What a TMX tile map file says, as plain data (no nodes): map and tile
// size, properties, tilesets, tile layers and object groups. TiledMap builds
// its nodes from this.
//
// Coordinates: tile layers keep the file's order (row 0 is the top row).
// Object positions are converted to the map's own space, origin at the
// map's lower-left corner: y = map height in pixels - file y - height, so an
// object's y is its lower edge.
//
// Supported: orthogonal maps; tile data as CSV, base64, base64 + zlib,
// base64 + gzip or <tile gid> elements; inline tilesets and external ".tsx"
// tilesets (resolved next to the map). Anything else makes the map fail to
// load: null and one debug line "TMX: ... (<file>)".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"

namespace fw {

// Name -> value text, as written in the file.
using TmxProperties = std::map<std::string, std::string, std::less<>>;

// The top bits of a gid say how the tile is flipped.
inline constexpr std::uint32_t kTmxFlippedHorizontally = 0x80000000u;
inline constexpr std::uint32_t kTmxFlippedVertically = 0x40000000u;
inline constexpr std::uint32_t kTmxFlippedDiagonally = 0x20000000u;
inline constexpr std::uint32_t kTmxFlipMask = 0xE0000000u;
[[nodiscard]] inline constexpr std::uint32_t tmxTileId(std::uint32_t gid) { return gid & ~kTmxFlipMask; }

struct TmxTileset {
    std::string name;
    std::uint32_t firstGid = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    std::string imageSource;  // as written in the file
    std::string imagePath;    // imageSource resolved against the map's folder
    int imageWidth = 0;       // 0 when the file does not say
    int imageHeight = 0;
    std::map<std::uint32_t, TmxProperties> tileProperties;  // by gid (firstGid + local id)

    // Pixel rectangle of a tile in the tileset image, top-left origin; zero
    // when the gid is not in this set or the image size is unknown.
    [[nodiscard]] Rect rectForGid(std::uint32_t gid) const;
    // Tiles per image row (0 when unknown).
    [[nodiscard]] int columns() const;
};

struct TmxLayer {
    std::string name;
    int width = 0;   // in tiles
    int height = 0;
    bool visible = true;
    float opacity = 1;  // 0..1
    Point offset;       // "offsetx"/"offsety", pixels, as in the file
    TmxProperties properties;
    std::vector<std::uint32_t> gids;  // width * height, row-major from the top row, flip bits kept

    // The raw gid (flip bits kept) at column x, row y (row 0 = top); 0
    // outside the layer.
    [[nodiscard]] std::uint32_t gidAt(int x, int y) const;
};

struct TmxObject {
    std::string name;
    std::string type;
    float x = 0;  // map pixels from the left
    float y = 0;  // map pixels from the bottom to the object's lower edge
    float width = 0;
    float height = 0;
    std::uint32_t gid = 0;  // tile objects only
    bool visible = true;
    TmxProperties properties;  // the object's own <properties>

    // Looks a key up as the game's readers do: "name", "type", "x", "y",
    // "width" and "height" give the fields (numbers as text, integral values
    // without a fraction), any other key the object's properties. nullopt
    // when absent.
    [[nodiscard]] std::optional<std::string> get(std::string_view key) const;
    [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const;
    [[nodiscard]] float getFloat(std::string_view key, float fallback = 0) const;
};

struct TmxObjectGroup {
    std::string name;
    bool visible = true;
    float opacity = 1;
    Point offset;  // "offsetx"/"offsety", as in the file
    TmxProperties properties;
    std::vector<TmxObject> objects;  // in file order

    // The first object of that name, or null.
    [[nodiscard]] const TmxObject* objectNamed(std::string_view name) const;
};

class TmxMapInfo : public Ref {
public:
    // Largest layer accepted, in tiles (a guard against absurd headers).
    static constexpr long long kMaxTiles = 1 << 24;

    // Reads a map file found through FileUtils' search paths (or absolute).
    // Autoreleased; null and a debug line on failure.
    [[nodiscard]] static TmxMapInfo* create(const std::string& tmxFile);
    // Reads a map held in memory; `resourcePath` is the folder image and
    // tileset paths are relative to ("" = the search paths' root).
    [[nodiscard]] static TmxMapInfo* createWithXml(const char* data, std::size_t size, const std::string& resourcePath,
                                                   std::string_view source = "<buffer>");

    [[nodiscard]] const std::string& getFileName() const { return fileName_; }
    [[nodiscard]] const std::string& getOrientation() const { return orientation_; }  // "orthogonal"
    [[nodiscard]] int getMapWidth() const { return mapWidth_; }    // tiles
    [[nodiscard]] int getMapHeight() const { return mapHeight_; }  // tiles
    [[nodiscard]] int getTileWidth() const { return tileWidth_; }  // pixels
    [[nodiscard]] int getTileHeight() const { return tileHeight_; }
    [[nodiscard]] Size getMapSize() const { return {float(mapWidth_), float(mapHeight_)}; }
    [[nodiscard]] Size getTileSize() const { return {float(tileWidth_), float(tileHeight_)}; }
    [[nodiscard]] const TmxProperties& getProperties() const { return properties_; }
    [[nodiscard]] const std::vector<TmxTileset>& getTilesets() const { return tilesets_; }
    [[nodiscard]] const std::vector<TmxLayer>& getLayers() const { return layers_; }
    [[nodiscard]] const std::vector<TmxObjectGroup>& getObjectGroups() const { return objectGroups_; }

    // Null when absent; the pointers live as long as this object.
    [[nodiscard]] const TmxLayer* layerNamed(std::string_view name) const;
    [[nodiscard]] const TmxObjectGroup* objectGroupNamed(std::string_view name) const;
    // The tileset holding a gid (flip bits ignored), or null.
    [[nodiscard]] const TmxTileset* tilesetForGid(std::uint32_t gid) const;
    // Properties of one tile, or null when it has none.
    [[nodiscard]] const TmxProperties* propertiesForGid(std::uint32_t gid) const;

private:
    friend class TmxReader;
    TmxMapInfo() = default;

    std::string fileName_;
    std::string orientation_;
    int mapWidth_ = 0;
    int mapHeight_ = 0;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    TmxProperties properties_;
    std::vector<TmxTileset> tilesets_;         // by ascending firstGid, as in the file
    std::vector<TmxLayer> layers_;             // in file order
    std::vector<TmxObjectGroup> objectGroups_; // in file order
};

}  // namespace fw
