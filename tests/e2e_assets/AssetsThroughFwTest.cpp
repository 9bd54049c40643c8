// The generated asset tree of this build (binaryDir()/assets) read back the
// way the game reads it: through FileUtils' search path, the texture cache
// with the game's descrambler switched on, the sprite frame cache, the TMX
// map node, the SAX parser and DataSecurity. One test per asset family; each
// walks every file of the family and names the file in its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/security/DataSecurity.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "platform/scene/TiledMap.h"
#include "platform/xml/Plist.h"
#include "platform/xml/SaxParser.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// SetUp() adds this folder as a search path and assetFiles() returns names relative to it, so a
// name from the walk can be handed straight to FileUtils, the texture cache or the frame cache.
std::string assetsDir() { return swtest::binaryDir() + "/assets"; }

// Relative names ("image/map1.plist") of the regular files under `sub`
// whose names end in one of `suffixes` (every file when empty), sorted.
std::vector<std::string> assetFiles(const std::string& sub, const std::vector<std::string>& suffixes = {}) {
    // A missing folder gives an empty list here, because recursive_directory_iterator would throw
    // on it. A loop over an empty list checks nothing, so callers assert on the number of names or
    // look for expected ones.
    std::vector<std::string> names;
    const fs::path root(assetsDir());
    if (!fs::is_directory(root / sub)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(root / sub)) {
        if (!entry.is_regular_file()) continue;
        // The generic form uses forward slashes, so these names compare equal to the ones the
        // tests build by hand, such as "image/common.plist".
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        // The length test comes first because the unsigned subtraction would wrap for a name
        // shorter than the suffix. "image/common.pvr.ccz" has 20 characters and ".pvr.ccz" has 8,
        // so the comparison starts at position 12.
        const bool wanted = suffixes.empty() || std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string& s) {
                                return rel.size() > s.size() && rel.compare(rel.size() - s.size(), s.size(), s) == 0;
                            });
        if (wanted) names.push_back(rel);
    }
    // Directory iteration has no defined order; sorting makes the walk and its failures come in
    // the same order on each run.
    std::sort(names.begin(), names.end());
    return names;
}

// A search limited to position 0 can only match at the very start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Element names, attributes of chosen elements and the text of each
// <string name="..."> of one document.
class XmlCollector : public fw::SaxDelegate {
public:
    // The first element seen becomes the root, since `root` is empty only until then. A troop
    // without a "path" attribute is recorded as route -1, which no numbered path group supplies,
    // so the route test reports it. The text buffer restarts at each opening tag.
    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override {
        if (root.empty()) root = std::string(name);
        ++elements;
        if (name == "string") currentKey_ = std::string(attributes.get("name"));
        if (name == "level") mapName = std::string(attributes.get("mapName"));
        if (name == "troop") troopRoutes.insert(static_cast<int>(attributes.getInt("path", -1)));
        text_.clear();
    }
    // An element with no text is still stored, as an empty string, so the string table test can
    // find it. When a key occurs twice, the later text replaces the earlier one.
    void endElement(std::string_view name) override {
        if (name == "string") strings[currentKey_] = text_;
    }
    // A SAX parser may deliver the text of one element in several pieces, so they are joined here
    // and taken at the closing tag.
    void textHandler(std::string_view text) override { text_ += text; }

    std::string root;
    int elements = 0;
    std::map<std::string, std::string> strings;
    std::string mapName;
    // A set, so many troops on one route leave a single entry to look up in the map.
    std::set<int> troopRoutes;

private:
    std::string currentKey_;
    std::string text_;
};

// A configuration file as the game reads it: whole-file descrambled, then
// parsed. False when it cannot be read or does not parse.
bool parseConfig(const std::string& name, XmlCollector& out, bool descramble = true) {
    auto bytes = fw::FileUtils::getInstance().getFileData(name);
    if (!bytes) return false;
    // The bytes are changed in place and must be descrambled before the parser sees them. Passing
    // false for `descramble` hands over the bytes as stored, which is how the config test shows
    // that the files are not kept plain.
    if (descramble) DataSecurity::getDataSecurity()->fileDecryBuf(bytes->data(), bytes->size());
    fw::SaxParser parser(&out);
    return parser.parse(reinterpret_cast<const char*>(bytes->data()), bytes->size(), name);
}

