// The generated asset tree of this build (binaryDir()/assets): the checker
// passes on it, the configuration files read back through the game's own
// descrambler equal their sources, images are scrambled only in their first
// bytes, and string tables are stored plain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AssetWriter.h"
#include "Checker.h"
#include "PngCodec.h"
#include "game/security/DataSecurity.h"
#include "support/TestSupport.h"

namespace {

std::string assetsDir() { return swtest::binaryDir() + "/assets"; }

// Bytes instead of a string, because the descrambler works in place on unsigned bytes and
// PngCodec::decode is given such a vector.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::string s = swtest::readFile(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

void unscramble(std::uint8_t* data, std::size_t n) { DataSecurity::getDataSecurity()->fileDecryBuf(data, n); }

TEST(GeneratedTree, CheckCommandPassesOnTheBuiltTree) {
    // The tool's output is thrown away, so a failure shows only the command, ready to be run by
    // hand. The shell's status is 0 only if the tool exits with 0.
    std::string cmd = swtest::binaryDir() + "/tools/assetgen/assetgen --check --out " + assetsDir() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(GeneratedTree, ConfigurationFilesDescrambleToTheirSources) {
    std::vector<std::string> files = {"config/attributes.xml"};
    for (int level = 1; level <= 15; ++level) files.push_back("config/level" + std::to_string(level) + ".xml");
    for (const std::string& rel : files) {
        std::string source = swtest::readFile(swtest::sourceDir() + "/assets-src/" + rel);
        std::vector<std::uint8_t> stored = bytesOf(assetsDir() + "/" + rel);
        // readFile gives "" for a missing file, so this stops a wrong path from passing as an
        // empty source.
        ASSERT_FALSE(source.empty()) << rel;
        // Scrambling works in place and never changes the length.
        ASSERT_EQ(stored.size(), source.size()) << rel;
        // Without this check a build that forgot to scramble would be noticed only through the
        // garbled text below.
        EXPECT_NE(std::string(stored.begin(), stored.end()), source) << rel << " is stored plain";
        unscramble(stored.data(), stored.size());
        EXPECT_EQ(std::string(stored.begin(), stored.end()), source) << rel;
    }
}

TEST(GeneratedTree, ImagesAreScrambledInTheirFirstHundredBytesOnly) {
    for (const char* rel : {"map/tiles.png", "animation/goblin-run.png", "image/start-bg.png"}) {
        std::vector<std::uint8_t> stored = bytesOf(assetsDir() + "/" + rel);
        // More than 200 bytes leave a real tail behind the 100 scrambled ones to compare.
        ASSERT_GT(stored.size(), 200u) << rel;
        // A PNG signature has the letters PNG at bytes 1 to 3, after a first byte that is no
        // letter.
        EXPECT_NE(stored[1], 'P') << rel << " starts like a plain PNG";
        std::vector<std::uint8_t> plain = stored;
        unscramble(plain.data(), 100);
        EXPECT_EQ(std::string(plain.begin() + 1, plain.begin() + 4), "PNG") << rel;
        // Shows that unscrambling 100 bytes leaves the rest alone; that the rest was stored plain
        // follows from the decode below, which needs the whole picture intact.
        EXPECT_TRUE(std::equal(plain.begin() + 100, plain.end(), stored.begin() + 100)) << rel;
        EXPECT_TRUE(assetgen::PngCodec::decode(plain).has_value()) << rel;
    }
    std::vector<std::uint8_t> ccz = bytesOf(assetsDir() + "/image/story.pvr.ccz");
    ASSERT_GT(ccz.size(), 16u);
    unscramble(ccz.data(), 100);
    // The container's own magic shows up once its start is unscrambled; the payload is not
    // inflated here.
    EXPECT_EQ(std::string(ccz.begin(), ccz.begin() + 4), "CCZ!");
}

// Compares the files without unscramble in between, so a scrambled table would fail at once.
TEST(GeneratedTree, StringTablesAreStoredPlain) {
    for (const char* rel : {"values/en.xml", "values/cn.xml"}) {
        EXPECT_EQ(swtest::readFile(assetsDir() + "/" + rel), swtest::readFile(swtest::sourceDir() + "/assets-src/" + rel)) << rel;
    }
}

}  // namespace
