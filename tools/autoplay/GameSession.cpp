/*
 * Drives one child process of the game: commands gather in pending_, are written together, and the
 * answer lines are read back into lines_. The dump methods share exchange(), which asks for a dump
 * and a closing line and reads until that line comes; the matching reader from Dumps then fills
 * the caller's struct. A non-empty error_ marks the session as failed, and from then on send() and
 * exchange() refuse. The next exchange overwrites lines_.
 */
#include "GameSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace autoplay {

namespace {

constexpr int kDrainMs = 1000;  // reading what an exiting game still printed
// The line `dump end` prints (without its line break).
constexpr std::string_view kEndLine = "{\"line\":\"end\"}";

// The number after the verb of a command; 0 when there is none.
template <typename T>
T argumentOf(std::string_view rest) {
    // from_chars does not skip blanks, so the start of the number is looked up first. Text that is
    // no number, or one out of range, leaves value at 0.
    const std::size_t at = rest.find_first_not_of(" \t");
    T value{};
    if (at != std::string_view::npos) std::from_chars(rest.data() + at, rest.data() + rest.size(), value);
    return value;
}

}  // namespace

bool GameSession::start(const GameStart& how) {
    timeoutMs_ = how.timeoutMs;
    // AUTOPLAY_TRACE=1 echoes the exchange on standard error (debugging).
    const char* trace = std::getenv("AUTOPLAY_TRACE");
    // Unset, empty and a value beginning with 0 mean off.
    trace_ = trace && *trace && *trace != '0';
    std::vector<std::string> argv = {how.program, "--script", "-", "--lang", "en",
                                     "--seed", std::to_string(how.seed), "--data-dir", how.dataDir};
    if (!how.window) argv.insert(argv.begin() + 1, "--headless");
    if (!how.assets.empty()) {
        argv.push_back("--assets");
        argv.push_back(how.assets);
    }
    argv.insert(argv.end(), how.extraArgs.begin(), how.extraArgs.end());
    // A fixed virtual clock start: the same seed plays the same battle.
    const std::vector<std::string> env = {"STONEWARDEN_CLOCK_START=1700000000000"};
    if (!child_.start(argv, env, how.stderrPath)) return fail(child_.error());
    return true;
}

bool GameSession::fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    child_.kill();
    return false;
}

// Counts when a command is queued, not when the game runs it. Verbs not listed here, such as dump,
// add nothing.
void GameSession::countFrames(const std::string& command) {
    const std::string_view text(command);
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return;
    // A verb without arguments gives npos here; min() turns it into the end of the text, so rest
    // is empty.
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string_view verb = text.substr(start, end - start), rest = text.substr(end);
    if (verb == "frames") {
        frames_ += argumentOf<long long>(rest);
    } else if (verb == "wait") {
        // Sixty frames make a second: wait 0.5 adds 30 and wait 1.25 adds 75.
        frames_ += std::llround(argumentOf<double>(rest) * 60);
    } else if (verb == "tap" || verb == "tapframe") {
        frames_ += 2;
    } else if (verb == "drag") {
        frames_ += 12;
    } else if (verb == "key") {
        frames_ += 1;
    }
}

// True means queued, not carried out: a broken pipe shows at the next flush(). Pass one command a
// call, as countFrames() looks at the first verb alone.
bool GameSession::send(const std::string& command) {
    if (failed()) return false;
    countFrames(command);
    if (trace_) std::fprintf(stderr, "> %s\n", command.c_str());
    pending_ += command;
    pending_ += '\n';
    return true;
}

// The game runs its commands one after the other whenever they come: one
// write for all of them wakes it once instead of once a command.
bool GameSession::flush() {
    if (pending_.empty()) return true;
    // The message names the first queued command. pending_ keeps its text on a failure, but error_
    // is set by then, so it is not written again.
    if (!child_.write(pending_)) return failAfterExit(pending_.substr(0, pending_.find('\n')));
    pending_.clear();
    return true;
}

