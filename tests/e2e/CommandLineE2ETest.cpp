// The real `stonewarden` executable: command line, settings layers, headless
// scripts and (under a display) the window mode.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/backend/headless/PngWriter.h"
#include "support/TestSupport.h"

namespace {

using Outcome = swtest::RunOutcome;

// Each test gets its own fixture object and so its own folder, but every run() within one test
// shares that folder. A settings file written before a run, or left by an earlier one, is
// therefore seen by the next, while out.txt, err.txt and script.txt are written anew. Outcome
// holds the texts themselves, so an earlier result stays usable after a later run.
class StonewardenE2E : public ::testing::Test {
protected:
    // Runs the executable with `args` (shell words) in a fresh data dir,
    // `script` written to a file and passed with --script when not empty,
    // standard input read from `input`.
    Outcome run(const std::string& args, const std::string& script = "", const std::string& env = "",
                const std::string& input = "/dev/null") {
        // `env` and `args` go in unquoted so that the shell splits them. That lets `env` be an
        // assignment such as STONEWARDEN_WINDOW=1024x768 or a whole `env -u DISPLAY` prefix, but a
        // path inside `args` must hold no spaces.
        std::string cmd = env + " '" + swtest::binaryDir() + "/src/stonewarden' --data-dir '" +
                          dir_.file("data") + "' " + args;
        // An empty script adds no --script at all, which leaves `args` free to pass its own, such
        // as `--script -`. The name script.txt shows up in the error messages that tests look for.
        if (!script.empty()) {
            swtest::writeFile(dir_.file("script.txt"), script);
            cmd += " --script '" + dir_.file("script.txt") + "'";
        }
        // With /dev/null as the default input, a program that reads standard input meets its end
        // at once instead of waiting on the terminal.
        cmd += " >'" + dir_.file("out.txt") + "' 2>'" + dir_.file("err.txt") + "' <'" + input + "'";
        Outcome r;
        const int status = std::system(cmd.c_str());
        // system() gives a wait status, not an exit code. -1 marks a command that did not exit
        // normally and matches none of the codes expected here (0, 1 and 2).
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = swtest::readFile(dir_.file("out.txt"));
        r.err = swtest::readFile(dir_.file("err.txt"));
        return r;
    }
    fw::RgbaImage png(const std::string& name) {
        fw::RgbaImage image;
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value. After a failed read the test goes on with whatever `image` holds.
        EXPECT_TRUE(fw::readPng(dir_.file(name), image)) << name;
        return image;
    }
    swtest::TempDir dir_;
};

TEST_F(StonewardenE2E, HelpVersionAndBadCommandLines) {
    Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the output begins with the name.
    EXPECT_EQ(version.out.rfind("stonewarden ", 0), 0u);

    struct Case {
        const char* args;
        const char* message;
    };
    // A readable script stands in for S, so those rows fail for the option under test and not for
    // a missing script.
    const std::string script = dir_.file("quit.txt");
    swtest::writeFile(script, "quit\n");
    for (const Case& c : {Case{"--frobnicate", "unknown option '--frobnicate'"},
                          Case{"--headless --script S --lang fr", "--lang: bad language 'fr'"},
                          Case{"--headless --window big --script S", "--window: bad window size 'big'"},
                          Case{"--headless", "--headless needs --script"},
                          Case{"--headless --script /no/such/script", "cannot read '/no/such/script'"},
                          Case{"--headless --script /dev/zero", "cannot read '/dev/zero' (a regular file or a pipe)"},
                          Case{"--headless --script /tmp", "cannot read '/tmp' (a regular file or a pipe)"},
                          Case{"--headless --script S --config /no/such.ini", "--config: cannot read"}}) {
        std::string args = c.args;
        // The match includes the space, so at + 1 is the S itself: `--script S --lang fr` becomes
        // `--script <folder>/quit.txt --lang fr`. Rows without " S" pass unchanged.
        if (size_t at = args.find(" S"); at != std::string::npos) args.replace(at + 1, 1, script);
        Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("usage: stonewarden"), std::string::npos) << c.args;
    }
}

