// The HTTP face of DevService on cpp-httplib: every POST (and, for the
// admin operations, GET) is decoded as an application/x-www-form-urlencoded
// form and answered by the service.
#pragma once

#include <memory>
#include <string>

#include "DevService.h"

namespace httplib {
class Server;
}

class DevServer {
public:
    // Request bodies above this are refused (413).
    static constexpr std::size_t kMaxRequestBytes = 4 * 1024 * 1024;
    // Connections are served by this many worker threads at most; a client
    // that sends nothing for kReadTimeoutSeconds (while its request is
    // read, or between keep-alive requests) is disconnected, so slow or
    // stalled clients cannot hold the workers from the others for long.
    static constexpr std::size_t kWorkers = 32;
    static constexpr int kReadTimeoutSeconds = 2;

    explicit DevServer(DevService& service);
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

private:
    DevService& service_;
    std::unique_ptr<httplib::Server> server_;
};
