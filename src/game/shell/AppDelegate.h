// AppDelegate: the game's application. The platform calls it at start (the
// welcome screen becomes the first scene), when the app goes to the
// background and comes back, when the process is about to end, and deletes
// it at shutdown, which deletes the game's singletons.
#pragma once

#include "platform/app/Application.h"

class AppDelegate : public fw::Application {
public:
    AppDelegate() = default;
    // Deletes, in order, Util, KeyString, MyDbUtil (which puts game.db back
    // into its protected form), DataModel, DataSecurity and the snapshot
    // reader.
    ~AppDelegate() override;

    // Image descrambling on, 60 frames a second, the welcome screen as the
    // first scene. False when the welcome screen cannot be built.
    bool applicationDidFinishLaunching() override;
    // Keeps a battle under way (SaveOrReadRunUtil::keepRunningBattle), then
    // stops drawing and the director and pauses the music.
    void applicationDidEnterBackground() override;
    // Drops the battle kept for the background (the battle goes on), then
    // restarts drawing and the director; the music resumes only while the
    // player's music switch is on.
    void applicationWillEnterForeground() override;
    // Keeps a battle under way: the window closed or the process is ending.
    void applicationWillTerminate() override;

private:
    bool battleKept_ = false;  // the background kept the battle in game.db
};
