// TiledMap: the node of a TMX tile map, and TMXLayer, the node of one of
// its tile layers.
//
// The map's own space has its origin at the map's lower-left corner; its
// content size is columns x tile width by rows x tile height. Tile
// coordinates count columns from the left and rows from the top, from 0.
// Each tile layer becomes a TMXLayer child, z-order and tag = its index in
// the file, drawing its tiles from the tileset images (through the
// TextureCache). Object groups and properties are the plain data of the
// file (TmxMapInfo.h), in file order; objects' y already counts from the
// bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"
#include "platform/scene/Texture2D.h"
#include "platform/tmx/TmxMapInfo.h"

namespace fw {

class TMXLayer : public Node {
public:
    // The layer `layerIndex` of `map` (retained). Null when out of range.
    [[nodiscard]] static TMXLayer* create(TmxMapInfo* map, std::size_t layerIndex);

    [[nodiscard]] const std::string& getLayerName() const { return name_; }
    // In tiles.
    [[nodiscard]] Size getLayerSize() const { return {float(width_), float(height_)}; }
    [[nodiscard]] Size getMapTileSize() const;
    [[nodiscard]] const TmxProperties& getProperties() const { return properties_; }
    // A layer property's text, "" when absent.
    [[nodiscard]] std::string propertyNamed(const std::string& name) const;

    // The tile id at a tile coordinate (flip bits stripped); 0 for an empty
    // cell or a coordinate outside the layer.
    [[nodiscard]] std::uint32_t tileGIDAt(const Point& tileCoord) const;
    // The same with the flip bits kept.
    [[nodiscard]] std::uint32_t tileGIDAtWithFlags(const Point& tileCoord) const;
    // Puts a tile (gid with optional flip bits; 0 empties the cell). Outside
    // the layer: ignored with a debug line.
    void setTileGID(std::uint32_t gid, const Point& tileCoord);
    void removeTileAt(const Point& tileCoord) { setTileGID(0, tileCoord); }
    // Lower-left corner of a tile cell in the layer's space.
    [[nodiscard]] Point positionAt(const Point& tileCoord) const;

    // Draws every non-empty tile: one drawTexture per tile, rows from the top.
    // Tiles flipped diagonally are drawn without that flip. The tiles are
    // offered to the context as one kept picture (RenderContext::drawKept),
    // whose version changes with any tile, the colour or the opacity.
    void draw(RenderContext& context) override;
    // Changes whenever what the layer draws in its own space does; no two
    // layers ever share one.
    [[nodiscard]] std::uint64_t contentVersion() const { return version_; }
    [[nodiscard]] const char* kind() const override { return "TMXLayer"; }

private:
    bool initWithLayer(TmxMapInfo* map, std::size_t layerIndex);
    [[nodiscard]] long cellIndex(const Point& tileCoord) const;
    // The tileset texture and the tile's pixel rect; false when the gid
    // belongs to no tileset or its image does not load.
    bool tileSource(std::uint32_t id, Texture2D*& texture, Rect& rect) const;

    RefPtr<TmxMapInfo> map_;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    TmxProperties properties_;
    std::vector<std::uint32_t> gids_;                  // row-major from the top row, flip bits kept
    mutable std::vector<RefPtr<Texture2D>> textures_;  // per tileset, loaded on first draw
    mutable std::vector<bool> textureTried_;
    std::uint64_t version_ = 0;
    Color3B drawnColor_;
    std::uint8_t drawnAlpha_ = 255;

    void drawTiles(RenderContext& context) const;
    void changed();
};

class TiledMap : public Node {
public:
    // Reads a TMX file (FileUtils' search paths); null and a debug line
    // when it does not load.
    [[nodiscard]] static TiledMap* create(const std::string& tmxFile);
    // Builds the map of already read data (retained); null for null.
    [[nodiscard]] static TiledMap* createWithMapInfo(TmxMapInfo* info);

    // Columns x rows.
    [[nodiscard]] Size getMapSize() const;
    // Pixels.
    [[nodiscard]] Size getTileSize() const;

    // The layer node of that name; null and a debug line when there is none.
    [[nodiscard]] TMXLayer* layerNamed(const std::string& name) const;
    // The object group of that name; null and a debug line when there is
    // none. Valid while the map lives.
    [[nodiscard]] const TmxObjectGroup* objectGroupNamed(const std::string& name) const;
    // Every object group, in file order.
    [[nodiscard]] const std::vector<TmxObjectGroup>& getObjectGroups() const;
    // Properties of one tile, or null when it has none.
    [[nodiscard]] const TmxProperties* propertiesForGID(std::uint32_t gid) const;
    [[nodiscard]] const TmxProperties& getProperties() const;
    // A map property's text, "" when absent.
    [[nodiscard]] std::string propertyNamed(const std::string& name) const;

    [[nodiscard]] TmxMapInfo* getMapInfo() const { return info_.get(); }
    [[nodiscard]] const char* kind() const override { return "TiledMap"; }

private:
    bool initWithMapInfo(TmxMapInfo* info);

    RefPtr<TmxMapInfo> info_;
    std::vector<RefPtr<TMXLayer>> layers_;  // in file order (also children)
};

}  // namespace fw
