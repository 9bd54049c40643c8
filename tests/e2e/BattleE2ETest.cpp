// Battles through the real executable, played by the scripts under
// tests/e2e/scripts the way a player plays: drags from the palette, skill
// drops, taps on the dialogs and the panel. Every run uses the same seed and
// virtual clock start, so a script replays the same battle.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using nlohmann::json;

struct GameRun {
    int code = -1;
    std::string out;
    std::string err;
    std::vector<json> lines;
};

// Runs `stonewarden --headless --seed 7` with the script text on `data`.
GameRun runGame(const swtest::TempDir& dir, const std::string& data, const std::string& script,
                const std::string& extraArgs = "", int seed = 7) {
    swtest::writeFile(dir.file("script.txt"), script);
    const std::string cmd = "STONEWARDEN_CLOCK_START=1700000000000 '" + swtest::binaryDir() +
                            "/src/stonewarden' --headless --lang en --seed " + std::to_string(seed) +
                            " --data-dir '" + dir.file(data) + "' " + extraArgs + " --script '" +
                            dir.file("script.txt") + "' >'" + dir.file("out.txt") + "' 2>'" +
                            dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    GameRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = swtest::readFile(dir.file("out.txt"));
    run.err = swtest::readFile(dir.file("err.txt"));
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) run.lines.push_back(json::parse(line));
    return run;
}

std::string scriptFile(const std::string& name) {
    return swtest::readFile(swtest::sourceDir() + "/tests/e2e/scripts/" + name);
}

// A reward of the level's source file (`exprience`, `diamond`).
int levelReward(int level, const std::string& name) {
    const std::string xml =
        swtest::readFile(swtest::sourceDir() + "/assets-src/config/level" + std::to_string(level) + ".xml");
    const size_t at = xml.find(" " + name + "=\"", xml.find("<level "));
    return at == std::string::npos ? -1 : std::atoi(xml.c_str() + at + name.size() + 3);
}

// The diamonds booked for a level's result in `dump db` (-1 when none).
int bookedWin(const json& db) {
    for (const json& row : db["addRecords"]) {
        if (row["content"] == "win level") return row["coin"];
    }
    return -1;
}

// The chosen general's record in `dump model`.
json chosenGeneral(const json& model) {
    for (const json& g : model["generals"]) {
        if (g["id"] == model["selectGeneral"]) return g;
    }
    return json();
}

// The level's result as a later start reads it from the database.
json storedResult(const swtest::TempDir& dir, int level);

// The `dump battle` outputs of a run, one list of lines per dump.
std::vector<std::vector<json>> battleDumps(const GameRun& run) {
    std::vector<std::vector<json>> dumps;
    for (const json& line : run.lines) {
        if (!line.contains("line")) continue;
        if (line["line"] == "header") dumps.emplace_back();
        if (!dumps.empty()) dumps.back().push_back(line);
    }
    return dumps;
}

std::vector<json> linesOf(const std::vector<json>& dump, const char* kind) {
    std::vector<json> out;
    for (const json& line : dump) {
        if (line["line"] == kind) out.push_back(line);
    }
    return out;
}

const json* findKind(const std::vector<json>& lines, const char* key) {
    for (const json& line : lines) {
        if (line.contains(key)) return &line;
    }
    return nullptr;
}

// The script with `dump battle` after every line that starts with `word`.
std::string dumpAfterEach(const std::string& script, const std::string& word) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        out += line + "\n";
        if (line.rfind(word + " ", 0) == 0) out += "dump battle\n";
    }
    return out;
}

// What a drag from the palette at (x, y) picked up: the icon's kind and id.
const json* iconAt(const std::vector<json>& dump, double x, double y) {
    for (const json& icon : dump) {
        if (icon["line"] == "icon" && icon["screen"][0] == x && icon["screen"][1] == y) return &icon;
    }
    return nullptr;
}

template <class Pred>
const json* firstLine(const std::vector<json>& dump, Pred pred) {
    for (const json& line : dump) {
        if (pred(line)) return &line;
    }
    return nullptr;
}

