/*
 * Wraps the life of one SQLite statement: prepared in the constructor, bound, stepped, read by
 * column and finalized in the destructor. A null statement pointer marks a failed preparation, and
 * binding and stepping test it first. Errors from preparing and stepping meet in one function,
 * which stays silent without an error slot.
 */
#include "game/persistence/DbStatement.h"

#include <sqlite3.h>

#include "platform/base/Log.h"

namespace {
constexpr const char* kTag = "DB";
}  // namespace

DbStatement::DbStatement(sqlite3* db, const std::string& sql, std::string& lastError, const char* what)
    : DbStatement(db, sql, &lastError, what) {}

DbStatement::DbStatement(sqlite3* db, const std::string& sql) : DbStatement(db, sql, nullptr, nullptr) {}

DbStatement::DbStatement(sqlite3* db, const std::string& sql, std::string* lastError, const char* what)
    : db_(db), lastError_(lastError), what_(what), prepareCode_(SQLITE_MISUSE) {
    // Leaves the statement null and the code at SQLITE_MISUSE.
    if (!db) return;
    prepareCode_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr);
    if (prepareCode_ != SQLITE_OK) fail(prepareCode_, sql.c_str());
}

DbStatement::~DbStatement() {
    sqlite3_finalize(stmt_);
}

int DbStatement::bind(const std::vector<DbValue>& values) {
    if (!stmt_) return values.empty() ? SQLITE_OK : SQLITE_MISUSE;
    // SQLite numbers parameters from 1, whereas result columns count from 0.
    int slot = 1;
    int rc = SQLITE_OK;
    for (const DbValue& v : values) {
        if (const long long* n = std::get_if<long long>(&v)) {
            rc = sqlite3_bind_int64(stmt_, slot, *n);
        } else if (const double* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt_, slot, *d);
        } else {
            const std::string& s = std::get<std::string>(v);
            // SQLITE_TRANSIENT makes SQLite copy the text at once, so `values` may be gone before
            // the step.
            rc = sqlite3_bind_text(stmt_, slot, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) return rc;
        ++slot;
    }
    return rc;
}

int DbStatement::step() {
    if (!stmt_) return SQLITE_MISUSE;
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc, sqlite3_sql(stmt_));
    return rc;
}

bool DbStatement::run(const std::vector<DbValue>& values) {
    if (!stmt_) return false;
    bind(values);
    // A statement that yields a row gives false here, since its first step answers SQLITE_ROW.
    return step() == SQLITE_DONE;
}

bool DbStatement::row() {
    return stmt_ && step() == SQLITE_ROW;
}

// Needed before binding again after a step: SQLite refuses new values on a statement that has been
// stepped and not reset.
void DbStatement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

int DbStatement::integer(int column) const {
    return sqlite3_column_int(stmt_, column);
}

double DbStatement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string DbStatement::text(int column) const {
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    if (!t) return "";
    // The length is asked after the text, so it counts the UTF-8 bytes just returned, and embedded
    // zero bytes are kept.
    return std::string(reinterpret_cast<const char*>(t),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

void DbStatement::fail(int rc, const char* sql) {
    if (!lastError_) return;
    *lastError_ = sqlite3_errmsg(db_);
    FW_LOGD(kTag, "%s failed (%d: %s): %.80s", what_, rc, lastError_->c_str(), sql ? sql : "");
}
