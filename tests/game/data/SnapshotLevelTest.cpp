// A continued battle's level set-up: the saved wave and the progress of
// each troop, whatever the revive or a damaged snapshot left in them.
#include <gtest/gtest.h>

#include <ostream>

#include "ModelFixture.h"
#include "platform/base/Log.h"

namespace {

// Three waves; the second holds two troops alike in type, delay and path.
constexpr const char* kLevel = R"(<?xml version="1.0" encoding="UTF-8"?>
<level initMoney="205" moneyRegen="5" moneyRegenRate="3.0" resourseMax="2" useShield="0" mapName="map1.tmx">
  <wave spacetime="24">
    <troops><troop id="1" count="5" spawnRate="1.2" waitTime="0" path="1" rate="1"/></troops>
  </wave>
  <wave spacetime="24">
    <troops>
      <troop id="2" count="6" spawnRate="1.0" waitTime="2" path="1" rate="1"/>
      <troop id="2" count="6" spawnRate="1.0" waitTime="2" path="1" rate="1"/>
      <troop id="1" count="4" spawnRate="1.5" waitTime="3" path="1" rate="1"/>
    </troops>
  </wave>
  <wave spacetime="24">
    <troops><troop id="1" count="3" spawnRate="1.0" waitTime="0" path="1" rate="1"/></troops>
  </wave>
</level>
)";

// Prepares a saved battle on level 1 and leaves the wave numbers and troop rows to each test,
// which then calls initCurrentLevel to continue it. Two numbers describe the place in the level:
// wave becomes currentWaveIndex, and playingWave selects the wave in currentWave. After a revive
// the first is one lower than the second.
class SnapshotLevelTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // hurdle 1 below refers to this file, so it has to be in place before initCurrentLevel.
        writeAsset("config/level1.xml", kLevel);
        m = start();
        m->runningData = LevelRunningData::create();
        m->runningData->hurdle = 1;
        m->runningData->gold = 90;
        m->runningData->diffculty = 2;
        // Present but empty: saveTroop can append to it, and a test that saves nothing continues
        // without troop progress.
        m->runNotOutEnemies.emplace();
    }
    // position counts from 0 within the wave. Path, delay and rate are fixed to those of the two
    // alike troops, so rows saved for other troops differ from the level file in delay or rate.
    // They are still accepted, as position and type decide the match.
    void saveTroop(int position, int id, int genCount, double lastAdd) {
        TroopNode* t = TroopNode::create();
        t->position = position;
        t->id = id;
        t->path = 1;
        t->waitTime = 2;
        t->spawnRate = 1;
        t->genCount = genCount;
        t->lastAdd = lastAdd;
        m->runNotOutEnemies->pushBack(t);
    }
    // Both arguments count from 0. Usable after initCurrentLevel, which sets currentLevelAttr.
    TroopNode* troopOf(int wave, int position) const {
        return m->currentLevelAttr->waveArray->at(wave)->troops->at(position);
    }
    // Belongs to the DataModel singleton, so it isn't deleted here; ModelTest::TearDown destroys
    // it.
    DataModel* m = nullptr;
};

TEST_F(SnapshotLevelTest, AlikeTroopsEachTakeTheProgressAtTheirPosition) {
    m->runningData->wave = 1;
    m->runningData->playingWave = 1;
    m->runningData->dramaShown = true;
    m->runningData->addDiamond = 0.2f;
    m->runningData->killSoldierNum = 3;
    // Same type, delay, rate and path, but 6 of 6 sent against 2 of 6. A match by attributes would
    // give both troops the same progress.
    saveTroop(0, 2, 6, 0.25);
    saveTroop(1, 2, 2, 0.75);
    m->initCurrentLevel();

    EXPECT_EQ(m->currentWave.get(), m->currentLevelAttr->waveArray->at(1));
    EXPECT_TRUE(m->currentWave->dramaShown) << "its dialogs are not shown again";
    EXPECT_EQ(troopOf(1, 0)->genCount, 6);
    EXPECT_DOUBLE_EQ(troopOf(1, 0)->lastAdd, 0.25);
    EXPECT_EQ(troopOf(1, 1)->genCount, 2);
    EXPECT_DOUBLE_EQ(troopOf(1, 1)->lastAdd, 0.75);
    EXPECT_EQ(troopOf(1, 2)->genCount, 0) << "not saved: starts afresh";
    EXPECT_EQ(m->gold, 90);
    EXPECT_FLOAT_EQ(m->addDiamond, 0.2f);
    EXPECT_EQ(m->killSoldierNum, 3);
}

