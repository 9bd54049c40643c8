// Row readers and writers, the protected amounts, transactions and errors.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "FieldValues.h"
#include "game/persistence/MyDbUtil.h"

namespace {

// Fixture for the tests that need a database file. GoogleTest builds a new fixture object for each
// test, so each gets its own directory object, path and MyDbUtil; the checks that expect exactly
// one row, or none, depend on starting with empty tables.
class MyDbUtilRowsTest : public ::testing::Test {
protected:
    // GoogleTest calls this before it destroys the fixture's members, so db and lists still exist
    // while the pooled records are let go.
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
    swtest::TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in declaration
    // order. They are destroyed in reverse, which takes db away before the directory that holds
    // its file.
    std::string path = dir.file("game.db");
    MyDbUtil db{path};
    // The lists read back, kept while their records are compared.
    struct {
        // An optional without a value is what a reader gives when its table has no rows; a filled
        // one holds the records that firstOf hands out as plain pointers.
        std::optional<fw::Vector<MyGeneralAttribute>> general;
        std::optional<fw::Vector<MySoliderAttribute>> soldier;
        std::optional<fw::Vector<EnemyAttribute>> enemy;
        std::optional<fw::Vector<MyResourceAttribute>> resource;
        std::optional<fw::Vector<EquipmentBaseAttribute>> equip;
        std::optional<fw::Vector<MySkillAttribute>> skill;
        std::optional<fw::Vector<EquipsAddition>> addition;
        std::optional<fw::Vector<LevelResultData>> result;
        std::optional<fw::Vector<MensSkill>> mensSkill;
        std::optional<fw::Vector<GeneralsEquip>> worn;
    } lists;
};

// Returns a pooled record, valid until TearDown unless a RefPtr holds it longer. The float values
// are multiples of an eighth, which binary floating point holds exactly, so a difference after a
// round trip comes from the storage and not from rounding here.
MyGeneralAttribute* sampleGeneral(int id) {
    MyGeneralAttribute* g = MyGeneralAttribute::create();
    g->id = id;
    g->key = "lord";
    g->name = "TG9yZA==";
    // Holds an apostrophe, double quotes, a semicolon and a comment mark. Pasted into a statement,
    // the apostrophe would end the literal early, so the text can only come back equal if it
    // travels as data.
    g->description = "it's \"quoted\"; drop table tb_setting_general; --";
    g->attackType = 2;
    g->coinMin = 3;
    g->coinMax = 4;
    g->skillId = 5;
    g->unlockValue = 600;
    g->nowLevel = 7;
    g->attackSpeed = 0.75f;
    g->attackRange = 120;
    g->attackDamage = 45;
    g->hp = 900;
    g->moveSpeed = 1.5f;
    g->crit = 0.25f;
    g->attackSpeedRun = 0.5f;
    g->attackRangeRun = 130;
    g->attackDamageRun = 50;
    g->hpRun = 950;
    g->moveSpeedRun = 1.75f;
    g->critRun = 0.5f;
    g->walkImage = "w";
    g->attackImage = "a";
    g->attackEffectImage = "e";
    g->lock = 1;
    g->coinLv2 = 10;
    g->coinLv3 = 20;
    g->rateLv2 = 1.25f;
    g->rateLv3 = 1.5f;
    g->runTime = 0.125f;
    g->attrackTime = 0.25f;
    g->attrackEffectTime = 0.375f;
    g->photo = "lord-choose.png";
    g->bigPhoto = "lord-equipment.png";
    g->level = 4;
    g->leaderShip = 12;
    g->experience = 345;
    g->currentHp = 800;
    g->leaderShipRun = 14;
    return g;
}

// Takes one general through insert, refused duplicate, read, update and delete. It compares a
// selection of columns with literal values; EveryStoredFieldRoundTrips goes through the whole
// field table.
TEST_F(MyDbUtilRowsTest, GeneralRoundTripsEveryColumnAndUpdates) {
    MyGeneralAttribute* g = sampleGeneral(7);
    ASSERT_TRUE(db.insertGeneral(g));
    EXPECT_TRUE(db.isOpen()) << "inserts keep the connection open";
    // The same record again carries the same id 7, so the insert has to fail and leave an error
    // text. The size check below then shows that the refused insert added no second row.
    EXPECT_FALSE(db.insertGeneral(g)) << "duplicate primary key";
    EXPECT_FALSE(db.getLastError().empty());

    auto list = db.getGeneral();
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    // Points into list, which stays in scope for all the comparisons below.
    const MyGeneralAttribute* r = list->at(0);
    EXPECT_EQ(r->id, 7);
    EXPECT_EQ(r->key, "lord");
    EXPECT_EQ(r->description, g->description) << "outside text is bound, never spliced";
    EXPECT_EQ(r->attackType, 2);
    EXPECT_EQ(r->unlockValue, 600);
    EXPECT_EQ(r->nowLevel, 7);
    EXPECT_FLOAT_EQ(r->attackSpeed, 0.75f);
    EXPECT_EQ(r->attackRangeRun, 130);
    EXPECT_EQ(r->hpRun, 950);
    EXPECT_FLOAT_EQ(r->moveSpeedRun, 1.75f);
    EXPECT_FLOAT_EQ(r->critRun, 0.5f);
    EXPECT_EQ(r->attackEffectImage, "e");
    EXPECT_FLOAT_EQ(r->rateLv3, 1.5f);
    EXPECT_FLOAT_EQ(r->attrackEffectTime, 0.375f);
    EXPECT_EQ(r->bigPhoto, "lord-equipment.png");
    EXPECT_EQ(r->leaderShip, 12);
    EXPECT_EQ(r->experience, 345);
    EXPECT_EQ(r->currentHp, 800);
    EXPECT_EQ(r->leaderShipRun, 14);

    // Changes the record that was inserted, not the copy read back, so the new values can only
    // appear in a later read if updateGeneral wrote them to the row with id 7.
    g->experience = 999;
    g->lock = 2;
    ASSERT_TRUE(db.updateGeneral(g));
    EXPECT_FALSE(db.isOpen()) << "updates close after";
    // The connection has just been closed, so this read also shows that getGeneral opens it again
    // by itself.
    EXPECT_EQ(db.getGeneral()->at(0)->experience, 999);
    EXPECT_EQ(db.getGeneral()->at(0)->lock, 2);
    EXPECT_TRUE(db.deleteGeneral());
    EXPECT_FALSE(db.getGeneral().has_value()) << "no rows gives none";
}

// Stores one soldier, one enemy and one resource building side by side. Fields of the same kind
// get different values, such as x 3.5 and y 4.5, so two columns swapped in a writer or reader
// would show up.
TEST_F(MyDbUtilRowsTest, OtherPeopleTablesRoundTripTheirOwnColumns) {
    MySoliderAttribute* s = MySoliderAttribute::create();
    s->id = 2;
    s->photo = "archer-avatar.png";
    s->x = 3.5f;
    s->y = 4.5f;
    s->level = 2;
    s->hpIncrease = 1.5f;
    s->proLastTime = 2.5f;
    s->hp = 40;
    ASSERT_TRUE(db.insertSolider(s));
    EnemyAttribute* e = EnemyAttribute::create();
    e->id = 4;
    e->photo = "orc";
    e->uniquely = 17;
    e->x = 100.5f;
    e->node = 3;
    e->bigWayId = 2;
    e->smallWayId = 1;
    ASSERT_TRUE(db.insertEnemy(e));
    MyResourceAttribute* m = MyResourceAttribute::create();
    m->id = 1;
    m->x = 6;
    m->y = 7;
    m->currentHp = 55;
    m->hpLastTime = 0.5f;
    ASSERT_TRUE(db.insertResource(m));

    // The list is a temporary that ends with this statement. The pointer stays usable because the
    // record itself is in the autorelease pool until TearDown; draining the pool earlier in this
    // test would leave it dangling.
    const MySoliderAttribute* rs = db.getSolider()->at(0);
    EXPECT_EQ(rs->photo, "archer-avatar.png");
    EXPECT_FLOAT_EQ(rs->x, 3.5f);
    EXPECT_FLOAT_EQ(rs->y, 4.5f);
    EXPECT_EQ(rs->level, 2);
    EXPECT_FLOAT_EQ(rs->hpIncrease, 1.5f);
    EXPECT_FLOAT_EQ(rs->proLastTime, 2.5f);
    EXPECT_EQ(rs->hp, 40);
    const EnemyAttribute* re = db.getEnemy()->at(0);
    EXPECT_EQ(re->uniquely, 17);
    EXPECT_FLOAT_EQ(re->x, 100.5f);
    EXPECT_EQ(re->node, 3);
    EXPECT_EQ(re->bigWayId, 2);
    EXPECT_EQ(re->smallWayId, 1);
    const MyResourceAttribute* rm = db.getResource()->at(0);
    EXPECT_EQ(rm->x, 6);
    EXPECT_EQ(rm->y, 7);
    EXPECT_EQ(rm->currentHp, 55);
    EXPECT_FLOAT_EQ(rm->hpLastTime, 0.5f);

    s->level = 3;
    ASSERT_TRUE(db.updateSolider(s));
    EXPECT_EQ(db.getSolider()->at(0)->level, 3);
    EXPECT_TRUE(db.deleteSolider());
    EXPECT_FALSE(db.getSolider().has_value());
}

// All four items share id 1 and differ in type, so the inserts succeed only if the table tells
// items apart by the pair of id and type.
TEST_F(MyDbUtilRowsTest, EquipmentKeepsItsKindAndUpdatesByIdAndType) {
    for (int type = 1; type <= 4; ++type) {
        EquipmentBaseAttribute* item = createEquipmentOfType(type);
        item->id = 1;
        item->key = "item" + std::to_string(type) + ".png";
        item->damage = 2.5f;
        // Stores the type a second time in an unrelated column, which lets the loop below check
        // each row against itself, whatever order the rows come back in.
        item->range = type;
        item->addCrystalGet = 9;
        item->lock = 1;
        ASSERT_TRUE(db.insertEquip(item));
    }
    auto items = db.getEquip();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 4u);
    for (EquipmentBaseAttribute* item : *items) {
        EXPECT_EQ(item->range, item->type);
        EXPECT_FLOAT_EQ(item->damage, 2.5f);
        EXPECT_EQ(item->addCrystalGet, 9);
        EXPECT_EQ(item->key, "item" + std::to_string(item->type) + ".png");
    }
    // The cast succeeds only if the reader built the class that belongs to the stored type instead
    // of a plain base record. It relies on the rows coming back in insertion order, which puts
    // type 4 at index 3.
    EXPECT_NE(dynamic_cast<EquipmentAccessoryAttribute*>(items->at(3)), nullptr);

