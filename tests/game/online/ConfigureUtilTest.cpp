// The ad switches: the stored row at once, then the fetched one stored by
// id; and the listener.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "game/online/BaseDao.h"
#include "game/online/CCMyComm.h"
#include "game/online/ConfigureUtil.h"
#include "platform/base/Settings.h"

namespace onlinetest {
namespace {

class Listener : public fw::Ref {
public:
    void onConfigure() { ++calls; }
    int calls = 0;
};

class ConfigureUtilTest : public OnlineTest {
protected:
    // One fetch calls the listener twice, first after the stored rows are read and then after the
    // answer. The ASSERT leaves just this helper, so a calling test goes on after a failure.
    void fetchAndSettle() {
        ConfigureUtil::instance()->getConfigure(listener_.get(), &Listener::onConfigure);
        ASSERT_TRUE(settle());
    }
    // Forgets the configuration held in memory but leaves BaseDao alone, so the stored rows
    // survive as they would across a real restart.
    void restartApp() {
        ConfigureUtil::destroyInstance();
        CCMyComm::resetForTests();
    }
    fw::RefPtr<Listener> listener_ = fw::RefPtr<Listener>::adopt(new Listener());
};

TEST_F(ConfigureUtilTest, AStoredBannerSwitchOfTwoTurnsTheBannerOnBeforeTheFetchIsAnswered) {
    fw::RefPtr<ConfigureData> stored = fw::RefPtr<ConfigureData>::adopt(new ConfigureData());
    stored->id = "5";
    stored->app_id = kAppId;
    stored->type = "1";
    stored->banner_switch = "2";
    BaseDao::instance()->insertConfigure(stored.get());
    // A stored row has no effect until getConfigure reads it.
    EXPECT_FALSE(ConfigureUtil::instance()->isBannerOn());

    ConfigureUtil::instance()->getConfigure(listener_.get(), &Listener::onConfigure);
    // No frame has run since the call, so the switch can come from nothing but the stored row.
    EXPECT_TRUE(ConfigureUtil::instance()->isBannerOn());
    EXPECT_FALSE(ConfigureUtil::instance()->isRecommandOn());
    ASSERT_NE(CCMyComm::getConfigure(), nullptr);
    EXPECT_EQ(CCMyComm::getConfigure()->id, "5");
    EXPECT_EQ(listener_->calls, 1);  // the stored rows were read

    ASSERT_TRUE(settle());
    EXPECT_EQ(listener_->calls, 2);
    // The answer replaces the stored configuration, even where that turns a switch off again.
    EXPECT_FALSE(ConfigureUtil::instance()->isBannerOn());  // the service's own configuration is off
}

TEST_F(ConfigureUtilTest, AFetchedConfigurationUpdatesTheRowOfItsIdAndANewIdAddsOne) {
    server_.admin("adconfig", {{"app_id", kAppId}, {"banner_switch", "2"}});
    fetchAndSettle();
    auto rows = baseRows("select * from ad_switch_config");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["banner_switch"], "2");
    EXPECT_TRUE(ConfigureUtil::instance()->isBannerOn());

    // The service changes its existing configuration, so the id stays the same and the row is
    // updated instead of a second one being added.
    server_.admin("adconfig", {{"app_id", kAppId}, {"banner_switch", "1"}, {"recommand_switch", "2"}});
    fetchAndSettle();
    rows = baseRows("select * from ad_switch_config");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["banner_switch"], "1");
    EXPECT_EQ(rows[0]["recommand_switch"], "2");

    // The "new" field makes the service answer with a configuration under another id, which is
    // stored beside the first.
    server_.admin("adconfig", {{"app_id", kAppId}, {"new", "1"}, {"qian_switch", "2"}});
    fetchAndSettle();
    // Ordering by rowid lists the rows as they were inserted, so rows[1] is the new one.
    rows = baseRows("select id, qian_switch from ad_switch_config order by rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["qian_switch"], "2");

    // The next start reads both rows; the last one read wins.
    restartApp();
    // With the service gone, the configuration below must have been read from base.db.
    server_.stop();
    ConfigureUtil::instance()->getConfigure();
    ASSERT_NE(CCMyComm::getConfigure(), nullptr);
    EXPECT_EQ(CCMyComm::getConfigure()->id, rows[1]["id"]);
    EXPECT_TRUE(ConfigureUtil::instance()->isOfferOn());
    EXPECT_TRUE(ConfigureUtil::instance()->isRecommandOn());
}

TEST_F(ConfigureUtilTest, AnAnswerThatDoesNotParseKeepsTheConfigurationButCallsTheListener) {
    server_.admin("adconfig", {{"app_id", kAppId}, {"banner_switch", "2"}});
    fetchAndSettle();
    ASSERT_TRUE(ConfigureUtil::instance()->isBannerOn());
    // Cleared so that the 2 expected below counts this fetch alone: the stored rows, then the
    // answer that does not parse.
    listener_->calls = 0;
    fw::Settings::instance().set("net.ad_host", server_.url() + "/admin/echo");  // answers plain text
    fetchAndSettle();
    EXPECT_EQ(listener_->calls, 2);
    EXPECT_TRUE(ConfigureUtil::instance()->isBannerOn());
}

TEST_F(ConfigureUtilTest, WithNothingStoredAndNoAnswerEverySwitchIsOff) {
    server_.stop();
    fetchAndSettle();
    EXPECT_EQ(CCMyComm::getConfigure(), nullptr);
    EXPECT_FALSE(ConfigureUtil::instance()->isBannerOn());
    EXPECT_FALSE(ConfigureUtil::instance()->isOfferOn());
    // The listener is told twice even with no row and no connection, so a caller waiting for it is
    // not left hanging; it has to check for a null configuration itself.
    EXPECT_EQ(listener_->calls, 2);
}

}  // namespace
}  // namespace onlinetest
