#include "driver/Driver.h"

#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <thread>

#include "driver/DumpRegistry.h"
#include "driver/GameHooks.h"
#include "driver/QuickStart.h"
#include "driver/SceneQuery.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/backend/headless/Backend.h"
#include "platform/base/Clock.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/KeypadDispatcher.h"
#include "platform/input/TouchDispatcher.h"
#include "platform/scene/Node.h"

namespace driver {

namespace {

constexpr int kScriptTouchId = 0;
// A window frame never advances the game by more than this (after a stall,
// a dragged window, a debugger stop).
constexpr double kMaxWindowFrameTime = 0.1;

}  // namespace

Driver::Driver(fw::Backend& backend, std::ostream& out, std::ostream& err)
    : backend_(backend), out_(out), err_(err), lastFrameTime_(fw::Clock::monotonicSeconds()) {}

bool Driver::finished() const {
    return quit_ || backend_.quitRequested() || fw::Director::getInstance()->isEnded();
}

void Driver::frame() {
    fw::Director* director = fw::Director::getInstance();
    backend_.pollEvents();
    if (director->isEnded()) return;
    if (!backend_.isRealTime()) {
        if (director->isAnimating()) {
            director->step(kHeadlessFrameTime);
        } else if (fw::Clock::isVirtual()) {
            // In the background no frame runs, but the wall clock goes on.
            fw::Clock::advance(kHeadlessFrameTime);
        }
        return;
    }
    const double interval = director->getAnimationInterval();
    const double now = fw::Clock::monotonicSeconds();
    const double wait = lastFrameTime_ + interval - now;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    const double start = fw::Clock::monotonicSeconds();
    const double dt = std::min(start - lastFrameTime_, kMaxWindowFrameTime);
    lastFrameTime_ = start;
    if (!director->isAnimating()) return;
    director->step(static_cast<float>(dt));
    if (!director->isEnded()) backend_.present();
}

void Driver::runFrames(int count) {
    for (int i = 0; i < count && !finished(); ++i) frame();
}

int Driver::fail(int code, const Command& command, const std::string& scriptName,
                 const std::string& message) {
    err_ << formatError(scriptName, command.line, std::string(commandName(command.kind)) + ": " + message)
         << "\n";
    return code;
}

void Driver::touch(CommandKind kind, const fw::Point& world) {
    fw::TouchDispatcher* touches = fw::TouchDispatcher::getInstance();
    switch (kind) {
        case CommandKind::Down:
            touches->touchDown(kScriptTouchId, world);
            touchDown_ = true;
            break;
        case CommandKind::Move:
            touches->touchMove(kScriptTouchId, world);
            break;
        default:
            touches->touchUp(kScriptTouchId, world);
            touchDown_ = false;
            break;
    }
}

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
    const fw::Rect box = worldBoundingBox(node);
    tapAt(fw::Point{box.getMidX(), box.getMidY()});
    return kExitOk;
}

int Driver::typeText(const Command& command, const std::string& scriptName) {
    fw::IMEDispatcher* ime = fw::IMEDispatcher::getInstance();
    if (!ime->getAttachedDelegate()) {
        return fail(kExitFailure, command, scriptName, "no text field has the keyboard (tap one first)");
    }
    ime->dispatchInsertText(command.text.data(), static_cast<int>(command.text.size()));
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

void Driver::dump(const std::string& name) {
    for (const nlohmann::json& line : DumpRegistry::instance().run(name)) out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    out_.flush();
}

int Driver::battle(const Command& command, const std::string& scriptName) {
    std::string error;
    int code = kExitOk;
    if (command.text == "continue") {
        code = continueBattle(error);
    } else {
        BattleChoice choice;
        choice.level = static_cast<int>(command.numbers.at(0));
        choice.difficulty = static_cast<int>(command.numbers.at(1));
        for (size_t i = 2; i < command.numbers.size(); ++i) choice.ids.push_back(static_cast<int>(command.numbers[i]));
        code = startBattle(choice, error);
    }
    return code == kExitOk ? kExitOk : fail(code, command, scriptName, error);
}

int Driver::execute(const Command& c, const std::string& scriptName) {
    if (finished()) return kExitOk;
    const DesignMapping mapping = DesignMapping::current();
    auto point = [&](size_t i) { return mapping.toWorld(fw::Point{c.numbers.at(i), c.numbers.at(i + 1)}); };
    fw::Application* app = fw::Application::getInstance();
    switch (c.kind) {
        case CommandKind::Wait:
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
            fw::KeypadDispatcher::getInstance()->dispatchKeypad(c.text == "menu" ? fw::KeypadKey::Menu
                                                                                 : fw::KeypadKey::Back);
            frame();
            break;
        case CommandKind::Type:
            return typeText(c, scriptName);
        case CommandKind::WaitNet:
            waitForNetwork(c.numbers.at(0));
            break;
        case CommandKind::Background:
            if (app) app->notifyDidEnterBackground();
            break;
        case CommandKind::Foreground:
            if (app) app->notifyWillEnterForeground();
            break;
        case CommandKind::Screenshot:
            if (!backend_.saveScreenshot(c.text)) {
                return fail(kExitFailure, c, scriptName,
                            "cannot write '" + c.text + "' (run with --log debug for why)");
            }
            break;
        case CommandKind::Dump:
            if (!DumpRegistry::instance().has(c.text)) {
                return fail(
                    kExitBadScript, c, scriptName,
                    "unknown dump '" + c.text + "' (known: " + DumpRegistry::instance().namesList() + ")");
            }
            dump(c.text);
            break;
        case CommandKind::Battle:
            return battle(c, scriptName);
        case CommandKind::Quit:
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
    auto known = [](const std::string& name) { return DumpRegistry::instance().has(name); };
    std::string line;
    int number = 0;
    while (!finished()) {
        // A line is read to one byte past the cap at most: an endless line
        // (a device, a pipe that never ends its line) is refused, not held.
        line.clear();
        char ch = 0;
        while (line.size() <= kMaxLineBytes && in.get(ch) && ch != '\n') line.push_back(ch);
        if (line.empty() && !in) break;
        ++number;
        ParsedLine parsed = parseScriptLine(line, number, known);
        if (!parsed.ok()) {
            err_ << formatError(scriptName, number, parsed.error) << "\n";
            return kExitBadScript;
        }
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
