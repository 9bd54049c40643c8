// Recordings of a run and their text format ("replay" files): everything a
// later run needs to repeat it step for step, and the final state's digests
// that the later run must reach. docs/driver.md describes the format:
//
//   stonewarden-replay 1          the format and its version
//   game 0.1.0                    the game's version that recorded it
//   seed 7                        the random seed
//   clock_start 1700000000000     the virtual clock's start, ms since the epoch
//   window 800x480                the device window
//   lang en                       the game's language
//   data fresh|kept               a first start (no game.db) or an existing data folder
//   checks on|off                 the monkey's invariants checked every frame
//   set KEY VALUE                 a service or device setting (kRecordedSettings; 0..n lines)
//   events
//   FRAME EVENT [ARGS]            every input, before the frame FRAME (1-based) ran
//   end FRAME                     the last frame of the run
//   final NAME DIGEST             digest of `dump NAME` after the last frame (battle, model, screen)
//   check DIGEST                  digest of every byte before this line
//
// Events: down|move|up ID X Y (window points), back, menu, background,
// foreground, text TEXT (bytes outside '!'..'~' and '%' as %XX), delete,
// closekeyboard, zoomin, zoomout, pause, speed, battle LEVEL DIFFICULTY
// [IDS...], battle continue. A file cut short (a crash while recording) has
// no end, final or check lines; it still replays, to its last event.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace driver {

inline constexpr int kReplayFormatVersion = 1;
// The dumps a replay must reproduce byte for byte.
inline constexpr const char* kReplayFinalDumps[] = {"battle", "model", "screen"};

// The settings a recording carries: where the online services answer and
// what the device bridge reports, none of them secret. A recording that
// sets anything else (a data folder, a key) is refused, so replaying a
// file can only change what the game is told, never where it writes.
inline constexpr const char* kRecordedSettings[] = {
    "net.main_host",     "net.ad_host",         "net.log_host",     "device.app_id",     "device.switch_type",
    "device.device_id",  "device.mac",          "device.sdk_version", "device.model",    "device.version_code",
    "device.version_name", "device.net_type",   "device.operator_name", "device.channel", "device.net_status",
};
[[nodiscard]] bool isRecordedSetting(std::string_view key);

// The largest frame number a recording may name: thirty days at 60 frames
// a second. A touch point lies within kMaxReplayPoint window points of the
// origin.
inline constexpr long long kMaxReplayFrame = 60LL * 60 * 60 * 24 * 30;
inline constexpr float kMaxReplayPoint = 1e6f;

struct ReplayEvent {
    long long frame = 1;
    bool isBattle = false;  // a quick start (battle) instead of an input event
    fw::InputEvent input;
    std::string battle;  // "LEVEL DIFFICULTY [IDS]" or "continue"
};

struct Recording {
    std::string game;
    std::uint64_t seed = 0;
    long long clockStart = 0;
    std::string window = "800x480";
    std::string lang = "en";
    bool freshData = true;
    bool checks = false;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<ReplayEvent> events;
    // Filled in by a finished recording only.
    bool finished = false;
    long long endFrame = 0;
    std::map<std::string, std::string> finals;
};

// 64-bit FNV-1a as 16 hex digits: the digest of dumps and of the file.
[[nodiscard]] std::string digestHex(std::string_view bytes);

// One event's line (without the newline).
[[nodiscard]] std::string formatEvent(const ReplayEvent& event);
// The header up to and including "events", each line ending in "\n".
[[nodiscard]] std::string formatHeader(const Recording& recording);

// Parses a whole file. None with `why` set ("line 12: ...", "made by game
// 0.2.0, this is 0.1.0", "the check digest does not match") when the file is
// another format version, another game version or damaged.
[[nodiscard]] std::optional<Recording> parseRecording(std::string_view text, const std::string& gameVersion,
                                                      std::string& why);

// Writes a recording as it happens: the header at once, every event as it
// comes (flushed, so a crash leaves the events so far), the end lines last.
// Every write and the close are checked: the first one that fails (a full
// disk) is kept as error() and nothing more is written.
class RecordingWriter {
public:
    // False (with `why`) when the file cannot be opened or the header
    // cannot be written.
    bool open(const std::string& path, const Recording& header, std::string& why);
    [[nodiscard]] bool isOpen() const { return out_ != nullptr; }
    void event(const ReplayEvent& event);
    // The end, final and check lines; the file is closed. False when any
    // write since open() or the close failed (why in error()).
    bool finish(long long endFrame, const std::map<std::string, std::string>& finals);
    [[nodiscard]] const std::string& path() const { return path_; }
    // "" or why the recording is incomplete ("cannot write 'F': No space
    // left on device").
    [[nodiscard]] const std::string& error() const { return error_; }
    RecordingWriter() = default;
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;
    ~RecordingWriter();

private:
    void line(const std::string& text);
    void write(const std::string& bytes);
    void fail(const char* what);
    std::FILE* out_ = nullptr;
    std::string path_;
    std::string error_;
    std::uint64_t hash_ = 0;
};

}  // namespace driver
