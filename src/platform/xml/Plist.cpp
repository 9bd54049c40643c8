/*
 * Turns property-list XML into a tree of PlistValue and gives lenient read access to it. readFile
 * loads the bytes and readBuffer parses them: a SaxParser sends events to PlistBuilder, which
 * keeps open containers on a stack, gathers leaf text and delivers finished values to their parent
 * or the root. The first fault stops the parse, and the caller gets a default value plus a log
 * line. The typed accessors convert where they can and otherwise fall back on zero, false or an
 * empty object.
 */
#include "platform/xml/Plist.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/base/Log.h"
#include "platform/io/Compression.h"
#include "platform/io/FileUtils.h"
#include "platform/xml/SaxParser.h"

namespace fw {

// [SECTION] value

namespace {
// Accessors that return references hand these out when the type or key does not match, so the
// result does not depend on the value that was asked.
const PlistValue kNull;
const std::string kEmptyString;
const std::vector<std::uint8_t> kEmptyData;
const PlistValue::Array kEmptyArray;
const PlistValue::Dict kEmptyDict;
}  // namespace

PlistValue PlistValue::string(std::string s) {
    PlistValue v;
    v.value_ = std::move(s);
    return v;
}
PlistValue PlistValue::integer(long long n) {
    PlistValue v;
    v.value_ = n;
    return v;
}
PlistValue PlistValue::real(double d) {
    PlistValue v;
    v.value_ = d;
    return v;
}
PlistValue PlistValue::boolean(bool b) {
    PlistValue v;
    v.value_ = b;
    return v;
}
PlistValue PlistValue::date(std::string iso8601) {
    PlistValue v;
    // The wrapper keeps a date apart from a plain string in value_; the text itself is not
    // checked.
    v.value_ = DateText{std::move(iso8601)};
    return v;
}
PlistValue PlistValue::data(std::vector<std::uint8_t> bytes) {
    PlistValue v;
    v.value_ = std::move(bytes);
    return v;
}
PlistValue PlistValue::array(Array items) {
    PlistValue v;
    v.value_ = std::move(items);
    return v;
}

// Sorts the entries by key, as the binary search in find needs, so file order is lost. The sort
// must be stable for the later duplicate to win: a=1, b=2, a=3 sorts to a=1, a=3, b=2, and
// dropping a=1 leaves a=3, b=2.
PlistValue PlistValue::dict(Dict entries) {
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(entries.begin(), entries.end(), byKey);
    // Of each run of equal keys keep the last (the later one in the file).
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
        if (out != i) entries[out] = std::move(entries[i]);
        ++out;
    }
    entries.resize(out);
    PlistValue v;
    v.value_ = std::move(entries);
    return v;
}

// Dates give their text; numbers and booleans are not converted and give the empty string.
const std::string& PlistValue::asString() const {
    if (auto* s = std::get_if<std::string>(&value_)) return *s;
    if (auto* d = std::get_if<DateText>(&value_)) return d->text;
    return kEmptyString;
}

long long PlistValue::asInt() const {
    switch (type()) {
        case Type::Integer: return std::get<long long>(value_);
        case Type::Real: {
            double d = std::get<double>(value_);
            // NaN must be caught first, because clamp would pass it through and casting it to an
            // integer is undefined.
            if (!(d == d)) return 0;  // NaN
            // Casts out of range are undefined too, and 9.2e18 lies just inside the range of long
            // long, so 1e19 gives 9200000000000000000. Fractions are cut towards zero: -2.7 gives
            // -2.
            return static_cast<long long>(std::clamp(d, -9.2e18, 9.2e18));
        }
        case Type::Boolean: return std::get<bool>(value_) ? 1 : 0;
        // Reads the leading number only: "12px" gives 12 and "px" gives 0.
        case Type::String: return std::strtoll(std::get<std::string>(value_).c_str(), nullptr, 10);
        default: return 0;
    }
}

double PlistValue::asReal() const {
    switch (type()) {
        case Type::Integer: return static_cast<double>(std::get<long long>(value_));
        case Type::Real: return std::get<double>(value_);
        case Type::Boolean: return std::get<bool>(value_) ? 1 : 0;
        case Type::String: return std::strtod(std::get<std::string>(value_).c_str(), nullptr);
        default: return 0;
    }
}

