/*
 * Turns the lines the game prints for its dump commands into the plain structs of the header.
 * DumpLines::add() parses a line into a document of its own and stores the JSON object; the read
 * functions then copy the values out, so a struct stays usable once the documents are reused. The
 * screen, battle and scene readers go through Fields, which remembers the first error and lets the
 * code run on to one check at the end; the model readers look keys up directly and stop at the
 * first bad one. A read function that fails may leave its output half filled.
 */
#include "Dumps.h"

#include <climits>
#include <simdjson.h>

namespace autoplay {

namespace dom = simdjson::dom;

namespace {

// The readers below look at an element's type first; these take its value
// without the throwing conversions.
double asDouble(const dom::element& v) {
    // Whole numbers pass as well, since get_double() converts them: 80 gives 80.0. An element that
    // is no number gives 0.
    double d = 0;
    return v.get_double().get(d) == simdjson::SUCCESS ? d : 0;
}

// The view points into the parsed document, so it has to be copied into a std::string before that
// document is parsed into again.
std::string_view asText(const dom::element& v) {
    std::string_view s;
    return v.get_string().get(s) == simdjson::SUCCESS ? s : std::string_view();
}

// A whole number as the bot keeps it: a fraction or a value past the range
// of int is cut to it (the game prints neither).
int toInt(const dom::element& v) {
    if (v.type() == dom::element_type::INT64) return static_cast<int>(v.get_int64().value_unsafe());
    if (v.type() == dom::element_type::UINT64) return static_cast<int>(v.get_uint64().value_unsafe());
    const double d = asDouble(v);
    if (!(d > INT_MIN)) return INT_MIN;
    return d < INT_MAX ? static_cast<int>(d) : INT_MAX;
}

// simdjson stores 3 as an integer but 3.0 as a double, so 3.0 is refused here. UINT64 is used for
// values too large for INT64.
bool isInteger(const dom::element& v) {
    return v.type() == dom::element_type::INT64 || v.type() == dom::element_type::UINT64;
}

bool isNull(const dom::element& v) {
    return v.type() == dom::element_type::NULL_VALUE;
}

// Reads typed fields of one dump line; the first missing or mistyped field
// is kept as the error and later reads are skipped. The place named in the
// message ("dump battle, line 3") is only spelled out on a failure.
class Fields {
public:
    // Keeps a reference to the object and the bare pointer of the name, so both have to outlive
    // the reader.
    Fields(const dom::object& j, const char* dump, std::size_t line = 0) : j_(j), dump_(dump), line_(line) {}

    // A failed read gives 0, which is no sign of failure by itself: ok() has to be asked before
    // the values are used.
    int integer(const char* key) {
        dom::element v;
        if (!find(key, v) || !isInteger(v)) return fail<int>(key, "a whole number");
        return toInt(v);
    }
    double number(const char* key) {
        dom::element v;
        if (!find(key, v) || !v.is_number()) return fail<double>(key, "a number");
        return asDouble(v);
    }
    bool flag(const char* key) {
        dom::element v;
        if (!find(key, v) || !v.is_bool()) return fail<bool>(key, "true or false");
        // value_unsafe() does not look at the error, so the type has to be checked first, as
        // above.
        return v.get_bool().value_unsafe();
    }
    // Valid while the line's document is.
    std::string_view text(const char* key) {
        dom::element v;
        if (!find(key, v) || !v.is_string()) return fail<std::string_view>(key, "a string");
        return asText(v);
    }
    // A string or null ("" for null).
    std::string_view textOrNull(const char* key) {
        dom::element v;
        // When find() is false, for a missing field or an earlier error, ok() is false as well;
        // the next line then calls fail(), which keeps the message already there.
        if (find(key, v) && isNull(v)) return {};
        // ok() comes before the type test because after a failed find() v is still a default
        // element with no document behind it.
        if (!ok() || !v.is_string()) return fail<std::string_view>(key, "a string or null");
        return asText(v);
    }
    // An empty result stands for a null as well as for a failed read; ok() tells the two apart.
    std::optional<int> integerOrNull(const char* key) {
        dom::element v;
        if (find(key, v) && isNull(v)) return std::nullopt;
        if (!ok() || !isInteger(v)) return fail<std::optional<int>>(key, "a whole number or null");
        return toInt(v);
    }
    std::optional<Vec2> pairOrNull(const char* key) {
        dom::element v;
        if (find(key, v) && isNull(v)) return std::nullopt;
        dom::array a;
        // v.get(a) returns an error code, which is true when v is not an array. The size is tested
        // before at(), so [1] and [1, 2, 3] are refused and the unchecked value_unsafe() calls
        // below have elements to read.
        if (!ok() || v.get(a) || a.size() != 2) return fail<std::optional<Vec2>>(key, "[x, y]");
        const dom::element x = a.at(0).value_unsafe(), y = a.at(1).value_unsafe();
        if (!x.is_number() || !y.is_number()) return fail<std::optional<Vec2>>(key, "[x, y]");
        return Vec2{asDouble(x), asDouble(y)};
    }
    Vec2 pair(const char* key) {
        const std::optional<Vec2> p = pairOrNull(key);
        // Reached for a null, which is an error here, and after a failure in pairOrNull(), whose
        // message fail() leaves as it is.
        if (!p) return fail<Vec2>(key, "[x, y]");
        return *p;
    }
    // The field whatever its type; false (and the error set) when missing.
    bool raw(const char* key, dom::element& out) { return find(key, out); }
    // A field the line may leave out: false, and no error, when it is
    // missing.
    bool optional(const char* key, dom::element& out) { return error_.empty() && locate(key, out); }

    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    using Iterator = dom::object::iterator;

