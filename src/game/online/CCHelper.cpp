/*
 * Runs SQL on one database file, opening and closing a connection inside each call. Text without
 * parameters goes to sqlite3_exec, which accepts several statements; text with parameters becomes
 * one prepared statement, stepped row by row. Both paths return SQLite's code, and a later success
 * leaves lastError_ as it was.
 */
#include "game/online/CCHelper.h"

#include <sqlite3.h>

#include "game/online/LogUtil.h"
#include "game/persistence/DbStatement.h"
#include "platform/base/RefPtr.h"

namespace {

fw::RefPtr<CCHelper>& currentSlot() {
    static fw::RefPtr<CCHelper> slot;
    return slot;
}

// Binds `params` and steps the statement, handing each row to `callback`
// (a non-zero answer stops with SQLITE_ABORT): SQLITE_OK when every row
// was read, else the first failing code. The caller reports, before the
// statement is finalized (finalizing resets the connection's message).
int runStatement(DbStatement& st, const std::vector<std::string>& params, SqlRowCallback callback,
                 void* context) {
    int rc = st.prepareCode();
    if (rc == SQLITE_OK) rc = st.bind(std::vector<DbValue>(params.begin(), params.end()));
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = st.step();
        if (rc != SQLITE_ROW) break;
        if (!callback) continue;
        sqlite3_stmt* stmt = st.get();
        const int n = sqlite3_column_count(stmt);
        std::vector<char*> values(static_cast<std::size_t>(n));
        std::vector<char*> names(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            // These pointers belong to SQLite and end with the next step, so a callback must copy
            // what it keeps; a NULL column arrives as a null pointer.
            values[c] = reinterpret_cast<char*>(const_cast<unsigned char*>(sqlite3_column_text(stmt, c)));
            names[c] = const_cast<char*>(sqlite3_column_name(stmt, c));
        }
        if (callback(context, n, values.data(), names.data()) != 0) return SQLITE_ABORT;
    }
    // A full read ends in SQLITE_DONE, turned into SQLITE_OK (0) to match what sqlite3_exec
    // returns.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

CCHelper* CCHelper::instance(const std::string& path) {
    // Replacing the slot drops its hold on the previous helper, which lives on only if others hold
    // a reference.
    currentSlot() = fw::RefPtr<CCHelper>::adopt(new CCHelper(path));
    return currentSlot().get();
}

CCHelper* CCHelper::current() {
    return currentSlot().get();
}

sqlite3* CCHelper::open(int& rc) {
    sqlite3* db = nullptr;
    rc = sqlite3_open(path_.c_str(), &db);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, whose message must be copied before the
        // close frees it.
        lastError_ = db ? sqlite3_errmsg(db) : "out of memory";
        LogUtil::print("open db error:%d,reason:%s\n", rc, lastError_.c_str());
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    return db;
}

int CCHelper::execSql(const char* sql) {
    return execSql(sql, nullptr, nullptr);
}

int CCHelper::execSql(const char* sql, SqlRowCallback callback, void* context) {
    int rc = SQLITE_OK;
    sqlite3* db = open(rc);
    if (!db) return rc;
    char* message = nullptr;
    rc = sqlite3_exec(db, sql, callback, context, &message);
    if (rc != SQLITE_OK) {
        lastError_ = message ? message : sqlite3_errstr(rc);
        LogUtil::print("create tb error:%d,reason:%s\n", rc, lastError_.c_str());
    }
    sqlite3_free(message);
    sqlite3_close(db);
    return rc;
}

int CCHelper::execSql(const char* sql, const std::vector<std::string>& params, SqlRowCallback callback,
                      void* context) {
    int rc = SQLITE_OK;
    sqlite3* db = open(rc);
    if (!db) return rc;
    {
        // The inner scope finalizes the statement before sqlite3_close, which would otherwise
        // return SQLITE_BUSY and leave the connection open.
        DbStatement st(db, sql);
        rc = runStatement(st, params, callback, context);
        if (rc != SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db);
            LogUtil::print("create tb error:%d,reason:%s\n", rc, lastError_.c_str());
        }
    }
    sqlite3_close(db);
    return rc;
}
