// The records of the feedback service, as stored in feedback.db and sent by
// the service's answers. Field names are the column and element names.
#pragma once

#include <span>
#include <string>

#include "game/online/RecordFields.h"
#include "platform/base/Ref.h"

// A feedback the player wrote.
class Feedback : public fw::Ref {
public:
    Feedback() = default;  // every field empty
    static Feedback* create() { return fw::autoreleased(new Feedback()); }

    std::string id, app_id, user_id, content, create_time;
    // Never stored: for a feedback being sent, "" while its answer is
    // awaited, else the string-table key of why it was not sent.
    std::string unsentReason;

    static std::span<const RecordField<Feedback>> fields();
};

// A message of a feedback's conversation: from the maker's service
// (`from_id` "0") or from the player (their user id).
class FeedbackRe : public fw::Ref {
public:
    FeedbackRe() = default;  // every field empty, status "0" (unread)
    static FeedbackRe* create() { return fw::autoreleased(new FeedbackRe()); }

    std::string id, fbid, from_id, content, status = "0", create_time;

    static std::span<const RecordField<FeedbackRe>> fields();
};

// One row of the conversation screen: the feedback itself or one of its
// messages.
class FeedbackReDetail : public fw::Ref {
public:
    enum Kind { kFeedback = 1, kMessage = 2 };

    FeedbackReDetail() = default;  // every field empty
    static FeedbackReDetail* create() { return fw::autoreleased(new FeedbackReDetail()); }

    std::string id, from_id, content, create_time;
    int kind = kMessage;

    static std::span<const RecordField<FeedbackReDetail>> fields();
};
