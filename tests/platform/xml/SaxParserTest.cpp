/*
 * Feeds small documents to the SAX parser and compares the delegate's callbacks, the result of
 * parse, the stored error and the log. Recorder flattens the callbacks into strings, so a whole
 * document is checked against one list, while the local delegates Probe and Stopper read
 * attributes or halt the parser from inside a callback. The parser takes its delegate at
 * construction, so each test declares the delegate first. A LogCapture is created before the parse
 * whose lines it is asked about.
 */
#include "platform/xml/SaxParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace {

// Writes every event as one line.
struct Recorder : fw::SaxDelegate {
    std::vector<std::string> events;
    void startElement(std::string_view name, const fw::SaxAttributes& a) override {
        std::string e = "<" + std::string(name);
        // Attributes are appended in index order, which lets a comparison of strings also check
        // their order. The views are copied into owned strings, so the events stay usable after
        // the callback has returned.
        for (std::size_t i = 0; i < a.size(); ++i) e += " " + std::string(a.name(i)) + "=" + std::string(a.value(i));
        events.push_back(e + ">");
    }
    void endElement(std::string_view name) override { events.push_back("</" + std::string(name) + ">"); }
    void textHandler(std::string_view text) override { events.push_back("'" + std::string(text) + "'"); }
};

// The fixed name is what the malformed cases later look for in the log.
bool parse(fw::SaxParser& p, std::string_view xml) { return p.parse(xml.data(), xml.size(), "test.xml"); }

TEST(SaxParserTest, EventsInDocumentOrderWithOrderedAttributes) {
    Recorder rec;
    fw::SaxParser parser(&rec);
    ASSERT_TRUE(parse(parser, R"(<?xml version="1.0" encoding="UTF-8"?>
<level mapName="map1" initMoney="200" b="x"><wave spacetime="1.5"/>a &amp; b &#x4e2d;<![CDATA[<c>]]></level>)"));
    // The self-closing wave yields a start and an end. The reference x4e2d arrives as its three
    // UTF-8 bytes e4 b8 ad, and the line break before the root yields no text event.
    const std::vector<std::string> expected = {
        "<level mapName=map1 initMoney=200 b=x>", "<wave spacetime=1.5>", "</wave>",
        "'a & b \xe4\xb8\xad<c>'",  // one text run, entities decoded
        "</level>",
    };
    EXPECT_EQ(rec.events, expected);
    EXPECT_EQ(parser.lastError(), "");
}

TEST(SaxParserTest, AttributeLookups) {
    struct Probe : fw::SaxDelegate {
        // The starting values differ from every expected result, so a callback that never ran
        // would fail the checks.
        long long count = -1, missing = -1, lead = -1;
        double rate = -1;
        std::string_view none = "unset";
        bool hasName = false;
        void startElement(std::string_view, const fw::SaxAttributes& a) override {
            count = a.getInt("count");
            missing = a.getInt("nope", 7);
            lead = a.getInt("lead");
            rate = a.getDouble("rate");
            none = a.get("nope");
            // An absent attribute reads as an empty view, so the empty name attribute is looked up
            // with find, which shows presence whatever the value.
            hasName = a.find("name") != nullptr;
        }
        void endElement(std::string_view) override {}
        void textHandler(std::string_view) override {}
    } probe;
    fw::SaxParser parser(&probe);
    ASSERT_TRUE(parse(parser, R"(<troop count="12" lead="42abc" rate="0.25" name=""/>)"));
    EXPECT_EQ(probe.count, 12);
    EXPECT_EQ(probe.missing, 7);
    EXPECT_EQ(probe.lead, 42);  // leading digits
    EXPECT_DOUBLE_EQ(probe.rate, 0.25);
    EXPECT_EQ(probe.none, "");
    EXPECT_TRUE(probe.hasName);
}

TEST(SaxParserTest, MalformedDocumentsGiveFalseAndADebugLine) {
    // The last case is well-formed XML: f expands to four times the eight characters of e, 32 in
    // all, and must be refused nevertheless.
    const char* cases[] = {
        "",
        "   ",
        "<a>",
        "<a></b>",
        "<a x='1' x='2'/>",
        "<a><b></a></b>",
        "<a/><b/>",
        "text only",
        "<a>&undefined;</a>",
        "<\xff\xfe/>",
        "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e 'xxxxxxxx'><!ENTITY f '&e;&e;&e;&e;'>]><a>&f;</a>",
    };
    for (const char* xml : cases) {
        // Capture, recorder and parser are new for each case, so an error left by one document
        // cannot satisfy the checks of the next.
        fw::LogCapture log;
        Recorder rec;
        fw::SaxParser parser(&rec);
        EXPECT_FALSE(parse(parser, xml)) << xml;
        EXPECT_TRUE(log.has("XML", "test.xml")) << xml;
        EXPECT_NE(parser.lastError(), "") << xml;
    }
}

TEST(SaxParserTest, ADelegateCanStopTheParse) {
    struct Stopper : Recorder {
        fw::SaxParser* parser = nullptr;
        void startElement(std::string_view name, const fw::SaxAttributes& a) override {
            Recorder::startElement(name, a);
            // The element is recorded before the stop, so b is the last event: neither its end nor
            // the start of c may follow.
            if (name == "b") parser->stop();
        }
    } rec;
    fw::SaxParser parser(&rec);
    // Set once both objects exist, since the parser's constructor needs the delegate and the
    // delegate needs the parser.
    rec.parser = &parser;
    fw::LogCapture log;
    EXPECT_FALSE(parse(parser, "<a><b/><c/></a>"));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"<a>", "<b>"}));
    EXPECT_FALSE(log.has("XML"));  // the delegate knows why; no error line
    // The parser is reusable afterwards.
    rec.events.clear();
    EXPECT_TRUE(parse(parser, "<a/>"));
}

TEST(SaxParserTest, ParsesFilesThroughTheSearchPaths) {
    swtest::TempDir tmp;
    auto& files = fw::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so it is reset before and after; otherwise the
    // temporary root would leak into other tests.
    files.reset();
    files.setAssetsRoot(tmp.path());
    swtest::writeFile(tmp.file("doc.xml"), "<doc><p/></doc>");
    Recorder rec;
    fw::SaxParser parser(&rec);
    EXPECT_TRUE(parser.parse(std::string("doc.xml")));
    // A start and an end for each of doc and p.
    EXPECT_EQ(rec.events.size(), 4u);
    fw::LogCapture log;
    EXPECT_FALSE(parser.parse(std::string("missing.xml")));
    EXPECT_TRUE(log.has("XML", "missing.xml"));
    files.reset();
}

}  // namespace
