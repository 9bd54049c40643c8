/*
 * Turns the options into a list of battle tasks and plays them with worker threads that share one
 * mutex. A worker takes a waiting task whose level folder is open, copies that folder, plays the
 * battle in the copy with the lock released, then files the outcome under the lock. When a chain
 * task is won, its run folder is copied as the starting folder of the next level, which makes more
 * tasks playable. The first error stops workers from taking further tasks, and battles already
 * running are played out. The tasks must be planned before the run starts.
 */
#include "Campaign.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "GameSession.h"
#include "Navigator.h"

namespace autoplay {

namespace fs = std::filesystem;

namespace {

// One battle to play. It can be a chain battle, a measured one or both at once; only the flags
// tell them apart.
struct Task {
    int level = 0;
    int difficulty = 0;
    long long seed = 0;
    Strategy strategy = Strategy::Greedy;
    bool chain = false;     // its win opens the next level's folder
    bool measured = false;  // its result goes into the report
    enum { Waiting, Running, Done, Skipped } state = Waiting;
};

// The folder a level's battles are copied from. It is filled once, before its ready_ entry is set
// or the workers start, and only read afterwards, so several workers may copy from it together.
std::string templateDir(const CampaignOptions& o, long long seed, int level) {
    return o.work + "/seed" + std::to_string(seed) + "/open" + std::to_string(level);
}

// Level, difficulty, seed and strategy together make the path unique, and add() keeps one task per
// such combination, so no two running games share a data folder.
std::string runDir(const CampaignOptions& o, const Task& t) {
    return o.work + "/seed" + std::to_string(t.seed) + "/level" + std::to_string(t.level) + "-d" +
           std::to_string(t.difficulty) + "-" + strategyName(t.strategy);
}

// Holds the task list and the state the workers share. Call plan() once, then run() once.
class Scheduler {
public:
    Scheduler(const CampaignOptions& o) : o_(o) {}

    // Expects non-empty levels, which runCampaign checks before calling. With levels 3 and 5 and
    // no start folder, the chain is levels 1 to 4: the win on 4 opens 5, so 5 itself needs no
    // chain battle.
    void plan() {
        const int top = *std::max_element(o_.levels.begin(), o_.levels.end());
        for (long long seed : o_.seeds) {
            for (int level = first(); level < top; ++level) add({level, 1, seed, Strategy::Greedy, true, false});
            for (Strategy s : o_.strategies)
                for (int d : o_.difficulties)
                    for (int level : o_.levels) add({level, d, seed, s, false, true});
            // Marked open before the folder exists; run() creates it before any worker starts.
            ready_[{seed, first()}] = true;
        }
    }

    // The level the chain starts at.
    [[nodiscard]] int first() const {
        return o_.startFolder.empty() ? 1 : *std::min_element(o_.levels.begin(), o_.levels.end());
    }

    // Prepares a fresh folder tree per seed, lets the workers drain the task list and hands over
    // what they gathered. Records of battles that finished before an error are still passed out.
    bool run(std::vector<RunRecord>& out, std::vector<std::string>& unreached, std::string& error) {
        for (long long seed : o_.seeds) {
            std::error_code ec;
            fs::remove_all(o_.work + "/seed" + std::to_string(seed), ec);
            const std::string start = templateDir(o_, seed, first());
            fs::create_directories(fs::path(start).parent_path(), ec);
            if (o_.startFolder.empty()) fs::create_directories(start, ec);
            else fs::copy(o_.startFolder, start, fs::copy_options::recursive, ec);
            // Each call above resets ec, so this tests the last one, which creates or copies the
            // starting folder.
            if (ec) {
                error = "cannot make " + start + ": " + ec.message();
                return false;
            }
        }
        std::vector<std::thread> workers;
        // At least one worker runs even when jobs is zero or negative.
        for (int i = 0; i < std::max(1, o_.jobs); ++i) workers.emplace_back([this] { work(); });
        for (std::thread& w : workers) w.join();
        // All workers have been joined, so the shared members are read without the lock from here
        // on.
        out = records_;
        // Records arrive in the order the battles ended, which varies with parallel workers;
        // sorting gives a repeatable report.
        std::sort(out.begin(), out.end(), [](const RunRecord& a, const RunRecord& b) {
            const BattleResult &x = a.result, &y = b.result;
            return std::tie(x.seed, x.strategy, x.difficulty, x.level) < std::tie(y.seed, y.strategy, y.difficulty, y.level);
        });
        unreached = unreached_;
        error = error_;
        return error_.empty();
    }

private:
    void add(Task t) {
        // The chain's own battle is the greedy easy battle of its level.
        for (Task& have : tasks_) {
            if (have.level == t.level && have.difficulty == t.difficulty && have.seed == t.seed &&
                have.strategy == t.strategy) {
                // The flags are merged, not replaced. If level 1, difficulty 1, greedy is asked
                // for and the chain also needs it, the one battle both opens level 2 and is
                // reported.
                have.chain = have.chain || t.chain;
                have.measured = have.measured || t.measured;
                return;
            }
        }
        // The list grows only while planning. During the run its size is fixed, so the Task
        // pointers workers hold without the lock stay valid.
        tasks_.push_back(t);
    }

