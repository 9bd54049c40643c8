// The asset folder a run uses when --assets does not name one: the
// installed place beside the executable first, then the build tree's.
#include "driver/AssetLocation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Makes the smallest folder these tests expect to be accepted. The stream is a temporary, so the
// file is closed by the end of the statement.
void makeAssetTree(const fs::path& dir) {
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "attributes.xml") << "<root/>";
}

struct Layout {
    const char* name;
    bool installed;  // PREFIX/share/stonewarden holds assets
    bool buildTree;  // PREFIX/assets holds assets
    // Relative to PREFIX; null means the fixed fallback "build/assets", which does not depend on
    // PREFIX.
    const char* expected;
};

}  // namespace

TEST(AssetLocationTest, InstalledBeforeBuildTreeBeforeFallback) {
    const Layout kLayouts[] = {
        {"both", true, true, "share/stonewarden"},
        {"installed only", true, false, "share/stonewarden"},
        {"build tree only", false, true, "assets"},
        {"neither", false, false, nullptr},
    };
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        // Created inside the loop so that a tree made for one row cannot satisfy the next.
        swtest::TempDir root;
        const fs::path prefix(root.path());
        const fs::path exe = prefix / "bin" / "stonewarden";
        // Only the bin folder is made; the executable itself never exists, so the lookup has just
        // its path to work from.
        fs::create_directories(exe.parent_path());
        if (l.installed) makeAssetTree(prefix / "share" / "stonewarden");
        if (l.buildTree) makeAssetTree(prefix / "assets");
        const std::string found = driver::defaultAssetsDir(exe);
        if (l.expected) EXPECT_EQ(found, (prefix / l.expected).string());
        else EXPECT_EQ(found, "build/assets");
    }
}

TEST(AssetLocationTest, AnEmptyFolderOfTheRightNameIsNotAnAssetTree) {
    swtest::TempDir root;
    const fs::path exe = fs::path(root.path()) / "bin" / "stonewarden";
    // The preferred folder exists but holds no files, so the lookup has to pass over it and take
    // the build tree.
    fs::create_directories(fs::path(root.path()) / "share" / "stonewarden");
    makeAssetTree(fs::path(root.path()) / "assets");
    EXPECT_EQ(driver::defaultAssetsDir(exe), (fs::path(root.path()) / "assets").string());
    // An empty executable path gives the fallback even though a usable tree is still on disk.
    EXPECT_EQ(driver::defaultAssetsDir(fs::path()), "build/assets");
}
