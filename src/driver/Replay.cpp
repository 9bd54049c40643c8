/*
 * Turns recordings of a run into text and back, one item per line: a magic line, header lines,
 * `events`, the events in frame order, then `end`, `final` lines and a `check` digest. The parser
 * feeds each line to a small state machine and hashes it afterwards, so `check` is compared with
 * the digest of everything before it. The writer keeps the same running digest: open writes the
 * header, event appends, finish adds the tail. Both directions share one table of event words. A
 * file without `end` is still readable as an unfinished run, but once `end` is there the check
 * line is required.
 */
#include "driver/Replay.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/BattleChoice.h"
#include "driver/CommandLine.h"
#include "platform/base/Clock.h"

namespace driver {

namespace {

using K = fw::InputEvent::Kind;

// The standard offset basis and prime of the 64-bit FNV hash. Changing either makes the check line
// of existing recordings fail.
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr const char* kMagic = "stonewarden-replay";

// FNV-1a: xor first, then multiply, with the product wrapping at 64 bits. Passing the previous
// result as `h` continues the hash, so hashing line by line gives the same value as hashing the
// whole text at once. The loop takes bytes as unsigned so that values from 0x80 up are not
// sign-extended into the high bits.
std::uint64_t fnv(std::uint64_t h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= kFnvPrime;
    }
    return h;
}

std::string hex64(std::uint64_t v) {
    // Sixteen digits and the closing zero. The zero padding keeps the width fixed, which matters
    // because digests are compared as text.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The event words, as data: the kind and whether it carries a touch id and
// point. A zoom carries the pointer's point (recordings made before it did
// zoom about the design screen's centre).
struct EventWord {
    const char* word;
    K kind;
    // False for the zooms although they carry a point: they have no touch id, and isZoom handles
    // them apart.
    bool touch;
};
constexpr fw::Point kZoomDefaultPoint{400, 240};
bool isZoom(K kind) { return kind == K::ZoomIn || kind == K::ZoomOut; }
// parseEvent searches this by word and formatEvent by kind, so a new event needs one row here,
// plus handling in both functions if it carries arguments.
constexpr EventWord kEventWords[] = {
    {"down", K::TouchDown, true},
    {"move", K::TouchMove, true},
    {"up", K::TouchUp, true},
    {"back", K::Back, false},
    {"menu", K::Menu, false},
    {"background", K::Background, false},
    {"foreground", K::Foreground, false},
    {"text", K::Text, false},
    {"delete", K::DeleteBackward, false},
    {"closekeyboard", K::CloseKeyboard, false},
    {"zoomin", K::ZoomIn, false},
    {"zoomout", K::ZoomOut, false},
    {"pause", K::Pause, false},
    {"speed", K::Speed, false},
};

// Keeps typed text a single word on its line: spaces, control characters, `%` and every byte
// outside printable ASCII become `%XX`. For example, "a b%" is written as "a%20b%25".
std::string escapeText(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c > ' ' && c < 0x7f && c != '%') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The reverse of escapeText, appending to `out`. On failure `out` may already hold the part
// decoded so far.
bool unescapeText(std::string_view in, std::string& out) {
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        unsigned v = 0;
        // Two characters must follow the `%`: "%2" has size 2, and 0 + 2 >= 2 refuses it.
        if (i + 2 >= in.size()) return false;
        auto [p, ec] = std::from_chars(in.data() + i + 1, in.data() + i + 3, v, 16);
        // The end pointer is compared too, because from_chars stops quietly at the first bad
        // digit: "%2g" would otherwise decode as 2.
        if (ec != std::errc() || p != in.data() + i + 3) return false;
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}

// Nine significant digits are enough to read any finite float back as the same value, so a
// replayed point equals the recorded one.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Splits at spaces only, and runs of spaces produce no empty words. The views point into `s` and
// are valid only as long as its text is.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole word must be the number: "12x", "+5" and values too large for long long are refused.
bool toLong(std::string_view w, long long& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size();
}

// A window point: finite and within kMaxReplayPoint of the origin.
bool toFloat(std::string_view w, float& out) {
    // strtod needs a closing zero, which a view into the middle of a line does not have.
    const std::string copy(w);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // The comparison is negated on purpose: NaN makes `<=` false and is refused together with
    // infinity and values out of range.
    if (copy.empty() || *end != '\0' || !(std::fabs(v) <= kMaxReplayPoint)) return false;
    out = static_cast<float>(v);
    return true;
}

// A frame number 1..kMaxReplayFrame (0 too for the end of a run that
// never stepped); "" or why not.
std::string checkFrame(std::string_view w, long long minimum, long long& out) {
    // The caller gives the lower bound: 1 for events, 0 for `end`. The message quotes at most 40
    // characters of the word, so a damaged line cannot flood it.
    if (!toLong(w, out) || out < minimum || out > kMaxReplayFrame)
        return "frame '" + std::string(w).substr(0, 40) + "' is not a whole number in " + std::to_string(minimum) +
               ".." + std::to_string(kMaxReplayFrame);
    return {};
}

// A quick start's arguments, checked as the script's `battle` is.
std::string checkBattle(const std::vector<std::string_view>& w, std::string& battle) {
    // `w` still holds the frame and the word `battle`, so the arguments start at index 2. "120
    // battle 3 1" has level 3 and difficulty 1, and `battle` becomes "3 1".
    if (w.size() == 3 && w[2] == "continue") {
        battle = "continue";
        return {};
    }
    BattleChoice choice;
    std::vector<long long> values;
    for (size_t i = 2; i < w.size(); ++i) {
        long long v = 0;
        // The upper limit also makes the casts to int below lossless.
        if (!toLong(w[i], v) || v < 0 || v > 1000000) return "bad battle number";
        values.push_back(v);
    }
    if (values.size() < 2) return "battle needs a level and a difficulty";
    choice.level = static_cast<int>(values[0]);
    choice.difficulty = static_cast<int>(values[1]);
    for (size_t i = 2; i < values.size(); ++i) choice.ids.push_back(static_cast<int>(values[i]));
    if (std::string err = checkBattleChoice(choice); !err.empty()) return err;
    // The words are kept as they were written, joined by single spaces, so formatEvent can put
    // them back unchanged.
    for (size_t i = 2; i < w.size(); ++i) battle += std::string(i > 2 ? " " : "") + std::string(w[i]);
    return {};
}

std::string parseEvent(std::string_view line, long long lastFrame, ReplayEvent& e) {
    const std::vector<std::string_view> w = words(line);
    if (w.size() < 2) return "an event line starts with its frame";
    if (std::string err = checkFrame(w[0], 1, e.frame); !err.empty()) return err;
    // Several events may share a frame; only a step back is refused. The caller passes the frame
    // of the previous event.
    if (e.frame < lastFrame) return "frames go backwards";
    if (w[1] == "battle") {
        e.isBattle = true;
        return checkBattle(w, e.battle);
    }
    for (const EventWord& ew : kEventWords) {
        if (w[1] != ew.word) continue;
        e.input.kind = ew.kind;
        if (ew.touch) {
            long long id = 0;
            // Five words are the frame, the event word, the id, X and Y, as in "120 down 0 100.5
            // 200".
            if (w.size() != 5 || !toLong(w[2], id) || id < 0 || id > 64 || !toFloat(w[3], e.input.point.x) ||
                !toFloat(w[4], e.input.point.y))
                return std::string(ew.word) + " needs ID X Y";
            e.input.id = static_cast<int>(id);
            return {};
        }
        if (isZoom(ew.kind)) {
            // Set first so that the short form, just the frame and the word, has a point; the long
            // form overwrites it.
            e.input.point = kZoomDefaultPoint;
            if (w.size() == 2) return {};
            if (w.size() != 4 || !toFloat(w[2], e.input.point.x) || !toFloat(w[3], e.input.point.y))
                return std::string(ew.word) + " takes X Y or nothing";
            return {};
        }
        if (ew.kind == K::Text) {
            if (w.size() != 3 || !unescapeText(w[2], e.input.text) || e.input.text.empty())
                return "text needs one escaped word";
            return {};
        }
        return w.size() == 2 ? std::string() : std::string(ew.word) + " takes nothing";
    }
    return "unknown event '" + std::string(w[1]).substr(0, 40) + "'";
}

// One header line into the recording; "" or why not.
std::string parseHeader(const std::vector<std::string_view>& w, std::string_view line, Recording& r) {
    const std::string key(w[0]);
    long long n = 0;
    // Works on the raw line instead of `w`, because a value may contain spaces or be empty. "set
    // KEY a b" gives the value "a b", "set KEY " an empty one, and "set KEY" is refused because no
    // space follows the name.
    if (key == "set") {
        // "set KEY VALUE": the value is the rest of the line, maybe empty.
        if (line.size() < 4 || line[3] != ' ') return "set needs a key and a value";
        const std::string_view rest = line.substr(4);
        const size_t space = rest.find(' ');
        const std::string_view name = rest.substr(0, space);
        if (name.empty() || space == std::string_view::npos) return "set needs a key and a value";
        // Restricts a recording to the names in kRecordedSettings, so a replay file cannot change
        // other settings.
        if (!isRecordedSetting(name))
            return "set " + std::string(name).substr(0, 40) +
                   ": a recording sets only the service and device settings (net.*_host, device.*)";
        r.settings.emplace_back(std::string(name), std::string(rest.substr(space + 1)));
        return {};
    }
    if (w.size() != 2) return "'" + key.substr(0, 40) + "' needs one value";
    const std::string_view v = w[1];
    // Key and value are tested together, so an unknown key and a bad value both end in the last
    // branch. Lines may come in any order, a repeated key overwrites the earlier value, and an
    // absent one leaves the default of Recording.
    if (key == "game") r.game = std::string(v);
    else if (key == "seed" && toLong(v, n) && n >= 0) r.seed = static_cast<std::uint64_t>(n);
    else if (key == "clock_start" && toLong(v, n) && n >= 0 && n <= fw::Clock::kMaxStartMillis) r.clockStart = n;
    else if (key == "window" && parseWindowSize(std::string(v))) r.window = std::string(v);
    else if (key == "lang" && (v == "en" || v == "cn")) r.lang = std::string(v);
    else if (key == "data" && (v == "fresh" || v == "kept")) r.freshData = v == "fresh";
    else if (key == "checks" && (v == "on" || v == "off")) r.checks = v == "on";
    else return "bad header line '" + std::string(line).substr(0, 60) + "'";
    return {};
}

// The trailing lines of a finished recording.
std::string parseTail(const std::vector<std::string_view>& w, Recording& r) {
    // A run may end before its first step, hence the minimum of 0. Setting `finished` is what
    // allows `final` lines and makes the check line compulsory.
    if (w[0] == "end" && w.size() == 2) {
        if (std::string err = checkFrame(w[1], 0, r.endFrame); !err.empty()) return "end: " + err;
        r.finished = true;
        return {};
    }
    if (w[0] == "final" && w.size() == 3 && r.finished) {
        r.finals[std::string(w[1])] = std::string(w[2]);
        return {};
    }
    return "bad line after the events";
}

}  // namespace

// Same hash as the check line, over one block. Empty input gives the offset basis itself,
// cbf29ce484222325.
std::string digestHex(std::string_view bytes) { return hex64(fnv(kFnvOffset, bytes)); }

bool isRecordedSetting(std::string_view key) {
    for (const char* known : kRecordedSettings) {
        if (key == known) return true;
    }
    return false;
}

// The inverse of parseEvent, without the newline. A zoom is written with its point, even if it was
// read from the short form.
std::string formatEvent(const ReplayEvent& e) {
    std::string s = std::to_string(e.frame) + " ";
    if (e.isBattle) return s + "battle " + e.battle;
    for (const EventWord& ew : kEventWords) {
        if (ew.kind != e.input.kind) continue;
        s += ew.word;
        if (ew.touch)
            s += " " + std::to_string(e.input.id) + " " + number(e.input.point.x) + " " + number(e.input.point.y);
        if (ew.kind == K::Text) s += " " + escapeText(e.input.text);
        if (isZoom(ew.kind)) s += " " + number(e.input.point.x) + " " + number(e.input.point.y);
        return s;
    }
    return s;
}

// Every value is written, including defaults, so a recording does not depend on the defaults of
// the game that reads it. The `events` line closes the header and is covered by the digest.
std::string formatHeader(const Recording& r) {
    std::string s = std::string(kMagic) + " " + std::to_string(kReplayFormatVersion) + "\n";
    s += "game " + r.game + "\n";
    s += "seed " + std::to_string(r.seed) + "\n";
    s += "clock_start " + std::to_string(r.clockStart) + "\n";
    s += "window " + r.window + "\n";
    s += "lang " + r.lang + "\n";
    s += std::string("data ") + (r.freshData ? "fresh" : "kept") + "\n";
    s += std::string("checks ") + (r.checks ? "on" : "off") + "\n";
    for (const auto& [key, value] : r.settings) s += "set " + key + " " + value + "\n";
    return s + "events\n";
}

namespace {

// Reads a file line by line, keeping the digest of what came before.
struct Reader {
    const std::string& gameVersion;
    Recording r;
    std::uint64_t hash = kFnvOffset;
    // Set by the `events` line; until then lines are read as header, afterwards as events or tail.
    bool inEvents = false;
    bool checked = false;
    // Starts at the lowest frame an event may have, so the first event passes the order test. It
    // also means that a finished run without events needs an end frame of at least 1.
    long long lastFrame = 1;