    // The next task whose folder is open; null when none is now, `finished`
    // when none will be.
    Task* next(bool& finished) {
        finished = true;
        for (Task& t : tasks_) {
            if (t.state != Task::Waiting) continue;
            finished = false;
            const auto it = ready_.find({t.seed, t.level});
            if (it != ready_.end() && it->second) return &t;
        }
        return nullptr;
    }

    // The loop of each worker thread. The lock is held throughout except while a battle runs and
    // while waiting for a change.
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            bool finished = false;
            Task* t = error_.empty() ? next(finished) : nullptr;
            if (!error_.empty() || finished) break;
            if (!t) {
                // Tasks wait but none is open, and no battle is running that could still open a
                // folder. They can never start, so they are skipped, and the next pass finds
                // nothing waiting and ends. Sleeping here instead could last forever.
                if (running_ == 0) {
                    skipBlocked();
                    continue;
                }
                // No predicate is needed: after any wake-up, spurious or not, the loop looks at
                // the tasks again.
                changed_.wait(lock);
                continue;
            }
            // Set before unlocking, so no other worker picks the same task.
            t->state = Task::Running;
            ++running_;
            lock.unlock();
            RunRecord record;
            std::string error;
            const bool ok = runTask(*t, record, error);
            lock.lock();
            --running_;
            t->state = Task::Done;
            // Runs under the same lock hold that lowered running_. Another worker therefore cannot
            // see zero running battles before a win has opened the next level.
            finishTask(*t, ok, record, error);
            changed_.notify_all();
        }
        changed_.notify_all();
    }

    // Tasks whose level never opened: their chain lost.
    void skipBlocked() {
        for (Task& t : tasks_) {
            if (t.state != Task::Waiting) continue;
            t.state = Task::Skipped;
            if (t.measured)
                unreached_.push_back("seed " + std::to_string(t.seed) + ": level " + std::to_string(t.level) +
                                     " (difficulty " + std::to_string(t.difficulty) + ", " + strategyName(t.strategy) +
                                     ") not reached");
        }
    }

    // Called without the lock, so it touches only the options, its own task and the caller's
    // outputs.
    bool runTask(const Task& t, RunRecord& record, std::string& error) {
        const std::string dir = runDir(o_, t);
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::copy(templateDir(o_, t.seed, t.level), dir, fs::copy_options::recursive, ec);
        if (ec) {
            error = "cannot copy the data folder to " + dir + ": " + ec.message();
            return false;
        }
        // A chain battle that was also asked for does play in the window; one that merely opens
        // levels does not.
        return playOne(o_, dir, t.level, t.difficulty, t.seed, t.strategy, record, error, t.measured && o_.window);
    }

