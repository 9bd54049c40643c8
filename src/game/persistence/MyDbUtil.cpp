/*
 * Keeps the game's tables in one SQLite file that is plain while a connection is open and
 * scrambled again when it closes. Column tables tie record fields to column names, and templates
 * build the SQL, the bound values and the row readers from them. Every read or write opens the
 * connection on demand; inserts leave it open, while updates and deletes close it. A close asked
 * for inside a transaction waits until the transaction ends. Opening also decides between normal
 * use, a read-only image in memory when the file cannot be written, and a rebuild when the file is
 * damaged.
 */
#include "game/persistence/MyDbUtil.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <variant>
#include <vector>

#include "game/persistence/AtomicFile.h"
#include "game/persistence/DbImage.h"
#include "game/persistence/DbSalvage.h"
#include "game/persistence/MyDbUtilSchema.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Application.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

// [SECTION] Index
//   Statements and bound values
//   Column tables (record field <-> column)
//   Singleton and lifecycle
//   Connection handling and scrambling at rest
//   Column readers
//   Row readers
//   Writers

namespace {
constexpr const char* kTag = "DB";
// All 16 bytes, the closing zero included, are compared after descrambling. The shorter "SQL" test
// only tells a plain file from a scrambled one.
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// stat follows symbolic links, so a dangling link counts as absent, as does any path stat cannot
// reach.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool beginsWithSql(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 'S' && bytes[1] == 'Q' && bytes[2] == 'L';
}

// Keeps the trailing slash and gives an empty text for a bare name, so that folder + name is a
// valid path in both cases: "saves/a.db" gives "saves/". AtomicFile::folderOf drops the slash.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

// [SECTION] Statements and bound values

using DbValue = std::variant<long long, double, std::string>;

// One prepared statement on the open connection; finalized when it dies.
// Errors go to the database's last error text.
class DbStatement {
public:
    // The connection must be open already. When the text does not compile, stmt_ stays null and
    // ok() is false; bind and step may then not be used.
    DbStatement(MyDbUtil& db, const std::string& sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db.db_, sql.c_str(), -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) fail(rc, sql.c_str());
    }
    // Must run before the connection is closed: sqlite3_close_v2 keeps a connection alive while a
    // statement is left on it, and the file would then be scrambled under an open connection.
    ~DbStatement() { sqlite3_finalize(stmt_); }
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    [[nodiscard]] bool ok() const { return stmt_ != nullptr; }
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

    // Parameters count from 1 and are filled in the order of `values`, which therefore has to
    // follow the order of the question marks in the SQL text.
    void bind(const std::vector<DbValue>& values) {
        int i = 1;
        for (const DbValue& v : values) {
            if (const long long* n = std::get_if<long long>(&v)) {
                sqlite3_bind_int64(stmt_, i, *n);
            } else if (const double* d = std::get_if<double>(&v)) {
                sqlite3_bind_double(stmt_, i, *d);
            } else {
                const std::string& s = std::get<std::string>(v);
                // SQLITE_TRANSIENT makes SQLite take its own copy, so `values` need not outlive
                // this call.
                sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            ++i;
        }
    }
    // SQLITE_ROW, SQLITE_DONE or an error (recorded).
    int step() {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc, sqlite3_sql(stmt_));
        return rc;
    }

private:
    void fail(int rc, const char* sql) {
        // Copied at once, because the next SQLite call on this connection may overwrite the text.
        db_.lastError_ = sqlite3_errmsg(db_.db_);
        FW_LOGD(kTag, "statement failed (%d: %s): %.80s", rc, db_.lastError_.c_str(), sql ? sql : "");
    }
    MyDbUtil& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// [SECTION] Column tables (record field <-> column)

