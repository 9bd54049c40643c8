/*
 * Runs the game frame by frame and carries out script commands between the frames. runStream and
 * runCommands both lead to execute, which sends input through fw::applyInputEvent and, for most
 * commands, runs frames so that the game can react. frame() calls the hooks and polls the backend,
 * then stepFrame paces, steps the director and, in a window, presents. The command and waiting
 * loops ask finished() again on each round, so a quit or a closed window ends them without an
 * error. Failures come back as exit codes, with one message already written to err_.
 */
#include "driver/Driver.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <istream>
#include <ostream>
#include <thread>

#include "driver/DumpRegistry.h"
#include "driver/GameHooks.h"
#include "driver/LintSession.h"
#include "driver/QuickStart.h"
#include "driver/SceneQuery.h"
#include "driver/Termination.h"
#include "platform/app/Director.h"
#include "platform/backend/headless/Backend.h"
#include "platform/base/Clock.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Node.h"
#include "platform/scene/Texture2D.h"

namespace driver {

namespace {

// The script's touches share this one id, so it has a single finger, and touchDown_ is enough to
// track it.
constexpr int kScriptTouchId = 0;
// A window frame never advances the game by more than this (after a stall,
// a dragged window, a debugger stop).
constexpr double kMaxWindowFrameTime = 0.1;

// The main thread's CPU time (seconds); the wall clock where the system
// keeps no such clock.
double threadCpuSeconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec now{};
    // The two clocks count from different origins, so only the difference of two readings means
    // anything.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
    return fw::Clock::monotonicSeconds();
}

}  // namespace

// Starting at the present time makes the first window frame measure from construction, not from
// the clock's origin.
Driver::Driver(fw::Backend& backend, std::ostream& out, std::ostream& err)
    : backend_(backend), out_(out), err_(err), lastFrameTime_(fw::Clock::monotonicSeconds()) {}

// Defined here because the header only declares LintSession, and destroying the unique_ptr needs
// the complete type.
Driver::~Driver() = default;

bool Driver::finished() const {
    return quit_ || backend_.quitRequested() || fw::Director::getInstance()->isEnded() ||
           terminationRequested();
}

void Driver::frame() {
    fw::Director* director = fw::Director::getInstance();
    if (director->isEnded()) return;
    // Counted before the hook runs, so the hook of the first frame gets 1.
    ++frameIndex_;
    if (beforeFrame_) beforeFrame_(frameIndex_);
    // Set only around pollEvents, for inputFrame(): in frame 7 an event read here belongs to frame
    // 7, while an input given after the frame belongs to frame 8.
    insideFrame_ = true;
    backend_.pollEvents();
    insideFrame_ = false;
    // The hook or a window event may have ended the director; the frame number is then used up
    // without a step or an after-frame hook.
    if (director->isEnded()) return;
    stepFrame();
    if (afterFrame_ && !director->isEnded()) afterFrame_(frameIndex_);
}

void Driver::stepFrame() {
    fw::Director* director = fw::Director::getInstance();
    const bool realTime = backend_.isRealTime();
    // Holds for headless runs and fixed-step windows; only a free-running window replaces it with
    // the measured time.
    double dt = kHeadlessFrameTime;
    if (realTime) {
        const double interval = director->getAnimationInterval();
        const double now = fw::Clock::monotonicSeconds();
        // What is left of the frame interval. With an interval of 0.0167, a last frame at 10.000
        // and now 10.005, that is 0.0117 s; a late frame gives a negative value and does not
        // sleep.
        const double wait = lastFrameTime_ + interval - now;
        // A still screen with nothing due before the next frame sleeps on
        // the window's input until its next work (at most a long frame,
        // all that one step may take).
        const double due = stillFrames_ > 0 && !fixedStep_
                               ? std::min(director->secondsToNextWork(), kMaxWindowFrameTime)
                               : 0.0;
        if (due > interval) {
            // Counted from the last frame, not from now, so time already spent is taken off: work
            // due in 0.05 s, looked at 0.005 s after the last frame, leaves 0.045 s.
            backend_.waitForInput(lastFrameTime_ + due - now);
        } else if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        // Read again after the sleep, so that dt includes the time slept.
        const double start = fw::Clock::monotonicSeconds();
        if (!fixedStep_) dt = std::min(start - lastFrameTime_, kMaxWindowFrameTime);
        // Set to the real time even when dt was capped: after a stall of 3 s the game moves on by
        // 0.1 s and the rest is dropped, not caught up.
        lastFrameTime_ = start;
    }
    if (director->isAnimating()) {
        FrameTimes times;
        if (frameLog_) {
            times.stepStart = fw::Clock::monotonicSeconds();
            times.stepCpuStart = threadCpuSeconds();
            times.decoded = fw::Texture2D::decodedCount();
        }
        // The step can end the director, which is why isEnded() is asked again before drawing and
        // before the after-frame hook.
        director->step(static_cast<float>(dt));
        // A still screen is neither drawn nor presented again.
        if (realTime && !director->isEnded() && director->needsDraw()) {
            if (frameLog_) {
                // Ends the step's time and starts the drawing's, so the two logged spans leave no
                // gap.
                times.drawStart = fw::Clock::monotonicSeconds();
                times.drawCpuStart = threadCpuSeconds();
            }
            backend_.present();
            director->didPresent();
            if (frameLog_) logPresent(times);
            stillFrames_ = 0;
        } else {
            // Headless frames count here too, but the count is read only in real time.
            ++stillFrames_;
        }
    } else if (fw::Clock::isVirtual()) {
        // In the background no frame runs, but the wall clock goes on.
        fw::Clock::advance(kHeadlessFrameTime);
    }
}

