/*
 * Tests the parsing of XML property lists into a tree of PlistValue, and the reading of that tree.
 * A malformed text gives a null root and a log line under PLIST that names the source, not a
 * partial tree. Reading is lenient: a missing key, an index out of range or a getter of the wrong
 * type gives a null or empty answer, so lookups can be chained without checks. Points, sizes and
 * rectangles are plain strings in the file and are parsed when asked for.
 */
#include "platform/xml/Plist.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using fw::Plist;
using fw::PlistValue;

// The fixed source name is what the malformed cases look for in the log.
PlistValue read(std::string_view xml) { return Plist::readBuffer(xml.data(), xml.size(), "t.plist"); }

// hero-2 stands before hero-1 so that file order and key order differ, and the size has blanks
// inside its braces to show that they are accepted.
const char kSheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>hero-2.png</key>
        <dict>
            <key>frame</key><string>{{34,2},{30,40}}</string>
            <key>offset</key><string>{-1,2}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{32,44}</string>
        </dict>
        <key>hero-1.png</key>
        <dict>
            <key>frame</key><string>{{2,2},{30,40}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{30,40}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>hero.png</string>
        <key>size</key><string>{ 128 , 64 }</string>
    </dict>
</dict>
</plist>)";

TEST(PlistTest, SpriteSheetFrames) {
    PlistValue root = read(kSheet);
    ASSERT_TRUE(root.isDict());
    const PlistValue& frames = root["frames"];
    ASSERT_EQ(frames.size(), 2u);
    // Walks are in key order, whatever the file's order.
    EXPECT_EQ(frames.asDict()[0].first, "hero-1.png");
    EXPECT_EQ(frames.asDict()[1].first, "hero-2.png");

    const PlistValue& f = frames["hero-2.png"];
    EXPECT_EQ(f["frame"].asRect(), fw::Rect(34, 2, 30, 40));
    EXPECT_EQ(f["offset"].asPoint(), fw::Point(-1, 2));
    EXPECT_TRUE(f["rotated"].asBool());
    EXPECT_FALSE(frames["hero-1.png"]["rotated"].asBool());
    EXPECT_EQ(f["sourceSize"].asSize(), fw::Size(32, 44));
    EXPECT_EQ(root["metadata"]["format"].asInt(), 2);
    EXPECT_EQ(root["metadata"]["textureFileName"].asString(), "hero.png");
    EXPECT_EQ(root["metadata"]["size"].asSize(), fw::Size(128, 64));
    // Missing keys chain to null values.
    EXPECT_TRUE(root["nope"]["deeper"].isNull());
    // find tells a missing key by a null pointer, where the [] operator gives a null value.
    EXPECT_EQ(root.find("nope"), nullptr);
}

TEST(PlistTest, EveryValueType) {
    PlistValue root = read(R"(<plist version="1.0"><array>
        <string> spaced &amp; kept </string>
        <integer> -42 </integer>
        <real>2.5</real>
        <true/>
        <false/>
        <date>2024-05-01T10:00:00Z</date>
        <data>
          AAEC
          /w==
        </data>
        <array/>
        <dict/>
        <string/>
    </array></plist>)");
    ASSERT_TRUE(root.isArray());
    ASSERT_EQ(root.size(), 10u);
    // Blanks around text are part of a string, while the integer below is read without them. A
    // plain 0 is also a null pointer constant, so the u suffix makes this clearly an index and not
    // a key.
    EXPECT_EQ(root[0u].asString(), " spaced & kept ");
    EXPECT_EQ(root[1u].type(), PlistValue::Type::Integer);
    EXPECT_EQ(root[1u].asInt(), -42);
    EXPECT_DOUBLE_EQ(root[2u].asReal(), 2.5);
    // A real can be read as an integer too: 2.5 gives 2.
    EXPECT_EQ(root[2u].asInt(), 2);
    EXPECT_TRUE(root[3u].asBool());
    EXPECT_EQ(root[4u].type(), PlistValue::Type::Boolean);
    EXPECT_FALSE(root[4u].asBool());
    EXPECT_EQ(root[5u].type(), PlistValue::Type::Date);
    EXPECT_EQ(root[5u].asString(), "2024-05-01T10:00:00Z");
    // The base64 text is spread over two indented lines, so blanks and line breaks inside it have
    // to be skipped.
    EXPECT_EQ(root[6u].asData(), (std::vector<std::uint8_t>{0, 1, 2, 255}));
    EXPECT_TRUE(root[7u].isArray());
    EXPECT_TRUE(root[8u].isDict());
    EXPECT_TRUE(root[9u].isString());
    EXPECT_TRUE(root[10u].isNull());  // out of range
    // Accessors of the wrong type give empty answers.
    EXPECT_EQ(root[6u].asString(), "");
    EXPECT_TRUE(root[0u].asArray().empty());
}

