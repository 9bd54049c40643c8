/*
 * Registers the dumps that come with the driver, each under a name in the DumpRegistry. Scene,
 * touchable and end append text, while audio and messages return JSON objects. The audio dump
 * remembers between calls how far it has printed, so asking for it changes what the next one
 * shows; the message dump keeps no such mark and gives the whole log again.
 */
#include "driver/BuiltinDumps.h"

#include <algorithm>
#include <cstdint>

#include "driver/DumpRegistry.h"
#include "driver/SceneQuery.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/RecordingAudioEngine.h"
#ifdef SW_WITH_SDL
#include "platform/backend/sdl/SdlAudioEngine.h"
#endif

namespace driver {

namespace {

using nlohmann::json;

json recordingState(const fw::RecordingAudioEngine& engine) {
    return {{"kind", "state"},
            {"engine", "recording"},
            {"music", engine.currentMusic()},
            {"state", fw::RecordingAudioEngine::stateName(engine.musicState())},
            {"loop", engine.isMusicLooping()},
            {"musicVolume", engine.getBackgroundMusicVolume()},
            {"effectsVolume", engine.getEffectsVolume()},
            {"preloaded", engine.preloadedEffects()}};
}

json callObject(const fw::RecordingAudioEngine::Call& call) {
    json j = {{"kind", "call"}, {"op", call.op}};
    if (!call.file.empty()) j["file"] = call.file;
    // Fields appear just for the calls they have a meaning for, so a reader must not expect
    // "loop", "release" or "volume" on every call.
    if (call.op == "playBackgroundMusic" || call.op == "playEffect") j["loop"] = call.loop;
    if (call.op == "stopBackgroundMusic") j["release"] = call.release;
    if (call.op.find("Volume") != std::string::npos) j["volume"] = call.volume;
    // An id of 0 is left out, so a missing "id" stands for 0.
    if (call.id != 0) j["id"] = call.id;
    return j;
}

std::vector<json> dumpAudio() {
    // Calls already printed by an earlier dump of the same engine (counted
    // over all its calls; the engine keeps only the latest ones).
    static const fw::AudioEngine* lastEngine = nullptr;
    // A running count over the engine's whole life, not an index into the kept calls, so it stays
    // right when old calls are dropped.
    static std::uint64_t printed = 0;
    fw::AudioEngine* engine = fw::AudioEngine::getInstance();
    std::vector<json> out;
    if (auto* rec = dynamic_cast<fw::RecordingAudioEngine*>(engine)) {
        const auto& calls = rec->calls();
        const std::uint64_t total = rec->callCount();
        // Another engine, or a total that has gone below the mark, means the count began anew, so
        // printing starts from the oldest kept call.
        if (engine != lastEngine || printed > total) printed = 0;
        lastEngine = engine;
        out.push_back(recordingState(*rec));
        // With 120 calls made and 100 kept, this is 20. If 110 were printed, the loop gives the
        // last 10; if 10 were printed, it starts at 20, and calls 10 to 19 are gone.
        const std::uint64_t kept = total - calls.size();  // count of the oldest kept call
        for (std::uint64_t i = std::max(printed, kept); i < total; ++i)
            out.push_back(callObject(calls[static_cast<std::size_t>(i - kept)]));
        printed = total;
        return out;
    }
    // An engine that records no calls gives this one state object; "engine" stays "other" unless
    // the SDL check below replaces it and adds the music.
    json state = {{"kind", "state"},
                  {"engine", "other"},
                  {"playing", engine->isBackgroundMusicPlaying()},
                  {"musicVolume", engine->getBackgroundMusicVolume()},
                  {"effectsVolume", engine->getEffectsVolume()}};
#ifdef SW_WITH_SDL
    if (auto* sdl = dynamic_cast<fw::SdlAudioEngine*>(engine)) {
        state["engine"] = "sdl";
        state["music"] = sdl->currentMusic();
    }
#endif
    out.push_back(std::move(state));
    return out;
}

std::vector<json> dumpMessages() {
    std::vector<json> out;
    for (const auto& box : fw::Application::messageBoxLog())
        out.push_back({{"title", box.title}, {"text", box.text}});
    return out;
}

}  // namespace

void registerBuiltinDumps() {
    DumpRegistry& registry = DumpRegistry::instance();
    // A name already taken keeps its present dump, so this can be called again, or after a caller
    // has registered its own "scene".
    if (!registry.has("scene")) registry.addText("scene", "the running scene's nodes", dumpScene);
    if (!registry.has("touchable"))
        registry.addText("touchable", "the scene's touchable menu items and their pictures", dumpTouchable);
    if (!registry.has("end"))
        registry.addText("end", "one short line that ends an answer", [](std::string& out) { out += kEndLine; });
    if (!registry.has("audio"))
        registry.add("audio", "audio state and the calls since the last dump", dumpAudio);
    if (!registry.has("messages")) registry.add("messages", "message boxes shown so far", dumpMessages);
}

}  // namespace driver
