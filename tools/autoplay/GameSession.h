// GameSession: one run of `stonewarden --headless --script -` (or, asked
// for, the same in the game's window), played over its standard input with
// script commands and read through its dumps.
//
// Every exchange ends with `dump screen` when the screen is asked for, else
// with `dump end`: its single line marks the end of what the commands
// before it printed; a read waits at most the command time-out. After the first failure (the game exited, hung, printed a line
// that is not JSON or lacks a field) every call returns false and error()
// tells what happened.
#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Dumps.h"

namespace autoplay {

struct GameStart {
    std::string program;         // the stonewarden executable
    std::string dataDir;         // its --data-dir
    std::string assets;          // --assets, or "" for the build's default
    long long seed = 1;          // --seed
    std::string stderrPath;      // where its standard error goes ("" discards it)
    int timeoutMs = 60000;       // per exchange
    std::vector<std::string> extraArgs;  // more command-line arguments (tests)
    bool window = false;         // in the game's window (a display is needed) instead of headless
};

class GameSession {
public:
    [[nodiscard]] bool start(const GameStart& how);

    // Queues a script command; the queue goes to the game with the next
    // dumps (or at the end). Nothing is read.
    [[nodiscard]] bool send(const std::string& command);

    // Sends the commands queued so far (if any) then the dumps, and reads
    // their answers.
    [[nodiscard]] bool screen(ScreenView& out);
    [[nodiscard]] bool battle(BattleView& out, ScreenView* screenOut = nullptr);
    [[nodiscard]] bool scene(std::vector<SceneNode>& out);
    // `dump touchable`: the scene's lines of the touchable menu items and
    // their pictures (findTouchable finds in them what it finds in the
    // whole scene).
    [[nodiscard]] bool touchable(std::vector<SceneNode>& out);
    [[nodiscard]] bool model(ModelView& out);

    // Ends the script and waits for the game to exit; its exit code.
    int finish();

    // Ends the run with this message (the first one is kept) and kills the
    // game; always false.
    bool fail(const std::string& message);
    [[nodiscard]] long peakRssKb() const { return child_.peakRssKb(); }

    [[nodiscard]] bool failed() const { return !error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }
    // Frames asked for since the start (`wait` and `frames`, taps and drags).
    [[nodiscard]] long long frames() const { return frames_; }

private:
    // Sends `dump NAME` then `dump screen` (into `screenOut`) or `dump end`
    // (when it is null) and collects the lines before that line in lines_.
    bool exchange(const char* name, ScreenView* screenOut);
    bool flush();
    void countFrames(const std::string& command);
    bool failAfterExit(const std::string& command);

    ChildProcess child_;
    int timeoutMs_ = 60000;
    long long frames_ = 0;
    bool trace_ = false;
    std::string error_;
    std::string pending_;  // commands queued, one a line
    std::string text_;     // the line being read
    DumpLines lines_;   // the last exchange's lines, kept with their buffers
};

}  // namespace autoplay
