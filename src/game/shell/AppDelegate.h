// AppDelegate: the game's application. The platform calls it at start (the
// welcome screen becomes the first scene), when the app goes to the
// background and comes back, and deletes it at shutdown, which deletes the
// game's singletons.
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
    // Stops drawing and the director, pauses the music.
    void applicationDidEnterBackground() override;
    // Restarts drawing and the director; the music resumes only while the
    // player's music switch is on.
    void applicationWillEnterForeground() override;
};
