// Process settings: string keys to string values, in four layers, each
// overriding the one before: built-in defaults (registered by the code that
// owns the key), "stonewarden.ini" in the data dir (`key = value` lines,
// `#` or `;` comments, `[section]` headers prefix keys as "section.key"),
// STONEWARDEN_* environment variables (STONEWARDEN_NET_MAIN_HOST sets
// "net.main_host": lower-cased, the first '_' after the prefix groups into a
// section when a default of that name exists), then command-line overrides.
//
// Keys registered as secret are never logged or dumped; `describe()` masks
// them. A key declared a number with `setIntRange` is checked by
// `checkRanges()` in every layer, so a bad value can stop the start.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Settings {
public:
    static Settings& instance();

    // Registers a built-in default (keeps an existing default of that key
    // when `overwrite` is false). Secret keys are masked in dumps.
    void setDefault(const std::string& key, const std::string& value, bool secret = false);
    // Sets a value at the highest layer (command line, tests).
    void set(const std::string& key, const std::string& value);
    void unset(const std::string& key);

    // Declares `key` a whole number in [min, max] (see checkRanges, getInt).
    void setIntRange(const std::string& key, long long min, long long max);

    // A settings file larger than this is refused whole.
    static constexpr std::uintmax_t kMaxIniBytes = 1024 * 1024;
    // Reads an ini file. False, with the reason in `why` (when given), and
    // nothing taken when the file cannot be opened, is not a regular file
    // (a folder, a device, a pipe) or is larger than kMaxIniBytes; a missing
    // file is not an error for the caller that merely tries. A leading UTF-8
    // byte-order mark is skipped. A line that is neither blank, a comment, a
    // `[section]` header nor `key = value` (a key of letters, digits, '_',
    // '.' and '-'; no control bytes anywhere) is skipped with a warning that
    // names the file and the line.
    bool loadIni(const std::string& path, std::string* why = nullptr);
    // Applies STONEWARDEN_* variables from `environ`.
    void loadEnvironment();

    [[nodiscard]] bool has(const std::string& key) const;
    [[nodiscard]] std::string get(const std::string& key, const std::string& fallback = "") const;
    // The same without a copy (for per-frame readers): valid until the
    // settings next change, or as long as `fallback` when that is returned.
    [[nodiscard]] const std::string& view(const std::string& key, const std::string& fallback) const;
    // A whole number, decimal or "0x" hexadecimal, with nothing after it;
    // `fallback` when the value is not one or lies outside the key's range.
    [[nodiscard]] long long getInt(const std::string& key, long long fallback = 0) const;
    [[nodiscard]] double getDouble(const std::string& key, double fallback = 0) const;
    [[nodiscard]] bool getBool(const std::string& key, bool fallback = false) const;
    [[nodiscard]] bool isSecret(const std::string& key) const;

    // Every key with its effective value, secrets as "***".
    [[nodiscard]] std::map<std::string, std::string> describe() const;
    // One message per key whose effective value is not a whole number in
    // its declared range ("setting 'k': 'v' is not a whole number in a..b").
    [[nodiscard]] std::vector<std::string> checkRanges() const;
    // The whole number `text` spells (as getInt reads it), if any.
    [[nodiscard]] static std::optional<long long> parseInt(std::string_view text);

    // Forgets every layer (tests).
    void reset();

private:
    struct Entry {
        std::string defaultValue;
        bool hasDefault = false;
        std::string fileValue;
        bool hasFile = false;
        std::string envValue;
        bool hasEnv = false;
        std::string overrideValue;
        bool hasOverride = false;
        bool secret = false;
        std::optional<std::pair<long long, long long>> range;  // of a number key
    };
    const Entry* find(const std::string& key) const;
    void parseIni(std::string_view text, const std::string& path);
    std::map<std::string, Entry> entries_;
};

}  // namespace fw
