// Reading the game's scrambled XML assets: the bytes of a file found
// through the asset search paths are descrambled in place with the asset
// scrambler and parsed as UTF-8 with a SAX delegate. Also the value
// conversions every attribute of those files goes through.
#pragma once

#include <string>
#include <string_view>

#include "platform/xml/SaxParser.h"

// Reads, descrambles and parses `path`; false (and one debug line under
// `tag`) when the file is missing, unreadable, empty or not well-formed
// XML. The delegate is borrowed for the call.
[[nodiscard]] bool parseScrambledXml(const std::string& path, fw::SaxDelegate* delegate, const char* tag);

// Attribute conversions. "int": the leading decimal digits (after blanks
// and an optional sign), 0 when there are none; saturated at the int range.
[[nodiscard]] int xmlInt(std::string_view text);
// "float": decimal floating-point conversion of the leading number; 0 when
// there is none.
[[nodiscard]] float xmlFloat(std::string_view text);
// float -> int: read as a float, truncated toward zero (saturated at the int
// range; not-a-number gives 0).
[[nodiscard]] int xmlFloatToInt(std::string_view text);
// int -> float: read as an int, stored as a float.
[[nodiscard]] float xmlIntToFloat(std::string_view text);
