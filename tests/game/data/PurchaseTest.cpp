// A purchase on the model and game.db: one transaction for the spending and
// the unlocked row, and the model changed only once it is committed.
#include <functional>
#include <string>

#include "ModelFixture.h"
#include "game/data/GameTerms.h"
#include "game/data/Purchase.h"

namespace {

using modeltest::ModelTest;

// One item of the fixture's attributes for sale, by kind.
struct Item {
    const char* what;
    int price;
    const char* reason;
    std::function<int&(DataModel*)> lock;           // the item's lock in the model
    std::function<PurchaseResult(DataModel*)> buy;  // buys it
    const char* storedLock;                         // its stored lock
};

const Item kItems[] = {
    {"general", 300, "buy general", [](DataModel* m) -> int& { return m->getMyGeneralAttribute(2)->lock; },
     [](DataModel* m) { return buyGeneral(*m, *m->getMyGeneralAttribute(2)); },
     "select lock from tb_setting_general where id=2"},
    {"soldier", 50, "buy solider", [](DataModel* m) -> int& { return m->getMySoliderAttribute(2)->lock; },
     [](DataModel* m) { return buySolider(*m, *m->getMySoliderAttribute(2)); },
     "select lock from tb_setting_solider where id=2"},
    {"helmet", 30, "buy equip",
     [](DataModel* m) -> int& { return m->getEquipmentData(1, kEquipHelmet)->lock; },
     [](DataModel* m) { return buyEquip(*m, *m->getEquipmentData(1, kEquipHelmet)); },
     "select lock from tb_setting_equip where id=1 and type=1"},
    {"accessory", 90, "buy accessory",
     [](DataModel* m) -> int& { return m->getEquipmentData(1, kEquipAccessory)->lock; },
     [](DataModel* m) { return buyEquip(*m, *m->getEquipmentData(1, kEquipAccessory)); },
     "select lock from tb_setting_equip where id=1 and type=4"},
};

class PurchaseTest : public ModelTest {
protected:
    // The balance set in the model and stored, the database closed (so the
    // file is at rest).
    DataModel* startWith(int diamonds) {
        DataModel* m = start();
        m->diamond = diamonds;
        m->updateGlob();
        return m;
    }
    [[nodiscard]] std::string storedDiamond() const {
        return query("select diamond from tb_setting_globle")[0][0];
    }
    [[nodiscard]] static std::string protectedText(int diamonds) {
        return DataSecurity::getDataSecurity()->encaptyDataText(diamonds);
    }
};

// With exactly the price: bought, the balance 0 in the model and in the file,
// one spending row with the item's reason, the row unlocked for good.
TEST_F(PurchaseTest, ThePriceExactlyBuysTheItem) {
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.what);
        DataModel* m = startWith(item.price);
        ASSERT_EQ(item.lock(m), kLockLocked);
        const int spendings = count("tb_consumer_records");

        EXPECT_EQ(item.buy(m), PurchaseResult::Bought);
        EXPECT_EQ(item.lock(m), kLockOwned);
        EXPECT_EQ(m->diamond, 0);
        ASSERT_TRUE(m->globleData);
        EXPECT_EQ(m->globleData->diamond, 0);
        EXPECT_EQ(storedDiamond(), protectedText(0));
        EXPECT_EQ(query(item.storedLock)[0][0], "1");
        ASSERT_EQ(count("tb_consumer_records"), spendings + 1);
        const auto last = m->dbUtil->getConsumerRecords()->back();
        EXPECT_EQ(last->content, item.reason);
        EXPECT_EQ(last->coin, item.price);

        EXPECT_EQ(item.buy(m), PurchaseResult::Failed) << "an owned item is not for sale";
        EXPECT_EQ(count("tb_consumer_records"), spendings + 1);
        DataModel* again = restart();
        EXPECT_EQ(again->diamond, 0);
        EXPECT_EQ(item.lock(again), kLockOwned);
    }
}

// One diamond short: refused as too poor, and neither the model nor the
// file changes.
TEST_F(PurchaseTest, OneDiamondShortChangesNothing) {
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.what);
        DataModel* m = startWith(item.price - 1);
        m->dbUtil->closeDb();
        const std::string file = swtest::readFile(dbPath());

        EXPECT_EQ(item.buy(m), PurchaseResult::TooPoor);
        EXPECT_EQ(item.lock(m), kLockLocked);
        EXPECT_EQ(m->diamond, item.price - 1);
        EXPECT_EQ(m->globleData->diamond, item.price - 1);
        m->dbUtil->closeDb();
        EXPECT_EQ(swtest::readFile(dbPath()), file);
    }
}

// Each write of the purchase refused in turn (a failing statement): the
// transaction is rolled back whole, the model keeps its balance and the
// item its lock, and the file is as before.
TEST_F(PurchaseTest, ARefusedWriteLeavesModelAndFileUntouched) {
    const char* refusals[] = {"before insert on tb_consumer_records", "before update on tb_setting_globle",
                              "before update on tb_setting_solider"};
    const Item& soldier = kItems[1];
    DataModel* m = startWith(soldier.price + 5);
    for (const char* refusal : refusals) {
        SCOPED_TRACE(refusal);
        ASSERT_EQ(m->dbUtil->exeSql(std::string("create trigger refuse ") + refusal +
                                    " begin select raise(abort, 'refused'); end"),
                  0);
        m->dbUtil->closeDb();
        const std::string file = swtest::readFile(dbPath());

        EXPECT_EQ(soldier.buy(m), PurchaseResult::Failed);
        EXPECT_EQ(soldier.lock(m), kLockLocked);
        EXPECT_EQ(m->diamond, soldier.price + 5);
        EXPECT_EQ(m->globleData->diamond, soldier.price + 5);
        m->dbUtil->closeDb();
        EXPECT_EQ(swtest::readFile(dbPath()), file);
        ASSERT_EQ(m->dbUtil->exeSql("drop trigger refuse"), 0);
    }
    // Once the writes go through, the same purchase does.
    EXPECT_EQ(soldier.buy(m), PurchaseResult::Bought);
    EXPECT_EQ(m->diamond, 5);
    EXPECT_EQ(storedDiamond(), protectedText(5));
    EXPECT_EQ(query(soldier.storedLock)[0][0], "1");
}

}  // namespace