bool PlistValue::asBool() const {
    switch (type()) {
        case Type::Boolean: return std::get<bool>(value_);
        case Type::Integer: return std::get<long long>(value_) != 0;
        case Type::Real: return std::get<double>(value_) != 0;
        case Type::String: {
            const auto& s = std::get<std::string>(value_);
            // The match is exact, so "yes" and "True" count as false.
            return s == "true" || s == "YES" || s == "1";
        }
        default: return false;
    }
}

const std::vector<std::uint8_t>& PlistValue::asData() const {
    auto* d = std::get_if<std::vector<std::uint8_t>>(&value_);
    return d ? *d : kEmptyData;
}

const PlistValue::Array& PlistValue::asArray() const {
    auto* a = std::get_if<Array>(&value_);
    return a ? *a : kEmptyArray;
}

const PlistValue::Dict& PlistValue::asDict() const {
    auto* d = std::get_if<Dict>(&value_);
    return d ? *d : kEmptyDict;
}

// Relies on the key order made by dict(). Null means no such key or not a dictionary; otherwise
// the pointer leads into this value and must not outlive it.
const PlistValue* PlistValue::find(std::string_view key) const {
    auto* d = std::get_if<Dict>(&value_);
    if (!d) return nullptr;
    auto it = std::lower_bound(d->begin(), d->end(), key,
                               [](const auto& entry, std::string_view k) { return entry.first < k; });
    return it != d->end() && it->first == key ? &it->second : nullptr;
}

// A miss gives kNull, which can be indexed again, so a chain such as v["a"]["b"] ends in a null
// value when a step is missing.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : kNull;
}

const PlistValue& PlistValue::operator[](std::size_t index) const {
    const auto& a = asArray();
    return index < a.size() ? a[index] : kNull;
}

std::size_t PlistValue::size() const {
    if (auto* a = std::get_if<Array>(&value_)) return a->size();
    if (auto* d = std::get_if<Dict>(&value_)) return d->size();
    return 0;
}

Point PlistValue::asPoint() const {
    Point p;
    return parsePointText(asString(), p) ? p : Point();
}

Size PlistValue::asSize() const {
    Size s;
    return parseSizeText(asString(), s) ? s : Size();
}

Rect PlistValue::asRect() const {
    Rect r;
    return parseRectText(asString(), r) ? r : Rect();
}

// [SECTION] geometry text

namespace {

// A cursor over "{a,b}" style text; spaces are skipped everywhere.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    void skip() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    }
    bool eat(char c) {
        skip();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // The characters are copied because strtof needs a terminated string. The whole copy must be
    // used up, so "1-2" is refused: strtof stops at the minus. out may be written even on failure.
    bool number(float& out) {
        skip();
        std::string tmp;
        while (i < s.size() && tmp.size() < 64 && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' ||
                                                   s[i] == '+' || s[i] == '.' || s[i] == 'e' || s[i] == 'E')) {
            tmp.push_back(s[i++]);
        }
        if (tmp.empty()) return false;
        char* end = nullptr;
        out = std::strtof(tmp.c_str(), &end);
        return end == tmp.c_str() + tmp.size();
    }
    bool pair(float& a, float& b) { return eat('{') && number(a) && eat(',') && number(b) && eat('}'); }
    bool done() {
        skip();
        return i == s.size();
    }
};

}  // namespace

// Parses into a local and copies at the end, so out keeps its old value on failure. "{ 3, 4.5 }"
// is accepted, while "{3,4}x" fails in done().
bool parsePointText(std::string_view text, Point& out) {
    Cursor c{text};
    Point p;
    if (!c.pair(p.x, p.y) || !c.done()) return false;
    out = p;
    return true;
}

bool parseSizeText(std::string_view text, Size& out) {
    Cursor c{text};
    Size s;
    if (!c.pair(s.width, s.height) || !c.done()) return false;
    out = s;
    return true;
}

