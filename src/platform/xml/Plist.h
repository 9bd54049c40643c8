// XML property lists (dict, array, string, integer, real, true/false, date,
// data) read into a small value tree.
//
//   fw::PlistValue root = fw::Plist::readFile("image/map1.plist");
//   if (root.isNull()) return false;            // logged already
//   for (auto& [name, frame] : root["frames"].asDict()) ...
//
// Dictionaries keep their keys sorted (a repeated key keeps its last value),
// so lookups are logarithmic and walks reproducible. Dates are kept as their
// text; data is base64-decoded. Typed accessors never fail: a value of
// another type (or a missing key) yields 0, false, "" or an empty container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Geometry.h"

namespace fw {

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Date, Data, Array, Dict };
    using Array = std::vector<PlistValue>;
    using Dict = std::vector<std::pair<std::string, PlistValue>>;  // sorted by key
    struct DateText {
        std::string text;
    };

    PlistValue() = default;
    static PlistValue string(std::string s);
    static PlistValue integer(long long v);
    static PlistValue real(double v);
    static PlistValue boolean(bool v);
    static PlistValue date(std::string iso8601);
    static PlistValue data(std::vector<std::uint8_t> bytes);
    static PlistValue array(Array items);
    // Sorts the entries by key; of repeated keys the last one stays.
    static PlistValue dict(Dict entries);

    [[nodiscard]] Type type() const { return static_cast<Type>(value_.index()); }
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }
    [[nodiscard]] bool isString() const { return type() == Type::String; }
    [[nodiscard]] bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }
    [[nodiscard]] bool isArray() const { return type() == Type::Array; }
    [[nodiscard]] bool isDict() const { return type() == Type::Dict; }

    // String or date text; "" otherwise.
    [[nodiscard]] const std::string& asString() const;
    // Integer, real (truncated), boolean (0/1) or a string's leading number.
    [[nodiscard]] long long asInt() const;
    [[nodiscard]] double asReal() const;
    [[nodiscard]] float asFloat() const { return static_cast<float>(asReal()); }
    // Boolean, non-zero number, or the strings "true"/"YES"/"1".
    [[nodiscard]] bool asBool() const;
    [[nodiscard]] const std::vector<std::uint8_t>& asData() const;
    [[nodiscard]] const Array& asArray() const;
    [[nodiscard]] const Dict& asDict() const;

    // Entry of a dict, or null when this is no dict or the key is missing.
    [[nodiscard]] const PlistValue* find(std::string_view key) const;
    // The same, but a null value instead of a null pointer (chains safely).
    [[nodiscard]] const PlistValue& operator[](std::string_view key) const;
    // Element of an array; a null value when out of range.
    [[nodiscard]] const PlistValue& operator[](std::size_t index) const;
    // Number of elements of an array or entries of a dict; 0 otherwise.
    [[nodiscard]] std::size_t size() const;

    // Sprite sheets store geometry as text: "{x,y}", "{w,h}", "{{x,y},{w,h}}".
    // Zero values when the text does not parse.
    [[nodiscard]] Point asPoint() const;
    [[nodiscard]] Size asSize() const;
    [[nodiscard]] Rect asRect() const;

private:
    using Storage = std::variant<std::monostate, std::string, long long, double, bool, DateText,
                                 std::vector<std::uint8_t>, Array, Dict>;
    Storage value_;
};

// "{x,y}" -> Point; "{{x,y},{w,h}}" -> Rect. False when the text does not match.
[[nodiscard]] bool parsePointText(std::string_view text, Point& out);
[[nodiscard]] bool parseSizeText(std::string_view text, Size& out);
[[nodiscard]] bool parseRectText(std::string_view text, Rect& out);

class Plist {
public:
    // Nesting deeper than this is refused (keeps hostile input from
    // exhausting the stack).
    static constexpr int kMaxDepth = 128;

    // Reads a file through FileUtils' search paths (or absolute). A null
    // value and one debug line "PLIST: ..." when it is missing, malformed,
    // truncated or not a property list.
    [[nodiscard]] static PlistValue readFile(const std::string& path);
    [[nodiscard]] static PlistValue readBuffer(const char* data, std::size_t size, std::string_view source = "<buffer>");
};

}  // namespace fw
