#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "support/TestSupport.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        fw::Settings::instance().reset();
        unsetenv("STONEWARDEN_NET_MAIN_HOST");
    }
};

TEST_F(SettingsTest, LayersOverrideInOrderDefaultsFileEnvironmentCommandLine) {
    auto& s = fw::Settings::instance();
    s.setDefault("net.main_host", "http://default");
    s.setDefault("window", "800x480");
    swtest::TempDir dir;
    swtest::writeFile(dir.file("stonewarden.ini"),
                      "# comment\nwindow = 1024x600\n[net]\nmain_host = http://file\nbroken line\n");
    ASSERT_TRUE(s.loadIni(dir.file("stonewarden.ini")));
    EXPECT_EQ(s.get("window"), "1024x600");
    EXPECT_EQ(s.get("net.main_host"), "http://file");
    setenv("STONEWARDEN_NET_MAIN_HOST", "http://env", 1);
    s.loadEnvironment();
    EXPECT_EQ(s.get("net.main_host"), "http://env");
    s.set("net.main_host", "http://flag");
    EXPECT_EQ(s.get("net.main_host"), "http://flag");
    EXPECT_EQ(s.get("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.loadIni(dir.file("absent.ini")));
}

TEST_F(SettingsTest, TypedReadersAndSecretMasking) {
    auto& s = fw::Settings::instance();
    s.setDefault("security.check_modulus", "0x1F");
    s.setDefault("security.asset_key", "shipped-key", /*secret=*/true);
    s.set("audio", "off");
    EXPECT_EQ(s.getInt("security.check_modulus"), 31);
    EXPECT_FALSE(s.getBool("audio", true));
    EXPECT_EQ(s.getInt("audio", 7), 7);
    EXPECT_TRUE(s.isSecret("security.asset_key"));
    auto shown = s.describe();
    EXPECT_EQ(shown["security.asset_key"], "***");
    EXPECT_EQ(s.get("security.asset_key"), "shipped-key");
}

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    fw::Clock::useVirtual(1'700'000'000'000);
    EXPECT_EQ(fw::Clock::nowMillis(), 1'700'000'000'000);
    for (int i = 0; i < 60; ++i) fw::Clock::advance(1.0 / 60);
    EXPECT_EQ(fw::Clock::nowMillis(), 1'700'000'001'000);
    fw::Clock::useReal();
    EXPECT_FALSE(fw::Clock::isVirtual());
    EXPECT_GT(fw::Clock::nowMillis(), 1'700'000'000'000);
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
    fw::Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(fw::Random::range(0, 9));
    fw::Random::seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fw::Random::range(0, 9), first[i]);
    for (int i = 0; i < 1000; ++i) {
        float u = fw::Random::unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        int r = fw::Random::range(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 3);
    }
    EXPECT_EQ(fw::Random::range(5, 5), 5);
}

TEST(Log, DebugLinesOnlyWhenEnabledAndSinkSeesThem) {
    {
        fw::LogCapture capture;
        FW_LOGD("TMX", "object group '%s' has no objects (%s)", "point", "map/map3.tmx");
        EXPECT_TRUE(capture.has("TMX", "'point' has no objects (map/map3.tmx)"));
    }
    fw::Log::setLevel(fw::LogLevel::Warn);
    EXPECT_FALSE(fw::Log::enabled(fw::LogLevel::Debug));
}

}  // namespace
