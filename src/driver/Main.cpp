#include "driver/Main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "driver/AssetLocation.h"
#include "driver/BuiltinDumps.h"
#include "driver/CommandLine.h"
#include "driver/DesktopActions.h"
#include "driver/Driver.h"
#include "driver/DumpRegistry.h"
#include "driver/FdInput.h"
#include "driver/GameHooks.h"
#include "driver/Monkey.h"
#include "driver/QuickStart.h"
#include "driver/ReplaySession.h"
#include "driver/StartChecks.h"
#include "driver/Termination.h"
#include "driver/WindowMemory.h"
#ifdef __EMSCRIPTEN__
#include "driver/WebRun.h"
#include "platform/backend/web/WebPage.h"
#endif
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

void registerDefaults(fw::Settings& settings) {
    settings.setDefault("window", "800x480");
    settings.setDefault("lang", "en");
    settings.setDefault("log", "warn");
    settings.setDefault("assets", defaultAssetsDir(runningExecutable()));
    // The window: a frame-time log file ("" none) and whether presents wait
    // for the display's refresh where it offers that.
    settings.setDefault("frame_log", "");
    settings.setDefault("vsync", "on");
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
    for (const char* key : {"window", "lang", "seed", "log", "clock_start"}) {
        if (!settings.has(key)) continue;
        std::string err = checkSetting(key, settings.get(key));
        if (!err.empty()) return "setting '" + std::string(key) + "': " + err;
    }
    const std::vector<std::string> outOfRange = settings.checkRanges();
    return outOfRange.empty() ? std::string() : outOfRange.front();
}

// The parameter asks for the virtual clock rather than for a missing window: runMain also passes
// true for a recording or replay that runs in a window. It has to run before makeBackend, which
// reads the window size set here.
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
    // The time is read once, before the clock may turn virtual, so a run without seed and
    // clock_start gets the same number for both.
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
    fw::Director::getInstance()->setFramesShown(!headless);
#ifdef SW_WITH_SDL
    if (headless) return std::make_unique<fw::HeadlessBackend>(fw::renderRunningSceneOffscreen);
    fw::SdlWindow::Config config;
    config.windowSize = fw::Director::getInstance()->getWinSize();
    config.nativeMessageBoxes = !scripted;
    config.vsync = fw::Settings::instance().get("vsync") != "off";
    applyRememberedWindow(config);
    std::unique_ptr<fw::SdlWindow> window = fw::SdlWindow::open(config);
    if (!window) return nullptr;
    if (auto engine = fw::SdlAudioEngine::open()) {
        fw::AudioEngine::setInstance(std::move(engine));
    } else {
        FW_LOGI("AUDIO", "no sound device: the game runs silently");
    }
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
    // A driver named explicitly, such as x11, is accepted without looking at the display
    // variables. An empty SDL_VIDEODRIVER counts as unset and goes on to the loop.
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
    // status() follows links, so a link to a regular file is accepted. For a pipe the read below
    // lasts until the writing side closes.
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
    if (options.script == "-") {
#ifdef __EMSCRIPTEN__
        return driver.runStream(std::cin, "stdin");
#else
        // Read in blocks, so the driver can tell when it has run out of
        // input; the answers (often many kilobytes) go out in one write.
        FdInputBuffer buffer(STDIN_FILENO);
        std::istream in(&buffer);
        std::fflush(stdout);
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        return driver.runStream(in, "stdin");
#endif
    }
    ParsedScript script =
        parseScript(text, [](const std::string& n) { return DumpRegistry::instance().has(n); });
    if (!script.ok()) {
        std::cerr << formatError(options.script, script.errorLine, script.error) << "\n";
        return kExitBadScript;
    }
    return driver.runCommands(script.commands, options.script);
}

// [SECTION] monkey, recordings and replays

// The combinations of modes that make sense; "" or why not.
std::string checkModes(const Options& o) {
    const bool monkey = o.monkey > 0;
    const bool replay = !o.replay.empty();
    if (monkey && !o.headless) return "--monkey runs headless: add --headless";
    if (monkey && (!o.script.empty() || replay || o.battle))
        return "--monkey takes no --script, --replay or --battle";
    if (replay && (o.battle || !o.record.empty())) return "--replay takes no --battle or --record";
    // Such a run would reach runUntilFinished with no window to close, so it needs something that
    // brings it to an end.
    if (o.headless && o.script.empty() && !monkey && !replay)
        return "--headless needs --script FILE (or --script - to read commands from standard input), "
               "--monkey N or --replay FILE";
    return {};
}

// A recording is a regular file of at most this many bytes.
constexpr std::uintmax_t kMaxRecordingBytes = 512ull * 1024 * 1024;

