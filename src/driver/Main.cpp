#include "driver/Main.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "driver/BuiltinDumps.h"
#include "driver/CommandLine.h"
#include "driver/Driver.h"
#include "driver/DumpRegistry.h"
#include "driver/GameHooks.h"
#include "driver/QuickStart.h"
#include "driver/StartChecks.h"
#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/audio/AudioEngine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/io/FileUtils.h"
#ifdef SW_WITH_SDL
#include "platform/backend/sdl/SdlAudioEngine.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/backend/sdl/SdlWindow.h"
#endif

#ifndef SW_VERSION
#define SW_VERSION "0.0.0"
#endif

namespace driver {

namespace {

namespace fs = std::filesystem;

int usageError(const std::string& message) {
    std::cerr << "stonewarden: " << message << "\n\n" << usageText();
    return kExitBadScript;
}

// The assets the build makes sit next to the executable's folder
// (build/src/stonewarden -> build/assets).
std::string defaultAssetsDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "build/assets";
    const fs::path assets = exe.parent_path().parent_path() / "assets";
    return fs::is_directory(assets, ec) ? assets.string() : std::string("build/assets");
}

void registerDefaults(fw::Settings& settings) {
    settings.setDefault("window", "800x480");
    settings.setDefault("lang", "en");
    settings.setDefault("log", "warn");
    settings.setDefault("assets", defaultAssetsDir());
    settings.setIntRange("clock_start", 0, fw::Clock::kMaxStartMillis);
    registerGameSettings();
}

// The settings layers; "" or a message for a bad value.
std::string loadSettings(const Options& options) {
    fw::Settings& settings = fw::Settings::instance();
    registerDefaults(settings);
    for (const auto& [key, value] : options.settings) settings.set(key, value);
    settings.loadEnvironment();
    // The data dir decides where the ini file is, so it comes from the
    // flag or the environment only.
    const std::string dataDir = settings.get("data_dir");
    if (!dataDir.empty()) fw::FileUtils::getInstance().setWritablePath(dataDir);
    // The given file must be read; the data dir's only when it is there
    // (a folder or a device of that name is refused all the same).
    const bool given = !options.config.empty();
    const std::string ini =
        given ? options.config : fw::FileUtils::getInstance().getWritablePath() + "stonewarden.ini";
    std::error_code ec;
    std::string why;
    if ((given || fs::symlink_status(ini, ec).type() != fs::file_type::not_found) &&
        !settings.loadIni(ini, &why)) {
        return (given ? "--config: " : "settings file: ") + std::string("cannot read '") + ini + "' (" + why +
               ")";
    }
    for (const char* key : {"window", "lang", "seed", "log"}) {
        if (!settings.has(key)) continue;
        std::string err = checkSetting(key, settings.get(key));
        if (!err.empty()) return "setting '" + std::string(key) + "': " + err;
    }
    const std::vector<std::string> outOfRange = settings.checkRanges();
    return outOfRange.empty() ? std::string() : outOfRange.front();
}

void applySettings(bool headless) {
    const fw::Settings& settings = fw::Settings::instance();
    static const std::pair<const char*, fw::LogLevel> kLevels[] = {{"debug", fw::LogLevel::Debug},
                                                                   {"info", fw::LogLevel::Info},
                                                                   {"warn", fw::LogLevel::Warn},
                                                                   {"error", fw::LogLevel::Error}};
    for (const auto& [name, level] : kLevels) {
        if (settings.get("log") == name) fw::Log::setLevel(level);
    }
    fw::FileUtils::getInstance().setAssetsRoot(settings.get("assets"));
    const std::int64_t now = fw::Clock::nowMillis();
    fw::Random::seed(settings.has("seed") ? static_cast<std::uint64_t>(settings.getInt("seed"))
                                          : static_cast<std::uint64_t>(now));
    const auto window = parseWindowSize(settings.get("window")).value_or(WindowSize{});
    fw::Director::getInstance()->setWinSize(fw::Size(float(window.width), float(window.height)));
    if (headless) fw::Clock::useVirtual(settings.getInt("clock_start", now));
}

std::unique_ptr<fw::Backend> makeBackend(bool headless, bool scripted) {
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    fw::IMEDispatcher::getInstance()->setKeyboardRect(
        fw::Rect(0, 0, win.width, win.height * fw::kKeyboardHeightShare));
#ifdef SW_WITH_SDL
    if (headless) return std::make_unique<fw::HeadlessBackend>(fw::renderRunningSceneOffscreen);
    fw::SdlWindow::Config config;
    config.windowSize = fw::Director::getInstance()->getWinSize();
    config.nativeMessageBoxes = !scripted;
    std::unique_ptr<fw::SdlWindow> window = fw::SdlWindow::open(config);
    if (!window) return nullptr;
    if (auto engine = fw::SdlAudioEngine::open()) fw::AudioEngine::setInstance(std::move(engine));
    return window;
#else
    if (headless) return std::make_unique<fw::HeadlessBackend>(fw::HeadlessBackend::OffscreenRenderer{});
    return nullptr;
#endif
}

// A window needs a display: without one SDL falls back to its offscreen
// driver and the game would run unseen. "" when there is one (or a video
// driver was chosen explicitly), else why not.
std::string whyNoDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return std::string("SDL_VIDEODRIVER=") + driver + " shows nothing";
    if (driver && *driver) return {};
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return {};
    }
    return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
}

