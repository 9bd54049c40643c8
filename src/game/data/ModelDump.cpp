#include "game/data/ModelDump.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

#include "game/data/DataModel.h"
#include "game/data/InternationalName.h"
#include "game/data/KeyString.h"
#include "game/persistence/DbImage.h"
#include "game/persistence/FieldRows.h"
#include "game/persistence/MyDbUtil.h"
#include "game/records/StoredFields.h"
#include "game/security/Base64.h"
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
    // Valid sequences are copied whole; on an error one byte is replaced and reading resumes at
    // the next. The bytes 61 FF 62 become "a", U+FFFD, "b". Each pass advances by at least one
    // byte, so the loop ends on any input.
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The lead byte's high bits give the length: C3 >> 5 is 6, so two bytes; E4 >> 4 is 14, so
        // three; F0 >> 3 is 30, so four. A stray continuation byte such as 80 matches nothing and
        // gets 0, which marks it invalid.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked against the end of the input first, so a sequence cut off there is
        // rejected before its missing bytes are read.
        bool ok = len > 0 && i + len <= in.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) >> 6) == 2;
        if (ok && len > 1) {
            // Overlong forms, surrogates and values above U+10FFFF.
            const auto c1 = static_cast<unsigned char>(in[i + 1]);
            // The second byte is enough to tell: E0 80 80 would spell zero in three bytes, ED A0
            // 80 is the surrogate D800, and F4 90 80 80 would be U+110000.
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

// The check comes after decoding, since base64 can carry any bytes at all.
std::string decoded(const std::string& base64) {
    return utf8(decode64(base64));
}

// An empty slot becomes JSON null, which keeps it distinct from an item whose id is 0.
json idOrNull(const EquipmentBaseAttribute* item) {
    return item ? json(item->id) : json(nullptr);
}

// [SECTION] Records as JSON

// The field's value as the dumps show it: texts as UTF-8 (base64 ones
// decoded), numbers and flags as they are.
template <class R>
json fieldJson(const R& record, const stored::Field<R>& f) {
    return std::visit(
        [&](auto m) -> json {
            using T = std::remove_cvref_t<decltype(record.*m)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return (f.flags & stored::kBase64Text) ? decoded(record.*m) : utf8(record.*m);
            } else {
                return record.*m;
            }
        },
        f.member);
}

// The record's dumped fields (those of its table with a dump key), each
// under its key; a dotted key nests ("base.hp": member hp of object base).
template <class R>
json fieldsJson(const R& record) {
    json out = json::object();
    for (const stored::Field<R>& f : stored::fieldsOf<R>()) {
        if (!f.dump[0]) continue;
        std::string pointer = "/" + std::string(f.dump[0]);
        std::replace(pointer.begin(), pointer.end(), '.', '/');
        out[json::json_pointer(pointer)] = fieldJson(record, f);
    }
    return out;
}

