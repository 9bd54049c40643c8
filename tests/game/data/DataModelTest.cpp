// Start-up loading, the data version upgrade, lookups and battle
// preparation of the game state hub.
#include <limits>

#include "ModelFixture.h"
#include "game/security/Base64.h"
#include "platform/app/Application.h"
#include "platform/scene/Node.h"

namespace {

using modeltest::ModelTest;

// Keeps the stored order and any duplicates, so comparing the result with {1, 2} also catches a
// link loaded twice, which would give {1, 1, 2}. A general without a skill list gives an empty
// vector.
std::vector<int> skillIds(const MyGeneralAttribute* g) {
    std::vector<int> ids;
    if (g->skillArray) {
        for (const MySkillAttribute* k : *g->skillArray) ids.push_back(k->id);
    }
    return ids;
}

TEST_F(ModelTest, FirstStartSeedsEveryTableGivesOneHundredDiamondsAndVersionThree) {
    DataModel* m = start();

    EXPECT_EQ(m->diamond, 100);
    EXPECT_EQ(DataModel::musicSwitch, 1);
    EXPECT_EQ(m->soundSwitch, 1);
    const auto gains = query("select content from tb_add_records");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0][0], "init add diamond ");
    // The ledger is read once as raw rows and once through the helper. The size check above
    // guarantees one row, which front() below needs.
    std::optional<fw::Vector<ConsumerRecords>> ledger = m->dbUtil->getAddRecords();
    ASSERT_TRUE(ledger.has_value());
    EXPECT_EQ(ledger->front()->coin, 100);
    EXPECT_EQ(count("tb_consumer_records"), 0);
    EXPECT_EQ(query("select version from tb_sql_version"), (std::vector<std::vector<std::string>>{{"3"}}));

    const std::pair<const char*, int> tables[] = {
        {"tb_setting_general", 2},   {"tb_setting_solider", 3},         {"tb_setting_enemy", 2},
        {"tb_setting_resource", 1},  {"tb_setting_equip", 4},           {"tb_setting_skill", 3},
        {"tb_setting_mensskill", 3}, {"tb_settting_equipsaddition", 8}, {"tb_setting_endlevelinfo", 15},
        {"tb_setting_other", 1},     {"tb_setting_globle", 1},
    };
    // The upgrade and re-seeding tests further down expect the same counts, so a change to the
    // fixture's attributes has to be carried over there too.
    for (const auto& [table, rows] : tables) EXPECT_EQ(count(table), rows) << table;
    EXPECT_FALSE(dbtest::beginsWithSql(dbPath())) << "closed, so scrambled at rest";

    ASSERT_EQ(m->generals.size(), 2u);
    EXPECT_EQ(skillIds(m->getMyGeneralAttribute(1)), (std::vector<int>{1, 2})) << "each skill once";
    EXPECT_EQ(skillIds(m->getMyGeneralAttribute(2)), (std::vector<int>{3}));
    EXPECT_EQ(m->soldiers.size(), 3u);
    ASSERT_TRUE(m->arms && m->helmets && m->cloths && m->accessories);
    // The four lists split one table by item type, so their sizes add up to the 4 rows counted in
    // tb_setting_equip.
    EXPECT_EQ(m->arms->size() + m->helmets->size() + m->cloths->size() + m->accessories->size(), 4u);
    ASSERT_TRUE(m->getEquipmentData(1, 3)->additions.has_value());
    // The sword owns 7 of the 8 rows in tb_settting_equipsaddition; the remaining one belongs to
    // another item. Linking by id alone, without the type, could mix them up.
    EXPECT_EQ(m->getEquipmentData(1, 3)->additions->size(), 7u);
    ASSERT_TRUE(m->resourceAttr);
    EXPECT_FLOAT_EQ(m->resourceAttr->runTime, 0.25f);
    EXPECT_FLOAT_EQ(m->resourceAttr->attrackEffectTime, 0.25f);
    ASSERT_TRUE(m->protectionAttr && m->repairAttr && m->sellAttr);
    EXPECT_EQ(m->protectionAttr->coin, 20);
    EXPECT_FLOAT_EQ(m->repairAttr->coin, 0.75f);
    EXPECT_FLOAT_EQ(m->sellAttr->rate, 0.6f);

    ASSERT_EQ(m->levels.size(), 15u);
    // The list counts from 0 while getLevelData takes the level's id from 1, so at(0) is level 1
    // and getLevelData(15) is the last entry.
    EXPECT_EQ(m->levels.at(0)->fileName, "config/level1.xml");
    EXPECT_EQ(m->levels.at(0)->iconPosition, (std::array<int, 2>{137, 31}));
    EXPECT_EQ(m->levels.at(0)->extraPosition, (std::array<int, 2>{30, 430}));
    EXPECT_EQ(m->getLevelData(15)->iconPosition, (std::array<int, 2>{1275, 37}));
    ASSERT_TRUE(m->getLevelData(7)->result);
    EXPECT_EQ(m->getLevelData(7)->result->id, 7);

    // Display texts from the table, in memory only.
    EXPECT_EQ(decode64(m->getMySoliderAttribute(1)->name), "Archer");
    EXPECT_EQ(decode64(m->getMyGeneralAttribute(1)->description), "Holds the pass");
    EXPECT_EQ(decode64(m->getEquipmentData(1, 3)->name), "Sword");
    EXPECT_EQ(m->getMySoliderAttribute(3)->name, "") << "no key in the table: empty text";
    // Reads the row and not the model: had loading written the display text back, the column would
    // no longer hold the value from the attributes file.
    EXPECT_EQ(query("select name from tb_setting_solider where id = 1")[0][0], "RmlsZUFyY2hlcg==");
}

