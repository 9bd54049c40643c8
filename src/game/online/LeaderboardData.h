// One entry of a leaderboard answer: the player's own ("mine") or one of
// the listed items. The field names are the answer's element names.
#pragma once

#include <span>
#include <string>

#include "game/online/RecordFields.h"
#include "platform/base/Ref.h"

class LeaderboardData : public fw::Ref {
public:
    LeaderboardData() = default;  // every field empty
    static LeaderboardData* create() { return fw::autoreleased(new LeaderboardData()); }

    std::string rownum;  // the rank, "1" is first
    std::string leaderboard_key, score, user_id, nickname, submit_date, create_time_long;

    // The seven fields in order.
    static std::span<const RecordField<LeaderboardData>> fields();
};
