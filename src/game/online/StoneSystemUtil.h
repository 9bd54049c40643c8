// The game's own Java helper: the network status.
#pragma once

class StoneSystemUtil {
public:
    // 1 = connected, 2 = a network without connection, 3 = none or unknown
    // (every other answer of the Java side becomes 3). Callers treat only 1
    // as connected.
    [[nodiscard]] static int getNetStatus();
};
