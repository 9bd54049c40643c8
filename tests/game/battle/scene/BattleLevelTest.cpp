// Whole battles on the real level files and maps. With nothing built the
// enemies reach the general and the battle is lost; with every soldier
// point manned the same level is won, kills pay, and the battle still
// comes to an end with a consistent result.
#include <gtest/gtest.h>

#include "game/records/PathNodes.h"
#include "support/BattleFixture.h"

namespace {

class BattleLevel : public swtest::BattleFixture {
protected:
    // Runs the battle until it ends; wave dialogs are read at once.
    bool fightToTheEnd(float seconds) {
        return runUntil(
            [&] {
                if (!model->isLevelOver && model->gameState == 2) util->doResumeGame(nullptr);
                return model->isLevelOver;
            },
            seconds);
    }

    // The level's end as the model tells it.
    void expectConsistentEnd() {
        const int state = model->currentLevelAttr->levelState;
        ASSERT_TRUE(state == 1 || state == -1) << state;
        if (state == -1) {
            EXPECT_TRUE(general() == nullptr || general()->state == Actor::kStateDead)
                << "the general is lost";
        } else {
            EXPECT_TRUE(model->enemies.empty());
            EXPECT_TRUE(model->currentLevelAttr->isFinish());
        }
    }
};

TEST_F(BattleLevel, BuildingNothingLosesAndManningEveryPointWins) {
    ASSERT_TRUE(startBattle(1, 1));
    ASSERT_TRUE(fightToTheEnd(900));
    EXPECT_EQ(model->currentLevelAttr->levelState, -1);
    expectConsistentEnd();

    fw::Director::getInstance()->reset();
    fw::AutoreleasePool::drainCurrent();
    ASSERT_TRUE(startBattle(1, 1));
    MySoliderAttribute* type = model->selectSoldiers.at(1);  // archers
    int spent = 0;
    for (fw::Ref* ref : model->pointNodes) {
        auto* point = static_cast<PointNode*>(ref);
        if (point->kind != PointNode::kSoldierFree) continue;
        model->setGold(model->gold + type->coinMax);
        spent += type->coinMax;
        util->addMySolider(util->PostionFromTile(point->tile), type->id, map());
        EXPECT_EQ(point->kind, PointNode::kSoldierTaken);
    }
    const int goldAfterBuilding = model->gold;
    ASSERT_TRUE(fightToTheEnd(900));
    expectConsistentEnd();
    // The first level is fair to a newcomer: archers on every point win it.
    EXPECT_EQ(model->currentLevelAttr->levelState, 1) << "soldiers hold the lane";
    EXPECT_GT(model->gold, goldAfterBuilding) << "kills pay";
    EXPECT_GT(spent, 0);
}

}  // namespace
