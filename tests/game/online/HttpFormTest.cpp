// Form bodies: order kept, every reserved byte encoded, decoding standard.
#include <gtest/gtest.h>

#include "game/online/HttpForm.h"
#include "game/online/HttpRequestLog.h"

namespace {

TEST(HttpFormTest, ValuesWithReservedBytesAreEncodedAndComeBackWhole) {
    HttpForm form;
    // A space is written as "+", so a real plus sign must go out as %2B or both would decode to a
    // space: "d+e f" becomes "d%2Be+f".
    form.add("return_type", "2").add("nickname", "a&b=c%d+e f").add("sdk_version sdk", "14").add("n", 7);
    form.addFixed("latitude", 0).add("text", "\xe7\x9f\xb3");
    EXPECT_EQ(form.str(),
              "return_type=2&nickname=a%26b%3Dc%25d%2Be+f&sdk_version+sdk=14&n=7&latitude=0.000000&text=%E7%9F%B3");
    std::vector<HttpForm::Field> expected = {{"return_type", "2"}, {"nickname", "a&b=c%d+e f"},
                                             {"sdk_version sdk", "14"}, {"n", "7"},
                                             {"latitude", "0.000000"}, {"text", "\xe7\x9f\xb3"}};
    EXPECT_EQ(HttpForm::parse(form.str()), expected);
}

TEST(HttpFormTest, DecodingKeepsAStrayPercentAndSkipsEmptyParts) {
    // The first "%" is followed by "+s", which is not two hex digits, so it stays and the "+"
    // still becomes a space. The last one has a single digit left.
    EXPECT_EQ(HttpForm::decode("100%+sure%2"), "100% sure%2");
    // A name without "=" is kept with an empty value.
    std::vector<HttpForm::Field> expected = {{"a", ""}, {"b", "1"}};
    EXPECT_EQ(HttpForm::parse("&a&&b=1&"), expected);
}

TEST(HttpFormTest, TheLogPathIsTheUrlsPath) {
    EXPECT_EQ(HttpRequestLog::pathOf("http://h:1/zone/index.php/x?y=1"), "/zone/index.php/x");
    EXPECT_EQ(HttpRequestLog::pathOf("https://host"), "/");
}

}  // namespace