    // Once an error is set nothing is searched and out stays untouched, which lets the readers
    // list their fields without a check after each one.
    bool find(const char* key, dom::element& out) {
        if (!error_.empty()) return false;
        if (locate(key, out)) return true;
        error_ = where() + ": field \"" + key + "\" is missing";
        return false;
    }
    // The game prints the fields in the order they are read here: the
    // search starts after the field found last and wraps round, so reading
    // a line walks it about once.
    bool locate(std::string_view key, dom::element& out) {
        // next_ is passed by value, so the second scan still ends at the old position. With the
        // keys a, b, c and next_ at c, a search for a tries c and then a. A missing key costs a
        // walk over the whole object and leaves next_ in place.
        return scan(next_, j_.end(), key, out) || scan(j_.begin(), next_, key, out);
    }
    bool scan(Iterator from, Iterator to, std::string_view key, dom::element& out) {
        for (Iterator it = from; it != to; ++it) {
            if (!it.key_equals(key)) continue;
            out = it.value();
            // Steps past the hit so that the next search begins at the following field. After the
            // last field this is the end, and the first scan in locate() is then empty.
            next_ = ++it;
            return true;
        }
        return false;
    }
    // The caller gets the empty value of its type: 0, false, an empty view or an empty optional.
    template <typename T>
    T fail(const char* key, const char* what) {
        if (error_.empty()) error_ = where() + ": field \"" + key + "\" is not " + what;
        return T{};
    }
    [[nodiscard]] std::string where() const {
        return line_ ? std::string(dump_) + ", line " + std::to_string(line_) : std::string(dump_);
    }

