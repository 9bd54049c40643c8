// The layout lint on small fixture scenes drawn offscreen: each rule fails
// on the fault it names and holds on the same scene without it; the script
// rule, the allow list and the asset build's text notes read as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "driver/Lint.h"
#include "driver/LintSession.h"
#include "game/kit/BaseDialog.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/scene/Label.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "support/SceneFixture.h"

namespace {

using driver::LintFinding;
using driver::LintLanguage;
using driver::LintOptions;

// Each test builds a scene from the helpers below, lints it, then often changes a node in place
// and lints again, so one test shows both the fault and its absence. Nodes are placed by their
// lower-left corner, so positions read directly as points of the 800 x 480 window.
class LintTest : public swtest::SceneFixture {
protected:
    void SetUp() override {
        // The base goes first: the ground below is added to `scene`, which comes from the base
        // fixture.
        SceneFixture::SetUp();
        // A black ground over the whole window.
        fw::LayerColor* ground = fw::LayerColor::create(fw::Color4B{0, 0, 0, 255}, 800, 480);
        // No order is given, so the ground stays at the default 0, under the labels at 1 and the
        // menus at 2. It is the known background for the contrast figures.
        scene->addChild(ground);
    }
    void TearDown() override {
        // The renderer is released while what the base fixture set up still stands, so keep this
        // before the base TearDown.
        fw::releaseOffscreenRenderer();
        SceneFixture::TearDown();
    }

    // A box without a width, the default, means a label that takes the size of its text; a height
    // alone is ignored. The font size of 20 counts as normal text, which the contrast rule holds
    // to 4.5:1.
    fw::LabelTTF* label(const std::string& text, float x, float y, fw::Color3B colour = fw::colors::white,
                        fw::Size box = {}) {
        fw::LabelTTF* l = box.width > 0 ? fw::LabelTTF::create(text, "Arial", 20, box, fw::TextAlignment::Left)
                                        : fw::LabelTTF::create(text, "Arial", 20);
        l->setColor(colour);
        l->setAnchorPoint({0, 0});
        l->setPosition(x, y);
        scene->addChild(l, 1);
        return l;
    }

    // A 100 x 50 button of a plain light picture at (x, y), its lower-left corner.
    fw::MenuItemSprite* button(fw::Menu* menu, float x, float y) {
        // All 20000 bytes are 200, the alpha byte of each pixel too, so the face is a light grey
        // that is not fully opaque.
        std::vector<std::uint8_t> rgba(100 * 50 * 4, 200);
        fw::Sprite* face = fw::Sprite::createWithTexture(fw::Texture2D::createWithRGBA(100, 50, rgba));
        fw::MenuItemSprite* item = fw::MenuItemSprite::create(face, nullptr);
        // With this anchor a button at (400, 100) covers x 400 to 500 and y 100 to 150, which is
        // how the overlaps in the tests are worked out. It holds only while the menu itself sits
        // at (0, 0), so the tests set that.
        item->setAnchorPoint({0, 0});
        item->setPosition(x, y);
        menu->addChild(item);
        return item;
    }

    std::vector<LintFinding> lint(LintLanguage language = LintLanguage::English) {
        // A frame runs before the drawing, so the picture and the node tree handed to the lint
        // both show the test's latest changes.
        frames(1);
        fw::RgbaImage shot;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(fw::renderRunningSceneOffscreen(shot));
        LintOptions options;
        options.language = language;
        return driver::lintScene(scene, shot, options);
    }

