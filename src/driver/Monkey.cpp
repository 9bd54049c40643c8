/*
 * Plays the game with random input, one event at a time, and stops at the first broken check. The
 * run loop draws a weighted action, turns it into input events and steps the driver's frames
 * between them; a callback after each frame runs the checks and stores the first failure, which
 * ends the loops. What is on the screen comes from the scene tree and from the "battle" and
 * "screen" dumps. A watchdog thread shares the current event, frame and frame start time with the
 * loop, and ends the process when a frame takes too long.
 */
#include "driver/Monkey.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "driver/Driver.h"
#include "driver/DumpRegistry.h"
#include "driver/SceneQuery.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/MenuItem.h"

namespace driver {

namespace {

using K = fw::InputEvent::Kind;
using nlohmann::json;

// The id of the single finger; twoFingers() uses the next id, 1, for its second one.
constexpr int kFinger = 0;

// What an event is, with its weight (out of the sum of all weights).
enum class Action { TapTarget, TapPoint, DragBattle, DragAny, Back, Menu, Trip, Type, Wait, TwoFingers, BrokenDrag };
struct Weighted {
    Action action;
    int weight;
};
// The weights are relative and need not add up to 100: they now sum to 104, so TapTarget with 52
// is drawn half the time. oneEvent() recomputes the sum, so a row can be added or changed alone.
constexpr Weighted kActions[] = {
    {Action::TapTarget, 52}, {Action::TapPoint, 8}, {Action::DragBattle, 14}, {Action::DragAny, 4},
    {Action::Back, 2},       {Action::Menu, 1},      {Action::Trip, 1},        {Action::Type, 3},
    {Action::Wait, 15},      {Action::TwoFingers, 2}, {Action::BrokenDrag, 2},
};

// Texts typed into fields: plain, long, odd bytes for a text field.
constexpr const char* kTexts[] = {"a", "monkey", "12345", "\xe4\xbd\xa0\xe5\xa5\xbd", "\n", "%s%n", " ", "zzzzzzzzzzzzzzzzzzzz"};

// The centres of the running scene's visible, touchable nodes on the screen:
// enabled menu items, and sprites in layers that take touches.
std::vector<fw::Point> touchTargets() {
    std::vector<fw::Point> out;
    fw::Node* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene) return out;
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    std::function<void(fw::Node*)> walk = [&](fw::Node* node) {
        // An invisible node hides its whole subtree, so its children are not walked. A sprite with
        // opacity 0 is only left out itself; its children are still visited.
        if (!node->isVisible()) return;
        const bool item = isTouchableMenuItem(node);
        const bool sprite = !item && dynamic_cast<fw::Sprite*>(node) && node->getOpacity() > 0 && isTouchable(node);
        if (item || sprite) {
            const fw::Rect box = worldBoundingBox(node);
            const fw::Point c{box.getMidX(), box.getMidY()};
            // The tap goes to the centre, so a node counts only when its centre lies in the
            // window, edges included, even if another part of it shows.
            if (box.size.width > 0 && box.size.height > 0 && c.x >= 0 && c.y >= 0 && c.x <= win.width &&
                c.y <= win.height)
                out.push_back(c);
        }
        for (fw::Node* child : node->getChildren()) walk(child);
    };
    walk(scene);
    return out;
}

// Taps lead into a battle less often than into the other screens: after
// this many events without one the monkey starts one as the script's
// `battle` does (a recorded event like every other).
constexpr long long kEventsWithoutBattle = 800;

// The lines of the "battle" dump, or none when the game has registered no such dump; callers then
// behave as if no battle runs.
std::vector<json> battleLines() {
    if (!DumpRegistry::instance().has("battle")) return {};
    return DumpRegistry::instance().run("battle");
}

bool battleOnStage() {
    // The first line of the dump carries the flag; a line without it counts as no battle.
    const std::vector<json> lines = battleLines();
    return !lines.empty() && lines[0].value("battle", false);
}

// Turns an [x, y] pair from a dump, in design coordinates, into the world coordinates that input
// events take.
fw::Point screenPoint(const json& pair) {
    return DesignMapping::current().toWorld(fw::Point{pair[0].get<float>(), pair[1].get<float>()});
}

// The screen's field `key` of `dump screen` ("" when it is no text).
std::string screenField(const char* key) {
    if (!DumpRegistry::instance().has("screen")) return {};
    const std::vector<json> lines = DumpRegistry::instance().run("screen");
    if (lines.empty() || !lines[0].contains(key) || !lines[0][key].is_string()) return {};
    return lines[0][key].get<std::string>();
}

}  // namespace

