// The one log of the process. Lines carry a level and a subsystem tag:
//   fw::logDebug("TMX", "object group '%s' has no objects (%s)", name, file);
// Debug lines are dropped unless the threshold is Debug (`--log debug`), so
// nothing is printed in normal play. Tests install a sink to see the lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void setLevel(LogLevel level);
    [[nodiscard]] static LogLevel level();
    [[nodiscard]] static bool enabled(LogLevel level);

    // Replaces the sink (default: stderr). An empty function restores it.
    // The sink sees every line at or above the threshold.
    static void setSink(Sink sink);

    static void write(LogLevel level, std::string_view tag, std::string_view message);
    static void printf(LogLevel level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

// Captures every line (the threshold is lowered to Debug) for as long as it
// lives; restores the previous threshold and sink afterwards. For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };
    [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
    // Whether any line has this tag (and, if given, contains `needle`).
    [[nodiscard]] bool has(std::string_view tag, std::string_view needle = {}) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    LogLevel previous_;
};

}  // namespace fw

#define FW_LOGD(tag, ...) \
    do { if (::fw::Log::enabled(::fw::LogLevel::Debug)) ::fw::Log::printf(::fw::LogLevel::Debug, tag, __VA_ARGS__); } while (0)
#define FW_LOGI(tag, ...) ::fw::Log::printf(::fw::LogLevel::Info, tag, __VA_ARGS__)
#define FW_LOGW(tag, ...) ::fw::Log::printf(::fw::LogLevel::Warn, tag, __VA_ARGS__)
#define FW_LOGE(tag, ...) ::fw::Log::printf(::fw::LogLevel::Error, tag, __VA_ARGS__)
