// The online screens on the generated assets against the local service: the
// screens fixture (assets, fresh data folder, game data) plus a devserver
// child process the game's hosts point at, a device profile, a logged-in
// session user, and helpers that step frames until the service's answers
// have been handed to the game.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "game/online/BaseDao.h"
#include "game/online/CCMyComm.h"
#include "game/online/ConfigureUtil.h"
#include "game/online/FeedbackDb.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/MessageUtil.h"
#include "game/online/OnlineFixture.h"
#include "game/online/UserLogUtil.h"
#include "game/screens/ScreensFixture.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/jni/JniBridge.h"

namespace onlinescreens {

class OnlineScreensTest : public screentest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        if (IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(server.start(data.file("service.db"), error)) << error;
        pointAt(server.url());
        resetOnline();
        UserLogUtil::instance()->login(onlinetest::kAppId, onlinetest::kAppKey, onlinetest::kAppSecret);
        ASSERT_TRUE(settle());
        userId = UserLogUtil::instance()->getUser()->id;
        ASSERT_EQ(userId, "1");
        HttpRequestLog::instance().clear();
    }
    void TearDown() override {
        settle();
        fw::IMEDispatcher* ime = fw::IMEDispatcher::getInstance();
        if (ime->getAttachedDelegate()) ime->detachDelegateWithIME(ime->getAttachedDelegate());
        ScreensTest::TearDown();
        resetOnline();
        fw::Settings::instance().reset();
        server.stop();
    }
    static void pointAt(const std::string& url) {
        fw::Settings& s = fw::Settings::instance();
        fw::jni::registerDeviceProfile();
        for (const char* host : {"net.main_host", "net.ad_host", "net.log_host"}) s.set(host, url);
        s.set("device.app_id", onlinetest::kAppId);
        s.set("device.app_key", onlinetest::kAppKey);
        s.set("device.app_secret", onlinetest::kAppSecret);
        s.set("device.device_id", onlinetest::kDeviceId);
        s.set("device.mac", onlinetest::kMac);
        s.set("device.net_status", "1");
    }
    static void resetOnline() {
        CCMyComm::resetForTests();
        FeedbackDb::destroyInstance();
        BaseDao::destroyInstance();
        UserLogUtil::destroyInstance();
        ConfigureUtil::destroyInstance();
        MessageUtil::destroyInstance();
        HttpRequestLog::instance().clear();
    }
    // Frames (with a little real time between them) until `done` holds.
    static bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until every answer has been handed to the game.
    static bool settle() {
        return runUntil([] { return CCHttpClient::getInstance()->getPendingCount() == 0; });
    }
    // The entries of the request log for `path`.
    static std::vector<HttpLogEntry> sentTo(const char* path) {
        std::vector<HttpLogEntry> out;
        for (const HttpLogEntry& e : HttpRequestLog::instance().entries()) {
            if (e.path == path) out.push_back(e);
        }
        return out;
    }
    static std::string field(const HttpLogEntry& e, const std::string& name) {
        for (const auto& [k, v] : e.fields) {
            if (k == name) return v;
        }
        return "<absent>";
    }
    std::string admin(const std::string& op, const std::map<std::string, std::string>& fields) const {
        return server.admin(op, fields);
    }

    onlinetest::DevServerProcess server;
    std::string userId;
};

}  // namespace onlinescreens