    const dom::object& j_;
    // Members are initialised in the order of their declaration, so j_ has to stay above this one.
    Iterator next_ = j_.begin();
    const char* dump_;
    std::size_t line_;  // 1-based, 0 when the dump is a single line
    std::string error_;
};

// The fields are read in printed order to keep the search in Fields short; another order would
// still find them, with more wrapping round.
bool readHeader(Fields& f, BattleHeader& h) {
    h.level = f.integer("level");
    h.difficulty = f.integer("difficulty");
    h.wave = f.integer("wave");
    h.waves = f.integer("waves");
    h.gold = f.integer("gold");
    h.diamond = f.integer("diamond");
    h.gameState = f.integer("gameState");
    h.levelState = f.integer("levelState");
    h.isLevelOver = f.flag("isLevelOver");
    h.battleTime = f.number("battleTime");
    h.gameSpeed = f.integer("gameSpeed");
    h.zoomStep = f.integer("zoomStep");
    h.killSoldierNum = f.integer("killSoldierNum");
    h.dialog = f.textOrNull("dialog");
    return f.ok();
}

// Returns a unit even when a field failed; readBattleLine() then reports the error through the
// same Fields.
UnitView readUnit(Fields& f) {
    UnitView u;
    u.index = f.integer("index");
    u.type = f.integer("type");
    // A null typeId becomes 0, while a missing one is still an error.
    u.typeId = f.integerOrNull("typeId").value_or(0);
    u.state = f.integer("state");
    u.hp = f.number("hp");
    u.maxHp = f.integer("maxHp");
    u.level = f.integer("level");
    u.tile = f.pair("tile");
    u.screen = f.pair("screen");
    u.target = f.integerOrNull("target");
    return u;
}

PointView readPoint(Fields& f) {
    PointView p;
    p.index = f.integer("index");
    p.tile = f.pair("tile");
    p.kind = f.integer("kind");
    p.screen = f.pair("screen");
    p.drop = f.pairOrNull("drop");
    return p;
}

IconView readIcon(Fields& f) {
    IconView i;
    i.kind = f.text("kind");
    i.id = f.integer("id");
    i.screen = f.pair("screen");
    i.opacity = f.integer("opacity");
    dom::element cooldown;
    // The field has to be there, but a value that is not a number is accepted and leaves cooldown
    // at 0.
    if (f.raw("cooldown", cooldown) && cooldown.is_number()) i.cooldown = asDouble(cooldown);
    return i;
}

bool readBattleLine(const dom::object& j, std::size_t n, BattleView& out, std::string& error) {
    Fields f(j, "dump battle", n + 1);
    // When this field is missing, kind is empty and matches none of the names below. f.ok() is
    // false then, so the last branch is passed over and the missing field is reported instead of
    // an unknown kind.
    const std::string_view kind = f.text("line");
    if (kind == "header") {
        error = "dump battle, line " + std::to_string(n + 1) + ": a second header";
        return false;
    }
    if (kind == "unit") {
        const bool enemy = f.text("list") == "enemies";
        (enemy ? out.enemies : out.mine).push_back(readUnit(f));
    } else if (kind == "troop") {
        const int id = f.integer("id"), count = f.integer("count"), genCount = f.integer("genCount");
        out.troops.push_back({id, count, genCount});
    } else if (kind == "point") {
        out.points.push_back(readPoint(f));
    } else if (kind == "icon") {
        out.icons.push_back(readIcon(f));
    } else if (f.ok()) {
        error = "dump battle, line " + std::to_string(n + 1) + ": unknown line kind \"" + std::string(kind) + "\"";
        return false;
    }
    error = f.error();
    return f.ok();
}

bool readNode(const dom::object& j, std::size_t n, SceneNode& node, std::string& error) {
    Fields f(j, "dump scene", n + 1);
    node.id = f.integer("id");
    node.parent = f.integer("parent");
    node.kind = f.text("kind");
    node.visible = f.flag("visible");
    node.touchable = f.flag("touchable");
    dom::element box;
    dom::array a;
    // The field must exist, yet a value that is not an array of four leaves the box at zeros
    // without an error. The size test also keeps i within node.box.
    if (f.raw("box", box) && box.get(a) == simdjson::SUCCESS && a.size() == 4) {
        std::size_t i = 0;
        // An entry that is no number counts as 0 and the others keep their places: [10, null, 30,
        // 40] becomes 10, 0, 30, 40.
        for (const dom::element v : a) node.box[i++] = v.is_number() ? asDouble(v) : 0;
    }
    dom::element frame;
    // Read with optional(), so a line without a frame is no error and the name stays empty; a
    // value that is not a string is passed over too.
    if (f.optional("frame", frame) && frame.is_string()) node.frame = asText(frame);
    error = f.error();
    return f.ok();
}

// An entry of a model list; one that is not an object lacks every field.
bool modelEntry(const dom::element& v, dom::object& out, std::string& error) {
    if (v.get(out) == simdjson::SUCCESS) return true;
    error = "dump model: field \"id\" is missing";
    return false;
}

// A number field of the model; false with the message when it is missing
// or not a number.
bool modelNumber(const dom::object& j, const char* key, dom::element& out, std::string& error) {
    // at_key() searches from the start of the object each time, so the model readers do not depend
    // on the order of the fields.
    if (j.at_key(key).get(out) == simdjson::SUCCESS && out.is_number()) return true;
    // Keeps an earlier message, so error has to be empty when the reading starts; readModel() sees
    // to that.
    if (error.empty()) error = std::string("dump model: field \"") + key + "\" is missing";
    return false;
}

// The four numbers are read before the maps are touched, so a soldier with a bad field leaves no
// entry behind. A repeated id overwrites the earlier prices.
bool readModelSoldier(const dom::object& s, ModelView& out, std::string& error) {
    dom::element id, price, lv2, lv3;
    if (!modelNumber(s, "id", id, error) || !modelNumber(s, "coinMax", price, error) ||
        !modelNumber(s, "coinLv2", lv2, error) || !modelNumber(s, "coinLv3", lv3, error))
        return false;
    out.place[toInt(id)] = toInt(price);
    out.lv2[toInt(id)] = toInt(lv2);
    out.lv3[toInt(id)] = toInt(lv3);
    return true;
}

// The battle pays a level-2 or level-3 mine int(rateLv2) or int(rateLv3).
bool readModelMine(const dom::object& r, ModelView& out, std::string& error) {
    // The payment and its interval lie in the nested run object, the prices and rates beside it.
    dom::object run;
    dom::element price, lv2, lv3, rate2, rate3, pay, every;
    if (r.at_key("run").get(run) != simdjson::SUCCESS) {
        error = "dump model: field \"run\" is missing";
        return false;
    }
    if (!modelNumber(r, "coinMax", price, error) || !modelNumber(r, "coinLv2", lv2, error) ||
        !modelNumber(r, "coinLv3", lv3, error) || !modelNumber(r, "rateLv2", rate2, error) ||
        !modelNumber(r, "rateLv3", rate3, error) || !modelNumber(run, "attackDamage", pay, error) ||
        !modelNumber(run, "attackSpeed", every, error))
        return false;
    out.mine = toInt(price);
    out.mineLv2 = toInt(lv2);
    out.mineLv3 = toInt(lv3);
    // Level 1 takes attackDamage. The two rates are amounts themselves, not factors on it, and
    // lose their fraction: 37.9 pays 37.
    out.minePay = {toInt(pay), static_cast<int>(asDouble(rate2)), static_cast<int>(asDouble(rate3))};
    out.mineEvery = asDouble(every);
    return true;
}

bool readModelSkill(const dom::object& k, ModelView& out, std::string& error) {
    dom::element id, range;
    dom::object run;
    if (!modelNumber(k, "id", id, error)) return false;
    if (k.at_key("run").get(run) != simdjson::SUCCESS) {
        error = "dump model: field \"run\" is missing";
        return false;
    }
    if (!modelNumber(run, "attrackRange", range, error)) return false;
    out.skillRadius[toInt(id)] = asDouble(range);
    return true;
}

}  // namespace

// [SECTION] Lines

struct DumpLines::Impl {
    dom::parser parser;
    // Held by pointer: the objects point into them.
    std::vector<std::unique_ptr<dom::document>> documents;
    // objects[i] belongs to documents[i]. Both grow together in add() and are not shortened, so
    // they can be longer than count_.
    std::vector<dom::object> objects;
};

DumpLines::DumpLines() : impl_(std::make_unique<Impl>()) {}
// Defined here because deleting Impl needs its full definition, which the header does not have.
DumpLines::~DumpLines() = default;

void DumpLines::clear() {
    // The slots stay allocated; the next add() starts again at slot 0 and overwrites what earlier
    // views pointed at.
    count_ = 0;
}

void DumpLines::dropLast() {
    // count_ is unsigned, so without the test an empty list would wrap to a huge count.
    if (count_ > 0) --count_;
}

// There is no range check: n has to be below size(), and back() needs a list that is not empty. A
// later add() may move the vector and so end the reference.
const JsonObject& DumpLines::operator[](std::size_t n) const {
    return impl_->objects[n];
}

bool DumpLines::add(std::string_view line, std::string& error) {
    Impl& d = *impl_;
    // A slot is made just when the existing ones run out: after an exchange of 50 lines, one of 30
    // allocates no new document.
    if (count_ == d.documents.size()) {
        d.documents.push_back(std::make_unique<dom::document>());
        d.objects.emplace_back();
    }
    // The parser copies the line into its own padded buffer (it reads
    // whole blocks past the end of its input).
    dom::element root;
    const bool parsed =
        d.parser.parse_into_document(*d.documents[count_], line.data(), line.size(), true).get(root) ==
        simdjson::SUCCESS;
    // The second test refuses valid JSON that is not an object, such as [1]. On a failure count_
    // is not raised, so the next add() takes the same slot again.
    if (!parsed || root.get(d.objects[count_]) != simdjson::SUCCESS) {
        error = "the game printed a line that is not a JSON object: \"" + std::string(line.substr(0, 100)) + "\"";
        return false;
    }
    ++count_;
    return true;
}

// [SECTION] Dumps

bool isScreenLine(const JsonObject& j) {
    // One walk over the keys: the other dumps' lines start with "line" or
    // have no "sceneType".
    bool scene = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Decides at once, even after a sceneType was seen, so the order of the keys does not
        // matter.
        if (it.key_equals("line")) return false;
        scene = scene || it.key_equals("sceneType");
    }
    return scene;
}

