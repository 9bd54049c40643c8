// base.db: the tables, the insert-or-update by id, and no stored password.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "game/online/BaseDao.h"
#include "game/online/CCMyComm.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"
#include "support/TestSupport.h"

namespace {

class BaseDaoTest : public ::testing::Test {
protected:
    // The path is set before the instance is dropped, so the next instance() starts afresh in this
    // test's own directory.
    void SetUp() override {
        fw::FileUtils::getInstance().setWritablePath(dir_.path());
        BaseDao::destroyInstance();
    }
    // The device id and version that a test sets are shared by the whole process; without the
    // reset they would show up in the next test's start report.
    void TearDown() override {
        BaseDao::destroyInstance();
        CCMyComm::resetForTests();
        fw::FileUtils::getInstance().setWritablePath("");
    }
    // A row callback in SQLite's form: context is the caller's int, and returning 0 lets the scan
    // go on. Any other value would stop it.
    static int rows(void* context, int, char**, char**) {
        ++*static_cast<int*>(context);
        return 0;
    }
    // A failing query is reported by the EXPECT but does not end the test; the count then holds
    // just the rows seen before the failure.
    int countRows(const char* sql) {
        int n = 0;
        EXPECT_EQ(BaseDao::instance()->findRecord(sql, &rows, &n), 0);
        return n;
    }
    swtest::TempDir dir_;
};

// The second instance finds the tables already there, so each create statement fails with SQLite's
// code 1. That is logged and must not stop the start: four tables give four lines.
TEST_F(BaseDaoTest, TheFirstRunCreatesTheFourTablesAndLaterRunsLogAndGoOn) {
    {
        // The inner block ends this capture before the second run starts its own, so the errors of
        // the two runs are never mixed.
        fw::LogCapture capture;
        BaseDao::instance();
        EXPECT_FALSE(capture.has("BASE", "create tb error"));
    }
    for (const char* table : {"base_user", "ad_switch_config", "log_log_recode", "base_message"}) {
        EXPECT_EQ(countRows((std::string("select * from ") + table).c_str()), 0) << table;
    }
    BaseDao::destroyInstance();
    fw::LogCapture capture;
    BaseDao::instance();
    // Each comparison adds 1 for a matching line and 0 otherwise, so the sum is the number of
    // failed creates.
    int errors = 0;
    for (const auto& line : capture.lines())
        errors += line.message.find("create tb error:1,") != std::string::npos;
    EXPECT_EQ(errors, 4);
}

// The quote and semicolon in the nickname would break a statement built by pasting the text in.
// The id stays 42, so the second call must update the row: one row in all, now named Ann, with an
// empty password although the object still carries one.
TEST_F(BaseDaoTest, UsersAreInsertedOnceAndUpdatedByIdWithoutEverStoringAPassword) {
    fw::RefPtr<UserData> user = fw::RefPtr<UserData>::adopt(new UserData());
    user->id = "42";
    user->nickname = "O'Neil; drop table base_user";
    user->password = "hunter2";
    EXPECT_EQ(BaseDao::instance()->insertUser(user.get()), 0);
    user->nickname = "Ann";
    EXPECT_EQ(BaseDao::instance()->insertUser(user.get()), 0);
    EXPECT_EQ(countRows("select * from base_user"), 1);
    EXPECT_EQ(countRows("select * from base_user where nickname = 'Ann' and password = ''"), 1);
}

// The same object is stored three times. Its second store changes row 1 to banner_switch 2, and
// the third adds row 2 with that value still set, so the last query finds both rows. It would find
// one if the second store had not updated. The argument of count() makes no difference to the
// result.
TEST_F(BaseDaoTest, ConfigurationsAreKeyedByIdAndCounted) {
    fw::RefPtr<ConfigureData> c = fw::RefPtr<ConfigureData>::adopt(new ConfigureData());
    c->id = "1";
    BaseDao::instance()->insertConfigure(c.get());
    c->banner_switch = "2";
    BaseDao::instance()->insertConfigure(c.get());
    EXPECT_EQ(BaseDao::instance()->count("ignored"), 1);
    c->id = "2";
    BaseDao::instance()->insertConfigure(c.get());
    EXPECT_EQ(BaseDao::instance()->count(nullptr), 2);
    EXPECT_EQ(countRows("select * from ad_switch_config where banner_switch = 2"), 2);
}

// The create time differs on every run, so the query asks just that it is not empty; every other
// column is matched exactly.
TEST_F(BaseDaoTest, AStartReportIsStoredWithTheDeviceFacts) {
    CCMyComm::setDeviceId("dev-1");
    CCMyComm::setVersionName("1.2");
    EXPECT_EQ(BaseDao::instance()->insertStart("17"), 0);
    EXPECT_EQ(
        countRows("select * from log_log_recode where user_id = '17' and imei = 'dev-1' and lat = '0' and "
                  "lon = '0' and version_name = '1.2' and platform = '1' and ip = '' and create_time <> ''"),
        1);
}

TEST_F(BaseDaoTest, AnUnopenableFileLogsAndReturnsTheCode) {
    // SQLite can create a missing file but not the directories above it, so opening this path
    // fails.
    fw::RefPtr<CCHelper> helper = CCHelper::instance(dir_.path() + "/missing/dir/x.db");
    fw::LogCapture capture;
    EXPECT_NE(helper->execSql("select 1"), 0);
    EXPECT_TRUE(capture.has("BASE", "open db error:"));
}

// The bound form answers SQLite's code and logs SQLite's own reason for it,
// read before the statement is let go (a stopped scan keeps the message of
// its last row).
TEST_F(BaseDaoTest, TheBoundFormAnswersTheCodeAndLogsTheReason) {
    struct Case {
        const char* sql;
        std::vector<std::string> params;
        bool stopAtFirstRow;
        int rc;
        const char* logged;  // null: nothing logged
    };
    // The codes in the messages are SQLite's own: 1 for a syntax error, 25 for a parameter without
    // a place, 4 for a scan stopped by its callback, 21 for a statement with nothing to run.
    const Case cases[] = {
        {"select ? union select ?", {"a", "b"}, false, SQLITE_OK, nullptr},
        {"selec 1", {}, false, SQLITE_ERROR, "create tb error:1,reason:near \"selec\": syntax error\n"},
        {"select ?",
         {"a", "b"},
         false,
         SQLITE_RANGE,
         "create tb error:25,reason:column index out of range\n"},
        {"select 1 union select 2",
         {},
         true,
         SQLITE_ABORT,
         "create tb error:4,reason:another row available\n"},
        {"", {}, false, SQLITE_MISUSE, "create tb error:21,reason:not an error\n"},
    };
    // One helper serves all the rows, so a failed statement must leave it usable for the next.
    fw::RefPtr<CCHelper> helper = CCHelper::instance(dir_.path() + "/bound.db");
    for (const Case& c : cases) {
        fw::LogCapture capture;
        int seen = 0;
        // Returns the new count, which is 1 at the first row; being non-zero, it stops the scan
        // there, before the second row.
        const SqlRowCallback stop = [](void* n, int, char**, char**) { return ++*static_cast<int*>(n); };
        EXPECT_EQ(helper->execSql(c.sql, c.params, c.stopAtFirstRow ? stop : &rows, &seen), c.rc) << c.sql;
        // A stopped scan has seen one row and the good union two; the other failures come before
        // any row is delivered.
        EXPECT_EQ(seen, c.stopAtFirstRow ? 1 : c.rc == SQLITE_OK ? 2 : 0) << c.sql;
        if (c.logged) {
            EXPECT_TRUE(capture.has("BASE", c.logged)) << c.sql;
        } else {
            EXPECT_FALSE(capture.has("BASE", "create tb error")) << c.sql;
        }
    }
}

}  // namespace
