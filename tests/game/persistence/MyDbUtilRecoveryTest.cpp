// Saves that are damaged inside, saves that cannot be written, and saves
// reached through symbolic links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>

#include "DbTestSupport.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/app/Application.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace {

namespace fs = std::filesystem;

// The recovery and read-only tests look for this balance to tell the saved row from a default one.
constexpr int kDiamonds = 555;
constexpr int kLevelRows = 2000; // enough for the level results to fill several pages

// A save with a balance, many level results, ledger rows and a general,
// closed (so scrambled at rest).
void writeSave(const std::string& path) {
    MyDbUtil db(path);
    // One transaction spans all the inserts, since committing some two thousand rows one by one
    // would be slow.
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.insertGloble(GlobleData{1, 0, kDiamonds, 7}));
    for (int id = 1; id <= kLevelRows; ++id) {
        fw::RefPtr<LevelResultData> r = fw::RefPtr<LevelResultData>::adopt(new LevelResultData());
        // The ids run from 1 to 2000 without gaps, so the last id and the number of rows later
        // show which part of the table was read.
        r->id = r->level = id;
        r->star = 3;
        ASSERT_TRUE(db.insertEndLevelInfo(r));
    }
    for (int coin : {100, 40, 15}) {
        fw::RefPtr<ConsumerRecords> row = ConsumerRecords::create();
        row->coin = coin;
        row->content = "win level";
        ASSERT_TRUE(db.insertAddRecords(row));
    }
    fw::RefPtr<MyGeneralAttribute> g = MyGeneralAttribute::create();
    g->id = 1;
    g->key = "lord";
    ASSERT_TRUE(db.insertGeneral(g));
    ASSERT_TRUE(db.commitTransaction());
    db.closeDb();
}

// Zeroes, in the scrambled file, one page that holds rows of `table`: a
// leaf in the middle of it when it has several, else its only page.
int damagePageOf(const std::string& path, const std::string& table) {
    // SQLite's dbstat table lists the pages of each table, and the leaf pages are those that hold
    // rows.
    const auto pages = dbtest::query(path, "select pageno from dbstat where name = '" + table +
                                               "' and pagetype = 'leaf' order by pageno");
    const auto root = dbtest::query(path, "select rootpage from sqlite_master where name = '" + table + "'");
    const auto size = dbtest::query(path, "pragma page_size");
    EXPECT_FALSE(root.empty());
    // With five leaves this takes the third, so readable rows remain on both sides. Below three
    // leaves, or when dbstat gives no answer, the root page is used, which in a small table holds
    // all its rows.
    const int page = std::stoi(pages.size() >= 3 ? pages[pages.size() / 2][0] : root[0][0]);
    const std::size_t pageSize = std::stoul(size[0][0]);
    std::string plain = dbtest::toggled(swtest::readFile(path));
    // SQLite counts pages from 1, so page 3 of a file with 4096-byte pages starts at byte 8192.
    // The replacement has the same length, which keeps every other page in place.
    plain.replace((page - 1) * pageSize, pageSize, std::string(pageSize, '\0'));
    // The bytes are scrambled again, so the file still looks like an ordinary save at rest and the
    // damage shows only inside the database.
    swtest::writeFile(path, dbtest::toggled(plain));
    return page;
}

std::vector<std::string> damagedPaths(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("game.db.damaged-", 0) == 0) out.push_back(e.path().string());
    }
    return out;
}

class MyDbUtilRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { fw::Application::clearMessageBoxLog(); }
    void TearDown() override {
        AtomicFile::setFailureHook({});
        AtomicFile::setReplacedHook({});
        fw::AutoreleasePool::drainCurrent();
    }
    [[nodiscard]] static std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (const auto& box : fw::Application::messageBoxLog()) texts.push_back(box.text);
        return texts;
    }
    swtest::TempDir dir;
    std::string path = dir.file("game.db");
};

