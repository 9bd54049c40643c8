// Recording a run and replaying one (Replay.h has the file format).
//
// RunRecorder watches the one door all input goes through
// (fw::setInputObserver) and the driver's quick starts, and writes each as
// an event of the frame it reaches; at the end it writes the digests of the
// final dumps. ReplayRunner feeds a recording's events back at the start of
// their frames, runs to the recorded last frame, prints the final dumps and
// compares their digests with the recorded ones.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "driver/Replay.h"

namespace driver {

class Driver;

// The digests of the final dumps (kReplayFinalDumps) of the running game.
[[nodiscard]] std::map<std::string, std::string> finalDigests();

class RunRecorder {
public:
    // Starts writing `path`; false with `why` when it cannot be written.
    bool start(const std::string& path, const Recording& header, Driver& driver, std::string& why);
    // A quick start that runs before the first frame (--battle).
    void recordBattle(const std::string& arguments);
    // Writes the end and the digests, and lets go of the hooks; false (why
    // in `why`) when a write of the recording or its close failed.
    bool finish(std::string& why);
    [[nodiscard]] bool isRecording() const { return writer_.isOpen(); }
    [[nodiscard]] const std::string& path() const { return writer_.path(); }
    ~RunRecorder();

private:
    RecordingWriter writer_;
    Driver* driver_ = nullptr;
};

class ReplayRunner {
public:
    explicit ReplayRunner(const Recording& recording) : recording_(recording) {}
    // Runs the replay; returns the exit code: 0 when the final dumps match
    // (they are printed to `out`), 1 when they differ (which ones on `err`)
    // or an event could not be applied.
    int run(Driver& driver, std::ostream& out, std::ostream& err);
    // Runs after the last frame, before the final dumps (the monkey's
    // end-of-run checks, in the same place as in the recorded run).
    void setEndCheck(std::function<void()> check) { endCheck_ = std::move(check); }

private:
    void feed(long long frame, std::ostream& err);
    const Recording& recording_;
    Driver* driver_ = nullptr;
    std::size_t next_ = 0;
    bool failed_ = false;
    std::function<void()> endCheck_;
};

}  // namespace driver
