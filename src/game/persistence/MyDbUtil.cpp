/*
 * Keeps the game's records in one SQLite file that is normally scrambled on disk and made plain
 * while a connection is open. Reads and writes go through openDB, which descrambles the file,
 * opens it and checks it the first time; closeDb drops the connection and scrambles the file
 * again. A save that cannot be written is replaced by an image that is never written back, and a
 * damaged one is moved aside and rebuilt from the rows that still read. One field list per record
 * type drives both the SQL text and the bound values, so their order agrees. Transactions nest by
 * a depth count, and a close requested inside one waits for its end.
 */
#include "game/persistence/MyDbUtil.h"

#include <sqlite3.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <variant>
#include <vector>

#include "game/persistence/AtomicFile.h"
#include "game/persistence/DbImage.h"
#include "game/persistence/DbSalvage.h"
#include "game/persistence/FieldRows.h"
#include "game/persistence/MyDbUtilSchema.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

// [SECTION] Index
//   Tables (record fields <-> columns)
//   Singleton and lifecycle
//   Connection handling and scrambling at rest
//   Column readers
//   Row readers
//   Writers

namespace {
constexpr const char* kTag = "DB";
// The closing NUL is part of the 16-byte header, so comparisons use sizeof and memcmp, not string
// functions.
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// stat follows symbolic links, so a link whose target is gone counts as missing, while a folder
// counts as existing.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Tells a plain file from a scrambled one by three bytes. An empty or shorter file counts as not
// plain.
bool beginsWithSql(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 'S' && bytes[1] == 'Q' && bytes[2] == 'L';
}

// The index of the result column called `name`, or -1.
int findColumn(sqlite3_stmt* stmt, int columnCount, const char* name) {
    if (!stmt || !name) return -1;
    for (int i = 0; i < columnCount; ++i) {
        const char* n = sqlite3_column_name(stmt, i);
        // The match is exact and case-sensitive, and the first column of that name wins.
        if (n && std::strcmp(n, name) == 0) return i;
    }
    return -1;
}

// The function-local static is built on first use and returned by reference, so setWriteHook can
// assign to the same object that wrote() calls.
MyDbUtil::WriteHook& writeHook() {
    static MyDbUtil::WriteHook hook;
    return hook;
}

// Called only after a statement has succeeded. From runWrite the text still holds its ?
// placeholders, not the bound values; from exeSql it can also be begin, commit or rollback.
void wrote(const std::string& statement) {
    if (writeHook()) writeHook()(statement);
}

// Keeps the trailing slash, so folder + name is directly a path: "/a/b.db" gives "/a/", and a bare
// "b.db" gives "".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

// [SECTION] Tables (record fields <-> columns)

namespace {

template <class R>
using Fields = stored::Fields<R>;

template <class R>
struct Table {
    const char* name;
    Fields<R> columns;  // the record's settings fields (the expansion columns are not read)
};

// The settings table of each stored record.
template <class R>
constexpr const char* kTableName = nullptr;
// A record type used with tableOf needs its own name here: the nullptr of the general template
// would end up in a std::string, which must not be built from null.
template <>
constexpr const char* kTableName<MyGeneralAttribute> = "tb_setting_general";
template <>
constexpr const char* kTableName<MySoliderAttribute> = "tb_setting_solider";
template <>
constexpr const char* kTableName<EnemyAttribute> = "tb_setting_enemy";
template <>
constexpr const char* kTableName<MyResourceAttribute> = "tb_setting_resource";
template <>
constexpr const char* kTableName<EquipmentBaseAttribute> = "tb_setting_equip";
template <>
constexpr const char* kTableName<MySkillAttribute> = "tb_setting_skill";
template <>
constexpr const char* kTableName<MensSkill> = "tb_setting_mensskill";
template <>
constexpr const char* kTableName<GeneralsEquip> = "tb_setting_generalsequip";
// The spelling with three t's is repeated in deleteEquipsAddition; the two must stay the same or
// the delete misses the table the rows go to.
template <>
constexpr const char* kTableName<EquipsAddition> = "tb_settting_equipsaddition";
template <>
constexpr const char* kTableName<LevelResultData> = "tb_setting_endlevelinfo";
template <>
constexpr const char* kTableName<OtherData> = "tb_setting_other";
template <>
constexpr const char* kTableName<GameCount> = "tb_game_count";
template <>
constexpr const char* kTableName<GlobleData> = "tb_setting_globle";

template <class R>
const Table<R>& tableOf() {
    // Built once per record type and then shared by its readers and writers, so the returned
    // reference stays valid for the whole run.
    static const Table<R> t{kTableName<R>, stored::withFlags(stored::fieldsOf<R>(), stored::kSetting)};
    return t;
}

using field_rows::valuesOf;

// Reads the columns by name: a column the row lacks reads as 0 or "".
template <class R>
void readInto(R& record, sqlite3_stmt* stmt, const Fields<R>& columns) {
    // Positions are looked up by name for each row, so the table's column order need not follow
    // the field list.
    const int n = sqlite3_column_count(stmt);
    for (const stored::Field<R>& c : columns)
        field_rows::readColumn(record, c, stmt, findColumn(stmt, n, c.columnName()));
}

template <class R>
std::string insertSql(const Table<R>& t) {
    return field_rows::insertSql(t.name, t.columns);
}

// Keeps the order of the remaining fields. SQL text and bound values must both come from this same
// reduced list, or the values shift by one placeholder.
template <class R>
Fields<R> withoutId(const Fields<R>& columns) {
    Fields<R> out;
    for (const stored::Field<R>& c : columns) {
        if (std::strcmp(c.columnName(), "id") != 0) out.push_back(c);
    }
    return out;
}

// "update T set a=?, b=?": every row of a single-row table.
template <class R>
std::string updateAllSql(const Table<R>& t) {
    return "update " + std::string(t.name) + " set " + field_rows::setList(t.columns);
}

// "update T set b=?, c=? where id=?[ and type=?]" over every column but id.
template <class R>
std::string updateSql(const Table<R>& t, const char* where) {
    // The where text brings its own ? marks, which come after those of the set list. Fields id, a,
    // b with "id=?" need the values a, b, id in that order.
    return "update " + std::string(t.name) + " set " + field_rows::setList(withoutId(t.columns)) + " where " +
           where;
}

// The columns of both diamond ledgers (tb_add_records, tb_consumer_records).
const Fields<ConsumerRecords>& ledgerColumns() {
    static const Fields<ConsumerRecords> columns =
        stored::withFlags(stored::fieldsOf<ConsumerRecords>(), stored::kSetting);
    return columns;
}

}  // namespace

// [SECTION] Singleton and lifecycle

MyDbUtil* MyDbUtil::s_shareDb = nullptr;

// The first call does disk work, since the constructor opens the file and creates the tables.
// After destroyMyDbUtil the next call builds a new object from the file.
MyDbUtil* MyDbUtil::getMyDbUtil() {
    if (!s_shareDb) s_shareDb = new MyDbUtil(fw::FileUtils::getInstance().getWritablePath() + kFileName);
    return s_shareDb;
}

void MyDbUtil::destroyMyDbUtil() {
    delete s_shareDb;
    s_shareDb = nullptr;
}

MyDbUtil::MyDbUtil(const std::string& dbPath) : path_(dbPath) {
    createTables();
}

MyDbUtil::~MyDbUtil() {
    // The rollback must come first: with a transaction open, closeDb would only note the request
    // and leave the connection open and the file plain.
    if (transactionDepth_ > 0) rollbackTransaction();
    closeDb();
}

void MyDbUtil::createTables() {
    // The settings tables, then the snapshot tables, in one transaction and
    // one open/close: a new file pays one journal sync and one scrambling.
    beginTransaction();
    for (const char* sql : game_db_schema::kSettingTables) exeSql(sql);
    for (const char* sql : game_db_schema::kSnapshotTables) exeSql(sql);
    upgradeRunningTables();
    commitTransaction();
    // Comes after the commit, when the depth is 0 again, so it really closes and scrambles instead
    // of being put off.
    closeDb();
}

// [SECTION] Connection handling and scrambling at rest

bool MyDbUtil::ensureOpen() {
    // kFileName never changes path_, so a file chosen by an earlier openDB(name) stays the current
    // one.
    return openDB(kFileName) == SQLITE_OK;
}

// Does nothing when a connection exists, even if `name` asks for another file, so switching files
// needs a closeDb first. Otherwise there are three outcomes: an unwritable save goes to
// openUnsaved, an unreadable database to recoverDamaged, and any other error is returned with db_
// null.
int MyDbUtil::openDB(const std::string& name) {
    if (db_) return SQLITE_OK;
    const std::string folder = folderOf(path_);
    const std::size_t slash = path_.find_last_of('/');
    const std::string current = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // With path_ "/data/a.db", the name "b.db" selects "/data/b.db"; an empty name, the current
    // name or kFileName leaves path_ alone.
    if (!name.empty() && name != current && name != kFileName) path_ = folder + name;
    // Tested before anything else, because the next step rewrites the file in place.
    std::string why = whyNotWritable();
    bool notDatabase = false;
    descrambledHere_ = false;
    // A false result means the file could not even be read. When it was read but its plain form
    // could not be written back, `why` is filled instead and the next line takes the unsaved
    // route.
    if (why.empty() && !prepareFileForOpen(why, notDatabase)) return SQLITE_IOERR;
    if (!why.empty()) return openUnsaved(why);
    if (notDatabase) return recoverDamaged("it is not a database after descrambling");
    const int rc = openFile();
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) return recoverDamaged("SQLite cannot read it as a database");
    if (rc == SQLITE_OK && !checked_) {
        // The check reads through the database, so it runs on the first successful open only and
        // not on each of the many reopenings after updates.
        checked_ = true;
        if (!passesQuickCheck()) return recoverDamaged("it fails SQLite's check");
    }
    return rc;
}

