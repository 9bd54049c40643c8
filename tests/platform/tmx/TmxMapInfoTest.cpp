/*
 * Feeds small tile maps, built as XML text, to the map reader and checks what comes out. The tests
 * share one template map, whose first layer takes its data from the caller in different encodings
 * or as broken input. The good cases check sizes, gids, properties, objects and tileset lookup;
 * one of them writes a map and its tileset to a temporary folder and reads them as files. The bad
 * cases expect a null map and a log line naming the map.
 */
#include "platform/tmx/TmxMapInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/RefPtr.h"
#include "platform/io/Compression.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using fw::TmxMapInfo;

// A 3 x 2 map of 32 x 16 tiles; the last gid is gid 1 flipped horizontally.
const std::vector<std::uint32_t> kGids = {1, 2, 3, 4, 0, 0x80000001u};

std::string encodedData(const std::string& encoding) {
    std::vector<std::uint8_t> raw;
    for (std::uint32_t g : kGids) {
        // Lowest byte first: 0x80000001 becomes 01 00 00 80. Six gids make 24 bytes, the size the
        // layer needs once decoded.
        for (int b = 0; b < 4; ++b) raw.push_back(std::uint8_t(g >> (8 * b)));
    }
    auto b64 = [](const std::vector<std::uint8_t>& v) { return fw::base64Encode(v.data(), v.size()); };
    // Written out by hand, so it has to be changed together with kGids; 2147483649 is 0x80000001
    // in decimal.
    if (encoding == "csv") return R"(<data encoding="csv">
1,2,3,
4,0,2147483649
</data>)";
    if (encoding == "base64") return "<data encoding=\"base64\">\n   " + b64(raw) + "\n  </data>";
    if (encoding == "zlib") {
        return "<data encoding=\"base64\" compression=\"zlib\">" + b64(fw::Compression::deflateZlib(raw.data(), raw.size())) + "</data>";
    }
    if (encoding == "gzip") {
        return "<data encoding=\"base64\" compression=\"gzip\">" + b64(fw::Compression::deflateGzip(raw.data(), raw.size())) + "</data>";
    }
    std::string xml = "<data>";  // one <tile> element per tile
    for (std::uint32_t g : kGids) xml += "<tile gid=\"" + std::to_string(g) + "\"/>";
    return xml + "</data>";
}

// layerData fills the layer "ground" and extra goes in just before the closing tag. The layer
// "hidden" keeps valid data, so with bad layerData the failure comes from the first layer.
std::string mapXml(const std::string& layerData, const std::string& extra = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="32" tileheight="16">
 <properties><property name="music" value="battle"/><property name="note">two
lines</property></properties>
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="16" spacing="2" margin="1">
  <image source="../image/ground.png" width="103" height="37"/>
  <tile id="3"><properties><property name="buildable" value="1"/></properties></tile>
 </tileset>
 <layer name="ground" width="3" height="2" opacity="0.5">
  <properties><property name="depth" value="low"/></properties>
  )" + layerData + R"(
 </layer>
 <layer name="hidden" width="3" height="2" visible="0">)" + encodedData("csv") + R"(</layer>
 <objectgroup name="lord">
  <object name="general" type="hero" x="40" y="8" width="8" height="4"/>
 </objectgroup>
 <objectgroup name="point">
  <object x="0" y="32"><properties><property name="kind" value="soldier"/><property name="xscale" value="1.5"/></properties></object>
  <object x="64.5" y="0" width="10" height="32"/>
 </objectgroup>
 <objectgroup name="path1_2"><properties><property name="speed" value="fast"/></properties></objectgroup>
 <objectgroup name="elephant"/>
)" + extra + "</map>";
}

// Maps are autoreleased into a pool of the test's own.
class TmxMapInfoTest : public ::testing::Test {
protected:
    // Lives as long as the fixture, so autoreleased maps are dropped when the test ends and not
    // carried into the next one.
    fw::AutoreleasePool pool;
};

