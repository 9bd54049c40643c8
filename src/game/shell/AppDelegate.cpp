/*
 * Ties the platform's life-cycle calls to the game's singletons and the director. Launch installs
 * image descrambling before it builds the first scene, and reports failure without running
 * anything if that scene is missing. Going to the background and coming back work as a pair: the
 * first stores a battle snapshot and notes in battleKept_ whether it did, the second uses that
 * flag to decide whether to drop it.
 */
#include "game/shell/AppDelegate.h"

#include "game/app/SceneUtil.h"
#include "game/app/Util.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/online/FeedbackDb.h"
#include "game/persistence/MyDbUtil.h"
#include "game/screens/welcome/WelcomeLayer.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/audio/AudioEngine.h"
#include "platform/base/Log.h"
#include "platform/scene/TextureCache.h"

// MyDbUtil goes before DataSecurity: a getDataSecurity() call made after the deletion would create
// a fresh instance that nothing here deletes.
AppDelegate::~AppDelegate() {
    Util::destroyUtil();
    KeyString::destroyKeyString();
    MyDbUtil::destroyMyDbUtil();
    DataModel::destroyModel();
    DataSecurity::destroyDataSecurity();
    FeedbackDb::destroyInstance();
    SaveOrReadRunUtil::destroyUtil();
}

bool AppDelegate::applicationDidFinishLaunching() {
    fw::TextureCache* textures = fw::TextureCache::getInstance();
    // Must come before WelcomeLayer::create() below, so that images loaded while the screen is
    // built already pass the descrambler.
    textures->setDescrambler(DataSecurity::imageDescrambler());
    textures->setDescrambling(true);

    fw::Director* director = fw::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    fw::Scene* first = SceneUtil::scene(WelcomeLayer::create());
    if (!first) {
        FW_LOGW("App", "the welcome screen could not be built");
        return false;
    }
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // The system may end an app in the background without a word: a battle
    // under way is kept for the main menu's continue.
    battleKept_ = SaveOrReadRunUtil::getUtil()->keepRunningBattle();
    fw::Director* director = fw::Director::getInstance();
    director->stopAnimation();
    director->pause();
    fw::AudioEngine* audio = fw::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    // The kept battle goes on live; its snapshot would be offered after the
    // battle has ended.
    if (battleKept_) MyDbUtil::getMyDbUtil()->clearAllRunning();
    // Cleared so that another return to the foreground drops a snapshot only if a new background
    // call kept one.
    battleKept_ = false;
    fw::Director* director = fw::Director::getInstance();
    director->startAnimation();
    director->resume();
    if (DataModel::musicSwitch == 1) fw::AudioEngine::getInstance()->resumeBackgroundMusic();
}

// The result is ignored because no return to the foreground follows; the snapshot has to stay for
// the next start.
void AppDelegate::applicationWillTerminate() {
    SaveOrReadRunUtil::getUtil()->keepRunningBattle();
}
