/*
 * Wraps one SQLite connection. open() creates the data file and its tables, query() is the one
 * path for statements with parameters, and Transaction sends its begin, commit and rollback
 * through that same query(). Values go in and come back as text, whatever type the column was
 * declared with. Nothing here locks the store's mutex, so keeping threads apart is left to the
 * callers, and open() has to succeed before anything is queried.
 */
#include "DevStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

const char* const DevStore::kBoards[4] = {"1346919062", "1346919082", "1346919118", "1346919144"};

namespace {

// Runs at every open, so each statement is "if not exists". A table already in the data file is
// left as it is: a column added here does not reach older files. The primary key of coin_records
// spans all its columns, so the same record cannot be stored twice, and gifts holds one row per
// app and device.
const char* const kSchema = R"sql(
create table if not exists apps (app_id text primary key, app_key text, app_secret text);
create table if not exists users (id integer primary key autoincrement, app_id text, imei text, mac text,
  model text, nickname text, created text, login_time text);
create table if not exists blocked (device text primary key);
create table if not exists start_logs (id integer primary key autoincrement, user_id text, app_id text,
  model text, imei text, mac text, sdk_version text, nettype text, operate_name text, lat text, lon text,
  version_name text, version_code text, platform text, created text);
create table if not exists ad_configs (id integer primary key autoincrement, app_id text, type text,
  banner_switch text default '1', qian_switch text default '1', cast_switch text default '1',
  switch_of_ad_report text default '1', recommand_switch text default '1', ad_server text default '1',
  extension1 text default '0', extension2 text default '0', extension3 text default '0',
  extension4 text default '0', extension5 text default '0', extension6 text default '0',
  extension7 text default '0', extension8 text default '0', extension_str1 text default '',
  extension_str2 text default '', extension_str3 text default '', extension_str4 text default '',
  extension_str5 text default '', extension_str6 text default '');
create table if not exists messages (id integer primary key autoincrement, from_id text default '0',
  to_id text default '0', app_id text, type text default '1', title text default '', content text default '',
  efect_time text default '', out_date_time text default '', priority text default '0',
  extension1 text default '', extension2 text default '', extension3 text default '',
  extension4 text default '', extension5 text default '', extension6 text default '');
create table if not exists scores (id integer primary key autoincrement, app_id text, leaderboard_key text,
  user_id integer, score integer, submitted integer);
create table if not exists feedback (id integer primary key autoincrement, app_id text, user_id text,
  content text, age text, gender text, version_name text, model text, sdk_version text, imei text, mac text,
  nettype text, operate_name text, contact text, remark text, create_time text);
create table if not exists replies (id integer primary key autoincrement, fbid integer, from_id text,
  content text, create_time text);
create table if not exists coins (app_id text, user_id text, coin integer, primary key (app_id, user_id));
create table if not exists coin_batches (id integer primary key autoincrement, app_id text, user_id text,
  kind text, total integer, time text, records text, created text);
create table if not exists coin_records (app_id text, user_id text, kind text, time text, content text,
  coin integer, primary key (app_id, user_id, kind, time, content, coin));
create table if not exists settings (key text primary key, value text);
create table if not exists gifts (app_id text, device text, user_id text, created text,
  primary key (app_id, device));
)sql";

}  // namespace

DevStore::~DevStore() {
    if (db_) sqlite3_close(db_);
}

bool DevStore::open(const std::string& path, std::string& error) {
    // sqlite3_open gives out a handle even when it fails, unless it could not allocate one. Hence
    // the null check here and the close in the destructor after a failed open.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // Another process may hold the lock on the same file; SQLite then retries for up to 5000 ms
    // before it reports busy.
    sqlite3_busy_timeout(db_, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "schema failed";
        // The message is SQLite's own allocation, so it is copied into `error` first and then
        // released with sqlite3_free.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// One `rc` runs through prepare, bind and step, so the first failure skips all that follows. Only
// the first statement in `sql` is run, as the tail after it is not asked for.
std::vector<DevStore::Row> DevStore::query(const std::string& sql, const std::vector<std::string>& params,
                                           bool* ok) {
    std::vector<Row> rows;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < params.size(); ++i) {
        // SQLite counts parameters from 1. The explicit length keeps NUL bytes inside a value, and
        // SQLITE_TRANSIENT makes SQLite take its own copy.
        rc = sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), static_cast<int>(params[i].size()),
                               SQLITE_TRANSIENT);
    }
    // SQLITE_OK lets the first step run; from then on only SQLITE_ROW keeps the loop going.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        Row row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // By length, so a value holding a NUL byte is read whole.
            const unsigned char* v = sqlite3_column_text(stmt, c);
            // Asked after sqlite3_column_text, because the conversion to text settles the byte
            // count.
            const int n = sqlite3_column_bytes(stmt, c);
            row[sqlite3_column_name(stmt, c)] =
                v ? std::string(reinterpret_cast<const char*>(v), static_cast<std::size_t>(n)) : std::string();
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    // Rows read before a failing step are still returned, so only `ok` tells a partial result from
    // a complete one.
    if (ok) *ok = (rc == SQLITE_DONE || rc == SQLITE_OK);
    return rows;
}

std::int64_t DevStore::now() const {
    if (fixedNow_) return *fixedNow_;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string DevStore::formatTime(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r fills the local `tm`, where gmtime would share one static buffer between threads.
    // For 0 the result is "1970-01-01 00:00:00".
    gmtime_r(&t, &tm);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

DevStore::Transaction::Transaction(DevStore& store) : store_(store) {
    // "immediate" takes the write lock now, so a busy database shows up in ok() and not at a later
    // write.
    store_.query("begin immediate", {}, &open_);
}

DevStore::Transaction::~Transaction() {
    if (open_) store_.query("rollback", {});
}

bool DevStore::Transaction::commit() {
    if (!open_) return false;
    bool ok = false;
    store_.query("commit", {}, &ok);
    // A failed commit can leave the transaction open, so it is rolled back here. `open_` is
    // cleared either way, which keeps the destructor from rolling back again.
    if (!ok) store_.query("rollback", {});
    open_ = false;
    return ok;
}
