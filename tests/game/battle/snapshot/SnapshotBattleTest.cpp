// Leaving a battle for the menu and continuing it, on the real first level:
// the battle comes back as it was left, unit for unit; a battle that is
// over is not saved, nor kept when the app leaves it; the battle scene
// consumes the snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/BattleDump.h"
#include "game/battle/hud/NextWaveCall.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/battle/units/Enemy.h"
#include "game/battle/units/MyUnits.h"
#include "game/persistence/DbTestSupport.h"
#include "game/persistence/MyDbUtilSchema.h"
#include "game/records/PathNodes.h"
#include "platform/app/Application.h"
#include "platform/base/Log.h"
#include "support/BattleFixture.h"

namespace {

class SnapshotBattle : public swtest::BattleFixture {
protected:
    void TearDown() override {
        SaveOrReadRunUtil::destroyUtil();
        swtest::BattleFixture::TearDown();
    }

    static SaveOrReadRunUtil* snapshot() { return SaveOrReadRunUtil::getUtil(); }

    // Frames until `done` (at most `seconds`); wave dialogs are read at once.
    template <class F>
    bool runReading(F done, float seconds) {
        return runUntil(
            [&] {
                if (model->gameState == 2) util->doResumeGame(nullptr);
                return done();
            },
            seconds);
    }
    // Frames until `enemies` are on the field.
    bool runUntilEnemies(std::size_t enemies) {
        return runReading([&] { return model->enemies.size() >= enemies; }, 120);
    }
    bool runUntilCountdown() {
        return runReading([&] { return model->currentWave->countdownStarted; }, 90);
    }

    PointNode* freePoint(int kind) const {
        for (fw::Ref* ref : model->pointNodes) {
            auto* point = static_cast<PointNode*>(ref);
            if (point->kind == kind) return point;
        }
        return nullptr;
    }

    // Places a unit on the first free point of the kind, paying for it.
    Actor* place(int kind, int soldierType) {
        PointNode* point = freePoint(kind);
        if (!point) return nullptr;
        const fw::Point at = util->PostionFromTile(point->tile);
        const std::size_t before = model->myActors.size();
        if (kind == PointNode::kSoldierFree) {
            model->setGold(model->gold + model->getSelectMySoliderAttribute(soldierType)->coinMax);
            util->addMySolider(at, soldierType, map());
        } else {
            model->setGold(model->gold + model->resourceAttr->coinMax);
            util->addMyResource(at, model->resourceAttr->id, map());
        }
        return model->myActors.size() > before ? static_cast<Actor*>(model->myActors.back()) : nullptr;
    }

    // Every enemy off the field without pay, as the revive does it.
    void clearField() {
        for (fw::Node* node : model->enemies) {
            auto* enemy = static_cast<Enemy*>(node);
            enemy->rewardOnRemoval = false;
            enemy->state = Actor::kStateDead;
        }
        frames(3);
        ASSERT_TRUE(model->enemies.empty());
    }

    // The game closed and started again on the same data folder.
    void restartGame() {
        fw::Director::getInstance()->reset();
        fw::AutoreleasePool::drainCurrent();
        SaveOrReadRunUtil::destroyUtil();
        destroySingletons();
        fw::AutoreleasePool::drainCurrent();
        KeyString::init("en");
        model = DataModel::getModel();
        util = Util::getUtil();
    }

    // The loading screen's preparation of a continued battle, then the
    // battle through the navigation handler; false when no battle runs.
    bool continueBattle() {
        util->prepareBattle();
        util->doGoGame(nullptr);
        step(0);
        return model->gameLayer != nullptr && model->sceneType == 5;
    }

