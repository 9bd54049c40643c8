// Helpers for the game database tests: plain copies of a scrambled file and
// raw SQLite access to them.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "game/security/DataSecurity.h"
#include "support/TestSupport.h"

namespace dbtest {

inline bool beginsWithSql(const std::string& path) {
    return swtest::readFile(path).rfind("SQL", 0) == 0;
}

inline std::string toggled(std::string bytes) {
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes.data(), bytes.size());
    return bytes;
}

// Rows of one query on a database file (plain or scrambled), each row's
// columns as text ("" for null).
inline std::vector<std::vector<std::string>> query(const std::string& dbPath, const std::string& sql) {
    std::string bytes = swtest::readFile(dbPath);
    if (bytes.rfind("SQL", 0) != 0) bytes = toggled(bytes);
    const std::string copy = dbPath + ".inspect";
    swtest::writeFile(copy, bytes);
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    std::remove(copy.c_str());
    return rows;
}

// Runs statements on a plain database file with raw SQLite.
inline void rawExec(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace dbtest
