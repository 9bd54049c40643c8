// The results of a battle: stars, crown, experience and diamonds by
// difficulty and end, the general's level-ups, and results applied once per
// end of battle, on a real battle of level 1 (6 waves, 120 experience, 15
// diamonds).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "DialogBattleFixture.h"
#include "game/battle/dialogs/LevelEndLayer.h"
#include "game/battle/snapshot/RunningTables.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/records/LevelAttribute.h"
#include "platform/audio/RecordingAudioEngine.h"
#include "platform/base/Log.h"

namespace battletest {
namespace {

class LevelEnd : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(enterBattle(1, 1));
        level = model->currentLevelAttr.get();
        ASSERT_EQ(level->exprience, 120);
        ASSERT_EQ(level->diamond, 15);
        ASSERT_EQ(level->waveArray->size(), 6u);
    }
    [[nodiscard]] LevelEndLayer* shownResult() const {
        return dynamic_cast<LevelEndLayer*>(GameHUDLayer::current()->levelEndDialog);
    }
    // Level 1's row as stored, or null.
    [[nodiscard]] fw::RefPtr<LevelResultData> storedResult() const {
        auto rows = model->dbUtil->getEndLevelInfo();
        if (!rows) return nullptr;
        for (LevelResultData* row : *rows) {
            if (row->level == 1) return fw::RefPtr<LevelResultData>(row);
        }
        return nullptr;
    }
    // Ends the battle in victory; the HUD raises the result on the next frame.
    void winBattle() {
        level->levelState = 1;
        model->isLevelOver = true;
        frames(1);
    }
    // The effects played so far, oldest first.
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        auto* audio = dynamic_cast<fw::RecordingAudioEngine*>(fw::AudioEngine::getInstance());
        if (!audio) return out;
        for (const auto& call : audio->calls())
            if (call.op == "playEffect") out.push_back(call.file);
        return out;
    }
    static long played(const std::string& file) {
        const std::vector<std::string> effects = effectsPlayed();
        return std::count(effects.begin(), effects.end(), file);
    }
    LevelAttribute* level = nullptr;
};

TEST_F(LevelEnd, VictoryRewardsFollowTheStarsAndTheDifficulty) {
    struct Case {
        int difficulty;
        bool hurt;  // the general at half its hit points
        int lost;   // player units lost
        int stars, experience, diamonds;
        float lossesBar;
    };
    // Stars multiply the level's reward by 1.5 for three, 1.2 for two and 1 for one; difficulty 2
    // multiplies it by 1.2 more and difficulty 3 by 1.5. Fractions are cut, not rounded:
    // difficulty 3 with three stars gives 15 x 1.5 x 1.5 = 33.75, so 33 diamonds. Beyond four
    // losses the bar falls by 0.4 a unit from 60, with the drop cut to a whole number.
    const Case cases[] = {
        {1, false, 0, 3, 180, 22, 100},  // x1.5
        {1, true, 0, 2, 144, 18, 100},   // x1.2
        {1, false, 4, 3, 180, 22, 60},   // four losses still earn the star
        {1, false, 5, 2, 144, 18, 60},   // 60 - int(0.4)
        {1, false, 9, 2, 144, 18, 58},   // 60 - int(2.0)
        {2, false, 0, 3, 216, 27, 100},  // x1.2 x1.5
        {2, true, 5, 1, 144, 18, 60},    // x1.2
        {3, false, 0, 3, 270, 33, 100},  // x1.5 x1.5
        {3, true, 5, 1, 180, 22, 60},    // x1.5
    };
    Actor* lord = liveGeneral();
    ASSERT_NE(lord, nullptr);
    level->levelState = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "difficulty " << c.difficulty << " hurt " << c.hurt << " lost " << c.lost);
        model->difficulty = c.difficulty;
        model->killSoldierNum = c.lost;
        // Half the hit points is enough to lose the health star. Every case sets the value afresh,
        // so none inherits the wound of the one before.
        lord->hitPoints = c.hurt ? lord->maxHitPoints / 2.0f : lord->maxHitPoints;
        const LevelEndLayer::Results r = LevelEndLayer::computeResults(model);
        EXPECT_EQ(r.stars, c.stars);
        EXPECT_EQ(r.experience, c.experience);
        EXPECT_EQ(r.diamonds, c.diamonds);
        EXPECT_FLOAT_EQ(r.bars[0], c.hurt ? 50 : 100);
        EXPECT_FLOAT_EQ(r.bars[1], c.lossesBar);
        // Entry 1 of the goals is the losses star, which is kept up to and including four lost
        // units.
        EXPECT_EQ(r.achieved[1], c.lost <= 4);
    }
}

