/*
 * Lists, for each of the three feedback record types, which stored name belongs to which member.
 * Shared record code can then work on any of them through fields().
 */
#include "game/online/FeedbackData.h"

std::span<const RecordField<Feedback>> Feedback::fields() {
    using F = Feedback;
    // Static, because the span returned points into the table; a local array would be gone after
    // the return.
    static const RecordField<F> table[] = {
        {"id", &F::id},           {"app_id", &F::app_id},           {"user_id", &F::user_id},
        {"content", &F::content}, {"create_time", &F::create_time},
    };
    return table;
}

std::span<const RecordField<FeedbackRe>> FeedbackRe::fields() {
    using F = FeedbackRe;
    static const RecordField<F> table[] = {
        {"id", &F::id},           {"fbid", &F::fbid},     {"from_id", &F::from_id},
        {"content", &F::content}, {"status", &F::status}, {"create_time", &F::create_time},
    };
    return table;
}

std::span<const RecordField<FeedbackReDetail>> FeedbackReDetail::fields() {
    using F = FeedbackReDetail;
    static const RecordField<F> table[] = {
        {"id", &F::id},
        {"from_id", &F::from_id},
        {"content", &F::content},
        {"create_time", &F::create_time},
    };
    return table;
}