bool Driver::setFrameLog(const std::string& path) {
    // A failed open leaves the pointer null, which turns logging off, also when an earlier log was
    // open: reset closes that one.
    frameLog_.reset(std::fopen(path.c_str(), "w"));
    return frameLog_ != nullptr;
}

void Driver::logPresent(const FrameTimes& times) {
    const double now = fw::Clock::monotonicSeconds(), cpu = threadCpuSeconds();
    std::fprintf(frameLog_.get(), "%.6f %lld %llu %.3f %.3f %.3f %.3f %ld\n", now, frameIndex_,
                 static_cast<unsigned long long>(fw::Director::getInstance()->getSceneSwitches()),
                 (times.drawStart - times.stepStart) * 1000, (now - times.drawStart) * 1000,
                 (times.drawCpuStart - times.stepCpuStart) * 1000, (cpu - times.drawCpuStart) * 1000,
                 fw::Texture2D::decodedCount() - times.decoded);
}

void Driver::runFrames(int count) {
    // May run fewer frames than asked when the run ends; a count of 0 runs none.
    for (int i = 0; i < count && !finished(); ++i) frame();
}

// Hands the code back unchanged, so a caller can report and return in one statement.
int Driver::fail(int code, const Command& command, const std::string& scriptName,
                 const std::string& message) {
    err_ << formatError(scriptName, command.line, std::string(commandName(command.kind)) + ": " + message)
         << "\n";
    return code;
}

void Driver::touch(CommandKind kind, const fw::Point& world) {
    using K = fw::InputEvent::Kind;
    // Whatever is neither Down nor Move counts as Up, so pass only these three kinds.
    const K event = kind == CommandKind::Down   ? K::TouchDown
                    : kind == CommandKind::Move ? K::TouchMove
                                                : K::TouchUp;
    fw::applyInputEvent({event, kScriptTouchId, world});
    // A move leaves the flag alone. execute relies on it to refuse a second down, and a move or an
    // up without a finger.
    if (kind != CommandKind::Move) touchDown_ = kind == CommandKind::Down;
}

// The frame between down and up lets the game step once with the finger down; without it both
// would arrive before the same step.
void Driver::tapAt(const fw::Point& world) {
    touch(CommandKind::Down, world);
    frame();
    touch(CommandKind::Up, world);
    frame();
}

void Driver::drag(const fw::Point& from, const fw::Point& to, int steps) {
    touch(CommandKind::Down, from);
    frame();
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps to exactly 1, so the last move lands on the end point before the
        // finger lifts. Four steps from x 0 to 100 give 25, 50, 75 and 100, and the whole drag
        // takes six frames.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touch(CommandKind::Move, from + (to - from) * t);
        frame();
    }
    touch(CommandKind::Up, to);
    frame();
}

int Driver::tapFrame(const Command& command, const std::string& scriptName) {
    std::string error;
    fw::Node* node = findNodeShowingFrame(command.text, error);
    if (!node) return fail(kExitFailure, command, scriptName, error);
    // Taken once before the tap: the finger lifts where it went down, even if the node moves in
    // the frame between.
    const fw::Rect box = worldBoundingBox(node);
    tapAt(fw::Point{box.getMidX(), box.getMidY()});
    return kExitOk;
}

