#include "game/data/ModelDump.h"

#include <sqlite3.h>

#include <cstring>
#include <optional>

#include "game/data/DataModel.h"
#include "game/data/InternationalName.h"
#include "game/data/KeyString.h"
#include "game/persistence/DbImage.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/Base64.h"
#include "game/security/DataSecurity.h"
#include "platform/base/Log.h"

// [SECTION] Index
//   Text helpers
//   Records as JSON
//   dump model
//   dump db (a read-only copy of the file in memory)
//   Registration

using nlohmann::json;

namespace {

constexpr const char* kTag = "DUMP";

// [SECTION] Text helpers

// JSON wants UTF-8; stored texts are outside input. Invalid sequences
// become U+FFFD.
std::string utf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= in.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) >> 6) == 2;
        if (ok && len > 1) {
            // Overlong forms, surrogates and values above U+10FFFF.
            const auto c1 = static_cast<unsigned char>(in[i + 1]);
            ok = !(c == 0xC0 || c == 0xC1 || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) ||
                   (c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90));
        }
        if (!ok) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(in.substr(i, len));
        i += len;
    }
    return out;
}

std::string decoded(const std::string& base64) {
    return utf8(decode64(base64));
}

json idOrNull(const EquipmentBaseAttribute* item) {
    return item ? json(item->id) : json(nullptr);
}

// [SECTION] Records as JSON

json peopleJson(const PeopleAttribute& p) {
    return {{"id", p.id},
            {"key", utf8(p.key)},
            {"name", decoded(p.name)},
            {"lock", p.lock},
            {"unlockValue", p.unlockValue},
            {"coinMax", p.coinMax},
            {"base",
             {{"attackSpeed", p.attackSpeed},
              {"attackRange", p.attackRange},
              {"attackDamage", p.attackDamage},
              {"hp", p.hp},
              {"moveSpeed", p.moveSpeed},
              {"crit", p.crit}}},
            {"run",
             {{"attackSpeed", p.attackSpeedRun},
              {"attackRange", p.attackRangeRun},
              {"attackDamage", p.attackDamageRun},
              {"hp", p.hpRun},
              {"moveSpeed", p.moveSpeedRun},
              {"crit", p.critRun}}},
            {"images",
             {{"walk", utf8(p.walkImage)},
              {"attack", utf8(p.attackImage)},
              {"effect", utf8(p.attackEffectImage)}}}};
}

json generalJson(const MyGeneralAttribute& g) {
    json j = peopleJson(g);
    j["level"] = g.level;
    j["experience"] = g.experience;
    j["leaderShip"] = g.leaderShip;
    j["run"]["leaderShip"] = g.leaderShipRun;
    j["photo"] = utf8(g.photo);
    j["worn"] = {{"helmet", idOrNull(g.helmet)},
                 {"cloth", idOrNull(g.cloth)},
                 {"arm", idOrNull(g.arm)},
                 {"accessory", idOrNull(g.accessory)}};
    json skillIds = json::array();
    if (g.skillArray) {
        for (const MySkillAttribute* k : *g.skillArray) skillIds.push_back(k->id);
    }
    j["skills"] = skillIds;
    return j;
}

json soldierJson(const MySoliderAttribute& s) {
    json j = peopleJson(s);
    j["photo"] = utf8(s.photo);
    // The upgrade prices the unit menu shows.
    j["coinLv2"] = s.coinLv2;
    j["coinLv3"] = s.coinLv3;
    return j;
}

json resourceJson(const MyResourceAttribute& r) {
    json j = peopleJson(r);
    // The upgrade prices and, for this building, the money a payment brings
    // at levels 2 and 3.
    j["coinLv2"] = r.coinLv2;
    j["coinLv3"] = r.coinLv3;
    j["rateLv2"] = r.rateLv2;
    j["rateLv3"] = r.rateLv3;
    return j;
}

json itemJson(const EquipmentBaseAttribute& e) {
    json additions = json::array();
    if (e.additions) {
        for (const EquipsAddition* a : *e.additions)
            additions.push_back(
                {{"soliderId", a->soliderId}, {"attributId", a->attributId}, {"value", a->value}});
    }
    return {{"id", e.id},
            {"type", e.type},
            {"key", utf8(e.key)},
            {"name", decoded(e.name)},
            {"lock", e.lock},
            {"unlockValue", e.unlockValue},
            {"damage", e.damage},
            {"attrackRange", e.attrackRange},
            {"leaderShip", e.leaderShip},
            {"addAttrackSpeed", e.addAttrackSpeed},
            {"range", e.range},
            {"lives", e.lives},
            {"addExperience", e.addExperience},
            {"addCrystalGet", e.addCrystalGet},
            {"additions", additions}};
}

