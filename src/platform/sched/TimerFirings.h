// A serial of the scheduler's callbacks: it moves on as each update begins
// and before each callback runs. Two readings one apart, taken in two timer
// callbacks, tell that the second fired right after the first, with nothing
// else of the frame run in between; readings outside a callback never match
// one taken inside.
#pragma once

#include <cstdint>

namespace fw {

[[nodiscard]] std::uint64_t timerFiringSerial();

}  // namespace fw