// Reads the script file now, so a missing file fails before the game starts.
// Only a regular file or a pipe is a script: a folder would run as an empty
// script and a device such as /dev/zero would never end.
bool readScript(const std::string& path, std::string& text) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || (st.type() != fs::file_type::regular && st.type() != fs::file_type::fifo)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int runScript(Driver& driver, const Options& options, const std::string& text) {
    if (options.script.empty()) return driver.runUntilFinished();
    if (options.script == "-") return driver.runStream(std::cin, "stdin");
    ParsedScript script =
        parseScript(text, [](const std::string& n) { return DumpRegistry::instance().has(n); });
    if (!script.ok()) {
        std::cerr << formatError(options.script, script.errorLine, script.error) << "\n";
        return kExitBadScript;
    }
    return driver.runCommands(script.commands, options.script);
}

void shutdown(std::unique_ptr<fw::Application>& app, std::unique_ptr<fw::Backend>& backend) {
    fw::Director* director = fw::Director::getInstance();
    if (!director->isEnded()) {
        director->end();
        director->step(0);
    }
    app.reset();
    fw::AudioEngine::setInstance(nullptr);
#ifdef SW_WITH_SDL
    fw::releaseOffscreenRenderer();
#endif
    backend.reset();
}

}  // namespace

int runMain(int argc, char** argv, const AppFactory& makeApp) {
    CommandLineResult cli = parseCommandLine(argc, argv);
    if (!cli.ok()) return usageError(cli.error);
    const Options& options = cli.options;
    if (options.help) {
        std::cout << usageText();
        return kExitOk;
    }
    if (options.version) {
        std::cout << "stonewarden " << SW_VERSION << "\n";
        return kExitOk;
    }
    if (options.headless && options.script.empty()) {
        return usageError(
            "--headless needs --script FILE (or --script - to read commands from standard input)");
    }
    std::string scriptText;
    if (!options.script.empty() && options.script != "-" && !readScript(options.script, scriptText)) {
        return usageError("--script: cannot read '" + options.script + "' (a regular file or a pipe)");
    }
    if (std::string err = loadSettings(options); !err.empty()) return usageError(err);
    // Nothing is written before the folders are known to be usable.
    for (const std::string& err : {checkDataFolder(fw::FileUtils::getInstance().getWritablePath()),
                                   checkAssetsFolder(fw::Settings::instance().get("assets"))}) {
        if (err.empty()) continue;
        std::cerr << "stonewarden: " << err << "\n";
        return kExitFailure;
    }
    applySettings(options.headless);
    registerBuiltinDumps();
    registerGameDumps();

    const std::string noDisplay = options.headless ? std::string() : whyNoDisplay();
    std::unique_ptr<fw::Backend> backend =
        noDisplay.empty() ? makeBackend(options.headless, !options.script.empty()) : nullptr;
    if (!backend) {
        std::cerr << "stonewarden: cannot open a window (" << (noDisplay.empty() ? "no display?" : noDisplay)
                  << "); run with --headless --script FILE, or under a virtual display (xvfb-run -a "
                     "stonewarden ...)\n";
        return kExitFailure;
    }
    std::unique_ptr<fw::Application> app = makeApp ? makeApp() : nullptr;
    if (!app || !app->launch()) {
        std::cerr << "stonewarden: the game did not start (run with --log debug for why)\n";
        shutdown(app, backend);
        return kExitFailure;
    }
    if (options.battle) {
        std::string error;
        if (const int started = startBattle(*options.battle, error); started != kExitOk) {
            std::cerr << "stonewarden: --battle: " << error << "\n";
            shutdown(app, backend);
            return started;
        }
    }
    Driver driver(*backend, std::cout, std::cerr);
    const int code = runScript(driver, options, scriptText);
    shutdown(app, backend);
    return code;
}

}  // namespace driver
