/*
 * Links each element name to its record member; the table is static because the returned span only
 * points to it.
 */
#include "game/online/LeaderboardData.h"

std::span<const RecordField<LeaderboardData>> LeaderboardData::fields() {
    using L = LeaderboardData;
    static const RecordField<L> table[] = {
        {"rownum", &L::rownum},
        {"leaderboard_key", &L::leaderboard_key},
        {"score", &L::score},
        {"user_id", &L::user_id},
        {"nickname", &L::nickname},
        {"submit_date", &L::submit_date},
        {"create_time_long", &L::create_time_long},
    };
    return table;
}
