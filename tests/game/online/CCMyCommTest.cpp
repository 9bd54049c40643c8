// The Java-side bridge on the desktop: profile values, the fallbacks, one
// bridge call per value per run, and the derived answers.
#include <gtest/gtest.h>

#include "game/online/CCCommUtil.h"
#include "game/online/CCMyComm.h"
#include "game/online/StoneSystemUtil.h"
#include "platform/base/Settings.h"
#include "platform/jni/JniBridge.h"

namespace {

// Values read over the bridge are kept for the run, and settings and call counts are shared by the
// process, so all three are cleared for each test.
class CCMyCommTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Settings::instance().reset();
        fw::jni::resetCallCounts();
        CCMyComm::resetForTests();
    }
    void TearDown() override {
        CCMyComm::resetForTests();
        fw::Settings::instance().reset();
    }
};

TEST_F(CCMyCommTest, WithoutAProfileEveryValueIsTheFallback) {
    EXPECT_EQ(CCMyComm::getAppId(), "-1");
    EXPECT_EQ(CCMyComm::getSwitchType(), "1");
    // The getters return references to stored strings, so their addresses can be listed and
    // checked in one loop.
    for (const std::string* v : {&CCMyComm::getAppKey(), &CCMyComm::getAppSecret(), &CCMyComm::getDeviceId(),
                                 &CCMyComm::getMacAddr(), &CCMyComm::getSdkVersion(), &CCMyComm::getModel(),
                                 &CCMyComm::getNettype(),
                                 &CCMyComm::getOperateName()}) {
        EXPECT_EQ(*v, "");
    }
    // The desktop's package is this build: it answers the project's version.
    EXPECT_EQ(CCMyComm::getVersionName(), SW_TEST_PROJECT_VERSION);
    EXPECT_EQ(CCMyComm::getVersionCode(), SW_TEST_PROJECT_VERSION_CODE);
    EXPECT_EQ(StoneSystemUtil::getNetStatus(), 3);
    EXPECT_EQ(CCMyComm::getAppChannel(), 0);
    EXPECT_EQ(CCCommUtil::getPlatform(), 1);
    EXPECT_EQ(CCMyComm::getLocation()->latitude, "0");
    EXPECT_EQ(CCMyComm::getLocation()->longitude, "0");
}

// A value is fixed at its first reading, not when the profile is set: wifi is replaced before
// anyone asks, so 4g is what is kept, and none comes too late. Two readings of the device id make
// one bridge call.
TEST_F(CCMyCommTest, ProfileValuesAreFetchedOncePerRun) {
    fw::Settings::instance().set("device.device_id", "imei-1");
    fw::Settings::instance().set("device.net_type", "wifi");
    EXPECT_EQ(CCMyComm::getDeviceId(), "imei-1");
    fw::Settings::instance().set("device.net_type", "4g");
    EXPECT_EQ(CCMyComm::getNettype(), "4g");
    fw::Settings::instance().set("device.net_type", "none");
    EXPECT_EQ(CCMyComm::getNettype(), "4g");  // a changed network is not seen during the run
    EXPECT_EQ(CCMyComm::getDeviceId(), "imei-1");
    EXPECT_EQ(fw::jni::callCount("getDeviceIdJNI"), 1);
    EXPECT_EQ(fw::jni::callCount("getNettypeJNI"), 1);
}

TEST_F(CCMyCommTest, TheCredentialsAreSecretSettings) {
    fw::Settings::instance().set("device.app_secret", "s3cret");
    EXPECT_EQ(CCMyComm::getAppSecret(), "s3cret");
    // Masking applies to the description alone; the getter above returns the real value. The key
    // is masked too, though this test never sets it.
    auto shown = fw::Settings::instance().describe();
    EXPECT_EQ(shown["device.app_secret"], "***");
    EXPECT_EQ(shown["device.app_key"], "***");
}

// Everything but 1 and 2 becomes 3. The profile changes within the loop without a reset, so this
// status is asked for anew each time, unlike the network type.
TEST_F(CCMyCommTest, OnlyStatusOneAndTwoPassThroughTheNetworkStatus) {
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"0", 3}, {"7", 3}, {"-1", 3}};
    for (auto [profile, expected] : cases) {
        fw::Settings::instance().set("device.net_status", profile);
        EXPECT_EQ(StoneSystemUtil::getNetStatus(), expected) << profile;
    }
}

// Counts bridge calls step by step: one without a configuration, still one with banner_switch at
// 1, and two once it is 2.
TEST_F(CCMyCommTest, TheBannerIsShownUnlessTheConfigurationTurnsItOff) {
    CCMyComm::initBanner();
    EXPECT_EQ(fw::jni::callCount("initBannerJNI"), 1);  // no configuration yet
    fw::RefPtr<ConfigureData> c = fw::RefPtr<ConfigureData>::adopt(new ConfigureData());
    CCMyComm::setConfigure(c.get());
    CCMyComm::initBanner();
    EXPECT_EQ(fw::jni::callCount("initBannerJNI"), 1);  // banner_switch "1"
    // Changed on the object already handed over: the configuration is held by reference and not
    // copied, so no second setConfigure is needed.
    c->banner_switch = "2";
    CCMyComm::initBanner();
    EXPECT_EQ(fw::jni::callCount("initBannerJNI"), 2);
}

}  // namespace
