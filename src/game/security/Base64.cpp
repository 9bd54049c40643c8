/*
 * Converts both ways by regrouping bits: encode64 packs up to three bytes into a 24-bit number and
 * cuts it into four six-bit indexes, while decode64 gets six-bit values from table64 and joins
 * neighbouring ones into bytes. No state is kept between calls.
 */
#include "game/security/Base64.h"

#include <cstdint>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

unsigned char table64(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 255;
}

std::string encode64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        // The cast to unsigned char keeps a negative char from setting bits above its own byte.
        // The single byte "M" (77) gives the indexes 19 and 16, hence "TQ==".
        std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (n > 1) group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (n > 2) group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

std::string decode64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    for (std::size_t i = 0; i + 1 < text.size(); i += 4) {
        const char c2 = i + 2 < text.size() ? text[i + 2] : '=';
        const char c3 = i + 3 < text.size() ? text[i + 3] : '=';
        const unsigned v0 = table64(text[i]);
        const unsigned v1 = table64(text[i + 1]);
        // The narrowing cast drops the bits above eight. "TW" has the values 19 and 22, so the
        // byte is 76 | 1 = 77, "M".
        out += static_cast<char>(static_cast<unsigned char>((v0 << 2) | (v1 >> 4)));
        if (c2 == '=') break;
        const unsigned v2 = table64(c2);
        out += static_cast<char>(static_cast<unsigned char>((v1 << 4) | (v2 >> 2)));
        if (c3 == '=') break;
        const unsigned v3 = table64(c3);
        out += static_cast<char>(static_cast<unsigned char>((v2 << 6) | v3));
    }
    return out;
}
