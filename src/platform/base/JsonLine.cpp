/*
 * Builds one JSON object as text without an intermediate tree. Each setter appends its raw key to
 * keys_ and its finished value text to values_, while fields_ records where both lie. Sorting
 * waits until appendTo, which asks order() for the key order and copies the value slices out in
 * that sequence. It then empties the three buffers but keeps layouts_, so the next line with the
 * same keys skips the sort.
 */
#include "platform/base/JsonLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace fw {

namespace {

// Text that needs no escaping: printable ASCII without quote or backslash.
bool isPlain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        // DEL (0x7f) counts as plain, since json's serializer also leaves it unescaped when
        // ensure_ascii is off.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
    });
}

}  // namespace

// Offsets are stored because the buffers may reallocate as they grow. After set("line", "unit")
// and set("hp", 12.5), keys_ is linehp and the second field is {4, 2, 6, 4} once end() has run.
void JsonLine::begin(std::string_view key) {
    fields_.push_back({static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size()),
                       static_cast<std::uint32_t>(values_.size()), 0});
    keys_.append(key);
}

// Closes the newest field only, so each begin() needs its end() before the next begin().
void JsonLine::end() {
    Field& f = fields_.back();
    f.valueLength = static_cast<std::uint32_t>(values_.size()) - f.valueAt;
}

JsonLine& JsonLine::set(std::string_view key, std::nullptr_t) {
    begin(key);
    values_ += "null";
    end();
    return *this;
}

JsonLine& JsonLine::set(std::string_view key, bool value) {
    begin(key);
    values_ += value ? "true" : "false";
    end();
    return *this;
}

namespace {

template <typename T>
void appendInteger(std::string& out, T value) {
    // The longest 64-bit value takes 20 characters, so the conversion can't run out of room. It
    // writes no terminator, hence the length from result.ptr.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<std::size_t>(result.ptr - text));
}

}  // namespace

JsonLine& JsonLine::setInteger(std::string_view key, std::int64_t value) {
    begin(key);
    appendInteger(values_, value);
    end();
    return *this;
}

JsonLine& JsonLine::setUnsigned(std::string_view key, std::uint64_t value) {
    begin(key);
    appendInteger(values_, value);
    end();
    return *this;
}

void JsonLine::writeNumber(double value) {
    if (!std::isfinite(value)) {
        values_ += "null";
        return;
    }
    // Whole numbers (most of a dump's counts, tiles and times) the quick
    // way, in the serializer's own form ("12.0", "-3.0"); -0.0 keeps its sign
    // through the general conversion.
    if (value == std::trunc(value) && std::abs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
        // Below 1e15 the cast is exact; from there on json switches to exponent form ("1e+15"),
        // which the general path produces.
        appendInteger(values_, static_cast<std::int64_t>(value));
        values_ += ".0";
        return;
    }
    // The very conversion json's serializer makes.
    char text[64];
    const char* stop = nlohmann::detail::to_chars(text, text + sizeof text, value);
    values_.append(text, static_cast<std::size_t>(stop - text));
}

JsonLine& JsonLine::set(std::string_view key, double value) {
    begin(key);
    writeNumber(value);
    end();
    return *this;
}

JsonLine& JsonLine::setNumbers(std::string_view key, std::initializer_list<double> values) {
    begin(key);
    values_ += '[';
    bool first = true;
    for (double v : values) {
        if (!first) values_ += ',';
        first = false;
        writeNumber(v);
    }
    values_ += ']';
    end();
    return *this;
}

// Keys come through here only on output, so order() compares their unescaped bytes.
void JsonLine::writeString(std::string_view text, std::string& out) const {
    if (isPlain(text)) {
        out += '"';
        out.append(text);
        out += '"';
        return;
    }
    // Escapes, non-ASCII and broken UTF-8: json's own rules, which are many.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonLine& JsonLine::set(std::string_view key, std::string_view value) {
    begin(key);
    writeString(value, values_);
    end();
    return *this;
}

const std::vector<std::uint32_t>& JsonLine::order() {
    for (const Layout& layout : layouts_) {
        // The lengths must match too: keys "ab", "c" and "a", "bc" both join to "abc".
        if (layout.keys == keys_ && layout.fields.size() == fields_.size() &&
            std::equal(layout.fields.begin(), layout.fields.end(), fields_.begin(),
                       [](std::uint32_t length, const Field& f) { return length == f.keyLength; }))
            return layout.order;
    }
    // Drops the layout added first, however recently it was used.
    if (layouts_.size() == kLayouts) layouts_.erase(layouts_.begin());
    Layout& layout = layouts_.emplace_back();
    layout.keys = keys_;
    for (const Field& f : fields_) layout.fields.push_back(f.keyLength);
    std::vector<std::uint32_t> sorted(fields_.size());
    for (std::uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    // Stability keeps equal keys in the order they were set, so the last of a run is the newest.
    // Setting hp, line, hp sorts to 0, 2, 1, and the loop below keeps 2, 1.
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    // A key set twice: the later value.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i + 1 < sorted.size() && key(sorted[i]) == key(sorted[i + 1])) continue;
        layout.order.push_back(sorted[i]);
    }
    return layout.order;
}

void JsonLine::appendTo(std::string& out) {
    out += '{';
    bool first = true;
    for (std::uint32_t i : order()) {
        if (!first) out += ',';
        first = false;
        writeString(key(i), out);
        out += ':';
        out.append(values_, fields_[i].valueAt, fields_[i].valueLength);
    }
    out += "}\n";
    keys_.clear();
    values_.clear();
    fields_.clear();
}

std::string JsonLine::str() {
    std::string text;
    appendTo(text);
    // appendTo ends with a line break even for an empty object, which gives "{}" here.
    text.pop_back();
    return text;
}

}  // namespace fw
