/*
 * Lays out a small tree in a temporary folder and checks how relative names are resolved against
 * the search paths and the assets root, then how whole files are read and written. FileUtils is
 * one shared instance, so it is reset before and after each test to keep paths from leaking into
 * the next. The same file name exists in several folders with different text, and that text tells
 * which folder won.
 */
#include "platform/io/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/Log.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

void put(const std::string& path, const std::string& text) {
    // Parent folders come first, so tests can name nested paths directly.
    fs::create_directories(fs::path(path).parent_path());
    swtest::writeFile(path, text);
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.reset();
        files.setAssetsRoot(tmp.file("assets"));
        put(tmp.file("assets/config/a.xml"), "root");
        put(tmp.file("assets/hd/config/a.xml"), "hd");
        put(tmp.file("assets/only-root.txt"), "r");
        // Lies outside the assets root, so it can be reached only through an absolute search path.
        put(tmp.file("extra/config/a.xml"), "extra");
    }
    void TearDown() override { files.reset(); }

    swtest::TempDir tmp;
    fw::FileUtils& files = fw::FileUtils::getInstance();
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderBeforeTheAssetsRoot) {
    auto text = [&](std::string_view name) { return files.getStringFromFile(name).value_or("<none>"); };
    EXPECT_EQ(text("config/a.xml"), "root");

    files.addSearchPath("hd");  // relative to the assets root
    EXPECT_EQ(text("config/a.xml"), "hd");

    // Goes ahead of "hd", which also has this file; without the front flag "hd" would still win.
    files.addSearchPath(tmp.file("extra"), /*front=*/true);
    EXPECT_EQ(text("config/a.xml"), "extra");
    EXPECT_EQ(text("only-root.txt"), "r");  // falls through to the root

    // With no search paths left, the assets root is still tried. The name was resolved to other
    // files before, so earlier results must not stick.
    files.setSearchPaths({});
    EXPECT_EQ(text("config/a.xml"), "root");
}

TEST_F(FileUtilsTest, FullPathsAreAbsoluteAndResolveToThemselves) {
    std::string full = files.fullPathForFilename("config/a.xml");
    ASSERT_TRUE(fw::FileUtils::isAbsolutePath(full)) << full;
    EXPECT_EQ(fs::path(full), fs::path(tmp.file("assets/config/a.xml")).lexically_normal());
    EXPECT_EQ(files.fullPathForFilename(full), full);
    EXPECT_TRUE(files.isFileExist(full));
    // The trailing slash stays, so a sibling's name can be appended directly; a bare file name
    // gives an empty prefix.
    EXPECT_EQ(fw::FileUtils::directoryOf("map/sub/m.tmx"), "map/sub/");
    EXPECT_EQ(fw::FileUtils::directoryOf("m.tmx"), "");
}

TEST_F(FileUtilsTest, MissingFilesGiveNothingAndOneDebugLine) {
    fw::LogCapture log;
    EXPECT_EQ(files.fullPathForFilename("config/missing.xml"), "");
    EXPECT_TRUE(log.has("FILE", "config/missing.xml"));
    EXPECT_FALSE(files.getFileData("config/missing.xml").has_value());
    EXPECT_FALSE(files.isFileExist("config"));  // a folder is not a file
    EXPECT_FALSE(fw::FileUtils::readFile(tmp.file("nope")).has_value());
    // Writing does not create missing folders.
    EXPECT_FALSE(fw::FileUtils::writeFile(tmp.file("no/such/dir/f"), "x", 1));
}

TEST_F(FileUtilsTest, AFileAppearingLaterIsFound) {
    // This miss must not be remembered, or the file created next would stay invisible.
    EXPECT_FALSE(files.isFileExist("late.txt"));
    put(tmp.file("assets/late.txt"), "now");
    EXPECT_EQ(files.getStringFromFile("late.txt").value_or(""), "now");
}

TEST_F(FileUtilsTest, ReadAndWriteWholeFiles) {
    const std::string path = tmp.file("bin.dat");
    // Zeros in the middle and at the end would expose any handling of the data as a C string.
    const std::uint8_t bytes[] = {0, 1, 2, 255, 0};
    ASSERT_TRUE(fw::FileUtils::writeFile(path, bytes, sizeof bytes));
    auto back = fw::FileUtils::readFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
    // A null pointer is accepted with length 0 and empties the existing file. Reading it back then
    // succeeds with no bytes, which differs from a failed read.
    ASSERT_TRUE(fw::FileUtils::writeFile(path, nullptr, 0));
    EXPECT_TRUE(fw::FileUtils::readFile(path)->empty());
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemand) {
    const std::string dir = tmp.file("data/deeper");
    files.setWritablePath(dir);
    // The path comes back with a slash added, and asking for it is enough to have both missing
    // folders in place.
    EXPECT_EQ(files.getWritablePath(), dir + "/");
    EXPECT_TRUE(fs::is_directory(dir));

    // The default lives under the XDG data home.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. After this, old serves
    // only to tell an unset variable from an empty one.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", tmp.file("xdg").c_str(), 1);
    // An empty path selects the default again, and the variable has to be set before that.
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), tmp.file("xdg") + "/stonewarden/");
    EXPECT_TRUE(fs::is_directory(tmp.file("xdg/stonewarden")));
    // The checks above do not end the test on failure, so the environment is put back in any case.
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