    // Comparing the whole list, rather than looking for one entry, also catches findings a test
    // did not expect, and a failure prints them by name. The order counts.
    static std::vector<std::string> rules(const std::vector<LintFinding>& findings) {
        std::vector<std::string> out;
        for (const LintFinding& f : findings) out.push_back(f.rule + ": " + f.subject);
        return out;
    }
};

TEST_F(LintTest, AReadableTidyScreenPasses) {
    label("Start a new game", 40, 400);
    label("Settings", 40, 300, fw::Color3B{200, 200, 200}, {300, 30});
    fw::Menu* menu = fw::Menu::create();
    menu->setPosition(0, 0);
    scene->addChild(menu, 2);
    button(menu, 400, 100);
    button(menu, 520, 100);  // 20 points apart
    EXPECT_EQ(rules(lint()), std::vector<std::string>{});
}

TEST_F(LintTest, ATextTooLongForItsBoxFailsTheFit) {
    fw::LabelTTF* l = label("A label far too long for its little box", 40, 400, fw::colors::white, {120, 24});
    const auto found = lint();
    // Exactly one finding: the overfull label must not trip the contrast or script rule as well.
    ASSERT_EQ(rules(found), std::vector<std::string>{"fit: A label far too long for its little box"});
    EXPECT_NE(found[0].detail.find("of a 120 x 24 box"), std::string::npos) << found[0].detail;
    EXPECT_EQ(found[0].kind, "Label");
    // The same text in a box that holds it.
    l->setDimensions({700, 24});
    EXPECT_EQ(rules(lint()), std::vector<std::string>{});
}

TEST_F(LintTest, ATextLeavingTheWindowFailsTheFit) {
    // Starting at x 700, the text has 100 points before the window's right edge at 800, too few
    // for 21 characters at size 20.
    label("Half of me is outside", 700, 400);
    const auto found = lint();
    ASSERT_EQ(rules(found), std::vector<std::string>{"fit: Half of me is outside"});
    EXPECT_NE(found[0].detail.find("leaves the window"), std::string::npos) << found[0].detail;
    // Wholly outside it is not on the screen at all.
    label("Gone", 900, 400);
    // The first label is still in the scene and still reported, so a count of one means that
    // "Gone", which starts at x 900, added nothing.
    EXPECT_EQ(rules(lint()).size(), 1u);
}

TEST_F(LintTest, TwoOverlappingButtonsFailAndAButtonHalfOutsideToo) {
    fw::Menu* menu = fw::Menu::create();
    menu->setPosition(0, 0);
    scene->addChild(menu, 2);
    button(menu, 400, 100);
    // The first spans x 400 to 500 and y 100 to 150, this one x 480 to 580 and y 120 to 170, so
    // they share x 480 to 500 and y 120 to 150.
    fw::MenuItemSprite* second = button(menu, 480, 120);  // 20 x 30 points over the first
    auto found = lint();
    // The pair gives one finding, not one for each button.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rule, "overlap");
    EXPECT_NE(found[0].detail.find("overlaps"), std::string::npos) << found[0].detail;

    // It now spans x 750 to 850, so 50 of its 100 points lie past the right edge.
    second->setPosition(750, 300);  // apart, but half outside the window
    found = lint();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].detail.find("partly outside the window"), std::string::npos) << found[0].detail;

    // Touching edges is no overlap.
    second->setPosition(500, 100);
    // The first button ends at x 500, where the second starts on the same rows, so the shared
    // strip has no width.
    EXPECT_EQ(rules(lint()), std::vector<std::string>{});
}

TEST_F(LintTest, ButtonsUnderAModalDialogAreNotComparedButTheDialogsAre) {
    fw::Menu* screenMenu = fw::Menu::create();
    screenMenu->setPosition(0, 0);
    scene->addChild(screenMenu, 2);
    button(screenMenu, 400, 100);
    // Another menu's item over it counts while no modal dialog is open.
    fw::Menu* upper = fw::Menu::create();
    upper->setPosition(0, 0);
    scene->addChild(upper, 3);
    button(upper, 450, 110);
    // The two buttons share x 450 to 500 and y 110 to 150, although they belong to different
    // menus.
    EXPECT_EQ(lint().size(), 1u);
    // The upper button has to go, or its overlap with the screen's button would blur what the
    // dialog part shows.
    upper->removeFromParent();

    // A dialog over the screen's button: its own two buttons overlap.
    BaseDialog* dialog = fw::createWithInit<BaseDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene);
    fw::Menu* own = fw::Menu::create();
    own->setPosition(0, 0);
    dialog->addChild(own);
    // This covers 80 x 40 points of the screen's button, which would be a finding if the two were
    // compared.
    button(own, 420, 110);
    EXPECT_EQ(rules(lint()), std::vector<std::string>{}) << "the screen's button lies under the dialog";
    button(own, 470, 120);
    // The new button shares 50 x 40 points with the dialog's first and also lies over the screen's
    // button. One finding, not more, shows that the screen's button is still left out.
    EXPECT_EQ(lint().size(), 1u) << "the dialog's buttons overlap each other";
}