namespace {

// Says which one of the three member pointers in a Column is set; the other two are null.
enum class ColumnKind { Int, Float, Text };

// One column name tied to one record field. Reading looks the name up in the result row, and
// writing puts it into the SQL text. A name the table lacks therefore reads as 0 or empty text
// without an error, but makes an insert or update fail to compile.
template <class R>
struct Column {
    const char* name;
    ColumnKind kind;
    int R::*intField;
    float R::*floatField;
    std::string R::*textField;
};

// The overload picked by the field's type sets the kind. Callers name R explicitly so that a
// pointer to a field inherited from a base class converts to a pointer into R; deduction would
// settle on the base class instead.
template <class R>
Column<R> col(const char* n, int R::*f) {
    return {n, ColumnKind::Int, f, nullptr, nullptr};
}
template <class R>
Column<R> col(const char* n, float R::*f) {
    return {n, ColumnKind::Float, nullptr, f, nullptr};
}
template <class R>
Column<R> col(const char* n, std::string R::*f) {
    return {n, ColumnKind::Text, nullptr, nullptr, f};
}

// The column set every people table starts with.
template <class R>
std::vector<Column<R>> peopleColumns() {
    // These 33 columns come first in the general, soldier, enemy and resource tables. A column
    // added here is at once part of the inserts of all four, so each of those tables must have it.
    return {
        col<R>("id", &R::id),
        col<R>("key", &R::key),
        col<R>("name", &R::name),
        col<R>("description", &R::description),
        col<R>("attackType", &R::attackType),
        col<R>("coinMin", &R::coinMin),
        col<R>("coinMax", &R::coinMax),
        col<R>("skillId", &R::skillId),
        col<R>("unlockValue", &R::unlockValue),
        col<R>("nowLevel", &R::nowLevel),
        col<R>("attackSpeed", &R::attackSpeed),
        col<R>("attackRange", &R::attackRange),
        col<R>("attackDamage", &R::attackDamage),
        col<R>("hp", &R::hp),
        col<R>("moveSpeed", &R::moveSpeed),
        col<R>("crit", &R::crit),
        col<R>("attackSpeedRun", &R::attackSpeedRun),
        col<R>("attackRangeRun", &R::attackRangeRun),
        col<R>("attackDamageRun", &R::attackDamageRun),
        col<R>("hpRun", &R::hpRun),
        col<R>("moveSpeedRun", &R::moveSpeedRun),
        col<R>("critRun", &R::critRun),
        col<R>("walkImage", &R::walkImage),
        col<R>("attackImage", &R::attackImage),
        col<R>("attackEffectImage", &R::attackEffectImage),
        col<R>("lock", &R::lock),
        col<R>("coinLv2", &R::coinLv2),
        col<R>("coinLv3", &R::coinLv3),
        col<R>("rateLv2", &R::rateLv2),
        col<R>("rateLv3", &R::rateLv3),
        col<R>("runTime", &R::runTime),
        col<R>("attrackTime", &R::attrackTime),
        col<R>("attrackEffectTime", &R::attrackEffectTime),
    };
}

// `head` is taken by value and extended, so the caller's shared list is not changed.
template <class R>
std::vector<Column<R>> withTail(std::vector<Column<R>> head, std::initializer_list<Column<R>> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The single source for a record type's insert text, update text, bound values and row reader,
// which keeps their column orders in step.
template <class R>
struct Table {
    const char* name;
    std::vector<Column<R>> columns;  // the table's columns in order (expansion columns left out)
};

using G = MyGeneralAttribute;
// Built at the first call and kept for the rest of the run, so the references handed out stay
// valid. The other table functions work the same way. Here 33 shared columns and 7 of its own make
// 40.
const Table<G>& generalTable() {
    static const Table<G> t{
        "tb_setting_general",
        withTail<G>(peopleColumns<G>(),
                    {col<G>("photo", &G::photo), col<G>("bigPhoto", &G::bigPhoto), col<G>("level", &G::level),
                     col<G>("leaderShip", &G::leaderShip), col<G>("experience", &G::experience),
                     col<G>("currentHp", &G::currentHp), col<G>("leaderShipRun", &G::leaderShipRun)})};
    return t;
}

using S = MySoliderAttribute;
const Table<S>& soldierTable() {
    static const Table<S> t{
        "tb_setting_solider",
        withTail<S>(peopleColumns<S>(),
                    {col<S>("photo", &S::photo), col<S>("currentHp", &S::currentHp), col<S>("x", &S::x),
                     col<S>("y", &S::y), col<S>("level", &S::level), col<S>("hpIncrease", &S::hpIncrease),
                     col<S>("hpLastTime", &S::hpLastTime), col<S>("proLastTime", &S::proLastTime)})};
    return t;
}

using En = EnemyAttribute;
const Table<En>& enemyTable() {
    static const Table<En> t{
        "tb_setting_enemy",
        withTail<En>(peopleColumns<En>(),
                     {col<En>("photo", &En::photo), col<En>("uniquely", &En::uniquely),
                      col<En>("currentHp", &En::currentHp), col<En>("x", &En::x), col<En>("y", &En::y),
                      col<En>("node", &En::node), col<En>("bigWayId", &En::bigWayId),
                      col<En>("smallWayId", &En::smallWayId)})};
    return t;
}

using Rs = MyResourceAttribute;
const Table<Rs>& resourceTable() {
    static const Table<Rs> t{
        "tb_setting_resource",
        withTail<Rs>(peopleColumns<Rs>(),
                     {col<Rs>("currentHp", &Rs::currentHp), col<Rs>("x", &Rs::x), col<Rs>("y", &Rs::y),
                      col<Rs>("level", &Rs::level), col<Rs>("hpIncrease", &Rs::hpIncrease),
                      col<Rs>("hpLastTime", &Rs::hpLastTime), col<Rs>("proLastTime", &Rs::proLastTime)})};
    return t;
}

using Eq = EquipmentBaseAttribute;
// An item is identified by id and type together; updateEquip uses both in its where clause.
const Table<Eq>& equipTable() {
    static const Table<Eq> t{
        "tb_setting_equip",
        {col<Eq>("id", &Eq::id), col<Eq>("type", &Eq::type), col<Eq>("name", &Eq::name),
         col<Eq>("description", &Eq::description), col<Eq>("key", &Eq::key),
         col<Eq>("unlockValue", &Eq::unlockValue), col<Eq>("lock", &Eq::lock), col<Eq>("damage", &Eq::damage),
         col<Eq>("attrackRange", &Eq::attrackRange), col<Eq>("leaderShip", &Eq::leaderShip),
         col<Eq>("addAttrackSpeed", &Eq::addAttrackSpeed), col<Eq>("lives", &Eq::lives),
         col<Eq>("skillCoolTimePercent", &Eq::skillCoolTimePercent), col<Eq>("switchGold", &Eq::switchGold),
         col<Eq>("addExperience", &Eq::addExperience), col<Eq>("range", &Eq::range),
         col<Eq>("addCrystalGet", &Eq::addCrystalGet)}};
    return t;
}

using Sk = MySkillAttribute;
// In the column order of the skill writer.
const Table<Sk>& skillTable() {
    static const Table<Sk> t{
        "tb_setting_skill",
        {col<Sk>("id", &Sk::id), col<Sk>("key", &Sk::key), col<Sk>("name", &Sk::name),
         col<Sk>("description", &Sk::description), col<Sk>("enName", &Sk::enName),
         col<Sk>("enDes", &Sk::enDes), col<Sk>("attrackRange", &Sk::attrackRange),
         col<Sk>("attrackType", &Sk::attrackType), col<Sk>("continueTime", &Sk::continueTime),
         col<Sk>("coolingTime", &Sk::coolingTime), col<Sk>("shapeType", &Sk::shapeType),
         col<Sk>("animationName", &Sk::animationName), col<Sk>("value", &Sk::value)}};
    return t;
}

using Ms = MensSkill;
const Table<Ms>& mensSkillTable() {
    static const Table<Ms> t{"tb_setting_mensskill",
                             {col<Ms>("skillTypeId", &Ms::skillTypeId), col<Ms>("peopleId", &Ms::peopleId),
                              col<Ms>("skillId", &Ms::skillId)}};
    return t;
}

using Ge = GeneralsEquip;
const Table<Ge>& generalsEquipTable() {
    static const Table<Ge> t{"tb_setting_generalsequip",
                             {col<Ge>("generalid", &Ge::generalid), col<Ge>("equiptypeid", &Ge::equiptypeid),
                              col<Ge>("equipid", &Ge::equipid)}};
    return t;
}

using Ad = EquipsAddition;
// The table name is spelled with three t's, and deleteEquipsAddition repeats that spelling by
// hand. The two must stay equal.
const Table<Ad>& additionTable() {
    static const Table<Ad> t{"tb_settting_equipsaddition",
                             {col<Ad>("equiptypeid", &Ad::equiptypeid), col<Ad>("equiptid", &Ad::equiptid),
                              col<Ad>("soliderId", &Ad::soliderId), col<Ad>("attributId", &Ad::attributId),
                              col<Ad>("value", &Ad::value)}};
    return t;
}

using Lr = LevelResultData;
const Table<Lr>& endLevelTable() {
    static const Table<Lr> t{
        "tb_setting_endlevelinfo",
        {col<Lr>("id", &Lr::id), col<Lr>("level", &Lr::level), col<Lr>("star", &Lr::star),
         col<Lr>("crown", &Lr::crown), col<Lr>("time", &Lr::time)}};
    return t;
}

using Gc = GameCount;
// Unlike the other tables, this one lists its expansion columns. updateGameCount writes its SQL by
// hand in this same order, so a change here has to be made there too.
const Table<Gc>& gameCountTable() {
    static const Table<Gc> t{"tb_game_count",
                             {col<Gc>("startTimes", &Gc::startTimes), col<Gc>("expansion1", &Gc::expansion1),
                              col<Gc>("expansion2", &Gc::expansion2), col<Gc>("expansion3", &Gc::expansion3),
                              col<Gc>("expansion4", &Gc::expansion4), col<Gc>("expansion5", &Gc::expansion5),
                              col<Gc>("expansion6", &Gc::expansion6)}};
    return t;
}

// The values come out in the order of `columns`, which is also the order in which insertSql and
// updateSql place their question marks.
template <class R>
std::vector<DbValue> valuesOf(const R& record, const std::vector<Column<R>>& columns) {
    std::vector<DbValue> values;
    values.reserve(columns.size());
    for (const Column<R>& c : columns) {
        switch (c.kind) {
            case ColumnKind::Int:
                values.emplace_back(static_cast<long long>(record.*(c.intField)));
                break;
            case ColumnKind::Float:
                values.emplace_back(static_cast<double>(record.*(c.floatField)));
                break;
            case ColumnKind::Text:
                values.emplace_back(record.*(c.textField));
                break;
        }
    }
    return values;
}

// Finds each value by column name, so the order of the columns in "select *" does not matter and
// extra columns in the table are ignored.
template <class R>
void readInto(R& record, sqlite3_stmt* stmt, const std::vector<Column<R>>& columns) {
    const int n = sqlite3_column_count(stmt);
    for (const Column<R>& c : columns) {
        switch (c.kind) {
            case ColumnKind::Int:
                record.*(c.intField) = MyDbUtil::getInt(stmt, n, c.name);
                break;
            case ColumnKind::Float:
                record.*(c.floatField) = static_cast<float>(MyDbUtil::getFloat(stmt, n, c.name));
                break;
            case ColumnKind::Text:
                record.*(c.textField) = MyDbUtil::getText(stmt, n, c.name);
                break;
        }
    }
}

// "insert into T (a, b) values (?, ?)"
template <class R>
std::string insertSql(const Table<R>& t) {
    // The id is among the columns, so the record's own id is stored and not one chosen by SQLite.
    std::string names, marks;
    for (const Column<R>& c : t.columns) {
        names += (names.empty() ? "" : ", ") + std::string(c.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "insert into " + std::string(t.name) + " (" + names + ") values (" + marks + ")";
}

// "update T set b=?, c=? where id=?[ and type=?]" over every column but id.
template <class R>
std::string updateSql(const Table<R>& t, const char* where) {
    std::string sets;
    for (const Column<R>& c : t.columns) {
        // Left out by the same test as in withoutId; if the two differed, every later value would
        // be bound one place off.
        if (std::strcmp(c.name, "id") == 0) continue;
        sets += (sets.empty() ? "" : ", ") + std::string(c.name) + "=?";
    }
    return "update " + std::string(t.name) + " set " + sets + " where " + where;
}

// Gives the columns whose values go with updateSql. For the equip table, 17 columns become 16
// values, and the keys id and type follow, which makes 18 parameters. The type is bound twice:
// once as a value and once as a key.
template <class R>
std::vector<Column<R>> withoutId(const std::vector<Column<R>>& columns) {
    std::vector<Column<R>> out;
    for (const Column<R>& c : columns) {
        if (std::strcmp(c.name, "id") != 0) out.push_back(c);
    }
    return out;
}

}  // namespace

// [SECTION] Singleton and lifecycle

MyDbUtil* MyDbUtil::s_shareDb = nullptr;

// The first call builds the object, and its constructor opens the file, creates the tables and
// closes it again. That first call can therefore show a message box about a damaged or unwritable
// save.
MyDbUtil* MyDbUtil::getMyDbUtil() {
    if (!s_shareDb) s_shareDb = new MyDbUtil(fw::FileUtils::getInstance().getWritablePath() + kFileName);
    return s_shareDb;
}

// Deleting rolls back a transaction still open and closes the file. A later getMyDbUtil starts
// with a new object, which checks the file again.
void MyDbUtil::destroyMyDbUtil() {
    delete s_shareDb;
    s_shareDb = nullptr;
}

MyDbUtil::MyDbUtil(const std::string& dbPath) : path_(dbPath) {
    createTables();
}

// The rollback has to come first: with a transaction open, closeDb would only note the wish to
// close and leave the connection open.
MyDbUtil::~MyDbUtil() {
    if (transactionDepth_ > 0) rollbackTransaction();
    closeDb();
}

void MyDbUtil::createTables() {
    // The settings tables, then the snapshot tables, in one transaction and
    // one open/close: a new file pays one journal sync and one scrambling.
    beginTransaction();
    // The first statement of the transaction has already opened the file. A statement that fails
    // is logged and the next ones still run.
    for (const char* sql : game_db_schema::kSettingTables) exeSql(sql);
    for (const char* sql : game_db_schema::kSnapshotTables) exeSql(sql);
    upgradeRunningTables();
    commitTransaction();
    closeDb();
}

// [SECTION] Connection handling and scrambling at rest

bool MyDbUtil::ensureOpen() {
    return openDB(kFileName) == SQLITE_OK;
}

int MyDbUtil::openDB(const std::string& name) {
    // An open connection is kept whatever name is asked for; another file needs a closeDb first.
    if (db_) return SQLITE_OK;
    const std::string folder = folderOf(path_);
    const std::size_t slash = path_.find_last_of('/');
    const std::string current = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // Another name moves path_ within the same folder. The default name does not move it back:
    // after "b.db" was opened in "/d/", the internal calls with kFileName go on using "/d/b.db".
    if (!name.empty() && name != current && name != kFileName) path_ = folder + name;
    // Checked before the file is prepared, because preparing rewrites it. The reason may also be
    // filled in by prepareFileForOpen, when the descrambled bytes cannot be written; both cases
    // then go on in memory.
    std::string why = whyNotWritable();
    if (why.empty() && !prepareFileForOpen(why)) return SQLITE_IOERR;
    if (!why.empty()) return openUnsaved(why);
    const int rc = openFile();
    // The check reads through the database, so it runs once per object and not at each of the many
    // reopens. The flag is set first, so the rebuilt file is not checked again either.
    if (rc == SQLITE_OK && !checked_) {
        checked_ = true;
        if (!passesQuickCheck()) return recoverDamaged();
    }
    return rc;
}

// An empty text means the file can be written. The link is resolved first so that the folder
// tested is the one where AtomicFile puts its temporary file and does its rename; that needs write
// and search rights on the folder as well as on the file.
std::string MyDbUtil::whyNotWritable() const {
    const std::string target = AtomicFile::resolveLinks(path_);
    const std::string folder = AtomicFile::folderOf(target);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder '" + folder + "' cannot be written (" + std::strerror(errno) + ")";
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return {};  // a new file
    if (S_ISDIR(st.st_mode)) return "'" + target + "' is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "'" + target + "' is not a regular file";
    if (::access(target.c_str(), R_OK | W_OK) != 0)
        return "'" + target + "' cannot be read and written (" + std::strerror(errno) + ")";
    return {};
}

// SQLite can only open the plain form, so a scrambled file is descrambled on disk first. True lets
// the opening go on: with `whyUnsaved` empty on the file itself, otherwise in memory. False means
// there is nothing that can be opened, and openDB reports an I/O error.
bool MyDbUtil::prepareFileForOpen(std::string& whyUnsaved) {
    if (!fileExists(path_)) return true;  // SQLite creates it
    std::optional<std::vector<std::uint8_t>> bytes = fw::FileUtils::readFile(path_);
    if (!bytes) {
        lastError_ = "cannot read " + path_;
        return false;
    }
    // SQLite takes an empty file as a new database. A file that is already plain, such as one
    // whose last close could not scramble it, is used as it stands.
    if (bytes->empty() || beginsWithSql(*bytes)) return true;
    // The same call scrambles and descrambles, so it must run exactly once here: a second pass
    // would bring the scrambled bytes back.
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes->data(), bytes->size());
    // The size is tested first, so that the comparison stays within the buffer.
    if (bytes->size() < sizeof kSqliteHeader ||
        std::memcmp(bytes->data(), kSqliteHeader, sizeof kSqliteHeader) != 0) {
        moveAside("it is not a database after descrambling");
        // When the bad file was moved, the path is free and SQLite creates a new database there.
        // When it is still in place, opening stops.
        return !fileExists(path_);
    }
    std::string why;
    // On failure the scrambled file is still whole on disk, so openUnsaved can read the player's
    // progress from it.
    if (!AtomicFile::replace(path_, bytes->data(), bytes->size(), &why)) {
        lastError_ = "cannot write the descrambled database " + path_;
        whyUnsaved = "the save could not be written (" + why + ")";
    }
    return true;
}

// Opens the save as an image in memory and leaves the file untouched. readPlain accepts both
// forms, so it does not matter whether the file was descrambled before this call. Without readable
// bytes the game gets an empty database.
int MyDbUtil::openUnsaved(const std::string& why) {
    std::string unreadable;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (fileExists(path_)) bytes = db_image::readPlain(path_, &unreadable);
    db_ = db_image::open(bytes ? *bytes : std::vector<std::uint8_t>(), true);
    // Tells closeDb to drop the image and not to scramble the file. It is cleared there, so each
    // reopening decides afresh whether the file can be written.
    unsaved_ = true;
    if (!db_) db_ = db_image::open({}, true);  // not a database either: nothing to show
    // With each read or write able to reopen the file, this path can run many times; the player is
    // told once per object.
    if (!toldUnsaved_) {
        toldUnsaved_ = true;
        const std::string read = bytes ? "The game goes on with the progress saved before"
                                       : "The saved progress cannot be read either (" + unreadable +
                                             "), so the game starts from the beginning";
        FW_LOGW(kTag, "'%s' cannot be saved: %s; it is left as it is and read only", path_.c_str(), why.c_str());
        const std::string text = "Your progress cannot be saved: " + why + ". " + read +
                                 "; what you win or buy now is lost when the game ends.";
        fw::Application::messageBox(text.c_str(), "Progress not saved");
    }
    return db_ ? SQLITE_OK : SQLITE_CANTOPEN;
}

// sqlite3_open_v2 succeeds without reading the file, so a file that is no database is noticed only
// by a first query. Counting the schema rows makes SQLite read the header and the schema.
int MyDbUtil::probe() {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, &error);
    if (rc != SQLITE_OK) lastError_ = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    return rc;
}

// quick_check answers with one row "ok" or with rows describing faults; the first row is enough to
// decide. It leaves out the comparison of indexes with their tables, which makes it faster than
// integrity_check. A check that cannot run counts as failed, with SQLite's error text as the
// result.
bool MyDbUtil::passesQuickCheck() {
    sqlite3_stmt* st = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db_, "pragma quick_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        result = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    if (result == "ok") return true;
    lastError_ = result;
    FW_LOGD(kTag, "'%s' fails its check: %.200s", path_.c_str(), result.c_str());
    return false;
}

// Makes at most two attempts. The first may find a file SQLite cannot read and move it aside; the
// second then creates a new one at the free path. Success leaves db_ open, and failure leaves it
// null.
int MyDbUtil::openFile() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = probe();
        if (rc == SQLITE_OK) return rc;
        if (db_) lastError_ = sqlite3_errmsg(db_);
        // SQLite can give a handle even when opening fails, and it must be released before the
        // file is renamed. A null handle is accepted.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        // Only these two codes speak of the content. A locked file or an I/O error must not cost
        // the player a good save, so such a file stays where it is.
        const bool damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
        if (!damaged || attempt > 0) {
            FW_LOGD(kTag, "cannot open '%s' (%d: %s)", path_.c_str(), rc, lastError_.c_str());
            return rc;
        }
        moveAside("SQLite cannot read it as a database");
        // The file could not be moved, so a second attempt would meet the same content.
        if (fileExists(path_)) return rc;
    }
    return SQLITE_CANTOPEN;
}

