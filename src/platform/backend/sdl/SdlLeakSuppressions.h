// LeakSanitizer suppressions for what SDL's system libraries keep for the
// whole process (the D-Bus connection SDL opens for its video and audio
// subsystems is never freed). Code that starts an SDL subsystem calls
// linkSdlLeakSuppressions() so that the suppressions are linked into every
// program that uses SDL; sanitizer-free builds ignore them.
#pragma once

namespace fw {

void linkSdlLeakSuppressions();

}  // namespace fw
