// Snapshot rows come from the player's database file: whatever numbers they
// hold (any integer, any real, or a text where a number belongs), either the
// range check names a value the rules cannot produce (and the snapshot is
// refused as a whole), or every reader gives back values in range.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "game/battle/snapshot/RunningTables.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Log.h"
#include "platform/base/Ref.h"

namespace {

// The fuzzer's bytes as a stream of column values.
class Values {
public:
    Values(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // A SQL literal: an integer, a real or a short text, by the next byte.
    std::string next() {
        // One byte picks the kind and the bytes after it make the value, so a small change in the
        // input moves one column from number to text.
        const int kind = byte() % 3;
        if (kind == 0) {
            // Eight bytes are shifted in, high byte first, and the remainder keeps its sign, so
            // integers run from -99999 to 99999; eight 0xFF bytes are -1 and give "-1".
            std::int64_t v = 0;
            for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
            return std::to_string(v % 100000);
        }
        if (kind == 1) {
            // The signed cast lets reals go below zero: they run from "-128.0" to "127.255", which
            // fits the 32 characters with room to spare.
            char text[32] = {};
            std::snprintf(text, sizeof text, "%d.%d", static_cast<std::int8_t>(byte()), byte());
            return text;
        }
        // A single letter a to z in quotes cannot end the literal early, so the insert statement
        // around it stays well formed.
        return "'" + std::string(1, static_cast<char>('a' + byte() % 26)) + "'";
    }
    [[nodiscard]] bool more() const { return at_ < size_; }

private:
    // Past the end it yields 0, so a row begun on the last byte is still completed: each column
    // left reads kind 0 and becomes the integer 0.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The count must equal the number of names in the columns text, since it decides how many literals
// the insert gets.
struct TableShape {
    const char* table;
    const char* columns;
    int count;
};

// Rows are dealt to these tables in turn: row 0 and row 7 both go to the general. At the limit of
// 40 rows the first five tables get six and the last two get five.
constexpr TableShape kTables[] = {
    {"tb_running_general", "id, currentHp", 2},
    {"tb_running_selectsolider", "id", 1},
    {"tb_running_placedsolider", "id, currentHp, x, y, level, hpIncrease", 6},
    {"tb_running_resource", "id, currentHp, x, y, level, proLastTime", 6},
    {"tb_running_screenenemy", "id, uniquely, currentHp, x, y, node, maxHp", 7},
    {"tb_running_notoutenemy", "position, id, initCount, genCount, lastAdd", 5},
    {"tb_running_realdata", "hurdle, wave, gold, diffculty, time, killSoldierNum, playingWave", 7},
};

// Unlike assert, this still stops the run when NDEBUG is defined.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once per process, so fuzzers running side by side do not share a database. The pattern
    // is a local array because mkdtemp writes the final name into it.
    static const std::string dir = [] {
        char pattern[] = "/tmp/sw-fuzz-snapshot-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    fw::Log::setLevel(fw::LogLevel::Off);
    const std::string path = dir + "/game.db";
    // Rows of the previous input must not survive, or a failure could not be repeated from its
    // input alone.
    std::filesystem::remove(path);
    {
        MyDbUtil db(path);
        Values values(data, size);
        db.beginTransaction();
        for (int row = 0; values.more() && row < 40; ++row) {
            const TableShape& t = kTables[row % std::size(kTables)];
            std::string literals;
            for (int i = 0; i < t.count; ++i) literals += (i ? ", " : "") + values.next();
            db.exeSql(std::string("insert into ") + t.table + " (" + t.columns + ") values (" + literals +
                      ")");
        }
        db.commitTransaction();

        // A refusal is a good outcome and ends the run here; the ranges checked below are promised
        // just for rows that pass this test.
        if (!RunningTables(db).outOfRange().empty()) {
            fw::AutoreleasePool::drainCurrent();
            return 0;
        }
        for (const MySoliderAttribute* s : RunningTables(db).getRunningPlacedSolider())
            check(s->level >= 1 && s->level <= 3 && s->currentHp >= 1);
        for (const MyResourceAttribute* r : RunningTables(db).getRunningResource())
            check(r->level >= 1 && r->level <= 3 && r->currentHp >= 1);
        for (const EnemyAttribute* e : RunningTables(db).getRunningEnemy())
            check(e->currentHp >= 1 && e->node >= 0 && e->hpRun >= 0);
        for (const TroopNode* t : RunningTables(db).getRunningTroops())
            check(t->position >= 0 && t->count >= 0 && t->genCount >= 0 && t->genCount <= t->count);
        // The wave being played is the stored wave or the one after it, and never below 0: wave 3
        // allows 3 or 4, wave -1 allows 0 alone.
        if (const std::optional<RealData> r = RunningTables(db).getRunningRealData()) {
            check(r->wave >= -1 && r->gold >= 0 && r->diffculty >= 1 && r->diffculty <= 3 && r->time >= 0);
            check(r->playingWave >= std::max(r->wave, 0) && r->playingWave <= r->wave + 1);
        }
        // The general may be stored with 0 hit points, while soldiers, resources and enemies need
        // at least 1.
        if (fw::RefPtr<MyGeneralAttribute> g = RunningTables(db).getRunningGeneral())
            check(g->currentHp >= 0);
        (void)RunningTables(db).getRunningSelectSolider();
    }
    fw::AutoreleasePool::drainCurrent();
    return 0;
}