TEST(PlistTest, ARepeatedKeyKeepsItsLastValue) {
    PlistValue root = read("<plist><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                           "<key>a</key><integer>3</integer></dict></plist>");
    // Three keys in the text but two entries: the second a replaces the first instead of being
    // added.
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root["a"].asInt(), 3);
    EXPECT_EQ(root["b"].asInt(), 2);
}

TEST(PlistTest, MalformedOrTruncatedGivesNullAndADebugLine) {
    std::string deep;
    // One level more than the limit and properly closed, so that depth alone makes it fail.
    for (int i = 0; i < Plist::kMaxDepth + 1; ++i) deep += "<array>";
    for (int i = 0; i < Plist::kMaxDepth + 1; ++i) deep += "</array>";
    // Half the text ends long before the closing tags, so elements are left open.
    const std::string truncated = std::string(kSheet).substr(0, sizeof kSheet / 2);
    // The texts cover empty and cut-off input, no root value or two, a key without a value and a
    // value without a key, a key in an array, bad or oversized numbers, bad data, a tag inside a
    // string, an unknown tag, a nested plist and too many levels.
    const std::string cases[] = {
        "",
        truncated,
        "<plist></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><integer>1</integer></dict></plist>",
        "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
        "<plist><array><key>a</key></array></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>99999999999999999999999</integer></plist>",
        "<plist><real>fast</real></plist>",
        "<plist><data>!!!!</data></plist>",
        "<plist><string><b/></string></plist>",
        "<plist><set/></plist>",
        "<plist><true/><false/></plist>",
        "<plist><plist/></plist>",
        deep,
    };
    for (const auto& xml : cases) {
        // A new capture for each text, so that a line logged for an earlier one cannot satisfy the
        // check.
        fw::LogCapture log;
        EXPECT_TRUE(read(xml).isNull()) << xml;
        EXPECT_TRUE(log.has("PLIST", "t.plist")) << xml;
    }
}

TEST(PlistTest, GeometryText) {
    struct Case {
        const char* text;
        bool ok;
        fw::Rect rect;
    };
    // Blanks are accepted around braces and numbers, and 3e1 reads as 30. A missing brace,
    // trailing text, a point in place of a rectangle and empty text are refused.
    const Case cases[] = {
        {"{{1,2},{3,4}}", true, fw::Rect(1, 2, 3, 4)},
        {" { { -1.5 , 2 } , { 3e1 , 4 } } ", true, fw::Rect(-1.5f, 2, 30, 4)},
        {"{{1,2},{3,4}", false, {}},
        {"{{1,2},{3,4}}x", false, {}},
        {"{1,2}", false, {}},
        {"", false, {}},
    };
    for (const auto& tc : cases) {
        // Starts with values found in no case, so a parse that reports success without writing the
        // result is caught.
        fw::Rect r(9, 9, 9, 9);
        EXPECT_EQ(fw::parseRectText(tc.text, r), tc.ok) << tc.text;
        if (tc.ok) {
            EXPECT_EQ(r, tc.rect) << tc.text;
        }
    }
    fw::Point p;
    EXPECT_TRUE(fw::parsePointText("{3,-4}", p));
    EXPECT_EQ(p, fw::Point(3, -4));
    EXPECT_FALSE(fw::parsePointText("{3;4}", p));
    // Text that does not parse gives the default rectangle; asRect has no other sign of failure
    // here.
    EXPECT_EQ(PlistValue::string("garbage").asRect(), fw::Rect());
}

TEST(PlistTest, ReadsFilesThroughTheSearchPaths) {
    swtest::TempDir tmp;
    auto& files = fw::FileUtils::getInstance();
    // FileUtils is shared by the whole process: this clears earlier settings, and the reset at the
    // end keeps the temporary folder from staying the assets root.
    files.reset();
    files.setAssetsRoot(tmp.path());
    swtest::writeFile(tmp.file("s.plist"), kSheet);
    EXPECT_EQ(Plist::readFile("s.plist")["frames"].size(), 2u);
    // Starts after the good read, so the line found below comes from the missing file.
    fw::LogCapture log;
    EXPECT_TRUE(Plist::readFile("gone.plist").isNull());
    EXPECT_TRUE(log.has("PLIST", "gone.plist"));
    files.reset();
}

}  // namespace
