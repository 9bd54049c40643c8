// The requests of the leaderboard and feedback screens: each builds its
// form (every value URL-encoded, so typed text holding "&", "=", "+", "%",
// quotes or line breaks reaches the service as it was written), sends it
// through BaseUtil with the (target, selector) answer handler and returns
// the request (alive while queued or in flight; take a reference to cancel
// it later through BaseUtil::cancelRequest).
#pragma once

#include <string>

#include "game/online/BaseUtil.h"
#include "game/online/HttpForm.h"

namespace OnlineRequests {

// Offset and size of a board fetch (the top 20).
inline constexpr int kBoardOffset = 0;
inline constexpr int kBoardSize = 20;

// The fields every leaderboard call starts with: return_type, app_id,
// app_key, app_secret, leaderboard_key.
[[nodiscard]] HttpForm leaderboardForm(const std::string& leaderboardKey);

// openLeaderboard: the board `leaderboardKey` over period `type` (1 day,
// 2 week, 3 month, 4 all time) for the session user.
CCHttpRequest* openLeaderboard(const std::string& leaderboardKey, int type, fw::Ref* target,
                               SEL_HttpResponse selector);
// feedback: a new feedback of the session user.
CCHttpRequest* submitFeedback(const std::string& content, fw::Ref* target, SEL_HttpResponse selector);
// getFeedbackRes: the maker's messages newer than message `newestId` to the
// feedbacks `fbids` (joined by ","; may be empty).
CCHttpRequest* fetchReplies(const std::string& newestId, const std::string& fbids, fw::Ref* target,
                            SEL_HttpResponse selector);
// reFeedback: the player's message in the conversation of feedback `fbid`.
CCHttpRequest* reFeedback(const std::string& fbid, const std::string& content, fw::Ref* target,
                          SEL_HttpResponse selector);

}  // namespace OnlineRequests