fw::RefPtr<TmxMapInfo> load(const std::string& xml) {
    // The RefPtr is empty when reading fails. "map/" is the folder that relative paths are
    // resolved against, and "m.tmx" is the name looked for in log lines.
    return fw::RefPtr<TmxMapInfo>(TmxMapInfo::createWithXml(xml.data(), xml.size(), "map/", "m.tmx"));
}

TEST_F(TmxMapInfoTest, MapTilesetsAndProperties) {
    auto map = load(mapXml(encodedData("csv")));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), fw::Size(3, 2));
    EXPECT_EQ(map->getTileSize(), fw::Size(32, 16));
    EXPECT_EQ(map->getOrientation(), "orthogonal");
    EXPECT_EQ(map->getProperties().at("music"), "battle");
    // A standard XML parser turns a raw line break in an attribute into a space; here it has to
    // survive.
    EXPECT_EQ(map->getProperties().at("note"), "two\nlines");

    ASSERT_EQ(map->getTilesets().size(), 1u);
    const fw::TmxTileset& set = map->getTilesets()[0];
    EXPECT_EQ(set.name, "ground");
    EXPECT_EQ(set.firstGid, 1u);
    EXPECT_EQ(set.imageSource, "../image/ground.png");
    EXPECT_EQ(set.imagePath, "image/ground.png");  // relative to the map's folder
    EXPECT_EQ(set.columns(), 3);                     // (103 - 2 * 1 + 2) / (32 + 2)
    // Gid 5 is local tile 4: with 3 columns that is column 1, row 1, and one step is tile size
    // plus spacing, 34 across and 18 down.
    EXPECT_EQ(set.rectForGid(5), fw::Rect(1 + 34, 1 + 18, 32, 16));
    // The flip bit is masked off first, so this is tile 0 at the margin.
    EXPECT_EQ(set.rectForGid(0x80000001u), fw::Rect(1, 1, 32, 16));
    ASSERT_NE(map->propertiesForGid(4), nullptr);
    EXPECT_EQ(map->propertiesForGid(4)->at("buildable"), "1");
    EXPECT_EQ(map->propertiesForGid(3), nullptr);
    EXPECT_EQ(map->tilesetForGid(0), nullptr);
}

TEST_F(TmxMapInfoTest, EveryEncodingGivesTheSameGids) {
    for (const char* encoding : {"csv", "base64", "zlib", "gzip", "xml"}) {
        auto map = load(mapXml(encodedData(encoding)));
        ASSERT_TRUE(map) << encoding;
        const fw::TmxLayer* layer = map->layerNamed("ground");
        ASSERT_NE(layer, nullptr) << encoding;
        // The stored gids keep their flip bits; tmxTileId strips them.
        EXPECT_EQ(layer->gids, kGids) << encoding;
        EXPECT_EQ(layer->gidAt(2, 1), 0x80000001u) << encoding;
        EXPECT_EQ(fw::tmxTileId(layer->gidAt(2, 1)), 1u) << encoding;
        // Column 3 is outside the width of 3. Plain index arithmetic would run on into the next
        // row and return 4.
        EXPECT_EQ(layer->gidAt(3, 0), 0u) << encoding;
    }
}

TEST_F(TmxMapInfoTest, LayerAttributes) {
    auto map = load(mapXml(encodedData("csv")));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->getLayers().size(), 2u);
    const fw::TmxLayer& ground = map->getLayers()[0];
    EXPECT_EQ(ground.name, "ground");
    EXPECT_FLOAT_EQ(ground.opacity, 0.5f);
    EXPECT_TRUE(ground.visible);
    EXPECT_EQ(ground.properties.at("depth"), "low");
    EXPECT_FALSE(map->getLayers()[1].visible);
    EXPECT_EQ(map->layerNamed("nope"), nullptr);
}