int countUnits(const std::vector<json>& dump, int type) {
    int n = 0;
    for (const json& unit : linesOf(dump, "unit")) n += unit["type"] == type;
    return n;
}

// One drag of a script: from, to, and the `dump battle` taken just
// before and just after it.
struct Drag {
    double x1, y1, x2, y2;
    size_t before, after;
};

// The script with `dump battle` before and after every drag, and the drags.
std::string dumpAroundDrags(const std::string& script, std::vector<Drag>& drags) {
    std::istringstream in(script);
    std::string out;
    size_t dumps = 0;
    for (std::string line; std::getline(in, line);) {
        Drag d{};
        if (std::sscanf(line.c_str(), "drag %lf %lf %lf %lf", &d.x1, &d.y1, &d.x2, &d.y2) == 4) {
            d.before = dumps++;
            d.after = dumps++;
            drags.push_back(d);
            out += "dump battle\n" + line + "\ndump battle\n";
            continue;
        }
        out += line + "\n";
        if (line == "dump battle") ++dumps;
    }
    return out;
}

bool near(const json& xy, double x, double y) {
    return std::abs(xy[0].get<double>() - x) < 0.02 && std::abs(xy[1].get<double>() - y) < 0.02;
}

// What the drag did: "soldier" or "resource" (a unit of that kind now
// stands on the point the drag aimed at), "skill" (the skill's bar went
// from full to empty), or "" (nothing, or not what the icon promised).
std::string dragEffect(const Drag& d, const std::vector<json>& before, const std::vector<json>& after) {
    const json* icon = iconAt(before, d.x1, d.y1);
    if (!icon) return "";
    if ((*icon)["kind"] == "skill") {
        const json* now = iconAt(after, d.x1, d.y1);
        return (*icon)["cooldown"] == 100.0 && now && (*now)["cooldown"] == 0.0 ? "skill" : "";
    }
    const int type = (*icon)["kind"] == "soldier" ? 1 : 3;
    for (const json& point : linesOf(before, "point")) {
        if (point["drop"].is_null() || !near(point["drop"], d.x2, d.y2)) continue;
        for (const json& unit : linesOf(after, "unit")) {
            if (unit["type"] == type && unit["typeId"] == (*icon)["id"] && unit["tile"] == point["tile"])
                return (*icon)["kind"];
        }
    }
    return "";
}

TEST(BattleE2E, LevelOneIsWonByTouchesAndItsResultIsStored) {
    swtest::TempDir dir;
    std::vector<Drag> drags;
    const GameRun run = runGame(dir, "data", dumpAroundDrags(scriptFile("win-level1.txt"), drags));
    ASSERT_EQ(run.code, 0) << run.err;
    const auto dumps = battleDumps(run);
    ASSERT_GT(dumps.size(), 2 * drags.size());
    std::map<std::string, int> done;
    for (const Drag& d : drags) {
        const std::string effect = dragEffect(d, dumps[d.before], dumps[d.after]);
        EXPECT_NE(effect, "") << "drag " << d.x1 << " " << d.y1 << " " << d.x2 << " " << d.y2
                              << " did nothing";
        ++done[effect];
    }
    EXPECT_GE(done["soldier"], 10) << "soldiers placed by drags";
    EXPECT_EQ(done["resource"], 2) << "both gold mines the level allows";
    EXPECT_GE(done["skill"], 5) << "skills fired by drags";

    const json& end = dumps.back().front();
    EXPECT_EQ(end["levelState"], 1);
    EXPECT_EQ(end["isLevelOver"], true);
    EXPECT_EQ(end["dialog"], "levelEnd");
    EXPECT_EQ(end["wave"], end["waves"].get<int>() - 1);
    EXPECT_TRUE(linesOf(dumps.back(), "unit").size() >= 1);
    for (const json& unit : linesOf(dumps.back(), "unit")) EXPECT_EQ(unit["list"], "myActors");

    const json* db = findKind(run.lines, "globle");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ((*db)["globle"]["passedHurdle"], 1);

    // The seeded script's result, worked by hand from the rules: the win's
    // star, the general's (it ends unhurt), none for the losses (5 units
    // lost, one more than the star allows): 2 stars. On the easy difficulty
    // 2 stars pay x 1.2: level 1's 15 diamonds make 18, its 120 experience
    // 144 (no equipment adds to either).
    json general;
    for (const json& unit : linesOf(dumps.back(), "unit")) {
        if (unit["type"] == 2) general = unit;
    }
    ASSERT_FALSE(general.is_null());
    EXPECT_EQ(general["hp"].get<double>(), general["maxHp"].get<double>()) << "the general ends unhurt";
    EXPECT_EQ(end["killSoldierNum"], 5);
    ASSERT_EQ(levelReward(1, "diamond"), 15);
    ASSERT_EQ(levelReward(1, "exprience"), 120);
    // A later start reads the stars back from the stored level results.
    const json result = storedResult(dir, 1);
    EXPECT_EQ(result["star"], 2);
    EXPECT_EQ(result["crown"], 0);
    EXPECT_NEAR(result["time"].get<double>(), end["battleTime"].get<double>(), 0.01);
    EXPECT_EQ(bookedWin(*db), 18);
    const json* model = findKind(run.lines, "generals");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(chosenGeneral(*model)["experience"], 144);
}