std::optional<Recording> readRecordingFile(const std::string& path, std::string& why) {
    std::error_code ec;
    // Stricter than readScript, which also takes pipes: a regular file has a size that can be
    // checked before the content is loaded into memory.
    if (!fs::is_regular_file(path, ec)) {
        why = "not a readable file";
        return std::nullopt;
    }
    // When the size cannot be read, file_size returns the largest possible value, so that case is
    // refused here as well.
    if (fs::file_size(path, ec) > kMaxRecordingBytes) {
        why = "bigger than " + std::to_string(kMaxRecordingBytes) + " bytes";
        return std::nullopt;
    }
    std::string text;
    if (!readScript(path, text)) {
        why = "cannot be read";
        return std::nullopt;
    }
    return parseRecording(text, SW_VERSION, why);
}

// The recording's settings win over every layer.
void takeRecordedSettings(const Recording& r, Options& options) {
    options.settings.emplace_back("seed", std::to_string(r.seed));
    options.settings.emplace_back("clock_start", std::to_string(r.clockStart));
    options.settings.emplace_back("window", r.window);
    options.settings.emplace_back("lang", r.lang);
    for (const auto& setting : r.settings) options.settings.push_back(setting);
}

// The monkey plays without a network (every call fails at once, the
// game's no-network path) and, unless told otherwise, from a fixed clock.
// Nothing can listen on port 0: every connection fails at once.
constexpr const char* kNowhere = "http://127.0.0.1:0";
constexpr const char* kMonkeyClockStart = "1700000000000";

void prepareMonkeySettings(Options& options) {
    for (const char* key : {"net.main_host", "net.ad_host", "net.log_host"})
        options.settings.emplace_back(key, kNowhere);
    fw::Settings::instance().setDefault("clock_start", kMonkeyClockStart);
}

// Tells whether the user chose the data folder, by flag or environment; an empty environment
// variable does not count. The ini file is not consulted, because its own place depends on this
// folder. planRun asks before it appends a folder of its own, which would make the answer true.
bool dataDirGiven(const Options& options) {
    for (const auto& [key, value] : options.settings) {
        if (key == "data_dir") return true;
    }
    const char* env = std::getenv("STONEWARDEN_DATA_DIR");
    return env && *env;
}

// A new empty folder under the system's temporary folder, "" on failure.
std::string makeTempDataDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "stonewarden-run-XXXXXX").string();
    if (ec) pattern = "/tmp/stonewarden-run-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer
    // rather than the string's constant text.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    // The slash at the end is needed because file names such as "game.db" are appended directly to
    // the data folder's path.
    return std::string(buf.data()) + "/";
}

// The settings a recording keeps: what the service and the device bridge
// answer from (no secrets), on one line.
bool recordedSetting(const std::string& key, const std::string& value) {
    return isRecordedSetting(key) && !fw::Settings::instance().isSecret(key) &&
           value.find_first_of("\r\n") == std::string::npos;
}

Recording recordingHeader(long long clockStart, bool freshData, bool checks) {
    const fw::Settings& settings = fw::Settings::instance();
    Recording r;
    r.game = SW_VERSION;
    // The seed comes from the generator, not from the settings, because a run without a seed
    // setting was seeded from the time and must still be repeatable.
    r.seed = fw::Random::currentSeed();
    r.clockStart = clockStart;
    r.window = settings.get("window");
    r.lang = settings.get("lang");
    r.freshData = freshData;
    r.checks = checks;
    for (const auto& [key, value] : settings.describe()) {
        if (recordedSetting(key, value)) r.settings.emplace_back(key, value);
    }
    return r;
}

std::string battleText(const BattleChoice& choice) {
    // Level 3, difficulty 1 and ids 4 and 7 give "3 1 4 7", the argument form that
    // Driver::quickStart takes.
    std::string text = std::to_string(choice.level) + " " + std::to_string(choice.difficulty);
    for (int id : choice.ids) text += " " + std::to_string(id);
    return text;
}

#ifdef SW_WITH_SDL
std::string settingsFilePath(const Options& options) {
    // This must pick the same file as loadSettings, or the remembered window would be written
    // where the next start does not read it.
    return options.config.empty() ? fw::FileUtils::getInstance().getWritablePath() + "stonewarden.ini"
                                  : options.config;
}
#endif

int runReplay(Driver& driver, const Recording& recording) {
    MonkeyChecks checks;
    std::string broken;
    if (recording.checks) {
        driver.setAfterFrame([&](long long frame) {
            if (!broken.empty()) return;
            if (std::string b = checks.afterFrame(); !b.empty())
                broken = "frame " + std::to_string(frame) + ": " + b;
        });
    }
    ReplayRunner runner(recording);
    if (recording.checks)
        runner.setEndCheck([&] {
            if (broken.empty()) broken = MonkeyChecks::atEnd();
        });
    const int code = runner.run(driver, std::cout, std::cerr);
    driver.setAfterFrame({});
    if (!broken.empty()) {
        std::cerr << "stonewarden: replay: an invariant broke: " << broken << "\n";
        return kExitFailure;
    }
    return code;
}

