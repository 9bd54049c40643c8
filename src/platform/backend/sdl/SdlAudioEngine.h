// The desktop audio engine: fw::AudioEngine over SDL_mixer.
//
// Sound files are found through FileUtils and loaded with SDL_mixer's
// stream loaders, which tell the format from the content (the game's sound
// files hold WAV data under ".mp3" names). A missing or unreadable file logs
// one "AUDIO" debug line (once per file) and the call does nothing else.
// Music is streamed (one track plays at a time, loaded tracks stay cached until
// released); effects are loaded whole and played on free mixer channels.
// Main-thread object.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace fw {

class SdlAudioEngine : public AudioEngine {
public:
    // Opens the audio device (SDL audio subsystem + mixer). Null, with one
    // "AUDIO" debug line, when there is no usable device; the caller keeps
    // the recording engine then.
    [[nodiscard]] static std::unique_ptr<SdlAudioEngine> open();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = false) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override;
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

    // The track last played ("" after a release or before any), for dumps.
    [[nodiscard]] const std::string& currentMusic() const { return currentMusic_; }
    // Whether the effect file is loaded (tests, dumps).
    [[nodiscard]] bool isEffectLoaded(const std::string& file) const { return effects_.count(file) != 0; }

private:
    SdlAudioEngine() = default;

    _Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    // Full path of an existing sound file, or "" after the one debug line.
    std::string resolve(const std::string& file, const char* what);
    // The mixer channel playing effect `id`, or -1.
    [[nodiscard]] int channelOf(unsigned id) const;

    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> failed_;  // files already reported unreadable
    std::string currentMusic_;
    std::vector<unsigned> channelOwner_;  // effect id last started on each channel
    unsigned nextEffectId_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace fw