template <class K>
json itemsJson(const std::optional<fw::Vector<K>>& list) {
    json out = json::array();
    if (list) {
        for (const K* e : *list) out.push_back(itemJson(*e));
    }
    return out;
}

json skillJson(const MySkillAttribute& k) {
    return {{"id", k.id},
            {"key", utf8(k.key)},
            {"name", decoded(k.name)},
            {"attrackType", k.attrackType},
            {"shapeType", k.shapeType},
            {"base",
             {{"attrackRange", k.attrackRange},
              {"continueTime", k.continueTime},
              {"coolingTime", k.coolingTime},
              {"value", k.value}}},
            {"run",
             {{"attrackRange", k.attrackRangeRun},
              {"continueTime", k.continueTimeRun},
              {"coolingTime", k.coolingTimeRun},
              {"value", k.valueRun}}}};
}

json levelJson(const LevelData& slot) {
    json result = nullptr;
    if (slot.result) {
        result = {{"id", slot.result->id},
                  {"star", slot.result->star},
                  {"crown", slot.result->crown},
                  {"time", slot.result->time}};
    }
    return {{"level", slot.level},
            {"fileName", slot.fileName},
            {"icon", {slot.iconPosition[0], slot.iconPosition[1]}},
            {"extra", {slot.extraPosition[0], slot.extraPosition[1]}},
            {"result", result}};
}

json globleJson(const GlobleData& g) {
    return {{"music", g.music}, {"sound", g.sound}, {"diamond", g.diamond}, {"passedHurdle", g.passedHurdle}};
}

json pricesJson(const DataModel& m) {
    json prices = json::object();
    if (m.protectionAttr) {
        prices["protection"] = {{"coin", m.protectionAttr->coin},
                                {"time", m.protectionAttr->time},
                                {"rate", m.protectionAttr->rate}};
    }
    if (m.repairAttr) prices["repair"] = {{"coin", m.repairAttr->coin}, {"time", m.repairAttr->time}};
    if (m.sellAttr) prices["sell"] = {{"rate", m.sellAttr->rate}};
    return prices;
}

json battleJson(const DataModel& m) {
    return {
        {"gold", m.gold},
        {"currentLevel", m.currentLevel},
        {"currentWaveIndex", m.currentLevelAttr ? json(m.currentLevelAttr->currentWaveIndex) : json(nullptr)},
        {"gameState", m.gameState},
        {"battleTime", m.battleTime},
        {"addDiamond", m.addDiamond},
        {"addExperience", m.addExperience},
        {"killSoldierNum", m.killSoldierNum},
        {"myActors", m.myActors.size()},
        {"enemies", m.enemies.size()},
        {"pointNodes", m.pointNodes.size()},
        {"resuming", static_cast<bool>(m.runningData)}};
}

// The model through the game's own start: the string table of the platform
// language, then the hub.
DataModel* ensureModel() {
    if (!DataModel::hasModel()) KeyString::init(platformLanguageCode() == 1 ? "cn" : "en");
    return DataModel::getModel();
}

// [SECTION] dump db (a read-only copy of the file in memory)

// The database file's bytes, plain, in a read-only in-memory connection;
// null when the file cannot be read.
sqlite3* openCopy(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes = db_image::readPlain(path);
    if (!bytes || bytes->empty()) return nullptr;
    return db_image::open(*bytes, true);
}

std::string columnText(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

// Runs `sql` and hands every row to `onRow`.
template <class F>
void eachRow(sqlite3* db, const std::string& sql, F&& onRow) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        FW_LOGD(kTag, "query failed: %s", sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) onRow(st);
    sqlite3_finalize(st);
}

json tableCounts(sqlite3* db) {
    std::vector<std::string> tables;
    eachRow(db,
            "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name",
            [&](sqlite3_stmt* st) { tables.push_back(columnText(st, 0)); });
    json counts = json::object();
    for (const std::string& table : tables) {
        // Names come from the file's own catalogue; quoted as identifiers.
        std::string quoted = "\"";
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        long long n = 0;
        eachRow(db, "select count(*) from " + quoted,
                [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); });
        counts[utf8(table)] = n;
    }
    return counts;
}

json globleRow(sqlite3* db) {
    json row = nullptr;
    eachRow(db, "select music, sound, diamond, passedHurdle from tb_setting_globle", [&](sqlite3_stmt* st) {
        GlobleData g;
        g.music = sqlite3_column_int(st, 0);
        g.sound = sqlite3_column_int(st, 1);
        g.diamond = DataSecurity::getDataSecurity()->decodeStoredAmount(columnText(st, 2));
        g.passedHurdle = sqlite3_column_int(st, 3);
        row = globleJson(g);
    });
    return row;
}

