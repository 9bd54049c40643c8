/*
 * Checks how Application relays backend notifications to the running delegate, maps the "lang"
 * setting to a language and records message boxes. A RecordingApp appends a word to one journal
 * string per callback, so a single comparison covers both which callbacks ran and in what order.
 * The settings, the message box handler and the log outlive a test, so the fixture clears them
 * after each one.
 */
#include "platform/app/Application.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Settings.h"

namespace {

using fw::Application;
using fw::LanguageType;

class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        journal += "launch ";
        return launchResult;
    }
    void applicationDidEnterBackground() override { journal += "background "; }
    void applicationWillEnterForeground() override { journal += "foreground "; }
    std::string journal;
    // Returned by the launch callback, which writes "launch " to the journal first, so a refused
    // launch is recorded too.
    bool launchResult = true;
};

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override {
        fw::Settings::instance().unset("lang");
        // The handler test installs a lambda that captures its local string by reference, so the
        // handler must go before another test shows a box.
        Application::setMessageBoxHandler(nullptr);
        Application::clearMessageBoxLog();
    }
};

TEST_F(ApplicationTest, BackendNotificationsReachTheDelegateOncePerChange) {
    RecordingApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_TRUE(app.launch());
    app.notifyWillEnterForeground();  // already in the foreground: dropped
    app.notifyDidEnterBackground();
    // Repeats the state already reached; the journal must still hold a single "background ".
    app.notifyDidEnterBackground();
    EXPECT_TRUE(app.isInBackground());
    app.notifyWillEnterForeground();
    EXPECT_EQ(app.journal, "launch background foreground ");
}

// A failed launch leaves no game running: the application is not launched
// and hears of no later change of state (the process ends without it).
TEST_F(ApplicationTest, AFailedLaunchLeavesTheAppNotLaunchedAndDeaf) {
    RecordingApp app;
    EXPECT_FALSE(app.isLaunched());
    app.notifyDidEnterBackground();
    EXPECT_EQ(app.journal, "") << "nothing before the launch";
    app.launchResult = false;
    EXPECT_FALSE(app.launch());
    EXPECT_FALSE(app.isLaunched());
    app.notifyDidEnterBackground();
    app.notifyWillEnterForeground();
    app.notifyWillTerminate();
    EXPECT_FALSE(app.isInBackground());
    EXPECT_EQ(app.journal, "launch ") << "the failed launch is the only call";
    // A launch that succeeds afterwards (the backend tries again) is heard.
    app.launchResult = true;
    EXPECT_TRUE(app.launch());
    EXPECT_TRUE(app.isLaunched());
    app.notifyDidEnterBackground();
    EXPECT_EQ(app.journal, "launch launch background ");
}

TEST_F(ApplicationTest, DelegateUnregistersWhenDestroyed) {
    { RecordingApp app; }
    // The inner scope has destroyed the app, so a pointer still registered here would dangle.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, LanguageComesFromTheLangSetting) {
    struct Case {
        const char* value;
        LanguageType expected;
    };
    // Both "cn" and "zh" select Chinese. A code that is not known, such as "fr", falls back to
    // English, as does the unset key checked after the loop.
    const Case cases[] = {
        {"en", LanguageType::English}, {"cn", LanguageType::Chinese}, {"zh", LanguageType::Chinese},
        {"fr", LanguageType::English}, {"", LanguageType::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fw::Settings::instance().set("lang", c.value);
        EXPECT_EQ(Application::getCurrentLanguage(), c.expected);
    }
    fw::Settings::instance().unset("lang");
    EXPECT_EQ(Application::getCurrentLanguage(), LanguageType::English);
}

TEST_F(ApplicationTest, MessageBoxesGoToTheHandlerAndTheLog) {
    std::string shown;
    Application::setMessageBoxHandler([&](const std::string& text, const std::string& title) {
        shown += title + ":" + text + ";";
    });
    Application::messageBox("请先选择主将", "提示");
    // A null text is accepted: nothing appears between the colon and the semicolon, and the box
    // still counts as the second log entry.
    Application::messageBox(nullptr, "t");
    EXPECT_EQ(shown, "提示:请先选择主将;t:;");
    ASSERT_EQ(Application::messageBoxLog().size(), 2u);
    EXPECT_EQ(Application::messageBoxLog()[0].text, "请先选择主将");
    EXPECT_EQ(Application::messageBoxLog()[0].title, "提示");
}

TEST_F(ApplicationTest, MessageBoxLogKeepsTheLatestBoxes) {
    // Three boxes more than the log holds push out the oldest, 0, 1 and 2, so the front is "3" and
    // the back is the last number written, kMessageBoxLogSize + 2.
    for (std::size_t i = 0; i < Application::kMessageBoxLogSize + 3; ++i) {
        Application::messageBox(std::to_string(i).c_str(), "n");
    }
    ASSERT_EQ(Application::messageBoxLog().size(), Application::kMessageBoxLogSize);
    EXPECT_EQ(Application::messageBoxLog().front().text, "3");
    EXPECT_EQ(Application::messageBoxLog().back().text, std::to_string(Application::kMessageBoxLogSize + 2));
}

}  // namespace