bool readScreen(const JsonObject& j, ScreenView& out, std::string& error) {
    Fields f(j, "dump screen");
    // Needed because some fields below are assigned conditionally: with a null sceneType the level
    // and difficulty stay 0.
    out = {};
    out.sceneType = f.integerOrNull("sceneType");
    out.layer = f.textOrNull("layer");
    out.dialog = f.text("dialog");
    // Before the game data is loaded there is no level or difficulty yet.
    if (out.sceneType) {
        out.currentLevel = f.integer("currentLevel");
        out.difficulty = f.integer("difficulty");
    }
    dom::element general, soldiers;
    dom::array list;
    // A null general counts as none chosen, just like an absent one.
    if (f.optional("general", general)) out.hasGeneral = general.is_object();
    if (f.optional("soldiers", soldiers) && soldiers.get(list) == simdjson::SUCCESS)
        out.soldierCount = static_cast<int>(list.size());
    error = f.error();
    return f.ok();
}

bool readBattle(const DumpLines& lines, BattleView& out, std::string& error) {
    out = {};
    if (lines.empty()) {
        error = "dump battle printed nothing";
        return false;
    }
    Fields head(lines[0], "dump battle, header");
    // text() gives an empty view when the field is missing, which differs from the name too;
    // head.ok() lets that case through to the message of Fields below.
    if (head.text("line") != "header" && head.ok()) {
        error = "dump battle: the first line is not the header";
        return false;
    }
    out.battle = head.flag("battle");
    // Without a battle the header keeps its defaults, yet the lines after it are still read. The
    // result can be ignored as head.ok() is asked next.
    if (out.battle) readHeader(head, out.header);
    if (!head.ok()) {
        error = head.error();
        return false;
    }
    for (std::size_t n = 1; n < lines.size(); ++n) {
        if (!readBattleLine(lines[n], n, out, error)) return false;
    }
    return true;
}

