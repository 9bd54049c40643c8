// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding) over byte
// strings. The game stores names and descriptions of units, skills and
// equipment as Base64 of their UTF-8 text, and the online services use it
// for request values.
#pragma once

#include <string>
#include <string_view>

// The Base64 text of `bytes`: four characters for every three bytes; a
// last group of two bytes ends with one "=", of one byte with "==". The
// empty input gives the empty text.
[[nodiscard]] std::string encode64(std::string_view bytes);

// The bytes of a Base64 text, four characters at a time: the first byte of
// a group is always produced; a "=" in the third or fourth place ends the
// input there; otherwise the second and, unless the fourth is "=", the
// third byte follow. Characters outside the alphabet count as 255 and give
// garbage bytes; no error is reported. A last group shorter than four
// characters is read as if padded with "=" (a lone last character gives
// nothing).
[[nodiscard]] std::string decode64(std::string_view text);

// The six-bit value of a Base64 character; 255 for every other character
// ("=" included).
[[nodiscard]] unsigned char table64(char c);
