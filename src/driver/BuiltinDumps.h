// The dumps the driver brings itself:
//   scene     the running scene's nodes (SceneQuery.h)
//   audio     the audio engine: first a "state" object (engine, music, music
//             state, loop, volumes, preloaded effects), then one "call"
//             object per engine call since the previous `dump audio`
//             (recording engine only)
//   messages  the message boxes shown so far ({"title", "text"} each)
#pragma once

namespace driver {

// Registers the three dumps with DumpRegistry::instance() (names already
// taken are left as they are).
void registerBuiltinDumps();

}  // namespace driver