    std::string first(const std::vector<std::string_view>& w) const {
        if (w.size() != 2 || w[0] != kMagic) return "not a stonewarden replay file";
        if (w[1] == std::to_string(kReplayFormatVersion)) return {};
        return "replay format " + std::string(w[1]).substr(0, 20) + " (this game reads format " +
               std::to_string(kReplayFormatVersion) + ")";
    }

    std::string header(const std::vector<std::string_view>& w, std::string_view line) {
        if (w[0] != "events") return parseHeader(w, line, r);
        inEvents = true;
        // Compared only here, when the header is complete, so the `game` line may stand anywhere
        // in it.
        return r.game == gameVersion ? std::string()
                                     : "recorded by game " + r.game.substr(0, 40) + ", this is " + gameVersion;
    }

    std::string event(std::string_view line) {
        ReplayEvent e;
        if (std::string err = parseEvent(line, lastFrame, e); !err.empty()) return err;
        lastFrame = e.frame;
        r.events.push_back(std::move(e));
        return {};
    }

    // One line (without its newline); "" or why the file is refused.
    std::string line(int number, std::string_view line) {
        const std::vector<std::string_view> w = words(line);
        if (number == 1) return first(w);
        // The check line must be the last one, since nothing after it would be covered by the
        // digest.
        if (checked) return "text after the check line";
        if (!w.empty() && w[0] == "check") {
            // At this point `hash` covers all earlier lines with their newlines, but not this one.
            checked = w.size() == 2 && w[1] == hex64(hash);
            return checked ? std::string() : "the check digest does not match: the file is damaged";
        }
        if (w.empty()) return "empty line";
        if (!inEvents) return header(w, line);
        // Events are told from tail lines by a leading digit, which is the frame. After `end`,
        // such a line goes to parseTail and is refused. `w[0][0]` exists because words returns no
        // empty word.
        if (!r.finished && w[0][0] >= '0' && w[0][0] <= '9') return event(line);
        return parseTail(w, r);
    }