TEST_F(LevelEnd, DefeatEarnsTheShareOfWavesReachedNeverBelowNothing) {
    struct Case {
        int waveIndex;
        int experience, diamonds;
    };
    // The reward is the level's, times waveIndex / 6, cut to a whole number: index 3 gives 120 x 3
    // / 6 = 60 experience and 15 x 3 / 6 = 7.5, so 7 diamonds. The share is held between 0 and 1,
    // which the indices -1 and 9 check from outside.
    const Case cases[] = {
        {3, 60, 7},    // half the waves
        {2, 40, 5},    // a third
        {0, 0, 0},     //
        {-1, 0, 0},    // a revive in the first wave
        {6, 120, 15},  // past the last wave: all of it, no more
        {9, 120, 15},
    };
    level->levelState = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waveIndex);
        level->currentWaveIndex = c.waveIndex;
        const LevelEndLayer::Results r = LevelEndLayer::computeResults(model);
        EXPECT_EQ(r.stars, 0);
        EXPECT_EQ(r.experience, c.experience);
        EXPECT_EQ(r.diamonds, c.diamonds);
        // The third bar must stay within 0 to 100 for the indices outside the level's waves too.
        EXPECT_GE(r.bars[2], 0);
        EXPECT_LE(r.bars[2], 100);
    }
}

TEST_F(LevelEnd, VictoryStoresStarsPassedLevelRewardAndLevelUp) {
    MyGeneralAttribute* chosen = model->selectGeneral.get();
    // Set 50 short of the 400 that level 1 needs, so that this one victory is sure to cause a
    // level-up.
    chosen->experience = 350;
    chosen->level = 1;
    const int diamondsBefore = model->diamond;
    model->addExperience = 0.5f;  // equipment bonus
    winBattle();

    LevelEndLayer* result = shownResult();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(model->isLevelEndShown);
    EXPECT_EQ(model->gameState, LevelEndLayer::kStateResultsApplied);
    EXPECT_EQ(result->results.stars, 3);
    EXPECT_EQ(result->results.experience, 270);  // int(180 x 1.5)
    // 350 + 270 = 620: one level (400 needed), 220 left, 100 diamonds for it.
    EXPECT_EQ(chosen->level, 2);
    EXPECT_EQ(chosen->experience, 220);
    EXPECT_EQ(model->getMyGeneralAttribute(chosen->id)->level, 2);
    // 22 diamonds are the three-star reward, 15 x 1.5 cut; the equipment bonus raises the
    // experience only. The other 100 come from the level-up.
    EXPECT_EQ(model->diamond, diamondsBefore + 22 + 100);
    const std::vector<std::string> reasons = gainReasons();
    // The size is unsigned, so with fewer than two rows the index size() - 2 would wrap round. The
    // order matters as well: the level's reward is booked before the level-up it leads to.
    ASSERT_GE(reasons.size(), 2u);
    EXPECT_EQ(reasons[reasons.size() - 2], "win level");
    EXPECT_EQ(reasons.back(), "General " + std::to_string(chosen->id) + " level up to 2");

    EXPECT_EQ(model->passedHurdle, 1);
    EXPECT_EQ(model->dbUtil->getGloble()->passedHurdle, 1);
    // Without this flag the loop would pass when level 1 has no row at all, since its checks would
    // never run.
    bool stored = false;
    auto rows = model->dbUtil->getEndLevelInfo();
    ASSERT_TRUE(rows.has_value());
    for (const LevelResultData* row : *rows) {
        if (row->level != 1) continue;
        stored = true;
        EXPECT_EQ(row->star, 3);
        EXPECT_EQ(row->crown, 0);
        EXPECT_FLOAT_EQ(row->time, model->battleTime);
    }
    EXPECT_TRUE(stored);
}

