// The game database "game.db": settings tables (the working copy of the
// factory data plus what the player bought, reached and wears), level
// results, the global row, the two diamond ledgers, the start counter, the
// data version and the battle snapshot tables. MyDbUtil is the only code
// that touches the file.
//
// At rest the file is scrambled with the asset scrambler; it is plain only
// while a connection is open. openDB descrambles it, closeDb scrambles it
// again; both rewrite the file through AtomicFile (temporary file, sync,
// rename), so a crash or a full disk leaves the old file or the new one,
// whole. A damaged file -- one SQLite cannot read as a database (a damaged
// header or first page, random bytes, scrambled with another key) or one
// that fails SQLite's quick check (run at the first open in the process) --
// is moved aside as "game.db.damaged-<timestamp>" (its journal with it), a
// new database is started, every row that can still be read is copied into
// it (DbSalvage; a damaged header is repaired in a copy first), and the
// player is told in a message box, in the game's language, what was
// recovered and what was lost. The player's file is kept.
//
// A save that cannot be written (its folder read-only or someone else's,
// game.db a folder or unreadable, the disk full) is never changed: the
// connection is a read-only copy in memory of what the file holds, so the
// player sees the saved progress, every write fails, and the player is told
// once, in a message box, that progress is not saved and why (a warn line).
// Through a symbolic link the link's target is read and written.
//
// Every value from outside the game's own tables is bound as a statement
// parameter; only the game's own table and column names are put into SQL
// text. Failed statements change nothing; their error text becomes
// getLastError().
//
// Main thread only. The connection opens on demand (every reader and
// writer) and closes where the table of operations says, or by closeDb().
// Inside a transaction (beginTransaction) closing is deferred to its end, so
// that the operations that close after themselves do not cut it short.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/persistence/DbStatement.h"
#include "game/records/Records.h"
#include "platform/base/Containers.h"

struct sqlite3;
struct sqlite3_stmt;

class MyDbUtil {
public:
    static constexpr const char* kFileName = "game.db";
    static constexpr int kCurrentVersion = 3;

    // The singleton on "game.db" in the writable folder (fw::FileUtils).
    // The first call creates the settings and snapshot tables.
    [[nodiscard]] static MyDbUtil* getMyDbUtil();
    // Closes and deletes the singleton (application shutdown, tests).
    static void destroyMyDbUtil();
    static MyDbUtil* s_shareDb;

    // A database on an explicit file (tests, tools, benchmarks); creates the
    // tables like the singleton's first call. Closes the connection (and so
    // scrambles the file) when destroyed.
    explicit MyDbUtil(const std::string& dbPath);
    ~MyDbUtil();
    MyDbUtil(const MyDbUtil&) = delete;
    MyDbUtil& operator=(const MyDbUtil&) = delete;

    [[nodiscard]] const std::string& getPath() const { return path_; }

    // [SECTION] Connection handling
    // Opens the database file. `name` "game.db" (or this database's own file
    // name) opens getPath(); any other name switches this object to that
    // file in the same folder. SQLITE_OK when opened or
    // already open, else the SQLite result code. Descrambles a file that
    // does not begin with "SQL" first; moves aside a file that is not a
    // database and opens a new one in its place.
    int openDB(const std::string& name = kFileName);
    // Closes the connection; then, when the file begins with "SQL",
    // scrambles it. Deferred to the end of a running transaction.
    void closeDb();
    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    // False while the open connection is the read-only copy of a save that
    // cannot be written.
    [[nodiscard]] bool isSaving() const { return db_ != nullptr && !unsaved_; }
    // Runs one of the game's own statements (opening the database when
    // closed). The SQLite result code; failures set the last error.
    int exeSql(const std::string& statement);
    // Runs "delete from <name>" for one of the game's own tables; refuses
    // (false, and a debug line) any other name.
    bool clearTable(const std::string& name);
    [[nodiscard]] const std::string& getLastError() const { return lastError_; }
    // A statement on the open connection (it does not open one); its
    // failures become getLastError() and a debug line naming `what`.
    [[nodiscard]] DbStatement prepare(const std::string& sql, const char* what = "statement");

    // One transaction around many writes (seeding a new database pays one
    // journal sync instead of one per row). Nested calls count; the
    // outermost commit commits. rollbackTransaction() abandons the whole
    // transaction. A close asked for meanwhile happens at the end.
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    [[nodiscard]] bool inTransaction() const { return transactionDepth_ > 0; }

    // Test hook: called after every statement that changes the file (an
    // insert, update or delete, the start and the end of a transaction),
    // with the statement's text, while the connection is still open. A test
    // copies the file there to see what a process stopped at that point
    // leaves on the disk. An empty function (the default) removes it. Not
    // thread-safe; tests only.
    using WriteHook = std::function<void(const std::string& statement)>;
    static void setWriteHook(WriteHook hook);

    // [SECTION] Column readers
    // The value of the result column called `name` of the current row; 0,
    // 0.0 or "" when there is no such column (or its text is null).
    [[nodiscard]] static int getInt(sqlite3_stmt* stmt, int columnCount, const char* name);
    [[nodiscard]] static double getFloat(sqlite3_stmt* stmt, int columnCount, const char* name);
    [[nodiscard]] static std::string getText(sqlite3_stmt* stmt, int columnCount, const char* name);
    // Every character is a decimal digit (so also true for "").
    [[nodiscard]] static bool isNumber(const std::string& text);