int Driver::typeText(const Command& command, const std::string& scriptName) {
    fw::IMEDispatcher* ime = fw::IMEDispatcher::getInstance();
    if (!ime->getAttachedDelegate()) {
        return fail(kExitFailure, command, scriptName, "no text field has the keyboard (tap one first)");
    }
    // Through the input door, so that recordings and replays see it.
    fw::applyInputEvent({fw::InputEvent::Kind::Text, 0, fw::Point{}, command.text});
    frame();
    return kExitOk;
}

void Driver::waitForNetwork(double seconds) {
    // Answers come from a real peer in real time: frames run (a little real
    // time between them) until the game has been handed every answer.
    const double deadline = fw::Clock::monotonicSeconds() + seconds;
    while (!finished() && pendingGameRequests() > 0 && fw::Clock::monotonicSeconds() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    frame();
}

std::string dumpText(const std::string& name) {
    std::string text;
    DumpRegistry::instance().print(name, text);
    return text;
}

void Driver::dump(const std::string& name) {
    // One buffer for every dump: a bot asks for several a second of battle.
    static std::string text;
    // The buffer is static and so shared by all drivers: dumps must come from one thread.
    text.clear();
    DumpRegistry::instance().print(name, text);
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Tells readChar that there is something to flush before it may block.
    if (holdOutput_) outputHeld_ = true;
    else out_.flush();
}

namespace {

// The `battle` command's arguments as a recording keeps them.
std::string battleArguments(const Command& command) {
    // Makes one string that quickStart can parse again and the observer can keep: the numbers 3, 2
    // and 5 become "3 2 5".
    if (command.text == "continue") return "continue";
    std::string text;
    for (float v : command.numbers) text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(v));
    return text;
}

}  // namespace

int Driver::quickStart(const std::string& arguments, std::string& error) {
    int code = kExitOk;
    if (arguments == "continue") {
        code = continueBattle(error);
    } else {
        ParsedLine parsed = parseScriptLine("battle " + arguments, 0);
        if (!parsed.ok() || !parsed.command) {
            error = parsed.error;
            return kExitBadScript;
        }
        const std::vector<float>& n = parsed.command->numbers;
        BattleChoice choice;
        // The first two numbers are level and difficulty, the rest ids: "1 1 4 7" gives level 1,
        // difficulty 1 and ids 4 and 7.
        choice.level = static_cast<int>(n.at(0));
        choice.difficulty = static_cast<int>(n.at(1));
        for (size_t i = 2; i < n.size(); ++i) choice.ids.push_back(static_cast<int>(n[i]));
        code = startBattle(choice, error);
    }
    // Told only after a successful start, so a refused battle never reaches a recording.
    if (code == kExitOk && battleObserver_) battleObserver_(arguments);
    return code;
}

int Driver::battle(const Command& command, const std::string& scriptName) {
    std::string error;
    const int code = quickStart(battleArguments(command), error);
    return code == kExitOk ? kExitOk : fail(code, command, scriptName, error);
}

int Driver::lint(const Command& command, const std::string& scriptName) {
    // Kept for the driver's life, so later lint commands go to the same session.
    if (!lint_) lint_ = std::make_unique<LintSession>();
    std::string error;
    const int code = lint_->run(command.text, out_, error);
    return code == kExitOk ? kExitOk : fail(code, command, scriptName, error);
}

