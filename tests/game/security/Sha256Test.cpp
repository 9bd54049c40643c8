/*
 * Compares SHA-256 digests with known answers, and digests of messages fed in pieces through
 * update and finish with those of the one-call helper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/security/Sha256.h"

namespace {

// FIPS 180-2 appendix B.
TEST(Sha256, Fips1802Examples) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // 64 hexadecimal digits and a terminating zero.
        char out[65] = {};
        Sha256::sha_256(c.text.c_str(), out);
        EXPECT_STREQ(out, c.digest) << "message of " << c.text.size() << " bytes";
    }
}

// Messages around the padding boundary (55, 56 and 64 bytes) must agree
// whether hashed at once or fed in pieces.
TEST(Sha256, IncrementalEqualsWholeAcrossBlockBoundaries) {
    for (std::size_t n : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 200u}) {
        const std::string text(n, 'x');
        Sha256 sha;
        // Pieces of 7 bytes do not divide 64, so one of them straddles the block edge, covering
        // bytes 63 to 69. A length of 55 still fits one block with its padding (55 + 1 + 8 = 64),
        // while 56 needs a second. For length 0 update is not called, and finish alone must give
        // the empty digest.
        for (std::size_t i = 0; i < n; i += 7) sha.update(text.data() + i, std::min<std::size_t>(7, n - i));
        const auto digest = sha.finish();
        std::string hex;
        for (std::uint8_t b : digest) {
            char two[3] = {};
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        EXPECT_EQ(hex, Sha256::hexDigest(text)) << n;
    }
    EXPECT_EQ(Sha256::hexDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