int runMonkey(Driver& driver, long long events, const RunRecorder& recorder) {
    const std::uint64_t seed = fw::Random::currentSeed();
    const std::string replay = "stonewarden --headless --replay '" + recorder.path() + "'";
    std::cout << "monkey: seed " << seed << ", " << events << " events, data folder "
              << fw::FileUtils::getInstance().getWritablePath() << "\n"
              << "monkey: recording to " << recorder.path() << " (replay: " << replay << ")\n";
    std::cout.flush();
    Monkey monkey(driver, seed);
    monkey.setHangReport(kMonkeyHangSeconds, replay);
    const std::string failure = monkey.run(events);
    if (!failure.empty()) {
        std::cerr << "monkey: seed " << seed << ": FAILED at event " << monkey.failedEvent() << " of "
                  << events << ": " << failure << "\nmonkey: replay it with: " << replay << "\n";
        return kExitFailure;
    }
    std::cout << "monkey: seed " << seed << ": " << monkey.eventsSent() << " events, " << driver.frames()
              << " frames (" << monkey.battleFrames() << " in battles), every invariant held\n";
    std::string screens;
    for (const std::string& screen : monkey.screensSeen()) screens += " " + screen;
    std::cout << "monkey: screens shown:" << screens << "\n";
    return kExitOk;
}

void shutdown(std::unique_ptr<fw::Application>& app, std::unique_ptr<fw::Backend>& backend) {
    fw::Director* director = fw::Director::getInstance();
    // Asked to end from outside: the game hears it while its scene runs.
    if (app && terminationRequested()) app->notifyWillTerminate();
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

// What a run needs beyond the options: the recording it replays and the
// data folder made for it.
struct RunPlan {
    std::optional<Recording> replay;
    std::string tempDataDir;  // made for a first-start run without --data-dir
    bool firstStart = false;  // the monkey, or a replay of a first start
};

// Zero is a real exit code, so going on needs a value outside 0 to 2.
constexpr int kContinue = -1;

// Reads the recording to replay, takes its settings, sets the monkey's and
// makes a fresh data folder where one is needed; kContinue or the exit code.
int planRun(Options& options, RunPlan& plan) {
    if (!options.replay.empty()) {
        std::string why;
        plan.replay = readRecordingFile(options.replay, why);
        if (!plan.replay) {
            std::cerr << "stonewarden: --replay: cannot replay '" << options.replay << "': " << why << "\n";
            return kExitBadScript;
        }
        takeRecordedSettings(*plan.replay, options);
        // Never the player's own saves: a replay writes into its folder.
        if (!plan.replay->freshData && !dataDirGiven(options)) {
            std::cerr << "stonewarden: --replay: '" << options.replay
                      << "' began on an existing data folder: give --data-dir with a copy of it\n";
            return kExitBadScript;
        }
    }
    if (options.monkey > 0) prepareMonkeySettings(options);
    // Recordings of a first start must begin the same way when replayed, so they share the
    // monkey's need for an empty folder. A folder the user named is used as it is here, and
    // runMain later refuses it if it holds a game.db.
    plan.firstStart = options.monkey > 0 || (plan.replay && plan.replay->freshData);
    if (!plan.firstStart || dataDirGiven(options)) return kContinue;
    plan.tempDataDir = makeTempDataDir();
    if (plan.tempDataDir.empty()) {
        std::cerr << "stonewarden: cannot make a data folder for the run\n";
        return kExitFailure;
    }
    // The new folder travels as a setting, so loadSettings treats it like one given with
    // --data-dir.
    options.settings.emplace_back("data_dir", plan.tempDataDir);
    return kContinue;
}

// Starts the recording (--record, or the monkey's own); false after the
// message when it cannot be written.
bool startRecording(RunRecorder& recorder, Driver& driver, const Options& options, long long clockStart,
                    bool freshData) {
    std::string path = options.record;
    if (options.monkey > 0 && path.empty())
        path = fw::FileUtils::getInstance().getWritablePath() + "monkey-" +
               std::to_string(fw::Random::currentSeed()) + ".replay";
    if (path.empty()) return true;
    std::string why;
    if (recorder.start(path, recordingHeader(clockStart, freshData, options.monkey > 0), driver, why))
        return true;
    std::cerr << "stonewarden: --record: " << why << "\n";
    return false;
}

int runChosenMode(Driver& driver, const Options& options, const std::optional<Recording>& replay,
                  const RunRecorder& recorder, const std::string& scriptText) {
    // checkModes has ruled out a monkey together with a replay or script, so the order of these
    // tests hides no other mode.
    if (options.monkey > 0) return runMonkey(driver, options.monkey, recorder);
    if (!replay) return runScript(driver, options, scriptText);
    // A script given with a replay runs where the replay ended (to look at
    // the state: dumps, screenshots).
    const int code = runReplay(driver, *replay);
    // A failed replay returns its own code and the script is not run, so the failure cannot be
    // covered by a script that succeeds.
    return options.script.empty() || code != kExitOk ? code : runScript(driver, options, scriptText);
}

}  // namespace

