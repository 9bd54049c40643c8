// The part of `dump screen` that the online screens add: the leaderboard's
// selection and rows, and the feedback screens' field, keyboard lift and
// rows. Texts are shown as the screens show them (cleaned for display).
#pragma once

#include <nlohmann/json.hpp>

namespace fw {
class Node;
}

// Adds to `out`: on the leaderboard "rank" {"board", "period", "rows": [{"rownum",
// "nickname", "score", "own", "medal"}]}; on a feedback screen "feedback"
// {"field", "chars", "keyboard", "lift" (design points), "rows": [...]}.
void dumpOnlineScreen(const fw::Node* layer, nlohmann::json& out);
