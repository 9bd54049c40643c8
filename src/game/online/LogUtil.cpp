/*
 * Formats printf-style text into a stack buffer and hands it to the platform log, skipping the
 * formatting when debug is off.
 */
#include "game/online/LogUtil.h"

#include <cstdarg>
#include <cstdio>

#include "platform/base/Log.h"

void LogUtil::print(const char* format, ...) {
    if (!fw::Log::enabled(fw::LogLevel::Debug)) return;
    char buffer[kBufferSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    fw::Log::write(fw::LogLevel::Debug, "BASE", buffer);
}
