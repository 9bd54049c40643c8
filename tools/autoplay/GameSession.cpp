#include "GameSession.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace autoplay {

using nlohmann::json;

namespace {
constexpr int kDrainMs = 1000;  // reading what an exiting game still printed
}

bool GameSession::start(const GameStart& how) {
    timeoutMs_ = how.timeoutMs;
    // AUTOPLAY_TRACE=1 echoes the exchange on standard error (debugging).
    const char* trace = std::getenv("AUTOPLAY_TRACE");
    trace_ = trace && *trace && *trace != '0';
    std::vector<std::string> argv = {how.program, "--headless", "--script", "-", "--lang", "en",
                                     "--seed", std::to_string(how.seed), "--data-dir", how.dataDir};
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

void GameSession::countFrames(const std::string& command) {
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    if (verb == "frames") {
        long long n = 0;
        in >> n;
        frames_ += n;
    } else if (verb == "wait") {
        double s = 0;
        in >> s;
        frames_ += std::llround(s * 60);
    } else if (verb == "tap" || verb == "tapframe") {
        frames_ += 2;
    } else if (verb == "drag") {
        frames_ += 12;
    } else if (verb == "key") {
        frames_ += 1;
    }
}

bool GameSession::send(const std::string& command) {
    if (failed()) return false;
    countFrames(command);
    if (trace_) std::fprintf(stderr, "> %s\n", command.c_str());
    if (!child_.writeLine(command)) return failAfterExit(command);
    return true;
}

// The game stopped reading: what it printed before it went says more than
// the broken pipe does.
bool GameSession::failAfterExit(const std::string& command) {
    std::string text;
    while (child_.readLine(text, kDrainMs)) {
        json j;
        std::string error;
        if (!parseObject(text, j, error)) return fail(error);
    }
    const int code = child_.finish(kDrainMs);
    return fail("the game closed its output (it exited" + (code >= 0 ? " with code " + std::to_string(code) : "") +
                ") before reading \"" + command + "\"");
}

bool GameSession::exchange(const char* name, std::vector<json>& lines, ScreenView* screenOut) {
    lines.clear();
    if (failed()) return false;
    if (name && !send(std::string("dump ") + name)) return false;
    if (!send("dump screen")) return false;
    for (;;) {
        std::string text;
        if (!child_.readLine(text, timeoutMs_)) {
            const std::string why = child_.error();
            const int code = child_.finish(1000);
            return fail(why + (code >= 0 ? "; exit code " + std::to_string(code) : ""));
        }
        if (trace_) std::fprintf(stderr, "< %.300s\n", text.c_str());
        json j;
        std::string error;
        if (!parseObject(text, j, error)) return fail(error);
        if (isScreenLine(j)) {
            ScreenView screen;
            if (!readScreen(j, screen, error)) return fail(error);
            if (screenOut) *screenOut = screen;
            return true;
        }
        lines.push_back(std::move(j));
    }
}

bool GameSession::screen(ScreenView& out) {
    std::vector<json> lines;
    if (!exchange(nullptr, lines, &out)) return false;
    if (!lines.empty()) return fail("the game printed " + std::to_string(lines.size()) + " unasked lines");
    return true;
}

bool GameSession::battle(BattleView& out, ScreenView* screenOut) {
    std::vector<json> lines;
    if (!exchange("battle", lines, screenOut)) return false;
    std::string error;
    if (!readBattle(lines, out, error)) return fail(error);
    return true;
}

bool GameSession::scene(std::vector<SceneNode>& out) {
    std::vector<json> lines;
    if (!exchange("scene", lines, nullptr)) return false;
    std::string error;
    if (!readScene(lines, out, error)) return fail(error);
    return true;
}

bool GameSession::model(json& out) {
    std::vector<json> lines;
    if (!exchange("model", lines, nullptr)) return false;
    if (lines.size() != 1 || !lines[0].is_object()) return fail("dump model: expected one line");
    out = std::move(lines[0]);
    return true;
}

int GameSession::finish() {
    if (!child_.running()) return -1;
    return child_.finish(timeoutMs_);
}

}  // namespace autoplay
