// Effective values, worn equipment, bonus rows and the battle's pictures.
#include "ModelFixture.h"
#include "platform/scene/Texture2D.h"

namespace {

using modeltest::ModelTest;

// Works out effective values from base values, worn items and bonus rows, and checks which records
// change and which stay as they were. prepare() sets up a general with a sword, two chosen soldier
// types and 100 gold, and leaves the calculation to the test. calcuAttriData() then handles
// soldiers, skills and battle pictures, calcuGeneral() one general, and addOtherEquipAtt() gold,
// experience and diamonds. The last tests follow the picture names from key to texture to first
// frame, and the unloading after a battle.
class DerivedTest : public ModelTest {
protected:
    // Lord wearing the sword (seven bonus rows), archer and axeman chosen.
    DataModel* prepare() {
        DataModel* m = start();
        lord = m->getMyGeneralAttribute(1);
        lord->arm = m->getEquipmentData(1, 3);
        m->selectGeneral = lord;
        m->selectSoldiers.pushBack(m->getMySoliderAttribute(1));
        m->selectSoldiers.pushBack(m->getMySoliderAttribute(2));
        // A known starting sum, so that a money bonus applied too early or twice would show.
        m->setGold(100);
        return m;
    }
    MyGeneralAttribute* lord = nullptr;
};

TEST_F(DerivedTest, NewBattleAppliesSoldierAndSkillBonusesToTheChosenTypesOnly) {
    DataModel* m = prepare();
    MySoliderAttribute* pikeman = m->getMySoliderAttribute(3);
    // The 7 is a marker: any recalculation of this type would overwrite it.
    pikeman->attackSpeedRun = 7;  // not chosen: left alone
    m->calcuAttriData(true);

    const MySoliderAttribute* archer = m->getMySoliderAttribute(1);
    const MySoliderAttribute* axeman = m->getMySoliderAttribute(2);
    EXPECT_EQ(archer->attackDamageRun, 15) << "row for every type: 10 x 1.5";
    EXPECT_EQ(axeman->attackDamageRun, 30);
    EXPECT_EQ(archer->hpRun, 100) << "hit-point row is for the axeman only";
    EXPECT_EQ(axeman->hpRun, 240);
    EXPECT_FLOAT_EQ(archer->attackSpeedRun, 1.5f) << "the interval row names a type not chosen";
    EXPECT_FLOAT_EQ(axeman->attackSpeedRun, 2);
    EXPECT_FLOAT_EQ(pikeman->attackSpeedRun, 7);
    EXPECT_FLOAT_EQ(m->getSkillAttributeData(1)->coolingTimeRun, 80) << "100 s less 20 %";
    EXPECT_FLOAT_EQ(m->getSkillAttributeData(2)->coolingTimeRun, 40);
    EXPECT_FLOAT_EQ(m->getSkillAttributeData(3)->coolingTimeRun, 30) << "not the chosen general's skill";
    EXPECT_EQ(lord->attackDamageRun, 45) << "the general's own item stats are not battle values";
    EXPECT_EQ(m->gold, 100);
    EXPECT_FLOAT_EQ(m->addExperience, 0);
    EXPECT_FLOAT_EQ(m->addDiamond, 0);

    // The money rows are applied by this call alone. Gold was still 100 after calcuAttriData(),
    // and it goes to 125 here together with the experience and diamond shares.
    m->addOtherEquipAtt(lord);
    EXPECT_EQ(m->gold, 125);
    EXPECT_FLOAT_EQ(m->addExperience, 0.1f);
    EXPECT_FLOAT_EQ(m->addDiamond, 0.2f);
    EXPECT_EQ(archer->attackDamageRun, 15) << "the other rows do not touch the soldiers";
}

// A resumed battle's soldiers are rebuilt from the chosen types, so the
// types carry the soldier and skill bonuses as in a new battle; the units'
// own saved records and the money rows are left alone (the saved gold has
// the money bonus already).
TEST_F(DerivedTest, ResumedBattleGetsTheSoldierAndSkillBonusesOnly) {
    DataModel* m = prepare();
    MySoliderAttribute* placed = MySoliderAttribute::create();
    placed->attackDamage = 33;
    placed->hp = 44;
    m->runSoldiers.pushBack(placed);
    EnemyAttribute* walking = EnemyAttribute::create();
    walking->hp = 55;
    m->runEnemies.pushBack(walking);
    m->calcuAttriData(false);

    EXPECT_EQ(m->getMySoliderAttribute(1)->attackDamageRun, 15);
    EXPECT_EQ(m->getMySoliderAttribute(2)->hpRun, 240);
    EXPECT_FLOAT_EQ(m->getSkillAttributeData(1)->coolingTimeRun, 80);
    // The unit's own base value arrives unchanged. With the bonus for every type it would have
    // been 33 x 1.5 = 49.5, so a saved unit would grow stronger each time its battle is resumed.
    EXPECT_EQ(placed->attackDamageRun, 33);
    EXPECT_EQ(placed->hpRun, 44);
    EXPECT_EQ(walking->hpRun, 55);
    EXPECT_EQ(m->gold, 100);
    EXPECT_FLOAT_EQ(m->addExperience, 0);
    EXPECT_FLOAT_EQ(m->addDiamond, 0);
}

TEST_F(DerivedTest, CalcuGeneralAddsWornItemsToTheBaseValues) {
    DataModel* m = prepare();
    MyGeneralAttribute* queen = m->getMyGeneralAttribute(2);
    // A stale value that must vanish: the calculation starts from the base and does not add to the
    // previous result, so it can be repeated without items counting twice.
    queen->attackDamageRun = 999;
    m->calcuGeneral(queen);
    EXPECT_EQ(queen->attackDamageRun, 30) << "nothing worn: effective = base";
    EXPECT_EQ(queen->leaderShipRun, 0);

    // The second item joins the sword put on in prepare(), so the sums below contain both.
    lord->cloth = m->getEquipmentData(2, 2);
    m->calcuGeneral(lord);
    EXPECT_EQ(lord->attackDamageRun, 50);
    EXPECT_EQ(lord->attackRangeRun, 130);
    EXPECT_FLOAT_EQ(lord->attackSpeedRun, 0.7f);
    EXPECT_EQ(lord->leaderShipRun, 15) << "12 + 2.5 -> 14, + 1 -> 15 (integer part each time)";
}

// File names are built from a record's key and a fixed ending per purpose. The archer's attack
// sheet has a 1 after the key, while its effect sheet has none. A name that the data already
// supplies is not replaced.
TEST_F(DerivedTest, ImageNamesFollowTheKeys) {
    DataModel* m = start();
    const MySoliderAttribute* archer = m->getMySoliderAttribute(1);
    EXPECT_EQ(archer->photo, "archer-avatar.png");
    EXPECT_EQ(archer->attackImage, "animation/archer1-attack.png");
    EXPECT_EQ(archer->attackEffectImage, "animation/archer-attackeffect.png");
    const EnemyAttribute* troll = m->getEnemyAttribute(9);
    EXPECT_EQ(troll->photo, "troll-information.png");
    EXPECT_EQ(troll->walkImage, "animation/troll-run.png");
    const MyGeneralAttribute* queen = m->getMyGeneralAttribute(2);
    EXPECT_EQ(queen->photo, "queen-choose.png");
    EXPECT_EQ(queen->bigPhoto, "queen-equipment.png");
    EXPECT_EQ(queen->walkImage, "animation/own-run.png") << "a name already given stays";
    EXPECT_EQ(queen->attackImage, "animation/queen-attack.png");
    EXPECT_EQ(m->resourceAttr->walkImage, "animation/mine-run.png");
    EXPECT_EQ(m->getSkillAttributeData(2)->imagePath, "animation/ice.png");
    EXPECT_EQ(m->getSkillAttributeData(3)->imagePath, "") << "only skills below 3 have a sheet";
}

TEST_F(DerivedTest, BattleLoadsTexturesAndFirstFrames) {
    auto* cache = fw::TextureCache::getInstance();
    // Registers a blank picture under the name the model will ask for. RGBA takes four bytes a
    // pixel, so a 64 x 64 sheet needs 16384 bytes.
    auto texture = [&](const char* name, int w, int h) {
        cache->addTexture(fw::Texture2D::createWithRGBA(w, h, std::vector<std::uint8_t>(w * h * 4, 0)), name);
    };
    texture("animation/archer1-attack.png", 256, 128);
    texture("animation/archer-attackeffect.png", 200, 50);
    texture("animation/mine-run.png", 160, 40);
    texture("animation/fire.png", 64, 64);
    texture("animation/troll-attack.png", 64, 64);
    // The textures have to be in the cache before the calculation, because that is where the
    // records pick them up and cut their frames.
    DataModel* m = prepare();
    m->calcuAttriData(true);

    const MySoliderAttribute* archer = m->getMySoliderAttribute(1);
    ASSERT_TRUE(archer->standFrame && archer->effectFrame);
    const fw::Rect stand = archer->standFrame->getRect();
    // The cell size follows from the sheet: 256 / 4 = 64 wide and 128 / 4 = 32 high, so row 3
    // starts at 3 x 32 = 96.
    EXPECT_EQ(stand, fw::Rect(0, 96, 64, 32)) << "column 0, row 3 of a 4 x 4 sheet";
    // Effect sheets have a single row of four: 200 x 50 gives 50 x 50. The mine's 160 x 40 sheet
    // is cut the same way into 40 x 40.
    EXPECT_EQ(archer->effectFrame->getRect(), fw::Rect(0, 0, 50, 50));
    EXPECT_EQ(archer->standFrame->getTexture(), cache->textureForKey("animation/archer1-attack.png"));
    const MySoliderAttribute* axeman = m->getMySoliderAttribute(2);
    EXPECT_FALSE(axeman->attackTexture) << "its picture does not exist";
    EXPECT_FALSE(axeman->standFrame) << "no frame without its texture";
    ASSERT_TRUE(m->resourceAttr->standFrame);
    EXPECT_EQ(m->resourceAttr->standFrame->getRect(), fw::Rect(0, 0, 40, 40));
    EXPECT_EQ(m->resourceAttr->effectFrame->getRect(), fw::Rect(0, 0, 40, 40));
    ASSERT_TRUE(m->getSkillAttributeData(1)->firstFrame);
    // Skill sheets are 4 x 4 like the archer's, but the first frame is the top left cell: 64 / 4 =
    // 16 each way.
    EXPECT_EQ(m->getSkillAttributeData(1)->firstFrame->getRect(), fw::Rect(0, 0, 16, 16));
    // The troll's picture was put into the cache above, so the empty texture comes from its id of
    // 9 and not from a missing file.
    EXPECT_FALSE(m->getEnemyAttribute(9)->attackTexture) << "enemy types from 8 on load nothing here";
}

// Three of the four textures must go, while keep.png shows that the cache is not simply emptied.
TEST_F(DerivedTest, RecycleUnloadsTheBattlesPictures) {
    auto* cache = fw::TextureCache::getInstance();
    for (const char* name :
         {"animation/effect-restore.png", "image/map3.pvr.ccz", "map/tree.png", "keep.png"})
        cache->addTexture(fw::Texture2D::createWithRGBA(4, 4, std::vector<std::uint8_t>(64, 0)), name);
    DataModel* m = start();
    // The map's decorations are named in this list, which must be filled before the call and is
    // empty after it.
    m->mapDecorations = {"map/tree.png"};
    m->recycleGameResource();
    EXPECT_EQ(cache->textureForKey("animation/effect-restore.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("image/map3.pvr.ccz"), nullptr);
    EXPECT_EQ(cache->textureForKey("map/tree.png"), nullptr);
    EXPECT_NE(cache->textureForKey("keep.png"), nullptr);
    EXPECT_TRUE(m->mapDecorations.empty());
}

}  // namespace