// Replaces a file that opens but fails its check: its bytes are read, the file is moved aside, a
// new database is created at the path, and the readable rows are copied into it. On success db_ is
// left open on the new file, so the caller of openDB goes on as after a normal opening.
int MyDbUtil::recoverDamaged() {
    // The damaged file, plain as it is while open, read before it is moved.
    std::optional<std::vector<std::uint8_t>> bytes = db_image::readPlain(path_);
    // Closed before the rename, so that no connection still works on the file that is put away.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    const std::string keptAs = moveAside("it fails SQLite's check");
    if (keptAs.empty()) {
        // It stays in place; the game reads what it can and writes nothing.
        return openUnsaved("the damaged save cannot be moved aside");
    }
    if (bytes) {
        // Kept scrambled, as the player's file was.
        std::vector<std::uint8_t> scrambled = *bytes;
        // The kept file was plain because it was open. If the replacement fails, the plain copy
        // simply stays, which is why the result is ignored.
        DataSecurity::getDataSecurity()->fileDecryBuf(scrambled.data(), scrambled.size());
        (void)AtomicFile::replace(keptAs, scrambled.data(), scrambled.size());
    }
    const int rc = openFile();
    if (rc != SQLITE_OK) return rc;
    // The tables must exist before the copying, since DbSalvage only inserts rows and gives up on
    // a table whose columns do not fit.
    for (const char* sql : game_db_schema::kSettingTables) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    for (const char* sql : game_db_schema::kSnapshotTables) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    std::vector<DbSalvage::Table> tables;
    // The source is the image in memory, opened read-only, so the salvage does not depend on the
    // file that was moved. When the bytes could not be read, the list stays empty and the message
    // says that nothing was recovered.
    if (sqlite3* damaged = bytes ? db_image::open(*bytes, true) : nullptr) {
        tables = DbSalvage::copy(damaged, db_);
        sqlite3_close(damaged);
    }
    // The player sees only the file name, not the whole path.
    const std::size_t slash = keptAs.find_last_of('/');
    const std::string text = DbSalvage::describe(tables, keptAs.substr(slash == std::string::npos ? 0 : slash + 1));
    FW_LOGW(kTag, "'%s' was damaged and rebuilt: %s", path_.c_str(), text.c_str());
    fw::Application::messageBox(text.c_str(), "Saved game repaired");
    return SQLITE_OK;
}