// What the end of level 1 leaves in a save: read by a new start on a copy
// of the file (its journal with it, so that a half transaction is rolled
// back as after a crash).
struct SavedEnd {
    int star = -1, passed = -1, diamond = -1, gains = -1, generalLevel = -1, experience = -1;
    float time = -1;
    bool snapshot = false;
    bool operator==(const SavedEnd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SavedEnd& s) {
    return out << "star " << s.star << ", passed " << s.passed << ", diamond " << s.diamond << ", gains " << s.gains
               << ", general level " << s.generalLevel << " exp " << s.experience << ", time " << s.time
               << (s.snapshot ? ", snapshot" : ", no snapshot");
}

SavedEnd savedEnd(const std::string& folder, int generalId) {
    SavedEnd s;
    MyDbUtil db(folder + "/game.db");
    if (auto g = db.getGloble()) {
        s.diamond = g->diamond;
        s.passed = g->passedHurdle;
    }
    if (auto rows = db.getEndLevelInfo()) {
        for (const LevelResultData* r : *rows) {
            if (r->level != 1) continue;
            s.star = r->star;
            s.time = r->time;
        }
    }
    s.gains = db.getAddRecords() ? static_cast<int>(db.getAddRecords()->size()) : 0;
    if (auto generals = db.getGeneral()) {
        for (const MyGeneralAttribute* g : *generals) {
            if (g->id != generalId) continue;
            s.generalLevel = g->level;
            s.experience = g->experience;
        }
    }
    s.snapshot = RunningTables(db).getRunningRealData().has_value();
    db.closeDb();
    return s;
}

// The file and its journal as they are now on the disk: what a process
// killed at this moment leaves.
void copySave(const std::string& db, const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::copy_file(db, folder + "/game.db");
    if (fs::exists(db + "-journal")) fs::copy_file(db + "-journal", folder + "/game.db-journal");
}

// A victory with a level-up, over a kept snapshot: the process stopped
// after any one of the end's writes (the file copied at that point) leaves
// on the next start all of its results or none of them.
TEST_F(LevelEnd, AnEndStoppedBetweenItsWritesLeavesAllOfItsResultsOrNone) {
    MyGeneralAttribute* chosen = model->selectGeneral.get();
    chosen->experience = 350;
    chosen->level = 1;
    frames(10);
    ASSERT_TRUE(SaveOrReadRunUtil::getUtil()->saveRunning());
    const std::string db = model->dbUtil->getPath();
    swtest::TempDir copies;
    copySave(db, copies.file("before"));
    std::vector<std::string> points;
    MyDbUtil::setWriteHook([&](const std::string& statement) {
        copySave(db, copies.file(std::to_string(points.size())));
        points.push_back(statement);
    });
    winBattle();
    MyDbUtil::setWriteHook({});
    ASSERT_NE(shownResult(), nullptr);
    copySave(db, copies.file("after"));

    const SavedEnd before = savedEnd(copies.file("before"), chosen->id);
    const SavedEnd after = savedEnd(copies.file("after"), chosen->id);
    EXPECT_EQ(before.star, 0);
    EXPECT_EQ(after.star, 3);
    EXPECT_EQ(before.passed + 1, after.passed);
    EXPECT_EQ(before.diamond + 22 + 100, after.diamond);
    EXPECT_EQ(before.gains + 2, after.gains);
    EXPECT_EQ(after.generalLevel, 2);
    EXPECT_GT(after.time, before.time);
    EXPECT_TRUE(before.snapshot);
    EXPECT_FALSE(after.snapshot) << "the ended battle leaves nothing to continue";
    ASSERT_GE(points.size(), 6u) << "the end writes its rows one by one";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SavedEnd at = savedEnd(copies.file(std::to_string(i)), chosen->id);
        EXPECT_TRUE(at == before || at == after) << "stopped after '" << points[i] << "': " << at;
    }
    EXPECT_EQ(savedEnd(copies.file(std::to_string(points.size() - 1)), chosen->id), after)
        << "the last write commits everything";
}

