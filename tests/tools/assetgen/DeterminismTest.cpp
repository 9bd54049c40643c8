// Same input, same bytes: pictures rendered again in this process equal the
// ones the build wrote, and the containers carry no time stamps.
#include <gtest/gtest.h>

#include "AssetWriter.h"
#include "Atlas.h"
#include "PngCodec.h"
#include "Recipe.h"
#include "UnitPainter.h"
#include "game/security/DataSecurity.h"
#include "platform/io/Compression.h"
#include "support/TestSupport.h"

namespace {

// Reads a built image and undoes the scrambling, which covers at most the first 100 bytes; the
// minimum keeps shorter files in bounds. A missing file gives an empty vector, which then fails
// the comparison.
std::vector<std::uint8_t> storedImage(const std::string& rel) {
    std::string s = swtest::readFile(swtest::binaryDir() + "/assets/" + rel);
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes.data(), std::min<std::size_t>(bytes.size(), 100));
    return bytes;
}

TEST(Determinism, UnitSheetsRenderToTheBytesTheBuildWrote) {
    assetgen::UnitLooks looks;
    ASSERT_TRUE(looks.load(swtest::sourceDir() + "/assets-src/art/units.txt"));
    assetgen::UnitPainter painter;
    struct Case {
        const char* key;
        const char* file;
        assetgen::UnitPose pose;
        bool soldierRows;
        int level;
    };
    // The file name must match the other fields: archer2-attack.png is the archer at level 2 in
    // the attack pose, with soldier rows.
    const Case cases[] = {{"goblin", "animation/goblin-run.png", assetgen::UnitPose::Run, false, 1},
                          {"archer", "animation/archer2-attack.png", assetgen::UnitPose::Attack, true, 2},
                          {"dragon", "animation/dragon-attack.png", assetgen::UnitPose::Attack, false, 1}};
    for (const Case& c : cases) {
        // Checked before the subscripts below, so a key absent from units.txt fails here by name.
        ASSERT_TRUE(looks.looks.count(c.key)) << c.key;
        std::vector<std::uint8_t> first = assetgen::PngCodec::encode(painter.sheet(looks.looks[c.key], c.pose, c.soldierRows, c.level));
        std::vector<std::uint8_t> second = assetgen::PngCodec::encode(painter.sheet(looks.looks[c.key], c.pose, c.soldierRows, c.level));
        // Equality of the two renderings shows that the painter carries no state from one sheet to
        // the next; the comparison with the stored file extends this to another process.
        EXPECT_EQ(first, second) << c.key;
        EXPECT_EQ(first, storedImage(c.file)) << c.file;
    }
}

TEST(Determinism, SheetsAndContainersDependOnlyOnTheirContent) {
    auto makeAtlas = [] {
        assetgen::Atlas atlas;
        // added in a different order each time: packing sorts them
        atlas.add("b.png", assetgen::Canvas(10, 20));
        atlas.add("a.png", assetgen::Canvas(30, 20));
        atlas.add("c.png", assetgen::Canvas(5, 5));
        return atlas;
    };
    assetgen::Atlas one = makeAtlas();
    assetgen::Atlas two;
    two.add("c.png", assetgen::Canvas(5, 5));
    two.add("a.png", assetgen::Canvas(30, 20));
    two.add("b.png", assetgen::Canvas(10, 20));
    ASSERT_TRUE(one.pack());
    ASSERT_TRUE(two.pack());
    EXPECT_EQ(one.plist("x.pvr.ccz"), two.plist("x.pvr.ccz"));
    std::vector<std::uint8_t> png = assetgen::PngCodec::encode(one.texture());
    EXPECT_EQ(png, assetgen::PngCodec::encode(two.texture()));
}

// The build's textures, compressed again here from their own payload, are
// byte for byte the containers the build wrote in its own process: the
// container holds no time stamp and the compression no state of its run.
TEST(Determinism, TexturesCompressToTheBytesTheBuildWrote) {
    for (const char* file : {"image/common.pvr.ccz", "image/gamepage.pvr.ccz"}) {
        SCOPED_TRACE(file);
        const std::vector<std::uint8_t> stored = storedImage(file);
        ASSERT_GT(stored.size(), fw::Compression::kCczHeaderSize);
        const auto payload = fw::Compression::inflateCcz(stored.data(), stored.size());
        ASSERT_TRUE(payload.has_value());
        EXPECT_EQ(std::string(payload->begin(), payload->begin() + 4), "\x89PNG") << "a PNG inside";
        EXPECT_EQ(assetgen::AssetWriter::makeCcz(*payload), stored);
    }
}

TEST(Determinism, DuplicateFrameNamesAreRefused) {
    assetgen::Atlas atlas;
    atlas.add("a.png", assetgen::Canvas(4, 4));
    atlas.add("a.png", assetgen::Canvas(8, 8));
    // Adding the second a.png raises no error by itself; the clash is reported by pack.
    EXPECT_FALSE(atlas.pack());
}

}  // namespace
