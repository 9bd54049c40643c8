/*
 * Checks a balance change and builds the records for it, without carrying it out. A caller asks
 * canGain or canSpend first; both compute the next balance in 64 bits, so the sum cannot overflow,
 * and pass it to acceptable(). Once the caller has changed the balance, stampedRow and globalRow
 * supply what it stores. canonicalAmount is independent of these and reads a figure from text.
 */
#include "game/data/DiamondLedger.h"

#include <climits>

#include "game/data/DataModel.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace ledger {

namespace {

constexpr const char* kTag = "LEDGER";

bool acceptable(const char* what, int balance, int amount, long long next, const std::string& reason) {
    if (amount <= 0) {
        FW_LOGW(kTag, "%s of %d (\"%.60s\") refused: amounts must be above 0", what, amount, reason.c_str());
        return false;
    }
    if (next < 0 || next > INT_MAX) {
        FW_LOGW(kTag, "%s of %d (\"%.60s\") refused: the balance %d would leave the range 0..%d", what,
                amount, reason.c_str(), balance, INT_MAX);
        return false;
    }
    return true;
}

}  // namespace

bool canGain(int balance, int amount, const std::string& reason) {
    return acceptable("gain", balance, amount, static_cast<long long>(balance) + amount, reason);
}

bool canSpend(int balance, int amount, const std::string& reason) {
    const long long next = static_cast<long long>(balance) - amount;
    // A plain shortage, such as 30 from a balance of 20, returns before acceptable() can log it;
    // amounts of 0 or below go on and are logged.
    if (amount > 0 && next < 0) return false;
    return acceptable("spending", balance, amount, next, reason);
}

std::optional<int> canonicalAmount(std::string_view text) {
    // INT_MAX has ten digits, so the length limit keeps value far inside long long; 2147483648
    // still passes here and is refused after the loop.
    if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

fw::RefPtr<ConsumerRecords> stampedRow(int amount, const std::string& reason) {
    // One clock reading feeds both stamps, so they name the same moment.
    const long long millis = fw::Clock::nowMillis();
    fw::RefPtr<ConsumerRecords> row = ConsumerRecords::create();
    row->coin = amount;
    row->content = reason;
    row->createTime = fw::Clock::formatLocal(millis, "%y-%m-%d %H:%M:%S");
    row->timestamp = std::to_string(millis);
    return row;
}

GlobleData globalRow(const DataModel& model, int diamond) {
    GlobleData row;
    row.diamond = diamond;
    row.music = DataModel::musicSwitch;
    row.sound = model.soundSwitch;
    row.passedHurdle = model.passedHurdle;
    return row;
}

}  // namespace ledger
