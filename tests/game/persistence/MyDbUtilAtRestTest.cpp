// Scrambling at rest, the atomic write-back, damaged files and the schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "DbTestSupport.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/MyDbUtil.h"
#include "game/persistence/MyDbUtilSchema.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// Directory iteration comes in no fixed order, so the names are sorted; a test can then compare
// the result with a literal list.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Names of the save files moved aside, found by prefix. Journals moved along with them are left
// out, so one damaged save counts as one entry whether or not it had a journal.
std::vector<std::string> damagedCopies(const std::string& dir) {
    std::vector<std::string> out;
    for (const std::string& n : filesIn(dir)) {
        if (n.rfind("game.db.damaged-", 0) == 0 && n.find("-journal") == std::string::npos) out.push_back(n);
    }
    return out;
}

class MyDbUtilAtRestTest : public ::testing::Test {
protected:
    // The hook belongs to AtomicFile, not to the fixture, and a failing ASSERT leaves a test body
    // early. Without this reset the write-backs of later tests would fail too.
    void TearDown() override { AtomicFile::setFailureHook({}); }
    swtest::TempDir dir;
    // Initialized from dir, so it has to stay declared after it.
    std::string path = dir.file("game.db");
};

TEST_F(MyDbUtilAtRestTest, ScrambledAfterCloseAndPlainWhileOpen) {
    {
        MyDbUtil db(path);
        // Constructing the object has already created the file and closed it again: it exists on
        // disk although nothing is open.
        EXPECT_FALSE(db.isOpen());
        ASSERT_TRUE(fs::exists(path));
        EXPECT_FALSE(dbtest::beginsWithSql(path)) << "a clean close scrambles the file";
        const std::string scrambled = swtest::readFile(path);

        ASSERT_EQ(db.openDB(), SQLITE_OK);
        EXPECT_TRUE(dbtest::beginsWithSql(path)) << "plain while open";
        // toggled() on the bytes saved before the open gives exactly the file now on disk, so
        // opening changed nothing but the scrambling. This has to be compared before the insert
        // below alters the file.
        EXPECT_EQ(swtest::readFile(path), dbtest::toggled(scrambled)) << "the scrambler is its own inverse";
        EXPECT_TRUE(db.insertSqlVersion(3));
        db.closeDb();
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(dbtest::beginsWithSql(path));
    }
    // The first object is gone by now, so the 3 can only come from the scrambled file.
    MyDbUtil again(path);
    EXPECT_EQ(again.getSqlVersion(), 3);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"game.db"})
        << "no temporary or journal file is left";
}

TEST_F(MyDbUtilAtRestTest, EveryTableIsCreatedWithItsStatementVerbatim) {
    MyDbUtil db(path);
    // db is closed after construction, so the file is scrambled here; query() descrambles into a
    // copy and leaves the original alone.
    const auto rows = dbtest::query(path, "select name, sql from sqlite_master where type='table'");
    std::map<std::string, std::string> stored;
    for (const auto& r : rows) stored[r[0]] = r[1];
    std::vector<const char*> all(game_db_schema::kSettingTables.begin(),
                                 game_db_schema::kSettingTables.end());
    all.insert(all.end(), game_db_schema::kSnapshotTables.begin(), game_db_schema::kSnapshotTables.end());
    // Fixes the number of tables, since the loop below checks only what the two lists hold and
    // would not notice an entry dropped from them.
    ASSERT_EQ(all.size(), 23u);
    for (const char* create : all) {
        // SQLite keeps the statement's text from the table name on.
        const std::string text = create;
        // Only the length of this prefix is used, so each statement has to start with exactly this
        // text; other spacing would shift the cut and give a wrong table name.
        const std::string afterPrefix = text.substr(std::string("create table if not exists ").size());
        const std::string name = afterPrefix.substr(0, afterPrefix.find_first_of(" ("));
        ASSERT_TRUE(stored.count(name)) << name;
        // Columns added later follow it, as "alter table" writes them.
        std::string expected = afterPrefix;
        // Each added column goes in front of the last character, which has to be the closing
        // parenthesis. For example "t (a int)" with column b declared "int" becomes "t (a int, b
        // int)"; several columns for one table follow in list order.
        for (const game_db_schema::SnapshotColumn& c : game_db_schema::kSnapshotClockColumns) {
            if (name == c.table)
                expected.insert(expected.size() - 1, std::string(", ") + c.column + " " + c.declaration);
        }
        const std::string& sql = stored[name];
        // SQLite writes its own "CREATE TABLE " in front of the name, so the comparison starts at
        // the name.
        EXPECT_EQ(sql.substr(sql.find(name)), expected) << name;
    }
}

