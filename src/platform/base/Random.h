// The one source of randomness of the game. Seed it (`--seed N`) and a
// headless run repeats itself draw for draw.
#pragma once

#include <cstdint>

namespace fw {

class Random {
public:
    static void seed(std::uint64_t seed);
    [[nodiscard]] static std::uint64_t currentSeed();
    // A whole number in [0, 0x7fffffff], like the C library's rand().
    [[nodiscard]] static int next();
    // A whole number in [lo, hi] (both included); lo when hi < lo.
    [[nodiscard]] static int range(int lo, int hi);
    // A float in [0, 1).
    [[nodiscard]] static float unit();
    // A float in [-1, 1).
    [[nodiscard]] static float minusOneToOne() { return unit() * 2.0f - 1.0f; }
};

}  // namespace fw
