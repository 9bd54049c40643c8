/*
 * Builds one-line JSON objects with fw::JsonLine and checks them against nlohmann's dump of an
 * equal object, then against literal text. A chain of set calls gathers keys, and str() or
 * appendTo() ends the line, so the next set starts an empty one; appendTo() also adds a newline.
 * The second test keeps one builder across several lines to check that nothing leaks from one into
 * the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/base/JsonLine.h"

namespace {

using nlohmann::json;

// Indent -1 gives one line with no spaces, and ensure_ascii false leaves UTF-8 as it is. The
// replace handler puts U+FFFD for broken bytes, where the default handler would throw.
std::string dumped(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Every kind of value a dump prints, in an order that is not the keys' own.
TEST(JsonLineTest, PrintsWhatJsonPrintsForTheSameObject) {
    // The values sit on both sides of the switch to exponents: 123456789012345.0 prints in full
    // but 1e15 as 1e+15, 0.0001 in full but 0.00001 as 1e-05. NaN and infinity print as null.
    const double numbers[] = {0.0,     -0.0,   1.0,     -1.0,    0.1,      96.05, 240.7, 1e-10, 1e21,
                              123456789012345.0, -999999999999999.0, -7.0, 1e15, -1e15, 1e16,
                              0.0001, 0.00001, -3.25e-7, 2.5e300,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    for (double v : numbers) {
        fw::JsonLine line;
        // A json object sorts its keys, so the expected order is alpha, pair, zeta.
        line.set("zeta", v).set("alpha", v).setNumbers("pair", {v, 1.5});
        json j = {{"zeta", v}, {"alpha", v}, {"pair", json::array({v, 1.5})}};
        EXPECT_EQ(line.str(), dumped(j)) << v;
    }
    const std::string texts[] = {"",         "plain text",    "quote \" and \\ backslash", "tab\tline\nend\r",
                                 "\x01\x1f", "Chinese \xe4\xb8\xad\xe6\x96\x87", "broken \xff\xfe utf-8 \xe4\xb8",
                                 "del \x7f"};
    for (const std::string& t : texts) {
        fw::JsonLine line;
        line.set("text", t).set("Key", t);
        EXPECT_EQ(line.str(), dumped(json{{"text", t}, {"Key", t}})) << t;
    }
    fw::JsonLine line;
    // Keys sort by byte value, so Upper comes first, then _under, then the lowercase ones.
    line.set("b", true)
        .set("a", false)
        .set("n", nullptr)
        .set("i", -42)
        .set("u", static_cast<unsigned char>(255))
        .set("l", std::numeric_limits<long long>::min())
        .set("ul", std::numeric_limits<unsigned long long>::max())
        .set("f", 0.25F)
        .set("_under", 1)
        .set("Upper", 2)
        .set("s", std::string("x"));
    json j = {{"b", true},
              {"a", false},
              {"n", nullptr},
              {"i", -42},
              {"u", static_cast<unsigned char>(255)},
              {"l", std::numeric_limits<long long>::min()},
              {"ul", std::numeric_limits<unsigned long long>::max()},
              {"f", 0.25F},
              {"_under", 1},
              {"Upper", 2},
              {"s", "x"}};
    EXPECT_EQ(line.str(), dumped(j));
}

TEST(JsonLineTest, LinesReuseTheirLayoutAndALaterSetWins) {
    fw::JsonLine line;
    std::string out;
    for (int i = 0; i < 3; ++i) line.set("line", "unit").set("index", i).set("hp", 1.5 * i).appendTo(out);
    line.set("line", "point").set("index", 9).appendTo(out);  // another layout
    // The repeated index keeps one place in the line and its last value, 3.
    line.set("index", 1).set("line", "unit").set("index", 2).set("index", 3).appendTo(out);
    EXPECT_EQ(out,
              "{\"hp\":0.0,\"index\":0,\"line\":\"unit\"}\n"
              "{\"hp\":1.5,\"index\":1,\"line\":\"unit\"}\n"
              "{\"hp\":3.0,\"index\":2,\"line\":\"unit\"}\n"
              "{\"index\":9,\"line\":\"point\"}\n"
              "{\"index\":3,\"line\":\"unit\"}\n");
    // Keys of equal total text but other boundaries are another layout.
    EXPECT_EQ(fw::JsonLine().set("ab", 1).set("c", 2).str(), "{\"ab\":1,\"c\":2}");
    // Both key pairs join to "abc", so a layout matched on joined text alone would print the old
    // keys.
    fw::JsonLine reused;
    reused.set("ab", 1).set("c", 2).str();
    EXPECT_EQ(reused.set("a", 1).set("bc", 2).str(), "{\"a\":1,\"bc\":2}");
    EXPECT_EQ(fw::JsonLine().str(), "{}");
}

}  // namespace
