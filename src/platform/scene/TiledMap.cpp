/*
 * Turns parsed TMX data into a map node with one child node per tile layer, and draws the tiles.
 * Each layer takes its own copy of the cell gids, so edits through setTileGID stay in the node and
 * leave the parsed map as it was. Drawing offers the whole layer to the context as one kept
 * picture with a version; drawTiles resolves each gid to a tileset texture and rectangle, loading
 * tileset images as they are first needed. Any change to what a layer shows must therefore renew
 * its version through changed().
 */
#include "platform/scene/TiledMap.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/RenderContext.h"
#include "platform/scene/TextureCache.h"

namespace fw {

// [SECTION] TMXLayer

TMXLayer* TMXLayer::create(TmxMapInfo* map, std::size_t layerIndex) {
    auto* layer = new TMXLayer();
    if (!layer->initWithLayer(map, layerIndex)) {
        // The layer has not been handed to the autorelease pool yet, so it is deleted directly.
        delete layer;
        return nullptr;
    }
    return autoreleased(layer);
}

bool TMXLayer::initWithLayer(TmxMapInfo* map, std::size_t layerIndex) {
    if (!map || layerIndex >= map->getLayers().size() || !Node::init()) {
        FW_LOGD("TMX", "no layer %zu in map %s", layerIndex, map ? map->getFileName().c_str() : "<null>");
        return false;
    }
    const TmxLayer& layer = map->getLayers()[layerIndex];
    map_ = map;
    name_ = layer.name;
    width_ = layer.width;
    height_ = layer.height;
    properties_ = layer.properties;
    gids_ = layer.gids;
    // Short tile data is padded with empty cells and long data is cut, so every index from
    // cellIndex and drawTiles lies inside the vector.
    gids_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    // Both vectors run parallel to the map's tileset list and are indexed by tileset position, so
    // that list must not grow while the layer lives.
    textures_.assign(map->getTilesets().size(), nullptr);
    textureTried_.assign(map->getTilesets().size(), false);
    changed();
    setVisible(layer.visible);
    // Clamping first keeps the result within a byte; an opacity of 0.5 gives 127.5, which rounds
    // to 128.
    setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255)));
    // TMX offsets count y downwards.
    setPosition(layer.offset.x, -layer.offset.y);
    setContentSize(
        Size(float(width_) * float(map->getTileWidth()), float(height_) * float(map->getTileHeight())));
    return true;
}

Size TMXLayer::getMapTileSize() const {
    return map_->getTileSize();
}

