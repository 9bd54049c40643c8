/*
 * Draws numbers from 64-bit Mersenne Twister engines: one shared by the static Random calls, and
 * one owned by each RandomStream.
 */
#include "platform/base/Random.h"

#include <random>

namespace fw {

namespace {
std::uint64_t g_seed = 5489u;
std::mt19937_64& engine() {
    static std::mt19937_64 e(g_seed);
    return e;
}
}  // namespace

void Random::seed(std::uint64_t seed) {
    g_seed = seed;
    engine().seed(seed);
}

std::uint64_t Random::currentSeed() { return g_seed; }

int Random::next() { return static_cast<int>(engine()() >> 33); }

int Random::range(int lo, int hi) {
    // No draw is taken here, so the sequence does not advance.
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi);
    return d(engine());
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
// 16777216.
float Random::unit() { return static_cast<float>((engine()() >> 40) * (1.0 / 16777216.0)); }

struct RandomStream::Engine {
    std::mt19937_64 e;
};

RandomStream::RandomStream(std::uint64_t seed) : engine_(std::make_unique<Engine>(Engine{std::mt19937_64(seed)})) {}

RandomStream::~RandomStream() = default;

int RandomStream::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi);
    return d(engine_->e);
}

float RandomStream::unit() { return static_cast<float>((engine_->e() >> 40) * (1.0 / 16777216.0)); }

}  // namespace fw