    // Index 2 is the item of type 3. Its lock goes from 1 to 3, a value no other row has.
    EquipmentBaseAttribute* arm = items->at(2);
    arm->lock = 3;
    ASSERT_TRUE(db.updateEquip(arm));
    int changed = 0;
    const auto after = db.getEquip();
    // Each comparison adds 0 or 1. An update that matched on id alone would change all four rows
    // and give 4 instead of 1.
    for (EquipmentBaseAttribute* item : *after) changed += item->lock == 3;
    EXPECT_EQ(changed, 1) << "only the item of that id and type";
    EXPECT_TRUE(db.deleteEquip());
    EXPECT_FALSE(db.getEquip().has_value());
}

// Runs through four groups of tables in turn: skills, the two link tables, equipment additions and
// level results. Each group uses its own tables, so a failure in one points at that group's reader
// or writer.
TEST_F(MyDbUtilRowsTest, SkillsLinksAdditionsAndLevelResults) {
    MySkillAttribute* skill = MySkillAttribute::create();
    skill->id = 11;
    skill->key = "fire";
    skill->enName = "Fire";
    skill->enDes = "Burns";
    skill->value = 1.5f;
    skill->coolingTime = 30;
    skill->shapeType = 3;
    skill->animationName = "burn";
    ASSERT_TRUE(db.insertSkill(skill));
    const MySkillAttribute* rs = db.getSkill()->at(0);
    EXPECT_EQ(rs->enName, "Fire");
    EXPECT_EQ(rs->enDes, "Burns");
    EXPECT_FLOAT_EQ(rs->value, 1.5f);
    EXPECT_FLOAT_EQ(rs->coolingTime, 30);
    EXPECT_EQ(rs->shapeType, 3);
    EXPECT_EQ(rs->animationName, "burn");

    // The arguments are the skill type, the people id and the skill id, in that order. The repeat
    // of the same three numbers must be refused, and the 7 read back next is the second argument.
    ASSERT_TRUE(db.insertMensSkill(1, 7, 11));
    EXPECT_FALSE(db.insertMensSkill(1, 7, 11));
    EXPECT_EQ(db.getMensSkill()->at(0)->peopleId, 7);
    EXPECT_TRUE(db.deleteMensSkill());
    EXPECT_FALSE(db.getMensSkill().has_value());

    // The RefPtrs keep the general and the helmet alive by themselves, since both are used for the
    // insert and again for the delete.
    fw::RefPtr<MyGeneralAttribute> g = sampleGeneral(7);
    fw::RefPtr<EquipmentBaseAttribute> helmet = createEquipmentOfType(1);
    helmet->id = 5;
    // The link row takes only keys from the two records: 7 from the general, type 1 and id 5 from
    // the helmet. The delete further down finds the row by the same pair.
    ASSERT_TRUE(db.insertGeneralsEquip(g, helmet));
    const GeneralsEquip* link = db.getGeneralsEquip()->at(0);
    EXPECT_EQ(link->generalid, 7);
    EXPECT_EQ(link->equiptypeid, 1);
    EXPECT_EQ(link->equipid, 5);
    ASSERT_TRUE(db.deleteGeneralsEquip(g, helmet));
    EXPECT_FALSE(db.getGeneralsEquip().has_value());

    EquipsAddition* add = EquipsAddition::create();
    add->equiptypeid = 3;
    add->equiptid = 2;
    add->soliderId = 1;
    add->attributId = 4;
    // A negative amount, so that a reader or writer that dropped the sign would be noticed.
    add->value = -2.5f;
    ASSERT_TRUE(db.insertEquipsAddition(add));
    EXPECT_FLOAT_EQ(db.getEquipsAddition()->at(0)->value, -2.5f);
    EXPECT_TRUE(db.deleteEquipsAddition());

    LevelResultData* result = LevelResultData::create();
    // Sets both level and id to 3.
    result->id = result->level = 3;
    result->star = 2;
    result->time = 95.5f;
    ASSERT_TRUE(db.insertEndLevelInfo(result));
    // Only star and crown change. The time is checked afterwards as well, because an update that
    // rewrites the row must carry the old 95.5 along.
    result->star = 3;
    result->crown = 1;
    ASSERT_TRUE(db.updateEndLevelInfo(result));
    const LevelResultData* rr = db.getEndLevelInfo()->at(0);
    EXPECT_EQ(rr->star, 3);
    EXPECT_EQ(rr->crown, 1);
    EXPECT_FLOAT_EQ(rr->time, 95.5f);
}

