#include "game/battle/BattleDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/map/PathNodes.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Enemy.h"
#include "game/data/DataModel.h"
#include "game/data/LevelAttribute.h"
#include "game/data/MySkillAttribute.h"
#include "platform/app/Director.h"
#include "platform/scene/Scene.h"
#include "platform/sched/Scheduler.h"

using nlohmann::json;

namespace {

constexpr float kDesignWidth = 800;
constexpr float kDesignHeight = 480;

// [SECTION] Numbers

// Two decimals; -0 printed as 0.
double r2(double v) {
    const double r = std::round(v * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;
}

// Three significant digits (the frozen time scale, 1e-10, is not 0).
double sig3(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", v);
    return std::strtod(text, nullptr);
}

json pair(const fw::Point& p) {
    return json::array({r2(p.x), r2(p.y)});
}

// World (window) coordinates to the 800x480 design screen.
fw::Point toDesign(const fw::Point& world) {
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    return {world.x * kDesignWidth / win.width, world.y * kDesignHeight / win.height};
}

fw::Point designCentre(const fw::Node* node) {
    const fw::Size s = node->getContentSize();
    const fw::Rect box = node->nodeToWorldTransform().apply(fw::Rect(0, 0, s.width, s.height));
    return toDesign({box.getMidX(), box.getMidY()});
}

// [SECTION] Finding the battle

struct Battle {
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
        if (auto* map = dynamic_cast<MainGameLayer*>(child); map && map->isRunning()) battle.map = map;
        if (auto* hud = dynamic_cast<GameHUDLayer*>(child); hud && hud->isRunning()) battle.hud = hud;
    }
    if (battle.map) battle.model = DataModel::getModel();
    return battle;
}

bool hasChild(const fw::Node* parent, const fw::Node* child) {
    if (!parent || !child) return false;
    for (const fw::Node* c : parent->getChildren()) {
        if (c == child) return true;
    }
    return false;
}

// The open dialog by its name, or null. Only dialogs still on the layer
// that hosts them count (a forgotten pointer is never followed).
json openDialog(const Battle& b) {
    if (!b.hud) return nullptr;
    const std::pair<const fw::Node*, const char*> hosted[] = {{b.hud->levelEndDialog, "levelEnd"},
                                                              {b.hud->backLifeDialog, "backLife"},
                                                              {b.hud->setupDialog, "setup"},
                                                              {b.hud->dramaDialog, "drama"}};
    for (const auto& [dialog, name] : hosted) {
        if (hasChild(b.hud, dialog)) return name;
    }
    if (hasChild(b.map, b.hud->unitMenu)) return "unitMenu";
    return nullptr;
}

// [SECTION] Lines

json headerLine(const Battle& b) {
    const DataModel& m = *b.model;
    const LevelAttribute* level = m.currentLevelAttr.get();
    const int waves = level && level->waveArray ? static_cast<int>(level->waveArray->size()) : 0;
    return {{"line", "header"},
            {"battle", true},
            {"level", m.currentLevel},
            {"difficulty", m.difficulty},
            {"wave", level ? level->currentWaveIndex : 0},
            {"waves", waves},
            {"gold", m.gold},
            {"diamond", m.diamond},
            {"gameState", m.gameState},
            {"levelState", level ? level->levelState : 0},
            {"isLevelOver", m.isLevelOver},
            {"battleTime", r2(m.battleTime)},
            {"timeScale", sig3(fw::Director::getInstance()->getScheduler()->getTimeScale())},
            {"gameSpeed", m.gameSpeed},
            {"zoomStep", m.zoomStep},
            {"killSoldierNum", m.killSoldierNum},
            {"dialog", openDialog(b)}};
}

json indexOrNull(const fw::Vector<fw::Node>& list, const fw::Node* node) {
    if (!node) return nullptr;
    const long i = list.indexOf(node);
    return i < 0 ? json(nullptr) : json(i);
}

json unitLine(const Battle& b, const Actor& unit, int index, bool enemy) {
    const fw::Vector<fw::Node>& others = enemy ? b.model->myActors : b.model->enemies;
    const fw::Node* layer = unit.getParent() ? unit.getParent() : b.map;
    const auto* walker = dynamic_cast<const Enemy*>(&unit);
    json j = {{"line", "unit"},
              {"list", enemy ? "enemies" : "myActors"},
              {"index", index},
              {"type", unit.type},
              {"typeId", unit.attribute ? json(unit.attribute->id) : json(nullptr)},
              {"key", unit.attribute ? json(unit.attribute->key) : json(nullptr)},
              {"state", unit.state},
              {"hp", r2(unit.hitPoints)},
              {"maxHp", unit.maxHitPoints},
              {"level", unit.level},
              {"pos", pair(unit.getPosition())},
              {"tile", pair(Util::getUtil()->tileCoordForPosition(unit.getPosition()))},
              {"screen", pair(toDesign(layer->convertToWorldSpace(unit.getPosition())))},
              {"target", indexOrNull(others, unit.target.get())},
              {"route", walker ? json(walker->bigWayId) : json(nullptr)},
              {"lane", walker ? json(walker->smallWayId) : json(nullptr)},
              {"waypoint", walker ? json(walker->wayPointIndex) : json(nullptr)}};
    return j;
}

void unitLines(const Battle& b, const fw::Vector<fw::Node>& list, bool enemy, std::vector<json>& out) {
    int index = 0;
    for (fw::Node* node : list) {
        if (const auto* unit = dynamic_cast<const Actor*>(node)) out.push_back(unitLine(b, *unit, index, enemy));
        ++index;
    }
}

// The current wave's troops: what has come and what is still to come.
void troopLines(const Battle& b, std::vector<json>& out) {
    const Wave* wave = b.model->currentWave.get();
    if (!wave || !wave->troops) return;
    int index = 0;
    for (const TroopNode* troop : *wave->troops) {
        out.push_back({{"line", "troop"},
                       {"index", index++},
                       {"id", troop->id},
                       {"count", troop->count},
                       {"genCount", troop->genCount},
                       {"waitTime", r2(troop->waitTime)},
                       {"spawnRate", r2(troop->spawnRate)},
                       {"path", troop->path},
                       {"lastAdd", r2(troop->lastAdd)}});
    }
}

// Where a drag from the palette has to end for the unit to land on
// `screen`: the dragged picture shows `hudOffset` above the finger. Null
// when that is off the screen (pan the map first).
json dropPoint(const DataModel& m, const fw::Point& screen) {
    const fw::Point lift = toDesign(m.hudOffset);
    const fw::Point finger{screen.x - lift.x, screen.y - lift.y};
    const bool onScreen = finger.x >= 0 && finger.x <= kDesignWidth && finger.y >= 0 && finger.y <= kDesignHeight;
    return onScreen ? pair(finger) : json(nullptr);
}

void pointLines(const Battle& b, std::vector<json>& out) {
    Util* util = Util::getUtil();
    int index = 0;
    for (fw::Ref* ref : b.model->pointNodes) {
        const auto* point = dynamic_cast<const PointNode*>(ref);
        if (!point) continue;
        const fw::Point screen = toDesign(b.map->convertToWorldSpace(util->PostionFromTile(point->tile)));
        out.push_back({{"line", "point"},
                       {"index", index++},
                       {"tile", pair(point->tile)},
                       {"kind", point->kind},
                       {"screen", pair(screen)},
                       {"drop", dropPoint(*b.model, screen)}});
    }
}

// The skill with that id among the chosen general's skills.
const MySkillAttribute* generalSkill(const DataModel& m, int id) {
    if (!m.selectGeneral || !m.selectGeneral->skillArray) return nullptr;
    for (const MySkillAttribute* skill : *m.selectGeneral->skillArray) {
        if (skill->id == id) return skill;
    }
    return nullptr;
}

json iconLine(const fw::Sprite& icon, const char* kind, json cooldown) {
    return {{"line", "icon"},
            {"kind", kind},
            {"id", icon.getTag()},
            {"screen", pair(designCentre(&icon))},
            {"opacity", icon.getOpacity()},
            {"cooldown", std::move(cooldown)}};
}

void iconLines(const Battle& b, std::vector<json>& out) {
    if (!b.hud) return;
    for (const fw::Sprite* icon : b.hud->soldierIcons) out.push_back(iconLine(*icon, "soldier", nullptr));
    if (b.hud->resourceIcon) out.push_back(iconLine(*b.hud->resourceIcon, "resource", nullptr));
    for (const fw::Sprite* box : b.hud->skillBoxes) {
        const MySkillAttribute* skill = generalSkill(*b.model, box->getTag());
        const fw::ProgressTimer* bar = skill ? b.hud->skillTimer(skill->attrackType) : nullptr;
        out.push_back(iconLine(*box, "skill", bar ? json(r2(bar->getPercentage())) : json(nullptr)));
    }
}

}  // namespace

std::vector<json> dumpBattle() {
    const Battle battle = findBattle();
    if (!battle.model) return {json{{"line", "header"}, {"battle", false}}};
    std::vector<json> out;
    out.push_back(headerLine(battle));
    unitLines(battle, battle.model->myActors, false, out);
    unitLines(battle, battle.model->enemies, true, out);
    troopLines(battle, out);
    pointLines(battle, out);
    iconLines(battle, out);
    return out;
}

void registerBattleDumps(const ModelDumpAdder& add) {
    add("battle", "the running battle: header, units, troops, placement points, palette", [] {
        return dumpBattle();
    });
}