// FileUtils and both caches are process-wide singletons, so what one test loads would be visible
// to the next. They are cleared on both sides of each test, frames before the textures they refer
// to. GoogleTest calls TearDown() even when the assertion in SetUp() fails and the test body is
// skipped.
class AssetsThroughFw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(assetsDir())) << "no generated tree at " << assetsDir();
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().addSearchPath(assetsDir());
        DataSecurity::registerSettings();
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::TextureCache::getInstance()->reset();
        fw::TextureCache::getInstance()->setDescrambler(DataSecurity::imageDescrambler());
        // The descrambler and the switch that applies it are separate settings.
        // ImagesLoadOnlyWithDescramblingOn flips only the switch.
        fw::TextureCache::getInstance()->setDescrambling(true);
    }
    void TearDown() override {
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::TextureCache::getInstance()->reset();
        fw::FileUtils::getInstance().reset();
    }
};

// ---------------------------------------------------------------- images

TEST_F(AssetsThroughFw, EveryTextureDecodesItsPixels) {
    std::vector<std::string> images;
    for (const char* sub : {"image", "animation", "map", "feedback"}) {
        for (auto& n : assetFiles(sub, {".png", ".pvr.ccz"})) images.push_back(n);
    }
    // assetFiles() returns nothing for an absent folder, so without this floor an empty tree would
    // pass the loop below.
    ASSERT_GT(images.size(), 100u) << "the tree holds too few images";
    auto* cache = fw::TextureCache::getInstance();
    for (const auto& name : images) {
        fw::Texture2D* tex = cache->addImage(name);
        ASSERT_NE(tex, nullptr) << name << " does not load as a texture";
        EXPECT_GT(tex->getPixelsWide(), 0) << name;
        EXPECT_GT(tex->getPixelsHigh(), 0) << name;
        EXPECT_NE(tex->pixels(), nullptr) << name << " does not decode";
        // Dropping each texture by the name it was added under keeps the walk from holding every
        // decoded picture at once. `tex` must not be used after this.
        cache->removeTextureForKey(name);
    }
}

TEST_F(AssetsThroughFw, ImagesLoadOnlyWithDescramblingOn) {
    auto* cache = fw::TextureCache::getInstance();
    // For each name the attempt with the switch off has to come first: once a texture is cached, a
    // later addImage() could return it without reading the file. The names cover both image
    // formats and two folders.
    for (const char* name : {"image/start-bg.png", "image/common.pvr.ccz", "map/tiles.png"}) {
        cache->setDescrambling(false);
        EXPECT_EQ(cache->addImage(name), nullptr) << name << " loads without descrambling: it is not scrambled";
        cache->setDescrambling(true);
        EXPECT_NE(cache->addImage(name), nullptr) << name << " does not load with descrambling";
    }
}

TEST_F(AssetsThroughFw, EverySheetLoadsWithAllFramesInsideTheTexture) {
    const auto plists = assetFiles("image", {".plist"});
    // The welcome screen's 13 sheets, the help sheet and one sheet per map.
    std::vector<std::string> expected = {"common", "choosepage", "equipmentpage", "player", "menu",
                                         "level",  "setup",      "loading",       "gamepage", "enemy",
                                         "shop",   "rank",       "story",         "help"};
    // With the 14 names above this makes 29 required sheets. Further sheets are allowed, and the
    // loop over `plists` checks them just as strictly.
    for (int level = 1; level <= 15; ++level) expected.push_back("map" + std::to_string(level));
    for (const auto& sheet : expected) {
        const std::string name = "image/" + sheet + ".plist";
        EXPECT_TRUE(std::count(plists.begin(), plists.end(), name)) << name << " is missing";
    }
    auto* frames = fw::SpriteFrameCache::getInstance();
    for (const auto& plist : plists) {
        // The property list is also read directly, apart from the frame cache, to have an
        // independent list of the names the cache should hold after loading. `listed` refers into
        // `root`, which must stay alive while it is used.
        const fw::PlistValue root = fw::Plist::readFile(plist);
        ASSERT_TRUE(root.isDict()) << plist << " is no property list";
        const auto& listed = root["frames"].asDict();
        EXPECT_FALSE(listed.empty()) << plist << " lists no frames";
        ASSERT_TRUE(frames->addSpriteFramesWithFile(plist)) << plist << " does not load into the frame cache";
        for (const auto& [name, geometry] : listed) {
            // The cache skips frames that leave their texture, so a missing
            // name is a frame outside it.
            const fw::SpriteFrame* f = frames->hasSpriteFrame(name) ? frames->spriteFrameByName(name) : nullptr;
            ASSERT_NE(f, nullptr) << plist << ": frame " << name << " was not added (outside its texture?)";
            fw::Texture2D* tex = f->getTexture();
            ASSERT_NE(tex, nullptr) << plist << ": " << name;
            const fw::Rect& r = f->getRect();
            // The rectangle keeps the upright size of a frame, while a rotated frame lies on its
            // side in the texture, so width and height swap. A rotated 30x50 frame at x 60 reaches
            // 60 + 50 = 110 and leaves a texture 100 wide, though 60 + 30 = 90 would seem to fit.
            const float w = f->isRotated() ? r.size.height : r.size.width;
            const float h = f->isRotated() ? r.size.width : r.size.height;
            // Ending exactly on the texture's edge is allowed; an empty frame is not.
            EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && w > 0 && h > 0 &&
                        r.origin.x + w <= float(tex->getPixelsWide()) && r.origin.y + h <= float(tex->getPixelsHigh()))
                << plist << ": frame " << name << " at (" << r.origin.x << "," << r.origin.y << ") " << w << "x" << h
                << " leaves its " << tex->getPixelsWide() << "x" << tex->getPixelsHigh() << " texture";
        }
        EXPECT_NE(frames->spriteFrameByName(listed.front().first)->getTexture()->pixels(), nullptr)
            << plist << ": its texture does not decode";
        // Sheets share frame names (localized forms, common icons); check
        // each sheet on its own.
        frames->removeSpriteFramesFromFile(plist);
    }
}