TEST_F(ModelTest, SecondStartReadsEverythingAndWritesNothing) {
    DataModel* first = start();
    // The player wears the sword and has won level 2 meanwhile.
    first->dbUtil->insertGeneralsEquip(first->getMyGeneralAttribute(1), first->getEquipmentData(1, 3));
    first->getLevelResuleData(2)->star = 3;
    // The helper stores the object's current fields, so star has to be set before this call. The
    // same goes for passedHurdle and updateGlob() below.
    first->dbUtil->updateEndLevelInfo(first->getLevelResuleData(2));
    first->passedHurdle = 2;
    first->updateGlob();
    // Taken after the last deliberate write and before the restart, so any byte the second start
    // changes shows up as a difference.
    const std::string before = swtest::readFile(dbPath());

    DataModel* m = restart();

    EXPECT_EQ(swtest::readFile(dbPath()), before) << "the file is byte for byte the same";
    EXPECT_EQ(m->diamond, 100);
    EXPECT_EQ(m->passedHurdle, 2);
    EXPECT_EQ(m->getLevelData(2)->result->star, 3);
    // Compares addresses: the worn item is the very object in the equipment list, not a copy, so a
    // change to its price or lock is seen from both sides.
    EXPECT_EQ(m->getMyGeneralAttribute(1)->arm.get(), m->getEquipmentData(1, 3));
    // A start that linked skills or bonuses on top of the loaded ones would show here as {1, 2, 1,
    // 2}, and below as 14 bonuses instead of 7.
    EXPECT_EQ(skillIds(m->getMyGeneralAttribute(1)), (std::vector<int>{1, 2}));
    EXPECT_EQ(m->getEquipmentData(1, 3)->additions->size(), 7u);
    EXPECT_EQ(decode64(m->getMySoliderAttribute(1)->name), "Archer");
    EXPECT_EQ(m->getMySoliderAttribute(1)->photo, "archer-avatar.png");
    // Still the single row of the first start, so the gift was not booked again.
    EXPECT_EQ(count("tb_add_records"), 1);
}

