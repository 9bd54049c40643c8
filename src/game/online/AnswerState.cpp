/*
 * Sorts the outcome of a request into one AnswerState and gives the tip key that goes with each
 * failed state.
 */
#include "game/online/AnswerState.h"

#include "game/online/CCHttpResponse.h"

AnswerState answerStateOf(const CCHttpResponse* response) {
    if (!response || response->getResponseCode() <= 0) return AnswerState::NoNetwork;
    // Codes of 0 or below are already settled above, so -1 gives NoNetwork while 404 gives
    // ServerError.
    if (response->getResponseCode() != 200) return AnswerState::ServerError;
    if (!response->isSucceed() || response->responseData().empty()) return AnswerState::Unreadable;
    return AnswerState::Answered;
}

const char* answerTipKey(AnswerState state) {
    switch (state) {
        case AnswerState::Answered:
            return nullptr;
        case AnswerState::NoNetwork:
            return "tipNoNetWork";
        case AnswerState::ServerError:
            return "tipServerError";
        case AnswerState::Unreadable:
            return "tipBadAnswer";
    }
    return "tipNoNetWork";
}