// Covers the tables whose readers give one value instead of a list. With no row, getOther gives an
// empty optional, getGameCount a null pointer and getSqlVersion 0, so callers have to handle three
// different forms of nothing.
TEST_F(MyDbUtilRowsTest, SingleRowTables) {
    EXPECT_FALSE(db.getOther().has_value());
    // Filled by position: 0.25 lands in sellRate, the second member, and 20 in proPrice, the
    // fifth. Reordering the struct's members would change what this line stores.
    ASSERT_TRUE(db.insertOther(OtherData{0.5f, 0.25f, 8, 0.75f, 20}));
    const auto other = db.getOther();
    ASSERT_TRUE(other.has_value());
    EXPECT_FLOAT_EQ(other->sellRate, 0.25f);
    EXPECT_FLOAT_EQ(other->proPrice, 20);

    EXPECT_EQ(db.getGameCount().get(), nullptr);
    fw::RefPtr<GameCount> count = GameCount::create();
    count->startTimes = 1;
    count->expansion4 = 2.5f;
    count->expansion6 = "x";
    ASSERT_TRUE(db.insertGameCount(count));
    count->startTimes = 2;
    ASSERT_TRUE(db.updateGameCount(count));
    fw::RefPtr<GameCount> read = db.getGameCount();
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->startTimes, 2);
    EXPECT_FLOAT_EQ(read->expansion4, 2.5f);
    EXPECT_EQ(read->expansion6, "x");

    EXPECT_EQ(db.getSqlVersion(), 0) << "a new database";
    // The version row must be inserted before it is updated. Reading 3 rather than 2 shows that
    // the update replaced the inserted value.
    ASSERT_TRUE(db.insertSqlVersion(2));
    ASSERT_TRUE(db.updateSqlVersion(3));
    EXPECT_EQ(db.getSqlVersion(), 3);
}