    // Must be called with the lock held, as it changes the records, the error and ready_. The
    // folder copy for the next level happens under the lock too.
    void finishTask(const Task& t, bool ok, const RunRecord& record, const std::string& error) {
        const std::string name = "level " + std::to_string(t.level) + " difficulty " + std::to_string(t.difficulty) +
                                 " seed " + std::to_string(t.seed) + " " + strategyName(t.strategy);
        if (!ok) {
            // Only the first error is kept; later ones would hide the battle that stopped the
            // campaign.
            if (error_.empty()) error_ = name + ": " + error;
            return;
        }
        if (t.measured) records_.push_back(record);
        const BattleResult& r = record.result;
        if (o_.verbose)
            std::fprintf(stderr, "autoplay: %s: %s, %d stars%s, %.0f s, margin %.2f, %.1f s wall\n", name.c_str(),
                         r.won ? "won" : "lost", r.stars, r.crown ? " and the crown" : "", r.battleTime, r.margin(),
                         record.wallSeconds);
        if (!t.chain) return;
        if (!r.won) return;  // the next level stays closed
        std::error_code ec;
        const std::string next = templateDir(o_, t.seed, t.level + 1);
        fs::remove_all(next, ec);
        fs::copy(runDir(o_, t), next, fs::copy_options::recursive, ec);
        if (ec) {
            if (error_.empty()) error_ = "cannot keep the data folder of " + name + ": " + ec.message();
            return;
        }
        // Set only once the copy is complete, as a worker may start copying from the folder as
        // soon as this is true. The caller then wakes the waiting workers.
        ready_[{t.seed, t.level + 1}] = true;
    }

    const CampaignOptions& o_;
    std::vector<Task> tasks_;
    // A missing entry counts as closed.
    std::map<std::pair<long long, int>, bool> ready_;  // (seed, level) -> its folder exists
    std::vector<RunRecord> records_;
    std::vector<std::string> unreached_;
    std::string error_;
    // Battles being played right now; zero with tasks still waiting means the chain is stuck.
    int running_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace

// Each step runs only if those before it succeeded, and the session keeps the reason for a
// failure. A lost battle is not a failure: it returns true with won left false.
bool playOne(const CampaignOptions& o, const std::string& dataDir, int level, int difficulty, long long seed,
             Strategy strategy, RunRecord& out, std::string& error, bool window) {
    const auto started = std::chrono::steady_clock::now();
    GameSession session;
    GameStart how;
    how.program = o.game;
    how.dataDir = dataDir;
    how.assets = o.assets;
    how.seed = seed;
    // Beside the data folder, not in it, so the log is not carried along when the folder is copied
    // for the next level.
    how.stderrPath = dataDir + ".stderr.log";
    how.timeoutMs = o.timeoutMs;
    how.window = window;
    out = {};
    out.result.level = level;
    out.result.difficulty = difficulty;
    out.result.seed = seed;
    out.result.strategy = strategy;
    bool ok = session.start(how);
    Navigator nav(session);
    BattlePlayer player(session, strategy);
    ok = ok && nav.toBattle(level, difficulty);
    // Taken after the menus, so the battle's wall time leaves out the game's start and navigation.
    const auto battleStarted = std::chrono::steady_clock::now();
    ok = ok && player.play(out.result);
    out.battleWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - battleStarted).count();
    ok = ok && nav.resultToMenu();
    const int code = ok ? session.finish() : -1;
    // A battle played to its end still counts as failed if the game then exits with a non-zero
    // code.
    if (ok && code != 0) session.fail("the game exited with code " + std::to_string(code));
    if (session.failed()) {
        error = session.error() + " (the game's messages: " + how.stderrPath + ")";
        return false;
    }
    out.peakRssKb = session.peakRssKb();
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

bool runCampaign(const CampaignOptions& o, std::vector<RunRecord>& out, std::vector<std::string>& unreached,
                 std::string& error) {
    // With any list empty there is no battle to plan, and plan() takes the maximum of the levels,
    // which needs at least one.
    if (o.levels.empty() || o.difficulties.empty() || o.seeds.empty() || o.strategies.empty()) {
        error = "nothing to play";
        return false;
    }
    Scheduler scheduler(o);
    scheduler.plan();
    return scheduler.run(out, unreached, error);
}

}  // namespace autoplay