Monkey::Monkey(Driver& driver, std::uint64_t seed) : driver_(driver), random_(seed) {}

fw::Point Monkey::randomPoint() {
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    // The braces fix the order of the two draws, x before y, so a seed gives the same point again.
    return fw::Point{random_.unit() * win.width, random_.unit() * win.height};
}

// Runs up to count frames, fewer once a check has failed or the driver has finished. Gestures need
// no test of their own: their remaining calls here simply run nothing.
void Monkey::frames(int count) {
    for (int i = 0; i < count && failure_.empty() && !driver_.finished(); ++i) {
        // Set before the start time, so that the watchdog, once it sees a running frame, reports
        // the right number. A start time of 0 means that no frame is running.
        watchedFrame_ = driver_.frames() + 1;
        frameStart_ = fw::Clock::monotonicSeconds();
        driver_.frame();
        frameStart_ = 0;
    }
}

// Must be called before run(), which starts the watchdog only for a limit above 0.
void Monkey::setHangReport(double seconds, std::string replayHint) {
    hangSeconds_ = seconds;
    replayHint_ = std::move(replayHint);
}

// Body of the watchdog thread: it looks every 100 ms until run() sets done_.
void Monkey::watch() {
    while (!done_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Read once into a local: the main thread may reset it to 0 between the two tests, and a
        // second read would then make the whole clock value look like a hang.
        const double start = frameStart_;
        if (start <= 0 || fw::Clock::monotonicSeconds() - start <= hangSeconds_) continue;
        std::fprintf(stderr, "monkey: HANG at event %lld, frame %lld: the frame ran over %.0f s\nmonkey: replay it with: %s\n",
                     watchedEvent_.load(), watchedFrame_.load(), hangSeconds_, replayHint_.c_str());
        std::fflush(stderr);
        // The main thread is stuck inside a frame, so a normal exit with its destructors could not
        // be relied on; this leaves at once, after the flush above.
        std::_Exit(1);
    }
}

void Monkey::tapAt(const fw::Point& world) {
    fw::applyInputEvent({K::TouchDown, kFinger, world});
    frames(1);
    fw::applyInputEvent({K::TouchUp, kFinger, world});
    frames(1);
}

// Moves in equal steps with a frame after each. With 4 steps the finger is at 0.25, 0.5, 0.75 and
// 1 of the way, so the last move already reaches the end point before the finger lifts.
void Monkey::drag(const fw::Point& from, const fw::Point& to, int steps) {
    fw::applyInputEvent({K::TouchDown, kFinger, from});
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        fw::applyInputEvent({K::TouchMove, kFinger, from + (to - from) * t});
        frames(1);
    }
    fw::applyInputEvent({K::TouchUp, kFinger, to});
    frames(1);
}

void Monkey::tapTarget() {
    const std::vector<fw::Point> targets = touchTargets();
    if (targets.empty()) {
        tapAt(randomPoint());
        return;
    }
    tapAt(targets[static_cast<size_t>(random_.range(0, static_cast<int>(targets.size()) - 1))]);
}

// A palette icon to a placement point, or a skill box to the map; false
// when no battle runs or nothing can be picked up.
bool Monkey::dragInBattle() {
    const std::vector<json> lines = battleLines();
    // These point into lines, which must stay unchanged while they are used.
    std::vector<const json*> icons, drops;
    for (const json& line : lines) {
        if (line.value("line", "") == "icon") icons.push_back(&line);
        if (line.value("line", "") == "point" && line.contains("drop") && line["drop"].is_array())
            drops.push_back(&line);
    }
    if (icons.empty()) return false;
    const json& icon = *icons[static_cast<size_t>(random_.range(0, static_cast<int>(icons.size()) - 1))];
    const bool skill = icon.value("kind", "") == "skill";
    // The default end, kept for a skill and when the dump offers no drop point.
    fw::Point to = randomPoint();
    if (!skill && !drops.empty())
        to = screenPoint((*drops[static_cast<size_t>(random_.range(0, static_cast<int>(drops.size()) - 1))])["drop"]);
    drag(screenPoint(icon["screen"]), to, random_.range(2, 8));
    return true;
}

