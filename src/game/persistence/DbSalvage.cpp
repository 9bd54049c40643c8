#include "game/persistence/DbSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/persistence/MyDbUtilSchema.h"
#include "platform/base/Log.h"

// [SECTION] Index
//   Table classes
//   Reading around damaged pages
//   Copying
//   The player's message

namespace {

constexpr const char* kTag = "DB";

// [SECTION] Table classes

// The player's own tables and how the player knows them; every other table
// of the game is copied whole or not at all.
struct PlayerTable {
    const char* name;
    const char* shown;
    const char* shownZh;
};
constexpr PlayerTable kPlayerTables[] = {
    {"tb_setting_globle", "diamonds and sound settings", "钻石和声音设置"},
    {"tb_setting_endlevelinfo", "level results", "关卡成绩"},
    {"tb_setting_generalsequip", "worn equipment", "已穿戴的装备"},
    {"tb_add_records", "diamond gains waiting for upload", "待上传的钻石收入"},
    {"tb_consumer_records", "diamond spendings waiting for upload", "待上传的钻石支出"},
    {"tb_game_count", "start counter", "启动次数"},
    {"tb_sql_version", "data version", "数据版本"},
};

const PlayerTable* playerTable(const std::string& name) {
    for (const PlayerTable& t : kPlayerTables) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

bool isSnapshot(const std::string& name) {
    return std::find_if(game_db_schema::kSnapshotTableNames.begin(), game_db_schema::kSnapshotTableNames.end(),
                        [&](const char* n) { return name == n; }) != game_db_schema::kSnapshotTableNames.end();
}

std::string quoted(const std::string& identifier) {
    std::string out = "\"";
    for (char c : identifier) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        FW_LOGD(kTag, "salvage: '%s' failed (%s)", sql, error ? error : "?");
    sqlite3_free(error);
}

// [SECTION] Reading around damaged pages

// The first rowid at or after `from` that can be reached, when the rows
// between are on a damaged page: probes further and further ahead (1, 2,
// 4, ... rowids) up to the table's largest rowid. False when none is left.
bool nextReadableRowid(sqlite3* db, const std::string& table, sqlite3_int64 from, sqlite3_int64 maxRowid,
                       sqlite3_int64& found) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = "select rowid from " + quoted(table) + " where rowid >= ? order by rowid limit 1";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    bool ok = false;
    for (sqlite3_int64 step = 1; step > 0 && from <= maxRowid; step *= 2) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, from);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            found = sqlite3_column_int64(st, 0);
            ok = true;
            break;
        }
        if (rc == SQLITE_DONE) break;
        if (from > maxRowid - step) break;
        from += step;
    }
    sqlite3_finalize(st);
    return ok;
}

// [SECTION] Copying