// Returns an empty string when the save can be written, otherwise the reason in words that
// openUnsaved puts into the player's message.
std::string MyDbUtil::whyNotWritable() const {
    // Links are resolved first so that the folder tested is the one holding the real file.
    const std::string target = AtomicFile::resolveLinks(path_);
    const std::string folder = AtomicFile::folderOf(target);
    // Write access to the file alone is not enough: SQLite creates its journal beside the
    // database, and moveAside renames inside this folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder '" + folder + "' cannot be written (" + std::strerror(errno) + ")";
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return {};  // a new file
    if (S_ISDIR(st.st_mode)) return "'" + target + "' is a folder, not a file";
    // Opening something like a fifo for reading could block, so such a path is turned down here
    // before its contents are touched.
    if (!S_ISREG(st.st_mode)) return "'" + target + "' is not a regular file";
    if (::access(target.c_str(), R_OK | W_OK) != 0)
        return "'" + target + "' cannot be read and written (" + std::strerror(errno) + ")";
    return {};
}

// Leaves a plain file on disk for SQLite to open. False means the file could not be read; with
// true, the caller must still look at both out parameters, since either one means the file is not
// ready.
bool MyDbUtil::prepareFileForOpen(std::string& whyUnsaved, bool& notDatabase) {
    if (!fileExists(path_)) return true;  // SQLite creates it
    std::optional<std::vector<std::uint8_t>> bytes = fw::FileUtils::readFile(path_);
    if (!bytes) {
        lastError_ = "cannot read " + path_;
        return false;
    }
    // SQLite takes an empty file as a new database. One that already starts with "SQL" was left
    // plain, for instance by a crash before closeDb, and descrambling it would turn it into noise.
    if (bytes->empty() || beginsWithSql(*bytes)) return true;
    // The same call is used in both directions: scrambleAtRest applies it to plain bytes and this
    // line has to undo that, so it must stay its own inverse.
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes->data(), bytes->size());
    // The size is tested first so that memcmp never reads past a short file. All 16 bytes must
    // match, because descrambling gives no error of its own on foreign data.
    if (bytes->size() < sizeof kSqliteHeader ||
        std::memcmp(bytes->data(), kSqliteHeader, sizeof kSqliteHeader) != 0) {
        notDatabase = true;
        return true;
    }
    std::string why;
    if (!AtomicFile::replace(path_, bytes->data(), bytes->size(), &why)) {
        lastError_ = "cannot write the descrambled database " + path_;
        whyUnsaved = "the save could not be written (" + why + ")";
    } else {
        // Remembered so that recoverDamaged can put a kept file back into the scrambled form it
        // had before this open.
        descrambledHere_ = true;
    }
    return true;
}