// ---------------------------------------------------------------- maps

// The tile a gameplay object stands on, as the game computes it: the tile
// of its (x, y) with the row lowered by one.
fw::Point pointTile(const fw::TmxObject& o, const fw::TiledMap& map) {
    // Object y runs upwards while rows count from the top. With 50x50 tiles and 12 rows, an object
    // at (120, 250) gives column int(2.4) = 2 and int((600 - 250) / 50) = 7, lowered to row 6,
    // which spans y 250 to 300. Without the lowering, an object would be matched to the tile under
    // its bottom edge.
    const fw::Size tile = map.getTileSize();
    const float rows = map.getMapSize().height;
    return {float(int(o.x / tile.width)), float(int((rows * tile.height - o.y) / tile.height) - 1)};
}

// Only the prefix is tested, so a badly formed name such as "path12" still counts as a route and
// is reported by the name check instead of being taken for a decoration. Callers check the length
// before they read the digits.
bool isRouteGroup(const std::string& name) { return startsWith(name, "path"); }

TEST_F(AssetsThroughFw, EveryMapLoadsWithItsGroupsAndObjectsOnTheirTiles) {
    const auto maps = assetFiles("map", {".tmx"});
    ASSERT_EQ(maps.size(), 15u);
    // Ground under each gameplay group (docs/content.md's tile ids):
    // soldier pad, building pad, the general's plaza; lanes run on road and
    // end on the plaza.
    const std::map<std::string, std::set<std::uint32_t>> groundFor = {
        {"lord", {9}}, {"point", {7}}, {"resources", {8}}, {"path", {3, 9}}};
    // The file names are built from the level number, so 15 maps with a wrong name among them fail
    // here even though the count above is right.
    for (int level = 1; level <= 15; ++level) {
        const std::string file = "map/map" + std::to_string(level) + ".tmx";
        fw::RefPtr<fw::TiledMap> map(fw::TiledMap::create(file));
        ASSERT_NE(map.get(), nullptr) << file << " does not load as a TiledMap";
        const fw::Size px{map->getMapSize().width * map->getTileSize().width,
                          map->getMapSize().height * map->getTileSize().height};
        EXPECT_TRUE(px.width > 800 && px.height > 480) << file << " is " << px.width << "x" << px.height
                                                       << ", not larger than the screen";
        fw::TMXLayer* ground = map->layerNamed("ground");
        ASSERT_NE(ground, nullptr) << file << " has no layer 'ground'";

        const auto& groups = map->getObjectGroups();
        // Maps a group name to its position in file order, which the check that routes come after
        // 'lord' relies on.
        std::map<std::string, std::size_t> index;
        std::map<int, std::set<int>> lanes;  // route -> lane numbers
        for (std::size_t i = 0; i < groups.size(); ++i) index[groups[i].name] = i;
        for (const char* required : {"lord", "point", "resources", "varnok"}) {
            EXPECT_TRUE(index.count(required)) << file << " has no object group '" << required << "'";
        }
        // The loop above only reports a missing group. The test has to stop here, because
        // index["lord"] on a missing name would insert 0 and the checks below would quietly use
        // the first group.
        ASSERT_TRUE(index.count("lord")) << file;
        EXPECT_EQ(groups[index["lord"]].objects.size(), 1u) << file << ": 'lord' must hold one object";
        EXPECT_FALSE(map->objectGroupNamed("point")->objects.empty()) << file << ": no soldier points";

        std::set<std::pair<int, int>> placeTiles;
        std::vector<fw::Rect> placeTileRects;  // lord, soldier and gold-mine places (y up)
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const fw::TmxObjectGroup& g = groups[i];
            const bool route = isRouteGroup(g.name);
            // All lanes share one key, so "path1_2" finds the ground ids listed under "path".
            const std::string kind = route ? "path" : g.name;
            if (route) {
                EXPECT_LT(index["lord"], i) << file << ": route group " << g.name << " comes before 'lord'";
                // The length is tested first, so the indexing stays inside the name. Route and
                // lane are one digit each: "path2_1" is lane 1 of route 2. The cast is needed
                // because isdigit() is undefined for negative char values.
                const bool named = g.name.size() == 7 && std::isdigit(static_cast<unsigned char>(g.name[4])) &&
                                   std::isdigit(static_cast<unsigned char>(g.name[6]));
                EXPECT_TRUE(named) << file << ": route group name '" << g.name << "' is not path<R>_<L>";
                if (named) lanes[g.name[4] - '0'].insert(g.name[6] - '0');
                EXPECT_FALSE(g.objects.empty()) << file << ": lane " << g.name << " has no waypoints";
            }
            for (const fw::TmxObject& o : g.objects) {
                const std::string where = file + ": object " + g.name + "@(" + std::to_string(int(o.x)) + "," +
                                          std::to_string(int(o.y)) + ")";
                // Other groups are left out here because their plain rectangle is not what appears
                // on screen; the decoration pass below checks them after scaling.
                if (groundFor.count(kind) || kind == "varnok" ||
                    startsWith(kind, "lu")) {  // decorations: below
                    EXPECT_TRUE(o.x >= 0 && o.y >= 0 && o.x + o.width <= px.width &&
                                o.y + o.height <= px.height)
                        << where << " size " << o.width << "x" << o.height << " leaves the map";
                }
                auto ground_ids = groundFor.find(kind);
                // Groups without a ground rule end here, so everything below handles only 'lord',
                // 'point', 'resources' and lanes.
                if (ground_ids == groundFor.end()) continue;
                const fw::Point t = pointTile(o, *map);
                const std::uint32_t gid = ground->tileGIDAt(t);
                // Any id in the set will do: each waypoint of a lane may stand on 3 or 9, whatever
                // its position in the lane.
                EXPECT_TRUE(ground_ids->second.count(gid))
                    << where << " stands on tile (" << t.x << "," << t.y << ") with ground id " << gid;
                if (kind == "point" || kind == "resources") {
                    // insert() reports false when the tile is already taken. Both groups share one
                    // set, so a soldier point and a resource on the same tile fail as well.
                    EXPECT_TRUE(placeTiles.insert({int(t.x), int(t.y)}).second) << where << " shares its tile";
                }
                // The rectangles of all groups are gathered before any decoration is checked,
                // since a decoration group may come earlier in the file than the places it could
                // cover.
                if (kind != "path") placeTileRects.push_back({o.x, o.y, o.width, o.height});
            }
        }
        ASSERT_FALSE(lanes.empty()) << file << " has no route";
        // The numbers are distinct and sorted, so a first of 1 and a last equal to the count mean
        // there is no gap. Lanes {1, 2, 3} pass; {1, 2, 4} fail because the last is 4 and the
        // count 3.
        for (const auto& [route, numbers] : lanes) {
            EXPECT_EQ(*numbers.begin(), 1) << file << ": route " << route << " lanes do not start at 1";
            EXPECT_EQ(*numbers.rbegin(), int(numbers.size())) << file << ": route " << route << " lanes have gaps";
        }

        // Decoration groups draw "map/<group>.png"; the road overlay is the
        // frame "lu<N>.png" of the level's sheet, covering the whole map.
        const std::string overlay = "lu" + std::to_string(level);
        // 'varnok' is not among the skipped names, so when that group holds objects it needs a
        // picture and free place tiles like a decoration.
        for (const auto& g : groups) {
            if (g.name == "lord" || g.name == "point" || g.name == "resources" || isRouteGroup(g.name) ||
                g.name == overlay || g.objects.empty())
                continue;
            const std::string picture = "map/" + g.name + ".png";
            EXPECT_TRUE(fw::FileUtils::getInstance().isFileExist(picture))
                << file << ": " << picture << " is missing";
            // A decoration is drawn over the ground: as drawn (scaled about
            // its centre) it must stay on the map and leave every place's
            // tile wholly free, or the player cannot see the pad. Touching
            // a tile's edge is fine.
            for (const fw::TmxObject& o : g.objects) {
                // A missing scale counts as 1, and a negative one mirrors the picture without
                // changing the area it covers, hence the absolute value. A scale of 0 is treated
                // as 1 on the next line.
                const float sx = std::fabs(o.getFloat("xscale", 1)), sy = std::fabs(o.getFloat("yscale", 1));
                const float w = o.width * (sx == 0 ? 1 : sx), h = o.height * (sy == 0 ? 1 : sy);
                // Half of the size difference is added to the corner so that the centre stays put.
                // An object at x 100, 40 wide, with xscale 0.5 is drawn 20 wide from 110 to 130,
                // still centred on 120.
                const fw::Rect drawn{o.x + (o.width - w) / 2, o.y + (o.height - h) / 2, w, h};
                const std::string what = file + ": " + g.name + "@(" + std::to_string(int(drawn.getMinX())) +
                                         "," + std::to_string(int(drawn.getMinY())) + ") " +
                                         std::to_string(int(w)) + "x" + std::to_string(int(h)) + " (y up)";
                EXPECT_TRUE(drawn.getMinX() >= 0 && drawn.getMinY() >= 0 && drawn.getMaxX() <= px.width &&
                            drawn.getMaxY() <= px.height)
                    << what << " as drawn leaves the map";
                for (const fw::Rect& t : placeTileRects) {
                    const fw::Rect cut = drawn.intersection(t);
                    // Both sides of the common area must be positive for a real overlap. A
                    // decoration ending at x 150 beside a tile starting there shares no width and
                    // passes.
                    EXPECT_FALSE(cut.size.width > 0 && cut.size.height > 0)
                        << what << " overlaps the place tile at (" << t.getMinX() << "," << t.getMinY()
                        << ")";
                }
            }
        }
        const fw::TmxObjectGroup* lu = map->objectGroupNamed(overlay);
        ASSERT_NE(lu, nullptr) << file << " has no road overlay group " << overlay;
        ASSERT_EQ(lu->objects.size(), 1u) << file << ": " << overlay;
        const std::string sheet = "image/map" + std::to_string(level) + ".plist";
        ASSERT_TRUE(fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
        const fw::SpriteFrame* frame = fw::SpriteFrameCache::getInstance()->spriteFrameByName(overlay + ".png");
        ASSERT_NE(frame, nullptr) << sheet << " has no frame " << overlay << ".png";
        // The original size is that of the whole picture, whereas the frame's rectangle in the
        // sheet may be smaller when transparent borders were trimmed.
        EXPECT_EQ(frame->getOriginalSize(), px) << sheet << ": the overlay does not match the size of " << file;
        EXPECT_EQ(lu->objects[0].width, px.width) << file << ": " << overlay;
        EXPECT_EQ(lu->objects[0].height, px.height) << file << ": " << overlay;
        // `frame` belongs to this sheet and is not used past this point; the next level starts
        // without it.
        fw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    }
}