    // What the whole file must have; "" or why not.
    [[nodiscard]] std::string end() const {
        if (!inEvents) return "the file ends before its events";
        // A crash leaves a file without `end`, which is accepted as unfinished. If `end` was
        // written but the check line was cut off, the file is refused.
        if (r.finished && !checked) return "the file ends without its check line: it is damaged";
        if (r.finished && r.endFrame < lastFrame) return "the end frame comes before the last event";
        return {};
    }
};

}  // namespace

std::optional<Recording> parseRecording(std::string_view text, const std::string& gameVersion, std::string& why) {
    Reader reader{gameVersion, {}};
    int number = 0;
    // A cut-off last line (no newline) is dropped.
    for (size_t pos = 0, nl = 0; (nl = text.find('\n', pos)) != std::string_view::npos; pos = nl + 1) {
        const std::string err = reader.line(++number, text.substr(pos, nl - pos));
        if (!err.empty()) {
            why = "line " + std::to_string(number) + ": " + err;
            return std::nullopt;
        }
        // Must follow the call to line: hashing first would put the check line into the digest it
        // is compared with. The newline is included, as the writer does.
        reader.hash = fnv(reader.hash, text.substr(pos, nl - pos + 1));
    }
    if (const std::string err = reader.end(); !err.empty()) {
        why = "line " + std::to_string(number + 1) + ": " + err;
        return std::nullopt;
    }
    return std::move(reader.r);
}

bool RecordingWriter::open(const std::string& path, const Recording& header, std::string& why) {
    // Reopening drops the previous recording without an end or check line.
    if (out_) std::fclose(out_);
    error_.clear();
    path_ = path;
    // Binary mode keeps the newlines as they are, so the bytes on disk match the bytes hashed. An
    // existing file is emptied.
    out_ = std::fopen(path.c_str(), "wb");
    if (!out_) {
        why = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    hash_ = kFnvOffset;
    const std::string text = formatHeader(header);
    hash_ = fnv(hash_, text);
    write(text);
    // write does not return a result, so a failed header shows only in `error_`. The file is
    // closed and `out_` cleared, which turns later writes into no-ops.
    if (!error_.empty()) {
        why = error_;
        std::fclose(out_);
        out_ = nullptr;
        return false;
    }
    return true;
}

void RecordingWriter::fail(const char* what) {
    // The first failure is kept, since later ones tend to follow from it. errno is read here, so
    // this has to be called right after the failing call.
    if (error_.empty()) error_ = std::string(what) + " '" + path_ + "': " + std::strerror(errno);
}

// The bytes and a flush, so that a crash leaves every line so far.
void RecordingWriter::write(const std::string& bytes) {
    // After one failure nothing more is written, so the file has no gap followed by later lines.
    if (!out_ || !error_.empty()) return;
    // Cleared so that the message does not show a leftover error from an earlier, unrelated call.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0)
        fail("cannot write");
}

void RecordingWriter::line(const std::string& text) {
    const std::string withNewline = text + "\n";
    // The digest advances by the same bytes that go to the file, newline included, matching what
    // parseRecording hashes.
    hash_ = fnv(hash_, withNewline);
    write(withNewline);
}

void RecordingWriter::event(const ReplayEvent& e) { line(formatEvent(e)); }

bool RecordingWriter::finish(long long endFrame, const std::map<std::string, std::string>& finals) {
    // With no file open there is nothing to complete; the result only tells whether a write failed
    // earlier.
    if (!out_) return error_.empty();
    line("end " + std::to_string(endFrame));
    // The map gives the names in sorted order, so equal results produce equal lines. Name and
    // digest must each be one word, since parseTail expects exactly three.
    for (const auto& [name, digest] : finals) line("final " + name + " " + digest);
    // Goes through write and not line, because the check line is not part of the digest.
    write("check " + hex64(hash_) + "\n");
    errno = 0;
    // Closing can still report a failed write, so its result counts. Clearing `out_` afterwards
    // keeps the destructor from closing the file again.
    if (std::fclose(out_) != 0) fail("cannot close");
    out_ = nullptr;
    return error_.empty();
}

RecordingWriter::~RecordingWriter() {
    // Without finish the file has no `end` line, and parseRecording reads it as an unfinished run.
    if (out_) std::fclose(out_);
}

}  // namespace driver