// A page of level results zeroed: the rows on it are lost, every other row
// is copied into a new database, and the player is told what came back.
// A page of a factory table zeroed: that table is left to be seeded again.
TEST_F(MyDbUtilRecoveryTest, DamagedSaveIsRebuiltFromEveryReadableRow) {
    struct Case {
        const char* table;
        bool someLevelsLost;
        bool generalKept;
    };
    for (const Case c : {Case{"tb_setting_endlevelinfo", true, true}, Case{"tb_setting_general", false, false}}) {
        SCOPED_TRACE(c.table);
        swtest::TempDir d;
        const std::string p = d.file("game.db");
        writeSave(p);
        damagePageOf(p, c.table);
        const std::string damagedBytes = swtest::readFile(p);
        fw::Application::clearMessageBoxLog();

        MyDbUtil db(p);
        const std::optional<GlobleData> globle = db.getGloble();
        ASSERT_TRUE(globle);
        EXPECT_EQ(globle->diamond, kDiamonds);
        EXPECT_EQ(globle->passedHurdle, 7);
        const auto gains = db.getAddRecords();
        ASSERT_TRUE(gains);
        EXPECT_EQ(gains->size(), 3u);
        const auto levels = db.getEndLevelInfo();
        ASSERT_TRUE(levels);
        const int kept = static_cast<int>(levels->size());
        if (c.someLevelsLost) {
            EXPECT_LT(kept, kLevelRows);
            EXPECT_GT(kept, kLevelRows / 2) << "rows after the damaged page are read too";
            EXPECT_EQ(levels->back()->id, kLevelRows);
        } else {
            EXPECT_EQ(kept, kLevelRows);
        }
        EXPECT_EQ(db.getGeneral().has_value(), c.generalKept);
        EXPECT_TRUE(db.insertSqlVersion(3)) << "the new database takes writes";
        db.closeDb();

        EXPECT_EQ(dbtest::query(p, "pragma quick_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
        const auto copies = damagedPaths(d.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(swtest::readFile(copies[0]), damagedBytes) << "the damaged file is kept as it was";
        const auto texts = boxes();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("damaged"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("diamonds and sound settings (1 entry)"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("level results (" + std::to_string(kept) + " entries"), std::string::npos)
            << texts[0];
        EXPECT_EQ(texts[0].find("Units, items and prices") != std::string::npos, !c.generalKept) << texts[0];
        EXPECT_NE(texts[0].find(fs::path(copies[0]).filename().string()), std::string::npos) << texts[0];

        MyDbUtil again(p);
        EXPECT_EQ(again.getGloble()->diamond, kDiamonds);
        EXPECT_EQ(boxes().size(), 1u) << "a sound file is not reported";
    }
}

// Damage that leaves no database SQLite can open -- the header, the first
// page, the file's end, the whole file -- still moves the file aside, keeps
// what can be read (a damaged header is repaired in a copy), and tells the
// player what came back and what was lost, in the game's language.
TEST_F(MyDbUtilRecoveryTest, UnreadableSaveIsMovedAsideSalvagedAndTold) {
    struct Case {
        const char* what;
        std::function<std::string(std::string plain)> damage;  // the plain image damaged
        bool plainOnDisk;                                       // left plain, as by a crash while open
        int diamonds;                                           // the balance that comes back, 0 for none
        int levelRows;                                          // level results that come back
        std::vector<std::string> told;                          // parts of the message
        const char* lang = "en";
    };
    const std::string nothing = "Nothing of your progress could be read. Lost: diamonds and sound settings, "
                                "level results, worn equipment, diamond gains waiting for upload";
    const std::string recoveredAll = "Recovered: level results (" + std::to_string(kLevelRows) +
                                     " entries), diamonds and sound settings (1 entry), diamond gains waiting for "
                                     "upload (3 entries). The damaged file";
    auto header = [](std::string p) { return p.replace(0, 100, std::string(100, '\xa5')); };
    const Case cases[] = {
        {"damaged header", header, false, kDiamonds, kLevelRows, {recoveredAll}},
        {"damaged header, plain on disk", header, true, kDiamonds, kLevelRows, {recoveredAll}},
        {"damaged header, Chinese", header, false, kDiamonds, kLevelRows,
         {"存档已损坏", "已恢复：关卡成绩（2000 条）、钻石和声音设置（1 条）、待上传的钻石收入（3 条）。损坏的文件"}, "cn"},
        {"damaged first page", [](std::string p) { return p.replace(100, 3996, std::string(3996, '\0')); }, false,
         0, 0, {nothing}},
        {"random bytes",
         [](std::string p) {
             for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<char>((i * 7919 + 13) >> 3);
             return p;
         },
         false, 0, 0, {nothing}},
        {"cut to 50 bytes", [](std::string p) { return p.substr(0, 50); }, false, 0, 0, {nothing}},
        {"nothing readable, Chinese", [](std::string p) { return p.substr(0, 50); }, false, 0, 0,
         {"你的进度都无法读取。已丢失：钻石和声音设置、关卡成绩"}, "cn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swtest::TempDir d;
        const std::string p = d.file("game.db");
        writeSave(p);
        const std::string damaged = c.damage(dbtest::toggled(swtest::readFile(p)));
        swtest::writeFile(p, c.plainOnDisk ? damaged : dbtest::toggled(damaged));
        const std::string damagedBytes = swtest::readFile(p);
        fw::Settings::instance().set("lang", c.lang);
        fw::Application::clearMessageBoxLog();
        {
            MyDbUtil db(p);
            const std::optional<GlobleData> globle = db.getGloble();
            EXPECT_EQ(globle ? globle->diamond : 0, c.diamonds);
            const auto levels = db.getEndLevelInfo();
            EXPECT_EQ(levels ? static_cast<int>(levels->size()) : 0, c.levelRows);
            EXPECT_TRUE(db.insertSqlVersion(3)) << "the new database takes writes";
        }
        fw::Settings::instance().unset("lang");
        EXPECT_EQ(dbtest::query(p, "pragma quick_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
        const auto copies = damagedPaths(d.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(swtest::readFile(copies[0]), damagedBytes) << "the damaged file is kept as it was";
        const auto& log = fw::Application::messageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].title, std::string(c.lang) == "cn" ? "存档已修复" : "Saved game repaired");
        for (const std::string& part : c.told) EXPECT_NE(log[0].text.find(part), std::string::npos) << log[0].text;
        EXPECT_NE(log[0].text.find(fs::path(copies[0]).filename().string()), std::string::npos) << log[0].text;
    }
}

// The level results count among what is lost when rows of levels passed
// are gone, even when their table reads to its end.
TEST_F(MyDbUtilRecoveryTest, LevelsPassedWithoutTheirRowsAreToldAsLost) {
    {
        MyDbUtil db(path);
        ASSERT_TRUE(db.insertGloble(GlobleData{1, 0, kDiamonds, 7}));
        fw::RefPtr<LevelResultData> r = fw::RefPtr<LevelResultData>::adopt(new LevelResultData());
        r->id = r->level = 1;
        r->star = 3;
        ASSERT_TRUE(db.insertEndLevelInfo(r));
        db.closeDb();
    }
    const std::string plain = dbtest::toggled(swtest::readFile(path));
    swtest::writeFile(path, dbtest::toggled(plain.substr(0, 100).replace(0, 16, 16, 'x') + plain.substr(100)));
    MyDbUtil db(path);
    EXPECT_EQ(db.getGloble()->passedHurdle, 7);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("level results (1 entry, some lost)"), std::string::npos) << boxes()[0];
}

// Saves that cannot be written back: read as they are, never changed, and
// the player told once why progress is not kept.
TEST_F(MyDbUtilRecoveryTest, UnwritableSaveIsReadOnlyAndToldOnce) {
    struct Case {
        const char* what;
        bool readable;
        const char* reason;
        std::function<void(const std::string&)> arrange;
    };
    const Case cases[] = {
        {"disk full", true, "write",
         [](const std::string&) {
             AtomicFile::setFailureHook([](AtomicFile::Step s) { return s == AtomicFile::Step::Write; });
         }},
        {"game.db a folder", false, "is a folder",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
        {"game.db a fifo", false, "not a regular file",
         [](const std::string& p) {
             fs::remove(p);
             ::mkfifo(p.c_str(), 0644);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swtest::TempDir d;
        const std::string p = d.file("game.db");
        writeSave(p);
        c.arrange(p);
        const std::string before = fs::is_regular_file(p) ? swtest::readFile(p) : std::string();
        fw::Application::clearMessageBoxLog();
        fw::LogCapture log;
        {
            MyDbUtil db(p);
            const std::optional<GlobleData> globle = db.getGloble();
            EXPECT_EQ(globle.has_value(), c.readable);
            if (globle) {
                EXPECT_EQ(globle->diamond, kDiamonds) << "the saved progress, not defaults";
            }
            EXPECT_FALSE(db.insertMensSkill(1, 2, 3));
            EXPECT_FALSE(db.updateGloble(GlobleData{1, 1, 1, 1}));
            EXPECT_EQ(db.openDB(), SQLITE_OK);
            EXPECT_FALSE(db.isSaving());
            db.closeDb();
        }
        AtomicFile::setFailureHook({});
        if (!before.empty()) {
            EXPECT_EQ(swtest::readFile(p), before) << "the file is left untouched";
        }
        EXPECT_FALSE(fs::exists(AtomicFile::tempPathFor(p)));
        const auto texts = boxes();
        ASSERT_EQ(texts.size(), 1u) << "told once over many opens";
        EXPECT_NE(texts[0].find("cannot be saved"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(c.reason), std::string::npos) << texts[0];
        EXPECT_TRUE(log.has("DB", "cannot be saved"));
        EXPECT_TRUE(damagedPaths(d.path()).empty()) << "an unwritable save is not taken for a damaged one";
    }
}

// A read-only data folder, for a user the permission applies to. As root
// (CI), whom permissions do not bind, the test runs itself again as the
// unprivileged "nobody": a copy of this test program in a folder that user
// can read, started through setpriv from the root folder.
TEST_F(MyDbUtilRecoveryTest, ReadOnlyFolderIsReadOnly) {
    if (::geteuid() == 0) {
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        const std::string self = dir.file("test-copy");
        fs::copy_file(fs::read_symlink("/proc/self/exe"), self);
        fs::permissions(self, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        const std::string out = dir.file("out.txt");
        const std::string cmd = "cd / && TMPDIR=/tmp setpriv --reuid=65534 --regid=65534 --clear-groups '" + self +
                                "' --gtest_filter=MyDbUtilRecoveryTest.ReadOnlyFolderIsReadOnly >'" + out +
                                "' 2>&1";
        const int status = std::system(cmd.c_str());
        const std::string report = swtest::readFile(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
        EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
        EXPECT_EQ(report.find("SKIPPED"), std::string::npos) << report;
        return;
    }
    writeSave(path);
    const std::string before = swtest::readFile(path);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        MyDbUtil db(path);
        EXPECT_EQ(db.getGloble()->diamond, kDiamonds);
        EXPECT_FALSE(db.insertSqlVersion(3));
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(swtest::readFile(path), before);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("cannot be written"), std::string::npos);
}

// game.db as a symbolic link (relative, into another folder; or dangling):
// the link stays a link, its target is written and scrambled at rest.
TEST_F(MyDbUtilRecoveryTest, SaveThroughASymbolicLinkWritesTheTarget) {
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a save");
        swtest::TempDir d;
        fs::create_directory(d.file("real"));
        fs::create_directory(d.file("data"));
        const std::string target = d.file("real/saved.db");
        const std::string link = d.file("data/game.db");
        if (!dangling) writeSave(target);
        // A relative link is resolved from the folder that holds it, here data, and not from the
        // working directory. In the dangling case the folder real exists but saved.db does not, so
        // the first write has to create it.
        fs::create_symlink("../real/saved.db", link);
        {
            MyDbUtil db(link);
            if (!dangling) {
                EXPECT_EQ(db.getGloble()->diamond, kDiamonds);
            }
            EXPECT_TRUE(db.insertSqlVersion(3));
            db.closeDb();
            // This write comes after the close and so opens the save a second time, checking that
            // the link is followed on each round and not just the first.
            EXPECT_TRUE(db.updateSqlVersion(4));
        }
        // A rename onto the link's own path would replace the link with a regular file and leave
        // the target stale, so the new file must be renamed over the target.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), "../real/saved.db");
        ASSERT_TRUE(fs::is_regular_file(target));
        EXPECT_FALSE(dbtest::beginsWithSql(target)) << "scrambled at rest";
        EXPECT_EQ(dbtest::query(target, "select version from tb_sql_version")[0][0], "4");
        // Temporary and journal files belong in the target's folder, where the rename stays within
        // one directory.
        for (const auto& e : fs::directory_iterator(d.file("data")))
            EXPECT_EQ(e.path().filename(), "game.db") << "nothing is written beside the link";
    }
}

// Each write-back that put its new file in place is announced with the file
// it replaced (through a link: the link's target), where storage that lives
// in memory is written back; one that failed at any step is not announced.
TEST_F(MyDbUtilRecoveryTest, WriteBacksInPlaceAreAnnounced) {
    std::vector<std::string> seen;
    AtomicFile::setReplacedHook([&](const std::string& p) { seen.push_back(p); });
    writeSave(path);  // the close scrambles the save at rest
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), path);

    seen.clear();
    fs::create_symlink(path, dir.file("link.db"));
    ASSERT_TRUE(AtomicFile::replace(dir.file("link.db"), "abc", 3));
    EXPECT_EQ(seen, std::vector<std::string>{path});

    for (int step = 0; step < AtomicFile::kStepCount; ++step) {
        const auto failing = static_cast<AtomicFile::Step>(step);
        SCOPED_TRACE(AtomicFile::stepName(failing));
        seen.clear();
        AtomicFile::setFailureHook([failing](AtomicFile::Step s) { return s == failing; });
        const bool replaced = AtomicFile::replace(path, "x", 1);
        // A failed folder sync leaves the new file in place: announced.
        EXPECT_EQ(replaced, failing == AtomicFile::Step::SyncFolder);
        EXPECT_EQ(seen.size(), replaced ? 1u : 0u);
    }
}

}  // namespace
