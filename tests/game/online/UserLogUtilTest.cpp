// The guest login and start report against the local service: what the
// forms say, what is stored in base.db, and what the session user becomes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OnlineFixture.h"
#include "game/online/BaseDao.h"
#include "game/online/CCMyComm.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/UserLogUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace onlinetest {
namespace {

// Records the login callback. Counting the calls, and not just noting that one came, lets a test
// notice a callback that is delivered twice.
class LoginListener : public fw::Ref {
public:
    void onLogin(fw::Ref* sender, bool ok) {
        ++calls;
        success = ok;
        this->sender = sender;
    }
    int calls = 0;
    bool success = false;
    fw::Ref* sender = nullptr;
};

class UserLogUtilTest : public OnlineTest {
protected:
    // Logs in with the profile's credentials (or the given ones) and runs
    // frames until the login and the start report are answered.
    void loginAndSettle(const std::string& secret = kAppSecret) {
        UserLogUtil::instance()->login(CCMyComm::getAppId(), CCMyComm::getAppKey(), secret, listener_.get(),
                                       &LoginListener::onLogin);
        ASSERT_TRUE(settle());
        // A failed login must report back exactly once too, so this holds for each outcome. The
        // count is per listener, which is why restartApp() makes a new one.
        ASSERT_EQ(listener_->calls, 1);
    }
    // A new run of the app: caches and singletons are made again.
    void restartApp() {
        // Only state in memory goes. The server with its data, the settings and base.db stay, so a
        // stored user is found again as after a real restart.
        UserLogUtil::destroyInstance();
        ConfigureUtil::destroyInstance();
        BaseDao::destroyInstance();
        CCMyComm::resetForTests();
        // sent() returns the first match, so without this it would find the login of the previous
        // run.
        HttpRequestLog::instance().clear();
        listener_ = fw::RefPtr<LoginListener>::adopt(new LoginListener());
    }
    // Gives the first request to this path, or null. The pointer leads into the log itself, so it
    // must not be used after the log is cleared.
    const HttpLogEntry* sent(const std::string& path) {
        for (const HttpLogEntry& e : HttpRequestLog::instance().entries()) {
            if (e.path == path) return &e;
        }
        return nullptr;
    }
    // The marker keeps a missing field apart from one sent empty, such as "account" in the guest
    // login. `e` must not be null.
    static std::string field(const HttpLogEntry* e, const std::string& name) {
        for (const auto& [n, v] : e->fields) {
            if (n == name) return v;
        }
        return "<absent>";
    }
    // The dump is expected to be JSON; parse() throws on anything else, including the empty body
    // of an unreachable server.
    nlohmann::json serverRows(const std::string& table) {
        return nlohmann::json::parse(server_.admin("dump", {{"table", table}}));
    }

    fw::RefPtr<LoginListener> listener_ = fw::RefPtr<LoginListener>::adopt(new LoginListener());
};

TEST_F(UserLogUtilTest, LoginSendsTheGuestFormAndStoresTheAnsweredUser) {
    loginAndSettle();
    EXPECT_TRUE(listener_->success);
    EXPECT_EQ(listener_->sender, UserLogUtil::instance());
    UserData* user = UserLogUtil::instance()->getUser();
    EXPECT_GT(std::stoi(user->id), 0);
    EXPECT_EQ(user->guest, "1");  // the answer carries no guest text to append

    const HttpLogEntry* login = sent("/zone/index.php/clientZone/login");
    ASSERT_NE(login, nullptr);
    std::vector<std::string> names;
    for (const auto& f : login->fields) names.push_back(f.first);
    // The comparison covers the order of the fields as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"return_type", "user_id", "app_id", "app_key", "app_secret", "account",
                                               "password", "guest", "imei", "mac", "model", "sdk_version",
                                               "latitude", "longitude", "platform"}));
    // No user is stored yet, so the default id goes out. Later logins send the stored one.
    EXPECT_EQ(field(login, "user_id"), "-1");
    EXPECT_EQ(field(login, "account"), "");
    EXPECT_EQ(field(login, "password"), "");
    EXPECT_EQ(field(login, "latitude"), "0.000000");
    EXPECT_EQ(field(login, "platform"), "1");

    auto rows = baseRows("select * from base_user");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], user->id);
    EXPECT_EQ(rows[0]["imei"], kDeviceId);
    // baseRows() turns null into "", so this accepts a null column as well.
    EXPECT_EQ(rows[0]["password"], "");
}