json generalJson(const MyGeneralAttribute& g) {
    json j = fieldsJson(g);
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

json itemJson(const EquipmentBaseAttribute& e) {
    json additions = json::array();
    if (e.additions) {
        for (const EquipsAddition* a : *e.additions) additions.push_back(fieldsJson(*a));
    }
    json j = fieldsJson(e);
    j["additions"] = additions;
    return j;
}

// A template because each equipment list holds a different subclass; every element is passed on as
// its base class. A missing list and an empty one both give [].
template <class K>
json itemsJson(const std::optional<fw::Vector<K>>& list) {
    json out = json::array();
    if (list) {
        for (const K* e : *list) out.push_back(itemJson(*e));
    }
    return out;
}

// The effective values, which no table holds, beside the stored ones.
json skillJson(const MySkillAttribute& k) {
    json j = fieldsJson(k);
    j["run"] = {{"attrackRange", k.attrackRangeRun},
                {"continueTime", k.continueTimeRun},
                {"coolingTime", k.coolingTimeRun},
                {"value", k.valueRun}};
    return j;
}

json levelJson(const LevelData& slot) {
    const json result = slot.result ? fieldsJson(*slot.result) : json(nullptr);
    return {{"level", slot.level},
            {"fileName", slot.fileName},
            {"icon", {slot.iconPosition[0], slot.iconPosition[1]}},
            {"extra", {slot.extraPosition[0], slot.extraPosition[1]}},
            {"result", result}};
}

json pricesJson(const DataModel& m) {
    json prices = json::object();
    if (m.protectionAttr) prices["protection"] = fieldsJson(*m.protectionAttr);
    if (m.repairAttr) prices["repair"] = fieldsJson(*m.repairAttr);
    if (m.sellAttr) prices["sell"] = fieldsJson(*m.sellAttr);
    return prices;
}

json battleJson(const DataModel& m) {
    // The actor, enemy and point lists appear only as counts. The wave index is null while no
    // level is loaded, because 0 would mean the first wave.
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
    // Has to come before getModel(): only the first init() loads a table, and a text lookup ahead
    // of it would settle on English.
    if (!DataModel::hasModel()) KeyString::init(platformLanguageCode() == 1 ? "cn" : "en");
    return DataModel::getModel();
}

// [SECTION] dump db (a read-only copy of the file in memory)

// The database file's bytes, plain, in a read-only in-memory connection;
// null when the file cannot be read.
sqlite3* openCopy(const std::string& path) {
    // Works on bytes read from the file, so the queries do not go through the game's own
    // connection.
    std::optional<std::vector<std::uint8_t>> bytes = db_image::readPlain(path);
    if (!bytes || bytes->empty()) return nullptr;
    return db_image::open(*bytes, true);
}

// Runs `sql` and hands every row to `onRow`.
template <class F>
void eachRow(sqlite3* db, const std::string& sql, F&& onRow) {
    sqlite3_stmt* st = nullptr;
    // A query that fails is logged and calls onRow for no row, so the caller keeps its starting
    // value: null, an empty array or 0. A table absent from the file therefore costs one section,
    // not the whole report.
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
            [&](sqlite3_stmt* st) { tables.push_back(field_rows::columnText(st, 0)); });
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

// The rows of `table` as records of R, read through R's field table (the
// protected amounts decoded) and dumped as fieldsJson, in the order of
// `orderBy` (empty: the table's own).
template <class R>
json tableRows(sqlite3* db, const char* table, const std::string& orderBy) {
    const stored::Fields<R>& fields = stored::fieldsOf<R>();
    const std::string order = orderBy.empty() ? "" : " order by " + orderBy;
    json rows = json::array();
    eachRow(db, "select " + field_rows::columnList(fields) + " from " + table + order, [&](sqlite3_stmt* st) {
        R record;
        field_rows::readRow(record, fields, st);
        rows.push_back(fieldsJson(record));
    });
    return rows;
}

// The last global row, or null.
json globleRow(sqlite3* db) {
    json rows = tableRows<GlobleData>(db, "tb_setting_globle", "");
    return rows.empty() ? json(nullptr) : rows.back();
}

// The equipment each general wears, as stored.
json wornRows(sqlite3* db) {
    return tableRows<GeneralsEquip>(db, "tb_setting_generalsequip",
                                    field_rows::columnList(stored::fieldsOf<GeneralsEquip>()));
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
    for (const MySoliderAttribute* s : m.soldiers) soldiers.push_back(fieldsJson(*s));
    json skills = json::array();
    if (m.skills) {
        for (const MySkillAttribute* k : *m.skills) skills.push_back(skillJson(*k));
    }
    json enemies = json::array();
    for (const EnemyAttribute* e : m.enemyAttrs) enemies.push_back(fieldsJson(*e));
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
             {{"diamond", m.diamond}, {"globleData", m.globleData ? fieldsJson(*m.globleData) : json()}}},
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
            {"resource", m.resourceAttr ? fieldsJson(*m.resourceAttr) : json()},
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
    out["addRecords"] = tableRows<ConsumerRecords>(db, "tb_add_records", "id");
    out["consumerRecords"] = tableRows<ConsumerRecords>(db, "tb_consumer_records", "id");
    out["worn"] = wornRows(db);
    sqlite3_close(db);
    return out;
}

// [SECTION] Registration

void registerModelDumps(const ModelDumpAdder& add) {
    // An empty adder cannot be called, so nothing is registered.
    if (!add) return;
    // The lambdas do their work when they are invoked. Registering alone neither creates the model
    // nor reads the database, and each run reflects the state at that moment.
    add("model", "the game state hub: settings, balance, progress, levels, units, equipment, skills",
        [] { return std::vector<json>{dumpModel()}; });
    add("db", "the game database: row counts, the global row, the diamond ledger, worn equipment",
        [] { return std::vector<json>{dumpDb()}; });
}
