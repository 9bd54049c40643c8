// The upgrade of older snapshot table layouts, run when the database is
// opened (the snapshot's rows themselves belong to the battle).
#include <sqlite3.h>

#include <string>

#include "game/persistence/MyDbUtil.h"
#include "game/persistence/MyDbUtilSchema.h"
#include "platform/base/Log.h"

namespace {
constexpr const char* kTag = "DB";
}  // namespace

void MyDbUtil::upgradeRunningTables() {
    for (const game_db_schema::SnapshotUpgrade& u : game_db_schema::kSnapshotUpgrades) {
        int current = -1;  // the probe could not run: nothing to decide on
        {
            DbStatement probe = prepare(u.current, "snapshot statement");
            if (probe.row()) current = probe.integer(0);
        }
        if (current != 0) continue;
        const std::string table = u.table;
        const std::string old = table + "_old";
        const char* create = nullptr;
        for (const char* sql : game_db_schema::kSnapshotTables) {
            if (std::string(sql).find(" " + table + " ") != std::string::npos) create = sql;
        }
        // One savepoint per table: a failed step leaves that table as it was.
        exeSql("savepoint running_upgrade");
        const bool ok = exeSql("drop table if exists " + old) == SQLITE_OK &&
                        exeSql("alter table " + table + " rename to " + old) == SQLITE_OK && create &&
                        exeSql(create) == SQLITE_OK && exeSql(u.copyOld) == SQLITE_OK &&
                        exeSql("drop table " + old) == SQLITE_OK;
        if (ok) {
            exeSql("release running_upgrade");
            FW_LOGI(kTag, "snapshot table %s brought to the current layout", u.table);
        } else {
            exeSql("rollback to running_upgrade");
            exeSql("release running_upgrade");
            FW_LOGW(kTag, "snapshot table %s keeps its older layout (%s)", u.table, lastError_.c_str());
        }
    }
    addSnapshotColumns();
}

void MyDbUtil::addSnapshotColumns() {
    for (const game_db_schema::SnapshotColumn& c : game_db_schema::kSnapshotColumns) {
        const std::string table = c.table;
        const std::string column = c.column;
        int present = -1;  // the probe could not run: nothing to decide on
        {
            DbStatement probe = prepare(
                "select count(*) from pragma_table_info('" + table + "') where name = '" + column + "'",
                "snapshot statement");
            if (probe.row()) present = probe.integer(0);
        }
        if (present != 0) continue;
        if (exeSql("alter table " + table + " add column " + column + " " + c.definition) == SQLITE_OK) {
            FW_LOGI(kTag, "snapshot table %s gained column %s", c.table, c.column);
        } else {
            FW_LOGW(kTag, "snapshot table %s lacks column %s (%s)", c.table, c.column, lastError_.c_str());
        }
    }
}
