// The battle under load (the benchmarks' and the web page's bench mode) on
// the real level 3: the field filled with as many enemies as asked for and
// kept full, the player's units too tough to die, and a frame of the fight
// that allocates nothing once no new enemy has to be made.
#include <gtest/gtest.h>

#include "driver/BattleLoad.h"
#include "support/BattleFixture.h"
#include "support/CountingAllocator.h"

namespace {

using driver::BattleLoad;

class BattleLoadTest : public swtest::BattleFixture {
protected:
    static constexpr int kEnemies = 40;

    void SetUp() override {
        swtest::BattleFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(startBattle(3));
        BattleLoad::silenceWaves();
        frames(1);
        ASSERT_TRUE(BattleLoad::battleRunning());
        BattleLoad::placeUnits();
        load.fill(frames);
    }

    BattleLoad load{kEnemies};
};

TEST_F(BattleLoadTest, FillsTheFieldWithTheEnemiesAskedForAndKeepsItFull) {
    EXPECT_EQ(load.enemies(), kEnemies);
    EXPECT_EQ(model->enemies.size(), static_cast<std::size_t>(kEnemies));
    EXPECT_GE(model->myActors.size(), static_cast<std::size_t>(BattleLoad::kSoldiers));
    int fighting = 0;
    for (fw::Node* node : model->enemies) fighting += static_cast<Actor*>(node)->state == Actor::kStateFighting;
    EXPECT_GT(fighting, kEnemies / 2) << "after 30 s the enemies are queued at the defenders";
    const int killedBefore = model->killSoldierNum;
    for (int i = 0; i < 600; ++i) {
        load.topUp();
        ASSERT_EQ(model->enemies.size(), static_cast<std::size_t>(kEnemies)) << "frame " << i;
        frames(1);
    }
    EXPECT_EQ(model->killSoldierNum, killedBefore) << "the player's units are too tough to die";
    for (fw::Node* node : model->myActors) EXPECT_NE(static_cast<Actor*>(node)->state, Actor::kStateDead);
}

// Without new enemies the pool gives out nothing and cannot grow: whatever
// a frame allocates then is the frame's own (fights, shots, deaths and
// their pictures, the HUD). What else fills up once is full by then: the
// recording audio engine's ring of calls, and the troop strip's countdown
// to the next wave (it rebuilds its preview every second while it runs).
TEST_F(BattleLoadTest, AFrameAllocatesNothingOnceNoEnemyIsMade) {
    frames(240 * 60);
    const std::size_t pooled = model->enemyPool.size();
    const auto hitPoints = [this] {
        double sum = 0;
        for (fw::Node* node : model->enemies) sum += static_cast<Actor*>(node)->hitPoints;
        return sum;
    };
    const double before = hitPoints();
    ASSERT_GT(model->enemies.size(), 0u);
    const std::uint64_t allocations = swtest::allocations();
    frames(600);
    EXPECT_EQ(swtest::allocations() - allocations, 0u) << "allocations over 600 frames";
    EXPECT_EQ(model->enemyPool.size(), pooled);
    EXPECT_LT(hitPoints(), before) << "the fight went on: the enemies were hit";
}

}  // namespace
