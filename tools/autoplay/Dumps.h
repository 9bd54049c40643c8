// The game's dumps as the bot reads them: `dump screen`, `dump battle`,
// `dump scene` and `dump model` lines parsed into plain structs. Every field
// the bot uses is checked; a line that is not a JSON object or lacks a field
// makes the parse fail with a message naming the dump, the line and the
// field.
//
// The reading is on the bot's hot path (a battle dump a second of battle):
// each line is parsed once, by one parser that keeps its buffers, into a
// document of its own that is reused by the next exchange, and the fields
// are read from it straight into the structs.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simdjson::dom {
class object;
}

namespace autoplay {

using Vec2 = std::array<double, 2>;
using JsonObject = simdjson::dom::object;

struct ScreenView {
    std::optional<int> sceneType;  // null while the welcome screen loads
    std::string layer;             // the running scene's first layer, "" before any
    std::string dialog;            // "none", "difficulty", "new-or-continue", "exit"
    int currentLevel = 0;
    int difficulty = 0;
    bool hasGeneral = false;  // choice screens: a general is chosen
    int soldierCount = 0;     // choice screens: soldier types chosen
};

struct BattleHeader {
    int level = 0;
    int difficulty = 0;
    int wave = 0;
    int waves = 0;
    int gold = 0;
    int diamond = 0;
    int gameState = 0;
    int levelState = 0;
    bool isLevelOver = false;
    double battleTime = 0;
    int gameSpeed = 1;
    int zoomStep = 0;
    int killSoldierNum = 0;
    std::string dialog;  // "" when none is open
};

struct UnitView {
    int index = 0;
    int type = 0;  // 1 soldier, 2 general, 3 money building, 4 enemy
    int typeId = 0;
    int state = 0;  // 100: gone
    double hp = 0;
    int maxHp = 0;
    int level = 1;
    Vec2 tile{};
    Vec2 screen{};
    std::optional<int> target;
};

struct TroopView {
    int id = 0;
    int count = 0;
    int genCount = 0;
};

struct PointView {
    int index = 0;
    Vec2 tile{};
    int kind = 0;  // 1 free soldier point, 2 free building point, 11/12 taken
    Vec2 screen{};
    std::optional<Vec2> drop;
};

struct IconView {
    std::string kind;  // "soldier", "resource", "skill"
    int id = 0;
    Vec2 screen{};
    int opacity = 0;
    double cooldown = 0;  // skills: percent, 100 = ready
};

struct BattleView {
    bool battle = false;
    BattleHeader header;
    std::vector<UnitView> mine;
    std::vector<UnitView> enemies;
    std::vector<TroopView> troops;
    std::vector<PointView> points;
    std::vector<IconView> icons;
};

struct SceneNode {
    int id = 0;
    int parent = -1;
    std::string kind;
    std::string frame;
    std::array<double, 4> box{};  // x, y, width, height
    bool visible = false;
    bool touchable = false;
    [[nodiscard]] Vec2 centre() const { return {box[0] + box[2] / 2, box[1] + box[3] / 2}; }
};

// What the bot takes from `dump model`: the prices and the skills' reach.
struct ModelView {
    std::map<int, int> place;     // soldier type -> price
    std::map<int, int> lv2, lv3;  // soldier type -> upgrade price
    int mine = 0;
    int mineLv2 = 0, mineLv3 = 0;       // the mine's upgrade prices
    std::array<int, 3> minePay{};       // gold a payment brings at levels 1, 2, 3
    double mineEvery = 0;               // seconds between payments
    std::map<int, double> skillRadius;  // skill id -> map pixels
};

// The lines of one exchange, each parsed once into a document of its own.
// The parser and the documents keep their buffers from one exchange to the
// next; clear() only forgets the lines.
class DumpLines {
public:
    DumpLines();
    ~DumpLines();
    DumpLines(const DumpLines&) = delete;
    DumpLines& operator=(const DumpLines&) = delete;

    void clear();
    // Parses one output line as a JSON object and keeps it. False with
    // `error` set otherwise (nothing is kept then).
    [[nodiscard]] bool add(std::string_view line, std::string& error);
    // Forgets the last line kept.
    void dropLast();

    [[nodiscard]] std::size_t size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    [[nodiscard]] const JsonObject& operator[](std::size_t n) const;
    [[nodiscard]] const JsonObject& back() const { return (*this)[count_ - 1]; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::size_t count_ = 0;
};

// True when the object is the `dump screen` line (it ends every exchange).
[[nodiscard]] bool isScreenLine(const JsonObject& j);

[[nodiscard]] bool readScreen(const JsonObject& j, ScreenView& out, std::string& error);
// The lines of one `dump battle`, in order.
[[nodiscard]] bool readBattle(const DumpLines& lines, BattleView& out, std::string& error);
[[nodiscard]] bool readScene(const DumpLines& lines, std::vector<SceneNode>& out, std::string& error);
// The one line of `dump model`.
[[nodiscard]] bool readModel(const JsonObject& j, ModelView& out, std::string& error);

}  // namespace autoplay
