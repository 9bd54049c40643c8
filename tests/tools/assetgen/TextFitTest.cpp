// Texts on pictures fit their boxes by construction: they wrap at blanks (CJK
// between characters), shrink down to the minimum size, and a text that
// still does not fit is named (key, language, box) and fails the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TextPainter.h"
#include "support/TestSupport.h"

namespace {

// The rows below `top` and the columns right of `right` that hold ink.
struct Ink {
    int lowest = -1;
    int rightmost = -1;
    int rows = 0;  // rows with ink
};

Ink inkOf(const assetgen::Canvas& c) {
    Ink ink;
    for (int y = 0; y < c.height(); ++y) {
        bool any = false;
        for (int x = 0; x < c.width(); ++x) {
            if (c.at(x, y).a > 40) {
                any = true;
                ink.lowest = std::max(ink.lowest, y);
                ink.rightmost = std::max(ink.rightmost, x);
            }
        }
        ink.rows += any;
    }
    return ink;
}

class TextFit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(text_.open({"/usr/share/fonts", "/usr/local/share/fonts"})); }
    assetgen::TextPainter text_;
};

TEST_F(TextFit, TextsStayInsideTheirBoxOrAreNamed) {
    struct Case {
        const char* what;
        const char* text;
        int boxW, boxH;
        float size;
        bool fits;
    };
    const Case cases[] = {
        {"a long row shrinks onto its one line", "Long ago, a single pass led through the mountains", 480, 28, 19, true},
        {"a long row wraps into a tall box", "Long ago, a single pass led through the mountains", 300, 60, 19, true},
        {"Chinese wraps between characters", "很久以前，群山之间只有一条通往王国的山口。", 200, 70, 22, true},
        {"a word too wide even at the minimum", "Incomprehensibilities", 60, 30, 19, false},
        {"too many lines for the box", "one two three four five six seven eight nine ten", 60, 20, 19, false},
    };
    for (const Case& c : cases) {
        // A canvas larger than the box shows any ink that leaves it.
        assetgen::Canvas canvas(c.boxW + 200, c.boxH + 100);
        assetgen::TextStyle style;
        style.pixelSize = c.size;
        style.outlineWidth = 1;
        text_.setSubject("story line 3", "en");
        text_.drawInBox(canvas, c.text, 0, 0, float(c.boxW), float(c.boxH), style);
        std::vector<std::string> misfits = text_.takeMisfits();
        Ink ink = inkOf(canvas);
        EXPECT_GT(ink.rows, 0) << c.what << ": nothing drawn";
        if (c.fits) {
            EXPECT_TRUE(misfits.empty()) << c.what << ": " << (misfits.empty() ? "" : misfits[0]);
            // the outline may reach one pixel past the glyphs
            EXPECT_LE(ink.lowest, c.boxH + 1) << c.what;
            EXPECT_LE(ink.rightmost, c.boxW + 1) << c.what;
        } else {
            ASSERT_EQ(misfits.size(), 1u) << c.what;
            EXPECT_NE(misfits[0].find("'story line 3' (en)"), std::string::npos) << misfits[0];
            EXPECT_NE(misfits[0].find(std::to_string(c.boxW) + "x" + std::to_string(c.boxH) + " box"), std::string::npos)
                << misfits[0];
        }
    }
    // The wrapped cases really took more than one line.
    assetgen::Canvas tall(500, 160);
    assetgen::TextStyle style;
    style.pixelSize = 19;
    text_.drawInBox(tall, "Long ago, a single pass led through the mountains", 0, 0, 300, 60, style);
    EXPECT_GT(inkOf(tall).rows, 19 * 1.4) << "two rows of 19 px";
    EXPECT_TRUE(text_.takeMisfits().empty());
}

TEST_F(TextFit, CentredWordsShrinkToTheMinimumAndNoFurther) {
    assetgen::Canvas canvas(200, 40);
    assetgen::TextStyle style;
    style.pixelSize = 24;
    text_.setSubject("tabequip", "en");
    text_.drawCentered(canvas, "Equipment", 100, 20, style, 80);
    EXPECT_TRUE(text_.takeMisfits().empty()) << "fits 80 px at a smaller size";
    EXPECT_LE(inkOf(canvas).rightmost, 100 + 40 + 2);

    text_.drawCentered(canvas, "Equipment and everything else", 100, 20, style, 80);
    std::vector<std::string> misfits = text_.takeMisfits();
    ASSERT_EQ(misfits.size(), 1u);
    EXPECT_NE(misfits[0].find("'tabequip' (en) does not fit its 80x40 box even at 11 px"), std::string::npos)
        << misfits[0];
}

// The whole asset build over the sources with one English word made too long
// for its button: it exits non-zero and names the word's key, its language
// and the box.
TEST(TextFitBuild, AWordTooLongForItsButtonFailsTheAssetBuild) {
    swtest::TempDir dir;
    const std::string src = dir.path() + "/src";
    std::filesystem::copy(swtest::sourceDir() + "/assets-src", src, std::filesystem::copy_options::recursive);
    std::string words = swtest::readFile(src + "/art/words.txt");
    const std::string from = "quit       | Quit          |";
    std::size_t at = words.find(from);
    ASSERT_NE(at, std::string::npos);
    words.replace(at, from.size(), "quit       | Quit the game and return to the desktop at once |");
    swtest::writeFile(src + "/art/words.txt", words);

    const std::string log = dir.path() + "/log.txt";
    const std::string cmd = swtest::binaryDir() + "/tools/assetgen/assetgen --src " + src + " --out " + dir.path() +
                            "/out --fonts /usr/share/fonts > " + log + " 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0) << cmd;
    const std::string out = swtest::readFile(log);
    EXPECT_NE(out.find("image/common.plist: text 'quit' (en) does not fit its"), std::string::npos) << out;
    EXPECT_NE(out.find("box even at 11 px"), std::string::npos) << out;
    EXPECT_EQ(out.find("'quit' (cn)"), std::string::npos) << "the Chinese word fits: " << out;
}

}  // namespace