// The insert for the damaged table's columns (as the damaged file names
// them) into the same table of the new file; null when they do not fit.
sqlite3_stmt* prepareInsert(sqlite3* fresh, const std::string& table, sqlite3_stmt* source) {
    std::string names, marks;
    for (int i = 1; i < sqlite3_column_count(source); ++i) {
        names += (names.empty() ? "" : ", ") + quoted(sqlite3_column_name(source, i));
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "insert or ignore into " + quoted(table) + " (" + names + ") values (" + marks + ")";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(fresh, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
        FW_LOGD(kTag, "salvage: %s does not fit the new table (%s)", table.c_str(), sqlite3_errmsg(fresh));
        sqlite3_finalize(insert);
        return nullptr;
    }
    return insert;
}

// Copies the rows of one table in rowid order, skipping what cannot be
// read; `wholeOnly` stops at the first damaged spot.
DbSalvage::Table copyTable(sqlite3* damaged, sqlite3* fresh, const std::string& name, bool wholeOnly) {
    DbSalvage::Table result{name, 0, false, wholeOnly};
    sqlite3_int64 maxRowid = 0;
    {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "select max(rowid) from " + quoted(name);
        if (sqlite3_prepare_v2(damaged, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            maxRowid = sqlite3_column_int64(st, 0);
        else
            maxRowid = INT32_MAX;  // the table's right edge is damaged: probe within the ids the game uses
        sqlite3_finalize(st);
    }
    sqlite3_stmt* select = nullptr;
    const std::string sql = "select rowid, * from " + quoted(name) + " where rowid >= ? order by rowid";
    if (sqlite3_prepare_v2(damaged, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) {
        FW_LOGD(kTag, "salvage: %s cannot be read (%s)", name.c_str(), sqlite3_errmsg(damaged));
        return result;
    }
    sqlite3_stmt* insert = prepareInsert(fresh, name, select);
    bool clean = insert != nullptr;
    sqlite3_int64 from = INT64_MIN;
    while (insert) {
        sqlite3_reset(select);
        sqlite3_bind_int64(select, 1, from);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            from = sqlite3_column_int64(select, 0);
            for (int i = 1; i < sqlite3_column_count(select); ++i)
                sqlite3_bind_value(insert, i, sqlite3_column_value(select, i));
            if (sqlite3_step(insert) == SQLITE_DONE) ++result.rows;
            sqlite3_reset(insert);
            if (from == INT64_MAX) break;
            ++from;
        }
        if (rc == SQLITE_DONE || from == INT64_MAX) break;
        clean = false;
        sqlite3_int64 next = 0;
        if (wholeOnly || !nextReadableRowid(damaged, name, from, maxRowid, next)) break;
        from = next;
    }
    result.complete = clean;
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    return result;
}

// The level results count as (partly) lost when fewer of them came back
// than the recovered highest level passed says there were.
void markLostLevels(sqlite3* fresh, std::vector<DbSalvage::Table>& tables) {
    auto number = [fresh](const char* sql) {
        sqlite3_stmt* st = nullptr;
        long long n = 0;
        if (sqlite3_prepare_v2(fresh, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    const long long passed = number("select coalesce(max(passedHurdle), 0) from tb_setting_globle");
    if (passed <= 0) return;
    const std::string count = "select count(distinct level) from tb_setting_endlevelinfo where level between 1 and " +
                              std::to_string(passed);
    if (number(count.c_str()) >= passed) return;
    for (DbSalvage::Table& t : tables) {
        if (t.name == "tb_setting_endlevelinfo") t.complete = false;
    }
}

}  // namespace

std::vector<DbSalvage::Table> DbSalvage::copy(sqlite3* damaged, sqlite3* fresh) {
    std::vector<Table> tables;
    exec(fresh, "begin");
    for (const char* name : game_db_schema::kTableNames) {
        if (isSnapshot(name)) continue;
        const bool wholeOnly = playerTable(name) == nullptr;
        if (wholeOnly) exec(fresh, "savepoint whole_table");
        Table t = copyTable(damaged, fresh, name, wholeOnly);
        if (wholeOnly) {
            if (!t.complete) {
                exec(fresh, "rollback to whole_table");
                t.rows = 0;
            }
            exec(fresh, "release whole_table");
        }
        tables.push_back(t);
    }
    // The battle snapshot: all its tables whole, or none of them.
    exec(fresh, "savepoint snapshot");
    bool snapshotWhole = true;
    const std::size_t firstSnapshot = tables.size();
    for (const char* name : game_db_schema::kSnapshotTableNames) {
        tables.push_back(copyTable(damaged, fresh, name, true));
        snapshotWhole = snapshotWhole && tables.back().complete;
    }
    if (!snapshotWhole) {
        exec(fresh, "rollback to snapshot");
        for (std::size_t i = firstSnapshot; i < tables.size(); ++i) tables[i].rows = 0;
    }
    exec(fresh, "release snapshot");
    exec(fresh, "commit");
    markLostLevels(fresh, tables);
    return tables;
}

std::vector<DbSalvage::Table> DbSalvage::nothingRead() {
    std::vector<Table> tables;
    for (const PlayerTable& t : kPlayerTables) tables.push_back(Table{t.name, 0, false, false});
    return tables;
}

std::vector<std::uint8_t> DbSalvage::withRepairedHeader(std::vector<std::uint8_t> bytes) {
    constexpr std::size_t kHeader = 100;
    if (bytes.size() < kHeader) return bytes;
    static constexpr char kFormat[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                         'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::memcpy(bytes.data(), kFormat, sizeof kFormat);
    auto get16 = [&](std::size_t at) { return static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1]); };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    std::uint32_t pageSize = get16(16) == 1 ? 65536 : get16(16);
    const bool possible = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0 &&
                          bytes.size() % pageSize == 0;
    if (!possible) {
        // The game's files use SQLite's default; otherwise the largest size
        // the length is a multiple of.
        pageSize = 4096;
        if (bytes.size() % pageSize != 0) {
            pageSize = 65536;
            while (pageSize > 512 && bytes.size() % pageSize != 0) pageSize /= 2;
        }
        bytes[16] = static_cast<std::uint8_t>(pageSize == 65536 ? 0 : pageSize >> 8);
        bytes[17] = static_cast<std::uint8_t>(pageSize == 65536 ? 1 : pageSize & 0xff);
    }
    if (bytes[18] != 1 && bytes[18] != 2) bytes[18] = 1;  // rollback journal
    if (bytes[19] != 1 && bytes[19] != 2) bytes[19] = 1;
    bytes[20] = 0;  // no reserved bytes at the end of each page
    bytes[21] = 64;
    bytes[22] = 32;
    bytes[23] = 32;
    // The page count from the length, valid for the header's change counter.
    put32(28, static_cast<std::uint32_t>(bytes.size() / pageSize));
    std::memcpy(bytes.data() + 92, bytes.data() + 24, 4);
    // No free-list, no auto-vacuum, the reserved area zero: a damaged value
    // there would send the reader to pages that are not what it says.
    for (std::size_t at : {32u, 36u, 52u, 64u}) put32(at, 0);
    std::memset(bytes.data() + 72, 0, 20);
    if (bytes[47] < 1 || bytes[47] > 4 || bytes[44] || bytes[45] || bytes[46]) put32(44, 4);
    if (bytes[59] < 1 || bytes[59] > 3 || bytes[56] || bytes[57] || bytes[58]) put32(56, 1);
    return bytes;
}

// [SECTION] The player's message

const char* DbSalvage::title(bool chinese) {
    return chinese ? "存档已修复" : "Saved game repaired";
}

std::string DbSalvage::describe(const std::vector<Table>& tables, const std::string& keptAs, bool chinese) {
    const char* comma = chinese ? "、" : ", ";
    std::string recovered, lost;
    bool factoryRedone = false, snapshotDropped = false;
    for (const Table& t : tables) {
        if (const PlayerTable* p = playerTable(t.name)) {
            const std::string shown = chinese ? p->shownZh : p->shown;
            if (t.rows > 0) {
                const std::string count = std::to_string(t.rows);
                recovered += std::string(recovered.empty() ? "" : comma) + shown +
                             (chinese ? "（" + count + " 条" + (t.complete ? "" : "，部分丢失") + "）"
                                      : " (" + count + (t.rows == 1 ? " entry" : " entries") +
                                            (t.complete ? "" : ", some lost") + ")");
            } else if (!t.complete) {
                lost += std::string(lost.empty() ? "" : comma) + shown;
            }
        } else if (!t.complete) {
            (isSnapshot(t.name) ? snapshotDropped : factoryRedone) = true;
        }
    }
    if (chinese) {
        std::string text = "存档已损坏，已用仍可读取的内容重建。";
        text += recovered.empty() ? "你的进度都无法读取。" : "已恢复：" + recovered + "。";
        if (!lost.empty()) text += "已丢失：" + lost + "。";
        if (factoryRedone) text += "无法读取的单位、物品和价格已重新设置。";
        if (snapshotDropped) text += "进行中的战斗无法保留。";
        text += "损坏的文件保存为“" + keptAs + "”。";
        return text;
    }
    std::string text = "The saved game was damaged. It has been rebuilt from what could still be read.";
    text += recovered.empty() ? " Nothing of your progress could be read." : " Recovered: " + recovered + ".";
    if (!lost.empty()) text += " Lost: " + lost + ".";
    if (factoryRedone) text += " Units, items and prices that could not be read are set up afresh.";
    if (snapshotDropped) text += " The battle in progress could not be kept.";
    text += " The damaged file is kept as '" + keptAs + "'.";
    return text;
}