TEST_F(LevelEnd, NextLevelButtonEntersTheLevelJustOpened) {
    winBattle();
    ASSERT_NE(shownResult(), nullptr);
    ASSERT_TRUE(tapButton(shownResult(), localised("game-nextlevel.png")));
    ASSERT_TRUE(waitForBattle());
    EXPECT_EQ(model->currentLevel, 2);
    ASSERT_NE(model->hudLayer, nullptr);
    EXPECT_EQ(GameHUDLayer::current()->levelEndDialog, nullptr);
    EXPECT_FALSE(model->isLevelOver);
    EXPECT_EQ(model->currentLevelAttr->levelState, 0);
}

TEST_F(LevelEnd, StoredStarsOnlyRiseAndOnlyAVictoryOnTheHardDifficultyWinsTheCrown) {
    struct Case {
        int difficulty;
        bool won;
        int starsBefore;
        int starsAfter, crown;
    };
    const Case cases[] = {
        {1, true, 2, 3, 0},   // three stars replace two
        {1, false, 2, 2, 0},  // a defeat keeps them
        {2, true, 3, 3, 0},   // never fewer
        {2, false, 2, 2, 0},  //
        {3, true, 2, 2, 1},   // the crown, the stars untouched
        {3, false, 1, 1, 0},  // a defeat wins nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " won " << c.won);
        LevelResultData* record = model->getLevelResuleData(1);
        record->star = c.starsBefore;
        record->crown = 0;
        model->difficulty = c.difficulty;
        model->gameState = 1;  // a battle that ran
        level->levelState = c.won ? 1 : -1;
        fw::RefPtr<LevelEndLayer> result = LevelEndLayer::create();
        EXPECT_EQ(record->star, c.starsAfter);
        EXPECT_EQ(record->crown, c.crown);
        EXPECT_NE(result->panel, nullptr);
        // The stored row, which the leaderboard scores are summed from.
        const fw::RefPtr<LevelResultData> stored = storedResult();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->star, c.starsAfter);
        EXPECT_EQ(stored->crown, c.crown);
    }
}

TEST_F(LevelEnd, ABattleLostInItsFirstWaveBooksNothingAndWarnsOfNothing) {
    level->currentWaveIndex = 0;  // no diamonds earned
    const int diamondsBefore = model->diamond;
    const std::size_t rowsBefore = gainReasons().size();
    // Has to exist before the battle is lost, or a warning logged during the booking would be
    // missed.
    fw::LogCapture log;
    loseBattle();
    ASSERT_NE(shownResult(), nullptr);
    // The results count as applied even though they are worth nothing; only the ledger row is left
    // out for a gain of zero.
    EXPECT_TRUE(shownResult()->appliedHere);
    EXPECT_EQ(model->diamond, diamondsBefore);
    EXPECT_EQ(gainReasons().size(), rowsBefore);
    EXPECT_FALSE(log.has("LEDGER"));
}