json storedResult(const swtest::TempDir& dir, int level) {
    const GameRun again = runGame(dir, "data", "dump model\n");
    EXPECT_EQ(again.code, 0) << again.err;
    return again.lines.empty() ? json() : again.lines[0]["levels"][level - 1]["result"];
}

TEST(BattleE2E, NothingBuiltOnLevelOneLosesAndEarnsOnlyThePartOfTheWavesHeld) {
    swtest::TempDir dir;
    const GameRun run = runGame(dir, "data", scriptFile("lose-level1.txt"));
    ASSERT_EQ(run.code, 0) << run.err;
    const auto dumps = battleDumps(run);
    ASSERT_EQ(dumps.size(), 1u);
    const json& end = dumps[0].front();
    EXPECT_EQ(end["levelState"], -1);
    EXPECT_EQ(end["dialog"], "levelEnd");
    EXPECT_GE(end["wave"], 0);
    EXPECT_LT(end["wave"], end["waves"]);
    for (const json& unit : linesOf(dumps[0], "unit")) EXPECT_NE(unit["type"], 2) << "the general has fallen";
    const json* db = findKind(run.lines, "globle");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ((*db)["globle"]["passedHurdle"], 0);
    // A defeat earns the share of the waves reached.
    const double share = end["wave"].get<double>() / end["waves"].get<double>();
    EXPECT_EQ(bookedWin(*db), static_cast<int>(levelReward(1, "diamond") * share));
    const json* model = findKind(run.lines, "generals");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(chosenGeneral(*model)["experience"], static_cast<int>(levelReward(1, "exprience") * share));
    EXPECT_EQ(storedResult(dir, 1)["star"], 0);
}

// The units of a dump as comparable rows (restoring may reorder the list:
// the general enters after the restored units).
std::multiset<std::string> unitRows(const std::vector<json>& dump) {
    std::multiset<std::string> rows;
    for (const json& u : linesOf(dump, "unit")) {
        rows.insert(json{u["list"], u["type"], u["typeId"], u["hp"], u["maxHp"], u["level"], u["tile"],
                         u["route"], u["lane"], u["waypoint"]}
                        .dump());
    }
    return rows;
}

