/*
 * Tests loading, querying, editing and drawing of a tile map. The fixture writes one small map and
 * its tileset image to a temporary asset root, and each test loads that map afresh, so edits in
 * one test do not reach another. Much of what is checked is the change of direction between file
 * and scene: rows and object positions are counted from the top in the file, while positions in
 * the scene are counted from the bottom.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GraphicsFixtures.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/TextureCache.h"
#include "platform/scene/TiledMap.h"
#include "support/TestSupport.h"

namespace {

using fw::Point;
using fw::Rect;
using fw::Size;
using fw::TiledMap;
using fw::TMXLayer;

// 3 x 2 tiles of 16 x 16; the tileset is a 32 x 32 image of four tiles; the
// bottom-left cell holds tile 1 flipped horizontally.
const char* kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16">
 <properties><property name="music" value="battle1"/></properties>
 <tileset firstgid="1" name="ground" tilewidth="16" tileheight="16">
  <image source="tiles.png" width="32" height="32"/>
  <tile id="1"><properties><property name="kind" value="water"/></properties></tile>
 </tileset>
 <layer name="ground" width="3" height="2">
  <data encoding="csv">1,2,0,
4,3,2147483649</data>
 </layer>
 <objectgroup name="lord"><object x="16" y="0" width="16" height="16"/></objectgroup>
 <objectgroup name="point"><object x="0" y="16" width="16" height="16"/><object x="32" y="0"/></objectgroup>
 <objectgroup name="road11"/>
</map>
)";

// Map and image share the map folder because the map names its image as plain tiles.png, which is
// looked up next to the map file and cached as map/tiles.png.
class TiledMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().setAssetsRoot(dir.path());
        fw::TextureCache::getInstance()->reset();
        std::filesystem::create_directories(dir.file("map"));
        gfxtest::writePng(dir.file("map/tiles.png"), 32, 32);
        swtest::writeFile(dir.file("map/map1.tmx"), kMap);
    }
    void TearDown() override {
        fw::TextureCache::getInstance()->reset();
        fw::FileUtils::getInstance().reset();
        fw::AutoreleasePool::drainCurrent();
    }
    swtest::TempDir dir;
};

TEST_F(TiledMapTest, MapHasItsSizesLayersAndDataInFileOrder) {
    TiledMap* map = TiledMap::create("map/map1.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(16, 16));
    // Map size times tile size: 3 * 16 = 48 by 2 * 16 = 32.
    EXPECT_EQ(map->getContentSize(), Size(48, 32));
    EXPECT_EQ(map->propertyNamed("music"), "battle1");

    std::vector<std::string> names;
    for (const auto& group : map->getObjectGroups()) names.push_back(group.name);
    // The group road11 has no objects, yet it is listed like the others.
    EXPECT_EQ(names, (std::vector<std::string>{"lord", "point", "road11"}));
    const fw::TmxObjectGroup* points = map->objectGroupNamed("point");
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->objects.size(), 2u);
    EXPECT_EQ(points->objects[0].y, 0) << "y counts from the bottom: 32 - 16 - 16";

    // Tile ids count from 0 within the tileset and gids from its firstgid, so the properties of
    // tile id 1 belong to gid 1 + 1 = 2. A tile without properties gives null, not an empty set.
    const fw::TmxProperties* props = map->propertiesForGID(2);
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->at("kind"), "water");
    EXPECT_EQ(map->propertiesForGID(3), nullptr);

    TMXLayer* layer = map->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), map);
    EXPECT_EQ(layer->getLayerSize(), Size(3, 2));
}

// A missing layer, group or file is reported by null plus a TMX log line that contains the name
// asked for, so callers have to check the result.
TEST_F(TiledMapTest, MissingPartsGiveNullAndALogLine) {
    TiledMap* map = TiledMap::create("map/map1.tmx");
    ASSERT_NE(map, nullptr);
    fw::LogCapture log;
    EXPECT_EQ(map->layerNamed("sky"), nullptr);
    EXPECT_TRUE(log.has("TMX", "sky"));
    EXPECT_EQ(map->objectGroupNamed("varnok"), nullptr);
    EXPECT_TRUE(log.has("TMX", "varnok"));
    EXPECT_EQ(TiledMap::create("map/absent.tmx"), nullptr);
    EXPECT_TRUE(log.has("TMX", "absent.tmx"));
}

// The last two cells lie outside the 3 by 2 layer. They read as 0, the same as an empty cell, so 0
// alone does not tell whether a position is valid.
TEST_F(TiledMapTest, LayerTilesCanBeReadChangedAndRemoved) {
    TMXLayer* layer = TiledMap::create("map/map1.tmx")->layerNamed("ground");
    ASSERT_NE(layer, nullptr);
    struct Cell {
        Point tile;
        std::uint32_t gid;
    } cells[] = {{Point(0, 0), 1}, {Point(1, 0), 2}, {Point(2, 0), 0}, {Point(0, 1), 4},
                 {Point(2, 1), 1}, {Point(3, 0), 0}, {Point(-1, 0), 0}};
    for (const Cell& c : cells) EXPECT_EQ(layer->tileGIDAt(c.tile), c.gid) << c.tile.x << "," << c.tile.y;
    // The file's 2147483649 is 0x80000001: the top bit marks a horizontal flip and the rest is gid
    // 1. The plain query above strips the flag, and this one keeps it.
    EXPECT_EQ(layer->tileGIDAtWithFlags(Point(2, 1)), 0x80000001u);

    layer->setTileGID(3, Point(2, 0));
    EXPECT_EQ(layer->tileGIDAt(Point(2, 0)), 3u);
    layer->removeTileAt(Point(0, 0));
    EXPECT_EQ(layer->tileGIDAt(Point(0, 0)), 0u);
    // Column 1 gives x = 16. Row 0 of two rows has one row below it, so y = (2 - 1 - 0) * 16 = 16.
    EXPECT_EQ(layer->positionAt(Point(1, 0)), Point(16, 16)) << "row 0 is the top row";
}

// Source rects count from the top of the image and target rects from the bottom of the map. For
// gid 4, index 3 in a sheet two tiles wide is column 1, row 1, so src starts at 16,16; its cell in
// the lower row is drawn at y = 0.
TEST_F(TiledMapTest, LayerDrawsEachTileFromItsTilesetCell) {
    TiledMap* map = TiledMap::create("map/map1.tmx");
    ASSERT_NE(map, nullptr);
    gfxtest::RecordingContext context;
    map->visit(context);
    // Six cells less the empty one. This must be an ASSERT, since the loop below indexes the
    // recorded calls.
    ASSERT_EQ(context.draws.size(), 5u);
    struct Expected {
        Rect src;
        Rect dst;
        bool flipX;
    } expected[] = {
        {Rect(0, 0, 16, 16), Rect(0, 16, 16, 16), false},    // gid 1, top-left cell
        {Rect(16, 0, 16, 16), Rect(16, 16, 16, 16), false},  // gid 2
        {Rect(16, 16, 16, 16), Rect(0, 0, 16, 16), false},   // gid 4, bottom-left
        {Rect(0, 16, 16, 16), Rect(16, 0, 16, 16), false},   // gid 3
        {Rect(0, 0, 16, 16), Rect(32, 0, 16, 16), true},     // gid 1 flipped
    };
    fw::Texture2D* tiles = fw::TextureCache::getInstance()->textureForKey("map/tiles.png");
    ASSERT_NE(tiles, nullptr);
    // Compared by index, so the order is tested as well: top row first, left to right in each row.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(context.draws[i].texture, tiles) << i;
        EXPECT_EQ(context.draws[i].src, expected[i].src) << i;
        EXPECT_EQ(context.draws[i].dst, expected[i].dst) << i;
        EXPECT_EQ(context.draws[i].flipX, expected[i].flipX) << i;
    }
}

}  // namespace
