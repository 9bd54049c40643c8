// The review contact sheets: every frame of every sprite sheet of the built
// tree is listed in its sheet's index and placed inside the contact picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "PngCodec.h"
#include "support/TestSupport.h"

namespace {

// A key counts as a frame name only when the dictionary after it opens with the key "frame". The
// outer key that holds all frames is passed over, since its dictionary opens with a frame's name.
std::set<std::string> plistFrames(const std::string& text) {
    std::set<std::string> names;
    std::regex re("<key>([^<]+)</key>\\s*<dict>\\s*<key>frame</key>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) names.insert((*it)[1]);
    return names;
}

TEST(ContactSheet, HoldsEveryFrameOfEverySheet) {
    const std::string assets = swtest::binaryDir() + "/assets/image";
    const std::string preview = swtest::binaryDir() + "/assets-preview";
    int sheets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        if (entry.path().extension() != ".plist") continue;
        ++sheets;
        std::string base = entry.path().stem().string();
        std::set<std::string> frames = plistFrames(swtest::readFile(entry.path().string()));
        ASSERT_FALSE(frames.empty()) << base;
        std::string contact = swtest::readFile(preview + "/" + base + ".png");
        auto picture = assetgen::PngCodec::decode(std::vector<std::uint8_t>(contact.begin(), contact.end()));
        ASSERT_TRUE(picture.has_value()) << base;
        std::istringstream index(swtest::readFile(preview + "/" + base + ".txt"));
        std::set<std::string> shown;
        std::string line;
        while (std::getline(index, line)) {
            // An index line is a frame name, a tab and four numbers: x, y, width and height.
            // Splitting at the tab keeps digits or spaces in the name out of the numbers.
            std::size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            int x = 0, y = 0, w = 0, h = 0;
            // Reading starts at the tab itself, which %d skips as white space.
            ASSERT_EQ(std::sscanf(line.c_str() + tab, "%d %d %d %d", &x, &y, &w, &h), 4) << line;
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= picture->width() && y + h <= picture->height()) << line;
            shown.insert(line.substr(0, tab));
        }
        // Set equality fails both for a frame left out of the index and for one the sheet does not
        // have.
        EXPECT_EQ(shown, frames) << base;
    }
    // The loop checks only the sheets it finds, so without this count an incomplete folder would
    // pass.
    EXPECT_EQ(sheets, 29);  // the 13 sheets of the start, help and the 15 map sheets
}

}  // namespace