TEST(BattleE2E, LeavingMidWaveAndContinuingRestoresTheSameBattle) {
    swtest::TempDir dir;
    const GameRun left = runGame(dir, "data", scriptFile("leave-level1.txt"));
    ASSERT_EQ(left.code, 0) << left.err;
    const auto before = battleDumps(left);
    ASSERT_EQ(before.size(), 2u);
    const std::vector<json>& saved = before[0];
    ASSERT_EQ(saved.front()["dialog"], "setup");
    EXPECT_EQ(before[1].front()["battle"], false) << "the menu button left the battle";
    ASSERT_GE(countUnits(saved, 4), 1) << "left with enemies on the field";
    ASSERT_EQ(countUnits(saved, 1), 2);
    ASSERT_EQ(countUnits(saved, 3), 1);

    const GameRun continued = runGame(dir, "data", scriptFile("continue-battle.txt"));
    ASSERT_EQ(continued.code, 0) << continued.err;
    const auto after = battleDumps(continued);
    ASSERT_EQ(after.size(), 1u);
    const json& h0 = saved.front();
    const json& h1 = after[0].front();
    for (const char* key :
         {"level", "difficulty", "wave", "waves", "gold", "diamond", "killSoldierNum", "levelState"}) {
        EXPECT_EQ(h1[key], h0[key]) << key;
    }
    EXPECT_NEAR(h1["battleTime"].get<double>(), h0["battleTime"].get<double>(), 0.05);
    EXPECT_EQ(h1["gameState"], 1);
    EXPECT_EQ(h1["dialog"], nullptr);
    EXPECT_EQ(unitRows(after[0]), unitRows(saved));
    const auto troops0 = linesOf(saved, "troop");
    const auto troops1 = linesOf(after[0], "troop");
    ASSERT_EQ(troops1.size(), troops0.size());
    for (size_t i = 0; i < troops0.size(); ++i) {
        for (const char* key : {"id", "count", "genCount", "path", "waitTime", "spawnRate"}) {
            EXPECT_EQ(troops1[i][key], troops0[i][key]) << "troop " << i << " " << key;
        }
    }
    // Points taken before are taken again, by the same kinds.
    std::vector<json> points0 = linesOf(saved, "point"), points1 = linesOf(after[0], "point");
    ASSERT_EQ(points1.size(), points0.size());
    for (size_t i = 0; i < points0.size(); ++i) EXPECT_EQ(points1[i]["kind"], points0[i]["kind"]) << i;

    // The snapshot was used up: a second continue finds none.
    const GameRun twice = runGame(dir, "data", "battle continue\n");
    EXPECT_EQ(twice.code, 2);
    EXPECT_NE(twice.err.find("script.txt:1: battle: no saved battle to continue"), std::string::npos)
        << twice.err;
}

TEST(BattleE2E, TheSameSeedAndScriptGiveTheSameBattleByteForByte) {
    swtest::TempDir dir;
    const std::string script = dumpAfterEach(scriptFile("win-level1.txt"), "wait");
    const GameRun first = runGame(dir, "a", script);
    const GameRun second = runGame(dir, "b", script);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    const auto dumps = battleDumps(first);
    ASSERT_GT(dumps.size(), 40u);
    std::string a, b;
    for (const json& line : first.lines) {
        if (line.contains("line")) a += line.dump() + "\n";
    }
    for (const json& line : second.lines) {
        if (line.contains("line")) b += line.dump() + "\n";
    }
    EXPECT_EQ(a, b);
    // The seed is what is held fixed: another one plays another battle.
    const GameRun other = runGame(dir, "c", script, "", 8);
    std::string c;
    for (const json& line : other.lines) {
        if (line.contains("line")) c += line.dump() + "\n";
    }
    EXPECT_NE(c, a);
}

TEST(BattleE2E, TheQuickStartRefusesBadChoicesWithTheirReason) {
    struct Case {
        const char* script;
        const char* args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\n", "--battle 16", 2, "stonewarden: --battle: level 16 is outside 1..15"},
        {"frames 1\n", "--battle 2:9", 2, "stonewarden: --battle: difficulty 9 is outside 1..3"},
        {"frames 1\nbattle 1 4\n", "", 2, "script.txt:2: difficulty 4 is outside 1..3"},
        {"frames 1\nbattle 1 1 99 1 2 3 4\n", "", 2, "script.txt:2: battle: unknown general id 99"},
        {"battle 1 1 1 1 2 3 99\n", "", 2, "script.txt:1: battle: unknown soldier type id 99"},
        {"battle continue\n", "", 2, "script.txt:1: battle: no saved battle to continue"},
    };
    for (const Case& c : cases) {
        swtest::TempDir dir;
        const GameRun run = runGame(dir, "data", c.script, c.args);
        EXPECT_EQ(run.code, c.code) << c.script << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos)
            << c.args << " " << c.script << " -> " << run.err;
        EXPECT_EQ(run.out.find("\"battle\":true"), std::string::npos);
    }
}

