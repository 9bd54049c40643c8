// The headless audio engine: plays nothing, records every call in order and
// keeps the state a real engine would have (which track, playing or paused,
// volumes, preloaded files), so tests and the driver's `dump audio` can see
// what the game asked for.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"

namespace fw {

class RecordingAudioEngine : public AudioEngine {
public:
    enum class MusicState { Stopped, Playing, Paused };

    struct Call {
        std::string op{};    // the method's name, e.g. "playBackgroundMusic"
        std::string file{};  // "" when the call takes none
        bool loop = false;     // play* only
        bool release = false;  // stopBackgroundMusic only
        float volume = 0;  // set*Volume only
        unsigned id = 0;   // effect id given or returned
    };

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = false) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override { return musicState_ == MusicState::Playing; }
    [[nodiscard]] float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    [[nodiscard]] float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;
    void end() override;

    // Every call since construction or the last clearCalls(), in order.
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    [[nodiscard]] MusicState musicState() const { return musicState_; }
    // The track last played (kept after a stop without release), "" if none.
    [[nodiscard]] const std::string& currentMusic() const { return music_; }
    [[nodiscard]] bool isMusicLooping() const { return musicLoop_; }
    [[nodiscard]] const std::set<std::string>& preloadedEffects() const { return preloaded_; }
    // Ids of the looping effects not yet stopped (one-shot effects end at once).
    [[nodiscard]] const std::set<unsigned>& activeLoopingEffects() const { return looping_; }

    // "stopped", "playing" or "paused".
    [[nodiscard]] static const char* stateName(MusicState state);

private:
    void record(Call call);

    std::vector<Call> calls_;
    MusicState musicState_ = MusicState::Stopped;
    std::string music_;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned nextEffectId_ = 1;
    std::set<std::string> preloaded_;
    std::set<unsigned> looping_;
};

}  // namespace fw
