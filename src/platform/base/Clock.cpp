/*
 * Serves wall time either from the system clock or from a microsecond counter that advance()
 * moves, chosen on each read by one flag. Calendar formatting builds on localTime(), while
 * monotonicSeconds() ignores the flag.
 */
#include "platform/base/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace fw {

namespace {
// Read from the HTTP worker too, hence atomics.
std::atomic<bool> g_virtual{false};
// Microseconds rather than milliseconds, so short frames add up with little rounding: 1/60 s adds
// 16667.
std::atomic<std::int64_t> g_virtualMicros{0};
}  // namespace

std::int64_t Clock::nowMillis() {
    if (g_virtual.load()) return g_virtualMicros.load() / 1000;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::useVirtual(std::int64_t startMillis) {
    // The start is stored before the flag is raised, so a thread that sees virtual mode also sees
    // the new time.
    g_virtualMicros.store(std::clamp(startMillis, -kMaxStartMillis, kMaxStartMillis) * 1000);
    g_virtual.store(true);
}

void Clock::useReal() { g_virtual.store(false); }

bool Clock::isVirtual() { return g_virtual.load(); }

void Clock::advance(double seconds) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(seconds > 0)) return;
    g_virtualMicros.fetch_add(static_cast<std::int64_t>(std::llround(seconds * 1e6)));
}

std::tm Clock::localTime(std::int64_t millis) {
    std::time_t t = static_cast<std::time_t>(millis / 1000);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::string Clock::formatLocal(std::int64_t millis, const char* format) {
    std::tm tm = localTime(millis);
    char buffer[128];
    // strftime returns 0 when the text does not fit, which yields an empty string.
    size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

double Clock::monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace fw
