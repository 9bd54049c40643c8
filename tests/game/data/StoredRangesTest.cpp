// Stored values the player can reach in game.db are taken only within their
// ranges: level results for levels outside 1..15 are dropped, stars and
// crowns clamped, the highest level passed clamped.
#include <gtest/gtest.h>

#include "ModelFixture.h"

namespace {

class StoredRanges : public modeltest::ModelTest {};

TEST_F(StoredRanges, OutOfRangeLevelResultsAndProgressAreDroppedOrClamped) {
    start();
    modeltest::destroyGameSingletons();
    const std::string plain = dbtest::toggled(swtest::readFile(dbPath()));
    swtest::writeFile(dbPath(), plain);
    dbtest::rawExec(dbPath(),
                    "delete from tb_setting_endlevelinfo;"
                    "insert into tb_setting_endlevelinfo values (1, 99, 3, 0, 10);"
                    "insert into tb_setting_endlevelinfo values (2, -1, 3, 0, 10);"
                    "insert into tb_setting_endlevelinfo values (3, 4, 7, 5, -3);"
                    "insert into tb_setting_endlevelinfo values (4, 5, 2, 1, 12.5);"
                    "update tb_setting_globle set passedHurdle = 40;");
    swtest::writeFile(dbPath(), dbtest::toggled(swtest::readFile(dbPath())));

    DataModel* m = restart();
    EXPECT_EQ(m->passedHurdle, DataModel::kLevelCount);
    ASSERT_TRUE(m->levelResults.has_value());
    for (const LevelResultData* r : *m->levelResults) {
        EXPECT_GE(r->level, 1);
        EXPECT_LE(r->level, DataModel::kLevelCount);
    }
    const LevelResultData* four = m->getLevelResuleData(4);
    EXPECT_EQ(four->star, 3);
    EXPECT_EQ(four->crown, 1);
    EXPECT_EQ(four->time, 0.0f);
    const LevelResultData* five = m->getLevelResuleData(5);
    EXPECT_EQ(five->star, 2) << "values in range stay";
    EXPECT_FLOAT_EQ(five->time, 12.5f);
}

}  // namespace
