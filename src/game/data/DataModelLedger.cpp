// DataModel: the diamond ledger. Every change of the balance writes one
// ledger row (a gain or a spending, waiting for upload) and stores the new
// balance, protected, in the global row.
#include <climits>
#include <string>

#include "game/data/DataModel.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kTag = "LEDGER";

// A change must move the balance by a positive amount and keep it inside
// [0, INT_MAX]; anything else is a caller's fault or tampering and would
// either book money out of nothing or wrap the balance.
bool acceptable(const char* what, int balance, int amount, long long next, const std::string& reason) {
    if (amount <= 0) {
        FW_LOGW(kTag, "%s of %d (\"%.60s\") refused: amounts must be above 0", what, amount, reason.c_str());
        return false;
    }
    if (next < 0 || next > INT_MAX) {
        FW_LOGW(kTag, "%s of %d (\"%.60s\") refused: the balance %d would leave the range 0..%d", what, amount,
                reason.c_str(), balance, INT_MAX);
        return false;
    }
    return true;
}

}  // namespace

bool DataModel::addSomeDiamond(int amount, const std::string& reason) {
    const long long next = static_cast<long long>(diamond) + amount;
    if (!acceptable("gain", diamond, amount, next, reason)) return false;
    diamond = static_cast<int>(next);
    recordLedgerRow(true, amount, reason);
    updateGlob();
    return true;
}

bool DataModel::consumption(int amount, const std::string& reason) {
    const long long next = static_cast<long long>(diamond) - amount;
    if (amount > 0 && next < 0) return false;  // not enough diamonds: the ordinary refusal
    if (!acceptable("spending", diamond, amount, next, reason)) return false;
    diamond = static_cast<int>(next);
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