// Returns the new path, or an empty text when the rename failed and the file is still in place.
// Callers have to tell the two apart, because a new database can only be made once the path is
// free.
std::string MyDbUtil::moveAside(const char* why) {
    // Through a symbolic link the damaged file is the link's target.
    const std::string file = AtomicFile::resolveLinks(path_);
    const std::string stamp = fw::Clock::formatLocal(fw::Clock::nowMillis(), "%Y%m%d-%H%M%S");
    std::string target = file + ".damaged-" + stamp;
    // rename would overwrite an existing file, so a taken name gets a number:
    // "a.db.damaged-<stamp>", then the same with "-1", then "-2".
    for (int n = 1; fileExists(target); ++n) target = file + ".damaged-" + stamp + "-" + std::to_string(n);
    if (std::rename(file.c_str(), target.c_str()) != 0) {
        FW_LOGW(kTag, "'%s' is damaged (%s) and cannot be moved aside (%s); left in place", file.c_str(),
                why, std::strerror(errno));
        return {};
    }
    // A journal left by the old file must not be rolled into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string side = file + suffix;
        // The suffix goes after the new name, so the side files still belong to the kept database
        // by SQLite's naming rule.
        if (fileExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    FW_LOGW(kTag, "'%s' is damaged (%s); kept as '%s', starting a new database", file.c_str(), why,
            target.c_str());
    return target;
}

// Closing inside a transaction would lose its changes, so the wish is only noted;
// commitTransaction and rollbackTransaction carry it out at the end. This lets the updates and
// deletes ask for a close after each statement and still be grouped. Without an open connection
// the scrambling is still tried, which covers a file left plain earlier.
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
    // Only a plain file is scrambled. Since the same call works in both directions, running it on
    // a scrambled file would make it plain.
    if (!bytes || !beginsWithSql(*bytes)) return;
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes->data(), bytes->size());
    // A failure leaves the plain file whole, and prepareFileForOpen accepts that form at the next
    // opening.
    if (!AtomicFile::replace(path_, bytes->data(), bytes->size())) {
        FW_LOGD(kTag, "'%s' stays plain until the next close", path_.c_str());
    }
}