// The first-start gift is paid when a database is seeded for the first
// time only: a database seeded before whose global row is gone -- its other
// rows tell, or, when nothing of it could be read, the damaged file moved
// aside beside it -- starts with no gift (the balance comes back from the
// ledger's sync) and the levels its surviving results show as passed.
TEST_F(ModelTest, FirstStartGiftIsNotPaidAgainWhenASeededDatabaseIsSeededAgain) {
    struct Case {
        const char* what;
        bool unreadable;  // game.db replaced by bytes that are no database
        int passed;       // levels passed after the new start
        int gifts;        // "init add diamond" rows in the ledger
    };
    // With only the global row gone, the stored result of level 3 still has its 2 stars, so 3
    // levels count as passed and the old gift row remains. With the whole file overwritten there
    // is no result and no ledger left, so both figures are 0.
    const Case cases[] = {
        {"global row lost, other rows kept", false, 3, 1},
        {"nothing readable, the damaged file kept beside", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory, so the database of one case cannot influence the next.
        // The writable path has to be switched before start(), because game.db is created there.
        swtest::TempDir fresh;
        fw::FileUtils::getInstance().setWritablePath(fresh.path());
        const std::string db = fresh.file("game.db");
        DataModel* first = start();
        ASSERT_EQ(first->diamond, DataModel::kFirstStartGift);
        first->getLevelResuleData(3)->star = 2;
        first->dbUtil->updateEndLevelInfo(first->getLevelResuleData(3));
        first->passedHurdle = 3;
        first->updateGlob();
        if (c.unreadable) {
            // The model goes first, so that no open database is still working on the file when its
            // bytes are replaced.
            modeltest::destroyGameSingletons();
            swtest::writeFile(db, std::string(8192, '\x5a'));
        } else {
            // Only the global row is removed; the level result and the ledger stay and are what
            // tells the next start that this database was seeded before.
            ASSERT_EQ(first->dbUtil->exeSql("delete from tb_setting_globle"), SQLITE_OK);
            first->dbUtil->closeDb();
        }
        // The log is shared by all cases. Clearing it right before the restart makes the count
        // below belong to this one start.
        fw::Application::clearMessageBoxLog();

        DataModel* m = restart();
        EXPECT_EQ(m->diamond, 0) << "no second gift";
        EXPECT_EQ(m->passedHurdle, c.passed);
        // Matches by prefix, since the stored text goes on after the word, if only with a space.
        // The path is given explicitly because this case's database is not in the fixture's own
        // directory.
        EXPECT_EQ(dbtest::query(db, "select count(*) from tb_add_records where content like 'init add diamond%'"),
                  (std::vector<std::vector<std::string>>{{std::to_string(c.gifts)}}));
        // The balance is only tested for being non-empty, which SQL answers with 1, so the check
        // does not depend on how the column writes a balance of 0.
        EXPECT_EQ(dbtest::query(db, "select diamond != '', passedHurdle from tb_setting_globle"),
                  (std::vector<std::vector<std::string>>{{"1", std::to_string(c.passed)}}))
            << "the row is stored again, so the next start finds it";
        EXPECT_EQ(fw::Application::messageBoxLog().size(), c.unreadable ? 1u : 0u) << "the damage is told";

        // A third start reads the row rebuilt by the second one, and must arrive at the same
        // figures without paying or recomputing anything else.
        DataModel* again = restart();
        EXPECT_EQ(again->diamond, 0);
        EXPECT_EQ(again->passedHurdle, c.passed);
        // Order matters: the singletons let go of game.db while its directory still exists, and
        // the fixture's own path is put back before the next case or the tear-down.
        modeltest::destroyGameSingletons();
        fw::FileUtils::getInstance().setWritablePath(data.path());
    }
}

TEST_F(ModelTest, UpgradeKeepsStoredPricesAndTakesEverythingElseFromTheFile) {
    DataModel* first = start();
    MyDbUtil* db = first->dbUtil;
    MySoliderAttribute* axeman = first->getMySoliderAttribute(2);
    // Three columns of one row are changed together, so the upgrade has to choose per column: 999
    // survives, while lock 1 and hp 1 give way to the file's 2 and 200.
    axeman->unlockValue = 999;
    axeman->lock = 1;
    axeman->hp = 1;
    db->updateSolider(axeman);
    // The arguments are id and then type. This item and the sword share id 1, so a price carried
    // over by id alone would also turn the sword's 40 into 777.
    EquipmentBaseAttribute* helmet = first->getEquipmentData(1, 1);
    helmet->unlockValue = 777;
    helmet->lock = 1;
    db->updateEquip(helmet);
    MyGeneralAttribute* lord = first->getMyGeneralAttribute(1);
    lord->experience = 1234;
    db->updateGeneral(lord);
    db->insertGeneralsEquip(lord, first->getEquipmentData(2, 2));
    db->exeSql("insert into tb_running_realdata (hurdle, wave, gold) values (4, 2, 300)");
    // A link the attributes file does not have. If the upgrade only added rows, general 2 would
    // keep skill 1 and the table would hold more than the 3 rows expected below.
    db->exeSql("insert into tb_setting_mensskill (skillTypeId, peopleId, skillId) values (1, 2, 1)");
    // Has to come before the restart: the stored version 2 is what makes the next start upgrade
    // the data instead of just reading it.
    db->updateSqlVersion(2);

    DataModel* m = restart();

    EXPECT_EQ(query("select version from tb_sql_version")[0][0], "3");
    const MySoliderAttribute* s = m->getMySoliderAttribute(2);
    EXPECT_EQ(s->unlockValue, 999) << "the stored price stays";
    EXPECT_EQ(s->lock, 2) << "the lock comes from the file";
    EXPECT_EQ(s->hp, 200);
    EXPECT_EQ(m->getEquipmentData(1, 1)->unlockValue, 777);
    EXPECT_EQ(m->getEquipmentData(1, 1)->lock, 2);
    EXPECT_EQ(m->getEquipmentData(1, 3)->unlockValue, 40) << "an item of another type with the same id";
    EXPECT_EQ(m->getMyGeneralAttribute(1)->experience, 1234) << "generals are kept as stored";
    EXPECT_EQ(skillIds(m->getMyGeneralAttribute(2)), (std::vector<int>{3})) << "skill links from the file";
    EXPECT_EQ(count("tb_setting_mensskill"), 3);
    EXPECT_EQ(m->getMyGeneralAttribute(1)->cloth.get(), m->getEquipmentData(2, 2)) << "worn items stay";
    EXPECT_EQ(count("tb_running_realdata"), 0) << "the snapshot is gone";
    // Both tables are back at their first-start sizes, so the rows were replaced; appending the
    // file's rows would have given 16 and 8.
    EXPECT_EQ(count("tb_settting_equipsaddition"), 8);
    EXPECT_EQ(count("tb_setting_equip"), 4);
}

// Level 16 lies one past the 15 seeded results. The first lookup has to create the entry with no
// stars, and the second must return the same object instead of making another.
TEST_F(ModelTest, MissingLevelResultIsCreatedAndStoredOnce) {
    DataModel* m = start();
    LevelResultData* r = m->getLevelResuleData(16);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, 16);
    EXPECT_EQ(r->star, 0);
    EXPECT_EQ(m->getLevelResuleData(16), r);
    // Closed first, so that the count sees what has really reached the file. It must be 1 even
    // though the result was looked up twice.
    m->dbUtil->closeDb();
    EXPECT_EQ(count("tb_setting_endlevelinfo where level = 16"), 1);
}

