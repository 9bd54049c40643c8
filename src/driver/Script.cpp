/*
 * Turns script text into a list of commands, with their arguments checked for count, form and
 * range. parseScript cuts the text into lines and hands each to parseScriptLine, which finds the
 * command word in kSyntax and lets readArgs fill the Command by the row's argument shape. The read
 * functions report by returned string: empty means success, otherwise it is the message. A Command
 * may be half filled when one of them fails, and is then dropped. Lines of the type command go
 * through parseTypeLine instead, because their text may hold '#' and outer blanks.
 */
#include "driver/Script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "driver/BattleChoice.h"
#include "driver/LintSession.h"

namespace driver {

namespace {

// How a command's arguments are shaped.
enum class Args {
    None,     // quit, background, foreground
    Point,    // X Y
    Drag,     // X1 Y1 X2 Y2 [N]
    Seconds,  // S
    Count,    // N
    Word,     // one word (key, dump)
    Rest,     // the rest of the line (tapframe name, screenshot file)
    Battle,   // LEVEL DIFFICULTY [GENERAL SOLDIER1..4] or continue
    Typed,    // the raw rest of the line with its escapes ('#' is text)
};

// One row of the command table. args picks the case in readArgs, and usage is shown when the
// number of words does not fit.
struct Syntax {
    const char* name;
    CommandKind kind;
    Args args;
    const char* usage;
};

// The first word must equal a name exactly, case included. A new Args value also needs its case in
// readArgs; commandName searches the same table by kind.
constexpr Syntax kSyntax[] = {
    {"wait", CommandKind::Wait, Args::Seconds, "wait SECONDS"},
    {"frames", CommandKind::Frames, Args::Count, "frames N"},
    {"tap", CommandKind::Tap, Args::Point, "tap X Y"},
    {"down", CommandKind::Down, Args::Point, "down X Y"},
    {"move", CommandKind::Move, Args::Point, "move X Y"},
    {"up", CommandKind::Up, Args::Point, "up X Y"},
    {"drag", CommandKind::Drag, Args::Drag, "drag X1 Y1 X2 Y2 [STEPS]"},
    {"tapframe", CommandKind::TapFrame, Args::Rest, "tapframe FRAME_NAME"},
    {"key", CommandKind::Key, Args::Word, "key back|menu"},
    {"type", CommandKind::Type, Args::Typed, "type TEXT"},
    {"waitnet", CommandKind::WaitNet, Args::Seconds, "waitnet SECONDS"},
    {"background", CommandKind::Background, Args::None, "background"},
    {"foreground", CommandKind::Foreground, Args::None, "foreground"},
    {"screenshot", CommandKind::Screenshot, Args::Rest, "screenshot FILE"},
    {"dump", CommandKind::Dump, Args::Word, "dump NAME"},
    {"battle", CommandKind::Battle, Args::Battle,
     "battle LEVEL DIFFICULTY [GENERAL SOLDIER1 SOLDIER2 SOLDIER3 SOLDIER4] | battle continue"},
    {"lint", CommandKind::Lint, Args::Rest, "lint words|allow|shots|screen|sheet ARGUMENT"},
    {"quit", CommandKind::Quit, Args::None, "quit"},
};

// Frames and steps beyond this are surely a typo (an hour of frames).
constexpr long kMaxCount = 60L * 60 * 60;

// The result is a view into s, so it is valid only as long as the text behind it. Stripping '\r'
// lets files with CRLF line ends parse like others.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

bool toFloat(std::string_view word, float& out) {
    std::string copy(word);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    // Refuses an empty word, trailing characters as in 12px, and inf or nan, which strtod itself
    // accepts.
    if (end == copy.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool toCount(std::string_view word, long& out) {
    // from_chars stops at the first character that does not fit, so 12x is caught by the ptr test
    // and a number too large for long by ec. A minus sign passes; the callers check the lower
    // bound.
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// Echoed input is cut to kMaxEcho characters so that a huge line does not
// flood the error output.
std::string quoted(std::string_view s) {
    if (s.size() > kMaxEcho) return "'" + std::string(s.substr(0, kMaxEcho)) + "...' (" + std::to_string(s.size()) + " characters)";
    return "'" + std::string(s) + "'";
}

// Checks that `words` (after the command word) are design coordinates.
std::string readPoints(const std::vector<std::string_view>& words, size_t count, Command& cmd) {
    // The caller must have checked that words holds at least count + 1 entries. Even positions are
    // x and odd ones y, and both limits are included: x = 800 passes, 801 does not.
    for (size_t i = 0; i < count; ++i) {
        float v = 0;
        if (!toFloat(words[i + 1], v)) return "not a number: " + quoted(words[i + 1]);
        const bool isX = i % 2 == 0;
        const float limit = isX ? kDesignWidth : kDesignHeight;
        if (v < 0 || v > limit) {
            return std::string(isX ? "x" : "y") + " " + std::string(words[i + 1]) +
                   " is outside the screen (0.." + std::to_string(static_cast<int>(limit)) + ")";
        }
        cmd.numbers.push_back(v);
    }
    return {};
}

std::string readCount(std::string_view word, long minimum, int& out) {
    long n = 0;
    if (!toCount(word, n)) return "not a whole number: " + quoted(word);
    // kMaxCount is 216000, so a long that passes here fits an int.
    if (n < minimum || n > kMaxCount) {
        return "count " + std::string(word) + " is outside " + std::to_string(minimum) + ".." +
               std::to_string(kMaxCount);
    }
    out = static_cast<int>(n);
    return {};
}

// `type`: "\\n" is a line break and "\\\\" a backslash; any other backslash is
// kept as it is.
std::string readTyped(std::string_view raw, Command& cmd) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Both characters of an escape are consumed together, so in \\n the two backslashes give
        // one backslash and the n stays a letter. A single backslash at the end of the text is
        // kept.
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '\\')) {
            text.push_back(raw[i + 1] == 'n' ? '\n' : '\\');
            ++i;
        } else {
            text.push_back(raw[i]);
        }
    }
    if (text.empty()) return "usage: type TEXT";
    cmd.text = std::move(text);
    return {};
}

// `battle`: the level, difficulty and ids as whole numbers, checked as the
// quick start checks them before it looks at the game data.
std::string readBattle(const std::vector<std::string_view>& words, Command& cmd) {
    if (words.size() == 2 && words[1] == "continue") {
        cmd.text = "continue";
        return {};
    }
    std::vector<int> values;
    for (size_t i = 1; i < words.size(); ++i) {
        long v = 0;
        // The upper limit keeps each value within int and exact as a float, which is how
        // cmd.numbers stores it.
        if (!toCount(words[i], v) || v < 0 || v > kMaxCount) return "not a whole number: " + quoted(words[i]);
        values.push_back(static_cast<int>(v));
    }
    // Must come before the choice is built, since values.begin() + 2 needs two values.
    if (values.size() < 2) return "give the level and the difficulty (or continue)";
    BattleChoice choice{values[0], values[1], std::vector<int>(values.begin() + 2, values.end())};
    if (std::string err = checkBattleChoice(choice); !err.empty()) return err;
    for (int v : values) cmd.numbers.push_back(static_cast<float>(v));
    return {};
}

// words[0] is the command word, so argc leaves it out and words[1] is the first argument. rest is
// the same text unsplit, for the shapes that keep inner blanks.
std::string readArgs(const Syntax& syntax, const std::vector<std::string_view>& words, std::string_view rest,
                     Command& cmd, const std::function<bool(const std::string&)>& knownDump) {
    const size_t argc = words.size() - 1;
    auto wrongCount = [&] { return std::string("usage: ") + syntax.usage; };
    switch (syntax.args) {
        case Args::None:
            return argc == 0 ? std::string() : wrongCount();
        case Args::Point:
            return argc == 2 ? readPoints(words, 2, cmd) : wrongCount();
        case Args::Drag: {
            if (argc != 4 && argc != 5) return wrongCount();
            std::string err = readPoints(words, 4, cmd);
            // Ten steps unless a fifth argument gives another count, which must be at least 1.
            cmd.count = 10;
            if (err.empty() && argc == 5) err = readCount(words[5], 1, cmd.count);
            return err;
        }
        case Args::Seconds: {
            if (argc != 1) return wrongCount();
            float s = 0;
            if (!toFloat(words[1], s)) return "not a number: " + quoted(words[1]);
            if (s < 0 || s > kMaxCount / 60.0f) return "seconds " + std::string(words[1]) + " out of range";
            cmd.numbers.push_back(s);
            return {};
        }
        case Args::Count:
            return argc == 1 ? readCount(words[1], 0, cmd.count) : wrongCount();
        case Args::Word: {
            if (argc != 1) return wrongCount();
            cmd.text = std::string(words[1]);
            if (cmd.kind == CommandKind::Key && cmd.text != "back" && cmd.text != "menu") {
                return "unknown key " + quoted(cmd.text) + " (back or menu)";
            }
            // Without a knownDump function the name is taken unchecked.
            if (cmd.kind == CommandKind::Dump && knownDump && !knownDump(cmd.text)) {
                return "unknown dump " + quoted(cmd.text);
            }
            return {};
        }
        case Args::Battle:
            return argc == 0 ? wrongCount() : readBattle(words, cmd);
        case Args::Typed:
            return readTyped(rest, cmd);
        case Args::Rest:
            if (rest.empty()) return wrongCount();
            // Inner blanks stay: screenshot my shot.png gives the text my shot.png.
            cmd.text = std::string(rest);
            if (std::string err; cmd.kind == CommandKind::Lint && !isLintCommand(cmd.text, err)) return err;
            return {};
    }
    return wrongCount();
}

// A `type` line: its text is the rest of the line after one space, '#'
// included (a typed text may hold one); none for other lines.
std::optional<ParsedLine> parseTypeLine(std::string_view line, int lineNumber) {
    std::string_view body = line;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
    // The word must end after four letters, so typed is not taken for type. type#x is left to the
    // caller too, where the cut at '#' leaves no text and gives the usage error.
    if (body.substr(0, 4) != "type" || (body.size() > 4 && body[4] != ' ' && body[4] != '\t')) return std::nullopt;
    // Drops the word and exactly one blank, so further blanks are typed: with two spaces before
    // hi, the text starts with one space. Trailing blanks stay as well.
    std::string_view raw = body.size() > 5 ? body.substr(5) : std::string_view();
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    ParsedLine out;
    Command cmd;
    cmd.kind = CommandKind::Type;
    cmd.line = lineNumber;
    out.error = readTyped(raw, cmd);
    if (out.ok()) out.command = std::move(cmd);
    return out;
}

}  // namespace

