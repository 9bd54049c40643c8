#ifdef __EMSCRIPTEN__

#include "driver/WebRun.h"

#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "driver/BattleLoad.h"
#include "driver/Driver.h"
#include "driver/GameHooks.h"
#include "driver/SceneQuery.h"
#include "game/persistence/AtomicFile.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/backend/headless/Backend.h"
#include "platform/backend/web/WebPage.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"

namespace driver {

namespace {

// Seconds between two looks at the data folder's files.
constexpr double kStorageCheckSeconds = 2.0;

struct BrowserRun {
    std::unique_ptr<fw::Application> app;
    std::unique_ptr<fw::Backend> backend;
    std::unique_ptr<Driver> driver;
    std::uintmax_t folderSignature = 0;
    double nextStorageCheck = 0;
    // Test mode (the page's ?test=1): frames of exactly 1/60 s, run only as
    // many as the page's test grants, so that input lands on known frames.
    bool held = false;
    long long granted = 0;
    std::string answer;  // the last query's text, kept for the page to read
    // Bench mode (?bench=1 with ?battle=3:1): the battle under load.
    std::unique_ptr<BattleLoad> load;
    const fw::Scene* shownScene = nullptr;  // the scene last told to the page
};

BrowserRun* g_run = nullptr;

// A digest of the data folder's file names, sizes and times: SQLite writes
// its files in place, so a change shows here before any write-back.
std::uintmax_t folderSignature() {
    namespace fs = std::filesystem;
    std::uintmax_t sum = 1469598103934665603ull;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(fw::web::dataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto mix = [&sum](std::uintmax_t v) { sum = (sum ^ v) * 1099511628211ull; };
        for (char c : it->path().string()) mix(static_cast<unsigned char>(c));
        mix(it->file_size(ec));
        mix(static_cast<std::uintmax_t>(fs::last_write_time(it->path(), ec).time_since_epoch().count()));
    }
    return sum;
}

// Shown texts whose layout left glyphs empty (no font had them), and shown
// texts with any glyph of a CJK face.
void countTexts(const fw::Node* node, int& missing, int& withCjk) {
    if (!node || !node->isVisible()) return;
    if (const auto* label = dynamic_cast<const fw::LabelTTF*>(node)) {
        if (label->getLayout().missingGlyphs()) ++missing;
        for (const auto& face : label->getLayout().faces()) {
            if (face && face->file().find("wqy") != std::string::npos) {
                ++withCjk;
                break;
            }
        }
    }
    for (const fw::Node* child : node->getChildren()) countTexts(child, missing, withCjk);
}

// A new running scene is told to the page by its screen's layer: the first
// child whose kind is a layer of its own ("MenuLayer", not "Layer").
void tellScreen(BrowserRun& run) {
    const fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene || scene == run.shownScene) return;
    run.shownScene = scene;
    for (const fw::Node* child : scene->getChildren()) {
        const std::string_view kind = child->kind();
        if (kind.size() > 5 && kind.ends_with("Layer")) {
            fw::web::notifyScreen(child->kind());
            return;
        }
    }
}

void flushIfChanged(BrowserRun& run) {
    const std::uintmax_t now = folderSignature();
    if (now == run.folderSignature) return;
    run.folderSignature = now;
    fw::web::flushStorage();
}

void frame(void*) {
    BrowserRun& run = *g_run;
    if (run.driver->finished()) {
        emscripten_cancel_main_loop();
        flushIfChanged(run);
        return;
    }
    if (run.held) {
        if (run.granted <= 0) return;
        --run.granted;
    }
    if (run.load) run.load->topUp();
    run.driver->frame();
    tellScreen(run);
    const double t = fw::Clock::monotonicSeconds();
    if (t >= run.nextStorageCheck) {
        run.nextStorageCheck = t + kStorageCheckSeconds;
        flushIfChanged(run);
    }
}

void onVisibility(bool hidden) {
    if (!g_run) return;
    // The event comes from the browser between frames: the game saves its
    // battle now, as an app does when it goes to the background.
    fw::applyInputEvent({hidden ? fw::InputEvent::Kind::Background : fw::InputEvent::Kind::Foreground});
    if (hidden) flushIfChanged(*g_run);
}

}  // namespace

}  // namespace driver