TEST_F(StonewardenE2E, HeadlessScriptDumpsAndScreenshots) {
    const std::string shot = dir_.file("shot.png");
    Outcome r = run("--headless",
                    "# a run\nframes 3\ndump scene\nscreenshot " + shot + "\ndump audio\nquit\nframes 1\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> objects;
    // Every line of standard output has to be JSON by itself; parse() throws on any other text,
    // which fails the test.
    for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
    ASSERT_GE(objects.size(), 2u);
    EXPECT_EQ(objects.front()["kind"], "Scene");
    EXPECT_EQ(objects.front()["box"], nlohmann::json::parse("[0, 0, 800, 480]"));
    EXPECT_EQ(objects.back()["engine"], "recording") << "headless runs record audio";
    fw::RgbaImage image = png("shot.png");
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
}

TEST_F(StonewardenE2E, BadScriptLinesExitWithTheirLineNumber) {
    Outcome r = run("--headless", "frames 1\n\ntap 100\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("script.txt:3: usage: tap X Y"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "a file script is checked before it runs";
    Outcome dump = run("--headless", "dump nonsense\n");
    EXPECT_EQ(dump.code, 2);
    EXPECT_NE(dump.err.find("script.txt:1: unknown dump 'nonsense'"), std::string::npos) << dump.err;
}

TEST_F(StonewardenE2E, StandardInputLinesAreCappedAndEchoesCut) {
    // 5000 characters stay below the 65536 cap, so this line gets as far as the command check,
    // where the echo is cut to 100 characters.
    swtest::writeFile(dir_.file("in.txt"), "frames 1\n" + std::string(5000, 'y') + "\n");
    struct Case {
        std::string input;
        std::string message;
    };
    for (const Case& c : {Case{"/dev/zero", "stdin:1: line longer than 65536 bytes\n"},
                          Case{dir_.file("in.txt"), "stdin:2: unknown command '" + std::string(100, 'y') +
                                                        "...' (5000 characters)\n"}}) {
        Outcome r = run("--headless --script -", "", "", c.input);
        EXPECT_EQ(r.code, 2) << c.input;
        // The whole error text is compared, so a usage text or a further warning would fail here.
        EXPECT_EQ(r.err, c.message) << c.input;
    }
}

TEST_F(StonewardenE2E, SettingsLayersDecideTheWindowSize) {
    // ini < environment < flag.
    std::filesystem::create_directories(dir_.file("data"));
    swtest::writeFile(dir_.file("data/stonewarden.ini"), "# device\nwindow = 640x400\n");
    const std::string script = "screenshot " + dir_.file("s.png") + "\n";
    struct Case {
        const char* flags;
        const char* env;
        int w, h;
    };
    // The ini file stays in place for all rows and each row adds one layer above it: 640x400 from
    // the file, then 1024x768 from the environment, then 960x540 from the flag. The screenshot's
    // size shows which one won.
    for (const Case& c :
         {Case{"--headless", "", 640, 400}, Case{"--headless", "STONEWARDEN_WINDOW=1024x768", 1024, 768},
          Case{"--headless --window 960x540", "STONEWARDEN_WINDOW=1024x768", 960, 540}}) {
        Outcome r = run(c.flags, script, c.env);
        ASSERT_EQ(r.code, 0) << c.flags << " " << c.env << "\n" << r.err;
        fw::RgbaImage image = png("s.png");
        EXPECT_EQ(image.width, c.w) << c.flags << " " << c.env;
        EXPECT_EQ(image.height, c.h);
    }
    // A well-formed line with a bad value ends the run with 2, whereas a line without '=' is only
    // skipped with a warning.
    swtest::writeFile(dir_.file("data/stonewarden.ini"), "lang = klingon\n");
    Outcome bad = run("--headless", "quit\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("setting 'lang': bad language 'klingon'"), std::string::npos) << bad.err;
}

TEST_F(StonewardenE2E, UnusableSettingsFilesAndBadNumbersExitTwo) {
    // One byte over 1 MiB, and all of it a comment line, so that size is the only thing wrong with
    // it.
    swtest::writeFile(dir_.file("big.ini"), std::string(1024 * 1024 + 1, '#'));
    // The literal is split after the byte-order mark because the c of clock_start is a hex digit
    // and would be read as part of the \xBF escape.
    swtest::writeFile(dir_.file("clock.ini"),
                      "\xEF\xBB\xBF"
                      "clock_start = 99999999999999999999\n");
    const std::string ini = dir_.file("data/stonewarden.ini");
    // Strings, not const char*: several rows are joined from temporary paths, which would be gone
    // by the time the loop body reads them.
    struct Case {
        std::string args;
        std::string env;
        std::string message;
    };
    // The folder row must stay last. It turns the default settings path into a folder, which could
    // stop the two environment rows, as they name no --config. 0x18bcfe56800 is 1700000000000,
    // within the range but refused for its form; 4294967296 is 2^32, one more than 32 bits can
    // hold.
    for (const Case& c :
         {Case{"--config /dev/zero", "", "--config: cannot read '/dev/zero' (not a regular file)"},
          Case{"--config " + dir_.path(), "", "(a folder, not a file)"},
          Case{"--config " + dir_.file("big.ini"), "", "(larger than 1 MiB)"},
          Case{"--config " + dir_.file("clock.ini"), "",
               "setting 'clock_start': '99999999999999999999' is not a whole number in 0..4611686018427387"},
          Case{"", "STONEWARDEN_CLOCK_START=0x18bcfe56800",
               "setting 'clock_start': '0x18bcfe56800' is not a whole number in 0..4611686018427387"},
          Case{"", "STONEWARDEN_DEVICE_CHANNEL=4294967296",
               "setting 'device.channel': '4294967296' is not a whole number in -2147483648..2147483647"},
          Case{"", "", "settings file: cannot read '" + ini + "' (a folder, not a file)"}}) {
        // The last case: the data folder's own settings file is a folder.
        if (c.args.empty() && c.env.empty()) std::filesystem::create_directories(ini);
        Outcome r = run("--headless " + c.args, "quit\n", c.env);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST_F(StonewardenE2E, BadSettingsLinesAreWarnedAndTheRestIsTaken) {
    const std::string ini = dir_.file("data/stonewarden.ini");
    std::filesystem::create_directories(dir_.file("data"));
    swtest::writeFile(ini,
                      "\xEF\xBB\xBF"
                      "window = 640x400\nwindow 1024x768\n");
    Outcome r = run("--headless", "screenshot " + dir_.file("s.png") + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("W/SETTINGS: " + ini + ":2: not a 'key = value' line; line skipped"),
              std::string::npos)
        << r.err;
    // 640 also shows that the malformed 1024x768 line had no effect.
    EXPECT_EQ(png("s.png").width, 640) << "the first key, after a byte-order mark";
}

TEST_F(StonewardenE2E, WindowModeWithoutADisplayStopsAndSaysWhatToDo) {
    // The first prefix unsets the variables for the child alone, so the test also works on a
    // desktop; the second names a video driver without a visible window, whatever display there
    // is.
    for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                            "env SDL_VIDEODRIVER=offscreen"}) {
        Outcome r = run("", "quit\n", env);
        // 1 sets a missing display apart from bad options, settings and scripts, which give 2.
        EXPECT_EQ(r.code, 1) << env;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << env << "\n" << r.err;
        EXPECT_NE(r.err.find("virtual display"), std::string::npos) << env << "\n" << r.err;
    }
}

TEST_F(StonewardenE2E, WindowModeRunsAScriptUnderADisplay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
    const std::string shot = dir_.file("window.png");
    // The dummy audio driver spares the run a sound device; DISPLAY is inherited from the test's
    // own environment.
    Outcome r = run("", "frames 5\nkey menu\nscreenshot " + shot + "\nquit\n", "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(r.code, 0) << r.err;
    fw::RgbaImage image = png("window.png");
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
}

}  // namespace
