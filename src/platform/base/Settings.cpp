/*
 * Keeps the values of each key from its four sources side by side in one Entry and picks the
 * winner when the key is read, so loading one source does not erase another. loadIni reads a
 * size-limited file whole and hands it to parseIni, while loadEnvironment maps variable names onto
 * keys. The typed getters go through has and get, and get relies on view, where precedence is
 * decided. Order matters for loadEnvironment: it matches names against the keys already in
 * entries_, so these must be registered or loaded first. Nothing here locks, so use from several
 * threads needs ordering by the callers.
 */
#include "platform/base/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/Log.h"

// POSIX leaves it to the program to declare this array; a null pointer ends it, which stops the
// loop in loadEnvironment.
extern char** environ;

namespace fw {

namespace {

// Bad lines beyond this many are counted, not each reported: a binary file
// taken for settings has thousands.
constexpr int kMaxReportedLines = 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Values echoed in a message are cut to this many characters.
constexpr std::size_t kMaxEcho = 100;

// The result points into the text of `s` and must not outlive it. Blank input gives an empty view.
// The casts matter because isspace is undefined for negative values, which the bytes of UTF-8 text
// can be where char is signed.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Keys and section names: letters, digits, '_', '.' and '-'.
bool isName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '-';
    });
}

// Tabs count as ordinary spacing, and bytes from 0x80 up pass, so UTF-8 values are accepted.
bool hasControlByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
}

std::string echo(std::string_view s) {
    return s.size() > kMaxEcho ? std::string(s.substr(0, kMaxEcho)) + "..." : std::string(s);
}

// Reads the file at `path` whole into `text`; "" or why it was not read.
// Opened without blocking and checked on the open descriptor, so that a
// pipe or a device is refused before anything is read from it.
std::string readSmallRegularFile(const std::string& path, std::string& text) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here. O_CLOEXEC keeps the
    // descriptor from leaking into a program started by exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > Settings::kMaxIniBytes) {
        why = "larger than 1 MiB";
    }
    // The cap holds while reading too: the file may grow meanwhile.
    char buffer[16384];
    // Does not run at all when a check above has set `why`, so every path still reaches the one
    // close below. A read interrupted by a signal is tried again; zero bytes means the end of the
    // file.
    while (why.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // At most one buffer beyond the cap is held before the loop ends. What was read stays in
        // `text`, so the caller must look at the returned reason before using it.
        if (text.size() > Settings::kMaxIniBytes) why = "larger than 1 MiB";
    }
    ::close(fd);
    return why;
}

}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

// Registering a key again replaces its default but cannot lift the secret mark: once true, it
// stays true until reset. Values from the other layers are left alone.
void Settings::setDefault(const std::string& key, const std::string& value, bool secret) {
    Entry& e = entries_[key];
    e.defaultValue = value;
    e.hasDefault = true;
    e.secret = e.secret || secret;
}

void Settings::set(const std::string& key, const std::string& value) {
    Entry& e = entries_[key];
    e.overrideValue = value;
    e.hasOverride = true;
}

// Drops the three upper layers by their flags, so the key falls back to its default. The secret
// mark and the range stay, and an unknown key is not created.
void Settings::unset(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    it->second.hasOverride = false;
    it->second.hasEnv = false;
    it->second.hasFile = false;
}

// May come before the key has any value: the entry it creates holds just the range, and has()
// stays false until some layer is filled. Values are not checked here but when read.
void Settings::setIntRange(const std::string& key, long long min, long long max) {
    entries_[key].range.emplace(min, max);
}

bool Settings::loadIni(const std::string& path, std::string* why) {
    std::string text;
    std::string error = readSmallRegularFile(path, text);
    if (!error.empty()) {
        FW_LOGD("SETTINGS", "cannot read '%s': %s", path.c_str(), error.c_str());
        if (why) *why = std::move(error);
        return false;
    }
    // Bad lines cause warnings only, so a file that could be read gives true even if none of its
    // lines was usable.
    parseIni(text, path);
    return true;
}

void Settings::parseIni(std::string_view text, const std::string& path) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::string section;
    bool sectionOk = true;  // false under a broken header: its keys would land in the wrong section
    int lineNo = 0;
    int bad = 0;
    auto skip = [&](const char* reason) {
        if (++bad <= kMaxReportedLines)
            FW_LOGW("SETTINGS", "%s:%d: %s; line skipped", path.c_str(), lineNo, reason);
    };
    for (size_t pos = 0; pos < text.size();) {
        // A last line without a newline ends at the text's size. For "a=1\nb=2", the first line
        // ends at 3 and the next starts at 4; the second ends at 7, and position 8 stops the loop.
        // A carriage return before the newline is removed by trim.
        const size_t nl = std::min(text.find('\n', pos), text.size());
        const std::string_view t = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (hasControlByte(t)) {
            skip("control bytes in the line (not a text file?)");
            continue;
        }
        if (t.front() == '[') {
            // A lone "[" does not end in ']', so it takes the empty branch and t.size() - 2 is
            // never computed for a length of one. "[ net ]" gives "net".
            const std::string_view name =
                t.back() == ']' ? trim(t.substr(1, t.size() - 2)) : std::string_view();
            // An empty name fails isName, so "[]" counts as broken too. Keys are then refused
            // until the next good header sets this true again.
            sectionOk = isName(name);
            if (!sectionOk) {
                skip("not a '[section]' header (a name of letters, digits, '_', '.' and '-')");
                continue;
            }
            section = name;
            continue;
        }
        const size_t eq = t.find('=');
        // Without an '=' this is the whole line, which is why the test for npos comes before the
        // one for the name.
        const std::string_view key = trim(t.substr(0, eq));
        if (eq == std::string_view::npos) {
            skip("not a 'key = value' line");
        } else if (!isName(key)) {
            skip("not a key of letters, digits, '_', '.' and '-' before the '='");
        } else if (!sectionOk) {
            skip("under a broken section header");
        } else {
            // Under "[net]", the line "port = 80" is stored as "net.port"; before the first header
            // the key stands alone. A repeated key takes the last value. Only the first '=' splits
            // the line, so a value may contain more of them, and an empty value still counts as
            // set.
            Entry& e = entries_[section.empty() ? std::string(key) : section + "." + std::string(key)];
            e.fileValue = trim(t.substr(eq + 1));
            e.hasFile = true;
        }
    }
    if (bad > kMaxReportedLines) {
        FW_LOGW("SETTINGS", "%s: %d more bad lines skipped", path.c_str(), bad - kMaxReportedLines);
    }
}

