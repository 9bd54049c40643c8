/*
 * Holds the process's one engine in a function-local static, filled with a recording engine on
 * first use.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/RecordingAudioEngine.h"

namespace fw {

namespace {
std::unique_ptr<AudioEngine>& current() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& engine = current();
    if (!engine) engine = std::make_unique<RecordingAudioEngine>();
    return engine.get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    auto& slot = current();
    // The slot is empty if nothing has used audio yet; otherwise the old engine ends before
    // assignment destroys it.
    if (slot) slot->end();
    slot = engine ? std::move(engine) : std::make_unique<RecordingAudioEngine>();
}

}  // namespace fw