TEST_F(UserLogUtilTest, TheStartReportUsesTheServicesFieldNamesAndIsNotStoredWhenAnsweredSuccess) {
    // This replaces the profile's model before the login reads it. Sent unencoded, the "&" would
    // end the field early and the "=" would start a value.
    fw::Settings::instance().set("device.model", "Desk & Co=1%");
    loginAndSettle();
    const HttpLogEntry* start = sent("/log/index.php/client/start");
    ASSERT_NE(start, nullptr);
    std::vector<std::string> names;
    for (const auto& f : start->fields) names.push_back(f.first);
    // One field name really contains a space, "sdk_version sdk"; its value is found under
    // sdk_version in the service's table below.
    EXPECT_EQ(names, (std::vector<std::string>{"user_id", "app_id", "model", "imei", "mac", "sdk_version sdk",
                                               "nettype", "operate_name", "lat", "lon", "version_name",
                                               "version_code", "platform"}));
    auto logs = serverRows("start_logs");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["sdk_version"], "14");
    EXPECT_EQ(logs[0]["model"], "Desk & Co=1%");  // survives form encoding whole
    EXPECT_EQ(logs[0]["user_id"], UserLogUtil::instance()->getUser()->id);
    EXPECT_TRUE(baseRows("select * from log_log_recode").empty());
}

TEST_F(UserLogUtilTest, AStartReportAnsweredOtherThanExactlySuccessIsStoredLocally) {
    // The trailing space is the whole difference from an accepted answer, so trimming the text
    // before comparing would break this test.
    server_.admin("start_answer", {{"text", "success "}});
    loginAndSettle();
    auto rows = baseRows("select * from log_log_recode");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["user_id"], UserLogUtil::instance()->getUser()->id);
    EXPECT_EQ(rows[0]["imei"], kDeviceId);
    EXPECT_EQ(rows[0]["lat"], "0");
    EXPECT_EQ(rows[0]["platform"], "1");
    EXPECT_FALSE(rows[0]["create_time"].empty());
}

TEST_F(UserLogUtilTest, AnAnsweredIdOfZeroOrBelowIsAFailureButTheUserIsStillSaved) {
    // The cases share one server and one base.db and run in this order. The first gives the app a
    // different secret, so the profile's own no longer matches.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* id;
    } cases[] = {
        {"wrong credentials", [&] { server_.admin("app", {{"app_id", kAppId}, {"app_key", kAppKey},
                                                           {"app_secret", "another"}}); },
         "0"},
        {"blocked device",
         [&] {
             // Puts back the secret that the first case replaced. Otherwise the login could still
             // be refused for its credentials and the block would not be what is tested.
             server_.admin("app", {{"app_id", kAppId}, {"app_key", kAppKey}, {"app_secret", kAppSecret}});
             server_.admin("block", {{"device", kDeviceId}});
         },
         "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        loginAndSettle();
        EXPECT_FALSE(listener_->success);
        EXPECT_EQ(UserLogUtil::instance()->getUser()->id, c.id);
        // Selecting by id is needed because the first case's row can still be in base.db when the
        // second runs.
        auto rows = baseRows(std::string("select * from base_user where id = ") + c.id);
        EXPECT_EQ(rows.size(), 1u);
        restartApp();
    }
}

TEST_F(UserLogUtilTest, TheStoredUserIsSentAsUserIdOnTheNextLogin) {
    loginAndSettle();
    // The id is copied because restartApp() destroys the object that holds the user.
    std::string first = UserLogUtil::instance()->getUser()->id;
    restartApp();
    loginAndSettle();
    EXPECT_EQ(field(sent("/zone/index.php/clientZone/login"), "user_id"), first);
    EXPECT_EQ(UserLogUtil::instance()->getUser()->id, first);
    EXPECT_EQ(baseRows("select * from base_user").size(), 1u);  // updated, not added
}

TEST_F(UserLogUtilTest, WithoutServiceTheSessionUserIsTheDefaultAndTheReportIsStored) {
    // The settings still point at the closed port, so the requests fail at once or time out. They
    // must still count as answered, or settle() inside loginAndSettle() would not succeed.
    server_.stop();
    loginAndSettle();
    EXPECT_FALSE(listener_->success);
    EXPECT_EQ(UserLogUtil::instance()->getUser()->id, "-1");
    EXPECT_EQ(baseRows("select * from log_log_recode where user_id = '-1'").size(), 1u);
}

TEST_F(UserLogUtilTest, NeitherTheSecretNorTheKeyIsEverLogged) {
    // The capture has to exist before the login, whose lines it is meant to collect.
    fw::LogCapture capture;
    loginAndSettle();
    // With no lines captured the loop below would check nothing and pass.
    ASSERT_FALSE(capture.lines().empty());
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.message.find(kAppSecret), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(kAppKey), std::string::npos) << line.message;
        // The field name is searched for too, which catches a logged form body even when the
        // secret's value appears in a changed form.
        EXPECT_EQ(line.message.find("app_secret="), std::string::npos) << line.message;
    }
}

}  // namespace
}  // namespace onlinetest