void MyDbUtil::closeIfDue(bool closes) {
    if (closes) closeDb();
}

// Opens the file when needed and leaves it open, so the caller decides when to close. The result
// is SQLite's code, either from the opening or from the statement.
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
    return rc;
}

// A table name cannot be bound as a parameter, so it goes into the SQL text, and only after it
// matched a name in the schema's list. The rows go and the table stays; the connection stays open.
bool MyDbUtil::clearTable(const std::string& name) {
    for (const char* table : game_db_schema::kTableNames) {
        if (name == table) return exeSql("delete from " + name) == SQLITE_OK;
    }
    FW_LOGD(kTag, "clearTable: '%s' is not a table of the game; refused", name.c_str());
    return false;
}

// SQLite does not nest "begin", so only the outermost call sends it and inner calls just count.
// Two begins and two commits take the depth through 1, 2, 1, 0, with one "begin" at the start and
// one "commit" at the end. Each call that returned true needs its own commit, unless a rollback
// ends them all.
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
    // For an inner level, true only means that the level was closed; nothing is on disk until the
    // outermost commit.
    if (--transactionDepth_ > 0) return true;
    const bool ok = exeSql("commit") == SQLITE_OK;
    // A failed commit can leave the transaction open in SQLite while the depth here is already 0,
    // so it is ended by a rollback to keep the two in step.
    if (!ok) exeSql("rollback");
    // Works only now that the depth is 0; before that, closeDb would defer itself again.
    if (closePending_) closeDb();
    return ok;
}

