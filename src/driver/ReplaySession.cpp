/*
 * Records a run's input and quick starts through observers, and plays a recording back with the
 * same events ahead of the same frames. RunRecorder stamps each event with the driver's input
 * frame and ends with digests of the final dumps. ReplayRunner takes digests of the same dumps and
 * compares them with the recorded ones, so both sides must take them at the same point, after the
 * last frame.
 */
#include "driver/ReplaySession.h"

#include <ostream>

#include "driver/Driver.h"
#include "platform/app/Director.h"

namespace driver {

std::map<std::string, std::string> finalDigests() {
    std::map<std::string, std::string> out;
    for (const char* name : kReplayFinalDumps) out[name] = digestHex(dumpText(name));
    return out;
}

bool RunRecorder::start(const std::string& path, const Recording& header, Driver& driver, std::string& why) {
    if (!writer_.open(path, header, why)) return false;
    driver_ = &driver;
    // Both hooks capture this, so the recorder must stay at the same address while it records.
    fw::setInputObserver([this](const fw::InputEvent& input) {
        ReplayEvent e;
        e.frame = driver_->inputFrame();
        e.input = input;
        writer_.event(e);
    });
    driver.setBattleObserver([this](const std::string& arguments) { recordBattle(arguments); });
    return true;
}

void RunRecorder::recordBattle(const std::string& arguments) {
    ReplayEvent e;
    e.frame = driver_ ? driver_->inputFrame() : 1;
    e.isBattle = true;
    e.battle = arguments;
    writer_.event(e);
}

bool RunRecorder::finish(std::string& why) {
    // True when nothing was started, or after an earlier finish, since driver_ is then null.
    if (!driver_) return true;
    fw::setInputObserver({});
    driver_->setBattleObserver({});
    const bool written = writer_.finish(driver_->frames(), finalDigests());
    driver_ = nullptr;
    if (!written) why = writer_.error();
    return written;
}

RunRecorder::~RunRecorder() {
    if (driver_) fw::setInputObserver({});
}

void ReplayRunner::feed(long long frame, std::ostream& err) {
    const std::vector<ReplayEvent>& events = recording_.events;
    // next_ carries over between calls. With events at frames 3, 3 and 5, feed(3) applies two and
    // leaves next_ at 2. A failed quick start ends the loop.
    for (; next_ < events.size() && events[next_].frame <= frame && !failed_; ++next_) {
        const ReplayEvent& e = events[next_];
        if (!e.isBattle) {
            fw::applyInputEvent(e.input);
            continue;
        }
        std::string error;
        if (driver_->quickStart(e.battle, error) != kExitOk) {
            err << "stonewarden: replay: frame " << e.frame << ": battle " << e.battle << ": " << error << "\n";
            failed_ = true;
        }
    }
}

int ReplayRunner::run(Driver& driver, std::ostream& out, std::ostream& err) {
    // A cut-short recording has no end frame, so its last event's frame stands in; with no events
    // it is 0 and no frame runs.
    const long long last = recording_.finished ? recording_.endFrame
                                               : (recording_.events.empty() ? 0 : recording_.events.back().frame);
    driver_ = &driver;
    driver.setBeforeFrame([this, &err](long long frame) { feed(frame, err); });
    while (driver.frames() < last && !driver.finished() && !failed_) driver.frame();
    driver.setBeforeFrame({});
    if (failed_) return kExitFailure;
    if (driver.frames() < last) {
        err << "stonewarden: replay: the game ended at frame " << driver.frames() << ", the recording at frame "
            << last << "\n";
        return kExitFailure;
    }
    // For a run of 100 frames these events carry frame 101, which the loop above never reaches.
    feed(last + 1, err);  // input given after the last frame, before the run ended
    if (endCheck_) endCheck_();
    std::string differs;
    for (const char* name : kReplayFinalDumps) {
        const std::string text = dumpText(name);
        out << text;
        auto it = recording_.finals.find(name);
        // A dump without a recorded digest is printed but not counted as different.
        if (it != recording_.finals.end() && it->second != digestHex(text)) differs += std::string(" ") + name;
    }
    out.flush();
    if (!recording_.finished) {
        err << "stonewarden: replay: the recording was cut short; replayed its " << recording_.events.size()
            << " events to frame " << last << " (nothing to compare)\n";
        return kExitOk;
    }
    if (!differs.empty()) {
        err << "stonewarden: replay: the final dumps differ from the recorded run:" << differs << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace driver
