// Util: music, sound effects, the battle clock and the settings toggles.
#include <cstdio>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/data/DataModel.h"
#include "platform/app/Director.h"
#include "platform/audio/AudioEngine.h"
#include "platform/sched/Scheduler.h"
#include "platform/ui/MenuItem.h"

namespace {

constexpr const char* kMenuMusic = "sound/menu-background.mp3";
constexpr const char* kGameMusic = "sound/game-background.mp3";
constexpr const char* kNormalButton = "sound/normal-button.mp3";
constexpr const char* kKeyButton = "sound/key-button.mp3";
constexpr const char* kNextWave = "sound/next-wave.mp3";
constexpr const char* kSkillSlow = "sound/skill-slow-speed.mp3";
constexpr const char* kSkillKill = "sound/skill-kill.mp3";
constexpr int kBattleScene = 5;
constexpr int kBattleSetupToggleTag = 5;
constexpr int kZoomStepMax = 3;
constexpr float kZoomStepScale = 0.1f;

fw::Scheduler* scheduler() { return fw::Director::getInstance()->getScheduler(); }

// The pattern must hold exactly one %s, which takes the key: "sound/%s-die.mp3" with key "abc"
// gives "sound/abc-die.mp3". A result longer than 127 characters is cut off.
std::string keyedSound(const char* pattern, const std::string& key) {
    char name[128] = {};
    std::snprintf(name, sizeof name, pattern, key.c_str());
    return name;
}

// The user data of a toggle's shown sub-item (0 or 1), or -1 without one.
int selectedToggleValue(fw::Ref* toggle) {
    auto* item = dynamic_cast<fw::MenuItemToggle*>(toggle);
    fw::MenuItem* selected = item ? item->selectedItem() : nullptr;
    if (!selected) return -1;
    // The user data pointer carries the number itself, not an address, so it is converted and
    // never dereferenced. A sub-item whose user data is null reads as 0.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(selected->getUserData()));
}

}  // namespace

// [SECTION] Music and effects

void Util::playMenuBackgroundMusic() {
    if (DataModel::musicSwitch == 1) fw::AudioEngine::getInstance()->playBackgroundMusic(kMenuMusic, true);
}

void Util::playGameBackgroundMusic() {
    if (DataModel::musicSwitch == 1) fw::AudioEngine::getInstance()->playBackgroundMusic(kGameMusic, true);
}

void Util::stopBackgroundMusic() { fw::AudioEngine::getInstance()->stopBackgroundMusic(false); }

// Loads whatever the sound switch says, so effects turned on later are covered too. The model's
// general, soldier and enemy lists must be filled before the call, as the file names come from
// their keys.
void Util::preloadEffects() {
    fw::AudioEngine* audio = fw::AudioEngine::getInstance();
    audio->preloadEffect(kNormalButton);
    audio->preloadEffect(kKeyButton);
    for (MyGeneralAttribute* general : model->generals) {
        audio->preloadEffect(keyedSound("sound/%s-attrack.mp3", general->key));
        audio->preloadEffect(keyedSound("sound/%s-die.mp3", general->key));
    }
    for (MySoliderAttribute* soldier : model->soldiers)
        audio->preloadEffect(keyedSound("sound/%s-attrack.mp3", soldier->key));
    for (EnemyAttribute* enemy : model->enemyAttrs)
        audio->preloadEffect(keyedSound("sound/%s-attrack.mp3", enemy->key));
    audio->preloadEffect(kSkillKill);
    audio->preloadEffect(kSkillSlow);
}

// The button, wave and skill effects all pass through here, so this one test of soundSwitch
// silences them together.
void Util::playAttackEffect(const std::string& file) {
    if (model->soundSwitch == 1) fw::AudioEngine::getInstance()->playEffect(file, false);
}

void Util::playNormalButtonEffect() { playAttackEffect(kNormalButton); }
void Util::playKeyButtonEffect() { playAttackEffect(kKeyButton); }
void Util::playNextWaveEffect() { playAttackEffect(kNextWave); }
void Util::playKillSkillEffect() { playAttackEffect(kSkillSlow); }
void Util::playKillBigSkillEffect() { playAttackEffect(kSkillKill); }

// [SECTION] Battle clock

void Util::doSlowGame() {
    if (model->sceneType == kBattleScene) scheduler()->setTimeScale(kFrozenTimeScale);
}

// Either pause flag alone keeps the clock frozen, so closing a dialog does not restart a battle
// that the HUD toggle stopped.
void Util::doBackGame() {
    if (!dialogPaused && !buttonPaused) scheduler()->setTimeScale(static_cast<float>(model->gameSpeed));
}