// A second finger comes down while the first is down, and they lift in
// either order.
void Monkey::twoFingers() {
    const std::vector<fw::Point> targets = touchTargets();
    // Both fingers may get the same target, since each pick is independent.
    auto pick = [&] {
        return targets.empty() ? randomPoint()
                               : targets[static_cast<size_t>(random_.range(0, static_cast<int>(targets.size()) - 1))];
    };
    const fw::Point a = pick(), b = pick();
    fw::applyInputEvent({K::TouchDown, kFinger, a});
    frames(1);
    fw::applyInputEvent({K::TouchDown, kFinger + 1, b});
    frames(1);
    const bool firstUpFirst = random_.chance(0.5f);
    fw::applyInputEvent({K::TouchUp, firstUpFirst ? kFinger : kFinger + 1, firstUpFirst ? a : b});
    frames(1);
    fw::applyInputEvent({K::TouchUp, firstUpFirst ? kFinger + 1 : kFinger, firstUpFirst ? b : a});
    frames(1);
}

// A drag the app's trip to the background or the back key cuts in two.
void Monkey::brokenDrag() {
    const std::vector<json> lines = battleLines();
    fw::Point from = randomPoint();
    for (const json& line : lines) {
        // A later icon that wins its coin toss replaces an earlier one. With two icons the second
        // is the start half the time, the first a quarter, and the random point the remaining
        // quarter.
        if (line.value("line", "") == "icon" && random_.chance(0.5f)) from = screenPoint(line["screen"]);
    }
    const fw::Point to = randomPoint();
    fw::applyInputEvent({K::TouchDown, kFinger, from});
    frames(1);
    fw::applyInputEvent({K::TouchMove, kFinger, from + (to - from) * 0.5f});
    frames(1);
    if (random_.chance(0.5f)) {
        fw::applyInputEvent({K::Background});
        frames(random_.range(1, 10));
        fw::applyInputEvent({K::Foreground});
    } else {
        fw::applyInputEvent({K::Back});
    }
    frames(1);
    // The rest of the drag is sent although the gesture was interrupted, so the game also meets a
    // move and a lift that arrive after the cut.
    fw::applyInputEvent({K::TouchMove, kFinger, to});
    frames(1);
    fw::applyInputEvent({K::TouchUp, kFinger, to});
    frames(1);
}

// Types only while a text field is attached to the keyboard; otherwise the event becomes a tap,
// which may open one.
void Monkey::typeText() {
    fw::IMEDispatcher* ime = fw::IMEDispatcher::getInstance();
    if (!ime->getAttachedDelegate()) {
        tapTarget();
        return;
    }
    // Two values beyond the texts stand for the other keys: with 8 texts, 0 to 7 type a text, 8
    // deletes backward and 9 closes the keyboard.
    const int pick = random_.range(0, static_cast<int>(std::size(kTexts)) + 1);
    if (pick == static_cast<int>(std::size(kTexts)))
        fw::applyInputEvent({K::DeleteBackward});
    else if (pick > static_cast<int>(std::size(kTexts)))
        fw::applyInputEvent({K::CloseKeyboard});
    else
        fw::applyInputEvent({K::Text, 0, fw::Point{}, kTexts[pick]});
    frames(1);
}

void Monkey::quickBattle() {
    // Noted before the attempt, so a battle that fails to start is tried again only after another
    // full wait, not at the next event.
    lastBattleEvent_ = sent_;
    const std::string arguments = std::to_string(random_.range(1, 15)) + " " + std::to_string(random_.range(1, 3));
    std::string error;
    if (driver_.quickStart(arguments, error) != kExitOk)
        FW_LOGD("MONKEY", "event %lld: battle %s did not start (%s)", sent_, arguments.c_str(), error.c_str());
    frames(1);
}

