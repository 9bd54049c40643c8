// Reading the game's dumps: what is accepted and the message for what is not.
#include <gtest/gtest.h>

#include "Dumps.h"

namespace autoplay {
namespace {

using nlohmann::json;

const char* const kHeader =
    R"({"line":"header","battle":true,"level":3,"difficulty":2,"wave":1,"waves":8,"gold":120,"diamond":100,)"
    R"("gameState":1,"levelState":0,"isLevelOver":false,"battleTime":12.5,"timeScale":3.0,"gameSpeed":3,)"
    R"("zoomStep":-3,"killSoldierNum":2,"dialog":null})";
const char* const kEnemy =
    R"({"line":"unit","list":"enemies","index":0,"type":4,"typeId":2,"key":"wolf","state":1,"hp":40.5,"maxHp":96,)"
    R"("level":1,"pos":[100,200],"tile":[3,8],"screen":[90.5,210],"target":0,"route":1,"lane":1,"waypoint":2})";
const char* const kPoint =
    R"({"line":"point","index":4,"tile":[21,15],"kind":1,"screen":[522.2,109.1],"drop":null})";
const char* const kIcon =
    R"({"line":"icon","kind":"skill","id":1,"screen":[165,66],"opacity":255,"cooldown":100})";

std::vector<json> lines(std::initializer_list<const char*> texts) {
    std::vector<json> out;
    for (const char* t : texts) out.push_back(json::parse(t));
    return out;
}

TEST(Dumps, ReadsABattle) {
    BattleView v;
    std::string error;
    ASSERT_TRUE(readBattle(lines({kHeader, kEnemy, kPoint, kIcon}), v, error)) << error;
    EXPECT_TRUE(v.battle);
    EXPECT_EQ(v.header.level, 3);
    EXPECT_EQ(v.header.gold, 120);
    EXPECT_EQ(v.header.dialog, "");
    ASSERT_EQ(v.enemies.size(), 1u);
    EXPECT_DOUBLE_EQ(v.enemies[0].hp, 40.5);
    EXPECT_EQ(v.enemies[0].target, 0);
    ASSERT_EQ(v.points.size(), 1u);
    EXPECT_FALSE(v.points[0].drop.has_value());
    ASSERT_EQ(v.icons.size(), 1u);
    EXPECT_DOUBLE_EQ(v.icons[0].cooldown, 100);
}

TEST(Dumps, NoBattleIsOneLine) {
    BattleView v;
    std::string error;
    ASSERT_TRUE(readBattle(lines({R"({"line":"header","battle":false})"}), v, error)) << error;
    EXPECT_FALSE(v.battle);
}

// Each broken dump and a part of the message it must give.
TEST(Dumps, RefusesBrokenBattleDumps) {
    struct Case {
        std::vector<json> dump;
        const char* message;
    };
    json noGold = json::parse(kHeader);
    noGold.erase("gold");
    json textHp = json::parse(kEnemy);
    textHp["hp"] = "lots";
    json badPair = json::parse(kPoint);
    badPair["screen"] = json::array({1});
    const Case cases[] = {
        {{}, "printed nothing"},
        {{noGold}, "field \"gold\" is missing"},
        {{json::parse(kHeader), textHp}, "line 2: field \"hp\" is not a number"},
        {{json::parse(kHeader), badPair}, "field \"screen\" is not [x, y]"},
        {{json::parse(kHeader), json::parse(R"({"line":"ghost"})")}, "unknown line kind \"ghost\""},
        {{json::parse(kEnemy)}, "the first line is not the header"},
        {{json::parse(kHeader), json::parse(kHeader)}, "a second header"},
    };
    for (const Case& c : cases) {
        BattleView v;
        std::string error;
        EXPECT_FALSE(readBattle(c.dump, v, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Dumps, OutputLinesMustBeJsonObjects) {
    json j;
    std::string error;
    for (const char* bad : {"", "not json", "[1,2]", "42", "{\"a\":"}) {
        EXPECT_FALSE(parseObject(bad, j, error)) << bad;
        EXPECT_NE(error.find("not a JSON object"), std::string::npos);
    }
    EXPECT_TRUE(parseObject(R"({"sceneType":null,"layer":null,"dialog":"none"})", j, error));
    EXPECT_TRUE(isScreenLine(j));
    EXPECT_FALSE(isScreenLine(json::parse(kHeader)));
}

TEST(Dumps, ScreenBeforeAndAfterTheGameData) {
    ScreenView s;
    std::string error;
    ASSERT_TRUE(readScreen(json::parse(R"({"sceneType":null,"layer":null,"dialog":"none"})"), s, error)) << error;
    EXPECT_FALSE(s.sceneType.has_value());
    const json choice = json::parse(R"({"sceneType":4,"layer":"ChooseSoliderLayer","dialog":"none",)"
                                    R"("currentLevel":2,"difficulty":3,"general":{"id":1,"key":"warden"},)"
                                    R"("soldiers":[{"id":1},{"id":2}]})");
    ASSERT_TRUE(readScreen(choice, s, error)) << error;
    EXPECT_EQ(s.sceneType, 4);
    EXPECT_TRUE(s.hasGeneral);
    EXPECT_EQ(s.soldierCount, 2);
    EXPECT_FALSE(readScreen(json::parse(R"({"sceneType":2,"layer":"LevelLayer","dialog":"none"})"), s, error));
    EXPECT_NE(error.find("currentLevel"), std::string::npos);
}

}  // namespace
}  // namespace autoplay
