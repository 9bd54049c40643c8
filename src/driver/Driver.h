// The script driver: runs frames and executes script commands against the
// running game, in either mode (see Script.h for the commands and
// docs/driver.md for the whole surface).
//
// Frames. Headless: each frame is one Director::step of exactly 1/60 s, run
// as fast as the CPU allows; the virtual clock moves on by the same 1/60 s
// (the Director does it while animating, the driver while the app is in the
// background and the Director is stopped). Window: each frame handles the
// window's events, steps by the real time elapsed, draws, and sleeps to the
// Director's frame interval. A window frame is drawn and presented only
// when the Director says something visible changed (Director::needsDraw);
// screenshots always draw.
//
// Frame-time log (setFrameLog, the "frame_log" setting): one line per frame
// presented in the window, "SECONDS FRAME SWITCHES STEP DRAW STEP_CPU
// DRAW_CPU DECODED": the monotonic time just after the present (seconds,
// microsecond digits), the driver's frame number, the Director's count of
// scene switches so far (so that a reader can tell the frames of a switch
// from the others), the milliseconds this frame's step and its drawing with
// the present took (so that a long interval shows whether the game worked
// or waited), the milliseconds of the main thread's CPU time in each (a
// long step or draw with little CPU time waited: for the core, for the
// display), and how many pictures the frame decoded (their first draw or
// first use).
//
// Input commands inject touches through the TouchDispatcher as touch id 0 at
// design coordinates mapped to the window (DesignMapping). `tap`, `tapframe`,
// `drag` and `key` run frames of their own (see Script.h); `down`, `move`
// and `up` run none.
#pragma once

#include <cstdio>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "driver/Script.h"
#include "platform/base/Geometry.h"

namespace fw {
class Backend;
}

namespace driver {

class LintSession;

// Process exit codes of a driven run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // a command could not do its job (screenshot, tapframe)
inline constexpr int kExitBadScript = 2;  // a malformed or impossible script line, a bad command line

// Seconds per headless frame.
inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// A dump's lines as `dump NAME` prints them (each line ends in "\n").
[[nodiscard]] std::string dumpText(const std::string& name);

class Driver {
public:
    // Borrowed: `backend` and the streams must outlive the driver. Dumps go
    // to `out`, messages about failing lines to `err`.
    Driver(fw::Backend& backend, std::ostream& out, std::ostream& err);
    ~Driver();

    // One frame (see the file comment). Does nothing once the director has
    // ended.
    void frame();
    void runFrames(int count);

    // Whether the run is over: `quit` was executed, the window was closed,
    // the director ended or the process was asked to end (Termination.h).
    [[nodiscard]] bool finished() const;

    // Executes one command; returns kExitOk to go on (or after quit: see
    // finished()), else the exit code, after one message on `err` naming
    // the script and line.
    int execute(const Command& command, const std::string& scriptName);

    // Runs parsed commands in order until one fails or the run is finished.
    int runCommands(const std::vector<Command>& commands, const std::string& scriptName);
    // Reads, parses and runs one line at a time (standard input scripts);
    // a bad line stops the run with kExitBadScript. Headless, the dumps'
    // output is flushed only when no more input is at hand (the stream's
    // buffer tells: in_avail() of 0 or less) and at the end, so that the
    // answer to a batch of commands goes out in one write.
    int runStream(std::istream& in, const std::string& scriptName);
    // No script: frames until the window is closed or the director ends.
    int runUntilFinished();

    // Frames started so far (the first frame is frame 1).
    [[nodiscard]] long long frames() const { return frameIndex_; }
    // The frame an input given now reaches: the next one, or the running
    // one while the window's events are being read.
    [[nodiscard]] long long inputFrame() const { return insideFrame_ ? frameIndex_ : frameIndex_ + 1; }
    // Called at the start of every frame, before the window's events
    // (replays feed their events here), and after every frame (checks).
    using FrameHook = std::function<void(long long frame)>;
    void setBeforeFrame(FrameHook hook) { beforeFrame_ = std::move(hook); }
    void setAfterFrame(FrameHook hook) { afterFrame_ = std::move(hook); }
    // A window stepping like a headless run: exactly 1/60 s a frame, paced
    // to the frame interval (recording and replaying in a window).
    void setFixedStep(bool on) { fixedStep_ = on; }
    // Called with a quick start's arguments ("1 1", "continue") when the
    // script's `battle` command has started one (recordings).
    void setBattleObserver(std::function<void(const std::string&)> observer) {
        battleObserver_ = std::move(observer);
    }
    // A quick start as the script's `battle` command gives it ("LEVEL
    // DIFFICULTY [IDS]" or "continue"); tells the battle observer when one
    // started. An exit code of this file, with `error` set when not ok.
    int quickStart(const std::string& arguments, std::string& error);
    // Ends the run as `quit` does (the monkey's failures, a replay's end).
    void stop() { quit_ = true; }
    // Starts the frame-time log (see the file comment) in a new file at
    // `path`; false when it cannot be opened.
    [[nodiscard]] bool setFrameLog(const std::string& path);
    // Whether the script's finger is down.
    [[nodiscard]] bool fingerDown() const { return touchDown_; }
    // The script's touches and keys, as the commands give them (window
    // points).

private:
    int fail(int code, const Command& command, const std::string& scriptName, const std::string& message);
    void touch(CommandKind kind, const fw::Point& world);
    int tapFrame(const Command& command, const std::string& scriptName);
    // `type`: the text to the attached field as one insertion, then a frame.
    int typeText(const Command& command, const std::string& scriptName);
    // `waitnet`: frames until no online request waits for its answer.
    void waitForNetwork(double seconds);
    void tapAt(const fw::Point& world);
    void drag(const fw::Point& from, const fw::Point& to, int steps);
    void dump(const std::string& name);
    int runLines(std::istream& in, const std::string& scriptName);
    // The next input character; flushes the held output first when the
    // read may have to wait.
    bool readChar(std::istream& in, char& ch);
    int battle(const Command& command, const std::string& scriptName);
    // `lint ...`: the layout lint's session, made on its first command.
    int lint(const Command& command, const std::string& scriptName);

    fw::Backend& backend_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
    bool touchDown_ = false;    // the script's finger is down
    double lastFrameTime_ = 0;  // window: monotonic seconds of the last frame
    long long frameIndex_ = 0;
    bool insideFrame_ = false;  // the window's events are being read
    bool fixedStep_ = false;
    bool holdOutput_ = false;  // dumps wait in the output buffer (runStream, headless)
    bool outputHeld_ = false;  // and some are waiting
    long long stillFrames_ = 0;  // window frames in a row that presented nothing
    FrameHook beforeFrame_;
    FrameHook afterFrame_;
    std::function<void(const std::string&)> battleObserver_;
    std::unique_ptr<LintSession> lint_;

    void stepFrame();
    // The times of a frame, wall clock and the main thread's CPU time
    // (seconds), and the count of decoded pictures at its start.
    struct FrameTimes {
        double stepStart = 0, stepCpuStart = 0, drawStart = 0, drawCpuStart = 0;
        long decoded = 0;
    };
    void logPresent(const FrameTimes& times);

    struct FrameLogCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FrameLogCloser> frameLog_;
};

}  // namespace driver