json ledgerRows(sqlite3* db, const char* table) {
    json rows = json::array();
    eachRow(
        db, std::string("select id, coin, content, createTime, timestamp from ") + table + " order by id",
        [&](sqlite3_stmt* st) {
            rows.push_back({{"id", sqlite3_column_int(st, 0)},
                            {"coin", DataSecurity::getDataSecurity()->decodeStoredAmount(columnText(st, 1))},
                            {"content", utf8(columnText(st, 2))},
                            {"createTime", utf8(columnText(st, 3))},
                            {"timestamp", utf8(columnText(st, 4))}});
        });
    return rows;
}

// The equipment each general wears, as stored.
json wornRows(sqlite3* db) {
    json rows = json::array();
    eachRow(db,
            "select generalid, equiptypeid, equipid from tb_setting_generalsequip "
            "order by generalid, equiptypeid, equipid",
            [&](sqlite3_stmt* st) {
                rows.push_back({{"generalid", sqlite3_column_int(st, 0)},
                                {"equiptypeid", sqlite3_column_int(st, 1)},
                                {"equipid", sqlite3_column_int(st, 2)}});
            });
    return rows;
}

}  // namespace

// [SECTION] dump model

json dumpModel() {
    const DataModel& m = *ensureModel();
    json levels = json::array();
    for (const LevelData* slot : m.levels) levels.push_back(levelJson(*slot));
    json generals = json::array();
    for (const MyGeneralAttribute* g : m.generals) generals.push_back(generalJson(*g));
    json soldiers = json::array();
    for (const MySoliderAttribute* s : m.soldiers) soldiers.push_back(soldierJson(*s));
    json skills = json::array();
    if (m.skills) {
        for (const MySkillAttribute* k : *m.skills) skills.push_back(skillJson(*k));
    }
    json enemies = json::array();
    for (const EnemyAttribute* e : m.enemyAttrs) enemies.push_back(peopleJson(*e));
    json selected = json::array();
    for (const MySoliderAttribute* s : m.selectSoldiers) selected.push_back(s->id);

    return {{"kind", "model"},
            {"settings",
             {{"music", DataModel::musicSwitch},
              {"sound", m.soundSwitch},
              {"language", m.language},
              {"difficulty", m.difficulty},
              {"gameSpeed", m.gameSpeed},
              {"sceneType", m.sceneType},
              {"fromTag", m.fromTag},
              {"equipFromTag", m.equipFromTag},
              {"scale", {m.scale.width, m.scale.height}},
              {"minScale", m.minScale},
              {"winSize", {m.winSize.width, m.winSize.height}}}},
            {"balance",
             {{"diamond", m.diamond}, {"globleData", m.globleData ? globleJson(*m.globleData) : json()}}},
            {"progress", {{"passedHurdle", m.passedHurdle}, {"currentLevel", m.currentLevel}}},
            {"levels", levels},
            {"generals", generals},
            {"soldiers", soldiers},
            {"equipment",
             {{"helmets", itemsJson(m.helmets)},
              {"cloths", itemsJson(m.cloths)},
              {"arms", itemsJson(m.arms)},
              {"accessories", itemsJson(m.accessories)}}},
            {"skills", skills},
            {"enemies", enemies},
            {"resource", m.resourceAttr ? resourceJson(*m.resourceAttr) : json()},
            {"prices", pricesJson(m)},
            {"selectGeneral", m.selectGeneral ? json(m.selectGeneral->id) : json()},
            {"selectSoldiers", selected},
            {"battle", battleJson(m)}};
}

json dumpDb() {
    const DataModel& m = *ensureModel();
    json out = {{"kind", "db"}};
    sqlite3* db = m.dbUtil ? openCopy(m.dbUtil->getPath()) : nullptr;
    if (!db) {
        out["error"] = "the database file cannot be read";
        return out;
    }
    out["counts"] = tableCounts(db);
    out["globle"] = globleRow(db);
    out["addRecords"] = ledgerRows(db, "tb_add_records");
    out["consumerRecords"] = ledgerRows(db, "tb_consumer_records");
    out["worn"] = wornRows(db);
    sqlite3_close(db);
    return out;
}

// [SECTION] Registration

void registerModelDumps(const ModelDumpAdder& add) {
    if (!add) return;
    add("model", "the game state hub: settings, balance, progress, levels, units, equipment, skills",
        [] { return std::vector<json>{dumpModel()}; });
    add("db", "the game database: row counts, the global row, the diamond ledger, worn equipment",
        [] { return std::vector<json>{dumpDb()}; });
}