int runMain(int argc, char** argv, const AppFactory& makeApp) {
    CommandLineResult cli = parseCommandLine(argc, argv);
    if (!cli.ok()) return usageError(cli.error);
    Options options = cli.options;
    if (options.help) {
        std::cout << usageText();
        return kExitOk;
    }
    if (options.version) {
        std::cout << "stonewarden " << SW_VERSION << "\n";
        return kExitOk;
    }
    if (std::string err = checkModes(options); !err.empty()) return usageError(err);
    std::string scriptText;
    if (!options.script.empty() && options.script != "-" && !readScript(options.script, scriptText)) {
        return usageError("--script: cannot read '" + options.script + "' (a regular file or a pipe)");
    }
    RunPlan plan;
    if (const int code = planRun(options, plan); code != kContinue) return code;
    const std::optional<Recording>& replay = plan.replay;
    const std::string& tempDataDir = plan.tempDataDir;
    const bool firstStartRun = plan.firstStart;
    if (std::string err = loadSettings(options); !err.empty()) return usageError(err);
    // Nothing is written before the folders are known to be usable.
    for (const std::string& err : {checkDataFolder(fw::FileUtils::getInstance().getWritablePath()),
                                   checkAssetsFolder(fw::Settings::instance().get("assets"))}) {
        if (err.empty()) continue;
        std::cerr << "stonewarden: " << err << "\n";
        return kExitFailure;
    }
    std::error_code noSave;
    const bool freshData = !fs::exists(fw::FileUtils::getInstance().getWritablePath() + "game.db", noSave);
    if (firstStartRun && !freshData) {
        std::cerr << "stonewarden: " << (options.monkey > 0 ? "--monkey" : "--replay")
                  << " starts from a first start: give an empty --data-dir (this one holds a game.db)\n";
        return kExitBadScript;
    }
    const bool deterministic = options.monkey > 0 || replay || !options.record.empty();
    applySettings(options.headless || deterministic);
#ifdef __EMSCRIPTEN__
    fw::web::fetchFontsWhenNeeded();
#endif
    const long long clockStart = fw::Clock::nowMillis();
    registerBuiltinDumps();
    registerGameDumps();

    installTerminationHandlers();
    const std::string noDisplay = options.headless ? std::string() : whyNoDisplay();
    std::unique_ptr<fw::Backend> backend =
        noDisplay.empty() ? makeBackend(options.headless, !options.script.empty() || replay) : nullptr;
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
    installDesktopActions();
    setOnlineAnswersInStep(deterministic);
    Driver driver(*backend, std::cout, std::cerr);
    driver.setFixedStep(deterministic);
    if (const std::string log = fw::Settings::instance().get("frame_log"); !log.empty() && !options.headless &&
                                                                          !driver.setFrameLog(log)) {
        std::cerr << "stonewarden: frame_log: cannot write '" << log << "'\n";
        shutdown(app, backend);
        return kExitFailure;
    }
    RunRecorder recorder;
    if (!startRecording(recorder, driver, options, clockStart, freshData)) {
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
        recorder.recordBattle(battleText(*options.battle));
    }
#ifdef __EMSCRIPTEN__
    // In a page the browser runs the frames, after this returns.
    runInBrowser(std::move(app), std::move(backend));
    return kExitOk;
#endif
    int code = runChosenMode(driver, options, replay, recorder, scriptText);
    if (std::string why; recorder.isRecording() && !recorder.finish(why)) {
        std::cerr << "stonewarden: --record: the recording is incomplete: " << why << "\n";
        if (code == kExitOk) code = kExitFailure;
    }
#ifdef SW_WITH_SDL
    auto* window = dynamic_cast<fw::SdlWindow*>(backend.get());
    if (window && options.script.empty() && !replay) (void)rememberWindow(*window, settingsFilePath(options));
#endif
    shutdown(app, backend);
    // A replay's own data folder has served its purpose; the monkey's holds
    // its recording and stays.
    if (replay && !tempDataDir.empty()) {
        std::error_code ec;
        fs::remove_all(tempDataDir, ec);
    }
    return code;
}

}  // namespace driver
