// The one source of randomness of the game. Seed it (`--seed N`) and a
// headless run repeats itself draw for draw.
#pragma once

#include <cstdint>
#include <memory>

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

// A random stream of its own, for tools that drive the game from outside
// (the monkey): its draws never disturb the game's source, so a replay
// without the tool sees the same game draws.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed);
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;
    ~RandomStream();
    // A whole number in [lo, hi] (both included); lo when hi < lo.
    [[nodiscard]] int range(int lo, int hi);
    // A float in [0, 1).
    [[nodiscard]] float unit();
    // True with the given chance (0..1).
    [[nodiscard]] bool chance(float p) { return unit() < p; }

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace fw
