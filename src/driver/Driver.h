// The script driver: runs frames and executes script commands against the
// running game, in either mode (see Script.h for the commands and
// docs/driver.md for the whole surface).
//
// Frames. Headless: each frame is one Director::step of exactly 1/60 s, run
// as fast as the CPU allows; the virtual clock moves on by the same 1/60 s
// (the Director does it while animating, the driver while the app is in the
// background and the Director is stopped). Window: each frame handles the
// window's events, steps by the real time elapsed, draws, and sleeps to the
// Director's frame interval.
//
// Input commands inject touches through the TouchDispatcher as touch id 0 at
// design coordinates mapped to the window (DesignMapping). `tap`, `tapframe`,
// `drag` and `key` run frames of their own (see Script.h); `down`, `move`
// and `up` run none.
#pragma once

#include <iosfwd>
#include <string>

#include "driver/Script.h"
#include "platform/base/Geometry.h"

namespace fw {
class Backend;
}

namespace driver {

// Process exit codes of a driven run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // a command could not do its job (screenshot, tapframe)
inline constexpr int kExitBadScript = 2;  // a malformed or impossible script line, a bad command line

// Seconds per headless frame.
inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

class Driver {
public:
    // Borrowed: `backend` and the streams must outlive the driver. Dumps go
    // to `out`, messages about failing lines to `err`.
    Driver(fw::Backend& backend, std::ostream& out, std::ostream& err);

    // One frame (see the file comment). Does nothing once the director has
    // ended.
    void frame();
    void runFrames(int count);

    // Whether the run is over: `quit` was executed, the window was closed or
    // the director ended.
    [[nodiscard]] bool finished() const;

    // Executes one command; returns kExitOk to go on (or after quit: see
    // finished()), else the exit code, after one message on `err` naming
    // the script and line.
    int execute(const Command& command, const std::string& scriptName);

    // Runs parsed commands in order until one fails or the run is finished.
    int runCommands(const std::vector<Command>& commands, const std::string& scriptName);
    // Reads, parses and runs one line at a time (standard input scripts);
    // a bad line stops the run with kExitBadScript.
    int runStream(std::istream& in, const std::string& scriptName);
    // No script: frames until the window is closed or the director ends.
    int runUntilFinished();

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
    int battle(const Command& command, const std::string& scriptName);

    fw::Backend& backend_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
    bool touchDown_ = false;    // the script's finger is down
    double lastFrameTime_ = 0;  // window: monotonic seconds of the last frame
};

}  // namespace driver
