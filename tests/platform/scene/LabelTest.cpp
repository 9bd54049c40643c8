/*
 * Drives text labels through the layout and font lookup behind them and checks the results as
 * sizes, glyph positions, log lines and recorded draw calls. A label resolves its font name
 * through the font library, places glyphs in a layout, and gets a texture when it is drawn or
 * asked for one. The settings and the font library are shared by the whole process, so a test that
 * points "fonts.dir" elsewhere has to clear the library after the change, and again after undoing
 * it, or later tests would see the wrong fonts. Expected widths are mostly compared with other
 * labels instead of fixed numbers, which keeps the tests independent of exact font metrics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GraphicsFixtures.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/scene/Label.h"
#include "support/TestSupport.h"

namespace {

using fw::LabelTTF;
using fw::Rect;
using fw::Size;
using fw::TextAlignment;
using fw::Texture2D;

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test has to come first: the sizes are unsigned, so a tail longer than the string
    // would wrap the start position round to a huge value and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the raster has any visible pixel.
bool hasInk(Texture2D* texture) {
    // A label without a raster hands out null, which counts as having no ink.
    if (!texture) return false;
    const std::uint8_t* px = texture->pixels();
    // Counts pixels, not bytes. Each pixel takes four bytes with alpha last, so pixel 2 has its
    // alpha at byte 11.
    std::size_t n = static_cast<std::size_t>(texture->getPixelsWide()) * texture->getPixelsHigh();
    for (std::size_t i = 0; i < n; ++i) {
        if (px[i * 4 + 3] > 0) return true;
    }
    return false;
}

class LabelTest : public ::testing::Test {
protected:
    // The tests keep labels as raw pointers and do not release them, so the autorelease pool is
    // emptied here, once a test no longer uses its pointers.
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
};

TEST_F(LabelTest, FontNamesMapToTheInstalledFonts) {
    fw::FontLibrary& fonts = fw::FontLibrary::getInstance();
    EXPECT_TRUE(endsWith(fonts.fileForName("Arial"), "LiberationSans-Regular.ttf"))
        << fonts.fileForName("Arial");
    EXPECT_TRUE(endsWith(fonts.fileForName("Thonburi"), "DejaVuSans.ttf"));
    // An empty name is valid and selects the default face, which is why later tests pass "" as a
    // font.
    EXPECT_TRUE(endsWith(fonts.fileForName(""), "DejaVuSans.ttf"));
    // The mapping reaches the metrics: the two fonts set a text differently.
    EXPECT_NE(LabelTTF::create("Wave 12/30", "Arial", 22)->getContentSize().width,
              LabelTTF::create("Wave 12/30", "Thonburi", 22)->getContentSize().width);
}

TEST_F(LabelTest, MetricsFollowTheText) {
    for (const char* font : {"Arial", "Thonburi", ""}) {
        LabelTTF* shortText = LabelTTF::create("gold", font, 25);
        LabelTTF* longText = LabelTTF::create("gold and more gold", font, 25);
        LabelTTF* twoLines = LabelTTF::create("gold\nmore", font, 25);
        LabelTTF* bigger = LabelTTF::create("gold", font, 50);
        // The one-line size at 25 is the yardstick for the checks below, so no expected width
        // depends on a particular font.
        Size one = shortText->getContentSize();
        EXPECT_GT(one.width, 0) << font;
        EXPECT_GT(one.height, 20) << font;
        EXPECT_GT(longText->getContentSize().width, one.width * 3) << font;
        EXPECT_EQ(longText->getContentSize().height, one.height) << font;
        // Two lines may differ from twice one line by up to a pixel.
        EXPECT_NEAR(twoLines->getContentSize().height, 2 * one.height, 1.0f) << font;
        EXPECT_EQ(twoLines->getLineCount(), 2) << font;
        // Doubling the font size should about double the width; 1.8 leaves slack for widths that
        // don't scale exactly.
        EXPECT_GT(bigger->getContentSize().width, one.width * 1.8f) << font;
        // Empty text has no height either: it doesn't reserve an empty line.
        EXPECT_EQ(LabelTTF::create("", font, 25)->getContentSize(), Size(0, 0)) << font;
    }
}

TEST_F(LabelTest, DimensionsFixTheSizeAndWrapInsideTheirWidth) {
    LabelTTF* fixed = LabelTTF::create("0", "Arial", 25, Size(150, 28), TextAlignment::Left);
    EXPECT_EQ(fixed->getContentSize(), Size(150, 28));
    // With both dimensions given, the content size is the box and not the text, so a longer string
    // must leave it at 150 x 28.
    fixed->setString("123456");
    EXPECT_EQ(fixed->getContentSize(), Size(150, 28));

    LabelTTF* wrapped = LabelTTF::create("tap a soldier icon and drag it onto a free point of the map",
                                         "Arial", 20, Size(120, 0), TextAlignment::Left);
    // A height of 0 leaves the height open: the width stays at 120 and the lines add up below each
    // other.
    EXPECT_GT(wrapped->getLineCount(), 3);
    EXPECT_EQ(wrapped->getContentSize().width, 120);
    LabelTTF* single = LabelTTF::create("tap", "Arial", 20);
    EXPECT_NEAR(wrapped->getContentSize().height, single->getContentSize().height * wrapped->getLineCount(),
                1.0f);
    const fw::TextLayout& layout = wrapped->getLayout();
    for (const auto& glyph : layout.glyphs()) {
        // Pen position plus advance is the glyph's right edge. A glyph stores its face as an index
        // into the layout's faces, since one text can mix fonts. Half a pixel of overshoot is
        // accepted.
        EXPECT_LE(glyph.x + layout.faces()[glyph.face]->advance(glyph.index), 120.5f);
    }
}

TEST_F(LabelTest, AlignmentMovesTheLinesInsideTheBox) {
    struct Case {
        TextAlignment align;
        // A factor for the space left beside the text: if "ok" were 20 wide in the 200 box, 180
        // would be free and the first glyph would start at 0, 90 or 180.
        float firstX;  // expected pen x of the first glyph, relative to the free space
    } cases[] = {{TextAlignment::Left, 0}, {TextAlignment::Center, 0.5f}, {TextAlignment::Right, 1}};
    // Measured on a label without a box, so that the width is the text's own.
    float textWidth = fw::LabelTTF::create("ok", "Arial", 20)->getLayout().textSize().width;
    for (const Case& c : cases) {
        LabelTTF* label = LabelTTF::create("ok", "Arial", 20, Size(200, 40), c.align);
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(label->getLayout().glyphs().empty());
        EXPECT_NEAR(label->getLayout().glyphs().front().x, (200 - textWidth) * c.firstX, 0.01f);
    }
}

TEST_F(LabelTest, ChineseTextIsDrawnWithTheCjkFont) {
    std::vector<std::string> fallbacks = fw::FontLibrary::getInstance().fallbackFiles();
    // With fewer than two fallback files the test takes it that no CJK font is present and skips
    // instead of failing.
    if (fallbacks.size() < 2) GTEST_SKIP() << "no CJK font installed";
    LabelTTF* label = LabelTTF::create("\xE5\x85\xB3\xE5\x8D\xA1 12", "Arial", 24);  // "关卡 12"
    EXPECT_GT(label->getContentSize().width, 40);
    const fw::TextLayout& layout = label->getLayout();
    // Five characters give four glyphs because the space produces none. Index 0 is therefore the
    // first Chinese character and index 3 the digit 2.
    ASSERT_EQ(layout.glyphs().size(), 4u);
    EXPECT_EQ(layout.faces()[layout.glyphs()[0].face]->file(), fallbacks.front());
    // The fallback is chosen per glyph: the digits stay in the requested font although the same
    // text needed another one.
    EXPECT_TRUE(endsWith(layout.faces()[layout.glyphs()[3].face]->file(), "LiberationSans-Regular.ttf"));
    EXPECT_TRUE(hasInk(label->getTexture()));
}

TEST_F(LabelTest, TextIsRasterizedOnlyWhenDrawnAndAgainAfterAChange) {
    LabelTTF* label = LabelTTF::create("12", "Arial", 20);
    label->setColor({100, 0, 100});
    // Taken after the label exists, so that a texture made by setString would be the sole reason
    // for the count to change.
    std::size_t before = Texture2D::liveCount();
    label->setString("123");
    EXPECT_EQ(Texture2D::liveCount(), before) << "no raster before the first draw";

    gfxtest::RecordingContext context;
    label->visit(context);
    ASSERT_EQ(context.draws.size(), 1u);
    // This reference points into a vector that grows with the next visit and may then move its
    // elements. The width needed later is copied out before that.
    const gfxtest::DrawCall& first = context.draws[0];
    ASSERT_NE(first.texture, nullptr);
    EXPECT_TRUE(hasInk(first.texture));
    EXPECT_EQ(first.dst.size, label->getContentSize());
    // The source rectangle starts at the texture's corner and has the label's size, so the text is
    // drawn one to one.
    EXPECT_EQ(first.src, Rect(0, 0, label->getContentSize().width, label->getContentSize().height));
    EXPECT_EQ(first.color, (fw::Color3B{100, 0, 100})) << "colour is the renderer's tint";
    float firstWidth = first.src.size.width;

    label->visit(context);
    // The context keeps adding to its list: index 1 is the second visit and index 2 the visit
    // after the text changed.
    EXPECT_EQ(context.draws[1].texture, context.draws[0].texture) << "unchanged text keeps its raster";
    label->setString("123456");
    label->visit(context);
    EXPECT_GT(context.draws[2].src.size.width, firstWidth);
}

TEST_F(LabelTest, MissingFontGivesAZeroSizeLabelAndOneLogLine) {
    swtest::TempDir empty;
    fw::Settings::instance().set("fonts.dir", empty.path());
    // Clearing after the setting changes makes the library look at the empty directory instead of
    // answering from what it already found.
    fw::FontLibrary::getInstance().clear();
    {
        // The capture lives in its own block, so it has ended before the fonts are restored and
        // used again.
        fw::LogCapture log;
        LabelTTF* label = LabelTTF::create("hello", "Arial", 20);
        ASSERT_NE(label, nullptr);
        // A second layout with the same missing font; it must not add another log line.
        label->setString("hello again");
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        gfxtest::RecordingContext context;
        label->visit(context);
        EXPECT_TRUE(context.draws.empty());
        // A box does not survive a missing font either: no lines, no raster.
        LabelTTF* boxed = LabelTTF::create("hello", "Arial", 20, Size(200, 40), TextAlignment::Center);
        ASSERT_NE(boxed, nullptr);
        EXPECT_EQ(boxed->getContentSize(), Size(0, 0));
        EXPECT_EQ(boxed->getLineCount(), 0);
        EXPECT_EQ(boxed->getTexture(), nullptr);
        long lines = std::count_if(log.lines().begin(), log.lines().end(),
                                   [](const fw::LogCapture::Line& l) { return l.tag == "FONT"; });
        // Two labels and three texts hit the same missing font, yet it is reported once.
        EXPECT_EQ(lines, 1);
    }
    // Restores the process-wide state in the same order, setting first and then clear. The last
    // check proves that the fonts can be found again.
    fw::Settings::instance().unset("fonts.dir");
    fw::FontLibrary::getInstance().clear();
    EXPECT_GT(LabelTTF::create("hello", "Arial", 20)->getContentSize().width, 0);
}

// A text in a box fits it: at its own size when it can, else smaller down to
// the minimum size, else cut at a whole glyph that leaves room for "…" and
// logged. Either way every glyph lies inside the box.
TEST_F(LabelTest, BoxedTextShrinksThenEndsInAnEllipsis) {
    struct Case {
        const char* what;
        const char* text;
        Size box;
        // The requested font size, from which shrinking starts.
        float size;
        bool shrinks;
        bool shortened;
    };
    const Case cases[] = {
        {"fits as it is", "Hit points: 120", Size(200, 30), 20, false, false},
        {"a sentence too tall for two lines", "Keeper of the mountain pass; steady and hard to kill.", Size(150, 48), 20,
         true, false},
        {"Chinese wraps between characters and shrinks", "\xe5\xae\x88\xe4\xbd\x8f\xe9\x98\xb2\xe7\xba\xbf\xef\xbc\x8c"
         "\xe4\xbf\x9d\xe6\x8a\xa4\xe5\xa5\xbd\xe6\x88\x91\xe5\x80\x92\xe4\xb8\x8b", Size(90, 40), 20, true, false},
        {"a player's long name", "Bartholomew Maximilian the Unconquerable of the Northern Marches", Size(120, 16), 18,
         true, true},
        {"a server text of many lines", "one\ntwo\nthree\nfour\nfive\nsix", Size(100, 30), 12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a warning from one text isn't counted for the next.
        fw::LogCapture log;
        LabelTTF* label = LabelTTF::create(c.text, "Arial", c.size, c.box, TextAlignment::Left);
        ASSERT_NE(label, nullptr);
        const fw::TextLayout& layout = label->getLayout();
        EXPECT_EQ(label->getContentSize(), c.box);
        EXPECT_EQ(layout.fontSize() < c.size, c.shrinks) << layout.fontSize();
        // The lower bound is the smaller of the two because a request below the minimum size need
        // not be raised to it.
        EXPECT_GE(layout.fontSize(), std::min(c.size, fw::kMinFontSize));
        if (c.shortened) EXPECT_EQ(layout.fontSize(), fw::kMinFontSize) << "shrinks fully before it cuts";
        EXPECT_EQ(layout.shortened(), c.shortened);
        // Guards the back() call below, and keeps a layout that dropped its whole text from
        // passing the loop unchecked.
        ASSERT_FALSE(layout.glyphs().empty());
        for (const fw::TextLayout::Glyph& g : layout.glyphs()) {
            const auto& face = layout.faces()[g.face];
            EXPECT_GE(g.x, 0);
            EXPECT_LE(g.x + face->advance(g.index), c.box.width + 1) << "a glyph leaves the box";
            // Baselines count downwards from the top of the box, so the descender is added to
            // reach the bottom of the line. One pixel of overshoot is accepted here and at the
            // right edge.
            EXPECT_LE(g.baseline + face->descender(), c.box.height + 1) << "a line below the box";
        }
        const fw::TextLayout::Glyph& last = layout.glyphs().back();
        // Glyph indices have a meaning within one face only, so the ellipsis is looked up in the
        // face that the last glyph uses.
        const bool endsInEllipsis = last.index == layout.faces()[last.face]->glyphIndex(U'\u2026');
        EXPECT_EQ(endsInEllipsis, c.shortened);
        long warnings = std::count_if(log.lines().begin(), log.lines().end(), [](const fw::LogCapture::Line& l) {
            return l.tag == "Label" && l.level == fw::LogLevel::Warn;
        });
        // Shrinking alone is silent; losing text is what gets a warning, and just one.
        EXPECT_EQ(warnings, c.shortened ? 1 : 0);
    }
    // A box of natural height never shrinks: it grows.
    LabelTTF* open = LabelTTF::create("Keeper of the mountain pass; steady and hard to kill.", "Arial", 20,
                                      Size(150, 0), TextAlignment::Left);
    // The same sentence and width as the second case above, which had to shrink to fit a height of
    // 48.
    EXPECT_EQ(open->getLayout().fontSize(), 20);
    EXPECT_GT(open->getLineCount(), 2);
}

// Names that name no known font: an unknown name draws in the default face,
// a font file path is looked up by its file name, and only a file name that
// is not installed is a missing font.
TEST_F(LabelTest, UnresolvableFontNamesFallBackOrGoMissing) {
    fw::FontLibrary::getInstance().clear();  // each missing name logs once per scan
    // The width in the default face, against which the cases below are compared exactly.
    const float defaultWidth = LabelTTF::create("Wave 12/30", "", 22)->getContentSize().width;
    ASSERT_GT(defaultWidth, 0);
    struct Case {
        const char* font;
        bool drawsInTheDefaultFace;
    };
    const Case cases[] = {
        {"NoSuchFont", true},
        {"no-such-dir/DejaVuSans.ttf", true},
        {"no-such-dir/NoSuchFont.ttf", false},
    };
    for (const Case& c : cases) {
        fw::LogCapture log;
        LabelTTF* label = LabelTTF::create("Wave 12/30", c.font, 22);
        ASSERT_NE(label, nullptr) << c.font;
        if (c.drawsInTheDefaultFace) {
            // The path case matches too, because DejaVuSans.ttf is itself the file of the default
            // face.
            EXPECT_EQ(label->getContentSize().width, defaultWidth) << c.font;
            EXPECT_TRUE(hasInk(label->getTexture())) << c.font;
            // Falling back for an unknown name is not reported as a font problem.
            EXPECT_FALSE(log.has("FONT")) << c.font;
        } else {
            EXPECT_EQ(label->getContentSize(), Size(0, 0)) << c.font;
            EXPECT_EQ(label->getTexture(), nullptr) << c.font;
            EXPECT_TRUE(log.has("FONT", "NoSuchFont.ttf")) << c.font;
        }
    }
}

}  // namespace

namespace {

// A label whose text changes (the HUD's money) lays out in the buffers of
// its last layout; each result must be the one a fresh label gets.
TEST(TextLayoutReuse, ALayoutAfterAnotherEqualsAFreshOne) {
    // The order matters: the texts go from long to short to empty and on to a mix of scripts, so
    // leftover glyphs, lines or faces would show. "42" comes twice, the second time after a text
    // that may have brought in another face.
    const char* texts[] = {"a long line of gold\nand a second line", "42", "",
                           "\xe4\xb8\xad\xe6\x96\x87 mixed", "42"};
    fw::TextStyle style;
    style.fontName = "Arial";
    style.fontSize = 20;
    style.dimensions = Size(120, 0);
    // Declared outside the loop to carry its buffers from text to text, while the one it is
    // compared with starts empty each time.
    fw::TextLayout reused;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        fw::TextLayout fresh;
        ASSERT_EQ(reused.layout(text, style), fresh.layout(text, style));
        EXPECT_EQ(reused.boxSize(), fresh.boxSize());
        EXPECT_EQ(reused.lineCount(), fresh.lineCount());
        EXPECT_EQ(reused.faces().size(), fresh.faces().size());
        // Must hold before the loop, which reads both lists with the same index.
        ASSERT_EQ(reused.glyphs().size(), fresh.glyphs().size());
        for (std::size_t i = 0; i < fresh.glyphs().size(); ++i) {
            EXPECT_EQ(reused.glyphs()[i].index, fresh.glyphs()[i].index);
            EXPECT_FLOAT_EQ(reused.glyphs()[i].x, fresh.glyphs()[i].x);
            EXPECT_FLOAT_EQ(reused.glyphs()[i].baseline, fresh.glyphs()[i].baseline);
        }
    }
    // The cached lookup must give the same file as the full one.
    EXPECT_EQ(fw::FontLibrary::getInstance().cachedFileForName("Arial"),
              fw::FontLibrary::getInstance().fileForName("Arial"));
}

}  // namespace

// A font that arrives later (the web page's CJK font): the first Chinese
// character no installed font draws asks for fonts once; once they arrive,
// the texts drawn without those glyphs are laid out again and draw them,
// and the others keep their raster.
TEST_F(LabelTest, AMissingChineseGlyphAsksForFontsOnceAndArrivedFontsRedrawIt) {
    fw::FontLibrary& fonts = fw::FontLibrary::getInstance();
    // Both font paths are looked up before the directory is switched, because afterwards the
    // library can't find the CJK font.
    const std::string dejavu = fonts.fileForName("");
    std::string cjk;
    for (const std::string& f : fonts.fallbackFiles()) {
        if (f.find("DejaVu") == std::string::npos) cjk = f;
    }
    ASSERT_FALSE(dejavu.empty());
    ASSERT_FALSE(cjk.empty()) << "a CJK font is installed";
    swtest::TempDir dir;
    // The temporary directory starts with the default font alone, so Chinese characters have no
    // glyph to draw.
    std::filesystem::create_symlink(dejavu, dir.file("DejaVuSans.ttf"));
    fw::Settings::instance().set("fonts.dir", dir.path());
    fonts.clear();
    std::vector<char32_t> asked;
    fonts.setMissingGlyphHandler([&asked](char32_t cp) { asked.push_back(cp); });

    LabelTTF* latin = LabelTTF::create("Ann", "", 20);
    LabelTTF* name = LabelTTF::create("Ann \u5f20\u4f1f", "", 20);
    LabelTTF* other = LabelTTF::create("\u674e", "", 20);
    // Asking for the texture forces the raster now, giving a pointer to compare after the fonts
    // arrive.
    Texture2D* latinRaster = latin->getTexture();
    const float before = name->getContentSize().width;
    EXPECT_FALSE(latin->getLayout().missingGlyphs());
    EXPECT_TRUE(name->getLayout().missingGlyphs());
    EXPECT_TRUE(other->getLayout().missingGlyphs());
    // Three characters in two labels lack a glyph, but the handler runs once, with U+5F20 from the
    // label made first.
    EXPECT_EQ(asked, std::vector<char32_t>{U'\u5f20'}) << "asked once, for the first missing character";
    // No font draws it yet: the face's empty-glyph box.
    const auto raster = [](Texture2D* t) {
        // Copies the pixels, four bytes each, because the label may replace its texture later.
        return std::vector<std::uint8_t>(t->pixels(), t->pixels() + 4 * t->getPixelsWide() * t->getPixelsHigh());
    };
    const std::vector<std::uint8_t> boxes = raster(other->getTexture());

    std::filesystem::create_symlink(cjk, dir.file(std::filesystem::path(cjk).filename().string()));
    // The file has to be in the directory before this call, as the new font is found there.
    fonts.fontsArrived();
    // Drawing lays them out again (getTexture is what drawing calls).
    EXPECT_NE(raster(other->getTexture()), boxes) << "drawn again with the arrived font";
    EXPECT_FALSE(other->getLayout().missingGlyphs());
    // Fetching the texture triggers the new layout, so it comes before the checks that read the
    // layout and the width.
    ASSERT_TRUE(name->getTexture());
    EXPECT_FALSE(name->getLayout().missingGlyphs());
    EXPECT_GT(name->getContentSize().width, before) << "the characters take their room";
    EXPECT_EQ(latin->getTexture(), latinRaster) << "a text that lacked nothing keeps its raster";
    LabelTTF::create("\u00e9\u738b", "", 20);
    EXPECT_EQ(asked.size(), 1u) << "nothing missing after the arrival: not asked again";

    // The handler holds a reference to the local list, so it has to be removed before the test
    // returns.
    fonts.setMissingGlyphHandler(nullptr);
    fw::Settings::instance().unset("fonts.dir");
    fonts.clear();
}
