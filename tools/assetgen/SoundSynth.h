// Synthesised sounds as 16-bit mono PCM WAV data (22050 Hz). The game keeps
// its ".mp3" file names; the audio engine recognises the format from the
// data, not from the name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class SoundSynth {
public:
    static constexpr int kRate = 22050;

    // Interface and battle effects by name: "normal-button", "key-button",
    // "next-wave", "skill-kill", "skill-slow-speed", and the end of a
    // battle: "victory", "defeat".
    [[nodiscard]] static std::vector<std::uint8_t> effect(const std::string& name);
    // A unit's attack sound by its weapon (units.txt) and a pitch factor.
    [[nodiscard]] static std::vector<std::uint8_t> attack(const std::string& weapon, float pitch);
    // A unit's death cry; larger `size` sounds lower.
    [[nodiscard]] static std::vector<std::uint8_t> death(float size, float pitch);
    // The two looping tunes: "menu" and "game" (whole bars, loop cleanly).
    [[nodiscard]] static std::vector<std::uint8_t> tune(const std::string& which);

    // Wraps samples (-1..1) into a WAV file.
    [[nodiscard]] static std::vector<std::uint8_t> wav(const std::vector<float>& samples);
};

}  // namespace assetgen