// Ends all levels at once, whatever the depth. An outer caller that commits afterwards finds depth
// 0 and gets false, which tells it that its changes are gone.
void MyDbUtil::rollbackTransaction() {
    if (transactionDepth_ == 0) return;
    transactionDepth_ = 0;
    exeSql("rollback");
    if (closePending_) closeDb();
}

// One transaction around the deletes means that the battle tables are emptied together. Called
// inside another transaction, it joins that one, and the final close waits for its end.
void MyDbUtil::clearAllRunning() {
    if (!ensureOpen()) return;
    beginTransaction();
    for (const char* table : game_db_schema::kSnapshotTableNames) clearTable(table);
    commitTransaction();
    closeDb();
}

// [SECTION] Column readers

namespace {
// Compares names exactly, upper and lower case included, and gives -1 for an unknown name, so the
// readers can fall back to a default.
int findColumn(sqlite3_stmt* stmt, int columnCount, const char* name) {
    if (!stmt || !name) return -1;
    for (int i = 0; i < columnCount; ++i) {
        const char* n = sqlite3_column_name(stmt, i);
        if (n && std::strcmp(n, name) == 0) return i;
    }
    return -1;
}
}  // namespace

// A missing column, an SQL NULL and a stored 0 all read as 0. SQLite converts other types, so the
// text "12" reads as 12.
int MyDbUtil::getInt(sqlite3_stmt* stmt, int columnCount, const char* name) {
    const int i = findColumn(stmt, columnCount, name);
    return i < 0 ? 0 : sqlite3_column_int(stmt, i);
}

double MyDbUtil::getFloat(sqlite3_stmt* stmt, int columnCount, const char* name) {
    const int i = findColumn(stmt, columnCount, name);
    return i < 0 ? 0.0 : sqlite3_column_double(stmt, i);
}

std::string MyDbUtil::getText(sqlite3_stmt* stmt, int columnCount, const char* name) {
    const int i = findColumn(stmt, columnCount, name);
    if (i < 0) return "";
    // Must be called before sqlite3_column_bytes: it converts the value to UTF-8 text, and the
    // byte count then refers to that text. SQL NULL gives a null pointer and so an empty text
    // here.
    const unsigned char* text = sqlite3_column_text(stmt, i);
    if (!text) return "";
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
}

// Accepts digits only, so "-5" and "1.5" are refused. An empty text passes, because no character
// fails the test.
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
    if (db.openDB() != SQLITE_OK) return false;
    DbStatement st(db, std::string("select * from ") + table);
    if (!st.ok()) return false;
    int rc = SQLITE_ROW;
    while ((rc = st.step()) == SQLITE_ROW) onRow(st.get());
    // An error in the middle gives false although earlier rows have already been handed over;
    // readList drops them, while the single-row readers keep the last one. The statement is
    // finalized on return, but the connection stays open.
    return rc == SQLITE_DONE;
}

// `make` sees the row before any field is filled, so it can choose the class of the record from
// it.
template <class R, class Make>
std::optional<fw::Vector<R>> readList(MyDbUtil& db, const Table<R>& table, Make make) {
    fw::Vector<R> list;
    const bool ok = eachRow(db, table.name, [&](sqlite3_stmt* stmt) {
        R* record = make(stmt);
        readInto(*record, stmt, table.columns);
        list.pushBack(record);
    });
    // A failed query and an empty table look the same to the caller; both mean that there is no
    // list to use.
    if (!ok || list.empty()) return std::nullopt;
    return list;
}

template <class R>
std::optional<fw::Vector<R>> readList(MyDbUtil& db, const Table<R>& table) {
    return readList(db, table, [](sqlite3_stmt*) { return R::create(); });
}

}  // namespace

// Leaves the connection open, as do the other list readers that only call readList, so several
// tables can be loaded in a row without descrambling the file each time. The caller closes it.
std::optional<fw::Vector<MyGeneralAttribute>> MyDbUtil::getGeneral() {
    return readList(*this, generalTable());
}
std::optional<fw::Vector<MySoliderAttribute>> MyDbUtil::getSolider() {
    return readList(*this, soldierTable());
}
std::optional<fw::Vector<EnemyAttribute>> MyDbUtil::getEnemy() {
    return readList(*this, enemyTable());
}
std::optional<fw::Vector<MyResourceAttribute>> MyDbUtil::getResource() {
    return readList(*this, resourceTable());
}
std::optional<fw::Vector<MySkillAttribute>> MyDbUtil::getSkill() {
    return readList(*this, skillTable());
}
std::optional<fw::Vector<MensSkill>> MyDbUtil::getMensSkill() {
    return readList(*this, mensSkillTable());
}
std::optional<fw::Vector<GeneralsEquip>> MyDbUtil::getGeneralsEquip() {
    return readList(*this, generalsEquipTable());
}
std::optional<fw::Vector<EquipsAddition>> MyDbUtil::getEquipsAddition() {
    return readList(*this, additionTable());
}
std::optional<fw::Vector<LevelResultData>> MyDbUtil::getEndLevelInfo() {
    return readList(*this, endLevelTable());
}

std::optional<fw::Vector<EquipmentBaseAttribute>> MyDbUtil::getEquip() {
    // createEquipmentOfType needs the type before the object exists, so that column is read first;
    // readInto then fills in all the columns, the type among them.
    return readList(*this, equipTable(), [](sqlite3_stmt* stmt) {
        return createEquipmentOfType(getInt(stmt, sqlite3_column_count(stmt), "type"));
    });
}

// The table is meant to hold one row; with more, the last one read wins. No row, or a failed
// opening, gives an empty result.
std::optional<OtherData> MyDbUtil::getOther() {
    std::optional<OtherData> last;
    eachRow(*this, "tb_setting_other", [&](sqlite3_stmt* stmt) {
        const int n = sqlite3_column_count(stmt);
        OtherData o;
        o.repairRate = static_cast<float>(getFloat(stmt, n, "repairRate"));
        o.sellRate = static_cast<float>(getFloat(stmt, n, "sellRate"));
        o.proTime = static_cast<float>(getFloat(stmt, n, "proTime"));
        o.proRate = static_cast<float>(getFloat(stmt, n, "proRate"));
        o.proPrice = static_cast<float>(getFloat(stmt, n, "proPrice"));
        last = o;
    });
    return last;
}

