// The session against stand-in programs that misbehave as a broken game
// could: every case must end with a message, never hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "GameSession.h"
#include "support/TestSupport.h"

namespace autoplay {
namespace {

// Writes an executable shell script standing in for the game.
std::string fakeGame(const swtest::TempDir& dir, const std::string& body) {
    const std::string path = dir.file("fake-game.sh");
    swtest::writeFile(path, "#!/bin/sh\n" + body + "\n");
    // The session starts this path as a program, so the script needs the execute bit as well as
    // its first line naming the shell.
    chmod(path.c_str(), 0755);
    return path;
}

// The time-out of the cases about a hang, and the one of every other case:
// long enough for a stand-in on a busy machine, so that they end on what
// the stand-in wrote and never on the clock.
constexpr int kHangTimeoutMs = 500;
constexpr int kTimeoutMs = 20000;

GameStart startOf(const std::string& program, const swtest::TempDir& dir, int timeoutMs = kTimeoutMs) {
    GameStart how;
    how.program = program;
    how.dataDir = dir.file("data");
    how.stderrPath = dir.file("stderr.log");
    how.timeoutMs = timeoutMs;
    return how;
}

TEST(GameSession, MisbehavingGamesEndTheRunWithAMessage) {
    struct Case {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"exit 0", "closed its output"},
        {"echo 'Segmentation fault'; exit 139", "not a JSON object"},
        {"exec sleep 30", "hangs"},
        {"read line; echo '{\"sceneType\":2,\"layer\":\"LevelLayer\",\"dialog\":\"none\"}'; exec sleep 30",
         "field \"currentLevel\" is missing"},
        {"read a; read b; echo '{\"line\":\"header\",\"battle\":true}'; echo '{\"line\":\"end\"}'; exec sleep 30",
         "field \"level\" is missing"},
    };
    for (const Case& c : cases) {
        swtest::TempDir dir;
        GameSession session;
        const bool hang = std::string(c.message) == "hangs";
        ASSERT_TRUE(session.start(startOf(fakeGame(dir, c.body), dir, hang ? kHangTimeoutMs : kTimeoutMs)));
        const auto began = std::chrono::steady_clock::now();
        ScreenView screen;
        BattleView battle;
        const bool wantsBattle = std::string(c.body).find("header") != std::string::npos;
        EXPECT_FALSE(wantsBattle ? session.battle(battle) : session.screen(screen)) << c.body;
        EXPECT_NE(session.error().find(c.message), std::string::npos) << c.body << " -> " << session.error();
        // A hang ends at its time-out (with a wide margin for a busy machine).
        if (hang) {
            EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(kHangTimeoutMs + 15000));
        }
        // Once failed, it stays failed.
        EXPECT_FALSE(session.send("frames 1"));
    }
}

TEST(GameSession, AMissingProgramFailsAtTheStart) {
    swtest::TempDir dir;
    GameSession session;
    const bool started = session.start(startOf(dir.file("no-such-game"), dir));
    ScreenView screen;
    // The failure may be seen by start itself or only by the first exchange. Both are accepted,
    // and no exchange is tried after a failed start.
    EXPECT_FALSE(started && session.screen(screen));
    EXPECT_TRUE(session.failed());
}

// A stand-in that answers every `dump screen` and `dump end`, ignores the
// rest and keeps the commands it read.
TEST(GameSession, ExchangesEndAtTheScreenLineOrTheEndLine) {
    swtest::TempDir dir;
    const std::string game = fakeGame(dir,
                                      "while read cmd; do echo \"$cmd\" >> \"$(dirname \"$0\")/commands\"; case \"$cmd\" in\n"
                                      "'dump screen') echo '{\"sceneType\":1,\"layer\":\"MenuLayer\",\"dialog\":\"none\","
                                      "\"currentLevel\":0,\"difficulty\":2}';;\n"
                                      "'dump battle') echo '{\"line\":\"header\",\"battle\":false}';;\n"
                                      "'dump end') echo '{\"line\":\"end\"}';;\n"
                                      "esac; done");
    GameSession session;
    ASSERT_TRUE(session.start(startOf(game, dir)));
    ASSERT_TRUE(session.send("frames 10"));
    ASSERT_TRUE(session.send("wait 0.5"));
    ScreenView screen;
    ASSERT_TRUE(session.screen(screen)) << session.error();
    EXPECT_EQ(screen.layer, "MenuLayer");
    BattleView battle;
    ASSERT_TRUE(session.battle(battle)) << session.error();
    EXPECT_FALSE(battle.battle);
    ASSERT_TRUE(session.battle(battle, &screen)) << session.error();
    EXPECT_EQ(session.frames(), 40);
    EXPECT_EQ(session.finish(), 0);
    // The screen is asked for only where it is wanted.
    EXPECT_EQ(swtest::readFile(dir.file("commands")),
              "frames 10\nwait 0.5\ndump screen\ndump battle\ndump end\ndump battle\ndump screen\n");
}

// Lines arrive as the pipe delivers them: several in one read, one split
// over two reads.
TEST(GameSession, LinesAreCutWhereverTheReadsEnd) {
    swtest::TempDir dir;
    // The first printf ends the header line and begins the screen line in the same write. Two more
    // pieces follow after pauses, and only the newline of the last echo completes the line.
    const std::string game = fakeGame(dir,
                                      "read a; read b\n"
                                      "printf '{\"line\":\"header\",\"battle\":false}\\n{\"sceneType\":1,'\n"
                                      "sleep 0.2\n"
                                      "printf '\"layer\":\"MenuLayer\",\"dialog\":\"none\",\"currentLevel\":3,'\n"
                                      "sleep 0.2\n"
                                      "echo '\"difficulty\":2}'; exec sleep 30");
    GameSession session;
    ASSERT_TRUE(session.start(startOf(game, dir)));
    BattleView battle;
    ScreenView screen;
    // The second argument receives the screen line that ends the battle exchange, so the caller
    // needs no further dump to learn the screen.
    ASSERT_TRUE(session.battle(battle, &screen)) << session.error();
    EXPECT_FALSE(battle.battle);
    EXPECT_EQ(screen.layer, "MenuLayer");
    EXPECT_EQ(screen.currentLevel, 3);
}

}  // namespace
}  // namespace autoplay