bool parseRectText(std::string_view text, Rect& out) {
    Cursor c{text};
    Rect r;
    bool ok = c.eat('{') && c.pair(r.origin.x, r.origin.y) && c.eat(',') && c.pair(r.size.width, r.size.height) &&
              c.eat('}') && c.done();
    if (!ok) return false;
    out = r;
    return true;
}

// [SECTION] reader

namespace {

enum class Leaf { None, Key, String, Integer, Real, True, False, Date, Data };

struct LeafName {
    std::string_view name;
    Leaf leaf;
};
constexpr LeafName kLeaves[] = {
    {"key", Leaf::Key},   {"string", Leaf::String}, {"integer", Leaf::Integer}, {"real", Leaf::Real},
    {"true", Leaf::True}, {"false", Leaf::False},   {"date", Leaf::Date},       {"data", Leaf::Data},
};

// The result points into the argument's characters, so those must outlive it.
std::string_view trimmed(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Builds the value tree from SAX events; the first structural fault stops
// the parse and is kept in `error`.
class PlistBuilder : public SaxDelegate {
public:
    explicit PlistBuilder(SaxParser& parser) : parser_(parser) {}

    void startElement(std::string_view name, const SaxAttributes&) override {
        // Leaves hold text only, which lets endElement take the next end tag as the leaf's own.
        if (leaf_ != Leaf::None) return fail("element <" + std::string(name) + "> inside a value");
        if (name == "plist") {
            // The wrapper may appear once and before any value. canTakeValue does not ask for it,
            // so a bare dict element is accepted too.
            if (sawPlist_ || !stack_.empty() || root_) return fail("misplaced <plist>");
            sawPlist_ = true;
            return;
        }
        if (name == "array" || name == "dict") {
            if (!canTakeValue()) return fail("<" + std::string(name) + "> without a key or after the root value");
            // Checked before the push, so at most kMaxDepth containers are open at once. This
            // bounds the depth of the tree, whose destruction is recursive.
            if (static_cast<int>(stack_.size()) >= Plist::kMaxDepth) return fail("nesting deeper than the limit");
            stack_.push_back(Frame{name == "dict"});
            return;
        }
        for (const auto& l : kLeaves) {
            if (l.name != name) continue;
            if (l.leaf == Leaf::Key) {
                if (stack_.empty() || !stack_.back().isDict || stack_.back().hasKey) return fail("misplaced <key>");
            } else if (!canTakeValue()) {
                return fail("<" + std::string(name) + "> without a key or after the root value");
            }
            leaf_ = l.leaf;
            text_.clear();
            return;
        }
        fail("unknown element <" + std::string(name) + ">");
    }

    void endElement(std::string_view name) override {
        // A refused start tag pushes no frame, so after a fault the stack may not match the end
        // tags and back() could hit an empty stack.
        if (!error.empty()) return;
        if (leaf_ != Leaf::None) return endLeaf();
        if (name == "array" || name == "dict") {
            // The frame comes off before deliver runs, so that deliver finds the parent on top, or
            // an empty stack for the root.
            Frame frame = std::move(stack_.back());
            stack_.pop_back();
            if (frame.hasKey) return fail("key '" + frame.key + "' has no value");
            deliver(frame.isDict ? PlistValue::dict(std::move(frame.dict)) : PlistValue::array(std::move(frame.array)));
        }
    }

    void textHandler(std::string_view text) override {
        // Text may come in several pieces, hence the append. Text between elements is dropped.
        if (leaf_ != Leaf::None) text_.append(text);
    }

    // Meant for one call after the parse, since it moves the root out. A document without a value
    // becomes a fault here.
    std::optional<PlistValue> take() {
        if (!error.empty()) return std::nullopt;
        if (!root_) {
            error = "no value";
            return std::nullopt;
        }
        return std::move(root_);
    }

    std::string error;

private:
    // One open container, of which only the list matching isDict is filled. hasKey is separate
    // from key because an empty key is accepted.
    struct Frame {
        bool isDict = false;
        PlistValue::Array array{};
        PlistValue::Dict dict{};
        std::string key{};
        bool hasKey = false;
    };

    void fail(std::string why) {
        if (!error.empty()) return;
        error = std::move(why);
        parser_.stop();
    }

    // The top level takes a single value, a dictionary takes one only after a key, and an array
    // can take one at any time.
    bool canTakeValue() const {
        if (stack_.empty()) return !root_;
        return !stack_.back().isDict || stack_.back().hasKey;
    }

    // Clearing hasKey makes a dictionary demand a new key. For key a and integer 1, endLeaf first
    // sets the key, then this stores (a, 1).
    void deliver(PlistValue v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return;
        }
        Frame& top = stack_.back();
        if (top.isDict) {
            top.dict.emplace_back(std::move(top.key), std::move(v));
            top.key.clear();
            top.hasKey = false;
        } else {
            top.array.push_back(std::move(v));
        }
    }

    void endLeaf() {
        Leaf leaf = leaf_;
        leaf_ = Leaf::None;
        switch (leaf) {
            case Leaf::Key:
                stack_.back().key = std::move(text_);
                stack_.back().hasKey = true;
                break;
            // Strings keep their surrounding whitespace; dates and numbers are trimmed.
            case Leaf::String: deliver(PlistValue::string(std::move(text_))); break;
            case Leaf::Date: deliver(PlistValue::date(std::string(trimmed(text_)))); break;
            case Leaf::True: deliver(PlistValue::boolean(true)); break;
            case Leaf::False: deliver(PlistValue::boolean(false)); break;
            case Leaf::Integer: endNumber(true); break;
            case Leaf::Real: endNumber(false); break;
            case Leaf::Data: {
                auto bytes = base64Decode(text_.data(), text_.size());
                if (!bytes) return fail("bad base64 in <data>");
                deliver(PlistValue::data(std::move(*bytes)));
                break;
            }
            case Leaf::None: break;
        }
        text_.clear();
    }

    void endNumber(bool integer) {
        std::string t(trimmed(text_));
        char* end = nullptr;
        // strtoll sets errno only on failure, so an old value must be cleared for the ERANGE test
        // to mean anything.
        errno = 0;
        if (integer) {
            long long n = std::strtoll(t.c_str(), &end, 10);
            // Empty text needs its own test because end then equals the end of the text as well.
            // "12a" fails since parsing stops at the a.
            if (t.empty() || end != t.c_str() + t.size() || errno == ERANGE) return fail("bad <integer> '" + t + "'");
            deliver(PlistValue::integer(n));
        } else {
            double d = std::strtod(t.c_str(), &end);
            if (t.empty() || end != t.c_str() + t.size()) return fail("bad <real> '" + t + "'");
            deliver(PlistValue::real(d));
        }
    }

    SaxParser& parser_;
    std::vector<Frame> stack_;
    std::optional<PlistValue> root_;
    Leaf leaf_ = Leaf::None;
    std::string text_;
    bool sawPlist_ = false;
};

}  // namespace

PlistValue Plist::readBuffer(const char* data, std::size_t size, std::string_view source) {
    SaxParser parser;
    PlistBuilder builder(parser);
    parser.setDelegate(&builder);
    bool parsed = parser.parse(data, size, source);
    // take runs only after a successful parse, so a tree cut short is not returned.
    std::optional<PlistValue> root = parsed ? builder.take() : std::nullopt;
    if (!root) {
        // The builder's own fault comes first, as it tells why the parse was stopped; without one
        // the parser's error explains the failure.
        const std::string& why = builder.error.empty() ? parser.lastError() : builder.error;
        FW_LOGD("PLIST", "not a property list: %s (%.*s)", why.c_str(), static_cast<int>(source.size()), source.data());
        return {};
    }
    return std::move(*root);
}

// An unreadable file gives the same default value as bad content, and only the log tells them
// apart.
PlistValue Plist::readFile(const std::string& path) {
    auto bytes = FileUtils::getInstance().getFileData(path);
    if (!bytes) {
        FW_LOGD("PLIST", "cannot read '%s'", path.c_str());
        return {};
    }
    return readBuffer(reinterpret_cast<const char*>(bytes->data()), bytes->size(), path);
}

}  // namespace fw