TEST_F(ModelTest, LookupsFindByIdAndTypeOrGiveNull) {
    DataModel* m = start();
    EXPECT_EQ(m->getMySoliderAttribute(3)->key, "pikeman");
    EXPECT_EQ(m->getMySoliderAttribute(4), nullptr);
    EXPECT_EQ(m->getEnemyAttribute(9)->key, "troll");
    EXPECT_EQ(m->getSkillAttributeData(2)->key, "ice");
    EXPECT_EQ(m->getSkillAttributeData(7), nullptr);
    // Three items share id 1 and differ only in type, so both arguments take part in the search.
    // Type 5 matches nothing and gives null.
    EXPECT_EQ(m->getEquipmentData(1, 1)->key, "cap.png");
    EXPECT_EQ(m->getEquipmentData(1, 3)->key, "sword.png");
    EXPECT_EQ(m->getEquipmentData(1, 4)->key, "ring.png");
    EXPECT_EQ(m->getEquipmentData(1, 5), nullptr);
    // This lookup searches the chosen soldiers only: soldier 1 exists in the full list but is not
    // found until it is pushed into selectSoldiers.
    EXPECT_EQ(m->getSelectMySoliderAttribute(1), nullptr);
    m->selectSoldiers.pushBack(m->getMySoliderAttribute(1));
    EXPECT_EQ(m->getSelectMySoliderAttribute(1), m->getMySoliderAttribute(1));
}

