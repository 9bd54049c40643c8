// feedback.db: typed and served text stored as it is (bound parameters),
// the list orders, unread messages and their marking, the newest reply of
// the maker and the ids sent with the next fetch.
#include <gtest/gtest.h>

#include "game/online/FeedbackDb.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace {

// Each test gets a temporary folder and a store of its own. FeedbackDb is a singleton, so it is
// destroyed on both sides of a test; an instance left over would keep serving the previous test's
// database.
class FeedbackDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before instance() is called, because the store is expected to live at
        // dir_.path() + "/feedback.db".
        fw::FileUtils::getInstance().setWritablePath(dir_.path());
        FeedbackDb::destroyInstance();
        db = FeedbackDb::instance();
    }
    void TearDown() override {
        FeedbackDb::destroyInstance();
        fw::FileUtils::getInstance().setWritablePath("");
        fw::AutoreleasePool::drainCurrent();
    }
    // insertFeedback() reports success as 0. A failed ASSERT_EQ leaves just this helper, so the
    // calling test still runs on after it.
    void addFeedback(const std::string& id, const std::string& content, const std::string& time) {
        Feedback f;
        f.id = id;
        f.app_id = "1001";
        f.user_id = "2";
        f.content = content;
        f.create_time = time;
        ASSERT_EQ(db->insertFeedback(f), 0);
    }
    // `from` tells the two sides apart: the tests pass "0" for the maker and "2", the user_id
    // given to the feedbacks above, for the user.
    void addMessage(const std::string& id, const std::string& fbid, const std::string& from,
                    const std::string& content, const std::string& time) {
        FeedbackRe re;
        re.id = id;
        re.fbid = fbid;
        re.from_id = from;
        re.content = content;
        re.create_time = time;
        ASSERT_EQ(db->insertFeedbackRe(re), 0);
    }

    swtest::TempDir dir_;
    FeedbackDb* db = nullptr;
};

TEST_F(FeedbackDbTest, TextIsStoredAsWrittenWhateverItHolds) {
    const std::string hostile = "it's \"fine\"'); drop table feedback; -- & = + % \n 中文";
    addFeedback("1", hostile, "2026-01-01 10:00:00");
    addMessage("5", "1", "0", hostile, "2026-01-01 11:00:00");
    const fw::Vector<Feedback> rows = db->listFeedbacks("1001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->content, hostile);
    ASSERT_EQ(db->listFeedbackRes("1").size(), 1u);
    EXPECT_EQ(db->listFeedbackRes("1")[0]->content, hostile);
    // Pasted between quotes, this value would close the literal and add a condition that holds for
    // each row, so the row stored above would be listed. Bound as a parameter it is one odd app id
    // that matches nothing.
    EXPECT_TRUE(db->listFeedbacks("1001' or '1'='1").empty()) << "a value is never part of the SQL";
}

TEST_F(FeedbackDbTest, FeedbacksAreListedNewestFirstAndFoundById) {
    addFeedback("1", "old", "2026-01-01 10:00:00");
    addFeedback("2", "new", "2026-01-02 10:00:00");
    const fw::Vector<Feedback> rows = db->listFeedbacks("1001");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->content, "new");
    EXPECT_EQ(rows[1]->content, "old");
    ASSERT_NE(db->findFeedback("1"), nullptr);
    EXPECT_EQ(db->findFeedback("1")->content, "old");
    EXPECT_EQ(db->findFeedback("9"), nullptr);
    // The ids are joined with commas, and here the older one comes first, unlike in the list
    // above.
    EXPECT_EQ(db->findAllFeedbackId(), "1,2");
}

TEST_F(FeedbackDbTest, AFreshDatabaseAsksForEverything) {
    EXPECT_EQ(db->findNewestFeedbackRe(), nullptr);
    EXPECT_EQ(db->findAllFeedbackId(), "");
    EXPECT_TRUE(db->listFeedbacks("1001").empty());
}

TEST_F(FeedbackDbTest, OpeningAConversationMarksItsMessagesRead) {
    addFeedback("1", "q", "2026-01-01 10:00:00");
    addMessage("3", "1", "0", "first answer", "2026-01-01 11:00:00");
    addMessage("4", "1", "2", "thanks", "2026-01-01 12:00:00");
    addMessage("6", "1", "0", "second answer", "2026-01-01 13:00:00");
    addMessage("7", "8", "0", "to another feedback", "2026-01-01 14:00:00");
    // find() takes the feedback's id, not a message's. Messages 3 and 6 come from "0" and 4 from
    // "2", so 6, the later of the first two, is the one returned.
    ASSERT_NE(db->find("1"), nullptr);
    EXPECT_EQ(db->find("1")->content, "second answer") << "the newest unread message of the maker";
    // This lookup spans all conversations: 7 has the latest time, although it belongs to feedback
    // 8, which has no row of its own here.
    EXPECT_EQ(db->findNewestFeedbackRe()->id, "7");

    // Listing a conversation also marks it read, so the checks on find("1") have to come before
    // this call. The messages come oldest first: 3, 4, 6.
    const fw::Vector<FeedbackRe> talk = db->listFeedbackRes("1");
    ASSERT_EQ(talk.size(), 3u);
    EXPECT_EQ(talk[0]->content, "first answer");
    EXPECT_EQ(talk[2]->content, "second answer");
    EXPECT_EQ(db->find("1"), nullptr) << "read once shown";
    ASSERT_NE(db->find("8"), nullptr) << "other conversations stay unread";
}

TEST_F(FeedbackDbTest, AnAnswerStoredTwiceKeepsOneRow) {
    addFeedback("1", "q", "2026-01-01 10:00:00");
    // The repeated insert must also return 0, since the helper asserts it; a duplicate id is no
    // error.
    addFeedback("1", "q", "2026-01-01 10:00:00");
    addMessage("3", "1", "0", "answer", "2026-01-01 11:00:00");
    addMessage("3", "1", "0", "answer", "2026-01-01 11:00:00");
    EXPECT_EQ(db->listFeedbacks("1001").size(), 1u);
    EXPECT_EQ(db->listFeedbackRes("1").size(), 1u);
}

TEST_F(FeedbackDbTest, TheTablesSurviveANewStoreOnTheSameFile) {
    addFeedback("1", "kept", "2026-01-01 10:00:00");
    FeedbackDb::destroyInstance();
    // The old pointer dangles once the instance is destroyed, so `db` has to be fetched again
    // before use.
    db = FeedbackDb::instance();
    ASSERT_EQ(db->listFeedbacks("1001").size(), 1u);
    EXPECT_EQ(db->getPath(), dir_.path() + "/feedback.db");
}

}  // namespace
