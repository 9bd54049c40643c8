// A battle left without the pause menu is kept: the app sent to the
// background and then ended by the system without a word (SIGKILL), the
// window closed, the process asked to end (SIGTERM). The next start offers
// the continue on the main menu, and the continued battle is the one left.
// A battle that has ended is not offered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

#ifdef SW_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Level 1 with a swordsman, an archer and a gold mine placed, played until
// the first enemies walk the road (the opening of leave-level1.txt).
constexpr const char* kBattleUnderWay =
    "battle 1 1\nframes 2\nwait 1\ntap 400 240\ntap 400 240\ntap 400 240\n"
    "drag 514 66 590.01 85.82\ndrag 595 66 507.68 85.82\ndrag 432 66 68.61 223.03\n";

// The lines that carry `key`.
std::vector<json> linesWith(const std::vector<json>& lines, const char* key) {
    std::vector<json> out;
    for (const json& line : lines) {
        if (line.contains(key)) out.push_back(line);
    }
    return out;
}

// The game with its script on a pipe, so that the test decides how it ends.
class LiveGame {
public:
    LiveGame(const swtest::TempDir& dir, bool headless) : outPath_(dir.file("live-out.txt")) {
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0) return;
        const std::string binary = swtest::binaryDir() + "/src/stonewarden";
        const std::string dataDir = dir.file("data");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[0], 0);
            const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            const int err = open(dir.file("live-err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            close(fds[1]);
            setenv("STONEWARDEN_CLOCK_START", "1700000000000", 1);
            std::vector<const char*> argv = {binary.c_str(), "--lang",        "en",       "--seed", "7",
                                             "--data-dir",   dataDir.c_str(), "--script", "-"};
            if (headless) argv.push_back("--headless");
            argv.push_back(nullptr);
            execv(binary.c_str(), const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(fds[0]);
        in_ = fds[1];
    }
    ~LiveGame() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }
    void send(const std::string& lines) const {
        ASSERT_EQ(write(in_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    // The printed lines once one with `key` is out (a `dump screen` after
    // the dumps waited for), or what came within `seconds`.
    [[nodiscard]] std::vector<json> awaitLine(const char* key, double seconds) const {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        std::vector<json> lines;
        while (true) {
            lines = parsedLines(swtest::readFile(outPath_));
            if (!linesWith(lines, key).empty() || Clock::now() > deadline) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The wait status once the game has gone (-1 if it is still running
    // after `seconds`).
    int awaitEnd(double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (status_ < 0 && Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }

    static std::vector<json> parsedLines(const std::string& text) {
        std::vector<json> lines;
        std::istringstream in(text);
        // A line still being written has no end yet.
        for (std::string line; std::getline(in, line) && !in.eof();) lines.push_back(json::parse(line));
        return lines;
    }

private:
    std::string outPath_;
    pid_t pid_ = -1;
    int in_ = -1;
    int status_ = -1;
};

// A later start on the same data folder: the welcome screen (and the
// story of a first start through the menus) has made way for the main
// menu, whose start button is pressed; then the continue itself and the
// battle's first frame.
struct NextStart {
    json menu;                 // `dump screen` after the start button
    std::vector<json> battle;  // `dump battle` of the continued battle
    std::string err;
};

NextStart startAgain(const swtest::TempDir& dir) {
    swtest::writeFile(dir.file("again.txt"),
                      "wait 20\ntapframe menu-startbutton-en.png\nframes 2\ndump screen\n"
                      "battle continue\nframes 1\ndump battle\n");
    const std::string cmd = "STONEWARDEN_CLOCK_START=1700000000000 '" + swtest::binaryDir() +
                            "/src/stonewarden' --headless --lang en --seed 7 --data-dir '" +
                            dir.file("data") + "' --script '" + dir.file("again.txt") + "' >'" +
                            dir.file("again-out.txt") + "' 2>'" + dir.file("again-err.txt") + "'";
    const int status = std::system(cmd.c_str());
    NextStart next;
    next.err = swtest::readFile(dir.file("again-err.txt"));
    std::istringstream out(swtest::readFile(dir.file("again-out.txt")));
    for (std::string line; std::getline(out, line);) {
        json j = json::parse(line);
        if (j.contains("sceneType")) next.menu = j;
        if (j.contains("line")) next.battle.push_back(j);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) next.battle.clear();
    return next;
}

// The header and the units of a `dump battle` that a continue must give
// back; `withEnemies` false leaves out what walks or fights on (the
// enemies, the hit points, the money) for a battle that ran on after its
// dump.
std::multiset<std::string> keptBattle(const std::vector<json>& dump, bool withEnemies) {
    std::multiset<std::string> rows;
    for (const json& line : dump) {
        if (line["line"] == "header") {
            rows.insert(json{line["level"], line["difficulty"], line["waves"]}.dump());
            if (withEnemies) rows.insert(json{line["wave"], line["gold"], line["killSoldierNum"]}.dump());
        }
        if (line["line"] != "unit" || (!withEnemies && line["list"] == "enemies")) continue;
        json row{line["list"], line["type"], line["typeId"], line["level"], line["tile"]};
        if (withEnemies) row.push_back(json{line["hp"], line["route"], line["lane"], line["waypoint"]});
        rows.insert(row.dump());
    }
    return rows;
}

// The next start offers the continue on the main menu, and the continued
// battle is the one `left` shows.
void expectOffered(const swtest::TempDir& dir, const std::vector<json>& left, bool withEnemies) {
    const NextStart next = startAgain(dir);
    EXPECT_EQ(next.menu["dialog"], "new-or-continue") << next.err;
    ASSERT_FALSE(next.battle.empty()) << next.err;
    EXPECT_EQ(keptBattle(next.battle, withEnemies), keptBattle(left, withEnemies));
}

int countEnemies(const std::vector<json>& dump) {
    int n = 0;
    for (const json& line : dump) n += line["line"] == "unit" && line["list"] == "enemies";
    return n;
}

TEST(BattleKeptE2E, TheBackgroundKeepsTheBattleForAStartAfterTheSystemEndedTheApp) {
    swtest::TempDir dir;
    LiveGame game(dir, true);
    ASSERT_GT(game.pid(), 0);
    game.send(std::string(kBattleUnderWay) + "wait 12\ndump battle\nbackground\ndump screen\n");
    const std::vector<json> lines = game.awaitLine("sceneType", 120);
    const std::vector<json> screen = linesWith(lines, "sceneType");
    ASSERT_EQ(screen.size(), 1u) << "the background was not reached";
    const std::vector<json> left = linesWith(lines, "line");
    ASSERT_GT(countEnemies(left), 0) << "left with enemies on the field";
    ASSERT_EQ(kill(game.pid(), SIGKILL), 0);
    const int status = game.awaitEnd(10);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    expectOffered(dir, left, true);
}

TEST(BattleKeptE2E, ComingBackFromTheBackgroundDropsTheKeptBattleSoAnEndedOneIsNotOffered) {
    swtest::TempDir dir;
    LiveGame game(dir, true);
    ASSERT_GT(game.pid(), 0);
    // Back in the battle, it is lost: the general falls to the enemies of
    // a field left without soldiers.
    game.send(
        "battle 1 1\nframes 2\nwait 1\ntap 400 240\ntap 400 240\ntap 400 240\nwait 20\n"
        "background\nforeground\nwait 300\ndump battle\nquit\n");
    ASSERT_NE(game.awaitEnd(120), -1);
    const std::vector<json> lost =
        linesWith(LiveGame::parsedLines(swtest::readFile(dir.file("live-out.txt"))), "line");
    ASSERT_FALSE(lost.empty());
    ASSERT_EQ(lost.front()["levelState"], -1) << "the battle did not end";

    const NextStart next = startAgain(dir);
    EXPECT_EQ(next.menu["dialog"], "none") << "the start button went to the level select";
    EXPECT_TRUE(next.battle.empty());
    EXPECT_NE(next.err.find("no saved battle to continue"), std::string::npos) << next.err;
}

TEST(BattleKeptE2E, AnEndRequestKeepsTheBattle) {
    swtest::TempDir dir;
    LiveGame game(dir, true);
    ASSERT_GT(game.pid(), 0);
    // The script waits for its next line when the request comes.
    game.send(std::string(kBattleUnderWay) + "wait 12\ndump battle\ndump screen\n");
    const std::vector<json> left = linesWith(game.awaitLine("sceneType", 120), "line");
    ASSERT_FALSE(left.empty());
    ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
    const int status = game.awaitEnd(20);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended the ordinary way: " << status;

    expectOffered(dir, left, true);
}

#ifdef SW_TEST_X11
// The game's window on the display (its _NET_WM_PID is `pid`), or 0.
Window windowOf(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid))
            found = children[i];
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

// What a window manager sends when the player clicks the close button.
void askToClose(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

TEST(BattleKeptE2E, ClosingTheWindowKeepsTheBattle) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Display* display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "the X display does not open";
    swtest::TempDir dir;
    LiveGame game(dir, false);
    ASSERT_GT(game.pid(), 0);
    // In a window a wait lasts its real time: the battle still runs when
    // the window closes.
    game.send(std::string(kBattleUnderWay) + "wait 3\ndump battle\ndump screen\nwait 60\n");
    const std::vector<json> left = linesWith(game.awaitLine("sceneType", 60), "line");
    ASSERT_FALSE(left.empty()) << swtest::readFile(dir.file("live-err.txt"));
    const Window window = windowOf(display, game.pid());
    ASSERT_NE(window, 0u) << "the game's window is not on the display";
    askToClose(display, window);
    const int status = game.awaitEnd(20);
    XCloseDisplay(display);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended the ordinary way: " << status;

    expectOffered(dir, left, false);
}
#endif

}  // namespace
