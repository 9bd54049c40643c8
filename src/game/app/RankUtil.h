// RankUtil: sends the player's scores to the maker's leaderboards. A score
// is sent without a handler: the answer is not read, and a failed
// submission goes unnoticed (the scores are recomputed and sent again after
// the next level).
#pragma once

#include <string>

#include "platform/base/Ref.h"

class CCHttpRequest;

class RankUtil : public fw::Ref {
public:
    // Leaderboard keys of the four scores.
    static constexpr const char* kMoneyBoard = "1346919118";
    static constexpr const char* kStarBoard = "1346919082";
    static constexpr const char* kTimeBoard = "1346919144";
    static constexpr const char* kTotalBoard = "1346919062";

    // Posts one score of the session user to the board; returns the request.
    static CCHttpRequest* submit(const std::string& leaderboardKey, int score);
    // The answer of a submission: nothing to do.
    void callBack(fw::Ref* sender, void* data);
};
