/*
 * Turns each audio call into an entry in a bounded ring and a small change of simulated state,
 * with no sound behind it. The public methods go through record(), which takes a slot from
 * CallLog::next() and fills it, and they update the music state, the preloaded names or the
 * looping ids beside it. The log tells what was asked for, while the state tells what would be
 * playing now, so a call that changes nothing is still logged.
 */
#include "platform/audio/RecordingAudioEngine.h"

#include <algorithm>
#include <utility>

namespace fw {

namespace {
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Room for the usual file name, so that a slot's string seldom grows later.
constexpr std::size_t kFileReserve = 48;
}  // namespace

RecordingAudioEngine::Call& RecordingAudioEngine::CallLog::next() {
    if (size_ < capacity_) {
        // Until the ring was first full the calls fill it from slot 0, so
        // the next slot is at most one past the last one made.
        const std::size_t index = (first_ + size_) % capacity_;
        // After a clear the old slots are still in the vector, so they are refilled here and
        // nothing is appended.
        if (index == slots_.size()) slots_.emplace_back().file.reserve(kFileReserve);
        ++size_;
        return slots_[index];
    }
    // When full, the oldest slot becomes the newest just by moving first_. With capacity 4 and
    // first_ 1, slot 1 is returned and first_ becomes 2, so the last position, (2 + 3) % 4, is
    // slot 1 again.
    Call& oldest = slots_[first_];
    first_ = (first_ + 1) % capacity_;
    return oldest;
}

// At least one slot is needed, since next() indexes the ring and takes a remainder by its
// capacity.
RecordingAudioEngine::RecordingAudioEngine(std::size_t callLogSize) : calls_(std::max<std::size_t>(1, callLogSize)) {}

void RecordingAudioEngine::clearCalls() {
    calls_.clear();
    callCount_ = 0;
}

void RecordingAudioEngine::record(const char* op, const std::string& file) { record(op, file, Details{}); }

// Every field is assigned, because a reused slot still holds the values of an earlier call.
void RecordingAudioEngine::record(const char* op, const std::string& file, Details details) {
    Call& call = calls_.next();
    call.op = op;
    call.file = file;
    call.loop = details.loop;
    call.release = details.release;
    call.volume = details.volume;
    call.id = details.id;
    ++callCount_;
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) { record("preloadBackgroundMusic", file); }

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", file, {.loop = loop});
    music_ = file;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic", {}, {.release = releaseData});
    musicState_ = MusicState::Stopped;
    // Without a release the name stays, which lets rewindBackgroundMusic() start the stopped track
    // again.
    if (releaseData) music_.clear();
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Only a playing track can become paused, so a pause followed by a resume does not start
    // stopped music.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::rewindBackgroundMusic() {
    record("rewindBackgroundMusic");
    if (!music_.empty()) musicState_ = MusicState::Playing;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before recording, so the log shows the volume in force: a request for 1.5 is logged
    // as 1.
    musicVolume_ = clampVolume(volume);
    record("setBackgroundMusicVolume", {}, {.volume = musicVolume_});
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
    preloaded_.insert(file);
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect", file);
    preloaded_.erase(file);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop) {
    // Ids count up from 1, leaving 0 for the interface's failure value.
    unsigned id = nextEffectId_++;
    record("playEffect", file, {.loop = loop, .id = id});
    if (loop) looping_.insert(id);
    return id;
}

void RecordingAudioEngine::pauseEffect(unsigned id) { record("pauseEffect", {}, {.id = id}); }
void RecordingAudioEngine::resumeEffect(unsigned id) { record("resumeEffect", {}, {.id = id}); }

void RecordingAudioEngine::stopEffect(unsigned id) {
    record("stopEffect", {}, {.id = id});
    looping_.erase(id);
}

void RecordingAudioEngine::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingAudioEngine::resumeAllEffects() { record("resumeAllEffects"); }

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    looping_.clear();
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("setEffectsVolume", {}, {.volume = effectsVolume_});
}

// Volumes, the loop flag, the id counter and the call log survive, so the calls can still be
// inspected afterwards.
void RecordingAudioEngine::end() {
    record("end");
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