// Adds a readable level 1 on top of the base fixture and no other level, which the test with an
// unreadable level 2 relies on.
class LevelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        writeAsset("config/level1.xml", modeltest::kLevel1);
    }
};

// Gold changes of a battle saturate at the int range instead of wrapping.
TEST_F(ModelTest, GoldAdditionsSaturateAtTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int gold;
        // Wider than gold, so that a change far beyond the int range reaches addGold unaltered and
        // the clamping is done there.
        long long delta;
        int after;
    };
    // The limit applies to the sum, not to the change: kMax - 5 plus 100 would pass the top by 95
    // and stops at kMax, while kMax plus kMin is exactly -1 and must come out unclamped.
    const Case cases[] = {
        {10, -3, 7},
        {kMax - 5, 100, kMax},
        {kMax, 1, kMax},
        {kMin + 5, -100, kMin},
        {0, std::numeric_limits<long long>::max(), kMax},
        {0, std::numeric_limits<long long>::min(), kMin},
        {kMax, kMin, -1},
    };
    DataModel* m = start();
    std::vector<int> told;
    const int handle = m->addGoldListener([&](int gold) { told.push_back(gold); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gold) + " + " + std::to_string(c.delta));
        // Written directly, so it sets the starting amount without going through addGold. The list
        // is cleared afterwards, so it holds only what addGold reports.
        m->gold = c.gold;
        told.clear();
        m->addGold(c.delta);
        EXPECT_EQ(m->gold, c.after);
        // Exactly one call per change, carrying the clamped amount, even where the amount stays
        // the same, as in kMax plus 1.
        EXPECT_EQ(told, std::vector<int>{c.after});
    }
    // The listener refers to the local vector, so it must not outlive this test body.
    m->removeGoldListener(handle);
}

TEST_F(LevelTest, NewBattleStartsOnTheFirstWaveWithTheLevelsMoney) {
    DataModel* m = start();
    m->currentLevel = 1;
    // Leftovers of an earlier battle: speed, zoom and an actor on the field. initCurrentLevel()
    // has to reset them all, or they would leak into the new battle.
    m->gameSpeed = 3;
    m->zoomStep = 2;
    m->myActors.pushBack(fw::Node::create());
    m->initCurrentLevel();

    ASSERT_TRUE(m->currentLevelAttr);
    EXPECT_EQ(m->gold, 205);
    EXPECT_EQ(m->currentLevelAttr->currentWaveIndex, 0);
    EXPECT_EQ(m->currentWave.get(), m->currentLevelAttr->waveArray->at(0));
    EXPECT_EQ(m->gameSpeed, 1);
    EXPECT_EQ(m->zoomStep, 0);
    EXPECT_TRUE(m->myActors.empty());
    // The map groups the current wave's troops under a number, here one group with one troop.
    // Later waves are not in it yet.
    ASSERT_EQ(m->remainTroops.size(), 1u);
    EXPECT_EQ(m->remainTroops.at(1).size(), 1u);
}