TEST(BattleE2E, TheQuickStartSetsTheChoiceAsTheChoiceScreensWould) {
    swtest::TempDir dir;
    // From the command line: level 2, difficulty 1 by default, the first
    // open general and soldier types.
    const GameRun flag = runGame(dir, "data", "frames 1\ndump battle\ndump model\n", "--battle 2");
    ASSERT_EQ(flag.code, 0) << flag.err;
    const json& header = flag.lines.at(0);
    EXPECT_EQ(header["battle"], true);
    EXPECT_EQ(header["level"], 2);
    EXPECT_EQ(header["difficulty"], 1);
    const json* model = findKind(flag.lines, "generals");
    ASSERT_NE(model, nullptr);
    json open;
    for (const json& s : (*model)["soldiers"]) {
        if (s["lock"] != 2 && open.size() < 4) open.push_back(s["id"]);
    }
    EXPECT_EQ((*model)["selectSoldiers"], open);
    EXPECT_EQ((*model)["selectGeneral"], (*model)["generals"][0]["lock"] != 2
                                             ? (*model)["generals"][0]["id"]
                                             : (*model)["generals"][1]["id"]);

    // From a script, with ids; a second battle replaces the first.
    const GameRun ids = runGame(
        dir, "data", "battle 1 1\nframes 1\nbattle 3 2 2 4 3 2 1\nframes 1\ndump battle\ndump model\n");
    ASSERT_EQ(ids.code, 0) << ids.err;
    EXPECT_EQ(ids.lines.at(0)["level"], 3);
    EXPECT_EQ(ids.lines.at(0)["difficulty"], 2);
    const json* m = findKind(ids.lines, "generals");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ((*m)["selectGeneral"], 2);
    EXPECT_EQ((*m)["selectSoldiers"], json({4, 3, 2, 1}));
    const json* general = nullptr;
    for (const json& line : ids.lines) {
        if (line.contains("line") && line["line"] == "unit" && line["type"] == 2) general = &line;
    }
    ASSERT_NE(general, nullptr);
    EXPECT_EQ((*general)["typeId"], 2);
}

// At the opening camera of every map, each pad whose drop point is on the
// window leaves a finger at least 24 points inside every edge, and the
// opening shows pads to build on, above the palette.
TEST(BattleE2E, EveryMapOpensWithEachDropAFingerInsideTheWindow) {
    swtest::TempDir dir;
    std::string script;
    for (int level = 1; level <= 15; ++level)
        script += "battle " + std::to_string(level) + " 1\nframes 2\ndump battle\n";
    const GameRun run = runGame(dir, "data", script);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto dumps = battleDumps(run);
    ASSERT_EQ(dumps.size(), 15u);
    for (const std::vector<json>& dump : dumps) {
        SCOPED_TRACE(testing::Message() << "level " << dump.front()["level"]);
        int reachable = 0;
        for (const json& point : linesOf(dump, "point")) {
            if (point["drop"].is_null()) continue;
            const double x = point["drop"][0].get<double>();
            const double y = point["drop"][1].get<double>();
            EXPECT_TRUE(x >= 24 && x <= 800 - 24 && y >= 24 && y <= 480 - 24) << point.dump();
            reachable += point["kind"] == 1 && point["screen"][1].get<double>() > 100;
        }
        EXPECT_GE(reachable, 3) << "free soldier points above the palette";
    }
}

