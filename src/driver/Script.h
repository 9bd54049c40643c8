// The driver's script language: one command a line, '#' starts a comment.
//
//   wait S            let S seconds of game time pass (S * 60 frames, rounded)
//   frames N          run N frames
//   tap X Y           touch down, one frame, touch up, one frame
//   down X Y | move X Y | up X Y     single-touch steps (no frame is run)
//   drag X1 Y1 X2 Y2 [N]             down, N moves (default 10) a frame each, up
//   tapframe NAME     tap the centre of the first visible, touchable node
//                     showing the sprite frame NAME
//   key back|menu     the device's back or menu key
//   waitnet S         run frames until the game's online requests are all
//                     answered, at most S seconds of real time
//   type TEXT         type TEXT into the text field that has the keyboard
//                     ("\n" a line break, "\\" a backslash; the whole rest
//                     of the line, '#' included), then one frame
//   background | foreground          the app goes to / comes back from the background
//   screenshot FILE   render the running scene and write FILE as PNG
//   dump NAME         print a dump (scene, audio, and what the game registers)
//   battle LEVEL DIFFICULTY [GENERAL SOLDIER1 SOLDIER2 SOLDIER3 SOLDIER4]
//                     start a battle straight away (QuickStart.h)
//   battle continue   continue the saved battle
//   lint words|allow|shots|screen|sheet ARG   the layout lint (LintSession.h)
//   quit              end the run (exit code 0)
//
// Coordinates are design coordinates of the 800x480 screen, origin at the
// lower left. Parsing is pure: it checks syntax and ranges only; whether a
// dump name exists is asked of the caller through `knownDump`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/GameTerms.h"

namespace driver {

enum class CommandKind {
    Wait,
    Frames,
    Tap,
    Down,
    Move,
    Up,
    Drag,
    TapFrame,
    Key,
    Type,
    WaitNet,
    Background,
    Foreground,
    Screenshot,
    Dump,
    Battle,
    Lint,
    Quit
};

struct Command {
    CommandKind kind = CommandKind::Quit;
    int line = 0;                // 1-based line of the script it came from
    std::vector<float> numbers;  // coordinates (tap/down/move/up/drag), seconds (wait),
                                 // battle: level, difficulty, then the ids if given

    int count = 0;     // frames N, drag steps N
    std::string text;  // tapframe name, key name, screenshot file, dump name,
                       // "continue" for battle continue, the text to type
};

// Coordinates refer to the design screen (kDesignWidth x kDesignHeight).
// A script line longer than this is an error (exit 2 with its number);
// echoed input in a message is cut to kMaxEcho characters.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;
inline constexpr std::size_t kMaxEcho = 100;

// Outcome of parsing one line: a command, nothing (blank or comment), or an
// error message (without the line number; `formatError` adds it).
struct ParsedLine {
    std::optional<Command> command;
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Parses one script line. `knownDump` (may be empty: every name accepted)
// tells whether `dump NAME` names a registered dump.
[[nodiscard]] ParsedLine parseScriptLine(std::string_view line, int lineNumber,
                                         const std::function<bool(const std::string&)>& knownDump = {});

// The text without a leading UTF-8 byte-order mark (editors put one before
// the first command).
[[nodiscard]] std::string_view skipByteOrderMark(std::string_view text);

// A whole script (a byte-order mark skipped); stops at the first bad line.
struct ParsedScript {
    std::vector<Command> commands;
    int errorLine = 0;  // 0 when every line parsed
    std::string error;
    [[nodiscard]] bool ok() const { return errorLine == 0; }
};
[[nodiscard]] ParsedScript parseScript(std::string_view text,
                                       const std::function<bool(const std::string&)>& knownDump = {});

// "script.txt:12: <message>" (the form every script error is reported in).
[[nodiscard]] std::string formatError(const std::string& scriptName, int line, const std::string& message);

// The command's name as written in scripts ("tapframe", "dump", ...).
[[nodiscard]] const char* commandName(CommandKind kind);

}  // namespace driver