TEST_F(LevelTest, EveryWriteOfGoldIsToldToTheListenersInOrderUntilRemoved) {
    DataModel* m = start();
    m->currentLevel = 1;
    std::vector<std::string> heard;
    // Both listeners are added before initCurrentLevel(), otherwise the level's starting money
    // would go unheard.
    const int first = m->addGoldListener([&heard](int gold) { heard.push_back("a" + std::to_string(gold)); });
    const int second =
        m->addGoldListener([&heard](int gold) { heard.push_back("b" + std::to_string(gold)); });
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    m->initCurrentLevel();  // the level's own money
    m->setGold(7);
    m->removeGoldListener(first);
    // Neither handle is 0, so 0 and the sum of the two match no listener. Removing them must do
    // nothing, which the later "b9" shows.
    m->removeGoldListener(0);
    m->removeGoldListener(first + second);
    m->setGold(9);
    m->removeGoldListener(second);
    // With nobody listening the amount still changes, as the final check on 11 confirms, but
    // nothing is added to the list.
    m->setGold(11);
    EXPECT_EQ(heard, (std::vector<std::string>{"a205", "b205", "a7", "b7", "b9"}));
    EXPECT_EQ(m->gold, 11);
}

TEST_F(LevelTest, ResumedBattleTakesTheSnapshotsWaveMoneyAndTroopProgress) {
    DataModel* m = start();
    // A present snapshot turns initCurrentLevel() into a resume. The level is taken from hurdle,
    // which is why currentLevel is not set here.
    m->runningData = LevelRunningData::create();
    m->runningData->hurdle = 1;
    // Waves count from 0, so 1 means the second wave of the level, found below at
    // waveArray->at(1).
    m->runningData->wave = 1;
    m->runningData->gold = 77;
    m->runningData->diffculty = 3;
    m->runningData->time = 12.5f;
    m->runningData->playingWave = 1;
    // The optional has to hold a list before anything can be pushed into it.
    m->runNotOutEnemies.emplace();
    TroopNode* saved = TroopNode::create();
    // The position in the wave is part of the match, because a wave can hold the same type twice.
    // Here only the third troop takes over the saved progress; the first keeps a genCount of 0 and
    // its own waitTime of 2.
    saved->position = 2;
    saved->id = 2;
    saved->path = 2;
    saved->genCount = 1;
    saved->waitTime = 0.5f;
    saved->spawnRate = 4;
    m->runNotOutEnemies->pushBack(saved);
    m->initCurrentLevel();

    EXPECT_EQ(m->currentLevel, 1);
    EXPECT_EQ(m->gold, 77);
    EXPECT_EQ(m->difficulty, 3);
    EXPECT_FLOAT_EQ(m->battleTime, 12.5f);
    ASSERT_TRUE(m->currentWave);
    EXPECT_EQ(m->currentWave.get(), m->currentLevelAttr->waveArray->at(1));
    const fw::Vector<TroopNode>& troops = *m->currentWave->troops;
    EXPECT_EQ(troops.at(0)->genCount, 0) << "same type, other position: not in the snapshot";
    EXPECT_FLOAT_EQ(troops.at(0)->waitTime, 2);
    EXPECT_EQ(troops.at(2)->genCount, 1);
    EXPECT_FLOAT_EQ(troops.at(2)->waitTime, 0.5f);
    EXPECT_FLOAT_EQ(troops.at(2)->spawnRate, 4);
    ASSERT_EQ(m->remainTroops.size(), 2u);
    // The wave's three troops fall into two groups: number 2 holds two of them, with the third
    // troop in second place, and number 1 holds the middle one.
    ASSERT_EQ(m->remainTroops.at(2).size(), 2u);
    EXPECT_EQ(m->remainTroops.at(2).at(1), troops.at(2)) << "grouped in wave order";
    EXPECT_EQ(m->remainTroops.at(1).at(0), troops.at(1));
}

TEST_F(LevelTest, UnreadableLevelKeepsThePreviousLevel) {
    DataModel* m = start();
    m->currentLevel = 1;
    ASSERT_TRUE(m->parseCurrentLevel());
    // Holding a reference keeps the old level alive, so the comparison at the end cannot be fooled
    // by a new object placed at a freed address.
    fw::RefPtr<LevelAttribute> previous = m->currentLevelAttr;
    // The fixture wrote no file for level 2, so this parse fails and must leave currentLevelAttr
    // untouched.
    m->currentLevel = 2;
    EXPECT_FALSE(m->parseCurrentLevel());
    EXPECT_EQ(m->currentLevelAttr.get(), previous.get());
}

}  // namespace

