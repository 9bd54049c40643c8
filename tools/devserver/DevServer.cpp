#include "DevServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "StaticFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

// A connection's socket as the library reads and writes it, with every read
// bounded by the read time-out and by the deadline of the request in
// progress.
class GuardedStream : public httplib::Stream {
public:
    GuardedStream(int sock, int readSeconds, int writeSeconds)
        : sock_(sock), readMillis_(readSeconds * 1000), writeMillis_(writeSeconds * 1000) {}

    void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    [[nodiscard]] bool pastDeadline() const { return Clock::now() >= deadline_; }

    bool is_readable() const override { return held_ > 0 || wait(POLLIN, readWait()); }
    bool is_writable() const override { return wait(POLLOUT, writeMillis_); }

    ssize_t read(char* ptr, size_t size) override {
        if (held_ == 0) {
            if (!is_readable()) return -1;
            ssize_t n = -1;
            do {
                n = ::recv(sock_, buffer_, sizeof buffer_, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            at_ = 0;
            held_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, held_);
        std::memcpy(ptr, buffer_ + at_, n);
        at_ += n;
        held_ -= n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n = -1;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    [[nodiscard]] socket_t socket() const override { return sock_; }

    // Waits, up to `millis`, for the socket to be ready for `events`.
    [[nodiscard]] bool wait(short events, int millis) const {
        if (millis <= 0) return false;
        pollfd p{sock_, events, 0};
        int rc = -1;
        do {
            rc = ::poll(&p, 1, millis);
        } while (rc < 0 && errno == EINTR);
        return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }

private:
    [[nodiscard]] int readWait() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return static_cast<int>(std::min<long long>(readMillis_, std::max<long long>(0, left)));
    }
    using NameOf = int (*)(int, sockaddr*, socklen_t*);
    void address(NameOf nameOf, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t length = sizeof a;
        ip.clear();
        port = 0;
        if (nameOf(sock_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int sock_;
    int readMillis_, writeMillis_;
    Clock::time_point deadline_ = Clock::now();
    char buffer_[4096] = {};
    std::size_t at_ = 0, held_ = 0;
};

// Set by a handler that answered without reading the request's body: the
// connection cannot be read on and is closed after the answer.
thread_local bool t_closeAfterAnswer = false;

void answer(httplib::Response& res, const DevReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
}

void refuseAndClose(httplib::Response& res, int status, const std::string& why) {
    t_closeAfterAnswer = true;
    res.set_header("Connection", "close");
    answer(res, DevReply{status, why, "text/plain"});
}

// A host (of a Host header or an origin, port allowed) on the loopback:
// "localhost", 127.x.x.x or [::1].
bool loopbackHost(const std::string& hostPort) {
    std::string host = hostPort;
    if (!host.empty() && host[0] == '[') {
        const std::size_t end = host.find(']');
        if (end == std::string::npos) return false;
        const std::string rest = host.substr(end + 1);
        if (!rest.empty() && (rest[0] != ':' || rest.find_first_not_of("0123456789", 1) != std::string::npos))
            return false;
        return host.substr(1, end - 1) == "::1";
    }
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        const std::string port = host.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return false;
        host.resize(colon);
    }
    if (host == "localhost") return true;
    in_addr v4{};
    return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// The admin operations the guard covers: all but "echo", which keeps no
// state and shows nothing but what it was sent (for trying clients).
bool guarded(const std::string& path) {
    if (path.rfind("/admin/", 0) != 0) return false;
    const std::string op = path.substr(7, path.find('/', 7) - 7);  // to the end without a further '/'
    return op != "echo";
}

bool sameToken(const std::string& given, const std::string& token) {
    return !token.empty() && given.size() == token.size() && CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

}  // namespace

class DevServer::Guarded : public httplib::Server {
public:
    explicit Guarded(DevServer& owner) : owner_(owner) {}

    // The library listens with a backlog of 5, so a burst of connections
    // (a hundred slow clients at once) would have the system drop the
    // connects of the others for seconds; listening again widens it.
    void widenBacklog() {
        const socket_t sock = svr_sock_;
        if (sock != INVALID_SOCKET) ::listen(sock, kBacklog);
    }
    static constexpr int kBacklog = 256;

private:
    // Replaces the library's loop over one connection: the address limit,
    // then each request read under its deadline.
    bool process_and_close_socket(socket_t sock) override {
        GuardedStream stream(sock, DevServer::kReadTimeoutSeconds, DevServer::kReadTimeoutSeconds);
        std::string address;
        int port = 0;
        stream.get_remote_ip_and_port(address, port);
        bool ok = false;
        const bool admitted = owner_.admit(address);
        // Counted taken once counted refused or open, so that the counts
        // agree whenever they are read.
        ++(admitted ? owner_.open_ : owner_.refused_);
        ++owner_.taken_;
        if (!admitted) {
            const std::string why = "too many connections from " + address;
            const std::string text = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: " +
                                     std::to_string(why.size()) + "\r\nConnection: close\r\n\r\n" + why;
            stream.write(text.data(), text.size());
        } else {
            for (std::size_t count = CPPHTTPLIB_KEEPALIVE_MAX_COUNT; count > 0 && serving(); --count) {
                stream.setDeadline(Clock::now() + std::chrono::seconds(owner_.limits_.requestSeconds));
                if (!waitForRequest(stream)) break;
                t_closeAfterAnswer = false;
                bool closed = false;
                ok = process_request(stream, count == 1, closed, nullptr);
                if (!ok || closed || t_closeAfterAnswer || stream.pastDeadline()) break;
            }
            --owner_.open_;
            owner_.leave(address);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    // Until stop(), which closes the listening socket at once (is_running()
    // stays true while the workers are joined).
    bool serving() const { return svr_sock_ != INVALID_SOCKET; }

    // The next request's first byte, within the keep-alive time, looking
    // up now and then whether the server is stopping.
    bool waitForRequest(const GuardedStream& stream) const {
        const auto until = Clock::now() + std::chrono::seconds(DevServer::kReadTimeoutSeconds);
        while (serving() && Clock::now() < until) {
            if (stream.is_readable() || stream.wait(POLLIN, 100)) return true;
        }
        return false;
    }

    DevServer& owner_;
};

DevServer::DevServer(DevService& service, std::string adminToken, Limits limits)
    : service_(service), adminToken_(std::move(adminToken)), limits_(limits), server_(std::make_unique<Guarded>(*this)) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_->set_read_timeout(kReadTimeoutSeconds, 0);
    server_->set_write_timeout(kReadTimeoutSeconds, 0);
    server_->set_keep_alive_timeout(kReadTimeoutSeconds);

    // The admin guard; an empty answer lets the request through.
    auto adminRefusal = [this](const httplib::Request& req, const DevStore::Params& form) -> std::string {
        if (!loopbackHost(req.get_header_value("Host"))) return "the admin operations answer only a loopback Host";
        if (req.has_header("Origin")) {
            const std::string origin = req.get_header_value("Origin");
            if (origin.rfind("http://", 0) != 0 || !loopbackHost(origin.substr(7)))
                return "the admin operations answer no request from another site";
        }
        auto field = form.find("token");
        const std::string given = req.has_header("X-Admin-Token") ? req.get_header_value("X-Admin-Token")
                                  : field != form.end()              ? field->second
                                                                     : "";
        if (!sameToken(given, adminToken_))
            return "the admin operations need the admin token printed at start (header X-Admin-Token or field token)";
        return "";
    };
    // A request whose length is told twice, or both ways, could be read one
    // way here and another by a proxy in front: refused.
    auto lengthRefusal = [](const httplib::Request& req) -> std::string {
        if (req.get_header_value_count("Content-Length") > 1) return "a request with more than one Content-Length";
        if (req.has_header("Content-Length") && req.has_header("Transfer-Encoding"))
            return "a request with both Content-Length and Transfer-Encoding";
        return "";
    };

    // POST bodies are read here rather than by the library, whose own form
    // reading refuses forms above 8 KiB (a ledger batch can be longer).
    server_->Post(R"(/.*)", [this, adminRefusal, lengthRefusal](const httplib::Request& req, httplib::Response& res,
                                                                 const httplib::ContentReader& reader) {
        if (const std::string why = lengthRefusal(req); !why.empty()) {
            refuseAndClose(res, 400, why);
            return;
        }
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&](const char* data, std::size_t n) {
            body.append(data, n);
            tooLarge = body.size() > kMaxRequestBytes;
            return !tooLarge;
        });
        if (tooLarge) {
            refuseAndClose(res, 413, "request too large");
            return;
        }
        if (!read) {
            // No Content-Length and no chunked body (or one cut short).
            refuseAndClose(res, 400,
                           "a POST needs a form body (application/x-www-form-urlencoded) with a "
                           "Content-Length header");
            return;
        }
        DevStore::Params form = DevService::decodeForm(body);
        if (guarded(req.path)) {
            if (const std::string why = adminRefusal(req, form); !why.empty()) {
                answer(res, DevReply{403, why, "text/plain"});
                return;
            }
            form.erase("token");
        }
        form["__remote_addr"] = req.remote_addr;
        form["__method"] = req.method;
        form["__body_length"] = std::to_string(body.size());
        answer(res, service_.handle(req.path, form));
    });
    server_->Get(R"(/admin/.*)", [this, adminRefusal, lengthRefusal](const httplib::Request& req,
                                                                      httplib::Response& res) {
        if (const std::string why = lengthRefusal(req); !why.empty()) {
            refuseAndClose(res, 400, why);
            return;
        }
        DevStore::Params form;
        for (const auto& [k, v] : req.params) form[k] = v;
        if (const std::string why = guarded(req.path) ? adminRefusal(req, form) : ""; !why.empty()) {
            answer(res, DevReply{403, why, "text/plain"});
            return;
        }
        form.erase("token");
        form.insert_or_assign("__method", req.method);
        form.insert_or_assign("__body_length", std::string(1, '0'));
        answer(res, service_.handle(req.path, form));
    });
}

// Defined here because the unique_ptr needs the complete httplib::Server, which the header only
// declares.
DevServer::~DevServer() = default;

void DevServer::serveFiles(const std::string& dir) {
    server_->Get(R"(/.*)", [dir](const httplib::Request& req, httplib::Response& res) {
        const std::string accepted = req.get_header_value("Accept-Encoding");
        StaticReply reply = serveStatic(dir, req.path, accepted.find("gzip") != std::string::npos);
        res.status = reply.status;
        if (!reply.encoding.empty()) res.set_header("Content-Encoding", reply.encoding);
        if (!reply.cacheControl.empty()) res.set_header("Cache-Control", reply.cacheControl);
        res.set_header("Vary", "Accept-Encoding");
        res.set_content(std::move(reply.body), reply.contentType.c_str());
    });
}

int DevServer::bind(const std::string& host, int port) {
    const int bound = port == 0 ? server_->bind_to_any_port(host) : server_->bind_to_port(host, port) ? port : -1;
    if (bound > 0) server_->widenBacklog();
    return bound;
}

bool DevServer::run() { return server_->listen_after_bind(); }

void DevServer::stop() { server_->stop(); }

std::string DevServer::randomToken() {
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    std::string hex;
    char pair[3] = {};
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

bool DevServer::admit(const std::string& address) {
    std::lock_guard lock(addressMutex_);
    std::size_t& count = perAddress_[address];
    if (count >= limits_.perAddress) return false;
    ++count;
    return true;
}

void DevServer::leave(const std::string& address) {
    std::lock_guard lock(addressMutex_);
    auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
}
