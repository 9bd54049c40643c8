// DataModel: the diamond ledger. Every change of the balance writes one
// ledger row (a gain or a spending, waiting for upload) and stores the new
// balance, protected, in the global row.
#include <string>

#include "game/data/DataModel.h"
#include "game/data/DiamondLedger.h"
#include "game/persistence/MyDbUtil.h"

bool DataModel::addSomeDiamond(int amount, const std::string& reason) {
    if (!ledger::canGain(diamond, amount, reason)) return false;
    diamond += amount;
    recordLedgerRow(true, amount, reason);
    updateGlob();
    return true;
}

bool DataModel::consumption(int amount, const std::string& reason) {
    if (!ledger::canSpend(diamond, amount, reason)) return false;
    diamond -= amount;
    recordLedgerRow(false, amount, reason);
    updateGlob();
    return true;
}

void DataModel::recordLedgerRow(bool gain, int amount, const std::string& reason) {
    const fw::RefPtr<ConsumerRecords> row = ledger::stampedRow(amount, reason);
    if (gain) {
        dbUtil->insertAddRecords(row.get());
    } else {
        dbUtil->insertConsumerRecords(row.get());
    }
}

void DataModel::updateGlob() {
    globleData = ledger::globalRow(*this, diamond);
    dbUtil->updateGloble(*globleData);
}