// Positions in the dump are what a script taps, on any window: on a
// 1600x960 device a drag from the icon's "screen" to a point's "drop"
// places the soldier there, and a tap at the soldier's "screen" opens its
// unit menu. (The palette sits where it sits on 800x480; the map's zoom
// depends on the window, so the map's positions do not.)
TEST(BattleE2E, DumpedPositionsAreWhereScriptsTouchOnALargerWindow) {
    swtest::TempDir dir;
    const std::string start = "battle 1 1\nframes 2\nwait 1\ntap 400 240\ntap 400 240\ntap 400 240\n";
    const std::string window = "--window 1600x960";
    const GameRun first = runGame(dir, "a", start + "dump battle\n", window);
    ASSERT_EQ(first.code, 0) << first.err;
    const std::vector<json> dump = battleDumps(first).at(0);
    const json* icon =
        firstLine(dump, [](const json& l) { return l["line"] == "icon" && l["kind"] == "soldier"; });
    const json* point = firstLine(
        dump, [](const json& l) { return l["line"] == "point" && l["kind"] == 1 && !l["drop"].is_null(); });
    ASSERT_TRUE(icon && point);
    const GameRun design = runGame(dir, "b", start + "dump battle\n");
    const std::vector<json> designDump = battleDumps(design).at(0);
    const json* sameIcon =
        firstLine(designDump, [](const json& l) { return l["line"] == "icon" && l["kind"] == "soldier"; });
    ASSERT_NE(sameIcon, nullptr);
    EXPECT_EQ((*icon)["screen"], (*sameIcon)["screen"]) << "the palette is laid out on the design screen";
    std::ostringstream moves;
    moves << "drag " << (*icon)["screen"][0] << " " << (*icon)["screen"][1] << " " << (*point)["drop"][0]
          << " " << (*point)["drop"][1] << "\ndump battle\n";
    const GameRun placed = runGame(dir, "c", start + moves.str(), window);
    ASSERT_EQ(placed.code, 0) << placed.err;
    const std::vector<json> after = battleDumps(placed).at(0);
    const json* soldier =
        firstLine(after, [](const json& l) { return l["line"] == "unit" && l["type"] == 1; });
    ASSERT_NE(soldier, nullptr) << "the drag placed nothing";
    EXPECT_EQ((*soldier)["tile"], (*point)["tile"]);
    std::ostringstream tap;
    tap << "tap " << (*soldier)["screen"][0] << " " << (*soldier)["screen"][1] << "\nframes 1\ndump battle\n";
    const GameRun tapped = runGame(dir, "d", start + moves.str() + tap.str(), window);
    ASSERT_EQ(tapped.code, 0) << tapped.err;
    EXPECT_EQ(battleDumps(tapped).at(1).front()["dialog"], "unitMenu");
}

// What a player hears of the battle the win script plays, as `dump audio`
// reports it (a dump after each wait: the engine keeps only its latest
// calls): the fallen units' cries, then the victory once; no defeat.
TEST(BattleE2E, TheWonBattleSoundsItsFallenAndThenItsVictory) {
    swtest::TempDir dir;
    std::istringstream in(scriptFile("win-level1.txt"));
    std::string script;
    for (std::string line; std::getline(in, line);) {
        script += line + "\n";
        if (line.rfind("wait ", 0) == 0) script += "dump audio\n";
    }
    const GameRun run = runGame(dir, "data", script + "frames 2\ndump audio\n");
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> effects;
    for (const json& line : run.lines) {
        if (line.contains("op") && line["op"] == "playEffect")
            effects.push_back(line.value("file", ""));
    }
    const auto isCry = [](const std::string& file) { return file.ends_with("-die.mp3"); };
    EXPECT_GE(std::count_if(effects.begin(), effects.end(), isCry), 20) << "level 1 sends dozens of enemies";
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "sound/victory.mp3"), 1);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "sound/defeat.mp3"), 0);
    const auto victory = std::find(effects.begin(), effects.end(), "sound/victory.mp3");
    EXPECT_EQ(std::find_if(victory, effects.end(), isCry), effects.end()) << "the victory comes last";
}

}  // namespace
