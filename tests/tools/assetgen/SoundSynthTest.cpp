// The named effects: each name has a sound of its own (a name the synth
// does not know falls back to the last effect's sound).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SoundSynth.h"

namespace {

using assetgen::SoundSynth;

TEST(SoundSynth, EveryNamedEffectSoundsItsOwnWay) {
    const char* names[] = {"normal-button",    "key-button", "next-wave", "skill-kill",
                           "skill-slow-speed", "victory",    "defeat"};
    std::set<std::vector<std::uint8_t>> sounds;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> wav = SoundSynth::effect(name);
        ASSERT_GT(wav.size(), 44u);
        EXPECT_TRUE(sounds.insert(wav).second) << "the same sound as an earlier name";
    }
}

}  // namespace
