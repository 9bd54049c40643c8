/*
 * Packs generated bytes as zlib, gzip and CCZ and checks that they unpack to the same data, then
 * feeds in damaged or oversized streams. Failures come back as an empty optional together with a
 * log line under "ZIP", not as an exception. The Base64 functions are checked with a table of
 * short texts and a longer round trip.
 */
#include "platform/io/Compression.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace {

using fw::Compression;
using Bytes = std::vector<std::uint8_t>;

Bytes sample(std::size_t n) {
    Bytes b(n);
    // A fixed formula gives the same bytes in every run; the value is cut to its low 8 bits. For i
    // = 8 it is 56 ^ 1 = 57.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 3));
    return b;
}

TEST(CompressionTest, StreamsRoundTrip) {
    // More than 65,535 bytes, so a length kept in 16 bits would not survive the trip.
    const Bytes input = sample(70000);
    auto z = Compression::deflateZlib(input.data(), input.size());
    auto g = Compression::deflateGzip(input.data(), input.size());
    auto c = Compression::makeCcz(input.data(), input.size());
    EXPECT_TRUE(Compression::isGzip(g.data(), g.size()));
    EXPECT_FALSE(Compression::isGzip(z.data(), z.size()));
    EXPECT_TRUE(Compression::isCcz(c.data(), c.size()));
    // A failed call turns into an empty vector here and shows up as a mismatch, where reading an
    // empty optional would be undefined.
    EXPECT_EQ(Compression::inflateZlib(z.data(), z.size()).value_or(Bytes{}), input);
    EXPECT_EQ(Compression::inflateGzip(g.data(), g.size()).value_or(Bytes{}), input);
    EXPECT_EQ(Compression::inflateCcz(c.data(), c.size()).value_or(Bytes{}), input);
}

TEST(CompressionTest, CczHeaderLayout) {
    const Bytes input = sample(300);
    auto c = Compression::makeCcz(input.data(), input.size());
    ASSERT_GE(c.size(), Compression::kCczHeaderSize);
    const Bytes header(c.begin(), c.begin() + 16);
    // The length is stored big-endian in the last four bytes.
    const Bytes expected = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x01, 0x2C};  // 300 = 0x12C
    EXPECT_EQ(header, expected);
}

TEST(CompressionTest, BadStreamsFailWithALogLine) {
    const Bytes input = sample(5000);
    auto z = Compression::deflateZlib(input.data(), input.size());
    auto g = Compression::deflateGzip(input.data(), input.size());
    auto c = Compression::makeCcz(input.data(), input.size());
    Bytes corrupt = z;
    corrupt[z.size() / 2] ^= 0xFF;
    Bytes wrongLength = c;
    // Byte 15 is the lowest byte of the stored length: 5000 (0x1388) becomes 5001, while the
    // stream still unpacks to 5000 bytes.
    wrongLength[15] ^= 1;
    Bytes notZlibType = c;
    notZlibType[5] = 1;

    struct Case {
        const char* what;
        // Default arguments are not part of a function pointer's type, so each case has to carry
        // its limit.
        std::optional<Bytes> (*fn)(const std::uint8_t*, std::size_t, std::size_t);
        Bytes data;
        std::size_t limit;
    };
    // The limit of 4999 is one byte below the real size. Cutting 6 bytes off the gzip stream
    // leaves its deflate data whole and damages only the 8-byte trailer.
    const Case cases[] = {
        {"truncated zlib", Compression::inflateZlib, Bytes(z.begin(), z.begin() + z.size() / 2), Compression::kDefaultMaxOutput},
        {"corrupt zlib", Compression::inflateZlib, corrupt, Compression::kDefaultMaxOutput},
        {"zlib over the limit", Compression::inflateZlib, z, 4999},
        {"empty zlib", Compression::inflateZlib, Bytes{}, Compression::kDefaultMaxOutput},
        {"truncated gzip", Compression::inflateGzip, Bytes(g.begin(), g.end() - 6), Compression::kDefaultMaxOutput},
        {"zlib given as gzip", Compression::inflateGzip, z, Compression::kDefaultMaxOutput},
        {"ccz length mismatch", Compression::inflateCcz, wrongLength, Compression::kDefaultMaxOutput},
        {"ccz unknown type", Compression::inflateCcz, notZlibType, Compression::kDefaultMaxOutput},
        {"ccz header only", Compression::inflateCcz, Bytes(c.begin(), c.begin() + 16), Compression::kDefaultMaxOutput},
        {"ccz over the limit", Compression::inflateCcz, c, 100},
    };
    for (const auto& tc : cases) {
        // A new capture for each case, so that a line logged by an earlier case cannot satisfy
        // this one.
        fw::LogCapture log;
        EXPECT_FALSE(tc.fn(tc.data.data(), tc.data.size(), tc.limit).has_value()) << tc.what;
        EXPECT_TRUE(log.has("ZIP")) << tc.what;
    }
}

TEST(CompressionTest, Base64) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    // Each character carries 6 bits, so a lone "Z" cannot make a byte. Whitespace is skipped, but
    // other foreign characters and data after the padding are errors.
    const Case cases[] = {
        {"", std::string()},
        {"Zg==", std::string("f")},
        {"Zm8=", std::string("fo")},
        {"Zm9v", std::string("foo")},
        {"Zm9vYg", std::string("foob")},  // padding is optional
        {" Zm9v\n YmFy\t", std::string("foobar")},
        {"Zm9v!", std::nullopt},
        {"Z", std::nullopt},
        {"Zg==Zg", std::nullopt},
    };
    for (const auto& tc : cases) {
        auto out = fw::base64Decode(tc.text, std::char_traits<char>::length(tc.text));
        // Must stop the test on a mismatch, because the expected value is dereferenced below.
        ASSERT_EQ(out.has_value(), tc.bytes.has_value()) << tc.text;
        if (out) {
            EXPECT_EQ(std::string(out->begin(), out->end()), *tc.bytes) << tc.text;
        }
    }
    // 1000 leaves a remainder of 1 when divided by 3, so the encoder has to deal with an
    // incomplete last group.
    const Bytes all = sample(1000);
    std::string text = fw::base64Encode(all.data(), all.size());
    EXPECT_EQ(fw::base64Decode(text.data(), text.size()).value_or(Bytes{}), all);
}

}  // namespace