// Follows the balance from the record to the raw column and back. The members are music, sound,
// diamond and passedHurdle in that order, so the row 1, 0, 100, 4 means music on, sound off, a
// balance of 100 and hurdle 4.
TEST_F(MyDbUtilRowsTest, GlobalRowStoresTheBalanceProtected) {
    EXPECT_FALSE(db.insertGloble(GlobleData{1, 1, 0, 0})) << "a balance below 1 inserts nothing";
    EXPECT_FALSE(db.getGloble().has_value());
    ASSERT_TRUE(db.insertGloble(GlobleData{1, 0, 100, 4}));
    // The raw query goes by path and not through db, so the connection is closed first. The query
    // then sees the column text as it was stored, without getGloble undoing the protection.
    db.closeDb();
    const auto raw = dbtest::query(path, "select diamond from tb_setting_globle");
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0][0], DataSecurity::getDataSecurity()->encaptyDataText(100));

    auto g = db.getGloble();
    EXPECT_FALSE(db.isOpen()) << "getGloble closes after";
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->diamond, 100);
    EXPECT_EQ(g->music, 1);
    EXPECT_EQ(g->sound, 0);
    EXPECT_EQ(g->passedHurdle, 4);

    // Insert refuses a balance of 0 but update accepts it. The difference matters: a player who
    // spends everything must still be able to have that saved.
    ASSERT_TRUE(db.updateGloble(GlobleData{0, 1, 0, 5}));
    EXPECT_EQ(db.getGloble()->diamond, 0) << "\"0\" reads as 0";

    // A text for the diamond column and the balance getGloble must make of it.
    struct Case {
        std::string stored;
        int balance;
    };
    const std::string ledgerKey = DataSecurity::getDataSecurity()->ledgerKey();
    // The texts go into the column directly, past the writers, so only the reader decides. The
    // protected number of 250 plus one does not give a balance near 250 but 0, as does text that
    // is no number, while 77 in the older form is still read as 77.
    const Case cases[] = {
        {DataSecurity::getDataSecurity()->encaptyDataText(250), 250},
        {std::to_string(DataSecurity::getDataSecurity()->encaptyDataNum(250) + 1), 0},  // tampered
        {DataSecurity::getDataSecurity()->encaptyData(ledgerKey, "77"), 77},            // older form
        {"not a number", 0},
    };
    for (const Case& c : cases) {
        // Empties the table first, so that getGloble can find only this case's row.
        ASSERT_EQ(db.exeSql("delete from tb_setting_globle"), SQLITE_OK);
        // The text is spliced between single quotes, so a new case must not contain an apostrophe.
        ASSERT_EQ(db.exeSql("insert into tb_setting_globle values (1, 1, '" + c.stored + "', 0)"), SQLITE_OK);
        EXPECT_EQ(db.getGloble()->diamond, c.balance) << c.stored;
    }
}