bool readScene(const DumpLines& lines, std::vector<SceneNode>& out, std::string& error) {
    out.clear();
    out.reserve(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // A fresh node for each line, since readNode() does not assign box and frame in every
        // case.
        SceneNode node;
        if (!readNode(lines[n], n, node, error)) return false;
        out.push_back(std::move(node));
    }
    return true;
}

bool readModel(const JsonObject& m, ModelView& out, std::string& error) {
    out = {};
    // modelNumber() does not replace a message, so an old one from the caller would hide the new
    // one.
    error.clear();
    dom::array soldiers, skills;
    dom::object resource;
    if (m.at_key("soldiers").get(soldiers) != simdjson::SUCCESS ||
        m.at_key("resource").get(resource) != simdjson::SUCCESS ||
        m.at_key("skills").get(skills) != simdjson::SUCCESS) {
        error = "dump model: soldiers, resource or skills missing";
        return false;
    }
    for (const dom::element s : soldiers) {
        dom::object o;
        if (!modelEntry(s, o, error) || !readModelSoldier(o, out, error)) return false;
    }
    if (!readModelMine(resource, out, error)) return false;
    for (const dom::element k : skills) {
        dom::object o;
        if (!modelEntry(k, o, error) || !readModelSkill(o, out, error)) return false;
    }
    return true;
}

}  // namespace autoplay
