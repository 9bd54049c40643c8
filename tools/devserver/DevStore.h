// The data of the local service: apps, guest users, start reports, ad
// switches, messages, leaderboard scores, feedback with replies and diamond
// balances, in one SQLite file. Every operation is one short transaction
// under the store's mutex (the HTTP server calls it from several threads).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

class DevStore {
public:
    using Row = std::map<std::string, std::string>;
    using Params = std::map<std::string, std::string>;

    // The leaderboards the service keeps and their periods (the request's
    // `type`): 1 the last day, 2 the last 7 days, 3 the last 30 days, 4 all
    // time.
    static const char* const kBoards[4];

    DevStore() = default;
    ~DevStore();
    DevStore(const DevStore&) = delete;
    DevStore& operator=(const DevStore&) = delete;

    // Opens (creating when missing) the data file; false with `error` set.
    bool open(const std::string& path, std::string& error);

    // Runs one statement with text parameters; the rows as name -> text
    // (null reads as ""). Sets `ok` false on failure.
    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& params, bool* ok = nullptr);

    // Seconds since the epoch (the service's clock; tests may pin it).
    [[nodiscard]] std::int64_t now() const;
    void setNow(std::optional<std::int64_t> fixed) { fixedNow_ = fixed; }
    // "YYYY-MM-DD HH:MM:SS" in UTC.
    [[nodiscard]] static std::string formatTime(std::int64_t seconds);

    std::mutex& mutex() { return mutex_; }

    // One write transaction ("begin immediate" ... "commit") for callers
    // holding mutex(); rolled back when it dies uncommitted.
    class Transaction {
    public:
        explicit Transaction(DevStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        [[nodiscard]] bool ok() const { return open_; }
        [[nodiscard]] bool commit();

    private:
        DevStore& store_;
        bool open_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::optional<std::int64_t> fixedNow_;
};
