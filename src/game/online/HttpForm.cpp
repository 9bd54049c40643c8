/*
 * Builds and reads form-encoded request bodies. The add() overloads turn their value into text and
 * end in the string_view one, which encodes name and value and appends them to body_. parse() goes
 * the other way: it splits the body at the separators first and decodes each piece afterwards.
 */
#include "game/online/HttpForm.h"

#include <cstdio>

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

// Takes hex digits of either case; -1 tells decode() that the character is none.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

HttpForm& HttpForm::add(std::string_view name, std::string_view value) {
    // The separator goes before every pair but the first, so the body never ends in "&" and is
    // complete after each call.
    if (!body_.empty()) body_ += '&';
    body_ += encode(name);
    body_ += '=';
    body_ += encode(value);
    return *this;
}

HttpForm& HttpForm::add(std::string_view name, int value) { return add(name, std::to_string(value)); }

HttpForm& HttpForm::add(std::string_view name, long long value) { return add(name, std::to_string(value)); }

HttpForm& HttpForm::addFixed(std::string_view name, double value) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%f", value);
    return add(name, std::string_view(text));
}

std::string HttpForm::encode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed; without the cast a byte above 0x7F would give a negative index
        // into kHex.
        auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: "&" is 0x26 and becomes "%26", so "a b&c" is written as "a+b%26c".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string HttpForm::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // A real plus sign arrives as "%2B", so a bare "+" can only stand for a space.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, the plus sign. The two digits are then skipped so that
            // they aren't copied as well.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<HttpForm::Field> HttpForm::parse(std::string_view body) {
    std::vector<Field> fields;
    std::size_t start = 0;
    // With `<=` the loop also runs once at the very end, where the part is empty and skipped;
    // start then passes the size and the loop stops.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view part = body.substr(start, end - start);
        if (!part.empty()) {
            // Only the first "=" divides: "a=b=c" gives the name "a" and the value "b=c".
            std::size_t eq = part.find('=');
            if (eq == std::string_view::npos) {
                fields.emplace_back(decode(part), std::string());
            } else {
                fields.emplace_back(decode(part.substr(0, eq)), decode(part.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return fields;
}
