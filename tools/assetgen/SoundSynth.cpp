/*
 * Synthesises the button, battle and music sounds from arithmetic alone and returns them as WAV
 * bytes. Each public sound method makes a silent float buffer, mixes tones and noise bursts into
 * it by addition, and hands it to wav, which clips and packs the samples. Times are in seconds and
 * pitches in hertz, with MIDI note numbers converted by midi. Noise generators are local to each
 * call and start from a fixed or pitch-derived seed, so equal arguments repeat the same sequence.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRate = float(SoundSynth::kRate);

// Deterministic noise source.
struct Noise {
    std::uint32_t state = 22222;
    // The state wraps modulo 2^32. Its top 24 bits divided by 2^23 give 0 up to just under 2, so
    // the result lies in [-1, 1).
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

std::vector<float> buffer(float seconds) { return std::vector<float>(std::size_t(seconds * kRate), 0.0f); }

// Mixes in one note gliding linearly from f0 to f1: 1200 to 900 passes 1050 halfway. Wave 0 is a
// sine, 1 a sawtooth, any other value a square. Whatever runs past the end of the buffer is cut
// off.
void tone(std::vector<float>& out, float start, float dur, float f0, float f1, float amp, float decay, int wave) {
    std::size_t s0 = std::size_t(start * kRate);
    std::size_t n = std::size_t(dur * kRate);
    float phase = 0;
    for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        float t = float(i) / kRate;
        float f = f0 + (f1 - f0) * (t / dur);
        // Phase is summed in cycles, sample by sample, so the waveform stays continuous while the
        // frequency moves.
        phase += f / kRate;
        float p = phase - std::floor(phase);
        float v = wave == 0 ? std::sin(2 * kPi * p) : wave == 1 ? 2 * p - 1 : (p < 0.5f ? 1.0f : -1.0f);
        // The level rises over the first 2.5 ms and falls over the last 1/60 s, which avoids
        // clicks at both ends; the exponential decay runs in between.
        float env = std::exp(-decay * t) * std::min(1.0f, t * 400);
        float tail = std::min(1.0f, (dur - t) * 60);
        out[s0 + i] += v * amp * env * tail;
    }
}

void noiseBurst(std::vector<float>& out, float start, float dur, float amp, float decay, float smooth, Noise& rnd) {
    std::size_t s0 = std::size_t(start * kRate);
    std::size_t n = std::size_t(dur * kRate);
    float lp = 0;
    for (std::size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        float t = float(i) / kRate;
        // One-pole low-pass: smooth = 1 would pass the raw noise, while a small value such as 0.05
        // follows it slowly and leaves a dull rumble.
        lp += (rnd.next() - lp) * smooth;
        float tail = std::min(1.0f, (dur - t) * 60);
        out[s0 + i] += lp * amp * std::exp(-decay * t) * tail;
    }
}

// Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 Hz and 60 about 261.6 Hz.
float midi(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

}  // namespace

std::vector<std::uint8_t> SoundSynth::wav(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the host.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // A 16-byte format chunk: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // frame, 16 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (float s : samples) {
        // Mixed notes can add up beyond 1, so clip before scaling: 1.7 becomes 32000 and -0.5
        // becomes -16000, both within 16 bits.
        int v = int(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000));
        u16(std::uint16_t(std::int16_t(v)));
    }
    return out;
}

std::vector<std::uint8_t> SoundSynth::effect(const std::string& name) {
    Noise rnd;
    std::vector<float> b;
    if (name == "normal-button") {
        b = buffer(0.09f);
        tone(b, 0, 0.09f, 1200, 900, 0.5f, 40, 0);
    } else if (name == "key-button") {
        b = buffer(0.16f);
        tone(b, 0, 0.07f, 660, 660, 0.45f, 20, 2);
        tone(b, 0.07f, 0.09f, 990, 990, 0.45f, 20, 2);
    } else if (name == "next-wave") {
        b = buffer(0.9f);
        tone(b, 0, 0.35f, 220, 230, 0.35f, 2, 1);
        // Starts 0.05 s before the first note ends, so the two calls overlap.
        tone(b, 0.3f, 0.6f, 330, 335, 0.4f, 2.5f, 1);
        tone(b, 0.3f, 0.6f, 165, 166, 0.2f, 2.5f, 0);
    } else if (name == "skill-kill") {
        b = buffer(1.0f);
        noiseBurst(b, 0, 1.0f, 0.9f, 4, 0.15f, rnd);
        tone(b, 0, 0.8f, 110, 40, 0.6f, 4, 0);
    } else if (name == "victory") {
        // A rising major arpeggio that rings out on its top note.
        b = buffer(1.3f);
        const int notes[] = {60, 64, 67, 72};
        // The last note starts at 0.42 s and lasts 0.85 s, ending at 1.27 s inside the 1.3 s
        // buffer.
        for (int i = 0; i < 4; ++i) tone(b, 0.14f * float(i), i == 3 ? 0.85f : 0.2f, midi(notes[i]), midi(notes[i]), 0.35f, 3, 2);
        tone(b, 0.42f, 0.85f, midi(48), midi(48), 0.25f, 2.5f, 0);
    } else if (name == "defeat") {
        // A falling minor line that sags at its end.
        b = buffer(1.4f);
        const int notes[] = {67, 63, 60};
        for (int i = 0; i < 3; ++i) tone(b, 0.3f * float(i), 0.32f, midi(notes[i]), midi(notes[i]), 0.35f, 3, 1);
        tone(b, 0.9f, 0.5f, midi(55), midi(53), 0.35f, 3, 1);
    } else {
        // Any other name gets this noisy downward sweep instead of an error.
        b = buffer(0.7f);
        noiseBurst(b, 0, 0.7f, 0.5f, 3, 0.05f, rnd);
        tone(b, 0, 0.7f, 900, 200, 0.3f, 3, 0);
    }
    return wav(b);
}

std::vector<std::uint8_t> SoundSynth::attack(const std::string& weapon, float pitch) {
    Noise rnd;
    // Seeds the noise from the pitch, so 1.0 starts at 100000 and other pitches get a different
    // grain. The pitch must not be negative, as that conversion to unsigned is undefined.
    rnd.state = std::uint32_t(pitch * 100000);
    std::vector<float> b = buffer(0.3f);
    if (weapon == "bow" || weapon == "crossbow") {
        tone(b, 0, 0.25f, 180 * pitch, 170 * pitch, 0.5f, 14, 1);
        noiseBurst(b, 0, 0.12f, 0.25f, 30, 0.6f, rnd);
    } else if (weapon == "fire" || weapon == "staff") {
        noiseBurst(b, 0, 0.3f, 0.6f, 8, 0.08f, rnd);
        tone(b, 0, 0.3f, 300 * pitch, 600 * pitch, 0.2f, 8, 0);
    } else if (weapon == "hammer" || weapon == "rock" || weapon == "pick") {
        tone(b, 0, 0.25f, 90 * pitch, 50 * pitch, 0.8f, 14, 0);
        noiseBurst(b, 0, 0.1f, 0.5f, 40, 0.3f, rnd);
    } else if (weapon == "claws") {
        tone(b, 0, 0.3f, 120 * pitch, 90 * pitch, 0.4f, 6, 1);
        noiseBurst(b, 0, 0.3f, 0.3f, 8, 0.2f, rnd);
    } else {
        // Every other weapon word lands here: a short bright hiss, then two high tones whose ratio
        // of about 1.4 is not harmonic, so they ring like metal.
        noiseBurst(b, 0, 0.08f, 0.5f, 40, 0.9f, rnd);
        tone(b, 0.01f, 0.25f, 2200 * pitch, 2100 * pitch, 0.25f, 18, 0);
        tone(b, 0.01f, 0.25f, 3100 * pitch, 3000 * pitch, 0.15f, 22, 0);
    }
    return wav(b);
}

std::vector<std::uint8_t> SoundSynth::death(float size, float pitch) {
    std::vector<float> b = buffer(0.45f);
    // Bigger units sound lower: at pitch 1, size 2 starts at 210 Hz. The floor of 0.5 caps the
    // start at 840 Hz and keeps a zero size from dividing.
    float f = 420 * pitch / std::max(0.5f, size);
    tone(b, 0, 0.45f, f, f * 0.45f, 0.5f, 5, 1);
    tone(b, 0, 0.45f, f * 1.5f, f * 0.6f, 0.2f, 6, 0);
    return wav(b);
}

std::vector<std::uint8_t> SoundSynth::tune(const std::string& which) {
    bool game = which == "game";
    const float beat = game ? 0.25f : 0.4f;  // seconds per eighth note
    const int bars = 8;
    const int steps = bars * 8;
    // 64 steps make 16 s for "game" and 25.6 s for any other name.
    std::vector<float> b = buffer(steps * beat);
    // chord roots per bar (MIDI), a minor-ish progression
    const int menuRoots[8] = {57, 53, 48, 55, 57, 53, 55, 52};
    const int gameRoots[8] = {50, 50, 46, 48, 50, 50, 53, 52};
    const int* roots = game ? gameRoots : menuRoots;
    // Semitones above the bar's root: with root 57, the fourth step plays 57 + 15 = 72.
    const int arp[8] = {0, 7, 12, 15, 12, 7, 3, 7};
    const int melody[16] = {12, 15, 19, 17, 15, 12, 10, 12, 15, 17, 19, 22, 19, 17, 15, 14};
    Noise rnd;
    for (int s = 0; s < steps; ++s) {
        int bar = s / 8;
        float t = s * beat;
        int root = roots[bar];
        tone(b, t, beat * 0.95f, midi(root + arp[s % 8]), midi(root + arp[s % 8]), 0.12f, 3, game ? 2 : 0);
        // The bass holds for 7.8 of the bar's 8 steps, so it ends before the next root enters.
        if (s % 8 == 0) tone(b, t, beat * 7.8f, midi(root - 12), midi(root - 12), 0.16f, 0.4f, 0);
        if (s % 2 == 0) {
            // The melody moves every second step, so its 16 entries span four bars and play twice,
            // the second time over the later roots.
            int m = melody[(s / 2) % 16];
            tone(b, t, beat * 1.9f, midi(root + m), midi(root + m), 0.1f, 1.5f, game ? 1 : 0);
        }
        if (game) {
            // The beat alternates a falling low thump on steps 0 and 4 of the bar with a noise
            // tick on steps 2 and 6.
            if (s % 4 == 0) tone(b, t, 0.15f, 110, 45, 0.45f, 20, 0);
            if (s % 4 == 2) noiseBurst(b, t, 0.08f, 0.25f, 40, 0.5f, rnd);
        }
    }
    return wav(b);
}

}  // namespace assetgen
