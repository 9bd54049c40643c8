// The one way every answer parser of the online services runs: a new
// parser fed `length` bytes of `text` by the platform's SAX parser, handed
// back autoreleased, or deleted (null) when the text is not well-formed.
#pragma once

#include <cstddef>

#include "platform/base/Ref.h"
#include "platform/xml/SaxParser.h"

template <class Parser>
[[nodiscard]] Parser* parseAnswer(Parser* parser, const char* text, std::size_t length, const char* what) {
    if (!text) {
        delete parser;
        return nullptr;
    }
    fw::SaxParser sax(parser);
    if (!sax.parse(text, length, what)) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}
