/*
 * Appends a snapshot of the running battle to a string, one record per line, or a single header
 * with "battle" false when there is none. dumpBattle looks up the live layers first, then writes
 * the header, the units of both sides, the current wave's troops, the placement points and the
 * palette icons, in that order. One JsonLine is shared by all of them, so a record must be
 * finished with appendTo before the next is begun. Screen positions are converted to the design
 * screen, which keeps them independent of the window size. Values that do not apply are mostly
 * written as null, so a reader can tell them from a real 0.
 */
#include "game/battle/BattleDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/hud/NextWaveCall.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Enemy.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/records/LevelAttribute.h"
#include "game/records/MySkillAttribute.h"
#include "game/records/PathNodes.h"
#include "platform/app/Director.h"
#include "platform/base/JsonLine.h"
#include "platform/scene/Scene.h"
#include "platform/sched/Scheduler.h"

using fw::JsonLine;

namespace {

// [SECTION] Numbers

// Two decimals; -0 printed as 0.
double r2(double v) {
    // 1.239 becomes 123.9, then 124, then 1.24. A value such as -0.004 rounds to -0, which
    // compares equal to 0 and is replaced by plain 0.
    const double r = std::round(v * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;
}

// Three significant digits (the frozen time scale, 1e-10, is not 0).
double sig3(double v) {
    // Goes through text because %g counts significant digits: 0.123456 gives 0.123, while 1e-10
    // survives, which r2 would flatten to 0. The longest such text is far shorter than 32 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return std::strtod(text, nullptr);
}

void setPair(JsonLine& j, std::string_view key, const fw::Point& p) {
    j.setNumbers(key, {r2(p.x), r2(p.y)});
}

// World (window) coordinates to the 800x480 design screen.
fw::Point toDesign(const fw::Point& world) {
    // Each axis has its own scale. In a 1600x960 window the world point (400, 240) becomes (200,
    // 120). The window size must not be zero.
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    return {world.x * kDesignWidth / win.width, world.y * kDesignHeight / win.height};
}

// Uses the middle of the transformed box instead of the node's position, so the anchor point has
// no influence on the result.
fw::Point designCentre(const fw::Node* node) {
    const fw::Size s = node->getContentSize();
    const fw::Rect box = node->nodeToWorldTransform().apply(fw::Rect(0, 0, s.width, s.height));
    return toDesign({box.getMidX(), box.getMidY()});
}

// [SECTION] Finding the battle

struct Battle {
    // Set only when a map layer was found, so a non-null model also guarantees `map`. `hud` may
    // still be null and needs its own check.
    DataModel* model = nullptr;
    MainGameLayer* map = nullptr;
    GameHUDLayer* hud = nullptr;
};

// The battle's layers among the running scene's children, on stage. The
// model's layer pointers are not trusted: a scene that left may have
// taken its layers with it.
Battle findBattle() {
    Battle battle;
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene || !DataModel::hasModel()) return battle;
    for (fw::Node* child : scene->getChildren()) {
        // A child that is not running is passed over. If several match, the last one wins.
        if (auto* map = dynamic_cast<MainGameLayer*>(child); map && map->isRunning()) battle.map = map;
        if (auto* hud = dynamic_cast<GameHUDLayer*>(child); hud && hud->isRunning()) battle.hud = hud;
    }
    if (battle.map) battle.model = DataModel::getModel();
    return battle;
}

// Compares addresses only and never reads through `child`, so openDialog can pass a pointer whose
// dialog may be gone. `parent` is read and must be alive.
bool hasChild(const fw::Node* parent, const fw::Node* child) {
    if (!parent || !child) return false;
    for (const fw::Node* c : parent->getChildren()) {
        if (c == child) return true;
    }
    return false;
}

// The open dialog by its name, or null. Only dialogs still on the layer
// that hosts them count (a forgotten pointer is never followed).
const char* openDialog(const Battle& b) {
    if (!b.hud) return nullptr;
    const std::pair<const fw::Node*, const char*> hosted[] = {{b.hud->levelEndDialog, "levelEnd"},
                                                              {b.hud->backLifeDialog, "backLife"},
                                                              {b.hud->setupDialog, "setup"},
                                                              {b.hud->dramaDialog, "drama"}};
    // The order of the table decides which name is reported when several are open. unitMenu comes
    // last and is looked for under the map, not the HUD.
    for (const auto& [dialog, name] : hosted) {
        if (hasChild(b.hud, dialog)) return name;
    }
    if (hasChild(b.map, b.hud->unitMenu)) return "unitMenu";
    return nullptr;
}

// [SECTION] Lines

template <typename T>
void setOrNull(JsonLine& j, std::string_view key, bool present, const T& value) {
    // `value` is evaluated by the caller even when `present` is false. Callers that read through a
    // pointer therefore guard the argument too, as in `typed ? unit.attribute->id : 0`. The key is
    // written either way, so records of one kind keep the same fields.
    if (present)
        j.set(key, value);
    else
        j.set(key, nullptr);
}

// Needs `b.model` and `b.map`. Without a level the wave, waves and levelState fields are written
// as 0.
void headerLine(const Battle& b, JsonLine& j) {
    const DataModel& m = *b.model;
    const LevelAttribute* level = m.currentLevelAttr.get();
    const int waves = level && level->waveArray ? static_cast<int>(level->waveArray->size()) : 0;
    const char* dialog = openDialog(b);
    j.set("line", "header")
        .set("battle", true)
        .set("level", m.currentLevel)
        .set("difficulty", m.difficulty)
        .set("wave", level ? level->currentWaveIndex : 0)
        .set("waves", waves)
        .set("gold", m.gold)
        .set("diamond", m.diamond)
        .set("gameState", m.gameState)
        .set("levelState", level ? level->levelState : 0)
        .set("isLevelOver", m.isLevelOver)
        .set("battleTime", r2(m.battleTime))
        .set("timeScale", sig3(fw::Director::getInstance()->getScheduler()->getTimeScale()))
        .set("gameSpeed", m.gameSpeed)
        .set("zoomStep", m.zoomStep)
        .set("killSoldierNum", m.killSoldierNum)
        .set("waveTimer", r2(b.map->waveTimer));
    // A negative result means no countdown and is written as null, while 0 stays a valid number.
    const float countdown = GameHUDLayer::countdownLeft(m.currentWave.get());
    setOrNull(j, "countdown", countdown >= 0, r2(countdown));
    const NextWaveCall call(*b.model);
    setOrNull(j, "callBonus", call.isOpen(), call.bonus());
    j.set("waveCalled", level && level->skipCountdown);
    setOrNull(j, "dialog", dialog != nullptr, dialog);
}

void setIndexOrNull(JsonLine& j, std::string_view key, const fw::Vector<fw::Node>& list,
                    const fw::Node* node) {
    // A node missing from the list gives a negative index and so null, for example a target that
    // has already been removed from its list.
    const long i = node ? list.indexOf(node) : -1;
    setOrNull(j, key, i >= 0, i);
}

void unitLine(const Battle& b, const Actor& unit, int index, bool enemy, JsonLine& j) {
    // A unit's target is looked up in the opposite side's list, so "target" is an index into the
    // other group of unit lines.
    const fw::Vector<fw::Node>& others = enemy ? b.model->myActors : b.model->enemies;
    // A position is relative to the parent node, so the parent has to convert it. The map stands
    // in for a unit that has no parent.
    const fw::Node* layer = unit.getParent() ? unit.getParent() : b.map;
    // Null for units that are not an Enemy; their route, lane and waypoint are then written as
    // null.
    const auto* walker = dynamic_cast<const Enemy*>(&unit);
    const bool typed = unit.attribute != nullptr;
    j.set("line", "unit")
        .set("list", enemy ? "enemies" : "myActors")
        .set("index", index)
        .set("type", unit.type);
    setOrNull(j, "typeId", typed, typed ? unit.attribute->id : 0);
    // Both branches are string_views, so the conditional has one type and the key is not copied
    // into a temporary string.
    setOrNull(j, "key", typed, typed ? std::string_view(unit.attribute->key) : std::string_view());
    j.set("state", unit.state)
        .set("hp", r2(unit.hitPoints))
        .set("maxHp", unit.maxHitPoints)
        .set("level", unit.level)
        .set("attackDamage", unit.attackDamage)
        .set("attackInterval", r2(unit.attackSpeed));
    const bool pays = unit.type == Actor::kTypeResource;
    setOrNull(j, "payTimer", pays, pays ? r2(unit.genTimer) : 0.0);
    setPair(j, "pos", unit.getPosition());
    setPair(j, "tile", Util::getUtil()->tileCoordForPosition(unit.getPosition()));
    setPair(j, "screen", toDesign(layer->convertToWorldSpace(unit.getPosition())));
    setIndexOrNull(j, "target", others, unit.target.get());
    setOrNull(j, "route", walker != nullptr, walker ? walker->bigWayId : 0);
    setOrNull(j, "lane", walker != nullptr, walker ? walker->smallWayId : 0);
    setOrNull(j, "waypoint", walker != nullptr, walker ? walker->wayPointIndex : 0);
}

void unitLines(const Battle& b, const fw::Vector<fw::Node>& list, bool enemy, JsonLine& j, std::string& out) {
    int index = 0;
    for (fw::Node* node : list) {
        if (const auto* unit = dynamic_cast<const Actor*>(node)) {
            unitLine(b, *unit, index, enemy, j);
            j.appendTo(out);
        }
        // Counts skipped nodes as well, so the index stays the position in the list, which is what
        // "target" refers to. With a non-Actor in the middle of three nodes, the lines carry 0 and
        // 2.
        ++index;
    }
}

// The current wave's troops: what has come and what is still to come.
void troopLines(const Battle& b, JsonLine& j, std::string& out) {
    const Wave* wave = b.model->currentWave.get();
    if (!wave || !wave->troops) return;
    int index = 0;
    for (const TroopNode* troop : *wave->troops) {
        j.set("line", "troop")
            .set("index", index++)
            .set("id", troop->id)
            .set("count", troop->count)
            .set("genCount", troop->genCount)
            .set("waitTime", r2(troop->waitTime))
            .set("spawnRate", r2(troop->spawnRate))
            .set("path", troop->path)
            .set("lastAdd", r2(troop->lastAdd))
            .appendTo(out);
    }
}

// Where a drag from the palette has to end for the unit to land on
// `screen`: the dragged picture shows `hudOffset` above the finger. Null
// when that is off the screen (pan the map first).
void setDropPoint(JsonLine& j, const DataModel& m, const fw::Point& screen) {
    // In a 1600x960 window a hudOffset of (0, 100) is a lift of (0, 50). A point at (300, 200)
    // then needs the finger at (300, 150), while one at (300, 30) would need y = -20 and gets
    // null. The screen edges themselves still count as on screen.
    const fw::Point lift = toDesign(m.hudOffset);
    const fw::Point finger{screen.x - lift.x, screen.y - lift.y};
    const bool onScreen =
        finger.x >= 0 && finger.x <= kDesignWidth && finger.y >= 0 && finger.y <= kDesignHeight;
    if (onScreen)
        setPair(j, "drop", finger);
    else
        j.set("drop", nullptr);
}

void pointLines(const Battle& b, JsonLine& j, std::string& out) {
    Util* util = Util::getUtil();
    int index = 0;
    for (fw::Ref* ref : b.model->pointNodes) {
        const auto* point = dynamic_cast<const PointNode*>(ref);
        // Other nodes are skipped without using up a number, so this index counts placement points
        // and is not the position in pointNodes.
        if (!point) continue;
        // Tile to map position, to world, to design screen. The result holds for the map's
        // placement at this moment and goes stale once the map moves.
        const fw::Point screen = toDesign(b.map->convertToWorldSpace(util->PostionFromTile(point->tile)));
        j.set("line", "point").set("index", index++).set("kind", point->kind);
        setPair(j, "tile", point->tile);
        setPair(j, "screen", screen);
        setDropPoint(j, *b.model, screen);
        j.appendTo(out);
    }
}

// The skill with that id among the chosen general's skills.
const MySkillAttribute* generalSkill(const DataModel& m, int id) {
    // Null when no general is chosen, when he has no skill list, or when the id is not in it.
    if (!m.selectGeneral || !m.selectGeneral->skillArray) return nullptr;
    for (const MySkillAttribute* skill : *m.selectGeneral->skillArray) {
        if (skill->id == id) return skill;
    }
    return nullptr;
}

// A skill box's bar: its percentage and the seconds of charge it stands for.
struct SkillCharge {
    double percent = 0;
    double seconds = 0;
};

// Without a charge both "cooldown" and "charge" are null. The default count of -1 also becomes
// null, so a count of 0 remains distinguishable.
void iconLine(const fw::Node& icon, const char* kind, std::optional<SkillCharge> charge, JsonLine& j,
              std::string& out, int count = -1) {
    // The id is the node's tag, so its meaning depends on `kind`: an enemy id for nextEnemy, a
    // skill id for skill.
    j.set("line", "icon").set("kind", kind).set("id", icon.getTag()).set("opacity", icon.getOpacity());
    setPair(j, "screen", designCentre(&icon));
    setOrNull(j, "cooldown", charge.has_value(), charge ? charge->percent : 0);
    setOrNull(j, "charge", charge.has_value(), charge ? charge->seconds : 0);
    setOrNull(j, "count", count >= 0, count);
    j.appendTo(out);
}

// The strip's next-wave part while it shows: the early-call button and the
// next wave's enemies with their counts.
void nextWaveIconLines(const Battle& b, JsonLine& j, std::string& out) {
    if (b.hud->callWaveButton && b.hud->callWaveButton->isVisible())
        iconLine(*b.hud->callWaveButton, "callWave", std::nullopt, j, out);
    if (!b.hud->wavePreview) return;
    for (const NextWaveEnemy& enemy : NextWaveCall(*b.model).preview()) {
        const fw::Node* icon = b.hud->wavePreview->getChildByTag(enemy.id);
        // An enemy whose icon is not in the preview strip gets no line.
        if (icon) iconLine(*icon, "nextEnemy", std::nullopt, j, out, enemy.count);
    }
}

void iconLines(const Battle& b, JsonLine& j, std::string& out) {
    // A battle counts as found with the map alone, so the HUD can be absent here.
    if (!b.hud) return;
    for (const fw::Sprite* icon : b.hud->soldierIcons) iconLine(*icon, "soldier", std::nullopt, j, out);
    if (b.hud->resourceIcon) iconLine(*b.hud->resourceIcon, "resource", std::nullopt, j, out);
    for (const fw::Sprite* box : b.hud->skillBoxes) {
        const MySkillAttribute* skill = generalSkill(*b.model, box->getTag());
        // The bar is looked up by the skill's attrackType, not by its id. A box whose tag matches
        // no skill of the general has no bar and reports null.
        const fw::ProgressTimer* bar = skill ? b.hud->skillTimer(skill->attrackType) : nullptr;
        std::optional<SkillCharge> charge;
        if (bar) {
            const double percent = bar->getPercentage();
            // A bar at 40 percent with a coolingTimeRun of 12.5 gives 5 seconds. The seconds come
            // from the unrounded percentage, so rounding happens once. A bar implies a skill, so
            // `skill` is not null here.
            charge = SkillCharge{r2(percent), r2(percent / 100.0 * skill->coolingTimeRun)};
        }
        iconLine(*box, "skill", charge, j, out);
    }
    nextWaveIconLines(b, j, out);
}

}  // namespace

// Adds to `out` and keeps what it already holds.
void dumpBattle(std::string& out) {
    static JsonLine j;  // the dump runs on the main loop only
    const Battle battle = findBattle();
    // findBattle sets the model only together with the map, so this one test covers both for the
    // calls below.
    if (!battle.model) {
        j.set("line", "header").set("battle", false).appendTo(out);
        return;
    }
    headerLine(battle, j);
    j.appendTo(out);
    unitLines(battle, battle.model->myActors, false, j, out);
    unitLines(battle, battle.model->enemies, true, j, out);
    troopLines(battle, j, out);
    pointLines(battle, j, out);
    iconLines(battle, j, out);
}

void registerBattleDumps(const TextDumpAdder& add) {
    // The lambda captures nothing, so it can be kept and called after this function returns; each
    // call looks up the battle afresh.
    add("battle", "the running battle: header, units, troops, placement points, palette",
        [](std::string& out) { dumpBattle(out); });
}