    // [SECTION] Row readers
    // Lists: none when the table has no rows or the query fails.
    [[nodiscard]] std::optional<fw::Vector<MyGeneralAttribute>> getGeneral();
    [[nodiscard]] std::optional<fw::Vector<MySoliderAttribute>> getSolider();
    [[nodiscard]] std::optional<fw::Vector<EnemyAttribute>> getEnemy();
    [[nodiscard]] std::optional<fw::Vector<MyResourceAttribute>> getResource();
    // Each item is of the kind of its stored type.
    [[nodiscard]] std::optional<fw::Vector<EquipmentBaseAttribute>> getEquip();
    [[nodiscard]] std::optional<fw::Vector<MySkillAttribute>> getSkill();
    [[nodiscard]] std::optional<fw::Vector<MensSkill>> getMensSkill();
    [[nodiscard]] std::optional<fw::Vector<GeneralsEquip>> getGeneralsEquip();
    [[nodiscard]] std::optional<fw::Vector<EquipsAddition>> getEquipsAddition();
    [[nodiscard]] std::optional<fw::Vector<LevelResultData>> getEndLevelInfo();
    // The last row, or none.
    [[nodiscard]] std::optional<OtherData> getOther();
    // The last row with its balance unprotected, or none. Closes after.
    [[nodiscard]] std::optional<GlobleData> getGloble();
    // The last row (a new record held by the caller's RefPtr), or null.
    [[nodiscard]] fw::RefPtr<GameCount> getGameCount();
    // Ledger rows with their coin unprotected. Close after.
    [[nodiscard]] std::optional<fw::Vector<ConsumerRecords>> getAddRecords();
    [[nodiscard]] std::optional<fw::Vector<ConsumerRecords>> getConsumerRecords();
    // The stored data version; 0 when there is no row or the query fails.
    [[nodiscard]] int getSqlVersion();

    // [SECTION] Writers (true when the row was written; a skipped row is
    // false too)
    bool insertGeneral(const MyGeneralAttribute* general);
    bool insertSolider(const MySoliderAttribute* soldier);
    bool insertEnemy(const EnemyAttribute* enemy);
    bool insertResource(const MyResourceAttribute* resource);
    bool insertEquip(const EquipmentBaseAttribute* item);
    bool insertSkill(const MySkillAttribute* skill);
    bool insertMensSkill(int skillTypeId, int peopleId, int skillId);
    bool insertGeneralsEquip(const MyGeneralAttribute* general, const EquipmentBaseAttribute* item);
    bool insertEquipsAddition(const EquipsAddition* addition);
    bool insertEndLevelInfo(const LevelResultData* result);
    bool insertOther(const OtherData& other);
    // Skipped when the balance is below 1.
    bool insertGloble(const GlobleData& globle);
    // The row of a database seeded before whose row is gone (seededBefore):
    // written whatever the balance, as the first-start gift is not paid
    // again and the balance may be 0.
    bool reseedGloble(const GlobleData& globle);
    // Skipped unless coin > 0.
    bool insertAddRecords(const ConsumerRecords* record);
    // Skipped when coin is 0.
    bool insertConsumerRecords(const ConsumerRecords* record);
    bool insertGameCount(const GameCount* count);
    bool insertSqlVersion(int version);

    // These open first and close after.
    bool updateGeneral(const MyGeneralAttribute* general);
    bool updateSolider(const MySoliderAttribute* soldier);
    bool updateEquip(const EquipmentBaseAttribute* item);
    bool updateEndLevelInfo(const LevelResultData* result);
    bool updateGloble(const GlobleData& globle);
    bool updateGameCount(const GameCount* count);
    bool updateSqlVersion(int version);
    bool deleteGeneralsEquip(const MyGeneralAttribute* general, const EquipmentBaseAttribute* item);
    bool deleteAddRecords(const ConsumerRecords* record);
    bool deleteConsumerRecords(const ConsumerRecords* record);
    bool deleteGeneral();
    bool deleteSolider();
    bool deleteEquip();
    bool deleteMensSkill();
    bool deleteEquipsAddition();

    // True when this database was seeded by an earlier start: a table of
    // the game holds a row, or a damaged file was moved aside beside it
    // (see openDB). False for a database never written (a first start).
    [[nodiscard]] bool seededBefore();

    // Opens the database, empties the seven snapshot tables, closes it.
    // (Their rows are written and read by the battle's RunningTables.)
    void clearAllRunning();

private:
    // Brings snapshot tables of an older layout to the current one, their
    // rows carried over (creation, inside its transaction).
    void upgradeRunningTables();
    // Adds the snapshot columns a table lacks (kSnapshotClockColumns).
    void addSnapshotColumns();

    void createTables();
    [[nodiscard]] bool ensureOpen();
    [[nodiscard]] int openFile();
    [[nodiscard]] std::string whyNotWritable() const;
    [[nodiscard]] bool prepareFileForOpen(std::string& whyUnsaved, bool& notDatabase);
    [[nodiscard]] int openUnsaved(const std::string& why);
    [[nodiscard]] bool passesQuickCheck();
    [[nodiscard]] int recoverDamaged(const char* why);
    std::string moveAside(const char* why);
    [[nodiscard]] int probe();
    void scrambleAtRest();
    void closeIfDue(bool closes);

    std::string path_;       // the database file
    sqlite3* db_ = nullptr;  // open connection, or none
    std::string lastError_;
    int transactionDepth_ = 0;
    bool closePending_ = false;  // closeDb() asked for inside a transaction
    bool checked_ = false;       // the file passed SQLite's quick check in this process
    bool unsaved_ = false;       // db_ is a read-only copy in memory; the file is not touched
    bool toldUnsaved_ = false;   // the player was told that progress is not saved
    bool descrambledHere_ = false;  // this open wrote the file plain (it was scrambled at rest)
};