// ---------------------------------------------------------------- data

TEST_F(AssetsThroughFw, EveryConfigFileDescramblesAndParses) {
    const auto configs = assetFiles("config", {".xml"});
    ASSERT_EQ(configs.size(), 16u) << "attributes.xml and 15 levels expected";
    for (const auto& name : configs) {
        // The raw attempt gets its own collector, because a parse that fails midway may already
        // have recorded elements that would distort the checks on `doc`.
        XmlCollector raw;
        EXPECT_FALSE(parseConfig(name, raw, false)) << name << " parses without descrambling: it is stored plain";
        XmlCollector doc;
        ASSERT_TRUE(parseConfig(name, doc)) << name << " does not parse after descrambling";
        const std::string expectedRoot = name == "config/attributes.xml" ? "attributes" : "level";
        EXPECT_EQ(doc.root, expectedRoot) << name;
        EXPECT_GT(doc.elements, 5) << name << " is nearly empty";
    }
}

TEST_F(AssetsThroughFw, EveryLevelSendsTroopsOnlyAlongRoutesOfItsMap) {
    for (int level = 1; level <= 15; ++level) {
        const std::string name = "config/level" + std::to_string(level) + ".xml";
        XmlCollector doc;
        ASSERT_TRUE(parseConfig(name, doc)) << name;
        // The map is the one the level names, which need not carry the same number. Only its
        // object groups are needed, so the map description is read without building a TiledMap.
        fw::RefPtr<fw::TmxMapInfo> map(fw::TmxMapInfo::create("map/" + doc.mapName));
        ASSERT_NE(map.get(), nullptr) << name << ": mapName '" << doc.mapName << "' does not load";
        std::set<int> routes;
        for (const auto& g : map->getObjectGroups()) {
            // Lanes of one route fall together: "path2_1" and "path2_2" both add route 2.
            if (isRouteGroup(g.name) && g.name.size() > 4) routes.insert(g.name[4] - '0');
        }
        EXPECT_FALSE(doc.troopRoutes.empty()) << name << " has no troops";
        // The check goes one way only: a map may have a route that no troop of the level takes.
        for (int r : doc.troopRoutes) {
            EXPECT_TRUE(routes.count(r)) << name << ": troops take route " << r << ", which " << doc.mapName << " lacks";
        }
    }
}

