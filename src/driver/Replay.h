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
//   set KEY VALUE                 a setting that changes what the game does (0..n lines)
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
#include <fstream>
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
class RecordingWriter {
public:
    // False (with `why`) when the file cannot be written.
    bool open(const std::string& path, const Recording& header, std::string& why);
    [[nodiscard]] bool isOpen() const { return out_.is_open(); }
    void event(const ReplayEvent& event);
    // The end, final and check lines; the file is closed.
    void finish(long long endFrame, const std::map<std::string, std::string>& finals);
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    void line(const std::string& text);
    std::ofstream out_;
    std::string path_;
    std::uint64_t hash_ = 0;
};

}  // namespace driver