// The page's test reads the game through these (web/page.js, tests/web).
extern "C" {

EMSCRIPTEN_KEEPALIVE void sw_web_test_grant(int frames) {
    if (driver::g_run) driver::g_run->granted += frames;
}

// Frames run so far, and those granted but not run yet.
EMSCRIPTEN_KEEPALIVE double sw_web_test_frames() { return driver::g_run ? double(driver::g_run->driver->frames()) : 0; }
EMSCRIPTEN_KEEPALIVE double sw_web_test_granted() { return driver::g_run ? double(driver::g_run->granted) : 0; }

EMSCRIPTEN_KEEPALIVE int sw_web_test_pending_requests() { return driver::pendingGameRequests(); }

// "dump NAME": the dump's text; "frame NAME": "x y" of the centre of the
// touchable node showing that sprite frame (design points), or "" when none;
// "texts": "MISSING CJK", the shown texts with empty glyphs and those
// drawing glyphs of the CJK font.
EMSCRIPTEN_KEEPALIVE const char* sw_web_test_query(const char* what) {
    if (!driver::g_run) return "";
    std::string& answer = driver::g_run->answer;
    const std::string text = what ? what : "";
    answer.clear();
    if (text == "texts") {
        int missing = 0, withCjk = 0;
        driver::countTexts(fw::Director::getInstance()->getRunningScene(), missing, withCjk);
        answer = std::to_string(missing) + " " + std::to_string(withCjk);
    } else if (text.rfind("dump ", 0) == 0) {
        answer = driver::dumpText(text.substr(5));
    } else if (text.rfind("frame ", 0) == 0) {
        std::string error;
        if (fw::Node* node = driver::findNodeShowingFrame(text.substr(6), error)) {
            const fw::Rect box = driver::DesignMapping::current().toDesign(driver::worldBoundingBox(node));
            answer = std::to_string(box.getMidX()) + " " + std::to_string(box.getMidY());
        }
    }
    return answer.c_str();
}

}  // extern "C"

namespace driver {

void runInBrowser(std::unique_ptr<fw::Application> app, std::unique_ptr<fw::Backend> backend) {
    g_run = new BrowserRun();  // lives as long as the page
    g_run->app = std::move(app);
    g_run->backend = std::move(backend);
    g_run->driver = std::make_unique<Driver>(*g_run->backend, std::cout, std::cerr);
    g_run->held = fw::web::pageFlag("test");
    g_run->driver->setFixedStep(g_run->held);
    g_run->folderSignature = folderSignature();
    AtomicFile::setReplacedHook([](const std::string&) {
        if (g_run) g_run->folderSignature = folderSignature();
        fw::web::flushStorage();
    });
    fw::web::setVisibilityHandler(onVisibility);
    if (!fw::web::storageLasts()) {
        FW_LOGW("WEB", "the browser keeps no storage for this page: progress lasts until the page closes");
        fw::Application::messageBox(
            "This browser does not let the page keep data (private browsing?). The game plays on, but "
            "your progress will be lost when the page closes.",
            "Progress is not saved");
    }
    if (fw::web::pageFlag("bench")) {
        // The battle the quick start began, loaded as the benchmark loads it.
        fw::Director* director = fw::Director::getInstance();
        const auto step = [director](int n) {
            for (int i = 0; i < n; ++i) director->step(kHeadlessFrameTime);
        };
        BattleLoad::silenceWaves();
        step(1);
        if (BattleLoad::battleRunning()) {
            g_run->load = std::make_unique<BattleLoad>();
            BattleLoad::placeUnits();
            g_run->load->fill(step);
        } else {
            FW_LOGW("WEB", "bench mode needs a battle (?battle=3:1)");
        }
    }
    // The browser paces the frames (requestAnimationFrame): the driver
    // never waits for the frame interval itself.
    fw::Director::getInstance()->setAnimationInterval(1e-3);
    fw::web::notifyStarted();
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
}

}  // namespace driver

#endif  // __EMSCRIPTEN__
