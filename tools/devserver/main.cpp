// stonewarden-devserver: the maker's online service, locally.
//
//   stonewarden-devserver [--port N] [--bind ADDR] [--data FILE]
//                         [--sign-key KEY] [--app ID:KEY:SECRET]... [--auto-reply TEXT]
//                         [--static DIR]
//   stonewarden-devserver --data FILE admin OP [name=value]...
//
// The first form serves until SIGINT or SIGTERM and prints
// "listening on ADDR:PORT" once it accepts connections (port 0 picks a
// free port), then "admin token: TOKEN", the token the admin operations
// over HTTP need (new at every start). The second runs one admin
// operation (the same as POST /admin/OP) on the data file and prints its
// answer. --static DIR also serves the files of DIR to every other GET
// (the web build's page, on the service's own origin).
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <semaphore.h>

#include "DevServer.h"
#include "game/online/ServiceEndpoints.h"

namespace {

struct Options {
    int port = 18080;
    std::string bind = "127.0.0.1";
    std::string data = "stonewarden-devserver.db";
    std::string signKey = ServiceEndpoints::kDefaultSigningKey;
    std::vector<std::string> apps;
    std::string autoReply;  // the maker's answer to every message, when set
    bool autoReplySet = false;
    std::vector<std::string> admin;  // OP name=value...
    std::string staticDir;           // --static: files served over GET
};

void usage() {
    std::fprintf(stderr,
                 "usage: stonewarden-devserver [--port N] [--bind ADDR] [--data FILE] [--sign-key KEY]\n"
                 "                             [--app ID:KEY:SECRET]... [--auto-reply TEXT] [--static DIR]\n"
                 "       stonewarden-devserver --data FILE admin OP [name=value]...\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--port" && value(v)) {
            // Digits only: atoi would take "abc" for 0, a random port.
            if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos) return false;
            o.port = std::stoi(v);
        } else if (a == "--bind" && value(v)) {
            o.bind = v;
        } else if (a == "--data" && value(v)) {
            o.data = v;
        } else if (a == "--sign-key" && value(v)) {
            o.signKey = v;
        } else if (a == "--app" && value(v)) {
            o.apps.push_back(v);
        } else if (a == "--auto-reply" && value(v)) {
            o.autoReply = v;
            o.autoReplySet = true;
        } else if (a == "--static" && value(v)) {
            o.staticDir = v;
        } else if (a == "admin" && i + 1 < argc) {
            o.admin.assign(argv + i + 1, argv + argc);
            return true;
        } else {
            return false;
        }
    }
    return o.port >= 0 && o.port <= 65535;
}

sem_t g_stop;

void onSignal(int) { sem_post(&g_stop); }

int runAdmin(DevService& service, const Options& o) {
    DevStore::Params form;
    for (std::size_t i = 1; i < o.admin.size(); ++i) {
        std::size_t eq = o.admin[i].find('=');
        if (eq == std::string::npos) {
            form[o.admin[i]] = "";
        } else {
            form[o.admin[i].substr(0, eq)] = o.admin[i].substr(eq + 1);
        }
    }
    DevReply reply = service.handle("/admin/" + o.admin[0], form);
    std::printf("%s\n", reply.body.c_str());
    return reply.status == 200 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    DevStore store;
    std::string error;
    if (!store.open(o.data, error)) {
        std::fprintf(stderr, "stonewarden-devserver: cannot open %s: %s\n", o.data.c_str(), error.c_str());
        return 1;
    }
    DevService service(store, o.signKey);
    for (const std::string& app : o.apps) {
        std::size_t a = app.find(':'), b = app.find(':', a == std::string::npos ? a : a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            std::fprintf(stderr, "stonewarden-devserver: --app wants ID:KEY:SECRET\n");
            return 2;
        }
        service.handle("/admin/app", {{"app_id", app.substr(0, a)},
                                      {"app_key", app.substr(a + 1, b - a - 1)},
                                      {"app_secret", app.substr(b + 1)}});
    }
    if (o.autoReplySet) service.handle("/admin/auto_reply", {{"text", o.autoReply}});
    if (!o.admin.empty()) return runAdmin(service, o);

    const std::string token = DevServer::randomToken();
    if (token.empty()) {
        std::fprintf(stderr, "stonewarden-devserver: no random bytes for the admin token\n");
        return 1;
    }
    DevServer server(service, token);
    if (!o.staticDir.empty()) server.serveFiles(o.staticDir);
    int port = server.bind(o.bind, o.port);
    if (port < 0) {
        std::fprintf(stderr, "stonewarden-devserver: cannot listen on %s:%d\n", o.bind.c_str(), o.port);
        return 1;
    }
    sem_init(&g_stop, 0, 0);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A stop that arrives before the server has started listening would be
    // lost, so the stopper repeats it until the server has returned.
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        while (sem_wait(&g_stop) != 0) {
        }
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::printf("listening on %s:%d\nadmin token: %s\n", o.bind.c_str(), port, token.c_str());
    std::fflush(stdout);
    bool ok = server.run();
    finished = true;
    sem_post(&g_stop);  // lets the stopper end when the server stopped by itself
    stopper.join();
    return ok ? 0 : 1;
}
