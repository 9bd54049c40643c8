/*
 * Rebuilds a text one UTF-8 sequence at a time, counting characters rather than bytes.
 * sequenceLength judges the bytes at a position, and clean copies, replaces or cuts accordingly,
 * so a cut never splits a character.
 */
#include "game/online/DisplayText.h"

namespace DisplayText {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEllipsis[] = "...";

// The length of the well-formed UTF-8 sequence at `i` (overlong forms,
// surrogates and values past U+10FFFF refused), or 0.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned cp = 0;
    if (b < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms, so two-byte sequences
    // need no check below.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop reads on; a sequence broken off at the end of the text is refused.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes 2, 130, 8364, which is U+20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

}  // namespace

std::string clean(std::string_view text, std::size_t maxChars, bool keepLineBreaks) {
    std::string out;
    out.reserve(std::min(text.size(), maxChars * 4 + sizeof kEllipsis));
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Reached only while text remains, so exactly maxChars characters get no dots. The dots
        // come on top of the limit: "abcdef" with 3 gives "abc...".
        if (chars == maxChars) {
            out += kEllipsis;
            break;
        }
        const std::size_t n = sequenceLength(text, i);
        const auto b = static_cast<unsigned char>(text[i]);
        if (n == 0) {
            out += kReplacement;
            // Steps one byte only, to find the next good start: E2 82 41 gives two replacements
            // and then "A".
            i += 1;
        } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
            out += (b == '\n' && keepLineBreaks) ? '\n' : ' ';
            i += 1;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
        ++chars;
    }
    return out;
}

}  // namespace DisplayText
