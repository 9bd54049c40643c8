// Text runs of a service answer as the answer parsers store them. Runs are
// taken as the answers always were (a run belongs to the element started
// last), with one exception: white space between elements -- the line
// breaks and indentation of a pretty-printed answer -- is not text. A run
// of white space directly after a start tag is held until it is known
// whether the element ends there (then it is that element's text, as in
// "<title> </title>") or a child starts (then it is dropped); white space
// after an end tag is dropped. Compact answers are stored as before.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class AnswerText {
public:
    // An element started.
    void started() {
        held_.reset();
        afterStart_ = true;
    }
    // A run of text: the run to store now, or none when it is white space
    // (held or dropped, see above).
    [[nodiscard]] std::optional<std::string> onText(std::string_view run) {
        if (run.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            afterStart_ = false;
            return std::string(run);
        }
        if (afterStart_) held_ = std::string(run);
        return std::nullopt;
    }
    // An element ended: the held white space, when it was all the element
    // held, to store before the end is handled.
    [[nodiscard]] std::optional<std::string> ended() {
        std::optional<std::string> out = afterStart_ ? std::move(held_) : std::nullopt;
        held_.reset();
        afterStart_ = false;
        return out;
    }

private:
    std::optional<std::string> held_;  // white space right after a start tag
    bool afterStart_ = false;          // nothing but white space since the last start tag
};
