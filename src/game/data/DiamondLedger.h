// DiamondLedger: the rules and rows of a change of the diamond balance,
// shared by DataModel's gains and spendings and by a purchase that writes
// them inside its own transaction. Nothing here touches the model or the
// database; the callers store what these build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/records/RunTimeRecords.h"
#include "platform/base/RefPtr.h"

class DataModel;

namespace ledger {

// Whether `amount` may be added to / spent from `balance`. A change must be
// above 0 and keep the balance inside [0, INT_MAX]; a refusal other than a
// too low balance for a spending (the ordinary one, silent) is a caller's
// fault or tampering and logs one line with the values.
[[nodiscard]] bool canGain(int balance, int amount, const std::string& reason);
[[nodiscard]] bool canSpend(int balance, int amount, const std::string& reason);

// An amount or balance as the service writes it: decimal digits only,
// without a sign, blanks or a leading zero ("0" itself aside), at most
// INT_MAX. Anything else ("abc", " 120", "12abc", a number on a line of its
// own, "0120", "99999999999") is none: an answer that says no figure, so
// the balance must not be taken from it.
[[nodiscard]] std::optional<int> canonicalAmount(std::string_view text);

// A new ledger row of `amount` for `reason`, stamped with the clock's now
// (createTime to the second, timestamp in milliseconds).
[[nodiscard]] fw::RefPtr<ConsumerRecords> stampedRow(int amount, const std::string& reason);

// The global row the model stores: its music and sound switches and its
// progress, with `diamond` as the balance.
[[nodiscard]] GlobleData globalRow(const DataModel& model, int diamond);

}  // namespace ledger
