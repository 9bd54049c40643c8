// The one way every answer parser of the online services runs: a new
// parser fed `length` bytes of `text` by the platform's SAX parser, handed
// back autoreleased, or deleted (null) when the text is not well-formed.
//
// The control bytes XML does not allow (all below 0x20 but tab, line feed
// and carriage return) are read as spaces: one player's name holding such
// a byte must not make the whole board unreadable for everyone. The
// screens show control characters as spaces anyway.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/base/Ref.h"
#include "platform/xml/SaxParser.h"

template <class Parser>
[[nodiscard]] Parser* parseAnswer(Parser* parser, const char* text, std::size_t length, const char* what) {
    if (!text) {
        delete parser;
        return nullptr;
    }
    auto forbidden = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    };
    std::string cleaned;
    if (std::any_of(text, text + length, forbidden)) {
        cleaned.assign(text, length);
        std::replace_if(cleaned.begin(), cleaned.end(), forbidden, ' ');
        text = cleaned.data();
    }
    fw::SaxParser sax(parser);
    if (!sax.parse(text, length, what)) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}
