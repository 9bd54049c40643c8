// The game's dumps through the real executable: a first start on an empty
// data folder, seen by `dump model` and `dump db`, then a second start that
// finds what the first one stored; `dump http` with the start's login.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "support/TestSupport.h"

namespace {

using nlohmann::json;

// Runs `stonewarden --headless` on `dataDir` with `script` on standard input;
// the JSON lines it printed, or a failure.
std::vector<json> runHeadless(const swtest::TempDir& dir, const std::string& script) {
    swtest::writeFile(dir.file("script.txt"), script);
    const std::string cmd = "'" + swtest::binaryDir() + "/src/stonewarden' --headless --data-dir '" +
                            dir.file("data") + "' --script - <'" + dir.file("script.txt") + "' >'" +
                            dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << swtest::readFile(dir.file("err.txt"));
    std::vector<json> lines;
    std::istringstream out(swtest::readFile(dir.file("out.txt")));
    for (std::string line; std::getline(out, line);) lines.push_back(json::parse(line));
    return lines;
}

TEST(GameDumpsE2E, FirstStartOnAnEmptyFolderThenASecondStart) {
    swtest::TempDir dir;
    std::vector<json> first = runHeadless(dir, "dump model\ndump db\ndump http\nquit\n");
    ASSERT_EQ(first.size(), 3u);
    const json& model = first[0];
    EXPECT_EQ(model["balance"]["diamond"], 100);
    EXPECT_EQ(model["levels"].size(), 15u);
    EXPECT_GE(model["generals"].size(), 5u);
    EXPECT_GE(model["soldiers"].size(), 8u);

    const json& db = first[1];
    ASSERT_EQ(db["addRecords"].size(), 1u);
    EXPECT_EQ(db["addRecords"][0]["content"], "init add diamond ");
    EXPECT_EQ(db["addRecords"][0]["coin"], 100);
    // The start sends the guest login (and the ad switches with it), nothing else.
    std::set<std::string> paths;
    for (const json& request : first[2]["requests"]) paths.insert(request["path"].get<std::string>());
    EXPECT_EQ(paths, (std::set<std::string>{"/zone/index.php/clientZone/login",
                                            "/adconfig/index.php/clientAd/getConfig"}));

    // The file on disk is scrambled at rest, and a second start reads it.
    EXPECT_NE(swtest::readFile(dir.file("data/game.db")).substr(0, 3), "SQL");
    std::vector<json> second = runHeadless(dir, "dump db\nquit\n");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["addRecords"].size(), 1u) << "the second start must not book the gift again";
}

}  // namespace