TEST_F(TmxMapInfoTest, ObjectGroupsInFileOrderWithLowerLeftY) {
    auto map = load(mapXml(encodedData("csv")));
    ASSERT_TRUE(map);
    std::vector<std::string> names;
    for (const auto& g : map->getObjectGroups()) names.push_back(g.name);
    EXPECT_EQ(names, (std::vector<std::string>{"lord", "point", "path1_2", "elephant"}));

    // Map height 2 * 16 = 32 pixels; y = 32 - file y - height.
    struct Case {
        const char* group;
        std::size_t index;
        float x, y, width, height;
    };
    // For "general" the file has y 8 and height 4, so 32 - 8 - 4 = 20.
    const Case cases[] = {
        {"lord", 0, 40, 20, 8, 4},
        {"point", 0, 0, 0, 0, 0},  // lower edge on the map's bottom edge
        {"point", 1, 64.5f, 0, 10, 32},
    };
    for (const auto& tc : cases) {
        const fw::TmxObjectGroup* g = map->objectGroupNamed(tc.group);
        ASSERT_NE(g, nullptr) << tc.group;
        ASSERT_LT(tc.index, g->objects.size()) << tc.group;
        const fw::TmxObject& o = g->objects[tc.index];
        EXPECT_FLOAT_EQ(o.x, tc.x) << tc.group << tc.index;
        EXPECT_FLOAT_EQ(o.y, tc.y) << tc.group << tc.index;
        EXPECT_FLOAT_EQ(o.width, tc.width) << tc.group << tc.index;
        EXPECT_FLOAT_EQ(o.height, tc.height) << tc.group << tc.index;
    }
    EXPECT_EQ(map->objectGroupNamed("path1_2")->properties.at("speed"), "fast");
    EXPECT_TRUE(map->objectGroupNamed("elephant")->objects.empty());
    EXPECT_EQ(map->objectGroupNamed("missing"), nullptr);
}

TEST_F(TmxMapInfoTest, ObjectLookupsAsTheGameReadsThem) {
    auto map = load(mapXml(encodedData("csv")));
    ASSERT_TRUE(map);
    const fw::TmxObject* lord = map->objectGroupNamed("lord")->objectNamed("general");
    ASSERT_NE(lord, nullptr);
    EXPECT_EQ(lord->get("type").value_or(""), "hero");
    EXPECT_EQ(lord->get("x").value_or(""), "40");
    // Attributes and properties are read through the same lookup, and y is the converted value 20,
    // not the 8 in the file.
    EXPECT_EQ(lord->getInt("y"), 20);
    const fw::TmxObject& soldier = map->objectGroupNamed("point")->objects[0];
    EXPECT_EQ(soldier.get("kind").value_or(""), "soldier");
    EXPECT_FLOAT_EQ(soldier.getFloat("xscale", 1), 1.5f);
    EXPECT_FLOAT_EQ(soldier.getFloat("yscale", 1), 1.0f);  // absent: the fallback
    EXPECT_FALSE(soldier.get("yscale").has_value());
    const fw::TmxObject& wide = map->objectGroupNamed("point")->objects[1];
    EXPECT_EQ(wide.get("x").value_or(""), "64.5");
    // The fraction is cut off: 64.5 reads as 64.
    EXPECT_EQ(wide.getInt("x"), 64);
}