// The game stopped reading: what it printed before it went says more than
// the broken pipe does.
bool GameSession::failAfterExit(const std::string& command) {
    // The list is emptied after each line too: the lines are parsed just to find one that is not
    // JSON, whose text then becomes the error.
    lines_.clear();
    while (child_.readLine(text_, kDrainMs)) {
        std::string error;
        if (!lines_.add(text_, error)) return fail(error);
        lines_.clear();
    }
    const int code = child_.finish(kDrainMs);
    return fail("the game closed its output (it exited" + (code >= 0 ? " with code " + std::to_string(code) : "") +
                ") before reading \"" + command + "\"");
}

bool GameSession::exchange(const char* name, ScreenView* screenOut) {
    // Done before the failed() test, so a refused exchange leaves no lines of the previous one
    // behind.
    lines_.clear();
    if (failed()) return false;
    if (name && !send(std::string("dump ") + name)) return false;
    // `dump screen` when the screen is asked for, else the short `dump end`.
    if (!send(screenOut ? "dump screen" : "dump end") || !flush()) return false;
    for (;;) {
        // timeoutMs_ is given to each line anew, so a long dump may take longer in all.
        if (!child_.readLine(text_, timeoutMs_)) {
            const std::string why = child_.error();
            const int code = child_.finish(1000);
            return fail(why + (code >= 0 ? "; exit code " + std::to_string(code) : ""));
        }
        if (trace_) std::fprintf(stderr, "< %.300s\n", text_.c_str());
        // Compared as raw text, so the end line is not parsed and does not land in lines_; it has
        // to match byte for byte.
        if (!screenOut && text_ == kEndLine) return true;
        std::string error;
        if (!lines_.add(text_, error)) return fail(error);
        if (screenOut && isScreenLine(lines_.back())) {
            // Read into a local first, so a failed read leaves the caller's screen as it was.
            ScreenView screen;
            if (!readScreen(lines_.back(), screen, error)) return fail(error);
            *screenOut = std::move(screen);
            // Otherwise readBattle() would fail on this line for want of a "line" field, and
            // screen() would count it as unasked.
            lines_.dropLast();
            return true;
        }
    }
}

bool GameSession::screen(ScreenView& out) {
    if (!exchange(nullptr, &out)) return false;
    // No dump was named, so a line left here came from a command queued before.
    if (!lines_.empty()) return fail("the game printed " + std::to_string(lines_.size()) + " unasked lines");
    return true;
}

// exchange() fills screenOut first, so it can hold the new screen even when the battle lines then
// fail to read.
bool GameSession::battle(BattleView& out, ScreenView* screenOut) {
    if (!exchange("battle", screenOut)) return false;
    std::string error;
    if (!readBattle(lines_, out, error)) return fail(error);
    return true;
}

bool GameSession::scene(std::vector<SceneNode>& out) {
    if (!exchange("scene", nullptr)) return false;
    std::string error;
    if (!readScene(lines_, out, error)) return fail(error);
    return true;
}

bool GameSession::touchable(std::vector<SceneNode>& out) {
    if (!exchange("touchable", nullptr)) return false;
    std::string error;
    if (!readScene(lines_, out, error)) return fail(error);
    return true;
}

bool GameSession::model(ModelView& out) {
    if (!exchange("model", nullptr)) return false;
    // Also guards lines_[0] below, which has no range check.
    if (lines_.size() != 1) return fail("dump model: expected one line");
    std::string error;
    if (!readModel(lines_[0], out, error)) return fail(error);
    return true;
}

// Commands still queued are sent first, or they would be lost; after a failure they are dropped.
// -1 is returned when no game is running or the queue could not be written.
int GameSession::finish() {
    if (!child_.running()) return -1;
    if (!failed() && !flush()) return -1;
    return child_.finish(timeoutMs_);
}

}  // namespace autoplay