ParsedLine parseScriptLine(std::string_view line, int lineNumber,
                           const std::function<bool(const std::string&)>& knownDump) {
    ParsedLine out;
    if (line.size() > kMaxLineBytes) {
        out.error = "line longer than " + std::to_string(kMaxLineBytes) + " bytes";
        return out;
    }
    // Must run before the cut at '#' and the trim below, which would lose part of a typed text.
    if (std::optional<ParsedLine> typed = parseTypeLine(line, lineNumber)) return *typed;
    size_t hash = line.find('#');
    std::string_view body = trim(line.substr(0, hash));
    if (body.empty()) return out;
    std::vector<std::string_view> words = split(body);
    for (const Syntax& syntax : kSyntax) {
        if (words[0] != syntax.name) continue;
        Command cmd;
        cmd.kind = syntax.kind;
        cmd.line = lineNumber;
        std::string_view rest = trim(body.substr(words[0].size()));
        out.error = readArgs(syntax, words, rest, cmd, knownDump);
        if (out.ok()) out.command = std::move(cmd);
        return out;
    }
    out.error = "unknown command " + quoted(words[0]);
    return out;
}

std::string_view skipByteOrderMark(std::string_view text) {
    // The mark would otherwise stick to the first word and make it an unknown command.
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

ParsedScript parseScript(std::string_view text, const std::function<bool(const std::string&)>& knownDump) {
    ParsedScript script;
    int lineNumber = 0;
    size_t pos = 0;
    text = skipByteOrderMark(text);
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++lineNumber;
        ParsedLine parsed = parseScriptLine(line, lineNumber, knownDump);
        // The first bad line ends the parse. The commands read before it stay in script, so a
        // caller must look at the error first.
        if (!parsed.ok()) {
            script.errorLine = lineNumber;
            script.error = parsed.error;
            return script;
        }
        if (parsed.command) script.commands.push_back(std::move(*parsed.command));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return script;
}

std::string formatError(const std::string& scriptName, int line, const std::string& message) {
    return scriptName + ":" + std::to_string(line) + ": " + message;
}

const char* commandName(CommandKind kind) {
    for (const Syntax& syntax : kSyntax) {
        if (syntax.kind == kind) return syntax.name;
    }
    return "?";
}

}  // namespace driver
