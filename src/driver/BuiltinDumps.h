// The dumps the driver brings itself:
//   scene     the running scene's nodes (SceneQuery.h)
//   touchable the scene's touchable menu items and their pictures, as
//             `dump scene` lists them (SceneQuery.h)
//   end       the single line kEndLine: a reader that sends its commands
//             ahead reads the answer up to it
//   audio     the audio engine: first a "state" object (engine, music, music
//             state, loop, volumes, preloaded effects), then one "call"
//             object per engine call since the previous `dump audio`
//             (recording engine only)
//   messages  the message boxes shown so far ({"title", "text"} each)
#pragma once

namespace driver {

// What `dump end` prints.
inline constexpr const char* kEndLine = "{\"line\":\"end\"}\n";

// Registers these dumps with DumpRegistry::instance() (names already
// taken are left as they are).
void registerBuiltinDumps();

}  // namespace driver