TEST_F(LevelEnd, ResultsAreAppliedOncePerEndOfBattle) {
    level->currentWaveIndex = 3;  // half the waves: 60 experience, 7 diamonds
    MyGeneralAttribute* chosen = model->selectGeneral.get();
    const int experienceBefore = chosen->experience;
    const int diamondsBefore = model->diamond;
    loseBattle();
    ASSERT_NE(shownResult(), nullptr);
    EXPECT_TRUE(shownResult()->appliedHere);
    EXPECT_EQ(chosen->experience, experienceBefore + 60);
    EXPECT_EQ(model->diamond, diamondsBefore + 7);
    const float timeAfterFirst = model->getLevelResuleData(1)->time;
    const std::size_t rowsAfterFirst = gainReasons().size();

    // The revive offer, cancelled: the same result again, nothing credited twice.
    GameHUDLayer::current()->genBackLifeDialog(nullptr);
    ASSERT_NE(GameHUDLayer::current()->backLifeDialog, nullptr);
    EXPECT_EQ(GameHUDLayer::current()->levelEndDialog, nullptr);
    GameHUDLayer::current()->genLevelEndDialog(nullptr);
    ASSERT_NE(shownResult(), nullptr);
    EXPECT_FALSE(shownResult()->appliedHere);
    EXPECT_EQ(shownResult()->results.experience, 60);
    EXPECT_EQ(chosen->experience, experienceBefore + 60);
    EXPECT_EQ(model->diamond, diamondsBefore + 7);
    EXPECT_EQ(gainReasons().size(), rowsAfterFirst);
    EXPECT_FLOAT_EQ(model->getLevelResuleData(1)->time, timeAfterFirst);

    // Revived, then lost again in the replayed wave (index 2): its own end is applied.
    GameHUDLayer::current()->genBackLifeDialog(nullptr);
    GameHUDLayer::current()->backLife(nullptr);
    ASSERT_EQ(level->currentWaveIndex, 2);
    loseBattle();
    ASSERT_NE(shownResult(), nullptr);
    EXPECT_TRUE(shownResult()->appliedHere);
    EXPECT_EQ(chosen->experience, experienceBefore + 60 + 40);
    EXPECT_EQ(model->diamond, diamondsBefore + 7 - 100 + 5);
}

TEST_F(LevelEnd, ARevivedBattleAddsItsTimeToTheLevelOnce) {
    const float timeBefore = model->getLevelResuleData(1)->time;
    model->currentWave->dramaShown = true;  // its story would stop the clock
    ASSERT_TRUE(runUntil([this] { return model->battleTime >= 20; }, 30));
    loseBattle();
    ASSERT_NE(shownResult(), nullptr);
    const float lostAt = model->battleTime;
    EXPECT_FLOAT_EQ(model->getLevelResuleData(1)->time, timeBefore + lostAt);

    // Revived, the clock runs on from where it stood; the victory adds only
    // the time played since the defeat.
    GameHUDLayer::current()->genBackLifeDialog(nullptr);
    GameHUDLayer::current()->backLife(nullptr);
    ASSERT_TRUE(runUntil([this, lostAt] { return model->battleTime >= lostAt + 10; }, 30));
    winBattle();
    ASSERT_NE(shownResult(), nullptr);
    EXPECT_TRUE(shownResult()->appliedHere);
    EXPECT_GT(model->battleTime, lostAt + 10);
    EXPECT_FLOAT_EQ(model->getLevelResuleData(1)->time, timeBefore + model->battleTime);
    const fw::RefPtr<LevelResultData> stored = storedResult();
    ASSERT_NE(stored, nullptr);
    EXPECT_FLOAT_EQ(stored->time, timeBefore + model->battleTime);
}