TEST_F(LintTest, DarkGreyOnBlackFailsTheContrastAndLightGreyPasses) {
    // Contrast is (lighter + 0.05) / (darker + 0.05) in relative luminance. Grey 70 has about
    // 0.061, so on black it is 0.111 / 0.05, or 2.2:1.
    fw::LabelTTF* l = label("Dark grey words", 40, 400, fw::Color3B{70, 70, 70});
    const auto found = lint();
    ASSERT_EQ(rules(found), std::vector<std::string>{"contrast: Dark grey words"});
    EXPECT_NE(found[0].detail.find("on #000000"), std::string::npos) << found[0].detail;
    EXPECT_NE(found[0].detail.find("needs 4.5:1"), std::string::npos) << found[0].detail;
    l->setColor(fw::Color3B{128, 128, 128});
    EXPECT_EQ(rules(lint()), std::vector<std::string>{}) << "128 grey on black: 5.3:1";
    // Large text needs 3:1 only.
    l->setFontSize(30);
    l->setColor(fw::Color3B{80, 80, 80});
    // At 2.6:1 the text misses even the lower limit for large text.
    EXPECT_EQ(rules(lint()), std::vector<std::string>{"contrast: Dark grey words"}) << "80 grey on black: 2.6:1";
    l->setColor(fw::Color3B{100, 100, 100});
    // 3.5:1 would fail at the normal limit of 4.5:1, so this pass depends on size 30 being taken
    // as large.
    EXPECT_EQ(rules(lint()), std::vector<std::string>{}) << "100 grey on black: 3.5:1, large";
}

TEST_F(LintTest, ALabelCoveredByALaterLayerIsNotMeasured) {
    // The same grey on black fails in the test above, so a clean result here can only come from
    // the cover.
    label("Under the dialog", 40, 400, fw::Color3B{70, 70, 70});
    // Order 5 puts this opaque, window-sized layer over the label at order 1.
    scene->addChild(fw::LayerColor::create(fw::Color4B{250, 250, 250, 255}, 800, 480), 5);
    EXPECT_EQ(rules(lint()), std::vector<std::string>{});
}

TEST_F(LintTest, ChineseInAnEnglishTextFailsTheScript) {
    label("Goblins are coming! 哥布林来了！", 40, 400);
    const auto found = lint(LintLanguage::English);
    // The subject is the whole text, and six foreign characters still make a single finding; the
    // detail names the first of them.
    ASSERT_EQ(rules(found), std::vector<std::string>{"script: Goblins are coming! 哥布林来了！"});
    EXPECT_NE(found[0].detail.find("'哥'"), std::string::npos) << found[0].detail;
}

TEST(LintScriptTest, EachLanguageRefusesTheOthersScript) {
    LintOptions en;
    LintOptions cn;
    cn.language = LintLanguage::Chinese;
    // The words are listed in lower case while the texts below have "Stone Warden" and "HP", so
    // the match must ignore case. The "s" is there for the unit in "2.5 s".
    cn.latinWords = {"stone", "warden", "s", "hp"};
    struct Case {
        const char* text;
        const LintOptions* options;
        const char* found;  // "" when the text is fine
    };
    const Case cases[] = {
        {"Level 3: 100% sure, 2.5 s", &en, ""},
        {"A café, naïve: Latin letters beyond ASCII", &en, ""},
        {"Wave 1、2", &en, "'、'"},             // CJK punctuation
        {"Ready！", &en, "'！'"},               // full-width punctuation
        {"ゴブリン", &en, "'ゴ'"},               // kana
        {"Boss 𠀀", &en, "'𠀀'"},                // an ideograph beyond the basic plane
        {"第3关：敌人 12 个，2.5 s", &cn, ""},  // numbers and a unit
        {"Stone Warden 石头守卫", &cn, ""},      // the game's own name
        {"生命 300 HP", &cn, ""},
        {"点击 Start 开始", &cn, "the Latin word 'Start'"},
        {"哥布林 goblins", &cn, "the Latin word 'goblins'"},
    };
    // The result is compared whole. It names the first offender only, as 'ゴ' for a word of four
    // kana, and keeps a Latin word's own capitals, as in 'Start'.
    for (const Case& c : cases) EXPECT_EQ(driver::foreignScript(c.text, *c.options), c.found) << c.text;
}

TEST(LintContrastTest, RatiosFollowTheRelativeLuminance) {
    using P = fw::RgbaImage::Pixel;
    // White has luminance 1 and black 0, so the ratio is 1.05 / 0.05 = 21, the largest there is.
    // The darker colour is passed first, so the function itself must put the lighter one on top.
    EXPECT_NEAR(driver::contrastRatio(P{0, 0, 0, 255}, P{255, 255, 255, 255}), 21.0, 1e-6);
    EXPECT_NEAR(driver::contrastRatio(P{255, 255, 255, 255}, P{255, 255, 255, 255}), 1.0, 1e-9);
    // Grey 118 has a luminance of about 0.181, giving 1.05 / 0.231.
    EXPECT_NEAR(driver::contrastRatio(P{118, 118, 118, 255}, P{255, 255, 255, 255}), 4.54, 0.01);
    // Pure red counts for 0.2126 of the luminance, giving 1.05 / 0.2626. A plain average of the
    // channels would give another figure.
    EXPECT_NEAR(driver::contrastRatio(P{255, 0, 0, 255}, P{255, 255, 255, 255}), 4.0, 0.01);
}

