#include "platform/audio/RecordingAudioEngine.h"

#include <algorithm>
#include <utility>

namespace fw {

namespace {
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void RecordingAudioEngine::record(Call call) { calls_.push_back(std::move(call)); }

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) { record({.op = "preloadBackgroundMusic", .file = file}); }

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record({.op = "playBackgroundMusic", .file = file, .loop = loop});
    music_ = file;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    record({.op = "stopBackgroundMusic", .release = releaseData});
    musicState_ = MusicState::Stopped;
    if (releaseData) music_.clear();
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record({.op = "pauseBackgroundMusic"});
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record({.op = "resumeBackgroundMusic"});
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::rewindBackgroundMusic() {
    record({.op = "rewindBackgroundMusic"});
    if (!music_.empty()) musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    record({.op = "setBackgroundMusicVolume", .volume = musicVolume_});
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record({.op = "preloadEffect", .file = file});
    preloaded_.insert(file);
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    record({.op = "unloadEffect", .file = file});
    preloaded_.erase(file);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop) {
    unsigned id = nextEffectId_++;
    record({.op = "playEffect", .file = file, .loop = loop, .id = id});
    if (loop) looping_.insert(id);
    return id;
}

void RecordingAudioEngine::pauseEffect(unsigned id) { record({.op = "pauseEffect", .id = id}); }
void RecordingAudioEngine::resumeEffect(unsigned id) { record({.op = "resumeEffect", .id = id}); }

void RecordingAudioEngine::stopEffect(unsigned id) {
    record({.op = "stopEffect", .id = id});
    looping_.erase(id);
}

void RecordingAudioEngine::pauseAllEffects() { record({.op = "pauseAllEffects"}); }
void RecordingAudioEngine::resumeAllEffects() { record({.op = "resumeAllEffects"}); }

void RecordingAudioEngine::stopAllEffects() {
    record({.op = "stopAllEffects"});
    looping_.clear();
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record({.op = "setEffectsVolume", .volume = effectsVolume_});
}

void RecordingAudioEngine::end() {
    record({.op = "end"});
    musicState_ = MusicState::Stopped;
    music_.clear();
    preloaded_.clear();
    looping_.clear();
}

const char* RecordingAudioEngine::stateName(MusicState state) {
    switch (state) {
        case MusicState::Playing: return "playing";
        case MusicState::Paused: return "paused";
        default: return "stopped";
    }
}

}  // namespace fw
