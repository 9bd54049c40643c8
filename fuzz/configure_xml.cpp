// libFuzzer harness: the configure answer parser over arbitrary service answers.
#include <cstddef>
#include <cstdint>

#include "game/online/ConfigureXmlParase.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        fw::Log::setLevel(fw::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    // A parse that succeeds always yields a record; reading it keeps the
    // result alive until here.
    if (ConfigureXmlParase* parsed = ConfigureXmlParase::parseWithStr(reinterpret_cast<const char*>(data), size)) {
        if (parsed->getConfigure()->id.size() > size + 2) __builtin_trap();
    }
    fw::AutoreleasePool::drainCurrent();
    return 0;
}