TEST_F(TmxMapInfoTest, ExternalTilesetsAreReadNextToTheMap) {
    swtest::TempDir tmp;
    auto& files = fw::FileUtils::getInstance();
    // FileUtils is a shared instance, so state from earlier tests is cleared before the root is
    // set; the reset at the end drops the temporary root again.
    files.reset();
    files.setAssetsRoot(tmp.path());
    std::filesystem::create_directories(tmp.file("map"));
    swtest::writeFile(tmp.file("map/walls.tsx"), R"(<?xml version="1.0"?>
<tileset name="walls" tilewidth="32" tileheight="16"><image source="walls.png" width="64" height="16"/>
<tile id="1"><properties><property name="solid" value="yes"/></properties></tile></tileset>)");
    std::string xml = mapXml(encodedData("csv"));
    // Goes in before the first layer and thus after "ground", which makes it the tileset at index
    // 1.
    xml.insert(xml.find(" <layer"), " <tileset firstgid=\"100\" source=\"walls.tsx\"/>\n");
    swtest::writeFile(tmp.file("map/m.tmx"), xml);

    fw::RefPtr<TmxMapInfo> map(TmxMapInfo::create("map/m.tmx"));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->getTilesets().size(), 2u);
    const fw::TmxTileset& walls = map->getTilesets()[1];
    EXPECT_EQ(walls.name, "walls");
    EXPECT_EQ(walls.firstGid, 100u);
    EXPECT_EQ(walls.imagePath, "map/walls.png");
    EXPECT_EQ(map->tilesetForGid(101), &walls);
    // The tileset with the highest first gid not above 99 is chosen, even though the ground image
    // has room for just 3 x 2 = 6 tiles.
    EXPECT_EQ(map->tilesetForGid(99), &map->getTilesets()[0]);
    EXPECT_EQ(map->propertiesForGid(101)->at("solid"), "yes");
    files.reset();
}

TEST_F(TmxMapInfoTest, BadMapsGiveNullAndADebugLine) {
    const std::string good = mapXml(encodedData("csv"));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        // from has to occur in the map: a failed find gives npos, and replace throws
        // std::out_of_range. The first match is replaced and later ones stay.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Counts of 5 and 7 miss the 6 tiles of the layer, 4294967296 is one past the largest 32-bit
    // value, and "AAAA" decodes to 3 bytes instead of 24. The patterns ending in tilewidth pick
    // the map element, since the layers have the same width and height but no tilewidth.
    const std::string cases[] = {
        "",
        good.substr(0, good.size() / 2),
        "<tileset/>",
        replaced("orthogonal", "isometric"),
        replaced("width=\"3\" height=\"2\" tilewidth", "width=\"0\" height=\"2\" tilewidth"),
        replaced("width=\"3\" height=\"2\" tilewidth", "width=\"100000\" height=\"100000\" tilewidth"),
        mapXml(""),  // a layer without <data>
        mapXml("<data encoding=\"csv\">1,2,3,4,0</data>"),
        mapXml("<data encoding=\"csv\">1,2,3,4,0,5,6</data>"),
        mapXml("<data encoding=\"csv\">1,2,x,4,0,5</data>"),
        mapXml("<data encoding=\"csv\">1,2,-3,4,0,5</data>"),
        mapXml("<data encoding=\"csv\">1,2,3,4,0,4294967296</data>"),
        mapXml("<data encoding=\"base64\">AAAA</data>"),
        mapXml("<data encoding=\"base64\">***</data>"),
        mapXml("<data encoding=\"base64\" compression=\"zlib\">AAAAAAAAAAAA</data>"),
        mapXml("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"),
        mapXml("<data encoding=\"hex\">00</data>"),
        mapXml("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\"/></data>"),
        mapXml(encodedData("csv"), "<tileset firstgid=\"50\" source=\"nowhere.tsx\"/>"),
    };
    for (const auto& xml : cases) {
        // A new capture per map, so a line logged for an earlier case cannot satisfy the check for
        // this one.
        fw::LogCapture log;
        EXPECT_FALSE(load(xml)) << xml.substr(0, 300);
        EXPECT_TRUE(log.has("TMX", "m.tmx")) << xml.substr(0, 300);
    }
    fw::LogCapture log;
    EXPECT_EQ(TmxMapInfo::create("no/such.tmx"), nullptr);
    EXPECT_TRUE(log.has("TMX", "no/such.tmx"));
}

}  // namespace