    // The `dump battle` lines, less the unit keys that differ after a
    // continue (docs/driver.md): the list index and the target's index (the
    // lists are rebuilt in another order and targets are chosen afresh) and
    // the fighting state (a rebuilt unit fights again once it has a target).
    // Sorted, for the same reason.
    [[nodiscard]] static std::vector<std::string> comparableDump() {
        std::string text;
        dumpBattle(text);
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            nlohmann::json j = nlohmann::json::parse(line);
            if (j["line"] == "unit") {
                for (const char* key : {"index", "target", "state"}) j.erase(key);
            }
            lines.push_back(j.dump());
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // A soldier and a money building on the field, then `reach` brings the
    // battle to the moment it is left; leaving and continuing gives the same
    // dump back.
    template <class Reach>
    void expectContinuedAsLeft(Reach reach) {
        ASSERT_TRUE(startBattle(1, 1));
        ASSERT_TRUE(place(PointNode::kResourceFree, 0));
        ASSERT_TRUE(place(PointNode::kSoldierFree, model->selectSoldiers.at(0)->id));
        reach();
        const std::vector<std::string> before = comparableDump();
        ASSERT_TRUE(snapshot()->saveRunning());
        restartGame();
        ASSERT_TRUE(snapshot()->readRunning());
        ASSERT_TRUE(continueBattle());
        EXPECT_EQ(comparableDump(), before);
    }

    [[nodiscard]] int snapshotRows() const {
        int rows = 0;
        for (const char* table : game_db_schema::kSnapshotTableNames) {
            const auto r = dbtest::query(data.file("game.db"), std::string("select count(*) from ") + table);
            rows += r.empty() ? 0 : std::stoi(r[0][0]);
        }
        return rows;
    }

    // One line per unit and troop and a header: what a continued battle
    // must give back. Units sorted, since the rebuilt lists are in another
    // order (the general is placed last).
    [[nodiscard]] std::vector<std::string> battleState() const {
        std::vector<std::string> units;
        char line[256] = {};
        for (const fw::Vector<fw::Node>* list : {&model->myActors, &model->enemies}) {
            for (fw::Node* node : *list) {
                const auto* a = static_cast<const Actor*>(node);
                const auto* e = dynamic_cast<const Enemy*>(a);
                std::snprintf(line, sizeof line,
                              "type %d id %d hp %d/%d level %d at %.2f,%.2f repair %.2f %.2f shield %.2f "
                              "waypoint %d route %d lane %d",
                              a->type, a->attribute->id, static_cast<int>(a->hitPoints), a->maxHitPoints,
                              a->level, a->getPositionX(), a->getPositionY(), a->hpIncrease, a->hpLastTime,
                              a->proLastTime, e ? e->wayPointIndex : -1, a->bigWayId, a->smallWayId);
                units.emplace_back(line);
            }
        }
        std::sort(units.begin(), units.end());
        const LevelAttribute* level = model->currentLevelAttr.get();
        std::snprintf(line, sizeof line,
                      "level %d difficulty %d wave %d of %zu gold %d time %.2f lost %d regeneration %.2f",
                      model->currentLevel, model->difficulty, level->currentWaveIndex,
                      level->waveArray->size(), model->gold, model->battleTime, model->killSoldierNum,
                      model->moneyRegenElapsed);
        units.emplace_back(line);
        for (const TroopNode* t : *model->currentWave->troops) {
            std::snprintf(line, sizeof line, "troop %d spawned %d/%d since %.3f", t->id, t->genCount,
                          t->count, t->lastAdd);
            units.emplace_back(line);
        }
        return units;
    }
};

TEST_F(SnapshotBattle, ALeftBattleContinuesAsItWasLeft) {
    ASSERT_TRUE(startBattle(1, 2));
    // Two soldiers of two types, one upgraded; two money buildings of the
    // one type, each with its own hit points, repair and shield.
    Actor* archer = place(PointNode::kSoldierFree, model->selectSoldiers.at(0)->id);
    Actor* second = place(PointNode::kSoldierFree, model->selectSoldiers.at(1)->id);
    Actor* mine1 = place(PointNode::kResourceFree, 0);
    Actor* mine2 = place(PointNode::kResourceFree, 0);
    ASSERT_TRUE(archer && second && mine1 && mine2);
    model->setGold(model->gold + archer->canUpdate());
    archer->doUpdate(nullptr);
    ASSERT_EQ(archer->level, 2);
    ASSERT_TRUE(runUntilEnemies(3));
    // Left mid-fight: the first enemy is under fire, and the soldiers kill it
    // about 7 frames after the third one comes.
    frames(3);
    const std::size_t enemies = model->enemies.size();
    ASSERT_GE(enemies, 3u);
    // Under repair and under a shield at the moment of leaving.
    mine1->hitPoints = static_cast<float>(mine1->maxHitPoints / 2);
    mine1->hpIncrease = 4.0f;
    mine1->hpLastTime = 1.5f;
    mine2->hitPoints = static_cast<float>(mine2->maxHitPoints - 7);
    mine2->proLastTime = 6.5f;
    const std::vector<std::string> before = battleState();
    const int general = model->selectGeneral->id;
    std::vector<int> types;
    for (const MySoliderAttribute* s : model->selectSoldiers) types.push_back(s->id);

    ASSERT_TRUE(snapshot()->saveRunning());
    restartGame();
    ASSERT_TRUE(snapshot()->readRunning());
    ASSERT_EQ(model->runEnemies.size(), enemies);
    ASSERT_EQ(model->runResources.size(), 2u);
    ASSERT_EQ(model->runSoldiers.size(), 2u);
    ASSERT_TRUE(continueBattle());

    EXPECT_EQ(battleState(), before);
    // The money was restored before the HUD existed; the HUD shows it.
    ASSERT_NE(GameHUDLayer::current(), nullptr);
    EXPECT_EQ(GameHUDLayer::current()->moneyLabel->getString(), std::to_string(model->gold));
    ASSERT_TRUE(model->selectGeneral);
    EXPECT_EQ(model->selectGeneral->id, general);
    std::vector<int> restoredTypes;
    for (const MySoliderAttribute* s : model->selectSoldiers) restoredTypes.push_back(s->id);
    EXPECT_EQ(restoredTypes, types);
    EXPECT_EQ(snapshotRows(), 0) << "the battle scene consumed the snapshot";
    EXPECT_FALSE(snapshot()->readRunning()) << "a second continue finds nothing";

    // And it goes on: the wave sends the rest of its troop.
    const TroopNode* troop = model->currentWave->troops->front();
    const int spawned = troop->genCount;
    ASSERT_LT(spawned, troop->count);
    EXPECT_TRUE(runUntil(
        [&] {
            if (model->gameState == 2) util->doResumeGame(nullptr);
            return troop->genCount > spawned;
        },
        60));
}

// Left at several moments, the battle continues with its clocks where they
// stood: the wave timer and each troop's rhythm, the payment timers, the
// countdown between waves, the skills' charge; and the soldiers keep the
// bonuses of the general's equipment.
TEST_F(SnapshotBattle, MidWaveTheTroopsAndPaymentsRunOnFromWhereTheyStood) {
    expectContinuedAsLeft([&] {
        ASSERT_TRUE(runUntilEnemies(2));
        frames(20);
    });
}

TEST_F(SnapshotBattle, DuringTheCountdownItRunsOnFromWhereItStood) {
    expectContinuedAsLeft([&] {
        ASSERT_TRUE(runUntilCountdown());
        frames(150);
        ASSERT_GT(GameHUDLayer::countdownLeft(model->currentWave.get()), 0.0f);
    });
}

// The next wave called early and the battle left before it came: the
// continued battle brings it at the next wave tick and does not offer (or
// pay) the call again.
TEST_F(SnapshotBattle, AWaveCalledEarlyIsNeitherLostNorPaidTwice) {
    int gold = 0;
    expectContinuedAsLeft([&] {
        ASSERT_TRUE(runUntilCountdown());
        frames(60);
        ASSERT_TRUE(NextWaveCall(*model).isOpen());
        GameHUDLayer::current()->onCallWaveClick(nullptr);
        ASSERT_TRUE(model->currentLevelAttr->skipCountdown);
        gold = model->gold;
    });
    EXPECT_EQ(model->gold, gold);
    EXPECT_FALSE(NextWaveCall(*model).isOpen());
    const int index = model->currentLevelAttr->currentWaveIndex;
    EXPECT_TRUE(runReading([&] { return model->currentLevelAttr->currentWaveIndex == index + 1; }, 1));
}

TEST_F(SnapshotBattle, AReadySkillStaysReadyAndAChargingOneKeepsItsCharge) {
    expectContinuedAsLeft([&] {
        GameHUDLayer* hud = GameHUDLayer::current();
        ASSERT_TRUE(hud && hud->skillTimer(1) && hud->skillTimer(2));
        hud->skillTimer(1)->setPercentage(100);
        hud->skillTimer(2)->setPercentage(37);
        ASSERT_TRUE(runUntilEnemies(1));
    });
}

TEST_F(SnapshotBattle, SoldiersKeepTheBonusesOfTheWornEquipment) {
    // The first open general, the one the battle takes, wears the sword: a
    // half more damage for every soldier type.
    chooseUnits();
    MyGeneralAttribute* general = model->selectGeneral.get();
    ASSERT_TRUE(general);
    EquipmentBaseAttribute* sword = model->getEquipmentData(1, 3);
    ASSERT_TRUE(sword && model->dbUtil->insertGeneralsEquip(general, sword));
    general->arm = sword;
    expectContinuedAsLeft([&] {
        const auto* soldier = static_cast<const Actor*>(model->myActors.back());
        ASSERT_EQ(soldier->type, Actor::kTypeSoldier);
        ASSERT_GT(soldier->attackDamage, model->selectSoldiers.at(0)->attackDamage);
        ASSERT_TRUE(runUntilEnemies(1));
    });
}

// The level's money regeneration goes on where it was left: the first tick
// after a continue comes when the rest of the tick has run, neither a whole
// tick later nor at once.
TEST_F(SnapshotBattle, AContinueKeepsTheProgressOfTheMoneyRegenerationsTick) {
    ASSERT_TRUE(startBattle(1));
    const int regen = model->currentLevelAttr->moneyRegen;
    const float rate = model->currentLevelAttr->moneyRegenRate;
    ASSERT_GT(regen, 0);
    ASSERT_GE(rate, 2.0f);
    auto running = [&] {
        if (model->gameState == 2) util->doResumeGame(nullptr);
    };
    ASSERT_TRUE(runUntil(
        [&] {
            running();
            return model->moneyRegenElapsed >= rate * 2 / 3;
        },
        rate));
    const float elapsed = model->moneyRegenElapsed;
    const int gold = model->gold;

    ASSERT_TRUE(snapshot()->saveRunning());
    restartGame();
    ASSERT_TRUE(snapshot()->readRunning());
    ASSERT_TRUE(continueBattle());
    EXPECT_EQ(model->gold, gold);
    EXPECT_FLOAT_EQ(model->moneyRegenElapsed, elapsed);
    auto paid = [&] {
        running();
        return model->gold != gold;
    };
    const float rest = rate - elapsed;
    EXPECT_FALSE(runUntil(paid, rest - 0.25f)) << "the rest of the tick is " << rest << " s";
    EXPECT_TRUE(runUntil(paid, 0.5f));
    EXPECT_EQ(model->gold, gold + regen);
}

TEST_F(SnapshotBattle, ABattleRevivedInItsFirstWaveContinuesInIt) {
    ASSERT_TRUE(startBattle(1, 1));
    ASSERT_TRUE(runUntilEnemies(2));
    // The revive's bookkeeping: field cleared without pay, wave restarted,
    // the index one lower.
    clearField();
    for (TroopNode* t : *model->currentWave->troops) {
        t->genCount = 0;
        t->lastAdd = -10.0;
    }
    model->currentLevelAttr->currentWaveIndex -= 1;
    ASSERT_EQ(model->currentLevelAttr->currentWaveIndex, -1);
    const std::vector<std::string> before = battleState();

    ASSERT_TRUE(snapshot()->saveRunning());
    restartGame();
    ASSERT_TRUE(snapshot()->readRunning());
    ASSERT_TRUE(continueBattle());
    EXPECT_EQ(battleState(), before);
    EXPECT_EQ(model->currentWave.get(), model->currentLevelAttr->waveArray->at(0));
    ASSERT_TRUE(runUntilEnemies(1)) << "the replayed wave sends its enemies again";
}

// A defeat added the time played so far to the level; revived, saved and
// continued, the battle must not add that time again at its next end.
TEST_F(SnapshotBattle, TheTimeAnEarlierEndCountedIsKept) {
    ASSERT_TRUE(startBattle(1, 1));
    ASSERT_TRUE(runUntilEnemies(1));
    model->battleTimeCounted = model->battleTime * 0.5f;
    const float counted = model->battleTimeCounted;
    ASSERT_GT(counted, 0.0f);
    ASSERT_TRUE(snapshot()->saveRunning());
    restartGame();
    ASSERT_TRUE(snapshot()->readRunning());
    ASSERT_TRUE(continueBattle());
    EXPECT_FLOAT_EQ(model->battleTimeCounted, counted);
}

TEST_F(SnapshotBattle, ABattleThatIsOverIsNotSaved) {
    ASSERT_TRUE(startBattle(1, 1));
    ASSERT_TRUE(runUntilEnemies(1));
    LevelAttribute* level = model->currentLevelAttr.get();

    // Last wave fully spawned, an enemy still walking: saved.
    level->currentWaveIndex = static_cast<int>(level->waveArray->size()) - 1;
    model->currentWave = level->waveArray->back();
    for (TroopNode* t : *model->currentWave->troops) t->genCount = t->count;
    ASSERT_TRUE(level->isFinish());
    EXPECT_TRUE(snapshot()->saveRunning());
    EXPECT_GT(snapshotRows(), 0);

    // The last enemy gone: nothing left to continue, and the old snapshot goes.
    clearField();
    EXPECT_FALSE(snapshot()->saveRunning());
    EXPECT_EQ(snapshotRows(), 0);
    EXPECT_FALSE(snapshot()->readRunning());
}

TEST_F(SnapshotBattle, ALostBattleIsNotSaved) {
    ASSERT_TRUE(startBattle(1, 1));
    ASSERT_TRUE(runUntilEnemies(1));
    model->currentLevelAttr->levelState = -1;
    EXPECT_FALSE(snapshot()->saveRunning());
    EXPECT_EQ(snapshotRows(), 0);
}

// What the app keeps when it leaves without the pause menu (the
// background, the window closed): a battle under way, nothing of one that
// has ended; off the battle screen a snapshot the pause menu left stays.
TEST_F(SnapshotBattle, TheAppKeepsOnlyABattleUnderWay) {
    ASSERT_TRUE(startBattle(1, 1));
    ASSERT_TRUE(runUntilEnemies(1));
    LevelAttribute* level = model->currentLevelAttr.get();
    struct Case {
        const char* what;
        int levelState;
        bool levelOver;
        int sceneType;
        bool kept;
    };
    const Case cases[] = {
        {"under way", 0, false, 5, true}, {"the result due", 0, true, 5, false},
        {"won", 1, true, 5, false},       {"lost, the revive offered", -1, true, 5, false},
        {"lost", -1, false, 5, false},    {"off the battle screen", 0, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->dbUtil->clearAllRunning();
        level->levelState = c.levelState;
        model->isLevelOver = c.levelOver;
        model->sceneType = c.sceneType;
        EXPECT_EQ(snapshot()->keepRunningBattle(), c.kept);
        EXPECT_EQ(snapshotRows() > 0, c.kept);
        level->levelState = 0;
        model->isLevelOver = false;
        model->sceneType = 5;
    }

    ASSERT_TRUE(snapshot()->saveRunning());
    const int left = snapshotRows();
    model->sceneType = 1;
    EXPECT_FALSE(snapshot()->keepRunningBattle());
    EXPECT_EQ(snapshotRows(), left) << "the snapshot of the pause menu stays";
}

TEST_F(SnapshotBattle, RowsOfTypesThatNoLongerExistAreSkipped) {
    ASSERT_TRUE(startBattle(1, 1));
    place(PointNode::kSoldierFree, model->selectSoldiers.at(0)->id);
    ASSERT_TRUE(runUntilEnemies(1));
    ASSERT_TRUE(snapshot()->saveRunning());
    model->dbUtil->exeSql("update tb_running_screenenemy set id = 99");
    model->dbUtil->exeSql("update tb_running_placedsolider set id = 98");
    model->dbUtil->closeDb();

    fw::LogCapture log;
    ASSERT_TRUE(snapshot()->readRunning());
    EXPECT_TRUE(model->runEnemies.empty());
    EXPECT_TRUE(model->runSoldiers.empty());
    EXPECT_TRUE(log.has("SNAPSHOT", "enemy of type 99"));
    EXPECT_TRUE(log.has("SNAPSHOT", "type 98"));
    EXPECT_EQ(model->selectSoldiers.size(), 4u);

    // A level that does not exist is no battle to continue, and the
    // choice of soldiers is left alone.
    model->dbUtil->exeSql("update tb_running_realdata set hurdle = 16");
    model->dbUtil->closeDb();
    EXPECT_FALSE(snapshot()->readRunning());
    EXPECT_TRUE(log.has("SNAPSHOT", "hurdle 16"));
    EXPECT_EQ(model->selectSoldiers.size(), 4u);
}

// A battle played with a general or soldier type that is gone cannot go
// on: the snapshot is refused as a whole, the choice the player had made
// stays, and the player is told.
TEST_F(SnapshotBattle, AContinueWhoseGeneralOrSoldierTypeIsGoneIsRefusedAndThePlayerIsTold) {
    ASSERT_TRUE(startBattle(1, 1));
    ASSERT_TRUE(snapshot()->saveRunning());
    const int kept = model->selectSoldiers.at(1)->id;
    struct Case {
        std::string sql, refusal;
    };
    const Case cases[] = {
        {"update tb_running_selectsolider set id = 97 where id = " + std::to_string(model->selectSoldiers.at(2)->id),
         "its soldier type 97 no longer exists"},
        {"update tb_running_general set id = 96", "its general 96 no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        ASSERT_TRUE(snapshot()->saveRunning());
        model->dbUtil->exeSql(c.sql);
        model->dbUtil->closeDb();
        fw::Application::clearMessageBoxLog();
        fw::LogCapture log;
        EXPECT_FALSE(snapshot()->readRunning());
        EXPECT_EQ(model->runningData, nullptr);
        EXPECT_EQ(snapshot()->refusal(), c.refusal);
        EXPECT_TRUE(log.has("SNAPSHOT", "cannot be continued: " + c.refusal));
        ASSERT_EQ(fw::Application::messageBoxLog().size(), 1u);
        EXPECT_NE(fw::Application::messageBoxLog()[0].text.find("cannot be continued"), std::string::npos);
        EXPECT_EQ(model->selectSoldiers.size(), 4u) << "the player's choice stays";
        EXPECT_EQ(model->selectSoldiers.at(1)->id, kept);
        EXPECT_NE(model->selectGeneral, nullptr);
        EXPECT_TRUE(model->runSoldiers.empty());
        EXPECT_TRUE(model->runEnemies.empty());
    }
    // A whole snapshot reads again, and says nothing.
    ASSERT_TRUE(snapshot()->saveRunning());
    fw::Application::clearMessageBoxLog();
    EXPECT_TRUE(snapshot()->readRunning());
    EXPECT_EQ(snapshot()->refusal(), "");
    EXPECT_TRUE(fw::Application::messageBoxLog().empty());
}

// A snapshot holding one value the rules cannot produce is refused as a
// whole: nothing of it is restored, it is cleared, its level starts
// afresh, and the player is told which value it was.
TEST_F(SnapshotBattle, ASnapshotWithAValueOutOfRangeIsRefusedAsAWhole) {
    ASSERT_TRUE(startBattle(1, 1));
    place(PointNode::kSoldierFree, model->selectSoldiers.at(0)->id);
    ASSERT_TRUE(runUntilEnemies(1));
    ASSERT_TRUE(snapshot()->saveRunning());
    const int waves = static_cast<int>(model->currentLevelAttr->waveArray->size());
    struct Case {
        std::string set;  // on tb_running_realdata
        std::string named;
    };
    const Case cases[] = {
        {"gold = 2147483000", "gold 2147483000"},
        {"skill1Charge = -50", "skill1Charge -50.0"},
        {"wave = " + std::to_string(waves - 1) + ", playingWave = " + std::to_string(waves),
         "wave " + std::to_string(waves) + " of a level of " + std::to_string(waves) + " waves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(snapshot()->saveRunning());
        ASSERT_TRUE(snapshot()->readRunning()) << "the battle's own snapshot continues";
        model->runningData = nullptr;
        ASSERT_EQ(model->dbUtil->exeSql("update tb_running_realdata set " + c.set), SQLITE_OK);
        model->dbUtil->closeDb();
        model->currentLevel = 7;
        fw::Application::clearMessageBoxLog();
        fw::LogCapture log;

        EXPECT_FALSE(snapshot()->readRunning());
        EXPECT_EQ(model->runningData, nullptr);
        EXPECT_TRUE(model->runSoldiers.empty());
        EXPECT_TRUE(model->runEnemies.empty());
        EXPECT_FALSE(model->runNotOutEnemies.has_value());
        EXPECT_EQ(model->currentLevel, 1) << "the saved level starts afresh";
        EXPECT_EQ(snapshotRows(), 0) << "refused once, not offered again";
        const auto& boxes = fw::Application::messageBoxLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Battle not continued");
        EXPECT_NE(boxes[0].text.find(c.named), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("Level 1 starts afresh"), std::string::npos) << boxes[0].text;
        EXPECT_TRUE(log.has("SNAPSHOT", c.named));
    }
}

}  // namespace
