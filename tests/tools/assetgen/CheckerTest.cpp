// The checker finds what the game would trip over: each case damages one
// file of a copy of the built tree and expects a problem naming it.
#include <gtest/gtest.h>

#include <filesystem>

#include "Checker.h"
#include "game/security/DataSecurity.h"
#include "support/TestSupport.h"

namespace {

// Adapts the shared DataSecurity object to the plain function that Checker takes. The same call
// also scrambles: replaceInConfig runs it over plain text and relies on the checker's later pass
// to give that text back, so the transform has to be its own inverse over the same length.
void descramble(std::uint8_t* data, std::size_t n) { DataSecurity::getDataSecurity()->fileDecryBuf(data, n); }

// Edits the first match only. The ASSERT returns from this helper alone, so a `from` that does not
// occur marks the test failed and leaves the file as it was, while the caller still carries on.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = swtest::readFile(path);
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    swtest::writeFile(path, text);
}

// Writes the scrambled configuration file `rel` of the source with one change.
void replaceInConfig(const std::string& root, const std::string& rel, const std::string& from, const std::string& to) {
    const std::string path = root + "/" + rel;
    // Starts from the plain source, since the tree's own copy is scrambled and `from` could not be
    // found in it. The plain text overwrites that copy first, which lets replaceIn work on it in
    // place.
    swtest::writeFile(path, swtest::readFile(swtest::sourceDir() + "/assets-src/" + rel));
    replaceIn(path, from, to);
    std::string text = swtest::readFile(path);
    // Scrambles the whole changed text again, so that the checker can read the file and complains
    // about its content, not about how it is stored.
    descramble(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
    swtest::writeFile(path, text);
}

void replaceInAttributes(const std::string& root, const std::string& from, const std::string& to) {
    replaceInConfig(root, "config/attributes.xml", from, to);
}

TEST(Checker, ReportsEachKindOfDamage) {
    struct Case {
        const char* what;
        const char* expected;  // part of the problem text
        // Gets the root of this case's own copy of the tree and may change or delete files there.
        std::function<void(const std::string& root)> damage;
    };
    const Case cases[] = {
        {"a frame is missing", "lacks frame game-point.png",
         [](const std::string& r) { replaceIn(r + "/image/gamepage.plist", "<key>game-point.png</key>", "<key>game-pointx.png</key>"); }},
        {"a localized form is missing", "lacks frame menu-title-en.png",
         [](const std::string& r) { replaceIn(r + "/image/menu.plist", "<key>menu-title-en.png</key>", "<key>menu-titlx-en.png</key>"); }},
        {"a level file stored plain", "config/level3.xml does not parse",
         [](const std::string& r) {
             // The checker descrambles a level file before it parses it, so text that was never
             // scrambled is garbled by that step and is no longer XML.
             swtest::writeFile(r + "/config/level3.xml", swtest::readFile(swtest::sourceDir() + "/assets-src/config/level3.xml"));
         }},
        // The multiplier a soldier would have, taken by the mine as gold a payment.
        {"a mine whose level-2 upgrade lowers its pay",
         "money building 'goldmine' pays 1 at level 2 (rateLv2), below its 10",
         [](const std::string& r) { replaceInAttributes(r, "rateLv2=\"15\"", "rateLv2=\"1.5\""); }},
        {"a mine whose level-3 upgrade lowers its pay",
         "money building 'goldmine' pays 2 at level 3 (rateLv3), below its 10",
         [](const std::string& r) { replaceInAttributes(r, "rateLv3=\"20\"", "rateLv3=\"2.0\""); }},
        {"routes before the lord", "comes before 'lord'",
         [](const std::string& r) {
             std::string path = r + "/map/map2.tmx";
             std::string text = swtest::readFile(path);
             std::size_t lord = text.find(" <objectgroup name=\"lord\">");
             // The 15 covers the 14 characters of the closing tag and the line break after it, so
             // the group moves as whole lines.
             std::size_t end = text.find("</objectgroup>", lord) + 15;
             std::string group = text.substr(lord, end - lord);
             text.erase(lord, end - lord);
             // Searched after the erase, so that the offset fits the shortened text.
             std::size_t overlay = text.find(" <objectgroup name=\"lu2\">");
             text.insert(overlay, group);
             swtest::writeFile(path, text);
         }},
        {"a string key without text", "lacks text for 'hurdleNum'",
         [](const std::string& r) { replaceIn(r + "/values/cn.xml", "<string name=\"hurdleNum\">", "<string name=\"hurdleNumX\">"); }},
        {"a wave's English line with its Chinese one after it", "config/level2.xml: dialog 1 holds Chinese",
         [](const std::string& r) {
             // The reference &#10; puts a real line break into the attribute value; an XML parser
             // may turn a literal one into a blank.
             replaceInConfig(r, "config/level2.xml", "Cover both of them.\"", "Cover both of them.&#10;两边都要守住。\"");
         }},
        {"a Chinese line in English", "config/level4.xml: dialog 2 holds Latin letters",
         [](const std::string& r) { replaceInConfig(r, "config/level4.xml", "contentCn=\"点一下士兵", "contentCn=\"Tap 士兵"); }},
        {"gold-mine points on a level without mines", "map/map8.tmx has gold-mine points",
         [](const std::string& r) {
             replaceIn(r + "/map/map8.tmx", "<objectgroup name=\"resources\">",
                       "<objectgroup name=\"resources\">\n  <object id=\"90\" x=\"64\" y=\"224\" width=\"32\" height=\"32\"/>");
         }},
        {"a building-pad tile on a level without mines", "map/map14.tmx has gold-mine points",
         [](const std::string& r) {
             std::string path = r + "/map/map14.tmx";
             std::string text = swtest::readFile(path);
             std::size_t at = text.find("encoding=\"csv\">");
             ASSERT_NE(at, std::string::npos);
             // The 15 skips the searched text itself, so this finds the first cell of the first
             // CSV layer. The cell is replaced up to its comma, however many digits it has, and
             // the number of cells stays the same.
             std::size_t first = text.find_first_of("0123456789", at + 15);
             std::size_t end = text.find(',', first);
             text.replace(first, end - first, "8");
             swtest::writeFile(path, text);
         }},
        {"a unit sheet missing", "animation/orc-attack.png is missing",
         [](const std::string& r) { std::filesystem::remove(r + "/animation/orc-attack.png"); }},
    };
    for (const Case& c : cases) {
        swtest::TempDir dir;
        // A new copy for each case keeps one damage from showing up in the next and leaves the
        // built tree untouched for the other tests.
        std::filesystem::copy(swtest::binaryDir() + "/assets", dir.path(), std::filesystem::copy_options::recursive);
        c.damage(dir.path());
        assetgen::Checker checker(dir.path(), descramble);
        EXPECT_FALSE(checker.run()) << c.what;
        bool named = false;
        // One damage may lead to several problems, so it is enough that one of them holds the
        // expected text.
        for (const std::string& p : checker.problems()) named = named || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(named) << c.what << ": no problem mentions '" << c.expected << "'";
    }
}

}  // namespace
