/*
 * Checks a running game and its saved database for broken invariants and reports the first one as
 * text, with an empty string for none. Per-frame checks read the live model and running scene, and
 * carry their streak counters in members from one call to the next. The final check is static: it
 * looks at the model first, has the game close its database, then opens the file itself and
 * compares the decoded amounts with the model's balance. That order matters, since the file is
 * judged as it rests after the close.
 */
#include "driver/MonkeyChecks.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "game/app/Util.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/persistence/DbImage.h"
#include "game/persistence/MyDbUtil.h"
#include "game/records/LevelData.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/scene/Scene.h"
#include "platform/sched/Scheduler.h"

namespace driver {

namespace {

// More frames than this in a row is a broken invariant.
constexpr int kGraceFrames = 2;

// Looks only at direct children of the running scene, so a battle layer nested deeper does not
// count. A layer that is attached but not running does not count either.
bool battleOnStage() {
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (fw::Node* child : scene->getChildren()) {
        if (dynamic_cast<MainGameLayer*>(child) && child->isRunning()) return true;
    }
    return false;
}

// The limit is ten times the frozen constant rather than equality with it, so a scale close to the
// constant counts as frozen too.
bool frozen() {
    return fw::Director::getInstance()->getScheduler()->getTimeScale() <= Util::kFrozenTimeScale * 10;
}

// Runs `sql` on `db`, handing each row to `row`; false when it fails.
bool eachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    // A table or column that does not exist already fails here, which is how the callers notice a
    // missing table.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return true;
}

// A NULL column yields an empty string, because building a std::string from a null pointer is
// undefined.
std::string text(sqlite3_stmt* st, int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Each coin is stored as encoded text, so rows are decoded and added here instead of by SQL. `ok`
// is only ever lowered: the query stands left of the `&&`, so it runs even after an earlier
// failure.
long long ledgerSum(sqlite3* db, const char* table, bool& ok) {
    long long sum = 0;
    const std::string sql = std::string("select coin from ") + table;
    ok = eachRow(db, sql.c_str(),
                 [&](sqlite3_stmt* st) {
                     sum += DataSecurity::getDataSecurity()->decodeStoredAmount(text(st, 0));
                 }) &&
         ok;
    return sum;
}

}  // namespace

std::string MonkeyChecks::checkStoredGameDb(const std::string& path, int modelDiamond) {
    std::ifstream raw(path, std::ios::binary);
    char head[16] = {};
    if (!raw.read(head, sizeof head)) return "game.db cannot be read at '" + path + "'";
    // The literal has 15 characters, so comparing 16 bytes includes its closing zero, which is
    // also the last byte of SQLite's header string.
    if (std::memcmp(head, "SQLite format 3", 16) == 0)
        return "game.db is plain SQLite at rest (not scrambled)";
    std::string why;
    auto bytes = db_image::readPlain(path, &why);
    sqlite3* db = bytes ? db_image::open(*bytes, true) : nullptr;
    if (!db) return "game.db does not open (" + (why.empty() ? std::string("not a database") : why) + ")";
    std::string problem;
    // SQLite answers a sound file with the single row "ok", otherwise with rows that describe
    // damage; the last such row is the one reported.
    bool ok = eachRow(db, "pragma quick_check", [&](sqlite3_stmt* st) {
        if (text(st, 0) != "ok") problem = "game.db fails its quick check (" + text(st, 0) + ")";
    });
    const long long gains = ledgerSum(db, "tb_add_records", ok);
    const long long spent = ledgerSum(db, "tb_consumer_records", ok);
    // Stays -1 when the settings table has no row. A balance of zero or more, which is what atEnd
    // passes, then fails the comparison below.
    int stored = -1;
    ok = eachRow(db, "select diamond from tb_setting_globle",
                 [&](sqlite3_stmt* st) {
                     stored = DataSecurity::getDataSecurity()->decodeStoredAmount(text(st, 0));
                 }) &&
         ok;
    ok = eachRow(db, "select level, star from tb_setting_endlevelinfo",
                 [&](sqlite3_stmt* st) {
                     const int star = sqlite3_column_int(st, 1);
                     // An earlier problem is kept, so a failed quick check is not overwritten by a
                     // bad star count.
                     if (problem.empty() && (star < 0 || star > 3))
                         problem = "stored level " + std::to_string(sqlite3_column_int(st, 0)) + " has " +
                                   std::to_string(star) + " stars";
                 }) &&
         ok;
    sqlite3_close(db);
    // A failed query is reported first, since the sums and the stored balance mean nothing without
    // their tables.
    if (!ok) return "game.db misses a table the game writes";
    if (!problem.empty()) return problem;
    if (gains - spent != modelDiamond)
        return "diamond is " + std::to_string(modelDiamond) + " but the ledger accounts for " +
               std::to_string(gains) + " - " + std::to_string(spent) + " = " + std::to_string(gains - spent);
    if (stored != modelDiamond)
        return "the stored balance " + std::to_string(stored) + " differs from diamond " +
               std::to_string(modelDiamond);
    return {};
}

std::string MonkeyChecks::afterFrame() {
    fw::Director* director = fw::Director::getInstance();
    const long long ran = static_cast<long long>(director->getTotalFrames());
    if (ran == lastDirectorFrames_) return {};  // in the background: nothing ran
    lastDirectorFrames_ = ran;
    if (!DataModel::hasModel()) return {};
    DataModel* model = DataModel::getModel();
    if (model->diamond < 0) return "diamond is negative (" + std::to_string(model->diamond) + ")";
    const bool battle = battleOnStage();
    if (battle) ++battleFrames_;
    // Any frame with a battle or a normal scale resets the streak. With a grace of 2, frozen
    // frames count 1, 2, 3 and the third is reported.
    frozenFrames_ = (!battle && frozen()) ? frozenFrames_ + 1 : 0;
    if (frozenFrames_ > kGraceFrames) return "the time scale is frozen outside a battle";
    std::map<const fw::Node*, int> seen;
    if (battle) {
        for (const fw::Vector<fw::Node>* list : {&model->myActors, &model->enemies}) {
            for (fw::Node* node : *list) {
                auto* unit = dynamic_cast<Actor*>(node);
                if (!unit || unit->state != kUnitDead) continue;
                auto it = deadFrames_.find(node);
                // The earlier count comes from `deadFrames_`, not from `seen`, so a unit present
                // in both lists is still counted once per frame.
                const int frames = (it == deadFrames_.end() ? 0 : it->second) + 1;
                if (frames > kGraceFrames)
                    return std::string("a unit in state 100 stayed in ") +
                           (list == &model->myActors ? "myActors" : "enemies") + " for " +
                           std::to_string(frames) + " frames";
                seen[node] = frames;
            }
        }
    }
    // Only units seen dead in this frame survive the swap, so one that left the lists or changed
    // state starts again at 1. Without a battle `seen` is empty and every streak is dropped. The
    // stored pointers serve as keys and are not dereferenced.
    deadFrames_.swap(seen);
    return {};
}

std::string MonkeyChecks::atEnd() {
    if (!DataModel::hasModel()) return {};  // a run too short to load the game: nothing stored yet
    DataModel* model = DataModel::getModel();
    if (model->diamond < 0) return "diamond is negative (" + std::to_string(model->diamond) + ")";
    for (LevelData* level : model->levels) {
        if (level && level->result && (level->result->star < 0 || level->result->star > 3))
            return "level " + std::to_string(level->level) + " has " + std::to_string(level->result->star) +
                   " stars";
    }
    MyDbUtil* db = MyDbUtil::getMyDbUtil();
    if (!db) return "the game has no database";
    // Must come before the file is read, because the check below expects the scrambled form that
    // is on disk once the game has closed it.
    db->closeDb();
    return checkStoredGameDb(db->getPath(), model->diamond);
}

}  // namespace driver