// The gains and the spendings are separate tables that share one record type. Amounts of 0 are
// refused in both, and a negative gain is refused too, so the raw query below finds exactly two
// gains from four attempts.
TEST_F(MyDbUtilRowsTest, LedgerRowsAreProtectedSkippedAndDeletedById) {
    // Leaves the id unset, because the database assigns it. The record is pooled, so it can be
    // passed straight to an insert without anyone holding it.
    auto row = [](int coin, const char* why) {
        ConsumerRecords* r = ConsumerRecords::create();
        r->coin = coin;
        r->content = why;
        r->createTime = "24-01-02 03:04:05";
        r->timestamp = "1704164645123";
        return r;
    };
    EXPECT_FALSE(db.insertAddRecords(row(0, "nothing")));
    EXPECT_FALSE(db.insertAddRecords(row(-5, "negative gain")));
    ASSERT_TRUE(db.insertAddRecords(row(100, "init add diamond ")));
    ASSERT_TRUE(db.insertAddRecords(row(30, "win level")));
    EXPECT_FALSE(db.insertConsumerRecords(row(0, "free")));
    ASSERT_TRUE(db.insertConsumerRecords(row(50, "buy general")));
    db.closeDb();
    // Ordered by id, so the first row is the first accepted gain, the one of 100.
    const auto raw = dbtest::query(path, "select coin from tb_add_records order by id");
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0][0], DataSecurity::getDataSecurity()->encaptyDataText(100));

    auto gains = db.getAddRecords();
    EXPECT_FALSE(db.isOpen());
    ASSERT_TRUE(gains.has_value());
    ASSERT_EQ(gains->size(), 2u);
    EXPECT_EQ(gains->at(0)->coin, 100);
    EXPECT_EQ(gains->at(0)->content, "init add diamond ");
    EXPECT_EQ(gains->at(1)->timestamp, "1704164645123");
    EXPECT_NE(gains->at(0)->id, gains->at(1)->id) << "ids come from the database";
    // Deleting needs a record that was read back, since the one passed to the insert was made
    // without the id the database chose. With the first gain gone, only the win level row is left.
    ASSERT_TRUE(db.deleteAddRecords(gains->at(0)));
    auto left = db.getAddRecords();
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->at(0)->content, "win level");

    // The spendings have kept their row although a gain was just deleted.
    auto spent = db.getConsumerRecords();
    ASSERT_EQ(spent->size(), 1u);
    EXPECT_EQ(spent->at(0)->coin, 50);
    ASSERT_TRUE(db.deleteConsumerRecords(spent->at(0)));
    EXPECT_FALSE(db.getConsumerRecords().has_value());
}

