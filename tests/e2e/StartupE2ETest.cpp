// The start of the real executable on folders it cannot use, and on a save
// it can read but not write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/persistence/MyDbUtil.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using Outcome = swtest::RunOutcome;

class StartupE2E : public ::testing::Test {
protected:
    // Runs `prefix stonewarden --headless args` with `script` on standard input.
    Outcome run(const std::string& args, const std::string& script, const std::string& prefix = "",
                const std::string& game = swtest::binaryDir() + "/src/stonewarden") {
        swtest::writeFile(dir_.file("script.txt"), script);
        const std::string cmd = prefix + " '" + game + "' --headless --script - " +
                                args + " <'" + dir_.file("script.txt") + "' >'" + dir_.file("out.txt") + "' 2>'" +
                                dir_.file("err.txt") + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, swtest::readFile(dir_.file("out.txt")),
                swtest::readFile(dir_.file("err.txt"))};
    }
    swtest::TempDir dir_;
};

TEST_F(StartupE2E, UnusableFoldersStopTheStartNamingPathAndReason) {
    swtest::writeFile(dir_.file("plain-file"), "x");
    fs::create_directories(dir_.file("empty"));
    fs::create_directories(dir_.file("data"));
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--data-dir '" + dir_.file("plain-file") + "'", "the data folder '" + dir_.file("plain-file")},
        {"--data-dir '" + dir_.file("plain-file/below") + "'", "cannot be created (Not a directory)"},
        {"--data-dir '" + dir_.file("data") + "' --assets '" + dir_.file("empty") + "'",
         "the asset folder '" + dir_.file("empty") + "' is missing config/attributes.xml, values/en.xml"},
        {"--data-dir '" + dir_.file("data") + "' --assets '" + dir_.file("none") + "'",
         "the asset folder '" + dir_.file("none") + "' does not exist"},
        {"--data-dir '" + dir_.file("data") + "' --assets '" + dir_.file("plain-file") + "'", "is not a folder"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args, "dump model\nquit\n");
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_TRUE(fs::is_empty(dir_.file("data"))) << c.args << ": nothing is written";
    }
    // A save that is a loop of symbolic links stops the start the same way.
    const std::string loop = dir_.file("loop");
    fs::create_directories(loop);
    fs::create_symlink("game.db", loop + "/game.db");
    Outcome r = run("--data-dir '" + loop + "'", "dump model\nquit\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("the save '" + loop + "/game.db' cannot be used (Too many levels of symbolic links)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("filesystem"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(loop), fs::directory_iterator()), 1) << "only the link";
}

// The save belongs to someone else (the test runs the game as "nobody" when
// it is root, from copies of the game and its assets that user can read):
// the model shows the saved balance, the file stays as it was and the
// player is told why progress is not kept.
TEST_F(StartupE2E, SaveThatCannotBeWrittenIsShownAndLeftAlone) {
    const std::string data = dir_.file("data");
    fs::create_directories(data);
    {
        MyDbUtil db(data + "/game.db");
        ASSERT_TRUE(db.insertGloble(GlobleData{1, 1, 555, 2}));
        db.closeDb();
    }
    const std::string before = swtest::readFile(data + "/game.db");
    std::string prefix;
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir_.path(), readOnly | fs::perms::owner_write);
    fs::permissions(data, readOnly);
    std::string assets = swtest::binaryDir() + "/assets";
    std::string game = swtest::binaryDir() + "/src/stonewarden";
    if (::geteuid() == 0) {
        prefix = "cd / && setpriv --reuid=65534 --regid=65534 --clear-groups";
        // The game and its assets must be reachable by that user, and a
        // build tree inside a private folder is not: that user runs copies
        // of them in this test's folder.
        const std::string copies = dir_.file("game");
        fs::create_directories(copies);
        fs::copy_file(game, copies + "/stonewarden");
        fs::copy(assets, copies + "/assets", fs::copy_options::recursive);
        game = copies + "/stonewarden";
        assets = copies + "/assets";
        for (const auto& e : fs::recursive_directory_iterator(copies))
            fs::permissions(e.path(), readOnly | fs::perms::owner_write);
        fs::permissions(copies, readOnly | fs::perms::owner_write);
        fs::permissions(dir_.path(), fs::perms::all);  // the output files are written by nobody
    }
    Outcome r = run("--data-dir '" + data + "' --assets '" + assets + "'", "dump model\ndump messages\nquit\n",
                    prefix, game);
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 2u) << r.out;
    EXPECT_EQ(objects[0]["balance"]["diamond"], 555);
    EXPECT_EQ(objects[0]["progress"]["passedHurdle"], 2);
    EXPECT_EQ(objects[1]["title"], "Progress not saved");
    EXPECT_NE(objects[1]["text"].get<std::string>().find("cannot be written"), std::string::npos) << objects[1];
    EXPECT_EQ(swtest::readFile(data + "/game.db"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1) << "nothing beside it";
}

}  // namespace
