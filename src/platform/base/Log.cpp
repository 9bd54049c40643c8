/*
 * Filters log lines by level and passes them to the installed sink, or to stderr without one.
 * printf() formats its text and hands it to write(), which does the output; the threshold and the
 * sink are shared state under one mutex. LogCapture installs a sink that stores the lines.
 */
#include "platform/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace fw {

namespace {
// The log is written from the HTTP worker too; one mutex keeps lines whole.
std::mutex g_mutex;
LogLevel g_level = LogLevel::Warn;
Log::Sink g_sink;

const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
        default: return "?";
    }
}
}  // namespace

void Log::setLevel(LogLevel level) {
    std::lock_guard lock(g_mutex);
    g_level = level;
}

LogLevel Log::level() {
    std::lock_guard lock(g_mutex);
    return g_level;
}

// Off is the highest value and would pass the comparison, so it is excluded by name.
bool Log::enabled(LogLevel level) { return level >= Log::level() && level != LogLevel::Off; }

void Log::setSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

void Log::write(LogLevel level, std::string_view tag, std::string_view message) {
    std::lock_guard lock(g_mutex);
    // Checked again under the lock, since write() can be called directly.
    if (level < g_level || level == LogLevel::Off) return;
    if (g_sink) {
        // Runs with the mutex held, so a sink must not call Log itself.
        g_sink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "%s/%.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

void Log::printf(LogLevel level, const char* tag, const char* format, ...) {
    if (!enabled(level)) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    // n leaves out the terminator: 1023 characters fit, 1024 need the second pass.
    if (static_cast<size_t>(n) < sizeof buffer) {
        write(level, tag, std::string_view(buffer, static_cast<size_t>(n)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first vsnprintf used up args, so the list is started afresh.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(static_cast<size_t>(n));
    write(level, tag, big);
}

LogCapture::LogCapture() : previous_(Log::level()) {
    Log::setLevel(LogLevel::Debug);
    Log::setSink([this](LogLevel l, std::string_view tag, std::string_view msg) {
        lines_.push_back({l, std::string(tag), std::string(msg)});
    });
}

LogCapture::~LogCapture() {
    Log::setSink({});
    Log::setLevel(previous_);
}

bool LogCapture::has(std::string_view tag, std::string_view needle) const {
    for (const Line& l : lines_) {
        if (l.tag == tag && (needle.empty() || l.message.find(needle) != std::string::npos)) return true;
    }
    return false;
}

}  // namespace fw
