// FeedbackDb: feedback.db in the writable folder, the player's feedbacks
// (`feedback`) and their conversations (`re_feedback`) as the feedback
// service sent them. Every value that comes from the player or the service
// is bound as a statement parameter, never spliced into the SQL.
//
// In `re_feedback`, `fbid` is the feedback a message belongs to, `from_id`
// is 0 for the maker's service and the player's user id otherwise, and
// `status` is 0 while unread and 1 once its conversation was shown.
// Main thread only.
#pragma once

#include <string>

#include "game/online/CCHelper.h"
#include "game/online/FeedbackData.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"

class FeedbackDb {
public:
    // The two tables, created by every construction (a failure because a
    // table exists is logged by the helper and ignored).
    static const char* const kCreateStatements[2];

    // The singleton on "<writable folder>feedback.db", made on first use.
    static FeedbackDb* instance();
    static void destroyInstance();  // tests, and the end of the run

    // Each insert returns SQLite's result code (0 on success); a record
    // whose id is already stored (for a message: in the same feedback) is
    // left as it is.
    int insertFeedback(const Feedback& feedback);
    // `status` takes its default (unread).
    int insertFeedbackRe(const FeedbackRe& re);

    // The app's feedbacks, newest first.
    [[nodiscard]] fw::Vector<Feedback> listFeedbacks(const std::string& appId);
    // The feedback of that id, or null.
    [[nodiscard]] fw::RefPtr<Feedback> findFeedback(const std::string& id);
    // The newest unread message of the maker to that feedback, or null.
    [[nodiscard]] fw::RefPtr<FeedbackRe> find(const std::string& fbid);
    // The feedback's messages (id above 0), oldest first; afterwards every
    // message of that feedback is marked read.
    [[nodiscard]] fw::Vector<FeedbackRe> listFeedbackRes(const std::string& fbid);
    // The maker's message of the highest id, or null.
    [[nodiscard]] fw::RefPtr<FeedbackRe> findNewestFeedbackRe();
    // The non-empty feedback ids joined by ",", "" when there are none.
    [[nodiscard]] std::string findAllFeedbackId();

    [[nodiscard]] const std::string& getPath() const { return helper_->getPath(); }

    // Row callbacks (SQLite's execute form; the context is the holder).
    static int loadFeedbacks(void* context, int columnCount, char** values, char** names);
    static int loadFeedbackRes(void* context, int columnCount, char** values, char** names);
    static int loadFeedbackId(void* context, int columnCount, char** values, char** names);

private:
    explicit FeedbackDb(const std::string& path);
    [[nodiscard]] fw::Vector<FeedbackRe> queryRes(const char* sql, const std::vector<std::string>& params);

    fw::RefPtr<CCHelper> helper_;
};
