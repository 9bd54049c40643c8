/*
 * Guards stored amounts and scrambles asset buffers with secrets read from fw::Settings at each
 * use, so the object itself keeps no state. The two number forms meet in decodeStoredAmount():
 * plain digits go to decaptyDataNum(), other text goes through decaptyData() and CRijndael and is
 * then read as a decimal. Input that cannot be read comes back as 0 or the text "0", which a
 * caller cannot tell from a real zero amount. Each read of a setting first passes
 * ensureSettings(), so no set-up call has to come before it.
 */
#include "game/security/DataSecurity.h"

#include <climits>
#include <cstring>
#include <vector>

#include "game/security/CRijndael.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace {

// The values every shipped asset and stored database was made with.
constexpr const char* kShippedAssetKey = "sW9kT2q!vLmZ";
constexpr const char* kShippedLedgerKey = "Lg7$Rk2@Wn5%Qe8";
constexpr long long kShippedModulus = 37;
constexpr const char* kPlaceholder = "0";

// Owned here. Pointers handed out by getDataSecurity() dangle after destroyDataSecurity(), and the
// next call builds a new object.
DataSecurity* g_instance = nullptr;

void ensureSettings() {
    // A key registered by registerSettings() is marked secret; a key that is
    // not secret has no built-in default yet (or lost it in a reset).
    if (!fw::Settings::instance().isSecret(DataSecurity::kAssetKeySetting)) DataSecurity::registerSettings();
}

void xorWithKey(std::uint8_t* bytes, std::size_t length, const std::string& key) {
    if (!bytes || length == 0) return;
    if (key.empty()) {
        FW_LOGD("SEC", "asset key setting is empty; %zu bytes left unscrambled", length);
        return;
    }
    // Byte i takes key character i mod k; the index cycles instead of
    // dividing per byte (whole database files pass through here).
    const std::size_t k = key.size();
    // The key index restarts at 0 on every call, so a buffer has to be passed from its first byte.
    // With a 12-character key, byte 12 takes character 0 again; a piece cut at byte 5 would meet
    // the wrong characters unless the whole buffer were passed.
    std::size_t j = 0;
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] ^= static_cast<std::uint8_t>(key[j]);
        if (++j == k) j = 0;
    }
}

// True for empty text as well, which sends an empty amount down the protected-number path, where
// it reads as 0.
bool allDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Leading decimal number of `text` (optional blanks and sign first), the
// way a C library reads it; false on overflow of long long.
bool leadingNumber(std::string_view text, long long& out) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // The index moves past either sign, but only a minus sets the flag.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. With 922337203685477580
        // read so far, a next digit 7 just fits LLONG_MAX, while 8 is refused. On refusal `out` is
        // left as it was.
        if (value > (LLONG_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    // Text without a leading digit still succeeds with 0, and anything after the digits is
    // ignored: "12ab" gives 12.
    out = negative ? -value : value;
    return true;
}

bool makeLedgerCipher(CRijndael& aes, std::string_view key) {
    if (key.empty() || key.size() > 16) {
        FW_LOGD("SEC", "AES key of %zu bytes cannot be made (1 to 16 needed)", key.size());
        return false;
    }
    // Shorter keys are filled up with zero bytes, since MakeKey() reads exactly 16. The null chain
    // has no effect on the results here because both users of this cipher run it in ECB mode.
    char padded[16] = {};
    std::memcpy(padded, key.data(), key.size());
    return aes.MakeKey(padded, nullptr, 16, 16);
}

}  // namespace

DataSecurity* DataSecurity::getDataSecurity() {
    if (!g_instance) g_instance = new DataSecurity();
    return g_instance;
}

void DataSecurity::destroyDataSecurity() {
    delete g_instance;
    g_instance = nullptr;
}

void DataSecurity::registerSettings() {
    fw::Settings& s = fw::Settings::instance();
    // ensureSettings() checks the secret mark of the asset key alone, so all three must be
    // registered together for that check to cover the others.
    s.setDefault(kAssetKeySetting, kShippedAssetKey, true);
    s.setDefault(kLedgerKeySetting, kShippedLedgerKey, true);
    s.setDefault(kCheckModulusSetting, std::to_string(kShippedModulus), true);
}

std::string DataSecurity::assetKey() const {
    ensureSettings();
    return fw::Settings::instance().get(kAssetKeySetting);
}

std::string DataSecurity::ledgerKey() const {
    ensureSettings();
    return fw::Settings::instance().get(kLedgerKeySetting);
}

long long DataSecurity::checkModulus() const {
    ensureSettings();
    const long long m = fw::Settings::instance().getInt(kCheckModulusSetting, kShippedModulus);
    // Bounded so that v * m of any int balance stays far inside long long.
    if (m <= 0 || m > 1000000) {
        FW_LOGD("SEC", "check modulus setting is out of range; the built-in one is used");
        return kShippedModulus;
    }
    return m;
}