void Util::doPauseGame(fw::Ref*) {
    model->gameState = 2;
    if (model->hudLayer) model->hudLayer->destroyDialog();
    // The flag is set in any scene, while doSlowGame freezes the clock only in battle. It holds
    // off doBackGame and doChangeSpeed until doResumeGame clears it.
    dialogPaused = true;
    doSlowGame();
}

void Util::doResumeGame(fw::Ref*) {
    playNormalButtonEffect();
    if (model->sceneType == kBattleScene) {
        model->gameState = 1;
        if (GameHUDLayer* hud = model->hudLayer) {
            hud->destroyDialog();
            hud->closeUnitMenu();
        }
    }
    // Must be cleared before doBackGame, which otherwise leaves the clock as it is. With
    // buttonPaused still set the clock stays frozen even now.
    dialogPaused = false;
    doBackGame();
}

void Util::doResumePauseGame(fw::Ref* toggle) {
    playNormalButtonEffect();
    const int value = selectedToggleValue(toggle);
    if (value == 0) {
        buttonPaused = true;
        doPauseGame(toggle);
    } else if (value == 1) {
        // Cleared first because doResumeGame ends in doBackGame, which tests it. A value of -1 (no
        // usable toggle) matches neither branch and changes no pause state.
        buttonPaused = false;
        doResumeGame(toggle);
    }
}

void Util::doChangeSpeed(fw::Ref*) {
    playNormalButtonEffect();
    // Speeds cycle 1, 2, 3 and back to 1; any other value is left alone.
    if (model->gameSpeed == 1 || model->gameSpeed == 2)
        model->gameSpeed += 1;
    else if (model->gameSpeed == 3)
        model->gameSpeed = 1;
    // During a pause only gameSpeed changes; doBackGame applies the new speed when the battle
    // resumes.
    if (!dialogPaused && !buttonPaused) scheduler()->setTimeScale(static_cast<float>(model->gameSpeed));
}

namespace {

// One zoom step of the map layer, keeping the map point under the centre
// of the design screen in the centre.
void zoomBy(DataModel* model, int step) {
    MainGameLayer* layer = model->gameLayer;
    const int next = model->zoomStep + step;
    // Steps stay within -3..3, so the scale stays within 0.3 of zoomScale. At step 3 another zoom
    // in gives 4 and returns with nothing changed.
    if (next > kZoomStepMax || next < -kZoomStepMax) return;
    fw::Point centre;
    if (layer) {
        const fw::Point p = layer->getPosition();
        const float s = layer->getScale();
        // Screen centre to map point: subtract the layer's position, then divide by its scale.
        // With model scale 1, p.x = -200 and s = 0.5, x is (400 + 200) / 0.5 = 1200. This has to
        // be worked out before setScale, while position and scale still belong to the old view.
        centre = fw::Point{(model->scale.width * 400 - p.x) / s, (model->scale.height * 240 - p.y) / s};
    }
    model->zoomStep = next;
    // Without a battle layer only the step is recorded.
    if (!layer) return;
    layer->setScale(model->zoomScale + static_cast<float>(model->zoomStep) * kZoomStepScale);
    layer->setViewpointCenter(centre);
}

}  // namespace

void Util::doZoomIn(fw::Ref*) {
    playNormalButtonEffect();
    zoomBy(model, 1);
}

void Util::doZoomOut(fw::Ref*) {
    playNormalButtonEffect();
    zoomBy(model, -1);
}

// [SECTION] Settings toggles

void Util::doSetMusic(fw::Ref* toggle) {
    playNormalButtonEffect();
    const int value = selectedToggleValue(toggle);
    if (value < 0) return;
    if (value == 0) {
        DataModel::musicSwitch = 0;
        stopBackgroundMusic();
    } else {
        // Set before the play calls below, which do nothing while the switch is not 1.
        DataModel::musicSwitch = 1;
        auto* node = dynamic_cast<fw::Node*>(toggle);
        // The toggle's tag tells which track to start: tag 5 gets the battle music, any other the
        // menu music.
        if (node && node->getTag() == kBattleSetupToggleTag)
            playGameBackgroundMusic();
        else
            playMenuBackgroundMusic();
    }
    model->updateGlob();
}

void Util::doSetEffect(fw::Ref* toggle) {
    // Played under the old setting: the press that turns effects off is still heard, the one that
    // turns them on is silent.
    playNormalButtonEffect();
    const int value = selectedToggleValue(toggle);
    // A value of -1 keeps the current setting, though the row is stored all the same.
    if (value == 0 || value == 1) model->soundSwitch = value;
    model->updateGlob();
}
