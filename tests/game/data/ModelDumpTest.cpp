/*
 * Compares the JSON of dumpModel and dumpDb with the records and game.db they describe. Two tests
 * pin chosen values against the fixture's attributes file, on a first start and after a choice has
 * been made. The table-driven test walks stored::fieldsOf through the templates expectEachDumped
 * and expectDumpedFields, so a field added to a table with a dump key is checked without a new
 * line here. The database test closes the file around dumpDb to compare its bytes, and the last
 * test calls the db provider through its registration.
 */
#include <algorithm>
#include <set>
#include <type_traits>

#include "ModelFixture.h"
#include "game/data/ModelDump.h"
#include "game/records/StoredFields.h"

namespace {

using modeltest::ModelTest;

// No start() is called here: dumpModel has to create the model itself, string table included, or
// the name "Lord" below could not appear.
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
    // The two skillId rows that follow general 1 in the attributes file.
    EXPECT_EQ(j["generals"][0]["skills"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(j["soldiers"][1]["lock"], 2);
    EXPECT_EQ(j["equipment"]["arms"][0]["additions"].size(), 7u);
    EXPECT_EQ(j["equipment"]["cloths"][0]["lock"], 1);
    EXPECT_EQ(j["skills"].size(), 3u);
    // j is const, so operator[] needs the key to exist: an empty choice is dumped as an explicit
    // null, not left out.
    EXPECT_TRUE(j["selectGeneral"].is_null());
    // dump() throws on invalid UTF-8, so this covers every text in the model.
    EXPECT_NO_THROW((void)j.dump());
}

TEST_F(ModelTest, ModelDumpShowsEffectiveValuesAndTheChoice) {
    DataModel* m = start();
    m->selectGeneral = m->getMyGeneralAttribute(1);
    // Ids repeat between kinds of equipment (weapon 1 and helmet 1), so the second argument, the
    // type, decides which record comes back.
    m->selectGeneral->arm = m->getEquipmentData(1, 3);
    m->selectSoldiers.pushBack(m->getMySoliderAttribute(2));
    // Runs after the general, the weapon and the soldier are chosen, since the effective values
    // depend on them.
    m->calcuAttriData(true);
    // The byte 0xff can't occur in valid UTF-8. The dump is expected to put U+FFFD (EF BF BD) in
    // its place, so that dump() does not throw.
    m->getMySoliderAttribute(1)->key = "bad\xff";
    const nlohmann::json j = dumpModel();
    EXPECT_EQ(j["selectGeneral"], 1);
    EXPECT_EQ(j["selectSoldiers"], nlohmann::json::array({2}));
    // With the weapon worn the axeman's effective damage is 30, while base keeps the 20 of the
    // attributes file.
    EXPECT_EQ(j["soldiers"][1]["run"]["attackDamage"], 30);
    EXPECT_EQ(j["soldiers"][1]["base"]["attackDamage"], 20);
    EXPECT_EQ(j["generals"][0]["worn"]["arm"], 1);
    EXPECT_EQ(j["soldiers"][0]["key"], "bad\xEF\xBF\xBD") << "invalid UTF-8 is replaced";
    EXPECT_NO_THROW((void)j.dump());
}

// Every field of the record's table with a dump key sits in its dump under
// that key (a number with the record's value, a text as text), and no two
// fields of one record share a key.
template <class R>
void expectDumpedFields(const R& record, const nlohmann::json& dumped, const std::string& what) {
    std::set<std::string> keys;
    for (const stored::Field<R>& f : stored::fieldsOf<R>()) {
        // An empty dump key marks a field that is stored but not dumped.
        if (!f.dump[0]) continue;
        EXPECT_TRUE(keys.insert(f.dump[0]).second) << what << ": " << f.dump[0] << " twice";
        // A dot in a dump key means nesting: "a.b" becomes the JSON pointer "/a/b".
        std::string pointer = "/" + std::string(f.dump[0]);
        std::replace(pointer.begin(), pointer.end(), '.', '/');
        const nlohmann::json::json_pointer at(pointer);
        // Stops at a missing path, because the const lookups below need the key to be there. It
        // leaves this helper only; the caller goes on with the next record.
        ASSERT_TRUE(dumped.contains(at)) << what << ": " << pointer;
        std::visit(
            [&](auto m) {
                // record is const, so the member's type arrives as a const reference and has to be
                // stripped before the comparison. Texts are checked for their kind alone, as the
                // dump may alter them, for instance by replacing invalid bytes.
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*m)>, std::string>) {
                    EXPECT_TRUE(dumped[at].is_string()) << what << ": " << pointer;
                } else {
                    EXPECT_EQ(dumped[at], nlohmann::json(record.*m)) << what << ": " << pointer;
                }
            },
            f.member);
    }
}