int Driver::execute(const Command& c, const std::string& scriptName) {
    if (finished()) return kExitOk;
    const DesignMapping mapping = DesignMapping::current();
    // Takes the pair starting at index i: a drag reads its start from 0 and 1, its end from 2 and
    // 3. at() throws when a number is lacking.
    auto point = [&](size_t i) { return mapping.toWorld(fw::Point{c.numbers.at(i), c.numbers.at(i + 1)}); };
    switch (c.kind) {
        case CommandKind::Wait:
            // Rounded, because 1/60 is not exact in binary and cutting off could lose a frame: 0.5
            // s is 30 frames, 0.005 s is none. A window counts frames in the same way, whatever
            // time each one takes.
            runFrames(static_cast<int>(std::lround(c.numbers.at(0) / kHeadlessFrameTime)));
            break;
        case CommandKind::Frames:
            runFrames(c.count);
            break;
        case CommandKind::Tap:
            if (touchDown_)
                return fail(kExitBadScript, c, scriptName, "the finger is already down (use up first)");
            tapAt(point(0));
            break;
        case CommandKind::Down:
            if (touchDown_) return fail(kExitBadScript, c, scriptName, "the finger is already down");
            touch(c.kind, point(0));
            break;
        case CommandKind::Move:
        case CommandKind::Up:
            if (!touchDown_) return fail(kExitBadScript, c, scriptName, "no finger is down (use down first)");
            touch(c.kind, point(0));
            break;
        case CommandKind::Drag:
            if (touchDown_)
                return fail(kExitBadScript, c, scriptName, "the finger is already down (use up first)");
            drag(point(0), point(2), c.count);
            break;
        case CommandKind::TapFrame:
            if (touchDown_)
                return fail(kExitBadScript, c, scriptName, "the finger is already down (use up first)");
            return tapFrame(c, scriptName);
        case CommandKind::Key:
            // Any text other than "menu" is sent as Back.
            fw::applyInputEvent({c.text == "menu" ? fw::InputEvent::Kind::Menu : fw::InputEvent::Kind::Back});
            frame();
            break;
        case CommandKind::Type:
            return typeText(c, scriptName);
        case CommandKind::WaitNet:
            waitForNetwork(c.numbers.at(0));
            break;
        case CommandKind::Background:
            // Runs no frame of its own, and neither does Foreground. While the director is not
            // animating, later frames only move a virtual clock on.
            fw::applyInputEvent({fw::InputEvent::Kind::Background});
            break;
        case CommandKind::Foreground:
            fw::applyInputEvent({fw::InputEvent::Kind::Foreground});
            break;
        case CommandKind::Screenshot:
            if (!backend_.saveScreenshot(c.text)) {
                return fail(kExitFailure, c, scriptName,
                            "cannot write '" + c.text + "' (run with --log debug for why)");
            }
            break;
        case CommandKind::Dump:
            // Asked again here because commands given to runCommands have not passed the name
            // check of runLines.
            if (!DumpRegistry::instance().has(c.text)) {
                return fail(
                    kExitBadScript, c, scriptName,
                    "unknown dump '" + c.text + "' (known: " + DumpRegistry::instance().namesList() + ")");
            }
            dump(c.text);
            break;
        case CommandKind::Battle:
            return battle(c, scriptName);
        case CommandKind::Lint:
            return lint(c, scriptName);
        case CommandKind::Quit:
            // Still returns kExitOk; the caller's loop stops because finished() is now true.
            quit_ = true;
            break;
    }
    return kExitOk;
}

int Driver::runCommands(const std::vector<Command>& commands, const std::string& scriptName) {
    for (const Command& c : commands) {
        if (finished()) break;
        if (int code = execute(c, scriptName); code != kExitOk) return code;
    }
    return kExitOk;
}

int Driver::runStream(std::istream& in, const std::string& scriptName) {
    // Headless, the dumps' lines go out when the driver would wait for more
    // input: a reader that sent a batch of commands gets the whole answer
    // in one piece. A window's dumps go out at once (its frames take real
    // time).
    holdOutput_ = !backend_.isRealTime();
    const int code = runLines(in, scriptName);
    // Cleared so that a dump made after the stream has ended is flushed at once again.
    holdOutput_ = outputHeld_ = false;
    out_.flush();
    return code;
}

bool Driver::readChar(std::istream& in, char& ch) {
    // With nothing buffered the read may block. A reader that waits for its answer before sending
    // the next command would then wait forever, so the output goes out first.
    if (outputHeld_ && in.rdbuf()->in_avail() <= 0) {
        out_.flush();
        outputHeld_ = false;
    }
    return static_cast<bool>(in.get(ch));
}

int Driver::runLines(std::istream& in, const std::string& scriptName) {
    auto known = [](const std::string& name) { return DumpRegistry::instance().has(name); };
    std::string line;
    int number = 0;
    while (!finished()) {
        // A line is read to one byte past the cap at most: an endless line
        // (a device, a pipe that never ends its line) is refused, not held.
        line.clear();
        char ch = 0;
        while (line.size() <= kMaxLineBytes && readChar(in, ch) && ch != '\n') line.push_back(ch);
        // Ends only when the stream failed and gave nothing: a last line without a line end still
        // runs, and an empty line in between is still counted.
        if (line.empty() && !in) break;
        ++number;
        // Only the first line can carry the mark. The size difference is its length: 10 bytes
        // against 7 after it erases 3.
        if (number == 1) line.erase(0, line.size() - skipByteOrderMark(line).size());
        ParsedLine parsed = parseScriptLine(line, number, known);
        if (!parsed.ok()) {
            err_ << formatError(scriptName, number, parsed.error) << "\n";
            return kExitBadScript;
        }
        // A line can be good and hold no command; it has been counted, so later messages name the
        // right line.
        if (!parsed.command) continue;
        if (int code = execute(*parsed.command, scriptName); code != kExitOk) return code;
    }
    return kExitOk;
}

int Driver::runUntilFinished() {
    while (!finished()) frame();
    return kExitOk;
}

}  // namespace driver
