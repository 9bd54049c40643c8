// The local service over HTTP on the loopback: a ledger that survives
// kill -9 under load, slow clients beside normal ones, the admin guard,
// requests without a body or with their length told twice, and the
// command line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "DevServer.h"
#include "game/online/ServiceEndpoints.h"
#include "game/security/Sha256.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

// Tests the service over real loopback connections and by its command line. One test forks a child
// that serves requests and is killed under load, then opens the database file itself to compare
// the balance with the recorded batches. Two others serve from a thread of the test process
// through InProcessServer, and the last starts the built program with bad port values. signedBatch
// builds correctly signed coin requests, while connectLoopback gives a raw socket for requests
// that an HTTP client would not send.
constexpr char kAdd[] = "/zone/index.php/clientGame/addCoinMulity";
constexpr char kConsume[] = "/zone/index.php/clientGame/consumeCoinMulity";

constexpr char kToken[] = "admin-token-of-the-test";

// Signed with the game's SHA-256 (checked against sha256sum in
// TheBatchSignerMatchesAWorkedExample).
std::string signedBatch(const std::string& userId, int coin, const char* list, int serial) {
    const std::string time = std::to_string(1700000000000LL + serial);
    // The signature is a hash of the key, app id, user id, coin total and time, joined in this
    // order with nothing between them. The body must repeat exactly these values, so a change to
    // one has to be made in both places.
    const std::string sign =
        Sha256::hexDigest(std::string(ServiceEndpoints::kDefaultSigningKey) + "1001" + userId + std::to_string(coin) + time);
    return "{\"return_type\":2, \"app_id\":1001, \"user_id\":" + userId + ", \"imei\":\"i\", \"mac\":\"m\", \"" + list +
           "\":[{\"coin\":" + std::to_string(coin) + ", \"content\":\"c\", \"create_time\":\"t\", \"time\":1}], \"sign\":\"" +
           sign + "\", \"time\":\"" + time + "\"}";
}

// The service in this process on a free loopback port, served by a thread.
class InProcessServer {
public:
    explicit InProcessServer(const std::string& dataFile, DevServer::Limits limits = {})
        : server_(service_, kToken, limits) {
        std::string error;
        EXPECT_TRUE(store_.open(dataFile, error)) << error;
        port_ = server_.bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.run(); });
    }
    ~InProcessServer() {
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] int port() const { return port_; }
    DevService& service() { return service_; }
    DevServer& server() { return server_; }

private:
    DevStore store_;
    DevService service_{store_, ServiceEndpoints::kDefaultSigningKey};
    DevServer server_;
    int port_ = -1;
    std::thread thread_;
};