// A file that already begins with "SQL" is used without descrambling and is not taken for damaged;
// the next close scrambles it like any other.
TEST_F(MyDbUtilAtRestTest, PlainFileOpensUnchanged) {
    dbtest::rawExec(
        path,
        "create table tb_sql_version (version int primary key); insert into tb_sql_version values (3);");
    ASSERT_TRUE(dbtest::beginsWithSql(path));
    MyDbUtil db(path);
    EXPECT_EQ(db.getSqlVersion(), 3);
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
    db.closeDb();
    EXPECT_FALSE(dbtest::beginsWithSql(path));
}

// SQLite treats a file of zero bytes as an empty database, so it must be filled with tables and
// not moved aside.
TEST_F(MyDbUtilAtRestTest, EmptyFileIsANewDatabase) {
    swtest::writeFile(path, "");
    MyDbUtil db(path);
    EXPECT_TRUE(db.insertSqlVersion(2));
    EXPECT_EQ(db.getSqlVersion(), 2);
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
}

TEST_F(MyDbUtilAtRestTest, DamagedFilesAreMovedAsideAndANewDatabaseStarts) {
    std::string validPlain;
    {
        const std::string other = dir.file("other.db");
        dbtest::rawExec(other, "create table t (a); insert into t values (1);");
        validPlain = swtest::readFile(other);
        fs::remove(other);
    }
    std::string otherKey = validPlain;
    // The text has 12 characters, so i % 12 goes from 0 to 11 and starts over without reaching the
    // terminating null.
    for (std::size_t i = 0; i < otherKey.size(); ++i) otherKey[i] ^= "another-key!"[i % 12];
    std::string plainGarbage = "SQLite format 3";
    // SQLite's header string is 16 bytes, the 15 characters above and a null, which has to be
    // added separately because assigning the literal stops before it.
    plainGarbage.push_back('\0');
    plainGarbage += std::string(4000, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        // Found before SQLite sees the file, so its journal is moved with
        // it; a plain file is judged by SQLite, which drops a bad journal.
        bool journalKept;
    };
    const Case cases[] = {
        {"text", "this is not a database at all", true},
        {"scrambled with another key", otherKey, true},
        {"plain header, garbage body", plainGarbage, false},
        {"scrambled garbage", dbtest::toggled(std::string(5000, 'q')), true},
    };
    for (const Case& c : cases) {
        // A folder for each case, so that exactly one damaged copy can be expected in it.
        swtest::TempDir d;
        const std::string p = d.file("game.db");
        swtest::writeFile(p, c.bytes);
        swtest::writeFile(p + "-journal", "stale journal");
        {
            // Declared before db so that messages logged while the constructor opens the file are
            // captured too.
            fw::LogCapture log;
            MyDbUtil db(p);
            EXPECT_TRUE(db.insertSqlVersion(3)) << c.what;
            EXPECT_EQ(db.getSqlVersion(), 3) << c.what;
            EXPECT_TRUE(log.has("DB", "damaged")) << c.what;
        }
        const auto moved = damagedCopies(d.path());
        ASSERT_EQ(moved.size(), 1u) << c.what;
        EXPECT_EQ(swtest::readFile(d.file(moved[0])), c.bytes)
            << c.what << ": the player's file is kept as it was";
        if (c.journalKept) {
            EXPECT_EQ(swtest::readFile(d.file(moved[0]) + "-journal"), "stale journal") << c.what;
        }
        // A journal left under this name would be taken for the new database's own.
        EXPECT_FALSE(fs::exists(p + "-journal")) << c.what;
        MyDbUtil reopened(p);
        EXPECT_EQ(reopened.getSqlVersion(), 3) << c.what;
        EXPECT_EQ(damagedCopies(d.path()).size(), 1u) << c.what << ": the new database is not damaged";
    }
}

