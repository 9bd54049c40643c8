// Reading the game's dumps: what is accepted and the message for what is not.
#include <gtest/gtest.h>

#include "Dumps.h"

namespace autoplay {
namespace {

// The intact lines below are templates: the tests break one field at a time through with(), which
// matches literal text, so changing a value or the spacing here also means changing the searches.
// Adjacent raw strings join into one line without a break.
const char* const kHeader =
    R"({"line":"header","battle":true,"level":3,"difficulty":2,"wave":1,"waves":8,"gold":120,"diamond":100,)"
    R"("gameState":1,"levelState":0,"isLevelOver":false,"battleTime":12.5,"timeScale":3.0,"gameSpeed":3,)"
    R"("zoomStep":-3,"killSoldierNum":2,"dialog":null})";
const char* const kEnemy =
    R"({"line":"unit","list":"enemies","index":0,"type":4,"typeId":2,"key":"wolf","state":1,"hp":40.5,"maxHp":96,)"
    R"("level":1,"pos":[100,200],"tile":[3,8],"screen":[90.5,210],"target":0,"route":1,"lane":1,"waypoint":2})";
// The null drop is a legal value and reads as an empty optional, unlike a field that is left out.
const char* const kPoint =
    R"({"line":"point","index":4,"tile":[21,15],"kind":1,"screen":[522.2,109.1],"drop":null})";
const char* const kIcon =
    R"({"line":"icon","kind":"skill","id":1,"screen":[165,66],"opacity":255,"cooldown":100})";
// The box is x, y, width and height, so its centre is 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40, as
// ReadsSceneNodes expects.
const char* const kNode =
    R"({"id":7,"parent":3,"kind":"Sprite","frame":"game-up.png","box":[10,20,30,40],"visible":true,"touchable":false})";
// Some numbers carry fractions on purpose: coinLv3 120.0 must read as 120, and rateLv3 20.9 must
// drop to 20. The soldier's coinLv2 differs from the resource's, so that a replacement hits the
// intended one.
const char* const kModel =
    R"({"soldiers":[{"id":1,"coinMax":70,"coinLv2":90,"coinLv3":120.0}],)"
    R"("resource":{"coinMax":50,"coinLv2":60,"coinLv3":90,"rateLv2":15,"rateLv3":20.9,)"
    R"("run":{"attackDamage":10,"attackSpeed":5.0}},)"
    R"("skills":[{"id":2,"run":{"attrackRange":96.5}}]})";

// `text` with its first `from` replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
    // EXPECT instead of ASSERT, because a function that returns a value cannot use ASSERT. Without
    // a match the text comes back unchanged and the test is already marked as failed.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Parses the texts into `out`, as an exchange would.
void parse(DumpLines& out, const std::vector<std::string>& texts) {
    // Clearing first lets a test use the same DumpLines for several exchanges.
    out.clear();
    for (const std::string& t : texts) {
        std::string error;
        // Every text given here must be valid JSON by itself; a field that is wrong is left for
        // the read functions to refuse. A failure ends only this helper, not the test that called
        // it.
        ASSERT_TRUE(out.add(t, error)) << error;
    }
}

TEST(Dumps, ReadsABattle) {
    DumpLines lines;
    parse(lines, {kHeader, kEnemy, kPoint, kIcon});
    BattleView v;
    std::string error;
    ASSERT_TRUE(readBattle(lines, v, error)) << error;
    EXPECT_TRUE(v.battle);
    EXPECT_EQ(v.header.level, 3);
    EXPECT_EQ(v.header.gold, 120);
    EXPECT_DOUBLE_EQ(v.header.battleTime, 12.5);
    EXPECT_EQ(v.header.zoomStep, -3);
    // A null dialog reads as an empty string.
    EXPECT_EQ(v.header.dialog, "");
    ASSERT_EQ(v.enemies.size(), 1u);
    EXPECT_DOUBLE_EQ(v.enemies[0].hp, 40.5);
    EXPECT_EQ(v.enemies[0].target, 0);
    EXPECT_DOUBLE_EQ(v.enemies[0].screen[0], 90.5);
    ASSERT_EQ(v.points.size(), 1u);
    EXPECT_FALSE(v.points[0].drop.has_value());
    ASSERT_EQ(v.icons.size(), 1u);
    EXPECT_EQ(v.icons[0].kind, "skill");
    EXPECT_DOUBLE_EQ(v.icons[0].cooldown, 100);
}

// Without a battle the header needs none of its other fields; with one, leaving out gold alone is
// refused, as the broken dumps show.
TEST(Dumps, NoBattleIsOneLine) {
    DumpLines lines;
    parse(lines, {R"({"line":"header","battle":false})"});
    BattleView v;
    std::string error;
    ASSERT_TRUE(readBattle(lines, v, error)) << error;
    EXPECT_FALSE(v.battle);
}

// Each broken dump and a part of the message it must give.
TEST(Dumps, RefusesBrokenBattleDumps) {
    struct Case {
        // The lines of one exchange; an empty list is a game that printed nothing.
        std::vector<std::string> dump;
        const char* message;
    };
    const Case cases[] = {
        {{}, "printed nothing"},
        {{with(kHeader, "\"gold\":120,", "")}, "field \"gold\" is missing"},
        {{with(kHeader, "\"gold\":120", "\"gold\":1.5")}, "field \"gold\" is not a whole number"},
        {{with(kHeader, "\"isLevelOver\":false", "\"isLevelOver\":0")}, "\"isLevelOver\" is not true or false"},
        {{kHeader, with(kEnemy, "\"hp\":40.5", "\"hp\":\"lots\"")}, "line 2: field \"hp\" is not a number"},
        {{kHeader, with(kPoint, "\"screen\":[522.2,109.1]", "\"screen\":[1]")}, "field \"screen\" is not [x, y]"},
        {{kHeader, with(kPoint, "\"screen\":[522.2,109.1]", "\"screen\":[1,\"2\"]")}, "\"screen\" is not [x, y]"},
        {{kHeader, with(kEnemy, "\"target\":0", "\"target\":\"0\"")}, "\"target\" is not a whole number or null"},
        {{kHeader, R"({"line":"ghost"})"}, "unknown line kind \"ghost\""},
        {{kHeader, R"({"line":7})"}, "line 2: field \"line\" is not a string"},
        {{kEnemy}, "the first line is not the header"},
        {{kHeader, kHeader}, "a second header"},
    };
    for (const Case& c : cases) {
        DumpLines lines;
        // Each line is well-formed JSON, so parse succeeds and the refusal has to come from
        // readBattle, which checks fields, line kinds and the place of the header.
        parse(lines, c.dump);
        BattleView v;
        std::string error;
        EXPECT_FALSE(readBattle(lines, v, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Dumps, OutputLinesMustBeJsonObjects) {
    DumpLines lines;
    std::string error;
    // Besides plain garbage, these are valid JSON that is no object, a cut-off object, text or a
    // second object after a complete one, and a byte that is not valid UTF-8.
    for (const char* bad : {"", "not json", "[1,2]", "42", "{\"a\":", "{\"a\":1} x", "{\"a\":1}{\"b\":2}",
                            "{\"a\":\"\xff\"}"}) {
        EXPECT_FALSE(lines.add(bad, error)) << bad;
        EXPECT_NE(error.find("not a JSON object"), std::string::npos);
    }
    // A refused text must leave no entry behind, or the indices below would be off.
    EXPECT_TRUE(lines.empty());
    ASSERT_TRUE(lines.add(R"({"sceneType":null,"layer":null,"dialog":"none"})", error));
    ASSERT_TRUE(lines.add(kHeader, error));
    EXPECT_TRUE(isScreenLine(lines[0]));
    EXPECT_FALSE(isScreenLine(lines[1]));
    // The message quotes the start of a long line only.
    EXPECT_FALSE(lines.add(std::string(5000, 'x'), error));
    // 5000 characters go in, yet the message stays under 200.
    EXPECT_LT(error.size(), 200u);
}

// The parser and documents are reused: what a longer line left in them must
// neither complete a shorter broken one nor show in a later exchange.
TEST(Dumps, ReusedBuffersHoldOnlyTheNewLines) {
    DumpLines lines;
    std::string error;
    const std::string screen = R"({"sceneType":1,"layer":"MenuLayer","dialog":"none","currentLevel":0,"difficulty":2})";
    ASSERT_TRUE(lines.add(screen, error));
    lines.clear();
    // The view ends just before the closing brace, but that brace still follows it in memory, and
    // the reused buffer may hold one from the line before. Only a parser that respects the given
    // length refuses this text.
    EXPECT_FALSE(lines.add(std::string_view(screen).substr(0, screen.size() - 1), error));
    // Lacks the currentLevel that the first line had, so reading it succeeds only if the old
    // document shows through.
    ASSERT_TRUE(lines.add(R"({"sceneType":2,"layer":"LevelLayer","dialog":"difficulty"})", error));
    ScreenView s;
    EXPECT_FALSE(readScreen(lines[0], s, error));
    EXPECT_NE(error.find("field \"currentLevel\" is missing"), std::string::npos) << error;
    // The fields read before the failure are still filled in, so a caller can tell which screen it
    // was.
    EXPECT_EQ(s.layer, "LevelLayer");
    EXPECT_EQ(s.dialog, "difficulty");
}

// A battle of many lines, one of them very long: every line stays readable
// while later ones are added.
TEST(Dumps, ReadsALongDump) {
    std::vector<std::string> texts = {kHeader};
    // Each enemy gets its own index from 0 to 399, so the first and last ones show that order and
    // content survived.
    for (int i = 0; i < 400; ++i) texts.push_back(with(kEnemy, "\"index\":0", "\"index\":" + std::to_string(i)));
    // One line of over 300000 characters makes the buffers grow after 401 lines are already
    // stored; those must stay readable.
    texts.push_back(with(kIcon, "\"kind\":\"skill\"", "\"kind\":\"" + std::string(300000, 'k') + "\""));
    DumpLines lines;
    parse(lines, texts);
    BattleView v;
    std::string error;
    ASSERT_TRUE(readBattle(lines, v, error)) << error;
    ASSERT_EQ(v.enemies.size(), 400u);
    EXPECT_EQ(v.enemies.front().index, 0);
    EXPECT_EQ(v.enemies.back().index, 399);
    ASSERT_EQ(v.icons.size(), 1u);
    EXPECT_EQ(v.icons[0].kind.size(), 300000u);
    // A shorter exchange after it in the same documents.
    parse(lines, {kHeader, kPoint});
    // The same view is read again: its 400 enemies must be gone, which shows that readBattle
    // resets the lists instead of adding to them.
    ASSERT_TRUE(readBattle(lines, v, error)) << error;
    EXPECT_TRUE(v.enemies.empty());
    EXPECT_EQ(v.points.size(), 1u);
}

TEST(Dumps, ScreenBeforeAndAfterTheGameData) {
    DumpLines lines;
    parse(lines, {R"({"sceneType":null,"layer":null,"dialog":"none"})",
                  R"({"sceneType":4,"layer":"ChooseSoliderLayer","dialog":"none",)"
                  R"("currentLevel":2,"difficulty":3,"general":{"id":1,"key":"warden"},)"
                  R"("soldiers":[{"id":1},{"id":2}]})",
                  R"({"sceneType":2,"layer":"LevelLayer","dialog":"none"})"});
    ScreenView s;
    std::string error;
    // With a null sceneType the line needs no currentLevel; the third line has a scene type, so
    // for it the missing field is an error.
    ASSERT_TRUE(readScreen(lines[0], s, error)) << error;
    EXPECT_FALSE(s.sceneType.has_value());
    ASSERT_TRUE(readScreen(lines[1], s, error)) << error;
    EXPECT_EQ(s.sceneType, 4);
    EXPECT_EQ(s.difficulty, 3);
    EXPECT_TRUE(s.hasGeneral);
    // Only the length of the soldiers array is kept.
    EXPECT_EQ(s.soldierCount, 2);
    EXPECT_FALSE(readScreen(lines[2], s, error));
    EXPECT_NE(error.find("currentLevel"), std::string::npos);
}

TEST(Dumps, ReadsSceneNodes) {
    DumpLines lines;
    // The second node has no frame, which is allowed and reads as an empty string.
    parse(lines, {kNode, with(kNode, "\"frame\":\"game-up.png\",", "")});
    std::vector<SceneNode> nodes;
    std::string error;
    ASSERT_TRUE(readScene(lines, nodes, error)) << error;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].frame, "game-up.png");
    EXPECT_EQ(nodes[0].parent, 3);
    EXPECT_DOUBLE_EQ(nodes[0].centre()[0], 25);
    EXPECT_DOUBLE_EQ(nodes[0].centre()[1], 40);
    EXPECT_TRUE(nodes[0].visible);
    EXPECT_EQ(nodes[1].frame, "");

    for (const auto& [text, message] : {std::pair{with(kNode, "\"visible\":true,", ""), "line 2: field \"visible\""},
                                        std::pair{with(kNode, "\"parent\":3", "\"parent\":null"), "\"parent\" is not"}}) {
        parse(lines, {kNode, text});
        EXPECT_FALSE(readScene(lines, nodes, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(Dumps, ReadsThePricesOfTheModel) {
    DumpLines lines;
    parse(lines, {kModel});
    ModelView m;
    std::string error;
    ASSERT_TRUE(readModel(lines[0], m, error)) << error;
    // Prices are looked up by the soldier's id, not by its position in the array: coinMax gives
    // the price for placing, coinLv3 the one for level 3.
    EXPECT_EQ(m.place.at(1), 70);
    EXPECT_EQ(m.lv3.at(1), 120);
    EXPECT_EQ(m.mine, 50);
    EXPECT_EQ(m.mineLv3, 90);
    // The three levels come from run.attackDamage, rateLv2 and rateLv3; the last, 20.9, is cut to
    // 20 rather than rounded to 21.
    EXPECT_EQ(m.minePay, (std::array<int, 3>{10, 15, 20})) << "whole gold a payment, as the battle pays";
    // The seconds between payments come from the resource's run.attackSpeed.
    EXPECT_DOUBLE_EQ(m.mineEvery, 5.0);
    EXPECT_DOUBLE_EQ(m.skillRadius.at(2), 96.5);

    // A value of the wrong type gets the same message as an absent one: coinLv2 as the string
    // "90", or run as an array, is reported as missing. The bare 7 among the soldiers is no
    // object, so its id is what is missing.
    const std::pair<std::string, const char*> broken[] = {
        {with(kModel, "\"resource\":", "\"mine\":"), "soldiers, resource or skills missing"},
        {with(kModel, "\"rateLv3\":20.9,", ""), "field \"rateLv3\" is missing"},
        {with(kModel, "\"coinLv2\":90", "\"coinLv2\":\"90\""), "field \"coinLv2\" is missing"},
        {with(kModel, "[{\"id\":1,", "[7,{\"id\":1,"), "field \"id\" is missing"},
        {with(kModel, "{\"attrackRange\":96.5}", "[]"), "field \"run\" is missing"},
        {with(kModel, "attrackRange", "range"), "field \"attrackRange\" is missing"},
    };
    for (const auto& [text, message] : broken) {
        parse(lines, {text});
        EXPECT_FALSE(readModel(lines[0], m, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace autoplay
