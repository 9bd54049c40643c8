// Process settings: string keys to string values, in four layers, each
// overriding the one before: built-in defaults (registered by the code that
// owns the key), "stonewarden.ini" in the data dir (`key = value` lines,
// `#` or `;` comments, `[section]` headers prefix keys as "section.key"),
// STONEWARDEN_* environment variables (STONEWARDEN_NET_MAIN_HOST sets
// "net.main_host": lower-cased, the first '_' after the prefix groups into a
// section when a default of that name exists), then command-line overrides.
//
// Keys registered as secret are never logged or dumped; `describe()` masks
// them.
#pragma once

#include <map>
#include <string>
#include <string_view>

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

    // Reads an ini file; false (and a debug log line) when it cannot be read.
    // A missing file is not an error for the caller that merely tries.
    bool loadIni(const std::string& path);
    // Applies STONEWARDEN_* variables from `environ`.
    void loadEnvironment();

    [[nodiscard]] bool has(const std::string& key) const;
    [[nodiscard]] std::string get(const std::string& key, const std::string& fallback = "") const;
    [[nodiscard]] long long getInt(const std::string& key, long long fallback = 0) const;
    [[nodiscard]] double getDouble(const std::string& key, double fallback = 0) const;
    [[nodiscard]] bool getBool(const std::string& key, bool fallback = false) const;
    [[nodiscard]] bool isSecret(const std::string& key) const;

    // Every key with its effective value, secrets as "***".
    [[nodiscard]] std::map<std::string, std::string> describe() const;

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
    };
    const Entry* find(const std::string& key) const;
    std::map<std::string, Entry> entries_;
};

}  // namespace fw
