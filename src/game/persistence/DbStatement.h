// One prepared statement on an open SQLite connection (the game
// database's: MyDbUtil::prepare; the online databases' helper).
//
// Contract: the constructor prepares `sql` on the connection (it does not
// open one; with none, or when the text does not prepare, ok() is false
// and every later call does nothing and fails).
// Values are bound in order, by type; steps answer SQLite's result code;
// the column readers read the current row by index; the statement is
// finalized when the wrapper dies. A reporting statement (made with a
// last-error slot) sets that slot and logs one debug line naming `what`
// (tag "DB") on every failure; a quiet one reports nothing and leaves the
// result codes to its caller.
#pragma once

#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A bound value: whole numbers, reals, texts (bound as a copy).
using DbValue = std::variant<long long, double, std::string>;

class DbStatement {
public:
    DbStatement(sqlite3* db, const std::string& sql, std::string& lastError, const char* what);
    // Quiet.
    DbStatement(sqlite3* db, const std::string& sql);
    ~DbStatement();
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    [[nodiscard]] bool ok() const { return stmt_ != nullptr; }
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }
    // SQLite's result code of the preparation (SQLITE_MISUSE without a
    // connection). SQLITE_OK with ok() false: the text held no statement.
    [[nodiscard]] int prepareCode() const { return prepareCode_; }

    // Binds `values` to the parameters 1..n, stopping at the first that
    // does not bind: SQLITE_OK, or that value's code (SQLITE_MISUSE for
    // values on a statement that did not prepare).
    int bind(const std::vector<DbValue>& values);
    // SQLITE_ROW, SQLITE_DONE or an error (recorded); SQLITE_MISUSE when
    // the statement did not prepare.
    int step();
    // Binds the values and runs the statement once: true when it is done.
    bool run(const std::vector<DbValue>& values);
    // Steps to the next result row: true while there is one.
    bool row();
    // Back to before the first step, the bindings kept.
    void reset();

    // Columns of the current row; 0, 0.0 or "" for null.
    [[nodiscard]] int integer(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] std::string text(int column) const;

private:
    DbStatement(sqlite3* db, const std::string& sql, std::string* lastError, const char* what);
    void fail(int rc, const char* sql);

    sqlite3* db_;
    std::string* lastError_;  // null: quiet
    const char* what_;
    sqlite3_stmt* stmt_ = nullptr;
    int prepareCode_ = 0;
};
