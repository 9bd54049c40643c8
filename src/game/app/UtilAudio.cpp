// Util: music, sound effects and the settings toggles.
#include <cstdio>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/kit/MyMenu.h"
#include "platform/audio/AudioEngine.h"
#include "platform/ui/MenuItem.h"

namespace {

constexpr const char* kMenuMusic = "sound/menu-background.mp3";
constexpr const char* kGameMusic = "sound/game-background.mp3";
constexpr const char* kNormalButton = "sound/normal-button.mp3";
constexpr const char* kKeyButton = "sound/key-button.mp3";
constexpr const char* kNextWave = "sound/next-wave.mp3";
constexpr const char* kSkillSlow = "sound/skill-slow-speed.mp3";
constexpr const char* kSkillKill = "sound/skill-kill.mp3";
constexpr const char* kVictory = "sound/victory.mp3";
constexpr const char* kDefeat = "sound/defeat.mp3";
// The toggle with this tag brings back the battle track in doSetMusic; a toggle with another tag
// brings back the menu track.
constexpr int kBattleSetupToggleTag = 5;

// Puts `key` in place of the pattern's %s: "sound/%s-die.mp3" with key "wolf" gives
// "sound/wolf-die.mp3". The pattern is used as the format string, so it must hold exactly one %s.
// A result over 127 characters is cut there.
std::string keyedSound(const char* pattern, const std::string& key) {
    char name[128] = {};
    std::snprintf(name, sizeof name, pattern, key.c_str());
    return name;
}

}  // namespace

// [SECTION] Music and effects

void Util::playMenuBackgroundMusic() {
    if (DataModel::musicSwitch == 1) fw::AudioEngine::getInstance()->playBackgroundMusic(kMenuMusic, true);
}

void Util::playGameBackgroundMusic() {
    if (DataModel::musicSwitch == 1) fw::AudioEngine::getInstance()->playBackgroundMusic(kGameMusic, true);
}

// Does not look at musicSwitch, because doSetMusic calls it after the switch is already 0.
void Util::stopBackgroundMusic() {
    fw::AudioEngine::getInstance()->stopBackgroundMusic(false);
}

// The paths are built from the record keys in the model, so the generals, soldiers and enemyAttrs
// lists must be filled before this runs.
void Util::preloadEffects() {
    fw::AudioEngine* audio = fw::AudioEngine::getInstance();
    audio->preloadEffect(kNormalButton);
    audio->preloadEffect(kKeyButton);
    for (MyGeneralAttribute* general : model->generals) {
        audio->preloadEffect(keyedSound("sound/%s-attrack.mp3", general->key));
        audio->preloadEffect(keyedSound("sound/%s-die.mp3", general->key));
    }
    // Every unit that fights also dies with its own cry.
    for (MySoliderAttribute* soldier : model->soldiers) {
        audio->preloadEffect(keyedSound("sound/%s-attrack.mp3", soldier->key));
        audio->preloadEffect(keyedSound("sound/%s-die.mp3", soldier->key));
    }
    for (EnemyAttribute* enemy : model->enemyAttrs) {
        audio->preloadEffect(keyedSound("sound/%s-attrack.mp3", enemy->key));
        audio->preloadEffect(keyedSound("sound/%s-die.mp3", enemy->key));
    }
    for (const char* effect : {kSkillKill, kSkillSlow, kVictory, kDefeat}) audio->preloadEffect(effect);
}

// Expects a complete path. The button, skill and result effects below all pass through here, so
// soundSwitch is tested in this one place.
void Util::playAttackEffect(const std::string& file) {
    if (model->soundSwitch == 1) fw::AudioEngine::getInstance()->playEffect(file, false);
}

void Util::playNormalButtonEffect() {
    playAttackEffect(kNormalButton);
}
void Util::playKeyButtonEffect() {
    playAttackEffect(kKeyButton);
}
void Util::playNextWaveEffect() {
    playAttackEffect(kNextWave);
}
void Util::playKillSkillEffect() {
    playAttackEffect(kSkillSlow);
}
void Util::playKillBigSkillEffect() {
    playAttackEffect(kSkillKill);
}
void Util::playVictoryEffect() {
    playAttackEffect(kVictory);
}
void Util::playDefeatEffect() {
    playAttackEffect(kDefeat);
}

// [SECTION] Settings toggles

void Util::doSetMusic(fw::Ref* toggle) {
    playNormalButtonEffect();
    const int value = selectedToggleValue(toggle);
    // A negative value leaves the switch and the running track as they are and skips updateGlob.
    if (value < 0) return;
    if (value == 0) {
        DataModel::musicSwitch = 0;
        stopBackgroundMusic();
    } else {
        // Must come before the play call, since both play methods do nothing while musicSwitch is
        // not 1.
        DataModel::musicSwitch = 1;
        // A sender that is null or no Node fails the cast and gets the menu track.
        auto* node = dynamic_cast<fw::Node*>(toggle);
        if (node && node->getTag() == kBattleSetupToggleTag)
            playGameBackgroundMusic();
        else
            playMenuBackgroundMusic();
    }
    model->updateGlob();
}

void Util::doSetEffect(fw::Ref* toggle) {
    // Plays under the old setting: switching effects off still clicks, switching them on is
    // silent.
    playNormalButtonEffect();
    const int value = selectedToggleValue(toggle);
    if (value == 0 || value == 1) model->soundSwitch = value;
    model->updateGlob();
}
