/*
 * Checks how the attribute XML becomes typed records: which attributes each element reads, how
 * numbers are converted, and what happens to missing, repeated or misplaced elements. Most tests
 * share one large document holding deliberately odd values; the last two use small ones of their
 * own. The fixture writes the text scrambled to a temporary folder, has the parser load it by path
 * and keeps the parser alive while the test reads its lists and single records.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "game/data/AttrXmlParse.h"
#include "platform/base/RefPtr.h"

namespace {

// The order of the elements matters here, not just their content. One skillId row and one
// weaponAttData row stand before any general or weapon, and the later rows belong to the element
// read before them. Moving an element or changing a value therefore alters what several tests
// expect.
const char* kAttributes = R"(<?xml version="1.0" encoding="UTF-8"?>
<attributes>
  <skillId skillId="9"/>
  <weaponAttData soliderId="1" attributId="2" value="3"/>
  <myGeneral id="7" key="lord" hp="900" lock="2" moveSpeed="1.5" name="TG9yZA==" description="ZGVzYw=="
             level="3" leadership="12" leaderShip="99" attackSpeed="0.8" attackRange="120.9" attackDamage="45"
             coinMin="1" coinMax="2" unlockValue="300" runTime="0.4" attrackTime="0.5" attrackEffectTime="0.6"
             crit="0.1" walkImage="w.plist" attackImage="a.plist" attackEffectImage="e.plist">
    some text that is ignored
    <unknownThing id="5"/>
  </myGeneral>
  <skillId skillId="21"/>
  <skillId skillId="22abc"/>
  <mySoldier id="1" key="archer" hp="12abc" lock="1" moveSpeed="2.5x" coinLv2="30" coinLv3="40" rateLv2="1.2"
             rateLv3="1.5" attackSpeed="1" attackRange="-3.9" attackDamage="" coinMin="5" coinMax="50"
             unlockValue="0" attrackTime="0.3" attrackEffectTime="0.2" crit="0.05" attackImage="x" attackEffectImage="y"
             walkImage="ignored-for-soldiers" runTime="9"/>
  <enemy id="4" key="orc" hp="300" moveSpeed="0.5" attackRange="40" runTime="0.7"/>
  <resource id="1" key="first" genTime="5" genMoney="10"/>
  <resource id="2" key="mine" hp="200" genTime="4.5" genMoney="12" coinLv2="80" walkImage="mine.plist"/>
  <protection id="1" coin="20" time="8.5" rate="0.5"/>
  <repair id="1" coin="0.75" time="2.5"/>
  <sell id="1" rate="0.6"/>
  <weapon id="3" name="U3dvcmQ=" key="sword.png" unlockValue="50" lock="1" damage="12.7" leaderShip="1.5"
          range="3.9" addCrystalGet="2.5" addAttrackSpeed="0.1" attrackRange="7.5" lives="2"/>
  <weaponAttData soliderId="0" attributId="4" value="1.25"/>
  <weaponAttData soliderId="2" attributId="5" value="-2"/>
  <corselet id="1" key="mail.png" lives="3" leaderShip="2.5" skillCoolTimePercent="10" damage="99"/>
  <corseletAttData soliderId="1" attributId="1" value="5"/>
  <helmet id="2" key="cap.png"/>
  <jewelry id="5" key="ring.png" lock="2"/>
  <skill id="11" attrackRange="90" attrackType="2" shapeType="3" value="1.5" continueTime="4" coolingTime="30"
         key="fire" description="ZmlyZQ==" animationName="burn" enDes="Burns" enName="Fire" name="54Gr"/>
  <skill id="12" key="bare"/>
</attributes>
)";

class AttrXmlParseTest : public ::testing::Test {
protected:
    // The returned pointer is borrowed: it stays good until the next parse() call or the end of
    // the fixture. A failed parse returns null and also lets go of the parser kept before.
    AttrXmlParse* parse(const std::string& xml) {
        fw::RefPtr<AttrXmlParse> p =
            AttrXmlParse::parserWithFile(datatest::writeAsset(dir, "attributes.xml", xml));
        kept = p;
        return p.get();
    }
    // Empties the pool of autoreleased objects after each test. The parser in `kept` holds its own
    // reference and goes later, with the fixture.
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
    swtest::TempDir dir;
    fw::RefPtr<AttrXmlParse> kept;
};

// The general's element fills every attribute that is read, so a mix-up between two fields shows
// as a wrong value.
TEST_F(AttrXmlParseTest, GeneralReadsEveryAttributeWithItsConversion) {
    AttrXmlParse* p = parse(kAttributes);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getGenerals().size(), 1u);
    const MyGeneralAttribute* g = p->getGenerals().at(0);
    EXPECT_EQ(g->id, 7);
    EXPECT_EQ(g->key, "lord");
    EXPECT_EQ(g->hp, 900);
    EXPECT_EQ(g->lock, 2);
    EXPECT_FLOAT_EQ(g->moveSpeed, 1.5f);
    // Name and description come back exactly as they stand in the file.
    EXPECT_EQ(g->name, "TG9yZA==");
    EXPECT_EQ(g->description, "ZGVzYw==");
    EXPECT_EQ(g->level, 3);
    // The element carries both leadership="12" and leaderShip="99", so 12 proves that attribute
    // names are matched by exact case.
    EXPECT_EQ(g->leaderShip, 12) << "generals read lower-case \"leadership\"";
    EXPECT_FLOAT_EQ(g->attackSpeed, 0.8f);
    // The file has 120.9; the fraction is cut off, where rounding would give 121.
    EXPECT_EQ(g->attackRange, 120) << "float -> int truncates";
    EXPECT_EQ(g->attackDamage, 45);
    EXPECT_EQ(g->coinMin, 1);
    EXPECT_EQ(g->coinMax, 2);
    EXPECT_EQ(g->unlockValue, 300);
    EXPECT_FLOAT_EQ(g->runTime, 0.4f);
    EXPECT_FLOAT_EQ(g->attrackTime, 0.5f);
    EXPECT_FLOAT_EQ(g->attrackEffectTime, 0.6f);
    EXPECT_FLOAT_EQ(g->crit, 0.1f);
    EXPECT_EQ(g->walkImage, "w.plist");
    EXPECT_EQ(g->attackImage, "a.plist");
    EXPECT_EQ(g->attackEffectImage, "e.plist");
    EXPECT_EQ(g->photo, "") << "portraits are built later, not read";
}

// Malformed numbers never fail the parse. Reading stops at the first character that does not fit,
// so "12abc" gives 12 and "2.5x" gives 2.5, while an empty or missing value gives 0.
TEST_F(AttrXmlParseTest, TruncatedNumbersMissingAttributesAndFieldsNotRead) {
    AttrXmlParse* p = parse(kAttributes);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getSoldiers().size(), 1u);
    const MySoliderAttribute* s = p->getSoldiers().at(0);
    EXPECT_EQ(s->hp, 12) << "leading digits";
    EXPECT_FLOAT_EQ(s->moveSpeed, 2.5f);
    EXPECT_EQ(s->attackRange, -3) << "truncated toward zero";
    EXPECT_EQ(s->attackDamage, 0) << "empty value";
    EXPECT_EQ(s->coinLv2, 30);
    EXPECT_FLOAT_EQ(s->rateLv3, 1.5f);
    // The soldier element does carry walkImage and runTime, so the empty text and the 0 show that
    // they are ignored and not merely absent.
    EXPECT_EQ(s->walkImage, "") << "soldiers have no walk image in this file";
    EXPECT_FLOAT_EQ(s->runTime, 0) << "nor a run time";

    ASSERT_EQ(p->getEnemies().size(), 1u);
    const EnemyAttribute* e = p->getEnemies().at(0);
    EXPECT_EQ(e->photo, "orc") << "an enemy's photo is its key";
    EXPECT_EQ(e->attackDamage, 0) << "missing attribute";
    EXPECT_EQ(e->name, "");
    EXPECT_FLOAT_EQ(e->runTime, 0.7f);

    ASSERT_EQ(p->getSkills().size(), 2u);
    const MySkillAttribute* bare = p->getSkills().at(1);
    // A new skill record starts with coolingTime at 100. The parser writes each attribute it knows
    // even when the element lacks it, so 100 becomes 0, while coolingTimeRun is not touched.
    EXPECT_FLOAT_EQ(bare->coolingTime, 0) << "a listed attribute that is missing reads as 0, not the default";
    EXPECT_FLOAT_EQ(bare->coolingTimeRun, 100) << "fields the file does not name keep their defaults";
}

// Resource, protection, repair and sell are single records and not lists. The document has two
// resource elements, and the values checked are those of the second.
TEST_F(AttrXmlParseTest, SingleRecordsKeepTheLastElement) {
    AttrXmlParse* p = parse(kAttributes);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getResource(), nullptr);
    EXPECT_EQ(p->getResource()->id, 2) << "a second \"resource\" replaces the first";
    EXPECT_EQ(p->getResource()->key, "mine");
    // The resource reuses fields with other names: genTime lands in attackSpeed and genMoney in
    // attackDamage.
    EXPECT_FLOAT_EQ(p->getResource()->attackSpeed, 4.5f) << "genTime";
    EXPECT_EQ(p->getResource()->attackDamage, 12) << "genMoney";
    EXPECT_EQ(p->getResource()->walkImage, "mine.plist");
    ASSERT_NE(p->getProtection(), nullptr);
    EXPECT_EQ(p->getProtection()->coin, 20);
    EXPECT_FLOAT_EQ(p->getProtection()->time, 8.5f);
    ASSERT_NE(p->getRepair(), nullptr);
    // The repair coin is a fraction and must not be cut to an integer, unlike the whole number of
    // coins for protection.
    EXPECT_FLOAT_EQ(p->getRepair()->coin, 0.75f);
    EXPECT_FLOAT_EQ(p->getRepair()->time, 2.5f);
    ASSERT_NE(p->getSell(), nullptr);
    EXPECT_FLOAT_EQ(p->getSell()->rate, 0.6f);
}

// Conversion depends on the field, not on how the number is written: damage 12.7 becomes 12
// although its field is a float, range 3.9 becomes 3, and attrackRange 7.5 stays whole. The type
// number comes from the element's name: helmet 1, corselet 2, weapon 3, jewelry 4.
TEST_F(AttrXmlParseTest, EquipmentConversionsKindsAndAdditions) {
    AttrXmlParse* p = parse(kAttributes);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getArms().size(), 1u);
    const EquipmentArmAttribute* w = p->getArms().at(0);
    EXPECT_EQ(w->type, 3);
    EXPECT_FLOAT_EQ(w->damage, 12.0f) << "int -> float keeps the integer part";
    EXPECT_FLOAT_EQ(w->leaderShip, 1.5f) << "equipment reads \"leaderShip\"";
    EXPECT_EQ(w->range, 3);
    EXPECT_EQ(w->addCrystalGet, 2);
    EXPECT_FLOAT_EQ(w->attrackRange, 7.5f);
    EXPECT_EQ(w->lives, 2);
    EXPECT_EQ(w->lock, 1);
    // The list has to exist before it is dereferenced below; it is created only for equipment that
    // has additions.
    ASSERT_TRUE(w->additions.has_value());
    // The document holds three weaponAttData rows. The first comes before the weapon and has no
    // item to join, which leaves two, with attributId 4 and 5.
    ASSERT_EQ(w->additions->size(), 2u) << "the addition before any weapon is dropped";
    EXPECT_EQ(w->additions->at(0)->attributId, 4);
    EXPECT_FLOAT_EQ(w->additions->at(0)->value, 1.25f);
    EXPECT_EQ(w->additions->at(1)->soliderId, 2);
    EXPECT_EQ(w->additions->at(0)->equiptypeid, 0) << "filled when the item is saved, not here";
    EXPECT_EQ(w->additions->at(0)->equiptid, 0);

    ASSERT_EQ(p->getCloths().size(), 1u);
    const EquipmentClothAttribute* c = p->getCloths().at(0);
    EXPECT_EQ(c->type, 2);
    EXPECT_FLOAT_EQ(c->leaderShip, 2.5f);
    EXPECT_EQ(c->skillCoolTimePercent, 10);
    // The corselet element does say damage="99", so 0 means the attribute is skipped.
    EXPECT_FLOAT_EQ(c->damage, 0) << "armour does not read damage";
    // New equipment starts with lock 2, so this 0 comes from the parser writing the missing
    // attribute.
    EXPECT_EQ(c->lock, 0) << "a missing lock reads as 0";
    ASSERT_TRUE(c->additions.has_value());
    EXPECT_EQ(c->additions->size(), 1u);

    ASSERT_EQ(p->getHelmets().size(), 1u);
    EXPECT_EQ(p->getHelmets().at(0)->type, 1);
    // No addition rows follow the helmet, so it has no list at all, which is not the same as an
    // empty one.
    EXPECT_FALSE(p->getHelmets().at(0)->additions.has_value());
    ASSERT_EQ(p->getAccessories().size(), 1u);
    EXPECT_EQ(p->getAccessories().at(0)->type, 4);
    EXPECT_EQ(p->getAccessories().at(0)->lock, 2);
}

// A skillId row takes its peopleId from the last general read before it. The row for 9 comes first
// and gets 0; the row for 21 follows general 7 and gets 7.
TEST_F(AttrXmlParseTest, SkillsAndMensSkillRows) {
    AttrXmlParse* p = parse(kAttributes);
    ASSERT_NE(p, nullptr);
    const MySkillAttribute* s = p->getSkills().at(0);
    EXPECT_EQ(s->id, 11);
    EXPECT_EQ(s->attrackRange, 90);
    EXPECT_EQ(s->attrackType, 2);
    EXPECT_EQ(s->shapeType, 3);
    EXPECT_FLOAT_EQ(s->value, 1.5f);
    EXPECT_FLOAT_EQ(s->continueTime, 4);
    EXPECT_FLOAT_EQ(s->coolingTime, 30);
    EXPECT_EQ(s->key, "fire");
    EXPECT_EQ(s->animationName, "burn");
    EXPECT_EQ(s->enDes, "Burns");
    EXPECT_EQ(s->enName, "Fire");
    EXPECT_EQ(s->name, "54Gr");
    EXPECT_EQ(s->description, "ZmlyZQ==");

    ASSERT_TRUE(p->getMensSkills().has_value());
    const auto& rows = *p->getMensSkills();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at(0)->peopleId, 0) << "a row before any general";
    EXPECT_EQ(rows.at(0)->skillId, 9);
    EXPECT_EQ(rows.at(1)->peopleId, 7);
    EXPECT_EQ(rows.at(1)->skillId, 21);
    // The text in the file is "22abc"; the leading digits count, as for other numbers.
    EXPECT_EQ(rows.at(2)->skillId, 22);
    for (const MensSkill* r : rows) EXPECT_EQ(r->skillTypeId, 1);
}

// Elements are recognised by name wherever they stand: a soldier inside a weapon and an enemy
// inside an unknown element are both read. Records whose element never appears stay null, and the
// skill list stays unset.
TEST_F(AttrXmlParseTest, NoMensSkillListWithoutRowsAndNestingIsNotEnforced) {
    AttrXmlParse* p = parse("<a><weapon id='1'><mySoldier id='4'/></weapon><x><enemy id='2'/></x></a>");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->getMensSkills().has_value());
    EXPECT_EQ(p->getArms().size(), 1u);
    EXPECT_EQ(p->getSoldiers().size(), 1u);
    EXPECT_EQ(p->getEnemies().size(), 1u);
    EXPECT_EQ(p->getResource(), nullptr);
}

// Every kind of failure gives a null parser and no half-filled one, so callers need a single
// check.
TEST_F(AttrXmlParseTest, FailuresGiveNoParser) {
    EXPECT_EQ(parse("<attributes><myGeneral id='1'></attributes>"), nullptr) << "malformed";
    EXPECT_EQ(parse(""), nullptr) << "empty";
    EXPECT_EQ(AttrXmlParse::parserWithFile(dir.file("missing.xml")), nullptr);
    const std::string plain = dir.file("plain.xml");
    // Written directly and not through writeAsset, so the text is valid XML on disk but not
    // scrambled. Loading still runs the descrambling step, which ruins it.
    swtest::writeFile(plain, "<attributes><myGeneral id='1'/></attributes>");
    EXPECT_EQ(AttrXmlParse::parserWithFile(plain), nullptr) << "an unscrambled file descrambles to garbage";
}

}  // namespace
