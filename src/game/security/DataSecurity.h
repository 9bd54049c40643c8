// The game's secured values: the asset scrambler (configuration files, the
// game database at rest, the first bytes of every image), the protected
// number form of stored diamond amounts, and the older AES form of those
// amounts.
//
// The three secrets live in fw::Settings, registered as secret (never
// logged or dumped); their built-in defaults are the values every shipped
// asset and stored database was made with:
//   "security.asset_key"      12 ASCII characters, the scrambler's key
//   "security.ledger_key"     15 ASCII characters; with one zero byte the
//                             16-byte AES-128 key of the older number form
//   "security.check_modulus"  m, a small positive integer
// Call DataSecurity::registerSettings() at start, before the ini file and
// the environment are read (STONEWARDEN_SECURITY_ASSET_KEY then maps to
// "security.asset_key"); every operation also registers them on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class DataSecurity {
public:
    static constexpr const char* kAssetKeySetting = "security.asset_key";
    static constexpr const char* kLedgerKeySetting = "security.ledger_key";
    static constexpr const char* kCheckModulusSetting = "security.check_modulus";
    // Length of the older form's cipher text: 128 bytes, 256 hex digits.
    static constexpr std::size_t kOldFormBytes = 128;

    // The singleton (created on first use, lives until destroyDataSecurity).
    [[nodiscard]] static DataSecurity* getDataSecurity();
    static void destroyDataSecurity();

    // Registers the built-in defaults of the three secret settings (again:
    // harmless). Idempotent; keeps values set from files, environment or
    // the command line.
    static void registerSettings();

    // [SECTION] Scrambler
    // XORs every byte i of `bytes` with asset-key character i mod key
    // length, in place, and returns `bytes`. Its own inverse: the same call
    // scrambles and descrambles. Null or empty buffers are left alone.
    std::uint8_t* fileDecryBuf(std::uint8_t* bytes, std::size_t length) const;
    char* fileDecryBuf(char* bytes, std::size_t length) const;
    // The image form: only the first min(100, n) bytes pass the scrambler.
    // A function object for fw::TextureCache::setDescrambler; it reads the
    // asset key when called, so a changed setting takes effect at once.
    [[nodiscard]] static std::function<void(std::uint8_t*, std::size_t)> imageDescrambler();
    static constexpr std::size_t kImageScrambledBytes = 100;

    // [SECTION] Protected numbers
    // v * m + (v mod m).
    [[nodiscard]] long long encaptyDataNum(long long v) const;
    // q = (s - s mod m) / m when q mod m equals s mod m, else 0. Negative s
    // reads as 0.
    [[nodiscard]] long long decaptyDataNum(long long s) const;
    // The decimal text of encaptyDataNum(v), as stored in the database.
    [[nodiscard]] std::string encaptyDataText(long long v) const;

    // [SECTION] Older AES form
    // Decrypts the first 256 hexadecimal digits of `hexText` (128 bytes,
    // eight ECB blocks, AES-128 with `key` padded with zero bytes to 16)
    // and returns the plain text up to its first zero byte. When the key
    // cannot be made (empty or longer than 16 bytes), the text is shorter
    // than 256 digits, or a digit is not hexadecimal, the result is the
    // placeholder "0".
    [[nodiscard]] std::string decaptyData(std::string_view key, std::string_view hexText) const;
    // The inverse, for tools and tests: `plain` (at most 127 bytes) zero
    // padded to 128 bytes, encrypted and written as 256 hex digits; "" when
    // the key cannot be made or the text is too long.
    [[nodiscard]] std::string encaptyData(std::string_view key, std::string_view plain) const;

    // [SECTION] Stored amounts
    // Reads a stored amount (the global row's balance, a ledger coin): a
    // text of decimal digits only is a protected number (decaptyDataNum;
    // an out-of-range number reads as 0); any other text is the older form,
    // decrypted with the ledger key and read as a decimal number. Negative
    // results and results beyond int read as 0. The empty text reads as 0.
    [[nodiscard]] int decodeStoredAmount(std::string_view text) const;

    // The current values of the settings (for the code that needs the raw
    // key, such as the asset generator). Never log them.
    [[nodiscard]] std::string assetKey() const;
    [[nodiscard]] std::string ledgerKey() const;
    [[nodiscard]] long long checkModulus() const;

private:
    DataSecurity() = default;
};
