// DataModel: the diamond ledger. Every change of the balance writes one
// ledger row (a gain or a spending, waiting for upload) and stores the new
// balance, protected, in the global row.
#include <climits>
#include <string>

#include "game/data/DataModel.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Clock.h"

namespace {

// The balance after a change, held in the int range.
int clampedBalance(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

bool DataModel::addSomeDiamond(int amount, const std::string& reason) {
    diamond = clampedBalance(static_cast<long long>(diamond) + amount);
    recordLedgerRow(true, amount, reason);
    updateGlob();
    return true;
}

bool DataModel::consumption(int amount, const std::string& reason) {
    if (diamond < amount) return false;
    diamond = clampedBalance(static_cast<long long>(diamond) - amount);
    recordLedgerRow(false, amount, reason);
    updateGlob();
    return true;
}

void DataModel::recordLedgerRow(bool gain, int amount, const std::string& reason) {
    const long long millis = fw::Clock::nowMillis();
    fw::RefPtr<ConsumerRecords> row = ConsumerRecords::create();
    row->coin = amount;
    row->content = reason;
    row->createTime = fw::Clock::formatLocal(millis, "%y-%m-%d %H:%M:%S");
    row->timestamp = std::to_string(millis);
    if (gain) {
        dbUtil->insertAddRecords(row);
    } else {
        dbUtil->insertConsumerRecords(row);
    }
}

void DataModel::updateGlob() {
    if (!globleData) globleData.emplace();
    globleData->diamond = diamond;
    globleData->music = musicSwitch;
    globleData->sound = soundSwitch;
    globleData->passedHurdle = passedHurdle;
    dbUtil->updateGloble(*globleData);
}
