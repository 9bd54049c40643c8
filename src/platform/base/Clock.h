// The wall clock. Every wall-clock read in the game goes through here, so a
// headless run can drive time itself: in virtual mode the clock starts at a
// fixed instant and moves only when advance() is called (the director does,
// by the unscaled frame time), which makes runs reproducible.
#pragma once

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

namespace fw {

class Clock {
public:
    // Milliseconds since the Unix epoch.
    [[nodiscard]] static std::int64_t nowMillis();
    [[nodiscard]] static std::int64_t nowSeconds() { return nowMillis() / 1000; }

    // The latest virtual start: the virtual clock counts microseconds in 64
    // bits, and a start up to here leaves half that range for the run.
    static constexpr std::int64_t kMaxStartMillis = std::numeric_limits<std::int64_t>::max() / 1000 / 2;

    // Switches to virtual time starting at `startMillis` since the epoch
    // (held to +-kMaxStartMillis).
    static void useVirtual(std::int64_t startMillis);
    // Back to the system clock.
    static void useReal();
    [[nodiscard]] static bool isVirtual();
    // Moves virtual time on (no effect on the real clock).
    static void advance(double seconds);

    // Local calendar time of an instant (localtime_r).
    [[nodiscard]] static std::tm localTime(std::int64_t millis);
    // strftime of the local time of an instant.
    [[nodiscard]] static std::string formatLocal(std::int64_t millis, const char* format);

    // Seconds on a monotonic clock (real time always; for measuring only).
    [[nodiscard]] static double monotonicSeconds();
};

}  // namespace fw