// Sends one event: draws the action, lets the state of the game override it, notes the screen,
// then acts.
void Monkey::oneEvent() {
    int total = 0;
    for (const Weighted& w : kActions) total += w.weight;
    // The roll walks down the table, losing each weight it passes. A roll of 60 leaves 8 after
    // TapTarget and 0 after TapPoint, which is below 14, so DragBattle is chosen.
    int roll = random_.range(0, total - 1);
    Action action = Action::Wait;
    for (const Weighted& w : kActions) {
        if (roll < w.weight) {
            action = w.action;
            break;
        }
        roll -= w.weight;
    }
    // Quitting the game would end the run: the exit question is always
    // answered with back.
    if (screenField("dialog") == "exit") action = Action::Back;
    // The count restarts at each event that finds a battle on stage. If the last was event 100,
    // event 901 is the first to start a new one, and it replaces the action drawn above.
    if (battleOnStage()) {
        lastBattleEvent_ = sent_;
    } else if (sent_ - lastBattleEvent_ > kEventsWithoutBattle) {
        quickBattle();
        return;
    }
    const std::string layer = screenField("layer");
    if (layer != lastLayer_) {
        FW_LOGD("MONKEY", "event %lld, frame %lld: %s", sent_, driver_.frames() + 1, layer.c_str());
        lastLayer_ = layer;
    }
    // Keeps each screen name once, in the order of first sight.
    if (!layer.empty() && std::find(screens_.begin(), screens_.end(), layer) == screens_.end())
        screens_.push_back(layer);
    switch (action) {
        case Action::TapTarget: tapTarget(); break;
        case Action::TapPoint: tapAt(randomPoint()); break;
        case Action::DragBattle:
            if (!dragInBattle()) tapTarget();
            break;
        case Action::DragAny: drag(randomPoint(), randomPoint(), random_.range(1, 8)); break;
        case Action::Back:
        case Action::Menu:
            fw::applyInputEvent({action == Action::Back ? K::Back : K::Menu});
            frames(1);
            break;
        case Action::Trip:
            fw::applyInputEvent({K::Background});
            frames(random_.range(1, 30));
            fw::applyInputEvent({K::Foreground});
            frames(1);
            break;
        case Action::Type: typeText(); break;
        case Action::Wait: frames(random_.range(5, 90)); break;
        case Action::TwoFingers: twoFingers(); break;
        case Action::BrokenDrag: brokenDrag(); break;
    }
    // A pause of 0 to 4 frames; with 0 the next event follows with no extra frame between.
    frames(random_.range(0, 4));
}

// Returns the failure text, or an empty string when the run went well.
std::string Monkey::run(long long events) {
    driver_.setAfterFrame([this](long long frame) {
        // Keeps the first failure; later frames must not overwrite it.
        if (!failure_.empty()) return;
        std::string broken = checks_.afterFrame();
        if (broken.empty()) return;
        failure_ = "frame " + std::to_string(frame) + ": " + broken;
        driver_.stop();
    });
    std::thread watchdog;
    if (hangSeconds_ > 0) watchdog = std::thread([this] { watch(); });
    for (sent_ = 0; sent_ < events && failure_.empty() && !driver_.finished();) {
        // Counted before the event is sent, so events are numbered from 1 and after the loop sent_
        // still names the last one, which becomes failedEvent_.
        ++sent_;
        watchedEvent_ = sent_;
        oneEvent();
    }
    // Must come before the join, or the watchdog would never leave its loop; the join then waits
    // for about one 100 ms sleep at most.
    done_ = true;
    if (watchdog.joinable()) watchdog.join();
    // The callback holds this monkey's pointer, so it is taken back before the driver can run
    // frames without it.
    driver_.setAfterFrame({});
    // The final check makes sense only for a run that went through all its events, not for one
    // that failed or whose driver finished early.
    if (failure_.empty() && !driver_.finished()) {
        std::string broken = MonkeyChecks::atEnd();
        if (!broken.empty()) failure_ = "after the run: " + broken;
    }
    if (!failure_.empty()) failedEvent_ = sent_;
    return failure_;
}

}  // namespace driver