// Transactions nest: a begin inside a running one adds a level, and only the commit that matches
// the first begin ends it. Until then an operation that would close the connection leaves it open.
TEST_F(MyDbUtilRowsTest, TransactionDefersCloseAndRollsBack) {
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.insertSqlVersion(1));
    ASSERT_TRUE(db.updateSqlVersion(2)) << "an operation that closes after";
    EXPECT_TRUE(db.isOpen()) << "the close waits for the end of the transaction";
    ASSERT_TRUE(db.beginTransaction());
    // Ends the inner level only, so inTransaction still holds and the connection stays open until
    // the next commit.
    ASSERT_TRUE(db.commitTransaction()) << "inner commit";
    EXPECT_TRUE(db.inTransaction());
    ASSERT_TRUE(db.commitTransaction());
    EXPECT_FALSE(db.isOpen()) << "the deferred close happens at commit";
    EXPECT_FALSE(dbtest::beginsWithSql(path));
    EXPECT_EQ(db.getSqlVersion(), 2);

    // The insert itself succeeds, so the missing row afterwards is due to the rollback.
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.insertMensSkill(1, 1, 1));
    db.rollbackTransaction();
    EXPECT_FALSE(db.getMensSkill().has_value());
}

// The two running tables get a row each and the version table gets 3, which shows what
// clearAllRunning empties and what it must leave alone.
TEST_F(MyDbUtilRowsTest, ClearTableTakesOnlyTheGamesTablesAndSnapshotClears) {
    ASSERT_EQ(db.exeSql("insert into tb_running_realdata (hurdle) values (3)"), SQLITE_OK);
    ASSERT_EQ(db.exeSql("insert into tb_running_resource (id) values (1)"), SQLITE_OK);
    ASSERT_TRUE(db.insertSqlVersion(3));
    // The name does begin with a known table, but the whole string has to match. SQLite's own
    // catalogue, tried next, is refused as well.
    EXPECT_FALSE(db.clearTable("tb_sql_version; drop table tb_setting_general"));
    EXPECT_FALSE(db.clearTable("sqlite_master"));
    db.clearAllRunning();
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(dbtest::query(path, "select * from tb_running_realdata").empty());
    EXPECT_TRUE(dbtest::query(path, "select * from tb_running_resource").empty());
    EXPECT_EQ(db.getSqlVersion(), 3);
    EXPECT_TRUE(db.clearTable("tb_sql_version"));
    EXPECT_EQ(db.getSqlVersion(), 0);
    // exeSql reports failure through the SQLite result code, and the text for it is then available
    // from getLastError.
    EXPECT_NE(db.exeSql("insert into no_such_table values (1)"), SQLITE_OK);
    EXPECT_NE(db.getLastError().find("no_such_table"), std::string::npos);
}

// Every settings field of every field-driven table: written with a value of
// its own, read back, compared field by field.
template <class R>
const stored::Fields<R>& settingFields() {
    // A function-local static exists once per record type and is built on the first call, so the
    // returned reference stays valid for the whole run. Code that wants to change the list must
    // copy it.
    static const stored::Fields<R> fields = stored::withFlags(stored::fieldsOf<R>(), stored::kSetting);
    return fields;
}

// Insert receives the filled record by reference; read must return a plain pointer, or null for no
// row. What read points to has to outlive the call, so the callers store the result outside their
// lambda. A failed ASSERT returns from this helper only, and the calling test goes on with the
// next table.
template <class R, class Insert, class Read>
void roundTrip(const char* table, Insert insert, Read read) {
    fw::RefPtr<R> written = fw::RefPtr<R>::adopt(new R());
    fieldtest::fillDistinct(*written, settingFields<R>());
    ASSERT_TRUE(insert(*written)) << table;
    const R* got = read();
    ASSERT_NE(got, nullptr) << table;
    fieldtest::expectSameFields(*written, *got, settingFields<R>(), table);
}

// Null stands for both a missing list and an empty one. The pointer belongs to the list, so the
// list must outlive its use.
template <class R>
const R* firstOf(const std::optional<fw::Vector<R>>& list) {
    return list && !list->empty() ? list->at(0) : nullptr;
}

