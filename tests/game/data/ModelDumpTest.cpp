#include "ModelFixture.h"
#include "game/data/ModelDump.h"

namespace {

using modeltest::ModelTest;

TEST_F(ModelTest, ModelDumpOnAnEmptyFolderIsAFirstStart) {
    ASSERT_FALSE(DataModel::hasModel());
    const nlohmann::json j = dumpModel();
    ASSERT_TRUE(DataModel::hasModel());
    EXPECT_EQ(j["kind"], "model");
    EXPECT_EQ(j["balance"]["diamond"], 100);
    EXPECT_EQ(j["settings"]["music"], 1);
    EXPECT_EQ(j["levels"].size(), 15u);
    EXPECT_EQ(j["levels"][0]["icon"], nlohmann::json::array({137, 31}));
    EXPECT_EQ(j["levels"][0]["result"]["star"], 0);
    ASSERT_EQ(j["generals"].size(), 2u);
    EXPECT_EQ(j["generals"][0]["name"], "Lord");
    EXPECT_EQ(j["generals"][0]["skills"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(j["soldiers"][1]["lock"], 2);
    EXPECT_EQ(j["equipment"]["arms"][0]["additions"].size(), 7u);
    EXPECT_EQ(j["equipment"]["cloths"][0]["lock"], 1);
    EXPECT_EQ(j["skills"].size(), 3u);
    EXPECT_TRUE(j["selectGeneral"].is_null());
    EXPECT_NO_THROW((void)j.dump());
}

TEST_F(ModelTest, ModelDumpShowsEffectiveValuesAndTheChoice) {
    DataModel* m = start();
    m->selectGeneral = m->getMyGeneralAttribute(1);
    m->selectGeneral->arm = m->getEquipmentData(1, 3);
    m->selectSoldiers.pushBack(m->getMySoliderAttribute(2));
    m->calcuAttriData(true);
    m->getMySoliderAttribute(1)->key = "bad\xff";
    const nlohmann::json j = dumpModel();
    EXPECT_EQ(j["selectGeneral"], 1);
    EXPECT_EQ(j["selectSoldiers"], nlohmann::json::array({2}));
    EXPECT_EQ(j["soldiers"][1]["run"]["attackDamage"], 30);
    EXPECT_EQ(j["soldiers"][1]["base"]["attackDamage"], 20);
    EXPECT_EQ(j["generals"][0]["worn"]["arm"], 1);
    EXPECT_EQ(j["soldiers"][0]["key"], "bad\xEF\xBF\xBD") << "invalid UTF-8 is replaced";
    EXPECT_NO_THROW((void)j.dump());
}

TEST_F(ModelTest, DbDumpCountsRowsDecodesTheBalanceAndLeavesTheFileAlone) {
    DataModel* m = start();
    m->addSomeDiamond(5, "win level");
    ASSERT_TRUE(m->consumption(30, "buy equip"));
    const std::string before = swtest::readFile(dbPath());
    const nlohmann::json j = dumpDb();
    EXPECT_EQ(swtest::readFile(dbPath()), before);

    EXPECT_EQ(j["kind"], "db");
    EXPECT_EQ(j["counts"]["tb_setting_solider"], 3);
    EXPECT_EQ(j["counts"]["tb_setting_endlevelinfo"], 15);
    EXPECT_EQ(j["counts"]["tb_running_realdata"], 0);
    EXPECT_EQ(j["counts"].size(), 23u) << "every table of the game";
    EXPECT_EQ(j["globle"]["diamond"], 75);
    ASSERT_EQ(j["addRecords"].size(), 2u);
    EXPECT_EQ(j["addRecords"][0]["content"], "init add diamond ");
    EXPECT_EQ(j["addRecords"][1]["coin"], 5);
    ASSERT_EQ(j["consumerRecords"].size(), 1u);
    EXPECT_EQ(j["consumerRecords"][0]["coin"], 30);
    EXPECT_EQ(j["consumerRecords"][0]["timestamp"], std::to_string(kStartMillis));
}

TEST_F(ModelTest, RegistrationHandsOverBothDumps) {
    std::map<std::string, ModelDumpProvider> added;
    registerModelDumps([&](const std::string& name, const std::string& description, ModelDumpProvider p) {
        EXPECT_FALSE(description.empty());
        added[name] = std::move(p);
    });
    ASSERT_EQ(added.size(), 2u);
    ASSERT_TRUE(added.count("model") && added.count("db"));
    const std::vector<nlohmann::json> lines = added["db"]();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["globle"]["diamond"], 100);
}

}  // namespace