// Lets the game go on without touching the save: the bytes are read, descrambled if need be, and
// opened as an image. Setting unsaved_ makes closeDb skip the scrambling step, which would write
// to the file.
int MyDbUtil::openUnsaved(const std::string& why) {
    std::string unreadable;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (fileExists(path_)) bytes = db_image::readPlain(path_, &unreadable);
    db_ = db_image::open(bytes ? *bytes : std::vector<std::uint8_t>(), true);
    unsaved_ = true;
    if (!db_) db_ = db_image::open({}, true);  // not a database either: nothing to show
    // This function runs again on each reopen of such a save, so the flag limits the log line and
    // the message box to one per object.
    if (!toldUnsaved_) {
        toldUnsaved_ = true;
        const std::string read = bytes ? "The game goes on with the progress saved before"
                                       : "The saved progress cannot be read either (" + unreadable +
                                             "), so the game starts from the beginning";
        FW_LOGW(kTag, "'%s' cannot be saved: %s; it is left as it is and read only", path_.c_str(),
                why.c_str());
        const std::string text = "Your progress cannot be saved: " + why + ". " + read +
                                 "; what you win or buy now is lost when the game ends.";
        fw::Application::messageBox(text.c_str(), "Progress not saved");
    }
    return db_ ? SQLITE_OK : SQLITE_CANTOPEN;
}

// sqlite3_open_v2 does not read the file yet, so a wrong or damaged one opens without error. This
// query forces the first read and brings SQLITE_NOTADB or SQLITE_CORRUPT out at once.
int MyDbUtil::probe() {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, &error);
    if (rc != SQLITE_OK) lastError_ = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    return rc;
}

bool MyDbUtil::passesQuickCheck() {
    sqlite3_stmt* st = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db_, "pragma quick_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        // Copied before sqlite3_finalize, as the connection's message may change with the next
        // call on it.
        result = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    if (result == "ok") return true;
    lastError_ = result;
    FW_LOGD(kTag, "'%s' fails its check: %.200s", path_.c_str(), result.c_str());
    return false;
}

int MyDbUtil::openFile() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = probe();
    if (rc == SQLITE_OK) return rc;
    // SQLite can hand back a handle even when opening fails. Its message has to be read before the
    // handle is closed, and the handle must be closed or it leaks.
    if (db_) lastError_ = sqlite3_errmsg(db_);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    FW_LOGD(kTag, "cannot open '%s' (%d: %s)", path_.c_str(), rc, lastError_.c_str());
    return rc;
}

