// The HTTP face of DevService on cpp-httplib: every POST (and, for the
// admin operations, GET) is decoded as an application/x-www-form-urlencoded
// form and answered by the service.
//
// Connections are guarded before the library parses them: a client has
// Limits::requestSeconds to send each whole request (a client that trickles
// a byte at a time is dropped then, however short its pauses), and one
// client address is served on at most Limits::perAddress connections at
// once (more are answered 503 and closed), so slow or hostile clients
// cannot hold the workers from the others.
//
// The admin operations ("/admin/...", "echo" aside: it keeps no state)
// answer only a request with a loopback Host, no Origin of another site,
// and the admin token (header "X-Admin-Token" or field "token"): a web page
// the player visits cannot read the dump or post replies, by cross-site
// requests or DNS rebinding.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "DevService.h"

class DevServer {
public:
    // Request bodies above this are refused (413).
    static constexpr std::size_t kMaxRequestBytes = 4 * 1024 * 1024;
    // Connections are served by this many worker threads at most; a client
    // that sends nothing for kReadTimeoutSeconds (while its request is
    // read, or between keep-alive requests) is disconnected.
    static constexpr std::size_t kWorkers = 32;
    static constexpr int kReadTimeoutSeconds = 2;

    struct Limits {
        int requestSeconds = 10;     // to send one whole request, headers and body
        std::size_t perAddress = 16;  // connections served at once from one client address
    };

    // `adminToken` opens the admin operations (empty: they stay closed).
    DevServer(DevService& service, std::string adminToken, Limits limits);
    DevServer(DevService& service, std::string adminToken) : DevServer(service, std::move(adminToken), Limits{}) {}
    ~DevServer();

    // Also answers every other GET with the files of `dir` (StaticFiles.h).
    void serveFiles(const std::string& dir);

    // Binds to host:port (port 0 = a free port chosen by the system); the
    // bound port, or -1 on failure.
    int bind(const std::string& host, int port);
    // Serves until stop() (from another thread or a signal handler's
    // thread); false when the server could not run.
    bool run();
    void stop();

    // A new random admin token (32 hexadecimal digits).
    [[nodiscard]] static std::string randomToken();

    // Connections taken by a worker so far, those refused for their
    // address among them, and those being served now.
    [[nodiscard]] std::size_t connectionsTaken() const { return taken_; }
    [[nodiscard]] std::size_t connectionsRefused() const { return refused_; }
    [[nodiscard]] std::size_t connectionsOpen() const { return open_; }

    class Guarded;  // the library's server with the guards above

private:
    friend class Guarded;
    // Counts a connection from `address` in; false (nothing counted) when
    // the address has all its connections.
    bool admit(const std::string& address);
    void leave(const std::string& address);

    DevService& service_;
    std::string adminToken_;
    Limits limits_;
    std::unique_ptr<Guarded> server_;
    std::mutex addressMutex_;
    std::map<std::string, std::size_t> perAddress_;  // guarded by addressMutex_
    std::atomic<std::size_t> taken_{0}, refused_{0}, open_{0};
};
