// The peer of the online tests: a stonewarden-devserver child process on a
// loopback port chosen at run time, with its own data file, and a test
// fixture that points the game at it (hosts, device profile, a fresh
// writable folder) and drives frames.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>

#include "support/TestSupport.h"

namespace onlinetest {

struct HttpResult {
    int status = -1;
    std::string body;
};

// A blocking POST of a form body (for the tests' own calls to the service).
HttpResult post(const std::string& url, const std::string& body);

class DevServerProcess {
public:
    DevServerProcess() = default;
    ~DevServerProcess() { stop(); }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // Starts the server on port 0 with `dataFile`; false when it did not
    // come up (the reason is in `error`).
    bool start(const std::string& dataFile, std::string& error);
    void stop();
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Runs an admin operation (POST /admin/OP, with the admin token the
    // server printed) and returns the answer body.
    std::string admin(const std::string& op, const std::map<std::string, std::string>& fields) const;

private:
    pid_t pid_ = -1;
    int port_ = -1;
    std::string token_;
};

// The device profile every test starts with.
inline constexpr char kAppId[] = "1001";
inline constexpr char kAppKey[] = "key-of-1001";
inline constexpr char kAppSecret[] = "secret-of-1001";
inline constexpr char kDeviceId[] = "860000000000001";
inline constexpr char kMac[] = "02:00:00:00:00:01";

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames of 1/60 s (sleeping a little between them) until `done`
    // holds; false after `seconds` of real time.
    bool runUntil(const std::function<bool()>& done, double seconds = 10);
    // Steps frames until every request sent so far has been answered.
    bool settle(double seconds = 10);
    // Waits, without stepping frames, until `n` answers wait for dispatch.
    bool waitFinished(std::size_t n, double seconds = 10);

    // Rows of a base.db query (every value as text, null as "").
    std::vector<std::map<std::string, std::string>> baseRows(const std::string& sql);

    swtest::TempDir dir_;
    DevServerProcess server_;
};

}  // namespace onlinetest
