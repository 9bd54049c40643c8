// Background music and sound effects, behind one interface.
//
// The game talks to AudioEngine::getInstance() only. The backend installs
// the engine it has (an SDL_mixer engine in a desktop window); until then,
// and in headless runs, it is a RecordingAudioEngine, which plays nothing
// and remembers every call. File names are asset names ("sound/x.mp3"),
// resolved by the engine through FileUtils. Main-thread object.
#pragma once

#include <memory>
#include <string>

namespace fw {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The current engine (never null: a RecordingAudioEngine until one is set).
    static AudioEngine* getInstance();
    // Makes `engine` the current engine, owned by the process from now on;
    // null puts a fresh RecordingAudioEngine in its place. The engine that is
    // replaced is ended and destroyed.
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    // Background music: one track at a time.
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    // Replaces whatever plays.
    virtual void playBackgroundMusic(const std::string& file, bool loop = false) = 0;
    // `releaseData` also frees the loaded track.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void rewindBackgroundMusic() = 0;
    // Playing and not paused.
    [[nodiscard]] virtual bool isBackgroundMusicPlaying() const = 0;
    // 0..1 (values outside are clamped).
    [[nodiscard]] virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    // Effects: any number at once, each known by the id playEffect returns
    // (0 when it could not be played).
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    [[nodiscard]] virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // Stops everything and frees every loaded sound (called at shutdown and
    // when the engine is replaced).
    virtual void end() = 0;
};

}  // namespace fw