// Every step of the write-back fails in turn, in both directions (the
// descrambling at open and the scrambling at close); the file on disk must
// be a readable database holding its rows every time.
TEST_F(MyDbUtilAtRestTest, InterruptedWriteBackAlwaysLeavesAReadableDatabase) {
    for (int step = 0; step < AtomicFile::kStepCount; ++step) {
        for (bool atClose : {true, false}) {
            const std::string where = std::string(AtomicFile::stepName(static_cast<AtomicFile::Step>(step))) +
                                      (atClose ? " at close" : " at open");
            swtest::TempDir d;
            const std::string p = d.file("game.db");
            {
                MyDbUtil db(p);
                ASSERT_TRUE(db.insertSqlVersion(3));
                db.closeDb();
            }
            auto failAt = [step](AtomicFile::Step s) { return static_cast<int>(s) == step; };
            {
                MyDbUtil db(p);  // creation opens and closes twice
                // Set only after construction, whose own write-backs would otherwise fail as well.
                if (!atClose) AtomicFile::setFailureHook(failAt);
                const int opened = db.openDB();
                AtomicFile::setFailureHook({});
                // Before the rename the old file stays: still scrambled when
                // the descrambling failed (the save is then read from a copy
                // and not written), still plain when the close's scrambling
                // did.
                const bool oldFileKept = step < static_cast<int>(AtomicFile::Step::SyncFolder);
                ASSERT_EQ(opened, SQLITE_OK) << where;
                // Only a failed descrambling that left the old file makes the save read-only. A
                // failure at SyncFolder during open still leaves a plain file that can be written.
                const bool saving = atClose || !oldFileKept;
                EXPECT_EQ(db.isSaving(), saving) << where;
                EXPECT_EQ(db.getSqlVersion(), 3) << where << ": the saved rows are seen either way";
                if (saving) {
                    ASSERT_TRUE(db.insertMensSkill(1, 2, 3)) << where;
                    if (atClose) AtomicFile::setFailureHook(failAt);
                    db.closeDb();
                    AtomicFile::setFailureHook({});
                    // Plain only if scrambling failed before the new file was in place. In the
                    // open case reaching this branch, the hook is cleared and the close scrambles
                    // normally.
                    EXPECT_EQ(dbtest::beginsWithSql(p), oldFileKept) << where;
                } else {
                    EXPECT_FALSE(db.insertMensSkill(1, 2, 3)) << where;
                    db.closeDb();
                    EXPECT_FALSE(dbtest::beginsWithSql(p)) << where;
                }
            }
            EXPECT_FALSE(fs::exists(AtomicFile::tempPathFor(p))) << where << ": temporary file removed";
            // Opened without a failure hook, from whichever form the file was left in, plain or
            // scrambled.
            MyDbUtil check(p);
            EXPECT_EQ(check.getSqlVersion(), 3) << where;
            EXPECT_TRUE(damagedCopies(d.path()).empty()) << where;
        }
    }
}

// Stands for a process that died while writing the temporary file: the name is already taken when
// the next write-back needs it.
TEST_F(MyDbUtilAtRestTest, LeftoverTemporaryFileDoesNotMatter) {
    {
        MyDbUtil db(path);
        ASSERT_TRUE(db.insertSqlVersion(3));
    }
    swtest::writeFile(AtomicFile::tempPathFor(path), "half written");
    MyDbUtil db(path);
    EXPECT_EQ(db.getSqlVersion(), 3);
}

TEST_F(MyDbUtilAtRestTest, SingletonLivesInTheWritableFolder) {
    // Has to come before the first getMyDbUtil(), as the shared object's path is expected in this
    // folder.
    fw::FileUtils::getInstance().setWritablePath(dir.path());
    MyDbUtil* db = MyDbUtil::getMyDbUtil();
    EXPECT_EQ(db, MyDbUtil::getMyDbUtil());
    EXPECT_EQ(db->getPath(), dir.path() + "/game.db");
    EXPECT_TRUE(fs::exists(dir.path() + "/game.db"));
    // Destroyed while the folder still exists; dir is removed only when the fixture goes.
    MyDbUtil::destroyMyDbUtil();
    EXPECT_EQ(MyDbUtil::s_shareDb, nullptr);
    fw::FileUtils::getInstance().setWritablePath("");
}

}  // namespace