TEST_F(LevelEnd, OneLevelUpAtMostWithItsReward) {
    struct Case {
        int level, experience;
        int newLevel, left, reward;
    };
    const Case cases[] = {
        {1, 700, 2, 300, 100}, {1, 2000, 2, 1600, 100}, {1, 399, 1, 399, 0},
        {2, 600, 3, 0, 130},   {4, 1350, 5, 0, 219},    {6, 3036, 6, 3036, 0},
    };
    MyGeneralAttribute* chosen = model->selectGeneral.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " experience " << c.experience);
        chosen->level = c.level;
        chosen->experience = c.experience;
        const int damage = chosen->attackDamage;
        const int range = chosen->attackRange;
        const int leadership = chosen->leaderShip;
        const int diamonds = model->diamond;
        // A level-up attacks every 0.9 of the interval and 1.05 times as
        // often critically: 1.5 s becomes 1.35 s, a chance of 0.2 becomes 0.21.
        chosen->attackSpeed = 1.5f;
        chosen->crit = 0.2f;
        util->calculateLevel(chosen);
        const bool rose = c.newLevel > c.level;
        EXPECT_EQ(chosen->level, c.newLevel);
        EXPECT_EQ(chosen->experience, c.left);
        EXPECT_EQ(model->diamond, diamonds + c.reward);
        EXPECT_EQ(chosen->attackDamage, damage + (rose ? 3 : 0));
        EXPECT_EQ(chosen->attackRange, range + (rose ? 5 : 0));
        EXPECT_EQ(chosen->leaderShip, leadership + (rose ? 3 : 0));
        EXPECT_NEAR(chosen->attackSpeed, rose ? 1.35 : 1.5, 1e-6);
        EXPECT_NEAR(chosen->crit, rose ? 0.21 : 0.2, 1e-6);
        if (rose) {
            EXPECT_EQ(gainReasons().back(),
                      "General " + std::to_string(chosen->id) + " level up to " + std::to_string(c.newLevel));
        }
        // Stored either way, so the experience earned survives a restart.
        const auto stored = model->dbUtil->getGeneral();
        ASSERT_TRUE(stored.has_value());
        bool found = false;
        for (const MyGeneralAttribute* g : *stored) {
            if (g->id != chosen->id) continue;
            found = true;
            EXPECT_EQ(g->experience, c.left);
            EXPECT_EQ(g->level, c.newLevel);
        }
        EXPECT_TRUE(found);
    }
    const int needed[] = {400, 600, 900, 1350, 2025, 3037};
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(Util::calculateExprience(level), needed[level - 1]);
}

TEST_F(LevelEnd, AVictorySoundsAsItsResultIsShown) {
    winBattle();
    ASSERT_NE(shownResult(), nullptr);
    EXPECT_EQ(played("sound/victory.mp3"), 1);
    EXPECT_EQ(played("sound/defeat.mp3"), 0);
}

TEST_F(LevelEnd, ADefeatSoundsAfterTheGeneralsCryOncePerEndAndOnlyWithSoundOn) {
    const std::string cry = "sound/" + model->selectGeneral->key + "-die.mp3";
    level->currentWaveIndex = 3;
    loseBattle();
    ASSERT_NE(shownResult(), nullptr);
    std::vector<std::string> effects = effectsPlayed();
    const auto defeat = std::find(effects.begin(), effects.end(), "sound/defeat.mp3");
    ASSERT_NE(defeat, effects.end());
    EXPECT_NE(std::find(effects.begin(), defeat, cry), defeat) << "the general falls with a cry first";
    EXPECT_EQ(played("sound/victory.mp3"), 0);

    // The revive offer turned down brings the same result back, silently.
    GameHUDLayer::current()->genBackLifeDialog(nullptr);
    GameHUDLayer::current()->genLevelEndDialog(nullptr);
    ASSERT_NE(shownResult(), nullptr);
    EXPECT_EQ(played("sound/defeat.mp3"), 1);

    // Revived and lost again: a new end sounds, unless the sound is off.
    for (const int soundSwitch : {1, 0}) {
        SCOPED_TRACE(soundSwitch);
        model->soundSwitch = soundSwitch;
        const long before = played("sound/defeat.mp3");
        model->diamond = 1000;
        GameHUDLayer::current()->genBackLifeDialog(nullptr);
        GameHUDLayer::current()->backLife(nullptr);
        ASSERT_NE(liveGeneral(), nullptr);
        loseBattle();
        ASSERT_NE(shownResult(), nullptr);
        EXPECT_TRUE(shownResult()->appliedHere);
        EXPECT_EQ(played("sound/defeat.mp3"), before + soundSwitch);
    }
}

}  // namespace
}  // namespace battletest