void Settings::loadEnvironment() {
    static const std::string prefix = "STONEWARDEN_";
    for (char** env = environ; env && *env; ++env) {
        std::string_view kv(*env);
        if (kv.substr(0, prefix.size()) != prefix) continue;
        size_t eq = kv.find('=');
        if (eq == std::string_view::npos) continue;
        std::string name(kv.substr(prefix.size(), eq - prefix.size()));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value(kv.substr(eq + 1));
        // "net_main_host" may mean "net.main_host": prefer a known key.
        std::string key = name;
        // Turns one '_' at a time into a dot, from the left, and stops at the first known key.
        // "net_main_host" is tried as "net.main_host", then as "net_main.host"; if neither is
        // known, the name is kept with its underscores.
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] != '_') continue;
            std::string dotted = name.substr(0, i) + "." + name.substr(i + 1);
            if (entries_.count(dotted)) {
                key = dotted;
                break;
            }
        }
        Entry& e = entries_[key];
        e.envValue = value;
        e.hasEnv = true;
    }
}

// Looks up without inserting, unlike entries_[key], so asking for an unknown key leaves the map
// unchanged.
const Settings::Entry* Settings::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

// An entry alone is not enough, since setIntRange can create one with no value.
bool Settings::has(const std::string& key) const {
    const Entry* e = find(key);
    return e && (e->hasOverride || e->hasEnv || e->hasFile || e->hasDefault);
}

std::string Settings::get(const std::string& key, const std::string& fallback) const { return view(key, fallback); }

// The order of these tests is the precedence of the layers. The flags decide, not the text, so an
// empty override still hides a file value. The fallback comes back by reference, so a temporary
// passed for it must not be used after the calling expression.
const std::string& Settings::view(const std::string& key, const std::string& fallback) const {
    const Entry* e = find(key);
    if (!e) return fallback;
    if (e->hasOverride) return e->overrideValue;
    if (e->hasEnv) return e->envValue;
    if (e->hasFile) return e->fileValue;
    if (e->hasDefault) return e->defaultValue;
    return fallback;
}

std::optional<long long> Settings::parseInt(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    std::string_view digits = text.substr(negative ? 1 : 0);
    int base = 10;
    // The size test leaves a bare "0x" in base 10, where parsing stops at the 'x' and the text is
    // refused. "-0x10" has lost its sign by now, so it reads as 16 and returns -16.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    // Read as unsigned so that the most negative number parses too.
    unsigned long long magnitude = 0;
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    constexpr unsigned long long kMax =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // The negative side reaches one further: 9223372036854775808 is accepted after a minus sign
    // and refused without one.
    if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
    if (!negative) return static_cast<long long>(magnitude);
    // The smallest value is returned directly because its magnitude does not fit in a long long
    // and could not be negated there.
    return magnitude == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
}

long long Settings::getInt(const std::string& key, long long fallback) const {
    if (!has(key)) return fallback;
    const std::optional<long long> n = parseInt(get(key));
    // Not null here, because has() found the entry above.
    const Entry* e = find(key);
    if (!n || (e->range && (*n < e->range->first || *n > e->range->second))) return fallback;
    return *n;
}

// Takes the number at the start of the value and ignores what follows it, so "1.5s" gives 1.5; the
// fallback is for text with no number at its start. Ranges are not applied.
double Settings::getDouble(const std::string& key, double fallback) const {
    if (!has(key)) return fallback;
    std::string v = get(key);
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    return (end == v.c_str()) ? fallback : n;
}

// Case does not matter, so "ON" is true. Any other word, or an empty value, gives the fallback.
bool Settings::getBool(const std::string& key, bool fallback) const {
    if (!has(key)) return fallback;
    std::string v = get(key);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return fallback;
}

bool Settings::isSecret(const std::string& key) const {
    const Entry* e = find(key);
    return e && e->secret;
}

std::map<std::string, std::string> Settings::describe() const {
    std::map<std::string, std::string> out;
    for (auto& [k, e] : entries_) {
        if (!has(k)) continue;
        out[k] = e.secret ? "***" : get(k);
    }
    return out;
}

// Keys without a value in any layer are passed over. With a range of 1..65535, "70000" and "80a"
// are both reported. Secrets are masked here as well, and long values are shortened by echo.
std::vector<std::string> Settings::checkRanges() const {
    std::vector<std::string> problems;
    for (const auto& [key, e] : entries_) {
        if (!e.range || !has(key)) continue;
        const std::string value = get(key);
        const std::optional<long long> n = parseInt(value);
        if (n && *n >= e.range->first && *n <= e.range->second) continue;
        problems.push_back("setting '" + key + "': '" + (e.secret ? std::string("***") : echo(value)) +
                           "' is not a whole number in " + std::to_string(e.range->first) + ".." +
                           std::to_string(e.range->second));
    }
    return problems;
}

void Settings::reset() { entries_.clear(); }

}  // namespace fw
