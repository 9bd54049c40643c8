// Which text of a coin answer is the figure, by the answer's mode and the
// "coin" counter.
#include <gtest/gtest.h>

#include <cstring>

#include "game/online/CoinXmlParse.h"
#include "platform/base/Ref.h"

namespace {

// The rows pin down where each mode looks: add and consume take the text inside the first coin,
// while get takes the text inside a second coin nested in it, or the text straight after the first
// coin's end tag. Another start tag in between loses the figure, as the row with x around 130
// shows.
TEST(CoinXmlParseTest, TheFigureIsTheTextMetAtTheCounterOfTheMode) {
    struct Case {
        CoinXmlParse::Mode mode;
        const char* text;
        bool found;
        int coin;
        bool canonical;  // the figure's text a number written the one way
    };
    // The three results are independent, so each row gives them all. A coin text that starts with
    // no digit is still found and reads as 0, and 12abc reads as 12. Both 2147483647 and
    // 2147483648 give 2147483647, so only the canonical flag tells a true figure from one cut to
    // the int limit.
    const Case cases[] = {
        {CoinXmlParse::kAdd, "<root><coin>120</coin></root>", true, 120, true},
        {CoinXmlParse::kConsume, "<root><coin>120</coin><coin>9</coin></root>", true, 120, true},
        {CoinXmlParse::kGet, "<root><coin>120</coin></root>", false, 0, false},
        {CoinXmlParse::kGet, "<root><coin><coin>75</coin></coin></root>", true, 75, true},
        {CoinXmlParse::kAdd, "<root><coin><coin>75</coin></coin></root>", false, 0, false},
        // after the first coin's end, before any other start: counter 2
        {CoinXmlParse::kGet, "<root><coin>1</coin>130<x/></root>", true, 130, true},
        {CoinXmlParse::kGet, "<root><coin>1</coin><x>130</x></root>", false, 0, false},
        {CoinXmlParse::kAdd, "<root><coin>0</coin></root>", true, 0, true},
        {CoinXmlParse::kAdd, "<root><coin>2147483647</coin></root>", true, 2147483647, true},
        {CoinXmlParse::kAdd, "<root><coin>12abc</coin></root>", true, 12, false},
        {CoinXmlParse::kAdd, "<root><coin>abc</coin></root>", true, 0, false},
        {CoinXmlParse::kAdd, "<root><coin> 120</coin></root>", true, 0, false},
        {CoinXmlParse::kAdd, "<root><coin>0120</coin></root>", true, 120, false},
        {CoinXmlParse::kAdd, "<root><coin>-5</coin></root>", true, 0, false},
        {CoinXmlParse::kAdd, "<root><coin>99999999999</coin></root>", true, 2147483647, false},
        {CoinXmlParse::kAdd, "<root><coin>2147483648</coin></root>", true, 2147483647, false},
        {CoinXmlParse::kConsume, "<root><error>not enough coin</error></root>", false, 0, false},
        // pretty-printed: the line breaks between elements are no figure,
        // a figure on a line of its own is not a canonical one
        {CoinXmlParse::kGet, "<root>\n  <coin>120</coin>\n</root>", false, 0, false},
        {CoinXmlParse::kGet, "<root>\n  <coin>\n    <coin>75</coin>\n  </coin>\n</root>", true, 75, true},
        {CoinXmlParse::kGet, "<root>\n  <coin>\n    <coin>\n      75\n    </coin>\n  </coin>\n</root>", true, 0,
         false},
        {CoinXmlParse::kAdd, "<root>\n  <coin> </coin>\n</root>", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CoinXmlParse* parsed = CoinXmlParse::parse(c.mode, c.text, std::strlen(c.text));
        // The checks below dereference the parser, so a null one has to end the test here.
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->hasCoin(), c.found);
        EXPECT_EQ(parsed->getCoin(), c.coin);
        EXPECT_EQ(parsed->isCanonical(), c.canonical);
    }
    fw::AutoreleasePool::drainCurrent();
}

TEST(CoinXmlParseTest, NoTextOrBrokenXmlGivesNoParser) {
    EXPECT_EQ(CoinXmlParse::parseAddCoin(nullptr), nullptr);
    // The inner coin is never closed, so the root end tag does not match.
    EXPECT_EQ(CoinXmlParse::parseGetCoin("<root><coin>5</root>"), nullptr);
    EXPECT_EQ(CoinXmlParse::parseConsumeCoin(""), nullptr);
    // A well-formed answer does give a parser, so the nulls above come from the input and not from
    // a parse that fails every time.
    ASSERT_NE(CoinXmlParse::parseGetCoin("<root><coin><coin>5</coin></coin></root>"), nullptr);
    fw::AutoreleasePool::drainCurrent();
}

}  // namespace
