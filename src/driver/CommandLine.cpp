/*
 * Turns argv into an Options record in one pass over a flag table, which also supplies the option
 * list of the help text. Each argument is split at its "=", looked up in the table and handed to
 * setSwitch or take according to its kind. A value whose flag has a settings key passes
 * checkSetting and is kept as text in Options::settings; the others go to fields of their own.
 * Errors travel as strings, empty meaning good, and the first one ends the parse.
 */
#include "driver/CommandLine.h"

#include <charconv>
#include <cstring>

#include "platform/base/Clock.h"

namespace driver {

namespace {

enum class Kind { Switch, Value };

struct Flag {
    const char* name;
    Kind kind;
    const char* settingsKey;  // null: handled by the parser itself
    // Empty for a switch but never null: usageText reads its first character, and the "needs a
    // value" messages print it.
    const char* metavar;
    const char* help;
};

// A Value row with a null settings key needs its own branch in take, because the code after those
// branches turns the key into a std::string. A new Switch row needs its line in setSwitch. The
// help prints the rows in this order.
constexpr Flag kFlags[] = {
    {"--help", Kind::Switch, nullptr, "", "print this help and exit"},
    {"--version", Kind::Switch, nullptr, "", "print the version and exit"},
    {"--headless", Kind::Switch, nullptr, "", "no window: fixed 60 Hz steps, virtual clock, recording audio"},
    {"--script", Kind::Value, nullptr, "FILE|-", "run the driver script FILE (- reads standard input)"},
    {"--window", Kind::Value, "window", "WxH", "the device's window size (default 800x480)"},
    {"--lang", Kind::Value, "lang", "en|cn", "the game's language (default en)"},
    {"--data-dir", Kind::Value, "data_dir", "DIR",
     "writable data folder (default ~/.local/share/stonewarden)"},
    {"--assets", Kind::Value, "assets", "DIR", "asset folder (default: ../share/stonewarden, else the build's)"},
    {"--seed", Kind::Value, "seed", "N", "seed of the random source (default: from the clock)"},
    {"--config", Kind::Value, nullptr, "FILE", "settings file to read instead of DATA_DIR/stonewarden.ini"},
    {"--battle", Kind::Value, nullptr, "LEVEL[:DIFF]",
     "start battle LEVEL (1..15) on DIFF (1..3, default 1) at once"},
    {"--log", Kind::Value, "log", "LEVEL", "log threshold: debug, info, warn or error (default warn)"},
    {"--monkey", Kind::Value, nullptr, "N",
     "headless: N random input events from a first start, then the invariants checked"},
    {"--record", Kind::Value, nullptr, "FILE", "write the run's recording to FILE (a replay file)"},
    {"--replay", Kind::Value, nullptr, "FILE", "play the recording FILE back and compare its final dumps"},
};

// The keys of the window, printed after the options.
constexpr const char* kWindowKeys =
    "\nIn the window: left mouse button = touch; Esc or Backspace = back; F1 = menu;\n"
    "mouse wheel = zoom the battle map; Space = pause or resume the battle; F = battle speed;\n"
    "F11 = full screen on or off; F12 = screenshot into the data folder.\n";

const Flag* findFlag(const std::string& name) {
    for (const Flag& f : kFlags) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

// True only when the whole text is one decimal number: "12x" stops at the x and fails the end
// check, and an empty or overflowing text sets ec. "12x" has still written 12 to out, so read out
// only after true.
bool parseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Stores one flag's value; "" or an error message.
std::string take(const Flag& flag, const std::string& value, Options& options) {
    // Options uses "" for "not given", so an empty value, as in "--script=", must not be stored.
    if (value.empty()) return std::string(flag.name) + " needs a value (" + flag.metavar + ")";
    if (std::strcmp(flag.name, "--script") == 0) {
        options.script = value;
        return {};
    }
    if (std::strcmp(flag.name, "--config") == 0) {
        options.config = value;
        return {};
    }
    if (std::strcmp(flag.name, "--monkey") == 0) {
        long long n = 0;
        // parseInt stands first so that n is compared only once it was read. 0 is refused because
        // Options::monkey uses it for "no monkey".
        if (!parseInt(value, n) || n < 1 || n > kMaxMonkeyEvents)
            return "--monkey: bad event count '" + value + "' (1.." + std::to_string(kMaxMonkeyEvents) + ")";
        options.monkey = n;
        return {};
    }
    if (std::strcmp(flag.name, "--record") == 0) {
        options.record = value;
        return {};
    }
    if (std::strcmp(flag.name, "--replay") == 0) {
        options.replay = value;
        return {};
    }
    if (std::strcmp(flag.name, "--battle") == 0) {
        // Filled in a local, so options.battle stays unset when the argument is refused.
        BattleChoice choice;
        std::string err = parseBattleArgument(value, choice);
        if (!err.empty()) return "--battle: " + err;
        options.battle = choice;
        return {};
    }
    std::string err = checkSetting(flag.settingsKey, value);
    if (!err.empty()) return std::string(flag.name) + ": " + err;
    // Kept as the text given, not as a parsed number. A flag given twice adds two pairs, in
    // command line order.
    options.settings.emplace_back(flag.settingsKey, value);
    return {};
}

void setSwitch(const Flag& flag, Options& options) {
    if (std::strcmp(flag.name, "--help") == 0) options.help = true;
    if (std::strcmp(flag.name, "--version") == 0) options.version = true;
    if (std::strcmp(flag.name, "--headless") == 0) options.headless = true;
}

}  // namespace

std::optional<WindowSize> parseWindowSize(const std::string& text) {
    // Splits at the first small x: "800x480x2" leaves "480x2" for the height, which parseInt
    // refuses, as it does the empty side of "800x".
    size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    long long w = 0, h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) return std::nullopt;
    // Checked while still long long, so the casts below cannot wrap: 4294967360 would otherwise
    // become a width of 64.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return std::nullopt;
    return WindowSize{static_cast<int>(w), static_cast<int>(h)};
}

// The message does not name the flag; take puts that in front, as in "--lang: bad language 'fr'
// (en or cn)".
std::string checkSetting(const std::string& key, const std::string& value) {
    if (key == "window" && !parseWindowSize(value)) {
        return "bad window size '" + value + "' (WIDTHxHEIGHT, each 64..8192, e.g. 1024x768)";
    }
    if (key == "lang" && value != "en" && value != "cn") return "bad language '" + value + "' (en or cn)";
    long long n = 0;
    if (key == "seed" && (!parseInt(value, n) || n < 0))
        return "bad seed '" + value + "' (a whole number >= 0)";
    // Decimal only, as a recording writes it (the settings' own reading
    // would take 0x10 too).
    if (key == "clock_start" && (!parseInt(value, n) || n < 0 || n > fw::Clock::kMaxStartMillis))
        return "'" + value + "' is not a whole number in 0.." + std::to_string(fw::Clock::kMaxStartMillis) +
               " (decimal milliseconds since the epoch)";
    if (key == "log" && value != "debug" && value != "info" && value != "warn" && value != "error") {
        return "bad log level '" + value + "' (debug, info, warn or error)";
    }
    return {};
}

// Options read before a failing argument stay in the result, so ask ok() before using them.
CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    CommandLineResult result;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Only the first "=" splits: "--script=a=b" has the value "a=b". inlineValue is kept apart
        // from value because "--seed=" is empty and still must not take the next argument.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = findFlag(arg);
        if (!flag) {
            result.error =
                arg.rfind("-", 0) == 0 ? "unknown option '" + arg + "'" : "unexpected argument '" + arg + "'";
            return result;
        }
        if (flag->kind == Kind::Switch) {
            // "--headless=0" is refused here; otherwise it would turn the switch on.
            if (inlineValue) {
                result.error = std::string(flag->name) + " takes no value";
                return result;
            }
            setSwitch(*flag, result.options);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                result.error = std::string(flag->name) + " needs a value (" + flag->metavar + ")";
                return result;
            }
            // Moving i on keeps the value from being read as a flag itself. It is taken as it
            // stands, so "-" works after --script.
            value = argv[++i];
        }
        result.error = take(*flag, value, result.options);
        if (!result.ok()) return result;
    }
    return result;
}

std::string usageText() {
    std::string text =
        "usage: stonewarden [options]\n"
        "  Plays Stone Warden in a window, or runs it headless under a driver script.\n\n";
    for (const Flag& f : kFlags) {
        std::string left = std::string("  ") + f.name + (f.metavar[0] ? std::string(" ") + f.metavar : "");
        // Pads the left column to 26 characters; a longer one is not cut, and its help follows
        // after one space. "  --battle LEVEL[:DIFF]" has 23 and gets three more.
        if (left.size() < 26) left.resize(26, ' ');
        text += left + " " + f.help + "\n";
    }
    text +=
        "\nSettings come from built-in defaults, then stonewarden.ini in the data folder, then\n"
        "STONEWARDEN_* environment variables, then these flags. Script commands: see docs/driver.md.\n";
    text += kWindowKeys;
    return text;
}

}  // namespace driver