namespace {

TEST_F(ModelTest, EmptiedTablesAreSeededAgainOnAVersionThreeStart) {
    DataModel* first = start();
    // The stored version stays 3, so no upgrade runs; the empty tables alone must bring the rows
    // back. The skill links have to end at 3 rows as well, without a second set beside the first.
    first->dbUtil->deleteGeneral();
    first->dbUtil->deleteSolider();

    DataModel* m = restart();
    ASSERT_EQ(m->generals.size(), 2u);
    EXPECT_EQ(skillIds(m->getMyGeneralAttribute(1)), (std::vector<int>{1, 2})) << "each skill once";
    EXPECT_EQ(m->soldiers.size(), 3u);
    EXPECT_EQ(count("tb_setting_general"), 2);
    EXPECT_EQ(count("tb_setting_solider"), 3);
    EXPECT_EQ(count("tb_setting_mensskill"), 3);
}

}  // namespace

namespace {

using modeltest::destroyGameSingletons;

// A first start that cannot read the attributes file (missing, or not an
// attributes file) stores none of the factory tables, so that the next start
// with a readable file seeds them all, the prices row included.
TEST_F(ModelTest, FirstStartWithoutTheAttributesFileSeedsNothingAndSaysSo) {
    // Lists what is filled from the attributes file. The version table belongs here too: a version
    // stored without data would claim that seeding is done. Level results and the global row are
    // left out because they do not come from that file.
    const char* factoryTables[] = {"tb_setting_general",   "tb_setting_solider",         "tb_setting_enemy",
                                   "tb_setting_resource",  "tb_setting_equip",           "tb_setting_skill",
                                   "tb_setting_mensskill", "tb_settting_equipsaddition", "tb_setting_other",
                                   "tb_sql_version"};
    // An empty string stands for no file at all, told apart by its first character being the
    // terminator.
    for (const char* content : {"", "<not-attributes"}) {
        SCOPED_TRACE(content[0] ? "unparsable file" : "missing file");
        swtest::TempDir fresh;
        fw::FileUtils::getInstance().setWritablePath(fresh.path());
        // Needed in the second round as well, because the first round ends with a good attributes
        // file in place.
        std::filesystem::remove(assets.file("config/attributes.xml"));
        if (content[0]) writeAsset("config/attributes.xml", content);
        fw::Application::clearMessageBoxLog();

        DataModel* m = restart();
        EXPECT_TRUE(m->soldiers.empty());
        EXPECT_FALSE(m->repairAttr);
        EXPECT_EQ(m->diamond, 100) << "the player's own rows do not need the file";
        const auto& boxes = fw::Application::messageBoxLog();
        ASSERT_EQ(boxes.size(), 1u) << "told once";
        EXPECT_NE(boxes[0].text.find("config/attributes.xml"), std::string::npos) << boxes[0].text;
        // Shut down before the tables are read by path, so the query works on the file at rest.
        destroyGameSingletons();
        const std::string path = fresh.file("game.db");
        for (const char* table : factoryTables) {
            EXPECT_EQ(dbtest::query(path, std::string("select count(*) from ") + table)[0][0], "0") << table;
        }

        writeAsset("config/attributes.xml", modeltest::kAttributes);
        // Same database, now with a readable file: everything left out before must be seeded on
        // this start.
        m = restart();
        EXPECT_EQ(m->soldiers.size(), 3u);
        ASSERT_TRUE(m->repairAttr);
        EXPECT_FLOAT_EQ(m->repairAttr->coin, 0.75f);
        destroyGameSingletons();
        // 0.75 is exact in binary, but 0.6f widened to a double is about 0.60000002, so the sell
        // rate is rounded to three places before it is compared as text.
        EXPECT_EQ(dbtest::query(path, "select repairRate, round(sellRate, 3) from tb_setting_other"),
                  (std::vector<std::vector<std::string>>{{"0.75", "0.6"}}));
        EXPECT_EQ(dbtest::query(path, "select version from tb_sql_version")[0][0], "3");
    }
}

}  // namespace
