// One JSON object written straight to text, for dumps printed many times a
// second. The text is byte for byte what nlohmann::json's compact dump()
// (invalid UTF-8 replaced) prints for the same object: keys in byte order,
// numbers in the same shortest round-trip form ("1.0", "0.25", "1e-10"),
// strings escaped alike, NaN and infinities as null. So a dump may move from
// building json objects to a JsonLine without a reader, a recording or a
// digest of its output noticing.
//
//   fw::JsonLine line;                 // keep it: it reuses its buffers
//   line.set("line", "unit").set("hp", 12.5).setNumbers("pos", {3, 4});
//   line.appendTo(text);               // {"hp":12.5,"line":"unit","pos":[3.0,4.0]}\n
//
// Fields may be set in any order; setting a key again replaces its value
// (as json's operator[] does).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fw {

class JsonLine {
public:
    JsonLine& set(std::string_view key, std::nullptr_t);
    JsonLine& set(std::string_view key, bool value);
    JsonLine& set(std::string_view key, double value);
    JsonLine& set(std::string_view key, std::string_view value);
    JsonLine& set(std::string_view key, const char* value) { return set(key, std::string_view(value)); }
    JsonLine& set(std::string_view key, const std::string& value) { return set(key, std::string_view(value)); }
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    JsonLine& set(std::string_view key, T value) {
        if constexpr (std::is_signed_v<T>) return setInteger(key, static_cast<std::int64_t>(value));
        else return setUnsigned(key, static_cast<std::uint64_t>(value));
    }
    // An array of numbers ("[1.5,2.0]").
    JsonLine& setNumbers(std::string_view key, std::initializer_list<double> values);

    // Appends the object and a line break to `out`, then starts a new, empty
    // object.
    void appendTo(std::string& out);
    // The object without the line break (tests, single values).
    [[nodiscard]] std::string str();

private:
    struct Field {
        std::uint32_t keyAt, keyLength, valueAt, valueLength;
    };

    JsonLine& setInteger(std::string_view key, std::int64_t value);
    JsonLine& setUnsigned(std::string_view key, std::uint64_t value);
    // Starts a field of `key` whose value is what is appended to values_
    // until end().
    void begin(std::string_view key);
    void end();
    void writeNumber(double value);
    void writeString(std::string_view text, std::string& out) const;

    // Where the fields go in the text, for one sequence of keys: lines of
    // one kind come with the same keys in the same order, so their order
    // is worked out once.
    struct Layout {
        std::string keys;
        std::vector<std::uint32_t> fields;  // key lengths
        std::vector<std::uint32_t> order;   // fields in key order, a key set twice only once
    };
    static constexpr std::size_t kLayouts = 16;

    [[nodiscard]] std::string_view key(std::uint32_t field) const {
        return std::string_view(keys_).substr(fields_[field].keyAt, fields_[field].keyLength);
    }
    const std::vector<std::uint32_t>& order();

    std::string keys_;
    std::string values_;
    std::vector<Field> fields_;
    std::vector<Layout> layouts_;
};

}  // namespace fw
