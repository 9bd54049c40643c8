// The `stonewarden` command line. Parsing is pure (no files are touched);
// every flag also has a settings key, so stonewarden.ini and STONEWARDEN_*
// variables can set the same things (flags win):
//
//   flag              settings key   value
//   --window WxH      window         "800x480" (the device's window)
//   --lang en|cn      lang           "en" or "cn"
//   --data-dir DIR    data_dir       writable data (default: XDG data home/stonewarden)
//   --assets DIR      assets         the asset folder (default: the build's assets)
//   --seed N          seed           the random seed (default: from the clock)
//   --log LEVEL       log            debug, info, warn or error (default: warn)
//   --config FILE     (none)         the settings file to read instead of DATA_DIR/stonewarden.ini
//   --battle LEVEL[:DIFFICULTY]      start that battle at once (QuickStart.h)
//   --monkey N        random input events (Monkey.h), headless
//   --record FILE     write a recording of the run; --replay FILE plays one back (Replay.h)
//   --headless, --script FILE|-, --help, --version
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/BattleChoice.h"

namespace driver {

struct WindowSize {
    int width = 800;
    int height = 480;
};

// The most events one --monkey run sends.
inline constexpr long long kMaxMonkeyEvents = 100000000;

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string script;  // "" none, "-" standard input, else a file
    std::string config;  // "" = DATA_DIR/stonewarden.ini
    std::optional<BattleChoice> battle;  // --battle, already checked
    long long monkey = 0;                // --monkey N (0: no monkey)
    std::string record;                  // --record FILE
    std::string replay;                  // --replay FILE
    // Flags given on the command line, as settings key -> value (already
    // checked with checkSetting).
    std::vector<std::pair<std::string, std::string>> settings;
};

struct CommandLineResult {
    Options options;
    std::string error;  // "" when the command line is good
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Parses argv[1..argc). Accepts "--flag value" and "--flag=value".
[[nodiscard]] CommandLineResult parseCommandLine(int argc, const char* const* argv);

// The usage text printed by --help and after every command line error.
[[nodiscard]] std::string usageText();

// Checks the value of a settings key that has a flag (window, lang, seed,
// log); "" when good, else a message naming the key and the value. Keys
// without a rule are accepted.
[[nodiscard]] std::string checkSetting(const std::string& key, const std::string& value);

// "800x480" -> {800, 480}; nullopt when malformed or outside 64..8192.
[[nodiscard]] std::optional<WindowSize> parseWindowSize(const std::string& text);

}  // namespace driver
