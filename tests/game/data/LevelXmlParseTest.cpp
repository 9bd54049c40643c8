/*
 * Feeds level XML to the parser and checks the level, waves, troops and dialogs that come out,
 * including misplaced elements, refused numbers and broken files. The fixture writes each text
 * scrambled to a temporary file, because parserWithFile unscrambles what it reads, and hands back
 * the parsed level or null. The parser works on the last wave and list opened so far, not on
 * strict nesting, and several tests pin that down. A failure gives no parser at all, so no
 * half-read level can reach a caller.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "game/data/LevelXmlParse.h"
#include "platform/base/Log.h"
#include "platform/base/RefPtr.h"

namespace {

class LevelXmlParseTest : public ::testing::Test {
protected:
    // The level of a parse of `xml`, or null when the parse fails.
    LevelAttribute* parse(const std::string& xml) {
        LevelXmlParse* p = LevelXmlParse::parserWithFile(datatest::writeAsset(dir, "level1.xml", xml));
        // The member holds a reference, so the raw pointer returned here stays valid until the
        // next parse() replaces it. Tests that parse in a loop must not keep an older one.
        level = p ? p->getLevelAttribute() : nullptr;
        return level.get();
    }
    // Releases the autoreleased objects of this test, so they do not pile up in the pool from one
    // test to the next.
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
    swtest::TempDir dir;
    fw::RefPtr<LevelAttribute> level;
};

TEST_F(LevelXmlParseTest, WellFormedLevel) {
    LevelAttribute* l = parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<level initMoney="300" moneyRegen="5" resourseMax="2" useShield="1" moneyRegenRate="1.5" mapName="map1.tmx"
       exprience="40" diamond="3">
  <wave spacetime="12.5">
    <troops>
      <troop id="1" count="10" spawnRate="0.8" waitTime="2" path="1" rate="1.25"/>
      <troop id="2" count="3" spawnRate="1" waitTime="5.5" path="2"/>
    </troops>
    <dialogs>
      <dialog id="1" content="  Hold the gate &amp; wait!  "/>
      <dialog id="2" content="5L2g5aW9"/>
    </dialogs>
  </wave>
  <wave spacetime="20"/>
</level>)");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->initMoney, 300);
    EXPECT_EQ(l->moneyRegen, 5);
    EXPECT_EQ(l->resourseMax, 2);
    EXPECT_EQ(l->useShield, 1);
    EXPECT_FLOAT_EQ(l->moneyRegenRate, 1.5f);
    // The file gives only the map's name; the parser puts the folder in front.
    EXPECT_EQ(l->mapName, "map/map1.tmx");
    EXPECT_EQ(l->exprience, 40);
    EXPECT_EQ(l->diamond, 3);
    ASSERT_TRUE(l->waveArray.has_value());
    ASSERT_EQ(l->waveArray->size(), 2u);

    Wave* first = l->waveArray->at(0);
    EXPECT_FLOAT_EQ(first->spacetime, 12.5f);
    ASSERT_TRUE(first->troops.has_value());
    ASSERT_EQ(first->troops->size(), 2u);
    const TroopNode* t = first->troops->at(0);
    EXPECT_EQ(t->id, 1);
    EXPECT_EQ(t->count, 10);
    EXPECT_FLOAT_EQ(t->spawnRate, 0.8f);
    EXPECT_FLOAT_EQ(t->waitTime, 2);
    EXPECT_EQ(t->path, 1);
    EXPECT_FLOAT_EQ(t->rate, 1.25f);
    // Not attributes of the file but progress counters of a battle, so a freshly read troop starts
    // them at 0.
    EXPECT_EQ(t->genCount, 0);
    EXPECT_EQ(t->lastAdd, 0);
    EXPECT_FLOAT_EQ(first->troops->at(1)->rate, 0) << "a troop without rate";
    ASSERT_TRUE(first->dialogs.has_value());
    ASSERT_EQ(first->dialogs->size(), 2u);
    EXPECT_EQ(first->dialogs->at(0)->content, "  Hold the gate & wait!  ") << "verbatim, no trimming";
    EXPECT_EQ(first->dialogs->at(1)->content, "5L2g5aW9") << "no decoding";
    EXPECT_EQ(first->dialogs->at(1)->id, 2);
    // 13 troops are still to come and none has been spawned. The second wave has no troop list at
    // all and therefore counts as finished from the start.
    EXPECT_FALSE(first->isFinish());

    Wave* second = l->waveArray->at(1);
    EXPECT_FALSE(second->troops.has_value()) << "a wave without \"troops\"";
    EXPECT_TRUE(second->isFinish());
    EXPECT_FALSE(second->dialogs.has_value());
}

// The gold an early call of the next wave pays per second skipped: the
// level's own figure, the default without one, none for a negative one.
TEST_F(LevelXmlParseTest, EarlyCallGoldPerSecond) {
    // A written 0 is a choice and stays 0, unlike a missing attribute. Text with no leading number
    // counts as missing and gives the default, while -3 is raised to 0 without refusing the file.
    const struct {
        const char* attribute;
        float gold;
    } cases[] = {
        {"", LevelAttribute::kDefaultEarlyCallGold},
        {R"(earlyCallGold="2.5")", 2.5f},
        {R"(earlyCallGold="0")", 0},
        {R"(earlyCallGold="-3")", 0},
        {R"(earlyCallGold="lots")", LevelAttribute::kDefaultEarlyCallGold},
    };
    for (const auto& c : cases) {
        LevelAttribute* l = parse(std::string("<level mapName=\"map1.tmx\" ") + c.attribute +
                                  "><wave spacetime=\"5\"/></level>");
        ASSERT_NE(l, nullptr) << c.attribute;
        EXPECT_FLOAT_EQ(l->earlyCallGold, c.gold) << c.attribute;
    }
}

TEST_F(LevelXmlParseTest, ElementsOutOfPlace) {
    // Everything before "level" is lost, since there is nothing to attach it to. In the wave that
    // counts, troop 8 and dialog 8 come before their lists and are dropped. Troop 3 joins the list
    // after the wave has closed, but the last "troops" empties that list again. The late "dialogs"
    // opens the list that takes dialog 4.
    LevelAttribute* l = parse(R"(<root>
  <troops/><troop id="9" count="1"/><dialogs/><dialog id="9" content="lost"/>
  <wave spacetime="1"/>
  <level initMoney="10" mapName="m.tmx"/>
  <wave spacetime="2">
    <troop id="8" count="1"/>
    <dialog id="8" content="dropped"/>
    <troops><troop id="1" count="2"/></troops>
  </wave>
  <troop id="3" count="4" rate="2"/>
  <dialogs/>
  <dialog id="4" content="outside the wave element, still the last wave"/>
  <troops/>
</root>)");
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->waveArray->size(), 1u) << "a wave before \"level\" has no list to join";
    Wave* w = l->waveArray->at(0);
    EXPECT_FLOAT_EQ(w->spacetime, 2);
    ASSERT_TRUE(w->troops.has_value());
    EXPECT_EQ(w->troops->size(), 0u) << "a second \"troops\" starts the list anew";
    ASSERT_TRUE(w->dialogs.has_value());
    ASSERT_EQ(w->dialogs->size(), 1u) << "the dialog before \"dialogs\" was dropped";
    EXPECT_EQ(w->dialogs->at(0)->id, 4);
}

// The closing wave tag does not end the wave for the parser: it stays the current one until
// another starts, so troop 3 lands in its list.
TEST_F(LevelXmlParseTest, NestingIsNotEnforcedForTroops) {
    LevelAttribute* l = parse(R"(<level><wave><troops/></wave><troop id="3" count="4"/></level>)");
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->waveArray->at(0)->troops->size(), 1u) << "acts on the last wave read so far";
    EXPECT_EQ(l->waveArray->at(0)->troops->at(0)->count, 4);
}

TEST_F(LevelXmlParseTest, SecondLevelOverwritesAndDropsEarlierWaves) {
    // The second element starts over instead of merging: diamond falls from 7 to 0 and the map
    // name is lost because neither is given again, and the two earlier waves make way for the
    // single new one.
    LevelAttribute* l = parse(R"(<levels>
  <level initMoney="100" diamond="7" mapName="a.tmx"><wave spacetime="1"/><wave spacetime="2"/></level>
  <level initMoney="200"><wave spacetime="3"/></level>
</levels>)");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->initMoney, 200);
    EXPECT_EQ(l->diamond, 0) << "every value is read again";
    EXPECT_EQ(l->mapName, "map/") << "a missing mapName gives the folder path alone";
    ASSERT_EQ(l->waveArray->size(), 1u);
    EXPECT_FLOAT_EQ(l->waveArray->at(0)->spacetime, 3);
}

// A number the battle cannot play refuses the whole file, with an error
// naming the file, the line, the attribute and the value; the figures at
// the ends of each range are taken.
TEST_F(LevelXmlParseTest, NumbersOutOfTheirRangeRefuseTheFile) {
    // The first three fields are attributes spliced into the matching element; an empty one leaves
    // that element with its defaults.
    struct Case {
        const char* level;
        const char* wave;
        const char* troop;
        const char* error;  // "" when the file reads
    };
    // Limits are inclusive: a spacetime of 3600 is taken and 3600.5 is refused. Values too large
    // for their type, such as 2147483648 or 1e40, and "nan", which compares false with every
    // limit, must be refused too and be reported exactly as written.
    const Case cases[] = {
        {"", "", R"(spawnRate="inf")", "line 3: troop spawnRate 'inf' is not in 0..3600"},
        {"", "", R"(spawnRate="nan")", "line 3: troop spawnRate 'nan' is not in 0..3600"},
        {"", "", R"(spawnRate="-1")", "line 3: troop spawnRate '-1' is not in 0..3600"},
        {"", "", R"(waitTime="1e40")", "line 3: troop waitTime '1e40' is not in 0..3600"},
        {"", "", R"(count="99999999999")", "line 3: troop count '99999999999' is not in 0..1000000"},
        {"", "", R"(count="-2")", "line 3: troop count '-2' is not in 0..1000000"},
        {"", "", R"(rate="1001")", "line 3: troop rate '1001' is not in 0..1000"},
        {"", R"(spacetime="3600.5")", "", "line 2: wave spacetime '3600.5' is not in 0..3600"},
        {R"(initMoney="-1")", "", "", "line 1: level initMoney '-1' is not in 0..1000000"},
        {R"(moneyRegenRate="inf")", "", "", "line 1: level moneyRegenRate 'inf' is not in 0..3600"},
        {R"(diamond="2147483648")", "", "", "line 1: level diamond '2147483648' is not in 0..1000000"},
        {R"(useShield="2")", "", "", "line 1: level useShield '2' is not in 0..1"},
        {R"(initMoney="1000000" moneyRegenRate="3600" useShield="1")", R"(spacetime="3600")",
         R"(count="1000000" spawnRate="0" waitTime="3600" rate="1000")", ""},
        {R"(diamond="12abc")", "", R"(spawnRate="2.5x")", ""},  // leading digits, as ever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + c.wave + c.troop);
        // One capture per case, opened before the parse, so a message from an earlier case cannot
        // satisfy the checks.
        fw::LogCapture log;
        LevelAttribute* l = parse(std::string("<level mapName=\"m.tmx\" ") + c.level + ">\n<wave " + c.wave +
                                  ">\n<troops><troop id=\"1\" " + c.troop + "/></troops></wave>\n</level>");
        if (*c.error == '\0') {
            EXPECT_NE(l, nullptr);
            // A level that reads must also leave no range error behind, so a value that was
            // reported but still accepted would fail here.
            EXPECT_FALSE(log.has("LEVEL", "is not in"));
            continue;
        }
        EXPECT_EQ(l, nullptr);
        EXPECT_TRUE(log.has("LEVEL", c.error));
        EXPECT_TRUE(log.has("LEVEL", "level1.xml' line")) << "the file is named";
    }
}

TEST_F(LevelXmlParseTest, FailuresGiveNoParser) {
    // parse() turns a missing parser into a null level, so these cases check the parser too. The
    // missing file is asked for directly, because parse() would create it.
    EXPECT_EQ(parse("<level><wave></level>"), nullptr) << "malformed";
    EXPECT_EQ(parse("<level"), nullptr) << "truncated";
    EXPECT_EQ(parse(""), nullptr) << "empty";
    EXPECT_EQ(LevelXmlParse::parserWithFile(dir.file("none.xml")), nullptr) << "missing";
}

TEST_F(LevelXmlParseTest, ParsesFromMemoryWithoutDescrambling) {
    const std::string xml = "<level initMoney='5'/>";
    // The text is passed as it stands, with its length; scrambling it as for a file would make it
    // unreadable here.
    LevelXmlParse* p = LevelXmlParse::parserWithData(xml.data(), xml.size());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLevelAttribute()->initMoney, 5);
    // Well-formed up to its end but never closed, so even the three bytes in memory give no
    // parser.
    EXPECT_EQ(LevelXmlParse::parserWithData("<a>", 3), nullptr);
}

}  // namespace

namespace {

// A line holds one language a text: "content" English, "contentCn" Chinese;
// the game's language picks one, English where the Chinese is missing.
TEST_F(LevelXmlParseTest, ALineCarriesOneTextALanguage) {
    // The second dialog has no Chinese text, to test the fallback.
    LevelAttribute* l = parse(R"(<level mapName="map1.tmx"><wave spacetime="1"><dialogs>
      <dialog id="1" content="Hold the pass!" contentCn="守住山口！"/>
      <dialog id="2" content="English only"/>
    </dialogs></wave></level>)");
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(l->waveArray.has_value());
    const Wave* wave = l->waveArray->at(0);
    ASSERT_TRUE(wave->dialogs.has_value());
    ASSERT_EQ(wave->dialogs->size(), 2u);
    const WaveDialog* both = wave->dialogs->at(0);
    EXPECT_EQ(both->content, "Hold the pass!");
    EXPECT_EQ(both->contentCn, "守住山口！");
    // The argument is the language number, 0 for English and 1 for Chinese, the same numbering
    // internationalName uses.
    EXPECT_EQ(both->line(0), "Hold the pass!");
    EXPECT_EQ(both->line(1), "守住山口！");
    const WaveDialog* english = wave->dialogs->at(1);
    // The fallback happens when the line is asked for, not while parsing: contentCn itself stays
    // empty, so a missing translation can still be recognised.
    EXPECT_EQ(english->line(1), "English only");
    EXPECT_EQ(english->contentCn, "");
}

}  // namespace
