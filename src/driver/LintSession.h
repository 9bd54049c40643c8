// The `lint` script command: checks each screen a script reaches with the
// layout lint (Lint.h), prints what it finds and gathers the pictures into a
// contact sheet.
//
//   lint words FILE   Latin words a Chinese text may hold (one a line, '#'
//                     comments): names, units, the game's own name
//   lint allow FILE   findings known and pending a mend (see below)
//   lint shots DIR    also write each checked screen to DIR/NAME.png, and
//                     what was found to DIR/index.txt: the sheet then
//                     gathers every run that used DIR (a walk of several
//                     runs gives one sheet)
//   lint screen NAME  check the screen showing now (and the message boxes
//                     shown since the last check) under the name NAME
//   lint sheet FILE   write the contact sheet of every checked screen to
//                     FILE; exit 1 when any finding is not allowed
//
// A finding prints as one line on standard output:
//   lint: FAIL menu en node 42 Label fit "Start a new game": the text needs ...
// An allowed one as "lint: allowed ..." with the entry's reason. Allow-list
// lines are `LANG | SCREEN | RULE | TEXT | REASON`: the language (en, cn or
// *), the screen name (a trailing * matches names starting so), the rule,
// the start of the subject's text (or * for any) and why it is allowed,
// naming the mend that will remove it. An entry that
// allowed nothing by the sheet is reported, so a mended screen's entry goes.
#pragma once

#include <string>
#include <vector>

#include "driver/Lint.h"

namespace driver {

class LintSession {
public:
    LintSession();

    // Runs one `lint` command (its text after "lint "). 0, 1 (a check failed
    // or a file could not be read or written), or 2 (a bad command or
    // allow-list line); `error` says why for 1 and 2, while findings go to
    // `out`.
    int run(const std::string& command, std::ostream& out, std::string& error);

    [[nodiscard]] int failures() const { return failures_; }

    // Parses an allow-list line; false with `error` when it is malformed.
    struct Allowed {
        std::string lang, screen, rule, text, reason;
        int used = 0;
    };
    [[nodiscard]] static bool parseAllowed(const std::string& line, Allowed& out, std::string& error);
    // Whether `entry` covers the finding on `screen`.
    [[nodiscard]] static bool covers(const Allowed& entry, const std::string& lang, const std::string& screen,
                                     const LintFinding& finding);

private:
    int checkScreen(const std::string& name, std::ostream& out, std::string& error);
    int writeSheet(const std::string& file, std::ostream& out, std::string& error);
    void report(const std::string& screen, const LintFinding& f, std::ostream& out);
    // The screens, findings and allowed entries of every run in the shots folder.
    bool readIndex(std::string& error);

    LintOptions options_;
    std::string lang_;
    std::vector<Allowed> allowed_;
    std::string shotsDir_;
    struct Shot {
        std::string name;
        fw::RgbaImage image;
        int findings = 0;
    };
    std::vector<Shot> shots_;
    std::vector<std::size_t> usedNow_;  // allow-list entries the screen being checked used
    std::size_t messagesSeen_ = 0;
    int failures_ = 0;
    int allowedCount_ = 0;
};

// Every lint subcommand word, for the script parser.
[[nodiscard]] bool isLintCommand(const std::string& text, std::string& error);

}  // namespace driver