// `Table`: the record whose table R's dumps follow (R itself, or the base
// of an equipment kind).
template <class R, class Table = R>
void expectEachDumped(const fw::Vector<R>& records, const nlohmann::json& dumped, const std::string& what) {
    // Equal sizes are needed before dumped[i] is read. Two empty lists pass with no field checked.
    ASSERT_EQ(dumped.size(), records.size()) << what;
    for (std::size_t i = 0; i < records.size(); ++i)
        expectDumpedFields<Table>(*records.at(i), dumped[i], what + " " + std::to_string(i));
}

TEST_F(ModelTest, ModelDumpHoldsEveryDumpedFieldOfTheTables) {
    // The model isn't changed between the dump and the comparisons, so both sides show the same
    // calculated values.
    DataModel* m = start();
    m->calcuAttriData(true);
    const nlohmann::json j = dumpModel();
    expectEachDumped(m->generals, j["generals"], "general");
    expectEachDumped(m->soldiers, j["soldiers"], "soldier");
    expectEachDumped(m->enemyAttrs, j["enemies"], "enemy");
    // A null here ends the test before the pointers are dereferenced below.
    ASSERT_TRUE(m->helmets && m->skills && m->resourceAttr && m->protectionAttr && m->globleData);
    // The helmet's fields are listed in the table of its base type, so that type has to be named;
    // the default would look for a table of the helmet type.
    expectEachDumped<EquipmentHelmetAttribute, EquipmentBaseAttribute>(*m->helmets, j["equipment"]["helmets"],
                                                                       "helmet");
    ASSERT_TRUE(m->arms && m->arms->at(0)->additions);
    expectEachDumped(*m->arms->at(0)->additions, j["equipment"]["arms"][0]["additions"], "bonus");
    expectEachDumped(*m->skills, j["skills"], "skill");
    expectDumpedFields(*m->resourceAttr, j["resource"], "money building");
    expectDumpedFields(*m->protectionAttr, j["prices"]["protection"], "shield price");
    expectDumpedFields(*m->levels.at(0)->result, j["levels"][0]["result"], "level result");
    expectDumpedFields(*m->globleData, j["balance"]["globleData"], "global row");
}

TEST_F(ModelTest, DbDumpCountsRowsDecodesTheBalanceAndLeavesTheFileAlone) {
    DataModel* m = start();
    m->addSomeDiamond(5, "win level");
    ASSERT_TRUE(m->consumption(30, "buy equip"));
    ASSERT_TRUE(m->dbUtil->insertGeneralsEquip(m->getMyGeneralAttribute(1), m->getEquipmentData(1, 3)));
    // Closed so that the file is at rest and its bytes can be compared before and after the dump.
    m->dbUtil->closeDb();
    const std::string before = swtest::readFile(dbPath());
    const nlohmann::json j = dumpDb();
    EXPECT_EQ(swtest::readFile(dbPath()), before);

    EXPECT_EQ(j["kind"], "db");
    EXPECT_EQ(j["counts"]["tb_setting_solider"], 3);
    EXPECT_EQ(j["counts"]["tb_setting_endlevelinfo"], 15);
    // An empty table is still listed, with a count of 0.
    EXPECT_EQ(j["counts"]["tb_running_realdata"], 0);
    EXPECT_EQ(j["counts"].size(), 23u) << "every table of the game";
    // 100 at the first start, 5 added, 30 spent: 75, shown as a plain number although the file
    // holds it encoded.
    EXPECT_EQ(j["globle"]["diamond"], 75);
    ASSERT_EQ(j["addRecords"].size(), 2u);
    EXPECT_EQ(j["addRecords"][0]["content"], "init add diamond ");
    EXPECT_EQ(j["addRecords"][1]["coin"], 5);
    ASSERT_EQ(j["consumerRecords"].size(), 1u);
    EXPECT_EQ(j["consumerRecords"][0]["coin"], 30);
    EXPECT_EQ(j["consumerRecords"][0]["timestamp"], std::to_string(kStartMillis));
    // nlohmann::json keeps object keys sorted, so this list is alphabetical and doesn't follow the
    // column order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : j["consumerRecords"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"coin", "content", "createTime", "id", "timestamp"}));
    EXPECT_EQ(j["consumerRecords"][0]["id"], 1);
    EXPECT_EQ(j["consumerRecords"][0]["content"], "buy equip");
    // Comparing the text also proves that the ids are numbers and not quoted strings.
    EXPECT_EQ(j["worn"].dump(), R"([{"equipid":1,"equiptypeid":3,"generalid":1}])");
}

TEST_F(ModelTest, RegistrationHandsOverBothDumps) {
    std::map<std::string, ModelDumpProvider> added;
    registerModelDumps([&](const std::string& name, const std::string& description, ModelDumpProvider p) {
        EXPECT_FALSE(description.empty());
        added[name] = std::move(p);
    });
    // A name registered twice would overwrite its first entry and make the map smaller.
    ASSERT_EQ(added.size(), 2u);
    ASSERT_TRUE(added.count("model") && added.count("db"));
    // Runs on an empty folder without start(), so the provider itself has to arrive at the
    // starting balance of 100.
    const std::vector<nlohmann::json> lines = added["db"]();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["globle"]["diamond"], 100);
}

}  // namespace