// [SECTION] Scrambler

std::uint8_t* DataSecurity::fileDecryBuf(std::uint8_t* bytes, std::size_t length) const {
    xorWithKey(bytes, length, assetKey());
    return bytes;
}

char* DataSecurity::fileDecryBuf(char* bytes, std::size_t length) const {
    xorWithKey(reinterpret_cast<std::uint8_t*>(bytes), length, assetKey());
    return bytes;
}

std::function<void(std::uint8_t*, std::size_t)> DataSecurity::imageDescrambler() {
    // Captures nothing and looks the singleton up at each call, so the function object stays
    // usable even after destroyDataSecurity().
    return [](std::uint8_t* data, std::size_t n) {
        getDataSecurity()->fileDecryBuf(data, n < kImageScrambledBytes ? n : kImageScrambledBytes);
    };
}

// [SECTION] Protected numbers

long long DataSecurity::encaptyDataNum(long long v) const {
    const long long m = checkModulus();
    // The remainder is never larger in size than v, so the result stays within v * (m + 1), and
    // dividing the limits by m + 1 rules out overflow beforehand.
    if (v > LLONG_MAX / (m + 1) || v < LLONG_MIN / (m + 1)) {
        FW_LOGD("SEC", "amount %lld too large to protect; stored as 0", v);
        return 0;
    }
    // With m = 10, 123 becomes 1230 + 3 = 1233. The last term serves as a check value for
    // decaptyDataNum(). A negative v gives a negative or zero result, which that method reads as
    // 0.
    return v * m + v % m;
}

long long DataSecurity::decaptyDataNum(long long s) const {
    if (s < 0) return 0;
    const long long m = checkModulus();
    // The product v * m leaves no remainder, so s mod m is the check value itself. With m = 10,
    // 1233 gives r = 3 and q = 123, and 123 mod 10 matches; 1234 gives r = 4 with the same q and
    // reads as 0.
    const long long r = s % m;
    const long long q = (s - r) / m;
    return q % m == r ? q : 0;
}

std::string DataSecurity::encaptyDataText(long long v) const {
    return std::to_string(encaptyDataNum(v));
}

// [SECTION] Older AES form

std::string DataSecurity::decaptyData(std::string_view key, std::string_view hexText) const {
    CRijndael aes;
    if (!makeLedgerCipher(aes, key)) return kPlaceholder;
    if (hexText.size() < 2 * kOldFormBytes) {
        FW_LOGD("SEC", "older amount form has %zu hex digits, %zu needed; read as 0", hexText.size(),
                2 * kOldFormBytes);
        return kPlaceholder;
    }
    // Copied because HexStr2CharStr() takes a bare pointer and a string_view need not end in a
    // zero. Digits past the first 256 are dropped.
    const std::string digits(hexText.substr(0, 2 * kOldFormBytes));
    unsigned char cipher[kOldFormBytes] = {};
    if (!CRijndael::HexStr2CharStr(digits.c_str(), cipher, static_cast<int>(kOldFormBytes))) {
        FW_LOGD("SEC", "older amount form is not hexadecimal; read as 0");
        return kPlaceholder;
    }
    // The bounded length search also copes with a plain text that fills all 128 bytes without a
    // zero.
    char plain[kOldFormBytes + 1] = {};
    if (!aes.Decrypt(reinterpret_cast<const char*>(cipher), plain, kOldFormBytes, CRijndael::ECB))
        return kPlaceholder;
    return std::string(plain, strnlen(plain, kOldFormBytes));
}

std::string DataSecurity::encaptyData(std::string_view key, std::string_view plain) const {
    CRijndael aes;
    // A length of exactly 128 is refused too, so at least one padding zero remains to mark the end
    // for decaptyData().
    if (plain.size() >= kOldFormBytes || !makeLedgerCipher(aes, key)) return "";
    char padded[kOldFormBytes] = {};
    std::memcpy(padded, plain.data(), plain.size());
    char cipher[kOldFormBytes] = {};
    if (!aes.Encrypt(padded, cipher, kOldFormBytes, CRijndael::ECB)) return "";
    char hex[2 * kOldFormBytes + 1] = {};
    CRijndael::CharStr2HexStr(reinterpret_cast<const unsigned char*>(cipher), hex,
                              static_cast<int>(kOldFormBytes));
    return hex;
}

// [SECTION] Stored amounts

int DataSecurity::decodeStoredAmount(std::string_view text) const {
    long long value = 0;
    if (allDigits(text)) {
        if (!leadingNumber(text, value)) return 0;
        value = decaptyDataNum(value);
    } else if (!leadingNumber(decaptyData(ledgerKey(), text), value)) {
        return 0;
    }
    // Values past INT_MAX become 0 instead of being clamped or wrapped by the cast.
    return value < 0 || value > INT_MAX ? 0 : static_cast<int>(value);
}
