/*
 * Checks encode64() and decode64() against fixed vectors and against each other, then settles what
 * the decoder gives for short, padded or foreign input, where it returns bytes and reports no
 * error. The last test covers table64(), the mapping from character to value, on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/security/Base64.h"

namespace {

// RFC 4648 section 10.
TEST(Base64, Rfc4648VectorsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(encode64(plain), coded);
        EXPECT_EQ(decode64(coded), plain);
    }
}

TEST(Base64, RoundTripsEveryByteAndUtf8) {
    std::string all;
    // The counter is an int because a char could not reach 256. The first byte is zero, so both
    // directions must work by length and not stop at a terminator.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(decode64(encode64(all)), all);
    const std::string name = "\xe7\x9f\xb3\xe5\xae\x88 Warden";  // UTF-8 text as names are stored
    EXPECT_EQ(decode64(encode64(name)), name);
    // The bits split into 62, 63 and 60, which gives '+', '/' and '8'.
    EXPECT_EQ(encode64("\xfb\xff"), "+/8=");
}

TEST(Base64, DecodeStopsAtPaddingAndNeverFails) {
    EXPECT_EQ(decode64("QQ=x").size(), 1u) << "a '=' in the third place gives exactly one byte";
    EXPECT_EQ(decode64("QUI="), "AB");
    EXPECT_EQ(decode64("QQ==QUJD"), "A") << "input ends at the padding";
    EXPECT_EQ(decode64("QUJD"), "ABC");
    EXPECT_EQ(decode64("QUJDRA"), "ABCD") << "a short last group reads as padded";
    EXPECT_EQ(decode64("QUJDR"), "ABC") << "a lone last character gives nothing";
    EXPECT_EQ(decode64("*#!?").size(), 3u) << "characters outside the alphabet give garbage, not an error";
}

TEST(Base64, Table64) {
    EXPECT_EQ(table64('A'), 0);
    EXPECT_EQ(table64('Z'), 25);
    EXPECT_EQ(table64('a'), 26);
    EXPECT_EQ(table64('z'), 51);
    EXPECT_EQ(table64('0'), 52);
    EXPECT_EQ(table64('9'), 61);
    EXPECT_EQ(table64('+'), 62);
    EXPECT_EQ(table64('/'), 63);
    // Most of these sit right beside a valid range, where an off-by-one would show. '\x80' is
    // negative where char is signed and must still give 255.
    for (char c : {'=', '*', ',', '-', '.', ':', '@', '[', '`', '{', '~', '\0', '\x80'}) {
        EXPECT_EQ(table64(c), 255) << static_cast<int>(c);
    }
}

}  // namespace