TEST_F(SnapshotLevelTest, ARevivedFirstWaveContinuesOnTheFirstWave) {
    // The revive lowered the index to -1 and restarted the first wave.
    m->runningData->wave = -1;
    m->runningData->playingWave = 0;
    // 2 of the troop's 5 enemies are sent, which leaves 3 and keeps the level from being finished.
    // The negative time has to come through unchanged.
    saveTroop(0, 1, 2, -10.0);
    m->initCurrentLevel();

    // -1 is a valid index here and must not be raised to 0.
    EXPECT_EQ(m->currentLevelAttr->currentWaveIndex, -1);
    ASSERT_EQ(m->currentWave.get(), m->currentLevelAttr->waveArray->at(0));
    EXPECT_EQ(troopOf(0, 0)->genCount, 2);
    EXPECT_DOUBLE_EQ(troopOf(0, 0)->lastAdd, -10.0);
    ASSERT_EQ(m->remainTroops.count(1), 1u);
    EXPECT_EQ(m->remainTroops.at(1).at(0), troopOf(0, 0));
    EXPECT_FALSE(m->currentLevelAttr->isFinish()) << "the replayed wave still has enemies to send";
}

TEST_F(SnapshotLevelTest, ARevivedLaterWaveReplaysThatWave) {
    m->runningData->wave = 0;
    m->runningData->playingWave = 1;
    // The level gives this troop a delay of 3 and a rate of 1.5, the saved row 2 and 1; the row
    // still applies.
    saveTroop(2, 1, 1, 0.5);
    m->initCurrentLevel();

    EXPECT_EQ(m->currentLevelAttr->currentWaveIndex, 0);
    EXPECT_EQ(m->currentWave.get(), m->currentLevelAttr->waveArray->at(1));
    EXPECT_EQ(troopOf(1, 2)->genCount, 1);
}

struct WaveCase {
    int wave, playing;                  // as saved
    int expectedWave, expectedPlaying;  // as continued
};

// GoogleTest finds this through the namespace of WaveCase and prints the saved pair instead of raw
// bytes.
void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << "saved_" << c.wave << "_" << c.playing;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SnapshotWaveRangeTest : public SnapshotLevelTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(SnapshotWaveRangeTest, StaysWithinTheLevelsWaves) {
    const WaveCase c = GetParam();
    m->runningData->wave = c.wave;
    m->runningData->playingWave = c.playing;
    // Has to exist before initCurrentLevel, or the message about the corrected waves would be
    // missed.
    fw::LogCapture log;
    m->initCurrentLevel();
    EXPECT_EQ(m->currentLevelAttr->currentWaveIndex, c.expectedWave);
    EXPECT_EQ(m->currentWave.get(), m->currentLevelAttr->waveArray->at(c.expectedPlaying));
    EXPECT_TRUE(log.has("MODEL", "continues as")) << "saved " << c.wave << "/" << c.playing;
}

// With three waves, wave is kept within -1 to 2, and the playing wave is either wave or the one
// after it, within 0 to 2. So -5 becomes -1; 0 with 7 plays 1, the next wave; 1 with 0 plays 1, as
// playing can't lie behind; 2 with 3 plays 2, the last.
INSTANTIATE_TEST_SUITE_P(Snapshot, SnapshotWaveRangeTest,
                         ::testing::Values(WaveCase{-5, 0, -1, 0}, WaveCase{3, 3, 2, 2},
                                           WaveCase{40, 41, 2, 2}, WaveCase{0, 7, 0, 1}, WaveCase{1, 0, 1, 1},
                                           WaveCase{2, 3, 2, 2}));

// A row that is left out is logged and doesn't stop the ones after it: the third row is applied
// although the first two are refused.
TEST_F(SnapshotLevelTest, TroopRowsThatDoNotFitTheWaveAreLeftOut) {
    m->runningData->wave = 1;
    m->runningData->playingWave = 1;
    saveTroop(3, 2, 4, 0);  // past the wave's three troops
    saveTroop(2, 2, 4, 0);  // the troop there is of type 1
    saveTroop(1, 2, 9, 0);  // fits; more than its count
    fw::LogCapture log;
    m->initCurrentLevel();
    EXPECT_TRUE(log.has("MODEL", "saved troop 3 (type 2"));
    EXPECT_TRUE(log.has("MODEL", "saved troop 2 (type 2"));
    // Stays at 0 because the refused row must leave no trace of its count of 4.
    EXPECT_EQ(troopOf(1, 2)->genCount, 0);
    EXPECT_EQ(troopOf(1, 1)->genCount, 6) << "clamped to its count";
}

}  // namespace