TEST_F(AssetsThroughFw, StringTablesParseWithTheSameKeysInBothLanguages) {
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (const char* name : {"values/en.xml", "values/cn.xml"}) {
        XmlCollector doc;
        fw::SaxParser parser(&doc);
        // The parser opens the file by name, with no descrambling step, so unlike the config files
        // these tables must be stored as plain XML.
        ASSERT_TRUE(parser.parse(std::string(name))) << name << ": " << parser.lastError();
        EXPECT_EQ(doc.root, "resources") << name;
        EXPECT_GT(doc.strings.size(), 50u) << name << " holds too few strings";
        for (const auto& [key, text] : doc.strings) EXPECT_FALSE(text.empty()) << name << ": '" << key << "' is empty";
        tables[name] = std::move(doc.strings);
    }
    const auto& en = tables["values/en.xml"];
    const auto& cn = tables["values/cn.xml"];
    // Each loop finds only the keys the other table lacks, so both directions are needed for equal
    // key sets.
    for (const auto& [key, text] : en) EXPECT_TRUE(cn.count(key)) << "'" << key << "' is in en.xml only";
    for (const auto& [key, text] : cn) EXPECT_TRUE(en.count(key)) << "'" << key << "' is in cn.xml only";
}

TEST_F(AssetsThroughFw, EverySoundIsRiffWave) {
    // No suffix is given, so every regular file under "sound" is checked, and a stray file of
    // another type fails.
    const auto sounds = assetFiles("sound");
    ASSERT_GT(sounds.size(), 2u);
    for (const auto& name : sounds) {
        const auto bytes = fw::FileUtils::getInstance().getFileData(name);
        ASSERT_TRUE(bytes.has_value()) << name;
        // 44 bytes are the 12-byte RIFF header, a 24-byte format chunk and the 8-byte head of the
        // data chunk. The assertion also keeps the fixed offsets read below, up to byte 15, inside
        // the buffer.
        ASSERT_GE(bytes->size(), 44u) << name << " is shorter than a WAV header";
        const std::uint8_t* b = bytes->data();
        // The size is stored lowest byte first: bytes 36, 8, 0, 0 give 36 + 8 * 256 = 2084. The
        // top byte is widened to unsigned before the shift, since a value of 128 or more would not
        // fit a signed int.
        const std::uint32_t riffSize = b[4] | (b[5] << 8) | (b[6] << 16) | (std::uint32_t(b[7]) << 24);
        EXPECT_EQ(std::memcmp(b, "RIFF", 4), 0) << name << " does not begin with RIFF";
        EXPECT_EQ(std::memcmp(b + 8, "WAVE", 4), 0) << name << " is no WAVE";
        // The format chunk must follow the header directly; a file with another chunk in between
        // fails even if it is valid RIFF.
        EXPECT_EQ(std::memcmp(b + 12, "fmt ", 4), 0) << name << " has no format chunk first";
        // The stored size leaves out the first 8 bytes, so 2084 belongs to a file of 2092 bytes. A
        // truncated file or one with extra bytes at the end fails here.
        EXPECT_EQ(std::size_t(riffSize) + 8, bytes->size()) << name << ": RIFF size disagrees with the file size";
    }
}

}  // namespace
