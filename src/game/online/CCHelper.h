// One SQLite statement at a time on one database file: every call opens the
// file, runs, and closes it again, so no connection is shared or kept.
//
// Results come back through a row callback in SQLite's execute form:
//   int callback(void* context, int columnCount, char** values, char** names)
// (values are texts or null; return 0 to go on).
#pragma once

#include <string>
#include <vector>

#include "platform/base/Ref.h"

using SqlRowCallback = int (*)(void* context, int columnCount, char** values, char** names);

class CCHelper : public fw::Ref {
public:
    // Makes a new helper for the file and remembers it as the current one
    // (each call makes a new one). The current slot holds it; callers that
    // keep it take their own reference.
    static CCHelper* instance(const std::string& path);
    // The helper made last (null before the first instance()).
    [[nodiscard]] static CCHelper* current();

    // Runs one or more statements; SQLite's result code (0 = success). An
    // open failure logs "open db error:%d,reason:%s\n", a statement failure
    // "create tb error:%d,reason:%s\n".
    int execSql(const char* sql);
    int execSql(const char* sql, SqlRowCallback callback, void* context);
    // Runs one statement with its "?" parameters bound, in order, as texts
    // (values that come from outside are never spliced into the text).
    int execSql(const char* sql, const std::vector<std::string>& params, SqlRowCallback callback = nullptr,
                void* context = nullptr);

    [[nodiscard]] const std::string& getPath() const { return path_; }
    [[nodiscard]] const std::string& getLastError() const { return lastError_; }

private:
    explicit CCHelper(std::string path) : path_(std::move(path)) {}
    struct sqlite3* open(int& rc);

    std::string path_;
    std::string lastError_;
};