namespace {

// A missing or unreadable table gives 0, just like an empty one. The name is pasted into the SQL,
// so it must come from a fixed list.
int rowsIn(sqlite3* db, const char* table) {
    sqlite3_stmt* st = nullptr;
    int n = 0;
    const std::string sql = std::string("select count(*) from ") + table;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

// The rows of the game's tables that can be read from `bytes` (plain
// SQLite bytes, perhaps with a damaged header) copied into `fresh`; the
// tables as copied, or none when nothing of it reads as a database.
std::vector<DbSalvage::Table> salvage(const std::vector<std::uint8_t>& bytes, sqlite3* fresh) {
    auto anyRow = [](const std::vector<DbSalvage::Table>& tables) {
        return std::any_of(tables.begin(), tables.end(), [](const DbSalvage::Table& t) { return t.rows > 0; });
    };
    std::vector<DbSalvage::Table> tables;
    // Tries the bytes as they are, then with a repaired header, and stops at the first pass that
    // copied a row. If the second pass cannot read a schema, the tables of the first remain as the
    // result.
    for (bool repaired : {false, true}) {
        sqlite3* damaged = db_image::open(repaired ? DbSalvage::withRepairedHeader(bytes) : bytes, true);
        if (!damaged) continue;
        // Only a file whose schema can be read has tables to copy from.
        if (sqlite3_exec(damaged, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
            tables = DbSalvage::copy(damaged, fresh);
        }
        sqlite3_close(damaged);
        if (anyRow(tables)) break;
    }
    return tables;
}

}  // namespace

// The order matters: read the old bytes, close, move the file away, create a new one with its
// tables, then copy rows into it. SQLITE_OK means a usable database is open, even if no row could
// be saved; the message box tells the player what was kept.
int MyDbUtil::recoverDamaged(const char* why) {
    checked_ = true;
    // The damaged file, plain as it is while open, read before it is moved.
    std::optional<std::vector<std::uint8_t>> bytes = db_image::readPlain(path_);
    const std::optional<std::vector<std::uint8_t>> raw = fw::FileUtils::readFile(path_);
    // The handle must go before the rename, and openFile sets db_ anew. When the file was found
    // not to be a database, db_ is still null and closing null does nothing.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    const std::string keptAs = moveAside(why);
    if (keptAs.empty()) {
        // It stays in place; the game reads what it can and writes nothing.
        return openUnsaved("the damaged save cannot be moved aside");
    }
    if (std::optional<std::vector<std::uint8_t>> kept = fw::FileUtils::readFile(keptAs);
        kept && descrambledHere_ && beginsWithSql(*kept)) {
        // Kept scrambled, as the player's file was at rest before this open
        // made it plain.
        DataSecurity::getDataSecurity()->fileDecryBuf(kept->data(), kept->size());
        (void)AtomicFile::replace(keptAs, kept->data(), kept->size());
    }
    const int rc = openFile();
    if (rc != SQLITE_OK) return rc;
    // Run directly on db_ instead of through exeSql, so the write hook is not told of these
    // statements and a failure does not stop the rest.
    for (const char* sql : game_db_schema::kSettingTables) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    for (const char* sql : game_db_schema::kSnapshotTables) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    // The snapshot's later columns too, or a kept battle would not fit.
    addSnapshotColumns();
    std::vector<DbSalvage::Table> tables;
    if (bytes) tables = salvage(*bytes, db_);
    if (tables.empty() && raw && !beginsWithSql(*raw)) {
        // A file left plain by a crash and then damaged in its header reads
        // as it is, not descrambled.
        tables = salvage(*raw, db_);
    }
    if (tables.empty()) tables = DbSalvage::nothingRead();
    const std::size_t slash = keptAs.find_last_of('/');
    const std::string keptName = keptAs.substr(slash == std::string::npos ? 0 : slash + 1);
    const bool chinese = fw::Application::getCurrentLanguage() == fw::LanguageType::Chinese;
    const std::string text = DbSalvage::describe(tables, keptName, chinese);
    FW_LOGW(kTag, "'%s' was damaged and rebuilt: %s", path_.c_str(), DbSalvage::describe(tables, keptName).c_str());
    fw::Application::messageBox(text.c_str(), DbSalvage::title(chinese));
    return SQLITE_OK;
}

bool MyDbUtil::seededBefore() {
    // Opening comes first because it may itself move a damaged file aside, and the folder scan
    // below must then find it. A database that cannot be opened answers false.
    if (!ensureOpen()) return false;
    for (const char* table : game_db_schema::kTableNames) {
        if (rowsIn(db_, table) > 0) return true;
    }
    // A damaged file moved aside beside the save (through a link: beside
    // the link's target) was a database the game had seeded.
    const std::string file = AtomicFile::resolveLinks(path_);
    const std::string folder = AtomicFile::folderOf(file);
    // Must match the names moveAside builds: "save.db" gives the prefix "save.db.damaged-".
    // Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, which takes the whole
    // name.
    const std::string prefix = file.substr(file.find_last_of('/') + 1) + ".damaged-";
    bool found = false;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) found = true;
        }
        ::closedir(d);
    }
    return found;
}

std::string MyDbUtil::moveAside(const char* why) {
    // Through a symbolic link the damaged file is the link's target.
    const std::string file = AtomicFile::resolveLinks(path_);
    const std::string stamp = fw::Clock::formatLocal(fw::Clock::nowMillis(), "%Y%m%d-%H%M%S");
    std::string target = file + ".damaged-" + stamp;
    // rename would silently replace an existing file, so a second damaged save within the same
    // second gets "-1" after the stamp, the next "-2", and so on.
    for (int n = 1; fileExists(target); ++n) target = file + ".damaged-" + stamp + "-" + std::to_string(n);
    if (std::rename(file.c_str(), target.c_str()) != 0) {
        FW_LOGW(kTag, "'%s' is damaged (%s) and cannot be moved aside (%s); left in place", file.c_str(), why,
                std::strerror(errno));
        // The empty name tells recoverDamaged that the file is still in place and must not be
        // overwritten by a new database.
        return {};
    }
    // A journal left by the old file must not be rolled into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = file + suffix;
        // The side file gets the kept file's full name plus its own suffix, which is where SQLite
        // looks for it if the kept database is opened later.
        if (fileExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    FW_LOGW(kTag, "'%s' is damaged (%s); kept as '%s', starting a new database", file.c_str(), why,
            target.c_str());
    return target;
}

// Inside a transaction the close is only noted, and the outermost commit or the rollback carries
// it out. That lets update methods, which close after each statement, run in a batch on one
// connection.
void MyDbUtil::closeDb() {
    if (transactionDepth_ > 0) {
        closePending_ = true;
        return;
    }
    closePending_ = false;
    if (db_) {
        const int rc = sqlite3_close_v2(db_);
        if (rc != SQLITE_OK) FW_LOGD(kTag, "close of '%s' gave %d", path_.c_str(), rc);
        db_ = nullptr;
    }
    // A save that cannot be written is left exactly as it is.
    if (unsaved_) {
        // Cleared so that the next openDB tests the file afresh and can return to normal saving if
        // it has become writable.
        unsaved_ = false;
        return;
    }
    scrambleAtRest();
}

void MyDbUtil::scrambleAtRest() {
    // Only a regular file this process may write is read back here (a fifo
    // in its place would block the read).
    if (!fileExists(path_) || !whyNotWritable().empty()) return;
    std::optional<std::vector<std::uint8_t>> bytes = fw::FileUtils::readFile(path_);
    // Stops a file that is already scrambled from being passed through again, which would make it
    // plain.
    if (!bytes || !beginsWithSql(*bytes)) return;
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes->data(), bytes->size());
    if (!AtomicFile::replace(path_, bytes->data(), bytes->size())) {
        // A failed replacement costs no data: prepareFileForOpen accepts a plain file as it is.
        FW_LOGD(kTag, "'%s' stays plain until the next close", path_.c_str());
    }
}