std::string TMXLayer::propertyNamed(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

long TMXLayer::cellIndex(const Point& tileCoord) const {
    int x = static_cast<int>(tileCoord.x);
    int y = static_cast<int>(tileCoord.y);
    // The sign is tested on the floats because the casts cut towards zero: -0.5 would become
    // column 0 and pass. Fractions inside the layer are dropped, so (2.7, 1) in a layer 10 wide
    // gives 1 * 10 + 2 = 12.
    if (tileCoord.x < 0 || tileCoord.y < 0 || x >= width_ || y >= height_) return -1;
    return static_cast<long>(y) * width_ + x;
}

std::uint32_t TMXLayer::tileGIDAt(const Point& tileCoord) const {
    return tmxTileId(tileGIDAtWithFlags(tileCoord));
}

std::uint32_t TMXLayer::tileGIDAtWithFlags(const Point& tileCoord) const {
    long index = cellIndex(tileCoord);
    return index < 0 ? 0 : gids_[static_cast<std::size_t>(index)];
}

void TMXLayer::setTileGID(std::uint32_t gid, const Point& tileCoord) {
    long index = cellIndex(tileCoord);
    if (index < 0) {
        FW_LOGD("TMX", "tile (%.0f, %.0f) is outside layer '%s' (%dx%d)", static_cast<double>(tileCoord.x),
                static_cast<double>(tileCoord.y), name_.c_str(), width_, height_);
        return;
    }
    // The scene is told of a change only when the stored value differs, flip bits included.
    if (gids_[static_cast<std::size_t>(index)] != gid) SceneChanges::note();
    gids_[static_cast<std::size_t>(index)] = gid;
    changed();
}

Point TMXLayer::positionAt(const Point& tileCoord) const {
    float tw = float(map_->getTileWidth());
    float th = float(map_->getTileHeight());
    // Rows count from the top but y grows upwards, hence the reversal. With 10 rows of 32 x 32
    // tiles, (2, 3) gives x = 64 and y = (10 - 1 - 3) * 32 = 192. Coordinates are not checked
    // against the layer, so one outside it yields a point outside.
    return {std::floor(tileCoord.x) * tw, (float(height_) - 1 - std::floor(tileCoord.y)) * th};
}

bool TMXLayer::tileSource(std::uint32_t id, Texture2D*& texture, Rect& rect) const {
    const TmxTileset* set = map_->tilesetForGid(id);
    if (!set || set->tileWidth <= 0 || set->tileHeight <= 0) return false;
    // The subtraction yields the tileset's position only because tilesetForGid returns a pointer
    // into the same vector that getTilesets exposes.
    auto index = static_cast<std::size_t>(set - map_->getTilesets().data());
    if (!textureTried_[index]) {
        // Marked before loading, so an image that fails is tried and logged once per layer instead
        // of on every draw.
        textureTried_[index] = true;
        textures_[index] = TextureCache::getInstance()->addImage(set->imagePath);
        if (!textures_[index]) {
            FW_LOGD("TMX", "tileset '%s' image %s does not load", set->name.c_str(), set->imagePath.c_str());
        }
    }
    texture = textures_[index].get();
    if (!texture) return false;
    // The image itself decides the columns (the file's image size may be
    // missing or stale).
    int stepX = set->tileWidth + set->spacing;
    int stepY = set->tileHeight + set->spacing;
    // The last column has no spacing after it, so one spacing is added back before dividing. With
    // 32-pixel tiles, margin 1 and spacing 2, a 272-pixel-wide image has (272 - 2 + 2) / 34 = 8
    // columns. Local id 10 is then column 2, row 1, at x = 1 + 2 * 34 = 69 and y = 1 + 34 = 35.
    int columns = (texture->getPixelsWide() - 2 * set->margin + set->spacing) / stepX;
    if (columns <= 0) return false;
    std::uint32_t local = id - set->firstGid;
    int x = set->margin + static_cast<int>(local % static_cast<std::uint32_t>(columns)) * stepX;
    int y = set->margin + static_cast<int>(local / static_cast<std::uint32_t>(columns)) * stepY;
    // An id past the last full row of the image has no complete tile to show, so the cell is
    // skipped.
    if (y + set->tileHeight > texture->getPixelsHigh()) return false;
    rect = Rect(float(x), float(y), float(set->tileWidth), float(set->tileHeight));
    return true;
}

void TMXLayer::changed() {
    version_ = nextKeptVersion();
}

void TMXLayer::draw(RenderContext& context) {
    const Color3B color = getDisplayedColor();
    const std::uint8_t alpha = getDisplayedOpacity();
    // The displayed colour and opacity are compared here, at draw time, and a difference renews
    // the version before drawKept sees it. The transform is passed separately, so moving the layer
    // does not renew it.
    if (color != drawnColor_ || alpha != drawnAlpha_) {
        drawnColor_ = color;
        drawnAlpha_ = alpha;
        changed();
    }
    context.drawKept(this, version_, drawTransform(), [](const void* layer, RenderContext& into) {
        // The cast must name TMXLayer exactly, the type that `this` had when it was turned into a
        // void pointer.
        static_cast<const TMXLayer*>(layer)->drawTiles(into);
    });
}

void TMXLayer::drawTiles(RenderContext& context) const {
    float tw = float(map_->getTileWidth());
    float th = float(map_->getTileHeight());
    const AffineTransform& world = drawTransform();
    Color3B color = getDisplayedColor();
    std::uint8_t alpha = getDisplayedOpacity();
    // Later rows are drawn over earlier ones, so a tall tile covers the cell above it.
    for (int row = 0; row < height_; ++row) {
        for (int col = 0; col < width_; ++col) {
            std::uint32_t gid = gids_[static_cast<std::size_t>(row) * width_ + col];
            std::uint32_t id = tmxTileId(gid);
            Texture2D* texture = nullptr;
            Rect source;
            // Empty cells and tiles without a usable image are skipped one by one; the rest of the
            // layer still draws.
            if (id == 0 || !tileSource(id, texture, source)) continue;
            // Tiles taller than the grid stand on their cell's lower edge.
            Rect dst(float(col) * tw, (float(height_) - 1 - float(row)) * th, source.size.width,
                     source.size.height);
            context.drawTexture(texture, source, false, world, dst, (gid & kTmxFlippedHorizontally) != 0,
                                (gid & kTmxFlippedVertically) != 0, color, alpha);
        }
    }
}

// [SECTION] TiledMap

TiledMap* TiledMap::create(const std::string& tmxFile) {
    TmxMapInfo* info = TmxMapInfo::create(tmxFile);
    if (!info) {
        FW_LOGD("TMX", "tile map %s does not load", tmxFile.c_str());
        return nullptr;
    }
    return createWithMapInfo(info);
}

TiledMap* TiledMap::createWithMapInfo(TmxMapInfo* info) {
    auto* map = new TiledMap();
    if (!map->initWithMapInfo(info)) {
        delete map;
        return nullptr;
    }
    return autoreleased(map);
}

bool TiledMap::initWithMapInfo(TmxMapInfo* info) {
    // This is also where createWithMapInfo's null argument is turned away, before info is used.
    if (!info || !Node::init()) return false;
    info_ = info;
    setContentSize(Size(float(info->getMapWidth()) * float(info->getTileWidth()),
                        float(info->getMapHeight()) * float(info->getTileHeight())));
    for (std::size_t i = 0; i < info->getLayers().size(); ++i) {
        TMXLayer* layer = TMXLayer::create(info, i);
        // One failing layer fails the whole map; createWithMapInfo then deletes the node along
        // with the layers added so far.
        if (!layer) return false;
        layers_.emplace_back(layer);
        // The index serves as both z-order and tag, so later layers in the file draw above earlier
        // ones.
        addChild(layer, static_cast<int>(i), static_cast<int>(i));
    }
    return true;
}

Size TiledMap::getMapSize() const {
    return info_->getMapSize();
}

Size TiledMap::getTileSize() const {
    return info_->getTileSize();
}

TMXLayer* TiledMap::layerNamed(const std::string& name) const {
    // When several layers share a name, the first in file order is returned.
    for (const auto& layer : layers_) {
        if (layer->getLayerName() == name) return layer.get();
    }
    FW_LOGD("TMX", "no tile layer '%s' (%s)", name.c_str(), info_->getFileName().c_str());
    return nullptr;
}

const TmxObjectGroup* TiledMap::objectGroupNamed(const std::string& name) const {
    // The group belongs to info_, so the pointer must not be kept beyond the map data's life.
    const TmxObjectGroup* group = info_->objectGroupNamed(name);
    if (!group) FW_LOGD("TMX", "no object group '%s' (%s)", name.c_str(), info_->getFileName().c_str());
    return group;
}

const std::vector<TmxObjectGroup>& TiledMap::getObjectGroups() const {
    return info_->getObjectGroups();
}

const TmxProperties* TiledMap::propertiesForGID(std::uint32_t gid) const {
    return info_->propertiesForGid(gid);
}

const TmxProperties& TiledMap::getProperties() const {
    return info_->getProperties();
}

std::string TiledMap::propertyNamed(const std::string& name) const {
    auto it = info_->getProperties().find(name);
    // An absent property and one with empty text give the same result; use getProperties() to tell
    // them apart.
    return it == info_->getProperties().end() ? std::string() : it->second;
}

}  // namespace fw
