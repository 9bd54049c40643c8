#include "platform/backend/sdl/SdlLeakSuppressions.h"

// LeakSanitizer asks every program for built-in suppressions through this
// weak hook; one pattern a line.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace fw {

void linkSdlLeakSuppressions() {}

}  // namespace fw