void MyDbUtil::closeIfDue(bool closes) {
    if (closes) closeDb();
}

// There is one hook for the whole program, not one per object; setting a new one replaces the old.
void MyDbUtil::setWriteHook(WriteHook hook) {
    writeHook() = std::move(hook);
}

// Opens the database if needed and leaves it open, so the caller decides when to close. Nothing is
// bound here, so values must not be pasted into the text; statements with values go through
// runWrite.
int MyDbUtil::exeSql(const std::string& statement) {
    const int opened = openDB(kFileName);
    if (opened != SQLITE_OK) return opened;
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, statement.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        lastError_ = error ? error : sqlite3_errstr(rc);
        FW_LOGD(kTag, "statement failed (%d: %s): %.80s", rc, lastError_.c_str(), statement.c_str());
    }
    sqlite3_free(error);
    if (rc == SQLITE_OK) wrote(statement);
    return rc;
}

bool MyDbUtil::clearTable(const std::string& name) {
    // A table name cannot be bound as a parameter, so it is compared with the game's own list
    // before it is joined into the SQL.
    for (const char* table : game_db_schema::kTableNames) {
        if (name == table) return exeSql("delete from " + name) == SQLITE_OK;
    }
    FW_LOGD(kTag, "clearTable: '%s' is not a table of the game; refused", name.c_str());
    return false;
}

// SQLite refuses a begin inside a transaction, so inner calls only raise the count. For begin,
// begin, commit, commit the depth runs 1, 2, 1, 0 and only the last call commits. If the first
// begin fails the depth stays 0, and each later statement is committed by itself.
bool MyDbUtil::beginTransaction() {
    if (transactionDepth_ > 0) {
        ++transactionDepth_;
        return true;
    }
    if (exeSql("begin") != SQLITE_OK) return false;
    transactionDepth_ = 1;
    return true;
}

bool MyDbUtil::commitTransaction() {
    if (transactionDepth_ == 0) return false;
    // True from an inner commit only means the level was closed; the outer level can still roll
    // the work back. The depth reaches 0 before the real commit, so the closeDb below is no longer
    // put off.
    if (--transactionDepth_ > 0) return true;
    const bool ok = exeSql("commit") == SQLITE_OK;
    // A failed commit can leave the transaction open, which would make the next begin fail.
    if (!ok) exeSql("rollback");
    if (closePending_) closeDb();
    return ok;
}

void MyDbUtil::rollbackTransaction() {
    if (transactionDepth_ == 0) return;
    // Drops all levels at once, however deep. Callers further out that still commit get false,
    // since the depth is already 0.
    transactionDepth_ = 0;
    exeSql("rollback");
    if (closePending_) closeDb();
}

void MyDbUtil::clearAllRunning() {
    if (!ensureOpen()) return;
    // Groups the deletes into one commit. When the caller already has a transaction open, both the
    // commit and the close below wait for that one to end.
    beginTransaction();
    for (const char* table : game_db_schema::kSnapshotTableNames) clearTable(table);
    commitTransaction();
    closeDb();
}

DbStatement MyDbUtil::prepare(const std::string& sql, const char* what) {
    // Uses db_ as it stands, so openDB must have succeeded first, as eachRow and runWrite make
    // sure.
    return DbStatement(db_, sql, lastError_, what);
}

// [SECTION] Column readers

int MyDbUtil::getInt(sqlite3_stmt* stmt, int columnCount, const char* name) {
    const int i = findColumn(stmt, columnCount, name);
    // A missing column, an SQL NULL and a stored 0 all come back as 0; a caller cannot tell them
    // apart.
    return i < 0 ? 0 : sqlite3_column_int(stmt, i);
}

double MyDbUtil::getFloat(sqlite3_stmt* stmt, int columnCount, const char* name) {
    const int i = findColumn(stmt, columnCount, name);
    return i < 0 ? 0.0 : sqlite3_column_double(stmt, i);
}

std::string MyDbUtil::getText(sqlite3_stmt* stmt, int columnCount, const char* name) {
    const int i = findColumn(stmt, columnCount, name);
    if (i < 0) return "";
    const unsigned char* text = sqlite3_column_text(stmt, i);
    if (!text) return "";
    // The length is asked for after sqlite3_column_text, because that call may convert the value
    // and the byte count must belong to the converted text. Passing it also keeps text with
    // embedded NULs whole.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
}