// The diamond amount is stored as encoded text and decoded here; globleValues does the opposite
// when writing. Unlike the plain list readers, this one closes the file when done. With several
// rows, the last one counts.
std::optional<GlobleData> MyDbUtil::getGloble() {
    std::optional<GlobleData> last;
    eachRow(*this, "tb_setting_globle", [&](sqlite3_stmt* stmt) {
        const int n = sqlite3_column_count(stmt);
        GlobleData g;
        g.music = getInt(stmt, n, "music");
        g.sound = getInt(stmt, n, "sound");
        g.diamond = DataSecurity::getDataSecurity()->decodeStoredAmount(getText(stmt, n, "diamond"));
        g.passedHurdle = getInt(stmt, n, "passedHurdle");
        last = g;
    });
    closeDb();
    return last;
}

// A null pointer means that there was no row, so callers have to test it before use.
fw::RefPtr<GameCount> MyDbUtil::getGameCount() {
    fw::RefPtr<GameCount> last;
    eachRow(*this, gameCountTable().name, [&](sqlite3_stmt* stmt) {
        last = GameCount::create();
        readInto(*last, stmt, gameCountTable().columns);
    });
    return last;
}

namespace {
// Shared by the two diamond ledgers, which have the same columns. The coin is decoded from its
// stored text, and the id read here is what the delete methods later use to find the row. The file
// is closed even when the query fails.
std::optional<fw::Vector<ConsumerRecords>> readLedger(MyDbUtil& db, const char* table) {
    fw::Vector<ConsumerRecords> list;
    const bool ok = eachRow(db, table, [&](sqlite3_stmt* stmt) {
        const int n = sqlite3_column_count(stmt);
        ConsumerRecords* r = ConsumerRecords::create();
        r->id = MyDbUtil::getInt(stmt, n, "id");
        r->coin = DataSecurity::getDataSecurity()->decodeStoredAmount(MyDbUtil::getText(stmt, n, "coin"));
        r->content = MyDbUtil::getText(stmt, n, "content");
        r->createTime = MyDbUtil::getText(stmt, n, "createTime");
        r->timestamp = MyDbUtil::getText(stmt, n, "timestamp");
        list.pushBack(r);
    });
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

// 0 stands for a table without a row as well as for a failed read.
int MyDbUtil::getSqlVersion() {
    int version = 0;
    eachRow(*this, "tb_sql_version",
            [&](sqlite3_stmt* stmt) { version = getInt(stmt, sqlite3_column_count(stmt), "version"); });
    return version;
}

// [SECTION] Writers

namespace {

// Prepares, binds and runs one statement; closes after when `closes`.
bool runWrite(MyDbUtil& db, const std::string& sql, const std::vector<DbValue>& values, bool closes) {
    // True means that the statement ran to its end, not that a row changed: an update or delete
    // that matches no row also gives true.
    bool ok = false;
    if (db.openDB() == SQLITE_OK) {
        // The inner block matters: it finalizes the statement before closeDb below, so the
        // connection really ends before the file is scrambled.
        DbStatement st(db, sql);
        if (st.ok()) {
            st.bind(values);
            ok = st.step() == SQLITE_DONE;
        }
    }
    if (closes) db.closeDb();
    return ok;
}

template <class R>
bool insertRow(MyDbUtil& db, const Table<R>& table, const R* record) {
    // Inserts pass `closes` as false, so a series of them runs on one connection and the file is
    // not rewritten after each. The caller has to call closeDb at the end.
    if (!record) {
        FW_LOGD(kTag, "insert into %s without a record; skipped", table.name);
        return false;
    }
    // One table per record type, so the text can be built once per type.
    static const std::string sql = insertSql(table);
    return runWrite(db, sql, valuesOf(*record, table.columns), false);
}

// Every column but id, then the key values of the where clause.
template <class R>
bool updateRow(MyDbUtil& db, const Table<R>& table, const R* record, const char* where,
               std::initializer_list<long long> keys) {
    if (!record) {
        FW_LOGD(kTag, "update of %s without a record; skipped", table.name);
        // Closes on this path too, so a caller can count on the file being closed after an update
        // whatever the outcome, unless a transaction is open.
        db.closeDb();
        return false;
    }
    // Built once per record type, from the `where` of the first call. A second update of the same
    // type with another clause would silently reuse the first one, so each type must keep to a
    // single clause.
    static const std::string sql = updateSql(table, where);
    static const std::vector<Column<R>> columns = withoutId(table.columns);
    std::vector<DbValue> values = valuesOf(*record, columns);
    // The keys belong at the end, because the where clause follows the set list in the SQL text.
    for (long long key : keys) values.emplace_back(key);
    return runWrite(db, sql, values, true);
}

// The id is not part of an insert. The amount is encoded in the form that decodeStoredAmount reads
// back in readLedger.
std::vector<DbValue> ledgerValues(const ConsumerRecords& r) {
    return {DataSecurity::getDataSecurity()->encaptyDataText(r.coin), r.content, r.createTime, r.timestamp};
}

// The order music, sound, diamond, passedHurdle must match the hand-written texts in both
// insertGloble and updateGloble.
std::vector<DbValue> globleValues(const GlobleData& g) {
    return {static_cast<long long>(g.music), static_cast<long long>(g.sound),
            DataSecurity::getDataSecurity()->encaptyDataText(g.diamond),
            static_cast<long long>(g.passedHurdle)};
}

}  // namespace

// A null record gives false and a log line, here and in the other inserts that go through
// insertRow.
bool MyDbUtil::insertGeneral(const MyGeneralAttribute* g) {
    return insertRow(*this, generalTable(), g);
}
bool MyDbUtil::insertSolider(const MySoliderAttribute* s) {
    return insertRow(*this, soldierTable(), s);
}
bool MyDbUtil::insertEnemy(const EnemyAttribute* e) {
    return insertRow(*this, enemyTable(), e);
}
bool MyDbUtil::insertResource(const MyResourceAttribute* r) {
    return insertRow(*this, resourceTable(), r);
}
bool MyDbUtil::insertEquip(const EquipmentBaseAttribute* item) {
    return insertRow(*this, equipTable(), item);
}
bool MyDbUtil::insertSkill(const MySkillAttribute* skill) {
    return insertRow(*this, skillTable(), skill);
}
bool MyDbUtil::insertEquipsAddition(const EquipsAddition* a) {
    return insertRow(*this, additionTable(), a);
}
bool MyDbUtil::insertEndLevelInfo(const LevelResultData* r) {
    return insertRow(*this, endLevelTable(), r);
}
bool MyDbUtil::insertGameCount(const GameCount* c) {
    return insertRow(*this, gameCountTable(), c);
}

bool MyDbUtil::insertMensSkill(int skillTypeId, int peopleId, int skillId) {
    return runWrite(*this,
                    "insert into tb_setting_mensskill (skillTypeId, peopleId, skillId) values (?, ?, ?)",
                    {static_cast<long long>(skillTypeId), static_cast<long long>(peopleId),
                     static_cast<long long>(skillId)},
                    false);
}

// Stores the general's id with the item's type and id; deleteGeneralsEquip needs the same three
// values to find the row.
bool MyDbUtil::insertGeneralsEquip(const MyGeneralAttribute* general, const EquipmentBaseAttribute* item) {
    if (!general || !item) return false;
    return runWrite(*this,
                    "insert into tb_setting_generalsequip (generalid, equiptypeid, equipid) values (?, ?, ?)",
                    {static_cast<long long>(general->id), static_cast<long long>(item->type),
                     static_cast<long long>(item->id)},
                    false);
}

bool MyDbUtil::insertOther(const OtherData& o) {
    return runWrite(
        *this,
        "insert into tb_setting_other (repairRate, sellRate, proTime, proRate, proPrice) values (?, ?, ?, "
        "?, ?)",
        {double(o.repairRate), double(o.sellRate), double(o.proTime), double(o.proRate), double(o.proPrice)},
        false);
}

bool MyDbUtil::insertGloble(const GlobleData& g) {
    // An amount of 0 or less is refused before the file is opened. updateGloble has no such limit,
    // so the amount can fall to 0 later.
    if (g.diamond < 1) return false;
    return runWrite(*this,
                    "insert into tb_setting_globle (music, sound, diamond, passedHurdle) values (?, ?, ?, ?)",
                    globleValues(g), false);
}

bool MyDbUtil::insertAddRecords(const ConsumerRecords* r) {
    // Gains have to be above 0, so 0 and negative amounts are not recorded.
    if (!r || r->coin <= 0) return false;
    return runWrite(*this,
                    "insert into tb_add_records (coin, content, createTime, timestamp) values (?, ?, ?, ?)",
                    ledgerValues(*r), false);
}

bool MyDbUtil::insertConsumerRecords(const ConsumerRecords* r) {
    // Only 0 is refused here; a negative amount is stored, unlike in insertAddRecords.
    if (!r || r->coin == 0) return false;
    return runWrite(
        *this, "insert into tb_consumer_records (coin, content, createTime, timestamp) values (?, ?, ?, ?)",
        ledgerValues(*r), false);
}

// Adds a row each time, so it is for the first version only; later changes go through
// updateSqlVersion.
bool MyDbUtil::insertSqlVersion(int version) {
    return runWrite(*this, "insert into tb_sql_version (version) values (?)",
                    {static_cast<long long>(version)}, false);
}

bool MyDbUtil::updateGeneral(const MyGeneralAttribute* g) {
    // The key is worked out before updateRow tests the record for null, hence the guard. The 0 is
    // never used, because updateRow then returns early.
    return updateRow(*this, generalTable(), g, "id=?", {static_cast<long long>(g ? g->id : 0)});
}

bool MyDbUtil::updateSolider(const MySoliderAttribute* s) {
    return updateRow(*this, soldierTable(), s, "id=?", {static_cast<long long>(s ? s->id : 0)});
}

bool MyDbUtil::updateEquip(const EquipmentBaseAttribute* e) {
    return updateRow(*this, equipTable(), e, "id=? and type=?",
                     {static_cast<long long>(e ? e->id : 0), static_cast<long long>(e ? e->type : 0)});
}

bool MyDbUtil::updateEndLevelInfo(const LevelResultData* r) {
    return updateRow(*this, endLevelTable(), r, "id=?", {static_cast<long long>(r ? r->id : 0)});
}

// There is no where clause, so every row of the table gets these values. On an empty table nothing
// is stored and the result is still true, so insertGloble has to come first.
bool MyDbUtil::updateGloble(const GlobleData& g) {
    return runWrite(*this, "update tb_setting_globle set music=?, sound=?, diamond=?, passedHurdle=?",
                    globleValues(g), true);
}

// Also without a where clause. The text is written out by hand because the table has no id to
// leave out or to search by; its order is that of gameCountTable().
bool MyDbUtil::updateGameCount(const GameCount* c) {
    if (!c) {
        closeDb();
        return false;
    }
    static const std::string sql =
        "update tb_game_count set startTimes=?, expansion1=?, expansion2=?, expansion3=?, expansion4=?, "
        "expansion5=?, expansion6=?";
    return runWrite(*this, sql, valuesOf(*c, gameCountTable().columns), true);
}

bool MyDbUtil::updateSqlVersion(int version) {
    return runWrite(*this, "update tb_sql_version set version=?", {static_cast<long long>(version)}, true);
}

// All three values must match, so other items of the same general stay. If the same triple was
// stored twice, both rows go.
bool MyDbUtil::deleteGeneralsEquip(const MyGeneralAttribute* general, const EquipmentBaseAttribute* item) {
    if (!general || !item) {
        closeDb();
        return false;
    }
    return runWrite(*this,
                    "delete from tb_setting_generalsequip where generalid=? and equiptypeid=? and equipid=?",
                    {static_cast<long long>(general->id), static_cast<long long>(item->type),
                     static_cast<long long>(item->id)},
                    true);
}

// Finds the row by the id that getAddRecords read. A record made in memory has no stored id yet
// and must be read back before it can be deleted.
bool MyDbUtil::deleteAddRecords(const ConsumerRecords* r) {
    if (!r) {
        closeDb();
        return false;
    }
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

// Empties the whole table but keeps it, then closes the file; the four deletes below do the same.
// To replace a table's content in one go, put the delete and the inserts into one transaction,
// which also holds back the close.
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