// A connection to the server from the loopback address `from` (any of
// 127.0.0.0/8: each is a client address of its own).
int connectLoopback(int port, const char* from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Kill -9 while clients post gains and spendings in parallel: after every
// kill the stored balance is the start plus the recorded batches.
TEST(DevServerTest, LedgerStaysWholeThroughKillNineUnderLoad) {
    swtest::TempDir dir;
    const std::string data = dir.file("service.db");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int portPipe[2] = {-1, -1};
        ASSERT_EQ(::pipe(portPipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(portPipe[0]);
            DevStore store;
            std::string error;
            if (!store.open(data, error)) ::_exit(1);
            DevService service(store, ServiceEndpoints::kDefaultSigningKey);
            service.handle("/admin/app", {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"}});
            if (service.handle("/admin/dump", {{"table", "users"}}).body == "[]")
                service.handle("/admin/user", {{"app_id", "1001"}, {"imei", "i"}});
            service.handle("/admin/coin", {{"app_id", "1001"}, {"user_id", "1"}, {"coin", "1000000"}});
            DevServer server(service, kToken);
            const int port = server.bind("127.0.0.1", 0);
            if (::write(portPipe[1], &port, sizeof port) != sizeof port) ::_exit(1);
            server.run();
            ::_exit(0);
        }
        ::close(portPipe[1]);
        int port = -1;
        ASSERT_EQ(::read(portPipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
        ::close(portPipe[0]);
        std::atomic<int> answered{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 6; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_connection_timeout(1, 0);
                client.set_read_timeout(1, 0);
                for (int n = 0; !stop; ++n) {
                    const bool gain = (n + c) % 2 == 0;
                    const std::string body = std::string(gain ? "add_param=" : "consume_param=") +
                                             httplib::detail::encode_query_param(signedBatch("1", 1 + n % 7, gain ? "add" : "consume",
                                                                                     c * 100000 + n));
                    if (client.Post(gain ? kAdd : kConsume, body, "application/x-www-form-urlencoded")) ++answered;
                }
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (answered < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        stop = true;
        for (std::thread& t : clients) t.join();
        EXPECT_GE(answered.load(), 10) << "the load ran before the kill";

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(data.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "select (select coin from coins where user_id = '1'), "
                                     "(select coalesce(sum(case kind when 'add' then total else -total end), 0) "
                                     "from coin_batches)",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // Each round starts from the admin balance of 1000000 over the
        // batches of all rounds before: compare against this round's batches.
        const long long balance = sqlite3_column_int64(st, 0);
        const long long booked = sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
        sqlite3_exec(db, "delete from coin_batches", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(balance, 1000000 + booked);
    }
}

// Sends all of `request` and reads the whole answer (until the server
// closes the connection).
std::string exchange(int port, const std::string& request) {
    const int fd = connectLoopback(port);
    if (fd < 0) return "no connection";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return "not sent";
    }
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string answer;
    char buffer[512];
    for (ssize_t n = 0; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

// Waits up to `seconds` for `done`.
template <class F>
bool waitFor(F done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Whether the server closes `fd` (end of stream or reset) within `seconds`.
bool closedByServer(int fd, int seconds) {
    timeval wait{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
    }
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// A hundred connections from one address that trickle a request and never
// end it, more than the server has workers and each with a whole minute to
// send it, do not keep the clients of other addresses waiting: the address
// gets its few connections and the rest are refused at once. (How long a
// trickling connection may stay is the next test's.)
TEST(DevServerTest, AHundredSlowClientsDoNotStallTheOthers) {
    swtest::TempDir dir;
    InProcessServer server(dir.file("service.db"), DevServer::Limits{60, 8});
    ASSERT_GT(server.port(), 0);
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i) {
        const int fd = connectLoopback(server.port(), "127.0.0.2");
        ASSERT_GE(fd, 0);
        const char partial[] = "POST /admin/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        ASSERT_EQ(::send(fd, partial, sizeof partial - 1, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof partial - 1));
        slow.push_back(fd);
    }
    // A byte on each every 300 ms: never silent for the read time-out.
    struct Trickle {
        std::atomic<bool> stop{false};
        std::thread thread;
        ~Trickle() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } trickle;
    trickle.thread = std::thread([&] {
        while (!trickle.stop) {
            for (int fd : slow) ::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(300ms);
        }
    });
    // Every slow connection taken by a worker: served or refused.
    EXPECT_TRUE(waitFor([&] { return server.server().connectionsTaken() >= 100; }, 60))
        << server.server().connectionsTaken() << " taken";
    EXPECT_LE(server.server().connectionsOpen(), 8u);
    EXPECT_GE(server.server().connectionsRefused(), 92u);
    httplib::Client client("127.0.0.1", server.port());
    client.set_connection_timeout(20, 0);
    client.set_read_timeout(20, 0);
    for (int i = 0; i < 5; ++i) {
        auto res = client.Post("/admin/echo", "body=normal" + std::to_string(i), "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << "request " << i << " waited behind the slow clients";
        EXPECT_EQ(res->body, "normal" + std::to_string(i));
    }
    trickle.stop = true;
    trickle.thread.join();
    for (int fd : slow) ::close(fd);
    EXPECT_TRUE(waitFor([&] { return server.server().connectionsOpen() <= 1; }, 30))
        << server.server().connectionsOpen() << " still open";
}

// A client that trickles its request a byte at a time, each pause shorter
// than the read time-out, is dropped when its time to send it is up.
TEST(DevServerTest, AClientTricklingItsRequestIsDroppedAtItsDeadline) {
    swtest::TempDir dir;
    InProcessServer server(dir.file("service.db"), DevServer::Limits{1, 8});
    const int fd = connectLoopback(server.port(), "127.0.0.3");
    ASSERT_GE(fd, 0);
    const std::string request = "POST /admin/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(200, 'p');
    bool cut = false;
    const auto until = std::chrono::steady_clock::now() + 30s;
    for (std::size_t i = 0; !cut && std::chrono::steady_clock::now() < until; i = (i + 1) % request.size()) {
        cut = ::send(fd, &request[i], 1, MSG_NOSIGNAL) != 1;
        pollfd p{fd, POLLIN, 0};
        cut = cut || ::poll(&p, 1, 0) > 0;  // the server closed or answered
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(cut) << "the trickling client was still served after 30 s";
    EXPECT_TRUE(closedByServer(fd, 10));
    ::close(fd);
}

// The admin operations answer a loopback Host without a foreign Origin and
// with the token; the game's endpoints are not guarded.
TEST(DevServerTest, AdminOperationsNeedLoopbackHostOwnOriginAndTheToken) {
    swtest::TempDir dir;
    InProcessServer server(dir.file("service.db"));
    server.service().handle("/admin/app", {{"app_id", "1001"}, {"app_key", "real-key"}, {"app_secret", "real-secret"}});
    const std::string port = std::to_string(server.port());
    auto request = [&](const std::string& method, const std::string& target, const std::string& headers,
                       const std::string& body = "") {
        std::string text = method + " " + target + " HTTP/1.1\r\n" + headers + "Connection: close\r\n";
        if (method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return exchange(server.port(), text + "\r\n" + body);
    };
    const std::string local = "Host: 127.0.0.1:" + port + "\r\n";
    const std::string token = std::string("X-Admin-Token: ") + kToken + "\r\n";
    struct Case {
        std::string method, target, headers, body;
        const char* status;
    };
    const Case cases[] = {
        {"GET", "/admin/dump?table=apps", local, "", "403"},
        {"GET", "/admin/dump?table=apps&token=wrong", local, "", "403"},
        {"GET", "/admin/dump?table=apps", local + "X-Admin-Token: " + std::string(kToken).substr(1) + "x\r\n", "", "403"},
        {"GET", "/admin/dump?table=apps", "Host: evil.example:" + port + "\r\n" + token, "", "403"},
        {"GET", "/admin/dump?table=apps", "Host: 127.0.0.1.evil.example\r\n" + token, "", "403"},
        {"GET", "/admin/dump?table=apps", token, "", "403"},
        {"GET", "/admin/dump?table=apps", local + token + "Origin: http://evil.example\r\n", "", "403"},
        {"GET", "/admin/dump?table=apps", local + token + "Origin: null\r\n", "", "403"},
        {"POST", "/admin/reply", local + "Origin: https://evil.example\r\n", std::string("fbid=1&content=x&token=") + kToken,
         "403"},
        {"GET", "/admin/dump?table=apps", local + token, "", "200"},
        {"GET", std::string("/admin/dump?table=apps&token=") + kToken, "Host: localhost:" + port + "\r\n", "", "200"},
        {"GET", "/admin/dump?table=apps", "Host: [::1]:" + port + "\r\n" + token + "Origin: http://127.0.0.1:" + port + "\r\n",
         "", "200"},
        {"POST", "/admin/dump", local, std::string("table=apps&token=") + kToken, "200"},
        {"POST", "/zone/index.php/clientZone/login", "Host: game.example\r\n", "app_id=1001&app_key=real-key", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target + "\n" + c.headers);
        const std::string answer = request(c.method, c.target, c.headers, c.body);
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << answer;
        EXPECT_EQ(answer.find("real-secret"), std::string::npos) << "secrets are masked";
        EXPECT_EQ(answer.find("real-key"), std::string::npos);
    }
    EXPECT_NE(request("GET", "/admin/dump?table=apps", local + token).find("\"app_secret\":\"***\""), std::string::npos);
}

// A body whose length is told twice (or both by length and by chunks) is
// refused, whatever the values.
TEST(DevServerTest, ARequestWithItsLengthToldTwiceIsRefused) {
    swtest::TempDir dir;
    InProcessServer server(dir.file("service.db"));
    const std::string head = "POST /zone/index.php/clientZone/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    const std::string cases[] = {
        head + "Content-Length: 8\r\nContent-Length: 8\r\n\r\napp_id=1",
        head + "Content-Length: 8\r\nContent-Length: 80\r\n\r\napp_id=1",
        head + "Content-Length: 8\r\nTransfer-Encoding: chunked\r\n\r\n8\r\napp_id=1\r\n0\r\n\r\n",
    };
    for (const std::string& request : cases) {
        SCOPED_TRACE(request);
        const std::string answer = exchange(server.port(), request);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << answer;
    }
    const std::string once = exchange(server.port(), head + "Content-Length: 8\r\n\r\napp_id=1");
    EXPECT_EQ(once.substr(0, 12), "HTTP/1.1 200") << once;
}

// The signer of these tests, checked against a digest worked out by hand:
// printf '%s' Zm7qT2wX9kLp 1001 1 3 1700000000000 | sha256sum
TEST(DevServerTest, TheBatchSignerMatchesAWorkedExample) {
    const std::string batch = signedBatch("1", 3, "add", 0);
    EXPECT_NE(batch.find("\"sign\":\"60a0101f946ebff1b60f8e1c3bf55a84897fa608ef2da01d12281e0bef487dbd\""),
              std::string::npos)
        << batch;
}

TEST(DevServerTest, PostWithoutABodyIsABadRequest) {
    swtest::TempDir dir;
    InProcessServer server(dir.file("service.db"));
    const int fd = connectLoopback(server.port());
    ASSERT_GE(fd, 0);
    // The request has neither a body nor a Content-Length. Asking for the connection to be closed
    // lets the reading loop below end at the close instead of waiting on a kept connection.
    const std::string request = "POST /zone/index.php/clientZone/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[512];
    for (ssize_t n = 0; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    // Searching backwards from position 0 finds the text only at the very start, so this checks
    // the status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_NE(answer.find("a POST needs a form body"), std::string::npos) << answer;
}

TEST(DevServerTest, PortMustBeANumberInRange) {
    const std::string exe = swtest::binaryDir() + "/tools/devserver/stonewarden-devserver";
    // The values cover letters, digits followed by letters, a negative number, one more than the
    // highest port 65535, nothing at all, and a leading space. A lenient conversion would read
    // "12ab" as 12 and " 80" as 80.
    for (const char* port : {"abc", "12ab", "-1", "65536", "", " 80"}) {
        // The single quotes pass the empty value and the one with a space to the program as they
        // are.
        const std::string cmd = "'" + exe + "' --port '" + port + "' --data /dev/null 2>/dev/null";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "--port '" << port << "'";
    }
}

}  // namespace
