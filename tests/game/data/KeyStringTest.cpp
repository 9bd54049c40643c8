/*
 * Checks the table of display texts and the choice of image names by language. KeyString is one
 * shared instance that reads its XML table at the first init() or the first getKeyString() and
 * keeps it until destroyed, so the fixture destroys it before and after each test and points the
 * file layer at a temporary asset directory. The image name tests need no files: internationalName
 * works on its arguments alone, and Util supplies the language from the settings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/Util.h"
#include "game/data/InternationalName.h"
#include "game/data/KeyString.h"
#include "platform/base/Settings.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace {

class KeyStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first init() wins, so an instance left by an earlier test would hide the table
        // written below.
        KeyString::destroyKeyString();
        fw::FileUtils::getInstance().reset();
        fw::FileUtils::getInstance().setAssetsRoot(assets.path());
        std::filesystem::create_directories(assets.file("values"));
        // One entry for each reading rule: plain text, text split over an entity and a CDATA
        // section, another element name, an extra attribute, and an empty text.
        swtest::writeFile(assets.file("values/en.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<resources>
  <string name="hello">Hello</string>
  <string name="joined">a &amp; b<![CDATA[ <c> ]]>d</string>
  <plural name="ignored">not a string</plural>
  <string name="multi" other="x">first attribute wins</string>
  <string name="empty"></string>
</resources>)");
    }
    void TearDown() override {
        KeyString::destroyKeyString();
        fw::FileUtils::getInstance().reset();
        // The settings are shared by the whole process, so a language left in them would reach
        // later tests.
        fw::Settings::instance().unset("lang");
    }
    swtest::TempDir assets;
};

TEST_F(KeyStringTest, ReadsStringElementsWithJoinedText) {
    KeyString::init("en");
    const KeyString* k = KeyString::getKeyString();
    EXPECT_EQ(k->getValue("hello"), "Hello");
    // The pieces are joined with their blanks intact: "a & b", " <c> " and "d".
    EXPECT_EQ(k->getValue("joined"), "a & b <c> d");
    EXPECT_EQ(k->getValue("multi"), "first attribute wins");
    EXPECT_EQ(k->getValue("empty"), "");
    EXPECT_EQ(k->getValue("ignored"), "") << "only \"string\" elements are entries";
    EXPECT_EQ(k->getValue("absent"), "");
    // The empty entry is counted although its value looks the same as that of an absent key; only
    // the size tells the two apart.
    EXPECT_EQ(k->size(), 4u);
}

TEST_F(KeyStringTest, MissingTableFallsBackToEnglish) {
    // The fixture writes no Chinese table, so the English one is read and reported as the source.
    KeyString::init("cn");
    EXPECT_EQ(KeyString::getKeyString()->getSourceFile(), "values/en.xml");
    EXPECT_EQ(KeyString::getKeyString()->getValue("hello"), "Hello");
}

TEST_F(KeyStringTest, FirstInitWinsAndGetterDefaultsToEnglish) {
    swtest::writeFile(assets.file("values/cn.xml"),
                      R"(<resources><string name="hello">你好</string></resources>)");
    KeyString::init("cn");
    // Has no effect while an instance exists; the language can change only after
    // destroyKeyString().
    KeyString::init("en");
    EXPECT_EQ(KeyString::getKeyString()->getValue("hello"), "你好");
    KeyString::destroyKeyString();
    // No init() came after the destroy, so the getter itself creates the instance, with English.
    EXPECT_EQ(KeyString::getKeyString()->getValue("hello"), "Hello");
}

TEST_F(KeyStringTest, MalformedTableFallsBackAndNoTableLeavesItEmpty) {
    // The unclosed elements make the whole table unusable. Its "broken" text must not survive in
    // part, so the English value is expected.
    swtest::writeFile(assets.file("values/cn.xml"), "<resources><string name=\"hello\">broken");
    KeyString::init("cn");
    EXPECT_EQ(KeyString::getKeyString()->getValue("hello"), "Hello");
    KeyString::destroyKeyString();
    // With neither table readable there is still an instance, only with no entries and no source
    // name, so callers get empty texts and not a null pointer.
    std::filesystem::remove(assets.file("values/en.xml"));
    KeyString::init("cn");
    EXPECT_EQ(KeyString::getKeyString()->size(), 0u);
    EXPECT_EQ(KeyString::getKeyString()->getSourceFile(), "");
}

// Language 0 puts "-en" before the first dot, so "a.b.png" becomes "a-en.b.png" and a name without
// a dot stays as it is. Other numbers, even the unknown 7, leave the name alone.
TEST(InternationalName, EnglishInsertsBeforeTheFirstDot) {
    struct Case {
        const char* name;
        int language;
        const char* expected;
    } cases[] = {
        {"menu-title.png", 0, "menu-title-en.png"},
        {"menu-title.png", 1, "menu-title.png"},
        {"a.b.png", 0, "a-en.b.png"},
        {"nodot", 0, "nodot"},
        {".png", 0, "-en.png"},
        {"menu-title.png", 7, "menu-title.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(internationalName(c.name, c.language), c.expected) << c.name;
}

TEST(InternationalName, UtilUsesThePlatformLanguageBeforeTheModelExists) {
    fw::Settings::instance().set("lang", "cn");
    EXPECT_EQ(Util::getInternationalName("game-crit.png"), "game-crit.png");
    // Changed between two calls, so the language must be looked up each time and not remembered.
    fw::Settings::instance().set("lang", "en");
    EXPECT_EQ(Util::getUtil()->getInternationalName("game-crit.png"), "game-crit-en.png");
    fw::Settings::instance().unset("lang");
    // getUtil() above created the shared instance, so it is removed again here.
    Util::destroyUtil();
}

}  // namespace
