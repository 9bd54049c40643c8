/*
 * Checks the AES and Rijndael class against known answers and, where it has none, against itself.
 * Known-answer tests turn hexadecimal text into raw bytes, make a key, encrypt and compare the
 * result as hexadecimal again, so they also lean on the class's own conversion helpers. A key has
 * to be made before either direction works. The object also keeps a chain that CBC and CFB calls
 * move forward, so ResetChain stands between an encryption and the decryption that must begin from
 * the same starting block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/security/CRijndael.h"

namespace {

// Two digits make one byte, so the 32 digits of a block give 16 bytes. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value; on bad text the failure is
// recorded and the buffer is still returned.
std::string bytesOf(const std::string& hex) {
    std::string out(hex.size() / 2, '\0');
    EXPECT_TRUE(CRijndael::HexStr2CharStr(hex.c_str(), reinterpret_cast<unsigned char*>(out.data()),
                                          static_cast<int>(out.size())));
    return out;
}

std::string hexOf(const std::string& bytes) {
    // The extra character leaves room for a terminating zero: 16 bytes need 33 characters. It is
    // popped again below, because a std::string that kept it would differ in length from the
    // expected literal.
    std::string out(bytes.size() * 2 + 1, '\0');
    CRijndael::CharStr2HexStr(reinterpret_cast<const unsigned char*>(bytes.data()), out.data(),
                              static_cast<int>(bytes.size()));
    out.pop_back();
    return out;
}

struct BlockCase {
    const char* key;
    const char* cipher;
};

// FIPS-197 appendix C: one plaintext under 128, 192 and 256-bit keys.
TEST(CRijndael, Fips197ExampleVectorsEncryptAndDecrypt) {
    const std::string plain = bytesOf("00112233445566778899aabbccddeeff");
    const BlockCase cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const BlockCase& c : cases) {
        const std::string key = bytesOf(c.key);
        CRijndael aes;
        // No chain is passed, as the single-block calls below do not need one. ASSERT leaves the
        // test at once, since without a key the later comparisons would mean nothing.
        ASSERT_TRUE(aes.MakeKey(key.data(), nullptr, static_cast<int>(key.size()), 16)) << c.key;
        EXPECT_EQ(aes.GetKeyLength(), static_cast<int>(key.size()));
        // The block calls write through a raw pointer, so the string must already have its full 16
        // bytes.
        std::string out(16, '\0');
        ASSERT_TRUE(aes.EncryptBlock(plain.data(), out.data()));
        EXPECT_EQ(hexOf(out), c.cipher) << "key " << c.key;
        std::string back(16, '\0');
        ASSERT_TRUE(aes.DecryptBlock(out.data(), back.data()));
        EXPECT_EQ(back, plain) << "key " << c.key;
    }
}

struct ModeCase {
    const char* name;
    const char* key;
    int mode;
    const char* cipher;  // four blocks
};

// SP 800-38A appendix F over its four-block example plaintext.
TEST(CRijndael, Sp80038aModeVectors) {
    const std::string plain = bytesOf(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string iv = bytesOf("000102030405060708090a0b0c0d0e0f");
    const ModeCase cases[] = {
        {"ECB-AES128", "2b7e151628aed2a6abf7158809cf4f3c", CRijndael::ECB,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {"ECB-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", CRijndael::ECB,
         "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
         "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e"},
        {"ECB-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", CRijndael::ECB,
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
         "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
        {"CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c", CRijndael::CBC,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"CFB128-AES128", "2b7e151628aed2a6abf7158809cf4f3c", CRijndael::CFB,
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
         "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6"},
    };
    for (const ModeCase& c : cases) {
        const std::string key = bytesOf(c.key);
        CRijndael aes;
        ASSERT_TRUE(aes.MakeKey(key.data(), iv.data(), static_cast<int>(key.size()), 16)) << c.name;
        std::string out(plain.size(), '\0');
        ASSERT_TRUE(aes.Encrypt(plain.data(), out.data(), out.size(), c.mode)) << c.name;
        EXPECT_EQ(hexOf(out), c.cipher) << c.name;

        // Encryption has moved the chain on to its state after the fourth block. CBC and CFB
        // decryption must begin from the initial vector again, or the first block would come back
        // wrong; ECB has no chain and is unaffected.
        aes.ResetChain();
        std::string back(plain.size(), '\0');
        ASSERT_TRUE(aes.Decrypt(out.data(), back.data(), back.size(), c.mode)) << c.name;
        EXPECT_EQ(back, plain) << c.name;

        // The chain carries over between calls: two halves equal one whole.
        aes.ResetChain();
        std::string halves(plain.size(), '\0');
        // 32 bytes are two 16-byte blocks. There is deliberately no ResetChain between the calls:
        // in CBC the third block must be mixed with the cipher text of the second, just as in the
        // single 64-byte call.
        ASSERT_TRUE(aes.Encrypt(plain.data(), halves.data(), 32, c.mode));
        ASSERT_TRUE(aes.Encrypt(plain.data() + 32, halves.data() + 32, 32, c.mode));
        EXPECT_EQ(halves, out) << c.name;
    }
}

// The wider Rijndael blocks have no published vectors here; every key and
// block combination must at least invert itself in every mode, in place.
TEST(CRijndael, WideBlocksRoundTripInEveryModeAndInPlace) {
    for (int keyLength : {16, 24, 32}) {
        for (int blockSize : {16, 24, 32}) {
            std::string key(static_cast<std::size_t>(keyLength), '\0');
            std::string chain(static_cast<std::size_t>(blockSize), '\0');
            for (int i = 0; i < keyLength; ++i)
                key[static_cast<std::size_t>(i)] = static_cast<char>(i * 7 + 1);
            for (int i = 0; i < blockSize; ++i)
                chain[static_cast<std::size_t>(i)] = static_cast<char>(255 - i);
            // Three blocks make the chained modes use a previous cipher block as well as the
            // initial chain. The fill pattern wraps at byte size: index 20 gives 260, stored as 4.
            std::string plain(static_cast<std::size_t>(blockSize * 3), '\0');
            for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 13);
            for (int mode : {CRijndael::ECB, CRijndael::CBC, CRijndael::CFB}) {
                CRijndael aes;
                ASSERT_TRUE(aes.MakeKey(key.data(), chain.data(), keyLength, blockSize));
                // The larger of key and block decides the rounds, counted in 4-byte words plus 6.
                // A 16-byte key with a 16-byte block gives 4 + 6 = 10, while the same key with a
                // 32-byte block gives 8 + 6 = 14.
                EXPECT_EQ(aes.GetRounds(), std::max(keyLength, blockSize) / 4 + 6);
                std::string buffer = plain;
                // Source and destination are the same memory. Chained decryption needs the old
                // cipher block after its place has been overwritten, so an implementation must
                // save it first.
                ASSERT_TRUE(aes.Encrypt(buffer.data(), buffer.data(), buffer.size(), mode));
                // Without this check an Encrypt and Decrypt that both left the buffer alone would
                // pass the round trip.
                EXPECT_NE(buffer, plain);
                aes.ResetChain();
                ASSERT_TRUE(aes.Decrypt(buffer.data(), buffer.data(), buffer.size(), mode));
                EXPECT_EQ(buffer, plain) << "key " << keyLength << " block " << blockSize << " mode " << mode;
            }
        }
    }
}

TEST(CRijndael, RefusesBadKeysLengthsAndUseWithoutKey) {
    CRijndael aes;
    EXPECT_EQ(aes.GetKeyLength(), 0);
    // Large enough for the longest length tried below, 17, so a call that wrongly accepted it
    // would have real memory to read.
    char block[32] = {};
    EXPECT_FALSE(aes.EncryptBlock(block, block));
    EXPECT_FALSE(aes.Encrypt(block, block, 16, CRijndael::ECB));
    const char key[32] = {};
    EXPECT_FALSE(aes.MakeKey(nullptr, nullptr, 16, 16));
    EXPECT_FALSE(aes.MakeKey(key, nullptr, 20, 16));
    EXPECT_FALSE(aes.MakeKey(key, nullptr, 16, 8));
    // The three refused keys (null pointer, 20-byte key, 8-byte block) must leave the object as it
    // was, still without a key.
    EXPECT_EQ(aes.GetKeyLength(), 0);
    ASSERT_TRUE(aes.MakeKey(key, nullptr, 16, 16));
    // With a good key in place, only the length or the mode can be the cause of a refusal: 0 is
    // empty, 17 is not a whole number of 16-byte blocks, and 3 is not accepted as a mode.
    EXPECT_FALSE(aes.Encrypt(block, block, 0, CRijndael::ECB));
    EXPECT_FALSE(aes.Encrypt(block, block, 17, CRijndael::ECB));
    EXPECT_FALSE(aes.Decrypt(block, block, 16, 3));
}

TEST(CRijndael, HexHelpers) {
    const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
    // Eight digits for four bytes, plus the terminating zero that EXPECT_STREQ needs.
    char hex[9] = {};
    CRijndael::CharStr2HexStr(bytes, hex, 4);
    EXPECT_STREQ(hex, "000fa5ff");

    unsigned char back[4] = {};
    // Upper and lower case digits may be mixed on input, while output is in lower case.
    ASSERT_TRUE(CRijndael::HexStr2CharStr("000FA5ff", back, 4));
    // Copied into vectors because comparing the arrays directly would compare their addresses.
    EXPECT_EQ(std::vector<unsigned char>(back, back + 4), std::vector<unsigned char>(bytes, bytes + 4));
    EXPECT_FALSE(CRijndael::HexStr2CharStr("00g0", back, 2));
    EXPECT_FALSE(CRijndael::HexStr2CharStr("001", back, 2)) << "text ends inside a byte";
}

}  // namespace