// Accepts digits only: "-5" and "1.5" are refused, while an empty text passes because the loop
// finds nothing wrong.
bool MyDbUtil::isNumber(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// [SECTION] Row readers

namespace {

// Runs "select * from <table>" and hands every row to `onRow`; false when
// the database cannot be opened or the query fails.
template <class F>
bool eachRow(MyDbUtil& db, const char* table, F&& onRow) {
    // The connection stays open afterwards, so that several tables can be read in a row; closing
    // is left to the callers.
    if (db.openDB() != SQLITE_OK) return false;
    DbStatement st = db.prepare(std::string("select * from ") + table);
    if (!st.ok()) return false;
    int rc = SQLITE_ROW;
    while ((rc = st.step()) == SQLITE_ROW) onRow(st.get());
    // Rows handed over before an error have already reached onRow, so a caller that needs the
    // complete table must look at this result.
    return rc == SQLITE_DONE;
}

template <class R, class Make>
std::optional<fw::Vector<R>> readList(MyDbUtil& db, const Table<R>& table, Make make) {
    fw::Vector<R> list;
    // `make` sees the row before the record exists, so it can choose the object by a column's
    // value; readInto then fills whatever it returned.
    const bool ok = eachRow(db, table.name, [&](sqlite3_stmt* stmt) {
        R* record = make(stmt);
        readInto(*record, stmt, table.columns);
        list.pushBack(record);
    });
    // An empty table and a failed query both give nullopt, and a list cut short by an error is
    // dropped, not returned in part.
    if (!ok || list.empty()) return std::nullopt;
    return list;
}

template <class R>
std::optional<fw::Vector<R>> readList(MyDbUtil& db, const Table<R>& table) {
    return readList(db, table, [](sqlite3_stmt*) { return R::create(); });
}

}  // namespace

// This and the list getters down to getEquip leave the connection open, so the file is not
// scrambled again until something calls closeDb.
std::optional<fw::Vector<MyGeneralAttribute>> MyDbUtil::getGeneral() {
    return readList(*this, tableOf<MyGeneralAttribute>());
}
std::optional<fw::Vector<MySoliderAttribute>> MyDbUtil::getSolider() {
    return readList(*this, tableOf<MySoliderAttribute>());
}
std::optional<fw::Vector<EnemyAttribute>> MyDbUtil::getEnemy() {
    return readList(*this, tableOf<EnemyAttribute>());
}
std::optional<fw::Vector<MyResourceAttribute>> MyDbUtil::getResource() {
    return readList(*this, tableOf<MyResourceAttribute>());
}
std::optional<fw::Vector<MySkillAttribute>> MyDbUtil::getSkill() {
    return readList(*this, tableOf<MySkillAttribute>());
}
std::optional<fw::Vector<MensSkill>> MyDbUtil::getMensSkill() {
    return readList(*this, tableOf<MensSkill>());
}
std::optional<fw::Vector<GeneralsEquip>> MyDbUtil::getGeneralsEquip() {
    return readList(*this, tableOf<GeneralsEquip>());
}
std::optional<fw::Vector<EquipsAddition>> MyDbUtil::getEquipsAddition() {
    return readList(*this, tableOf<EquipsAddition>());
}
std::optional<fw::Vector<LevelResultData>> MyDbUtil::getEndLevelInfo() {
    return readList(*this, tableOf<LevelResultData>());
}

std::optional<fw::Vector<EquipmentBaseAttribute>> MyDbUtil::getEquip() {
    // The type column is read ahead of the others because it decides which equipment object is
    // created; a row without that column asks for type 0.
    return readList(*this, tableOf<EquipmentBaseAttribute>(), [](sqlite3_stmt* stmt) {
        return createEquipmentOfType(getInt(stmt, sqlite3_column_count(stmt), "type"));
    });
}

std::optional<OtherData> MyDbUtil::getOther() {
    std::optional<OtherData> last;
    // Each row overwrites the one before, so the last row wins, and an empty table gives nullopt.
    // The result of eachRow is not used, so after an error the last row read is returned.
    eachRow(*this, tableOf<OtherData>().name, [&](sqlite3_stmt* stmt) {
        OtherData o;
        readInto(o, stmt, tableOf<OtherData>().columns);
        last = o;
    });
    return last;
}

std::optional<GlobleData> MyDbUtil::getGloble() {
    std::optional<GlobleData> last;
    eachRow(*this, tableOf<GlobleData>().name, [&](sqlite3_stmt* stmt) {
        GlobleData g;
        readInto(g, stmt, tableOf<GlobleData>().columns);
        last = g;
    });
    // Unlike getOther, this closes after reading, or asks for a close when a transaction is open.
    closeDb();
    return last;
}

fw::RefPtr<GameCount> MyDbUtil::getGameCount() {
    fw::RefPtr<GameCount> last;
    eachRow(*this, tableOf<GameCount>().name, [&](sqlite3_stmt* stmt) {
        last = GameCount::create();
        readInto(*last, stmt, tableOf<GameCount>().columns);
    });
    return last;
}

namespace {
std::optional<fw::Vector<ConsumerRecords>> readLedger(MyDbUtil& db, const char* table) {
    fw::Vector<ConsumerRecords> list;
    const bool ok = eachRow(db, table, [&](sqlite3_stmt* stmt) {
        ConsumerRecords* r = ConsumerRecords::create();
        readInto(*r, stmt, ledgerColumns());
        list.pushBack(r);
    });
    // Closes whether or not the read succeeded; only then is the result judged.
    db.closeDb();
    if (!ok || list.empty()) return std::nullopt;
    return list;
}
}  // namespace

std::optional<fw::Vector<ConsumerRecords>> MyDbUtil::getAddRecords() {
    return readLedger(*this, "tb_add_records");
}
std::optional<fw::Vector<ConsumerRecords>> MyDbUtil::getConsumerRecords() {
    return readLedger(*this, "tb_consumer_records");
}

int MyDbUtil::getSqlVersion() {
    // Stays 0 when the table has no row or cannot be read; with several rows the last one counts.
    int version = 0;
    eachRow(*this, "tb_sql_version",
            [&](sqlite3_stmt* stmt) { version = getInt(stmt, sqlite3_column_count(stmt), "version"); });
    return version;
}

// [SECTION] Writers

namespace {

// Prepares, binds and runs one statement; closes after when `closes`.
bool runWrite(MyDbUtil& db, const std::string& sql, const std::vector<DbValue>& values, bool closes) {
    bool ok = false;
    // The inner block ends the statement before the hook runs and before closeDb, so neither meets
    // a statement still in progress. Success means the statement ran to its end: an update or
    // delete that matches no row also returns true.
    if (db.openDB() == SQLITE_OK) {
        DbStatement st = db.prepare(sql);
        if (st.ok()) {
            st.bind(values);
            ok = st.step() == SQLITE_DONE;
        }
        if (ok) wrote(sql);
    }
    if (closes) db.closeDb();
    return ok;
}

template <class R>
bool insertRow(MyDbUtil& db, const Table<R>& table, const R* record) {
    if (!record) {
        FW_LOGD(kTag, "insert into %s without a record; skipped", table.name);
        return false;
    }
    // One table per record type, so the text can be built once per type.
    static const std::string sql = insertSql(table);
    // Inserts bind the whole field list, id included, and leave the connection open so that a run
    // of inserts does not descramble and scramble the file each time.
    return runWrite(db, sql, valuesOf(*record, table.columns), false);
}

// Every column but id, then the key values of the where clause.
template <class R>
bool updateRow(MyDbUtil& db, const Table<R>& table, const R* record, const char* where,
               std::initializer_list<long long> keys) {
    if (!record) {
        FW_LOGD(kTag, "update of %s without a record; skipped", table.name);
        // Closes without a record too, so an update ends with the connection closed on either
        // path.
        db.closeDb();
        return false;
    }
    // Built on the first call for a record type and reused after that, so a type must always be
    // passed the same where clause; a different one later would be ignored.
    static const std::string sql = updateSql(table, where);
    static const Fields<R> columns = withoutId(table.columns);
    std::vector<DbValue> values = valuesOf(*record, columns);
    // The keys follow the column values, matching the ? marks of the where clause at the end. For
    // "id=? and type=?" they must come as id, then type.
    for (long long key : keys) values.emplace_back(key);
    return runWrite(db, sql, values, true);
}

// A new ledger row: every column but the id the database gives it.
bool insertLedgerRow(MyDbUtil& db, const char* table, const ConsumerRecords& r) {
    // The column list serves both ledgers, but the SQL is built on each call because the table
    // name differs. The new id is not written back to the record.
    static const Fields<ConsumerRecords> columns = withoutId(ledgerColumns());
    return runWrite(db, field_rows::insertSql(table, columns), valuesOf(r, columns), false);
}

}  // namespace

bool MyDbUtil::insertGeneral(const MyGeneralAttribute* g) {
    return insertRow(*this, tableOf<MyGeneralAttribute>(), g);
}
bool MyDbUtil::insertSolider(const MySoliderAttribute* s) {
    return insertRow(*this, tableOf<MySoliderAttribute>(), s);
}
bool MyDbUtil::insertEnemy(const EnemyAttribute* e) {
    return insertRow(*this, tableOf<EnemyAttribute>(), e);
}
bool MyDbUtil::insertResource(const MyResourceAttribute* r) {
    return insertRow(*this, tableOf<MyResourceAttribute>(), r);
}
bool MyDbUtil::insertEquip(const EquipmentBaseAttribute* item) {
    return insertRow(*this, tableOf<EquipmentBaseAttribute>(), item);
}
bool MyDbUtil::insertSkill(const MySkillAttribute* skill) {
    return insertRow(*this, tableOf<MySkillAttribute>(), skill);
}
bool MyDbUtil::insertEquipsAddition(const EquipsAddition* a) {
    return insertRow(*this, tableOf<EquipsAddition>(), a);
}
bool MyDbUtil::insertEndLevelInfo(const LevelResultData* r) {
    return insertRow(*this, tableOf<LevelResultData>(), r);
}
bool MyDbUtil::insertGameCount(const GameCount* c) {
    return insertRow(*this, tableOf<GameCount>(), c);
}

bool MyDbUtil::insertMensSkill(int skillTypeId, int peopleId, int skillId) {
    // The three arguments are all plain ints and easy to swap; they are given by name here so that
    // each lands in its own field.
    MensSkill link;
    link.skillTypeId = skillTypeId;
    link.peopleId = peopleId;
    link.skillId = skillId;
    return insertRow(*this, tableOf<MensSkill>(), &link);
}

bool MyDbUtil::insertGeneralsEquip(const MyGeneralAttribute* general, const EquipmentBaseAttribute* item) {
    if (!general || !item) return false;
    GeneralsEquip link;
    link.generalid = general->id;
    // A link stores the item's type as well as its id, the same pair that updateEquip uses to find
    // an item.
    link.equiptypeid = item->type;
    link.equipid = item->id;
    return insertRow(*this, tableOf<GeneralsEquip>(), &link);
}

bool MyDbUtil::insertOther(const OtherData& o) {
    static const std::string sql = insertSql(tableOf<OtherData>());
    return runWrite(*this, sql, valuesOf(o, tableOf<OtherData>().columns), false);
}

namespace {
bool insertGlobleRow(MyDbUtil& db, const GlobleData& g) {
    static const std::string sql = insertSql(tableOf<GlobleData>());
    return runWrite(db, sql, valuesOf(g, tableOf<GlobleData>().columns), false);
}
}  // namespace

bool MyDbUtil::insertGloble(const GlobleData& g) {
    // Needs at least one diamond, while reseedGloble below also takes 0; both refuse negative
    // amounts. With diamond 0 this returns false without opening the database.
    return g.diamond >= 1 && insertGlobleRow(*this, g);
}

bool MyDbUtil::reseedGloble(const GlobleData& g) {
    return g.diamond >= 0 && insertGlobleRow(*this, g);
}

bool MyDbUtil::insertAddRecords(const ConsumerRecords* r) {
    if (!r || r->coin <= 0) return false;
    return insertLedgerRow(*this, "tb_add_records", *r);
}

bool MyDbUtil::insertConsumerRecords(const ConsumerRecords* r) {
    // Only a coin of 0 is refused, so a negative amount such as -5 is stored here, whereas
    // insertAddRecords turns it away.
    if (!r || r->coin == 0) return false;
    return insertLedgerRow(*this, "tb_consumer_records", *r);
}

bool MyDbUtil::insertSqlVersion(int version) {
    // Adds a row and does not replace an older one; updateSqlVersion is the call that changes an
    // existing version.
    return runWrite(*this, "insert into tb_sql_version (version) values (?)",
                    {static_cast<long long>(version)}, false);
}

bool MyDbUtil::updateGeneral(const MyGeneralAttribute* g) {
    // The key list is built before updateRow can test for null, so the id must be guarded here as
    // well; the 0 is never used.
    return updateRow(*this, tableOf<MyGeneralAttribute>(), g, "id=?",
                     {static_cast<long long>(g ? g->id : 0)});
}

bool MyDbUtil::updateSolider(const MySoliderAttribute* s) {
    return updateRow(*this, tableOf<MySoliderAttribute>(), s, "id=?",
                     {static_cast<long long>(s ? s->id : 0)});
}

bool MyDbUtil::updateEquip(const EquipmentBaseAttribute* e) {
    // Both keys must match, since the id alone is not taken to identify an item. Their order
    // follows the where text.
    return updateRow(*this, tableOf<EquipmentBaseAttribute>(), e, "id=? and type=?",
                     {static_cast<long long>(e ? e->id : 0), static_cast<long long>(e ? e->type : 0)});
}

bool MyDbUtil::updateEndLevelInfo(const LevelResultData* r) {
    return updateRow(*this, tableOf<LevelResultData>(), r, "id=?", {static_cast<long long>(r ? r->id : 0)});
}

bool MyDbUtil::updateGloble(const GlobleData& g) {
    // There is no where clause, so every row takes these values. On an empty table nothing is
    // stored, yet the result is true; the row has to be inserted first.
    static const std::string sql = updateAllSql(tableOf<GlobleData>());
    return runWrite(*this, sql, valuesOf(g, tableOf<GlobleData>().columns), true);
}

bool MyDbUtil::updateGameCount(const GameCount* c) {
    if (!c) {
        closeDb();
        return false;
    }
    static const std::string sql = updateAllSql(tableOf<GameCount>());
    return runWrite(*this, sql, valuesOf(*c, tableOf<GameCount>().columns), true);
}

bool MyDbUtil::updateSqlVersion(int version) {
    // Changes the version in all rows; with no row present it stores nothing and still returns
    // true.
    return runWrite(*this, "update tb_sql_version set version=?", {static_cast<long long>(version)}, true);
}

bool MyDbUtil::deleteGeneralsEquip(const MyGeneralAttribute* general, const EquipmentBaseAttribute* item) {
    if (!general || !item) {
        closeDb();
        return false;
    }
    // Removes only the link between this general and this item; the rows of both stay in their own
    // tables.
    return runWrite(*this,
                    "delete from tb_setting_generalsequip where generalid=? and equiptypeid=? and equipid=?",
                    {static_cast<long long>(general->id), static_cast<long long>(item->type),
                     static_cast<long long>(item->id)},
                    true);
}

bool MyDbUtil::deleteAddRecords(const ConsumerRecords* r) {
    if (!r) {
        closeDb();
        return false;
    }
    // The id must be the one the database gave the row, so the record has to come from
    // getAddRecords; one just passed to insertAddRecords does not carry it.
    return runWrite(*this, "delete from tb_add_records where id=?", {static_cast<long long>(r->id)}, true);
}

bool MyDbUtil::deleteConsumerRecords(const ConsumerRecords* r) {
    if (!r) {
        closeDb();
        return false;
    }
    return runWrite(*this, "delete from tb_consumer_records where id=?", {static_cast<long long>(r->id)},
                    true);
}

// This and the deletes below empty one table each, leave the table itself in place, and close
// afterwards, unlike clearTable, which leaves the connection open.
bool MyDbUtil::deleteGeneral() {
    return runWrite(*this, "delete from tb_setting_general", {}, true);
}
bool MyDbUtil::deleteSolider() {
    return runWrite(*this, "delete from tb_setting_solider", {}, true);
}
bool MyDbUtil::deleteEquip() {
    return runWrite(*this, "delete from tb_setting_equip", {}, true);
}
bool MyDbUtil::deleteMensSkill() {
    return runWrite(*this, "delete from tb_setting_mensskill", {}, true);
}
bool MyDbUtil::deleteEquipsAddition() {
    return runWrite(*this, "delete from tb_settting_equipsaddition", {}, true);
}
