// The one way every answer parser of the online services runs: a new
// parser fed `length` bytes of `text` by the platform's SAX parser, handed
// back autoreleased, or deleted (null) when the text is not well-formed.
//
// The control characters XML does not allow (all below 0x20 but tab, line
// feed and carriage return), as bytes or as character references such as
// "&#1;", are read as spaces: one player's name holding one must not make
// the whole board unreadable for everyone. The screens show control
// characters as spaces anyway.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Ref.h"
#include "platform/xml/SaxParser.h"

namespace answerparsing {

[[nodiscard]] inline bool forbiddenInXml(unsigned long code) {
    return code < 0x20 && code != '\t' && code != '\n' && code != '\r';
}

// The length of a character reference at text[i] ("&#12;", "&#x1F;") to a
// forbidden character, 0 when there is none there.
[[nodiscard]] inline std::size_t forbiddenReference(std::string_view text, std::size_t i) {
    if (text.substr(i, 2) != "&#") return 0;
    std::size_t j = i + 2;
    const bool hex = j < text.size() && text[j] == 'x';
    if (hex) ++j;
    unsigned long code = 0;
    const std::size_t digits = j;
    for (; j < text.size() && j - digits < 8; ++j) {
        const char c = text[j];
        const int v = c >= '0' && c <= '9'          ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
        if (v < 0) break;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(v);
    }
    if (j == digits || j >= text.size() || text[j] != ';' || !forbiddenInXml(code)) return 0;
    return j + 1 - i;
}

// `text`, or a copy in `storage` with each forbidden character (byte or
// reference) made a space.
[[nodiscard]] inline std::string_view readable(std::string_view text, std::string& storage) {
    bool clean = true;
    for (std::size_t i = 0; i < text.size() && clean; ++i)
        clean = !forbiddenInXml(static_cast<unsigned char>(text[i])) && forbiddenReference(text, i) == 0;
    if (clean) return text;
    storage.clear();
    storage.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t ref = forbiddenReference(text, i)) {
            storage += ' ';
            i += ref - 1;
        } else {
            storage += forbiddenInXml(static_cast<unsigned char>(text[i])) ? ' ' : text[i];
        }
    }
    return storage;
}

}  // namespace answerparsing

template <class Parser>
[[nodiscard]] Parser* parseAnswer(Parser* parser, const char* text, std::size_t length, const char* what) {
    if (!text) {
        delete parser;
        return nullptr;
    }
    std::string storage;
    const std::string_view readable = answerparsing::readable(std::string_view(text, length), storage);
    fw::SaxParser sax(parser);
    if (!sax.parse(readable.data(), readable.size(), what)) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}
