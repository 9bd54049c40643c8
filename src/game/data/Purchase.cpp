/*
 * Runs a diamond purchase for three kinds of item through one shared template. Each public
 * function supplies the ledger reason and the MyDbUtil member that writes its row; buy() checks
 * lock and balance, storePurchase() does the database work, and buy() then updates the model. The
 * in-memory balance and global row change only after the commit, so a refused write leaves them as
 * they were.
 */
#include "game/data/Purchase.h"

#include <string>

#include "game/data/DataModel.h"
#include "game/data/DiamondLedger.h"
#include "game/data/GameTerms.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kTag = "Purchase";

// Writes the spending and the item's owned row in one transaction; true once
// committed. The row is written from the item itself, so its lock reads
// owned only for that write.
template <class Item>
bool storePurchase(DataModel& model, Item& item, const GlobleData& global, const std::string& reason,
                   bool (MyDbUtil::*writeRow)(const Item*)) {
    MyDbUtil* db = model.dbUtil;
    if (!db || !db->beginTransaction()) {
        FW_LOGW(kTag, "%s: no transaction (%s); nothing bought", reason.c_str(),
                db ? db->getLastError().c_str() : "no database");
        return false;
    }
    // The ledger row is built before the transaction's writes, from the item's price and the
    // reason.
    const fw::RefPtr<ConsumerRecords> spending = ledger::stampedRow(item.unlockValue, reason);
    item.lock = kLockOwned;
    // The writes run in this order and stop at the first that fails, which leads to the rollback
    // below.
    const bool written =
        db->insertConsumerRecords(spending.get()) && db->updateGloble(global) && (db->*writeRow)(&item);
    // Restoring kLockLocked is correct because buy() lets no other lock value through; after a
    // commit buy() sets the owned lock again.
    item.lock = kLockLocked;
    if (written && db->commitTransaction()) return true;
    // A failed commit also lands here; the error text is read before the rollback is issued.
    FW_LOGW(kTag, "%s: not stored (%s); nothing bought", reason.c_str(), db->getLastError().c_str());
    db->rollbackTransaction();
    return false;
}

template <class Item>
PurchaseResult buy(DataModel& model, Item& item, const std::string& reason,
                   bool (MyDbUtil::*writeRow)(const Item*)) {
    if (item.lock != kLockLocked) {
        FW_LOGW(kTag, "%s: item %d is not for sale (lock %d)", reason.c_str(), item.id, item.lock);
        return PurchaseResult::Failed;
    }
    if (!ledger::canSpend(model.diamond, item.unlockValue, reason)) return PurchaseResult::TooPoor;
    // A separate row carries the new balance while the model keeps the old: with 50 diamonds and a
    // price of 30, it holds 20 and model.diamond stays 50 until stored.
    const GlobleData global = ledger::globalRow(model, model.diamond - item.unlockValue);
    if (!storePurchase(model, item, global, reason, writeRow)) return PurchaseResult::Failed;
    model.diamond = global.diamond;
    model.globleData = global;
    item.lock = kLockOwned;
    return PurchaseResult::Bought;
}

}  // namespace

PurchaseResult buyGeneral(DataModel& model, MyGeneralAttribute& general) {
    return buy(model, general, "buy general", &MyDbUtil::updateGeneral);
}

PurchaseResult buySolider(DataModel& model, MySoliderAttribute& soldier) {
    return buy(model, soldier, "buy solider", &MyDbUtil::updateSolider);
}

PurchaseResult buyEquip(DataModel& model, EquipmentBaseAttribute& equipment) {
    // The type changes the ledger reason alone; accessories are stored by the same updateEquip.
    const std::string reason = equipment.type == kEquipAccessory ? "buy accessory" : "buy equip";
    return buy(model, equipment, reason, &MyDbUtil::updateEquip);
}
