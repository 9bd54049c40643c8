/*
 * Tests three ways of protecting data: XOR scrambling of file bytes, numbers stored with a
 * built-in check, and an older AES form written as hexadecimal text. All of them take their keys
 * or modulus from the process-wide Settings, so the fixture registers the defaults before a test
 * and drops overrides after it. decodeStoredAmount is where the two number forms meet: it reads
 * either text form and answers 0 for what it cannot accept. The older form is built here directly
 * with CRijndael, so the class is compared with an independent construction.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "game/security/CRijndael.h"
#include "game/security/DataSecurity.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace {

DataSecurity& sec() {
    return *DataSecurity::getDataSecurity();
}

class DataSecurityTest : public ::testing::Test {
protected:
    void SetUp() override { DataSecurity::registerSettings(); }
    // Settings outlive a test, so an override such as the key "AB" or the modulus "-3" would
    // otherwise change the results of tests that run later.
    void TearDown() override {
        fw::Settings& s = fw::Settings::instance();
        s.unset(DataSecurity::kAssetKeySetting);
        s.unset(DataSecurity::kLedgerKeySetting);
        s.unset(DataSecurity::kCheckModulusSetting);
    }
};

// [SECTION] Settings

TEST_F(DataSecurityTest, SecretsHaveShippedShapesAndAreMasked) {
    EXPECT_EQ(sec().assetKey().size(), 12u);
    EXPECT_EQ(sec().ledgerKey().size(), 15u);
    EXPECT_GT(sec().checkModulus(), 1);
    const auto dump = fw::Settings::instance().describe();
    for (const char* key : {DataSecurity::kAssetKeySetting, DataSecurity::kLedgerKeySetting,
                            DataSecurity::kCheckModulusSetting}) {
        EXPECT_TRUE(fw::Settings::instance().isSecret(key)) << key;
        ASSERT_TRUE(dump.count(key)) << key;
        EXPECT_EQ(dump.at(key), "***") << key;
    }
}

TEST_F(DataSecurityTest, RegistersDefaultsLazilyAfterASettingsReset) {
    // This wipes the registration made in SetUp. The next accessor has to register the defaults
    // again, including the mark that makes the key a secret, or the key would show in a settings
    // dump.
    fw::Settings::instance().reset();
    EXPECT_EQ(sec().assetKey().size(), 12u);
    EXPECT_TRUE(fw::Settings::instance().isSecret(DataSecurity::kAssetKeySetting));
}

// [SECTION] Scrambler

TEST_F(DataSecurityTest, ScramblerXorsWithTheRepeatingAssetKeyAndIsItsOwnInverse) {
    const std::string key = sec().assetKey();
    // XOR with zero yields the key byte itself, so the buffer reads back the repeating key: byte
    // 12 is key[0] again, and 30 bytes cover two and a half repetitions.
    std::vector<std::uint8_t> zeros(30, 0);
    sec().fileDecryBuf(zeros.data(), zeros.size());
    for (std::size_t i = 0; i < zeros.size(); ++i)
        ASSERT_EQ(zeros[i], static_cast<std::uint8_t>(key[i % 12])) << i;

    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 7);
    std::vector<std::uint8_t> copy = data;
    sec().fileDecryBuf(copy.data(), copy.size());
    EXPECT_NE(copy, data);
    // The second pass cancels the first only because each call starts at the beginning of the key.
    // 1000 is not a multiple of 12, so a key position carried over from the first call would break
    // this.
    sec().fileDecryBuf(copy.data(), copy.size());
    EXPECT_EQ(copy, data);
}

TEST_F(DataSecurityTest, ScramblerFollowsTheSetting) {
    fw::Settings::instance().set(DataSecurity::kAssetKeySetting, "AB");
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    sec().fileDecryBuf(bytes, 4);
    // With a two-character key, bytes 2 and 3 wrap to its start; a key length fixed at 12 would
    // fail here.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "ABAB");
}

TEST_F(DataSecurityTest, ImageDescramblerTouchesOnlyTheFirst100Bytes) {
    auto descramble = DataSecurity::imageDescrambler();
    std::vector<std::uint8_t> image(300, 0);
    descramble(image.data(), image.size());
    std::vector<std::uint8_t> expect(300, 0);
    // Only 100 of the 300 zero bytes are scrambled in the expected image, so a descrambler that
    // went on to byte 100 or beyond would show up as a non-zero byte.
    sec().fileDecryBuf(expect.data(), 100);
    EXPECT_EQ(image, expect);

    std::vector<std::uint8_t> tiny(5, 0);
    descramble(tiny.data(), tiny.size());
    std::vector<std::uint8_t> tinyExpect(5, 0);
    sec().fileDecryBuf(tinyExpect.data(), 5);
    EXPECT_EQ(tiny, tinyExpect) << "a file shorter than 100 bytes is descrambled whole, no further";
}

// [SECTION] Protected numbers

TEST_F(DataSecurityTest, ProtectedNumbersRoundTrip) {
    // Each value is read back both as a number and as decimal text. INT_MAX is the upper end
    // because the text reader refuses results beyond int.
    for (long long v : {0LL, 1LL, 2LL, 36LL, 37LL, 38LL, 100LL, 999LL, 123456LL, 1000000000LL,
                        static_cast<long long>(INT_MAX)}) {
        const long long s = sec().encaptyDataNum(v);
        EXPECT_EQ(sec().decaptyDataNum(s), v) << v;
        EXPECT_EQ(sec().decodeStoredAmount(std::to_string(s)), v) << v;
    }
}

// Changing the stored number by one breaks the check, except where the
// form itself makes neighbours valid: with r = v mod m, s + 1 is the form of
// v + 1 when r = m - 1, and s - 1 the form of v - 1 when r = 0 (v > 0).
TEST_F(DataSecurityTest, StoredNumberChangedByOneReadsAsZero) {
    const long long m = sec().checkModulus();
    // The range covers both exceptions several times. Were the modulus 10, v would run from 1 to
    // 52, with remainder 9 at 9, 19, 29, 39 and 49, and remainder 0 at 10 to 50. It starts at 1
    // because 0 has no valid lower neighbour.
    for (long long v = 1; v < 5 * m + 3; ++v) {
        const long long s = sec().encaptyDataNum(v);
        const long long up = sec().decaptyDataNum(s + 1);
        const long long down = sec().decaptyDataNum(s - 1);
        if (v % m == m - 1) {
            EXPECT_EQ(up, v + 1) << v;
        } else {
            EXPECT_EQ(up, 0) << v;
        }
        if (v % m == 0) {
            EXPECT_EQ(down, v - 1) << v;
        } else {
            EXPECT_EQ(down, 0) << v;
        }
    }
    EXPECT_EQ(sec().decaptyDataNum(-5), 0);
    // The same check through the text reader. It relies on 500 not leaving remainder m - 1; a
    // modulus that divides 501, such as 3, would make this read 501.
    EXPECT_EQ(sec().decodeStoredAmount(std::to_string(sec().encaptyDataNum(500) + 1)), 0);
}

TEST_F(DataSecurityTest, StoredAmountTextEdgeCases) {
    EXPECT_EQ(sec().decodeStoredAmount(""), 0);
    EXPECT_EQ(sec().decodeStoredAmount("0"), 0);
    EXPECT_EQ(sec().decodeStoredAmount("99999999999999999999999999"), 0) << "out of range reads as 0";
    // The number itself is protected correctly, but 3000000000 is above INT_MAX (2147483647), so
    // the reader refuses it after decoding.
    EXPECT_EQ(sec().decodeStoredAmount(std::to_string(sec().encaptyDataNum(3000000000LL))), 0)
        << "beyond int reads as 0";
}

// [SECTION] Older AES form

std::string oldForm(const std::string& key, const std::string& plain) {
    // The text is padded with zeros to 128 bytes, eight AES blocks, and the zeros also end the
    // string after decryption. The copies are unchecked: callers must pass at most 128 bytes of
    // text and 16 of key. A 15-character key leaves the last key byte zero.
    char padded[128] = {};
    std::memcpy(padded, plain.data(), plain.size());
    char keyBytes[16] = {};
    std::memcpy(keyBytes, key.data(), key.size());
    CRijndael aes;
    EXPECT_TRUE(aes.MakeKey(keyBytes, nullptr, 16, 16));
    char cipher[128] = {};
    EXPECT_TRUE(aes.Encrypt(padded, cipher, 128, CRijndael::ECB));
    // 128 bytes become 256 digits, plus the terminating zero that the conversion to std::string
    // stops at.
    char hex[257] = {};
    CRijndael::CharStr2HexStr(reinterpret_cast<unsigned char*>(cipher), hex, 128);
    return hex;
}

TEST_F(DataSecurityTest, OlderHexadecimalAesFormDecodes) {
    const std::string key = sec().ledgerKey();
    const std::string hex = oldForm(key, "4321");
    ASSERT_EQ(hex.size(), 256u);
    EXPECT_EQ(sec().encaptyData(key, "4321"), hex);
    EXPECT_EQ(sec().decaptyData(key, hex), "4321");
    EXPECT_EQ(sec().decodeStoredAmount(hex), 4321);

    std::string upper = hex;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(sec().decodeStoredAmount(upper), 4321);

    EXPECT_EQ(sec().decodeStoredAmount(oldForm(key, "-20")), 0) << "a negative result reads as 0";
    // This key has the same 15 characters in length as the real one, so only its content can make
    // the result differ.
    EXPECT_EQ(sec().decodeStoredAmount(oldForm("another key 15c", "77")), 0)
        << "another key gives garbage, not 77";
}

TEST_F(DataSecurityTest, OlderFormFailuresReadAsZero) {
    const std::string key = sec().ledgerKey();
    const std::string hex = oldForm(key, "4321");
    // A failure shows as the text "0" from decaptyData and as the number 0 from
    // decodeStoredAmount. 254 digits are still whole bytes, so that case is refused for its length
    // and not for an odd digit.
    EXPECT_EQ(sec().decaptyData(key, hex.substr(0, 255)), "0") << "shorter than 256 digits";
    EXPECT_EQ(sec().decodeStoredAmount(hex.substr(0, 254)), 0);
    std::string bad = hex;
    bad[100] = 'g';
    EXPECT_EQ(sec().decodeStoredAmount(bad), 0) << "not hexadecimal";
    EXPECT_EQ(sec().decaptyData("", hex), "0") << "a key that cannot be made";
    // Keys are limited to 16 bytes, and 17 characters must be refused, not cut short.
    EXPECT_EQ(sec().decaptyData(std::string(17, 'k'), hex), "0");
    EXPECT_EQ(sec().decodeStoredAmount("12a"), 0);
}

TEST_F(DataSecurityTest, SecretsAreNeverLogged) {
    // The capture must exist before the calls below, which are given bad input or a bad modulus to
    // provoke log messages.
    fw::LogCapture capture;
    const std::string key = sec().ledgerKey();
    (void)sec().decodeStoredAmount("xyz");
    (void)sec().decaptyData("", "00");
    fw::Settings::instance().set(DataSecurity::kCheckModulusSetting, "-3");
    (void)sec().encaptyDataNum(5);
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.message.find(key), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(sec().assetKey()), std::string::npos) << line.message;
    }
    // Shows that something was logged under this tag; with no lines at all the loop above would
    // pass without checking anything.
    EXPECT_TRUE(capture.has("SEC"));
}

}  // namespace