TEST(LintAllowListTest, LinesNameLanguageScreenRuleTextAndAReason) {
    driver::LintSession::Allowed entry;
    std::string error;
    ASSERT_TRUE(driver::LintSession::parseAllowed(
        "en | story | fit | Long ago | the story lines wrap in the asset build (pending)", entry, error))
        << error;
    // The subject goes on after "Long ago", so the entry covers it only because its text is
    // matched as a beginning.
    const LintFinding cut{9, "Sprite", "fit", "Long ago, a single pass", "..."};
    EXPECT_TRUE(driver::LintSession::covers(entry, "en", "story", cut));
    EXPECT_FALSE(driver::LintSession::covers(entry, "cn", "story", cut)) << "another language";
    EXPECT_FALSE(driver::LintSession::covers(entry, "en", "menu", cut)) << "another screen";
    EXPECT_FALSE(driver::LintSession::covers(entry, "en", "story", {9, "Sprite", "contrast", cut.subject, ""}))
        << "another rule";
    EXPECT_FALSE(driver::LintSession::covers(entry, "en", "story", {9, "Sprite", "fit", "The Stone Wardens", ""}))
        << "another text";
    EXPECT_FALSE(driver::LintSession::covers(entry, "en", "story", {9, "Sprite", "fit", "Once, Long ago", ""}))
        << "the text starts otherwise";
    // A star alone stands for every language, and one at the end of a screen name for whatever
    // follows. The same `entry` is filled again, so nothing of the first line may remain in it.
    ASSERT_TRUE(driver::LintSession::parseAllowed("* | shop-* | contrast | 0 | why", entry, error)) << error;
    EXPECT_TRUE(driver::LintSession::covers(entry, "cn", "shop-armour", {24, "Label", "contrast", "0", ""}));
    // "100" ends with the allowed "0" but does not begin with it.
    EXPECT_FALSE(driver::LintSession::covers(entry, "cn", "shop-armour", {25, "Label", "contrast", "100", ""}));
    EXPECT_FALSE(driver::LintSession::covers(entry, "cn", "rank", {25, "Label", "contrast", "0", ""}));

    for (const char* bad : {"en | story | fit | Long ago",               // no reason
                            "en | story | fit | Long ago | ",            // an empty reason
                            "en | story | spelling | Long ago | why",    // no such rule
                            "de | story | fit | Long ago | why"}) {      // no such language
        EXPECT_FALSE(driver::LintSession::parseAllowed(bad, entry, error)) << bad;
    }
}

TEST(LintArtTextsTest, TheAssetBuildsNotesReadBack) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "lint-art-texts-test.txt";
    {
        // The stream has a block of its own so that it is flushed and closed before the loader
        // opens the file.
        std::ofstream out(file);
        // Fields are separated by tabs and the text comes last. The doubled backslash writes a
        // backslash and an n into the file, which the loader has to turn into a line break.
        out << "story-text1-en.png\t0.0\t2.0\t434.0\t49.4\t19.0\t#ffffff\t#000000\t0\t1\tLong ago\\nand far\n"
            << "image/start-word.png\t10.0\t20.0\t300.0\t36.0\t30.0\t#ffe08a\t#140e08\t2\t0\tSTONE WARDEN\n"
            << "a broken line\n";
    }
    std::map<std::string, std::vector<driver::ArtText>> texts;
    ASSERT_TRUE(driver::loadArtTexts(file.string(), texts));
    std::filesystem::remove(file);
    // The line without tabs is skipped and does not fail the load, so only the two good pictures
    // remain.
    ASSERT_EQ(texts.size(), 2u);
    const driver::ArtText& story = texts.at("story-text1-en.png").at(0);
    EXPECT_EQ(story.text, "Long ago\nand far");
    EXPECT_TRUE(story.cut);
    EXPECT_EQ(story.outlineWidth, 0);
    EXPECT_FLOAT_EQ(story.h, 49.4f);
    const driver::ArtText& title = texts.at("image/start-word.png").at(0);
    EXPECT_FALSE(title.cut);
    EXPECT_EQ(title.outlineWidth, 2);
    // The outline colour is the second of the two, #140e08, so its red is 0x14; the first would
    // give 0xff.
    EXPECT_EQ(title.outline.r, 0x14);
    EXPECT_FALSE(driver::loadArtTexts("/nonexistent/art-texts.txt", texts));
}

}  // namespace