// Each read lambda assigns to a member of lists and passes the result of that assignment on. This
// is a reference to the member and not a temporary, so the pointer from firstOf stays good while
// roundTrip compares.
TEST_F(MyDbUtilRowsTest, EveryStoredFieldRoundTrips) {
    using G = MyGeneralAttribute;
    using S = MySoliderAttribute;
    using E = EnemyAttribute;
    using M = MyResourceAttribute;
    using Eq = EquipmentBaseAttribute;
    using K = MySkillAttribute;
    using A = EquipsAddition;
    using L = LevelResultData;
    roundTrip<G>(
        "general", [&](const G& r) { return db.insertGeneral(&r); },
        [&] { return firstOf(lists.general = db.getGeneral()); });
    roundTrip<S>(
        "soldier", [&](const S& r) { return db.insertSolider(&r); },
        [&] { return firstOf(lists.soldier = db.getSolider()); });
    roundTrip<E>(
        "enemy", [&](const E& r) { return db.insertEnemy(&r); },
        [&] { return firstOf(lists.enemy = db.getEnemy()); });
    roundTrip<M>(
        "resource", [&](const M& r) { return db.insertResource(&r); },
        [&] { return firstOf(lists.resource = db.getResource()); });
    roundTrip<Eq>(
        "equip", [&](const Eq& r) { return db.insertEquip(&r); },
        [&] { return firstOf(lists.equip = db.getEquip()); });
    roundTrip<K>(
        "skill", [&](const K& r) { return db.insertSkill(&r); },
        [&] { return firstOf(lists.skill = db.getSkill()); });
    roundTrip<A>(
        "addition", [&](const A& r) { return db.insertEquipsAddition(&r); },
        [&] { return firstOf(lists.addition = db.getEquipsAddition()); });
    roundTrip<L>(
        "level result", [&](const L& r) { return db.insertEndLevelInfo(&r); },
        [&] { return firstOf(lists.result = db.getEndLevelInfo()); });
    roundTrip<MensSkill>(
        "mens skill",
        [&](const MensSkill& r) { return db.insertMensSkill(r.skillTypeId, r.peopleId, r.skillId); },
        [&] { return firstOf(lists.mensSkill = db.getMensSkill()); });
    // The writer wants a general and an item instead of the link record, so both are built here
    // with just the keys that the link row needs; the type comes from createEquipmentOfType.
    roundTrip<GeneralsEquip>(
        "worn",
        [&](const GeneralsEquip& r) {
            fw::RefPtr<G> general = G::create();
            general->id = r.generalid;
            fw::RefPtr<Eq> item = createEquipmentOfType(r.equiptypeid);
            item->id = r.equipid;
            return db.insertGeneralsEquip(general, item);
        },
        [&] { return firstOf(lists.worn = db.getGeneralsEquip()); });
    // Declared outside the lambda because getGameCount returns a counted pointer: a local one
    // would release the record before roundTrip could compare it.
    fw::RefPtr<GameCount> count;
    roundTrip<GameCount>(
        "game count", [&](const GameCount& r) { return db.insertGameCount(&r); },
        [&] {
            count = db.getGameCount();
            return count.get();
        });

    // OtherData and GlobleData are plain values without reference counting, so they are written,
    // read and compared here instead of through roundTrip.
    OtherData other;
    fieldtest::fillDistinct(other, settingFields<OtherData>());
    ASSERT_TRUE(db.insertOther(other));
    const std::optional<OtherData> readOther = db.getOther();
    ASSERT_TRUE(readOther.has_value());
    fieldtest::expectSameFields(other, *readOther, settingFields<OtherData>(), "other");

    // The balance and the ledgers' amounts go through their protection.
    GlobleData globle;
    fieldtest::fillDistinct(globle, settingFields<GlobleData>());
    ASSERT_TRUE(db.insertGloble(globle));
    std::optional<GlobleData> readGloble = db.getGloble();
    ASSERT_TRUE(readGloble.has_value());
    fieldtest::expectSameFields(globle, *readGloble, settingFields<GlobleData>(), "globle");
    fieldtest::fillDistinct(globle, settingFields<GlobleData>());
    // Makes the balance differ from the inserted one even if fillDistinct hands out the same
    // values again, so an update that did nothing would fail.
    globle.diamond += 1;
    ASSERT_TRUE(db.updateGloble(globle));
    readGloble = db.getGloble();
    ASSERT_TRUE(readGloble.has_value());
    fieldtest::expectSameFields(globle, *readGloble, settingFields<GlobleData>(), "globle updated");

    // The ids are the database's; every other ledger column round-trips.
    stored::Fields<ConsumerRecords> ledger = settingFields<ConsumerRecords>();
    // Works on a copy of the field list, so the shared one from settingFields keeps its id. The
    // same shortened list is used for filling and for comparing, which leaves the id out of both.
    std::erase_if(ledger,
                  [](const stored::Field<ConsumerRecords>& f) { return f.name == std::string("id"); });
    fw::RefPtr<ConsumerRecords> entry = ConsumerRecords::create();
    fieldtest::fillDistinct(*entry, ledger);
    ASSERT_TRUE(db.insertAddRecords(entry));
    ASSERT_TRUE(db.insertConsumerRecords(entry));
    const auto gains = db.getAddRecords();
    const auto spendings = db.getConsumerRecords();
    ASSERT_TRUE(firstOf(gains) && firstOf(spendings));
    fieldtest::expectSameFields(*entry, *firstOf(gains), ledger, "gains");
    fieldtest::expectSameFields(*entry, *firstOf(spendings), ledger, "spendings");
}

