// The monkey's invariants on a real battle and a real game database: each
// one holds on the game as it is and breaks, with a message saying what,
// when a test breaks it the way a fault would.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "driver/Driver.h"
#include "driver/Monkey.h"
#include "driver/MonkeyChecks.h"
#include "game/persistence/DbImage.h"
#include "game/records/LevelData.h"
#include "game/records/RunTimeRecords.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/scene/Scene.h"
#include "support/BattleFixture.h"

namespace {

class MonkeyChecksTest : public swtest::BattleFixture {
protected:
    // Frames until the checks report, at most `limit`; the report or "".
    std::string framesUntilBroken(int limit) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (std::string broken = checks.afterFrame(); !broken.empty()) return broken;
            ++quietFrames;
        }
        return {};
    }
    driver::MonkeyChecks checks;
    int quietFrames = 0;
};

TEST_F(MonkeyChecksTest, AGoneUnitTheBattleRemovesIsNoFault) {
    ASSERT_TRUE(startBattle(1));
    EXPECT_EQ(framesUntilBroken(120), "");
    Actor* unit = general();
    ASSERT_NE(unit, nullptr);
    unit->state = Actor::kStateDead;
    EXPECT_EQ(framesUntilBroken(10), "");
    EXPECT_FALSE(model->myActors.contains(unit));
}

TEST_F(MonkeyChecksTest, AGoneUnitKeptPastTwoFramesIsReportedOnTheThird) {
    ASSERT_TRUE(startBattle(1));
    Actor* unit = general();
    ASSERT_NE(unit, nullptr);
    map()->unschedule(&MainGameLayer::checkActorDead);  // the fault: the sweep stopped
    unit->state = Actor::kStateDead;
    const std::string broken = framesUntilBroken(10);
    EXPECT_EQ(quietFrames, 2);
    EXPECT_EQ(broken, "a unit in state 100 stayed in myActors for 3 frames");
}

TEST_F(MonkeyChecksTest, AFrozenClockIsFineInABattleAndBrokenOutsideOne) {
    ASSERT_TRUE(startBattle(1));
    util->doPauseGame(nullptr);
    EXPECT_EQ(framesUntilBroken(30), "");  // a paused battle stays frozen as long as it likes

    fw::Director::getInstance()->replaceScene(fw::Scene::create());
    quietFrames = 0;
    const std::string broken = framesUntilBroken(10);
    EXPECT_EQ(broken, "the time scale is frozen outside a battle");
    EXPECT_LE(quietFrames, 3);  // the scene change itself and the grace
}

TEST_F(MonkeyChecksTest, TheEndChecksReadTheStoredGame) {
    model->addSomeDiamond(40, "test gain");
    EXPECT_TRUE(model->consumption(15, "test spending"));
    EXPECT_EQ(driver::MonkeyChecks::atEnd(), "");

    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* report;
        std::function<void()> putRight;
    };
    const std::string path = model->dbUtil->getPath();
    const Case cases[] = {
        {"a balance changed without its ledger row",
         [&] {
             model->diamond += 5;
             model->updateGlob();
         },
         "the ledger accounts for",
         [&] {
             model->diamond -= 5;
             model->updateGlob();
         }},
        {"a level with four stars", [&] { model->getLevelResuleData(2)->star = 4; }, "level 2 has 4 stars",
         [&] { model->getLevelResuleData(2)->star = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        const std::string broken = driver::MonkeyChecks::atEnd();
        EXPECT_NE(broken.find(c.report), std::string::npos) << broken;
        c.putRight();
    }

    // The file as it rests: scrambled (a plain copy is a fault), with
    // stored stars in range.
    model->dbUtil->closeDb();
    EXPECT_EQ(driver::MonkeyChecks::checkStoredGameDb(path, model->diamond), "");
    const auto plain = db_image::readPlain(path);
    ASSERT_TRUE(plain);
    const std::string copy = data.file("plain.db");
    swtest::writeFile(copy, std::string(plain->begin(), plain->end()));
    EXPECT_EQ(driver::MonkeyChecks::checkStoredGameDb(copy, model->diamond),
              "game.db is plain SQLite at rest (not scrambled)");
    model->getLevelResuleData(3)->star = 7;
    model->dbUtil->updateEndLevelInfo(model->getLevelResuleData(3));
    model->dbUtil->closeDb();
    EXPECT_EQ(driver::MonkeyChecks::checkStoredGameDb(path, model->diamond), "stored level 3 has 7 stars");
}

TEST_F(MonkeyChecksTest, TheMonkeyStopsAtTheFirstBrokenInvariantAndNamesItsEvent) {
    ASSERT_TRUE(startBattle(1));
    fw::HeadlessBackend backend{fw::HeadlessBackend::OffscreenRenderer{}};
    std::ostringstream out, err;
    driver::Driver driver(backend, out, err);
    {
        // A seed whose 30 events keep the battle on stage, now that the
        // back key opens the pause menu whose buttons can leave it.
        driver::Monkey monkey(driver, 8);
        EXPECT_EQ(monkey.run(30), "");
        EXPECT_EQ(monkey.eventsSent(), 30);
    }
    ASSERT_NE(map(), nullptr) << "the monkey left the battle";
    // The fault: the battle's sweep stops and a unit is gone.
    map()->unschedule(&MainGameLayer::checkActorDead);
    Actor* unit = general();
    ASSERT_NE(unit, nullptr);
    unit->state = Actor::kStateDead;
    driver::Monkey monkey(driver, 7);
    const long long before = driver.frames();
    const std::string failure = monkey.run(1000);
    EXPECT_NE(failure.find("frame " + std::to_string(before + 3) + ": a unit in state 100 stayed"),
              std::string::npos)
        << failure;
    EXPECT_EQ(monkey.failedEvent(), monkey.eventsSent());
    EXPECT_LE(monkey.failedEvent(), 3);
}

}  // namespace
