// The main menu: its toggles keep the player's choice across a restart of
// the app, the start button offers the saved battle only when there is one,
// and the back key closes an open dialog before it offers to quit.
#include <gtest/gtest.h>

#include "game/screens/ScreensFixture.h"
#include "game/screens/level/LevelLayer.h"
#include "game/screens/menu/MenuDialogs.h"
#include "game/screens/menu/MenuLayer.h"
#include "game/shell/AppDelegate.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/RecordingAudioEngine.h"

#if __has_include("game/battle/snapshot/SaveOrReadRunUtil.h")
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
// Set only when the snapshot header can be included, so that the test needing a saved battle is
// compiled out together with it and the rest of the menu tests still build.
#define SW_TEST_SNAPSHOT 1
#endif

namespace screentest {
namespace {

// Checks the main menu by pressing its items or calling its handlers, then looking at the audio
// engine, the child dialogs found by tag, and the files in the data directory. Stored choices are
// proved by restarting with the same data and building a second menu, not by asking the first one.
// A dialog is open exactly when its tag finds a child of the menu, which is how the tests tell an
// offer from a direct screen change.
class Menu : public ScreensTest {};

TEST_F(Menu, MusicAndSoundSwitchedOffStayOffAfterARestart) {
    MenuLayer* menu = show(MenuLayer::create());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getMusicToggle(), nullptr);
    ASSERT_NE(menu->getSoundToggle(), nullptr);
    EXPECT_EQ(menu->getMusicToggle()->getSelectedIndex(), 0u);
    EXPECT_EQ(menu->getSoundToggle()->getSelectedIndex(), 0u);
    // Music has to be playing before the toggle is pressed, or the later check that it is silent
    // would pass without the toggle having done anything.
    fw::AudioEngine::getInstance()->playBackgroundMusic("sound/menu-background.mp3", true);
    press(menu->getMusicToggle());
    press(menu->getSoundToggle());
    EXPECT_FALSE(fw::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    restartWithData();
    MenuLayer* again = show(MenuLayer::create());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DataModel::musicSwitch, 0);
    EXPECT_EQ(model->soundSwitch, 0);
    // Index 1 is the switched-off face of a toggle, index 0 the switched-on one, so the new menu
    // must pick its faces from the stored switches.
    EXPECT_EQ(again->getMusicToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(again->getSoundToggle()->getSelectedIndex(), 1u);
    // Coming back from the background does not start the music either.
    AppDelegate app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(fw::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    // Switched on again, it plays and is stored so.
    press(again->getMusicToggle());
    EXPECT_TRUE(fw::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    restartWithData();
    EXPECT_EQ(DataModel::musicSwitch, 1);
}

TEST_F(Menu, OnlyABattleLeftForTheMenuChangesTheMusic) {
    auto* audio = dynamic_cast<fw::RecordingAudioEngine*>(fw::AudioEngine::getInstance());
    ASSERT_NE(audio, nullptr);
    struct Case {
        int from;
        const char* playing;
        const char* after;
    };
    // Screen 5 is the only one of the three that swaps the track for the menu's. Coming from 2 or
    // 9, whatever was playing goes on, even the game track.
    const Case cases[] = {
        {5, "sound/game-background.mp3", "sound/menu-background.mp3"},
        {2, "sound/game-background.mp3", "sound/game-background.mp3"},
        {9, "sound/menu-background.mp3", "sound/menu-background.mp3"},
    };
    for (const Case& c : cases) {
        // Each case sets the track and the previous screen afresh, because the menu shown for the
        // case before has changed both the music and the state.
        audio->playBackgroundMusic(c.playing, true);
        model->sceneType = c.from;
        show(MenuLayer::create());
        EXPECT_EQ(audio->currentMusic(), c.after) << "from screen " << c.from;
    }
}

TEST_F(Menu, StartGoesStraightToTheLevelSelectWithoutASavedBattle) {
    MenuLayer* menu = show(MenuLayer::create());
    menu->goNeworContinue(nullptr);
    EXPECT_EQ(menu->getChildByTag(NewOrContinueDialog::kTag), nullptr);
    frames(1);
    EXPECT_NE(running<LevelLayer>(), nullptr);
}

#ifdef SW_TEST_SNAPSHOT
TEST_F(Menu, StartOffersTheSavedBattleAndANewBattleDeletesIt) {
    ASSERT_TRUE(startBattle(1));
    ASSERT_TRUE(SaveOrReadRunUtil::getUtil()->saveRunning());
    // Dropping the data held in memory means the offer below has to come from what saveRunning()
    // stored.
    model->runningData = nullptr;
    MenuLayer* menu = show(MenuLayer::create());
    menu->goNeworContinue(nullptr);
    auto* dialog = dynamic_cast<NewOrContinueDialog*>(menu->getChildByTag(NewOrContinueDialog::kTag));
    ASSERT_NE(dialog, nullptr);
    util->doGoLevel(nullptr);  // the dialog's new-battle button
    frames(1);
    // A second menu asks again, since the saved battle must be gone for good and not merely hidden
    // from the first dialog.
    MenuLayer* later = show(MenuLayer::create());
    later->goNeworContinue(nullptr);
    EXPECT_EQ(later->getChildByTag(NewOrContinueDialog::kTag), nullptr);
}
#endif

TEST_F(Menu, BackKeyClosesAnOpenDialogBeforeItOffersToQuit) {
    MenuLayer* menu = show(MenuLayer::create());
    // The dialog is put up by hand, so this test needs no saved battle.
    NewOrContinueDialog* offer = NewOrContinueDialog::create();
    ASSERT_NE(offer, nullptr);
    offer->show(menu);
    menu->keyBackClicked();
    EXPECT_EQ(menu->getChildByTag(NewOrContinueDialog::kTag), nullptr);
    EXPECT_EQ(menu->getChildByTag(ExitDialog::kTag), nullptr);
    // With nothing open the key brings up the quit dialog, and the third press closes that one in
    // turn, so the key alone never goes further than the question here.
    menu->keyBackClicked();
    EXPECT_NE(dynamic_cast<ExitDialog*>(menu->getChildByTag(ExitDialog::kTag)), nullptr);
    menu->keyBackClicked();
    EXPECT_EQ(menu->getChildByTag(ExitDialog::kTag), nullptr);
}

TEST_F(Menu, QuittingLeavesTheDatabaseProtectedAndTouchesNoOtherFile) {
    const std::string plain = data.file("plain.db");
    swtest::writeFile(plain, "SQLite format 3");
    EXPECT_TRUE(ExitDialog::protectDatabaseFile(plain));
    const std::string once = swtest::readFile(plain);
    // An SQLite file begins with the text "SQLite format 3", so a changed start shows that the
    // file can no longer be read as a plain database.
    EXPECT_NE(once.substr(0, 3), "SQL");
    EXPECT_FALSE(ExitDialog::protectDatabaseFile(plain));  // already protected
    // The second call must leave the bytes exactly as they were: a change applied twice would
    // alter or undo the protection.
    EXPECT_EQ(swtest::readFile(plain), once);
    EXPECT_FALSE(ExitDialog::protectDatabaseFile(data.file("missing.db")));
    EXPECT_FALSE(std::filesystem::exists(data.file("missing.db")));

    MenuLayer* menu = show(MenuLayer::create());
    menu->showDialog();
    auto* exit = dynamic_cast<ExitDialog*>(menu->getChildByTag(ExitDialog::kTag));
    ASSERT_NE(exit, nullptr);
    exit->onExitClick(nullptr);
    // Only the start of the file is compared, which is enough to tell a protected database from a
    // plain one.
    EXPECT_NE(swtest::readFile(data.file("game.db")).substr(0, 3), "SQL");
}

}  // namespace
}  // namespace screentest
