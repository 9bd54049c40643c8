// The message exchange: expired ids removed, the new message stored.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "game/kit/BaseTextDialog.h"
#include "game/online/BaseDao.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/MessageUtil.h"

namespace onlinetest {
namespace {

class MessageUtilTest : public OnlineTest {
protected:
    // Writes straight into the client's own store. Tests call it before MessageUtil::instance(),
    // which starts the exchange and works from the ids stored by then.
    static void storeMessage(const std::string& id) {
        fw::RefPtr<MessageData> m = fw::RefPtr<MessageData>::adopt(new MessageData());
        m->id = id;
        m->app_id = kAppId;
        m->content = "stored " + id;
        BaseDao::instance()->insertMessage(m.get());
    }
};

TEST_F(MessageUtilTest, ExpiredIdsAreRemovedAndTheRemainingIdsAskForANewMessage) {
    for (const char* id : {"3", "5", "7"}) storeMessage(id);
    // The service learns that 3 and 7 ended in the past and is told nothing about 5, so 5 is the
    // one stored id that should be left.
    for (const char* id : {"3", "7"}) {
        server_.admin("message", {{"id", id}, {"app_id", kAppId}, {"out_date_time", "2000-01-01 00:00:00"}});
    }
    server_.admin("message", {{"id", "9"}, {"app_id", kAppId}, {"title", "News"}, {"content", "a & b <c>"}});

    MessageUtil* util = MessageUtil::instance(kAppId);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());  // the new-message request is sent from the first answer

    // Ordering by rowid shows the order of insertion: the surviving 5, then 9 from the second
    // answer.
    auto rows = baseRows("select id, content from base_message order by rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["id"], "5");
    EXPECT_EQ(rows[1]["id"], "9");
    EXPECT_EQ(rows[1]["content"], "a & b <c>");
    ASSERT_NE(util->getCurrentMessage(), nullptr);
    EXPECT_EQ(util->getCurrentMessage()->title, "News");

    fw::RefPtr<fw::Node> screen = fw::Node::create();
    util->showMessage(screen.get());
    ASSERT_EQ(screen->getChildrenCount(), 1u);
    auto* popup = dynamic_cast<BaseTextDialog*>(screen->getChildren().at(0));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getZOrder(), 10000);
    EXPECT_EQ(popup->getSize(), fw::Size(400, 240));
    EXPECT_EQ(popup->getLabel()->getString(), "a & b <c>");

    const auto& sent = HttpRequestLog::instance().entries();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, "/zone/index.php/clientMsg/getOverDateMsg");
    EXPECT_EQ(sent[1].path, "/zone/index.php/clientMsg/getNewMsg");
    // The ids are "5" and not "3,5,7", which shows that the first answer was applied to the store
    // before this form was built.
    EXPECT_EQ(sent[1].fields, (std::vector<std::pair<std::string, std::string>>{
                                  {"return_type", "2"}, {"app_id", kAppId}, {"ids", "5"}}));
}

TEST_F(MessageUtilTest, WithoutNewMessageOrServiceThereIsNoCurrentMessage) {
    MessageUtil* util = MessageUtil::instance(kAppId);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(util->getCurrentMessage(), nullptr);
    // Both requests go out even when no message is stored and the service has none to offer.
    EXPECT_EQ(HttpRequestLog::instance().entries().size(), 2u);
    // With no current message there is nothing to put on a screen, so a null one is accepted here.
    // The wish to show is remembered and can be read back through isShowRequested().
    util->showMessage(nullptr);
    EXPECT_TRUE(util->isShowRequested());
}

}  // namespace
}  // namespace onlinetest
