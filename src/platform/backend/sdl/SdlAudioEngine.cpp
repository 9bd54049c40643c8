/*
 * Plays music and effects through SDL_mixer, loading each file on first use and keeping it in a
 * map by asset name. Both loaders try the cache, then the set of failed names, then the disk, so a
 * bad file costs one attempt. Effects are addressed by ids that channelOwner_ ties to mixer
 * channels, while music needs only the name of the current track. The maps own raw mixer pointers,
 * so playback is halted before they are freed, and that happens before the mixer closes.
 */
#include "platform/backend/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/backend/sdl/SdlLeakSuppressions.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

namespace fw {

namespace {

constexpr int kChannels = 16;

// ALSA reports every step of a failed device probe on standard error
// (eight lines on a machine without a sound card). SDL loads the library
// itself; loading the same library here and giving it an error handler
// turns those lines into debug log lines. Without ALSA nothing happens.
void alsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 255 characters plus the terminator.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    FW_LOGD("AUDIO", "ALSA %s:%d (%s) %d: %s", file ? file : "?", line, function ? function : "?", err, text);
}

void quietAlsa() {
#ifndef __EMSCRIPTEN__  // a page has no ALSA (and no dlopen)
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Static, so the library is opened once and never closed; the handler stays installed in it
    // for the rest of the process.
    static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(alsaError);
#endif
}

// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.7 gives 89.6 + 0.5, cut to 90.
int mixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open() {
    linkSdlLeakSuppressions();
    // Has to come before the audio init, whose device probing produces the messages.
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        FW_LOGD("AUDIO", "no audio: SDL audio init failed (%s)", SDL_GetError());
        return nullptr;
    }
    // Decoders are optional: WAV needs none, others are used when present.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        FW_LOGD("AUDIO", "no audio: cannot open the mixer (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The object exists only once the mixer is open, so its destructor can close everything; the
    // failures above undo their own steps instead.
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    // Sized by the number of channels the mixer reports, which the later bounds checks and channel
    // loops rely on; 0 marks a channel without an owner.
    engine->channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), 0);
    return engine;
}

SdlAudioEngine::~SdlAudioEngine() {
    // Sounds are freed while the mixer is still open, then the layers close in the reverse of
    // their opening order.
    end();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioEngine::resolve(const std::string& file, const char* what) {
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(file)) {
        // insert() reports true only for a new name, which limits the log to one line per file.
        if (failed_.insert(file).second) FW_LOGD("AUDIO", "%s '%s' not found, ignored", what, file.c_str());
        return {};
    }
    return files.fullPathForFilename(file);
}

_Mix_Music* SdlAudioEngine::loadMusic(const std::string& file) {
    if (auto it = music_.find(file); it != music_.end()) return it->second;
    // Music and effects share this set, so a name that failed as one is not tried as the other
    // either.
    if (failed_.count(file)) return nullptr;
    std::string path = resolve(file, "music");
    if (path.empty()) return nullptr;
    // The stream loader sniffs the format from the data, not the name.
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!music) {
        failed_.insert(file);
        FW_LOGD("AUDIO", "music '%s' unreadable (%s), ignored", path.c_str(), Mix_GetError());
        return nullptr;
    }
    music_.emplace(file, music);
    return music;
}

Mix_Chunk* SdlAudioEngine::loadEffect(const std::string& file) {
    if (auto it = effects_.find(file); it != effects_.end()) return it->second;
    if (failed_.count(file)) return nullptr;
    std::string path = resolve(file, "effect");
    if (path.empty()) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) {
        failed_.insert(file);
        FW_LOGD("AUDIO", "effect '%s' unreadable (%s), ignored", path.c_str(), Mix_GetError());
        return nullptr;
    }
    effects_.emplace(file, chunk);
    return chunk;
}

// [music]

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) {
    (void)loadMusic(file);
}

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // Loaded before the halt, so a missing or unreadable file leaves the present track playing.
    Mix_Music* music = loadMusic(file);
    if (!music) return;
    Mix_HaltMusic();
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        FW_LOGD("AUDIO", "music '%s' cannot play (%s)", file.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = file;
}

void SdlAudioEngine::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (!releaseData || currentMusic_.empty()) return;
    // The halt above comes first because the track being freed may be the one playing. Without a
    // release the name stays, which lets a later rewind start the track again.
    if (auto it = music_.find(currentMusic_); it != music_.end()) {
        Mix_FreeMusic(it->second);
        music_.erase(it);
    }
    currentMusic_.clear();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

void SdlAudioEngine::rewindBackgroundMusic() {
    // The mixer counts paused music as playing, so this branch covers it too. A track that ended
    // or was stopped is started again, without looping.
    if (Mix_PlayingMusic()) {
        Mix_RewindMusic();
    } else if (!currentMusic_.empty()) {
        playBackgroundMusic(currentMusic_, false);
    }
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

// [effects]

void SdlAudioEngine::preloadEffect(const std::string& file) {
    (void)loadEffect(file);
}

void SdlAudioEngine::unloadEffect(const std::string& file) {
    auto it = effects_.find(file);
    if (it == effects_.end()) return;
    // A chunk must not be freed while a channel plays it.
    for (int ch = 0; ch < static_cast<int>(channelOwner_.size()); ++ch) {
        // A channel still reports its last chunk after finishing, hence the second test.
        if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch)) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    effects_.erase(it);
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* chunk = loadEffect(file);
    if (!chunk) return 0;
    // Channel -1 asks for any free one; when all are busy the result is negative and the caller
    // gets id 0. The loop count here means extra repeats, so 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) {
        FW_LOGD("AUDIO", "effect '%s' cannot play (%s)", file.c_str(), Mix_GetError());
        return 0;
    }
    Mix_Volume(channel, mixVolume(effectsVolume_));
    unsigned id = nextEffectId_++;
    // Overwrites the previous owner, so the id of an effect that used this channel earlier no
    // longer matches anything.
    channelOwner_[static_cast<size_t>(channel)] = id;
    return id;
}

int SdlAudioEngine::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        // A finished effect keeps its entry, so the channel must also be active; a paused one
        // still counts, which is what lets resumeEffect find it.
        if (channelOwner_[ch] == id && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    }
    return -1;
}

void SdlAudioEngine::pauseEffect(unsigned id) {
    // The check on ch is essential: the mixer reads channel -1 as all channels, so an unknown or
    // finished id would pause every effect.
    if (int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}

void SdlAudioEngine::resumeEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}

void SdlAudioEngine::stopEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudioEngine::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlAudioEngine::resumeAllEffects() {
    Mix_Resume(-1);
}
void SdlAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Changes effects already sounding; playEffect applies the stored value to later ones.
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

// Can run more than once, since the emptied maps leave nothing to free twice. The mixer stays
// open, and only the destructor closes it.
void SdlAudioEngine::end() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, music] : music_) Mix_FreeMusic(music);
    music_.clear();
    for (auto& [file, chunk] : effects_) Mix_FreeChunk(chunk);
    effects_.clear();
    currentMusic_.clear();
}

}  // namespace fw
