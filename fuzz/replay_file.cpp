// Fuzzes the replay file reader: any bytes are a recording or a refusal
// with its reason, and what is read back writes out as lines it reads again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<driver::Recording> recording = driver::parseRecording(text, "0.1.0", why);
    if (!recording) {
        if (why.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    std::string again = driver::formatHeader(*recording);
    for (const driver::ReplayEvent& e : recording->events) again += driver::formatEvent(e) + "\n";
    std::string whyAgain;
    const std::optional<driver::Recording> back = driver::parseRecording(again, recording->game, whyAgain);
    if (!back || back->events.size() != recording->events.size()) __builtin_trap();
    return 0;
}
