// The body of a service request: name=value pairs joined by "&", in the
// order they are added, each name and value encoded as
// application/x-www-form-urlencoded (letters, digits and "*-._" stay, a
// space becomes "+", every other byte "%XX"). So a nickname, a typed
// feedback or the JSON of a ledger batch holding "&", "=" or "%" reaches
// the service as it was written.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HttpForm {
public:
    using Field = std::pair<std::string, std::string>;

    HttpForm& add(std::string_view name, std::string_view value);
    HttpForm& add(std::string_view name, const char* value) { return add(name, std::string_view(value ? value : "")); }
    HttpForm& add(std::string_view name, const std::string& value) { return add(name, std::string_view(value)); }
    // A decimal integer ("%d").
    HttpForm& add(std::string_view name, int value);
    HttpForm& add(std::string_view name, long long value);
    // A fixed-point number with six decimals ("%f": 0 gives "0.000000").
    HttpForm& addFixed(std::string_view name, double value);

    // The encoded body.
    [[nodiscard]] const std::string& str() const { return body_; }
    [[nodiscard]] const char* c_str() const { return body_.c_str(); }

    [[nodiscard]] static std::string encode(std::string_view text);
    // "+" gives a space, "%XX" its byte; a "%" not followed by two hex
    // digits is kept as it is.
    [[nodiscard]] static std::string decode(std::string_view text);
    // The decoded fields of a body, in order (a part without "=" is a name
    // with an empty value; empty parts are skipped).
    [[nodiscard]] static std::vector<Field> parse(std::string_view body);

private:
    std::string body_;
};
