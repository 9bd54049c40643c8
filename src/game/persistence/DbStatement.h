// One prepared statement on an open SQLite connection (the game
// database's: MyDbUtil::prepare).
//
// Contract: the constructor prepares `sql` on the connection (it does not
// open one; with none, or when the text does not prepare, ok() is false
// and every later call does nothing and fails).
// Values are bound in order, by type; steps answer SQLite's result code;
// the column readers read the current row by index; the statement is
// finalized when the wrapper dies. Every failure sets MyDbUtil's last
// error and logs one debug line naming `what` (tag "DB").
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
    ~DbStatement();
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    [[nodiscard]] bool ok() const { return stmt_ != nullptr; }
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

    // Binds `values` to the parameters 1..n.
    void bind(const std::vector<DbValue>& values);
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
    void fail(int rc, const char* sql);

    sqlite3* db_;
    std::string& lastError_;
    const char* what_;
    sqlite3_stmt* stmt_ = nullptr;
};