// The stored tables' columns (the unused expansion columns aside) are the
// record's settings fields: a field added to one and not the other fails.
template <class R>
void expectTableColumns(const std::string& dbPath, const std::string& table) {
    std::set<std::string> stored;
    for (const auto& row : dbtest::query(dbPath, "select name from pragma_table_info('" + table + "')")) {
        const std::string& name = row[0];
        // A find from position 0 that returns 0 means the name starts with the prefix. A column
        // called expansioninteger1 is skipped, while one called expansion4 lacks the type word and
        // is still compared.
        const bool unused = name.rfind("expansioninteger", 0) == 0 || name.rfind("expansionfloat", 0) == 0 ||
                            name.rfind("expansiontext", 0) == 0;
        if (!unused) stored.insert(name);
    }
    // Both sides are sets, so the order of the columns does not matter, only their names.
    EXPECT_EQ(stored, fieldtest::columnsOf(settingFields<R>())) << table;
}

TEST_F(MyDbUtilRowsTest, SettingsTablesHoldExactlyTheRecordsFields) {
    // Nothing has been written yet, so the tables must already exist once MyDbUtil has been
    // constructed.
    db.closeDb();
    expectTableColumns<MyGeneralAttribute>(path, "tb_setting_general");
    expectTableColumns<MySoliderAttribute>(path, "tb_setting_solider");
    expectTableColumns<EnemyAttribute>(path, "tb_setting_enemy");
    expectTableColumns<MyResourceAttribute>(path, "tb_setting_resource");
    expectTableColumns<EquipmentBaseAttribute>(path, "tb_setting_equip");
    expectTableColumns<MySkillAttribute>(path, "tb_setting_skill");
    expectTableColumns<MensSkill>(path, "tb_setting_mensskill");
    expectTableColumns<GeneralsEquip>(path, "tb_setting_generalsequip");
    // The table's name has three t's in a row; any other spelling would find no columns.
    expectTableColumns<EquipsAddition>(path, "tb_settting_equipsaddition");
    expectTableColumns<LevelResultData>(path, "tb_setting_endlevelinfo");
    expectTableColumns<OtherData>(path, "tb_setting_other");
    expectTableColumns<GameCount>(path, "tb_game_count");
    expectTableColumns<GlobleData>(path, "tb_setting_globle");
    expectTableColumns<ConsumerRecords>(path, "tb_add_records");
    expectTableColumns<ConsumerRecords>(path, "tb_consumer_records");
}

// Uses a database in memory and no fixture, because the functions tested are static and need only
// a statement standing on a row.
TEST(MyDbUtilColumns, ReadersByNameAndIsNumber) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "select 7 as a, 2.5 as b, 'x' as c, null as d", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The readers look a column up by name among the first n, so they need the count along with
    // the statement. A name that is not found gives 0 or an empty text, not an error.
    const int n = sqlite3_column_count(st);
    EXPECT_EQ(MyDbUtil::getInt(st, n, "a"), 7);
    EXPECT_DOUBLE_EQ(MyDbUtil::getFloat(st, n, "b"), 2.5);
    EXPECT_EQ(MyDbUtil::getText(st, n, "c"), "x");
    EXPECT_EQ(MyDbUtil::getText(st, n, "d"), "") << "null text";
    EXPECT_EQ(MyDbUtil::getText(st, n, "missing"), "");
    EXPECT_EQ(MyDbUtil::getInt(st, n, "missing"), 0);
    EXPECT_DOUBLE_EQ(MyDbUtil::getFloat(st, n, "missing"), 0.0);
    // The statement has to be finalized first, since sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(st);
    sqlite3_close(raw);

    // An empty text passes because it contains no character that is not a digit, so a caller that
    // needs a value must check for emptiness itself. A sign counts as a non-digit.
    EXPECT_TRUE(MyDbUtil::isNumber(""));
    EXPECT_TRUE(MyDbUtil::isNumber("0123"));
    EXPECT_FALSE(MyDbUtil::isNumber("12a"));
    EXPECT_FALSE(MyDbUtil::isNumber("-1"));
}

}  // namespace
