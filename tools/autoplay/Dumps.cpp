#include "Dumps.h"

namespace autoplay {

using nlohmann::json;

namespace {

// Reads typed fields of one dump line; the first missing or mistyped field
// is kept as the error and later reads are skipped.
class Fields {
public:
    Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {}

    int integer(const char* key) {
        const json* v = find(key, "a whole number");
        if (!v || !v->is_number_integer()) return fail<int>(key, "a whole number");
        return v->get<int>();
    }
    double number(const char* key) {
        const json* v = find(key, "a number");
        if (!v || !v->is_number()) return fail<double>(key, "a number");
        return v->get<double>();
    }
    bool flag(const char* key) {
        const json* v = find(key, "true or false");
        if (!v || !v->is_boolean()) return fail<bool>(key, "true or false");
        return v->get<bool>();
    }
    std::string text(const char* key) {
        const json* v = find(key, "a string");
        if (!v || !v->is_string()) return fail<std::string>(key, "a string");
        return v->get<std::string>();
    }
    // A string or null ("" for null).
    std::string textOrNull(const char* key) {
        const json* v = find(key, "a string or null");
        if (v && v->is_null()) return {};
        if (!v || !v->is_string()) return fail<std::string>(key, "a string or null");
        return v->get<std::string>();
    }
    std::optional<int> integerOrNull(const char* key) {
        const json* v = find(key, "a whole number or null");
        if (v && v->is_null()) return std::nullopt;
        if (!v || !v->is_number_integer()) return fail<std::optional<int>>(key, "a whole number or null");
        return v->get<int>();
    }
    std::optional<Vec2> pairOrNull(const char* key) {
        const json* v = find(key, "[x, y] or null");
        if (v && v->is_null()) return std::nullopt;
        if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            return fail<std::optional<Vec2>>(key, "[x, y]");
        return Vec2{(*v)[0].get<double>(), (*v)[1].get<double>()};
    }
    Vec2 pair(const char* key) {
        const std::optional<Vec2> p = pairOrNull(key);
        if (!p) return fail<Vec2>(key, "[x, y]");
        return *p;
    }
    const json* raw(const char* key) { return find(key, "present"); }

    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    const json* find(const char* key, const char*) {
        if (!error_.empty()) return nullptr;
        const auto it = j_.find(key);
        if (it == j_.end()) {
            error_ = where_ + ": field \"" + key + "\" is missing";
            return nullptr;
        }
        return &*it;
    }
    template <typename T>
    T fail(const char* key, const char* what) {
        if (error_.empty()) error_ = where_ + ": field \"" + key + "\" is not " + what;
        return T{};
    }

    const json& j_;
    std::string where_;
    std::string error_;
};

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

UnitView readUnit(Fields& f) {
    UnitView u;
    u.index = f.integer("index");
    u.type = f.integer("type");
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
    const json* cooldown = f.raw("cooldown");
    if (cooldown && cooldown->is_number()) i.cooldown = cooldown->get<double>();
    return i;
}

bool readBattleLine(const json& j, std::size_t n, BattleView& out, std::string& error) {
    Fields f(j, "dump battle, line " + std::to_string(n + 1));
    const std::string kind = f.text("line");
    if (kind == "header") {
        error = "dump battle, line " + std::to_string(n + 1) + ": a second header";
        return false;
    }
    if (kind == "unit") {
        const std::string list = f.text("list");
        UnitView u = readUnit(f);
        (list == "enemies" ? out.enemies : out.mine).push_back(u);
    } else if (kind == "troop") {
        out.troops.push_back({f.integer("id"), f.integer("count"), f.integer("genCount")});
    } else if (kind == "point") {
        out.points.push_back(readPoint(f));
    } else if (kind == "icon") {
        out.icons.push_back(readIcon(f));
    } else if (f.ok()) {
        error = "dump battle, line " + std::to_string(n + 1) + ": unknown line kind \"" + kind + "\"";
        return false;
    }
    error = f.error();
    return f.ok();
}

}  // namespace

bool parseObject(const std::string& line, json& out, std::string& error) {
    out = json::parse(line, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = "the game printed a line that is not a JSON object: \"" + line.substr(0, 100) + "\"";
        return false;
    }
    return true;
}

bool isScreenLine(const json& j) {
    return j.is_object() && j.contains("sceneType") && !j.contains("line");
}

bool readScreen(const json& j, ScreenView& out, std::string& error) {
    Fields f(j, "dump screen");
    out = {};
    out.sceneType = f.integerOrNull("sceneType");
    out.layer = f.textOrNull("layer");
    out.dialog = f.text("dialog");
    // Before the game data is loaded there is no level or difficulty yet.
    if (out.sceneType) {
        out.currentLevel = f.integer("currentLevel");
        out.difficulty = f.integer("difficulty");
    }
    if (const auto g = j.find("general"); g != j.end()) out.hasGeneral = g->is_object();
    if (const auto s = j.find("soldiers"); s != j.end() && s->is_array()) out.soldierCount = static_cast<int>(s->size());
    error = f.error();
    return f.ok();
}

bool readBattle(const std::vector<json>& lines, BattleView& out, std::string& error) {
    out = {};
    if (lines.empty()) {
        error = "dump battle printed nothing";
        return false;
    }
    Fields head(lines[0], "dump battle, header");
    if (head.text("line") != "header" && head.ok()) {
        error = "dump battle: the first line is not the header";
        return false;
    }
    out.battle = head.flag("battle");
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

bool readScene(const std::vector<json>& lines, std::vector<SceneNode>& out, std::string& error) {
    out.clear();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        Fields f(lines[n], "dump scene, line " + std::to_string(n + 1));
        SceneNode node;
        node.id = f.integer("id");
        node.parent = f.integer("parent");
        node.kind = f.text("kind");
        node.visible = f.flag("visible");
        node.touchable = f.flag("touchable");
        const json* box = f.raw("box");
        if (box && box->is_array() && box->size() == 4) {
            for (std::size_t i = 0; i < 4; ++i) node.box[i] = (*box)[i].is_number() ? (*box)[i].get<double>() : 0;
        }
        if (const auto fr = lines[n].find("frame"); fr != lines[n].end() && fr->is_string()) node.frame = *fr;
        if (!f.ok()) {
            error = f.error();
            return false;
        }
        out.push_back(std::move(node));
    }
    return true;
}

}  // namespace autoplay
