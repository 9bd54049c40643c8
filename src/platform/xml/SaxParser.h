// Event-driven XML reading over expat.
//
// The parser calls a delegate for each start tag (with its attributes in
// file order), each end tag and each run of text between tags. Text is
// handed over whole: everything between two tags arrives in one call
// (entities and character references already decoded). Input is read as
// UTF-8.
//
// A malformed document makes parse() return false and log one debug line
// "XML: <what> at line L column C (<source>)"; the delegate may have seen
// the events before the error. DTD entity declarations are refused (they
// are not needed by any of our files and are the way to blow up memory).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// The attributes of one start tag; a view over the parser's memory, valid
// only during the startElement call.
class SaxAttributes {
public:
    // `raw` is expat's null-terminated name, value, name, value, ... list.
    explicit SaxAttributes(const char** raw);

    [[nodiscard]] std::size_t size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    [[nodiscard]] std::string_view name(std::size_t i) const { return raw_[2 * i]; }
    [[nodiscard]] std::string_view value(std::size_t i) const { return raw_[2 * i + 1]; }

    // The value of the attribute of that name, or null when it is absent.
    [[nodiscard]] const char* find(std::string_view name) const;
    // The value as text; "" when absent (a missing attribute reads as empty).
    [[nodiscard]] std::string_view get(std::string_view name) const;
    // Leading-digit decimal conversions; `fallback` when absent or not a number.
    [[nodiscard]] long long getInt(std::string_view name, long long fallback = 0) const;
    [[nodiscard]] double getDouble(std::string_view name, double fallback = 0) const;

private:
    const char** raw_;
    std::size_t count_ = 0;
};

class SaxParser;

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    virtual void startElement(std::string_view name, const SaxAttributes& attributes) = 0;
    virtual void endElement(std::string_view name) = 0;
    // One call per run of text between two tags (whitespace included).
    virtual void textHandler(std::string_view text) = 0;

protected:
    // Inside a callback: the line (1-based) of the tag being handled, and a
    // way to stop the parse (it then returns false). Outside a parse: 0, and
    // nothing happens.
    [[nodiscard]] unsigned long currentLine() const;
    void stopParsing();

private:
    friend class SaxParser;
    SaxParser* parsing_ = nullptr;  // the parse calling this delegate
};

class SaxParser {
public:
    // The delegate is borrowed; it must outlive every parse call.
    explicit SaxParser(SaxDelegate* delegate = nullptr) : delegate_(delegate) {}
    void setDelegate(SaxDelegate* delegate) { delegate_ = delegate; }

    // Parses a whole document held in memory. `source` names it in log lines.
    [[nodiscard]] bool parse(const char* data, std::size_t size, std::string_view source = "<buffer>");
    // Reads a file found through FileUtils' search paths (or absolute) and
    // parses it; false and a debug line when it cannot be read.
    [[nodiscard]] bool parse(const std::string& path);

    // Stops the running parse from inside a delegate call; parse() then
    // returns false (without an error line; the delegate knows why).
    void stop();

    // The line (1-based) the running parse has reached; 0 outside a parse.
    [[nodiscard]] unsigned long currentLine() const;

    // The last failure as "<what> at line L column C", "" after a success.
    [[nodiscard]] const std::string& lastError() const { return lastError_; }

private:
    SaxDelegate* delegate_ = nullptr;  // borrowed
    void* running_ = nullptr;          // the expat parser during parse()
    bool stopped_ = false;
    std::string lastError_;
};

}  // namespace fw
