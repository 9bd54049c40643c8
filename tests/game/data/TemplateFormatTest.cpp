/*
 * Runs printf-style templates with lists of text and number arguments through formatTemplate and
 * compares the whole result, one table row per rule.
 */
#include <gtest/gtest.h>

#include "game/data/TemplateFormat.h"

namespace {

// A number under %d is cut, not rounded, so 25.9 gives 25.
TEST(TemplateFormat, FillsConversionsByTheirArgumentsKind) {
    struct Case {
        const char* format;
        std::vector<TemplateArg> args;
        const char* expected;
    } cases[] = {
        {"%s damage +%.0f%%", {std::string("All"), 50.0}, "All damage +50%"},
        {"interval -%.2f s", {0.25}, "interval -0.25 s"},
        {"+%d gold", {25.9}, "+25 gold"},
        {"%5.1f|%-4d|", {2.25, 3.0}, "  2.2|3   |"},
        {"%ld and %lf", {7.0, 1.5}, "7 and 1.500000"},
        // Mismatched or missing arguments never read past the list.
        {"%d%s%s%s", {std::string("text"), 1.5}, "text1.5"},
        {"%s", {}, ""},
        {"%n%*d%q", {1.0}, "%n%*d%q"},
        {"100%", {}, "100%"},
        {"%.2f", {-0.0}, "-0.00"},
    };
    // Streaming the format names the failing row, since the rows share one test.
    for (const Case& c : cases) EXPECT_EQ(formatTemplate(c.format, c.args), c.expected) << c.format;
}

}  // namespace
