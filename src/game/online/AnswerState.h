// What became of a request to the online services, in the terms a screen
// tells the player: no answer at all (no network, the connection failed or
// timed out), an answer with an error status from the service (a 500), an
// answer that cannot be read (empty, cut off, or a body the screen's parser
// refuses), or an answer to use.
#pragma once

class CCHttpResponse;

enum class AnswerState {
    Answered,     // status 200 with a body
    NoNetwork,    // no HTTP status came back
    ServerError,  // any status but 200
    Unreadable,   // status 200, but the body is empty or was not taken whole
};

[[nodiscard]] AnswerState answerStateOf(const CCHttpResponse* response);

// The string-table key of the tip for a failed request: "tipNoNetWork",
// "tipServerError" or "tipBadAnswer" (null for Answered).
[[nodiscard]] const char* answerTipKey(AnswerState state);
