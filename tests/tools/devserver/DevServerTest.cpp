// The local service over HTTP on the loopback: a ledger that survives
// kill -9 under load, slow clients beside normal ones, requests without a
// body, and the command line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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

// Builds the JSON of a batch with one entry, where list names the array, "add" or "consume". The
// serial is added to a fixed time, so batches with different serials differ in time and signature
// even when the coins are equal.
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
    // A constructor cannot use fatal assertions, so a store that fails to open is recorded as a
    // failure and the set-up goes on. Tests check port() before they connect.
    explicit InProcessServer(const std::string& dataFile) {
        std::string error;
        EXPECT_TRUE(store_.open(dataFile, error)) << error;
        // Port 0 lets the system choose a free port. Binding before the thread starts means port()
        // has its final value when the constructor returns.
        port_ = server_.bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.run(); });
    }
    ~InProcessServer() {
        // The thread is inside run until the server is stopped, so joining first would wait
        // forever. Leaving the thread unjoined would end the process when it is destroyed.
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] int port() const { return port_; }
    DevService& service() { return service_; }

private:
    // The order of these members matters: the service refers to the store and the server to the
    // service, so each is built after what it uses and destroyed before it.
    DevStore store_;
    DevService service_{store_, ServiceEndpoints::kDefaultSigningKey};
    DevServer server_{service_};
    int port_ = -1;
    std::thread thread_;
};

// Returns a connected socket that the caller must close, or -1 when the connection fails.
int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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
    // All rounds use the same file, so the second and third also start the service on a database
    // left by a killed process.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child learns its port only after the fork, so it sends the number to the parent
        // through this pipe.
        int portPipe[2] = {-1, -1};
        ASSERT_EQ(::pipe(portPipe), 0);
        // The fork comes before this round's client threads start, and those of the round before
        // are already joined, so no client thread is running while the process is copied.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(portPipe[0]);
            // The store is opened after the fork because an SQLite connection must not be carried
            // from one process into another.
            DevStore store;
            std::string error;
            // Leaving by _exit skips the exit handlers and test reporting that the child copied
            // from the parent.
            if (!store.open(data, error)) ::_exit(1);
            DevService service(store, ServiceEndpoints::kDefaultSigningKey);
            service.handle("/admin/app", {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"}});
            // The user is created only while the table is empty, in the first round. Later rounds
            // find it in the file, and the requests name it by the id 1.
            if (service.handle("/admin/dump", {{"table", "users"}}).body == "[]")
                service.handle("/admin/user", {{"app_id", "1001"}, {"imei", "i"}});
            service.handle("/admin/coin", {{"app_id", "1001"}, {"user_id", "1"}, {"coin", "1000000"}});
            DevServer server(service);
            const int port = server.bind("127.0.0.1", 0);
            if (::write(portPipe[1], &port, sizeof port) != sizeof port) ::_exit(1);
            server.run();
            ::_exit(0);
        }
        ::close(portPipe[1]);
        int port = -1;
        // This waits until the child has bound its port. The parent has closed its own writing
        // end, so a child that dies early gives an end of file and a failed check instead of an
        // endless wait.
        ASSERT_EQ(::read(portPipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
        ::close(portPipe[0]);
        std::atomic<int> answered{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 6; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_connection_timeout(1, 0);
                // The time-outs keep a client from hanging on the killed server, so the joins
                // below come to an end.
                client.set_read_timeout(1, 0);
                for (int n = 0; !stop; ++n) {
                    // Neighbouring clients start on opposite kinds, so gains and spendings arrive
                    // at the same time. Coins run from 1 to 7.
                    const bool gain = (n + c) % 2 == 0;
                    // The signed JSON travels as the value of one form field, so it has to be
                    // percent-encoded. Its serial is kept apart by client: the fifth request of
                    // client 2 has 2 * 100000 + 4 = 200004.
                    const std::string body = std::string(gain ? "add_param=" : "consume_param=") +
                                             httplib::detail::encode_query_param(signedBatch("1", 1 + n % 7, gain ? "add" : "consume",
                                                                                     c * 100000 + n));
                    // Any HTTP answer counts, whatever its status, so this shows that load was
                    // running and not how many batches were booked.
                    if (client.Post(gain ? kAdd : kConsume, body, "application/x-www-form-urlencoded")) ++answered;
                }
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (answered < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it is gone and its file locks are released before
        // the database is opened here.
        int status = 0;
        ::waitpid(child, &status, 0);
        // The clients are stopped only after the kill, so requests are still under way when it
        // strikes.
        stop = true;
        for (std::thread& t : clients) t.join();
        EXPECT_GE(answered.load(), 10) << "the load ran before the kill";

        sqlite3* db = nullptr;
        // The killed process may have left a transaction half done. SQLite rolls it back or
        // recovers it when the file is next read, so the query sees only committed data.
        ASSERT_EQ(sqlite3_open(data.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // Gains count as positive and spendings as negative: a gain of 3 and a spending of 2 must
        // leave 1000001. The sum over an empty table is null, which coalesce turns into 0.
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
        // The statement has to be finalized first, or sqlite3_close would refuse to close the
        // database.
        sqlite3_finalize(st);
        // The next round sets the balance back to 1000000, so the batches already counted must go
        // or they would be added to its sum.
        sqlite3_exec(db, "delete from coin_batches", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(balance, 1000000 + booked);
    }
}

// Twenty connections that send half a request and stall do not keep
// other clients waiting, and are dropped after the read time-out.
TEST(DevServerTest, SlowClientsDoNotStallTheOthers) {
    swtest::TempDir dir;
    InProcessServer server(dir.file("service.db"));
    ASSERT_GT(server.port(), 0);
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        const int fd = connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        // The request stops in the middle of a header name, so the server cannot yet tell where
        // the headers end. The length sent leaves out the terminating null byte.
        const char partial[] = "POST /admin/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Len";
        ASSERT_EQ(::send(fd, partial, sizeof partial - 1, 0), static_cast<ssize_t>(sizeof partial - 1));
        slow.push_back(fd);
    }
    std::this_thread::sleep_for(100ms);  // every slow connection is taken by a worker
    httplib::Client client("127.0.0.1", server.port());
    client.set_connection_timeout(1, 0);
    // With these limits a normal request fails after a second if it has to wait for the stalled
    // connections to be dropped.
    client.set_read_timeout(1, 0);
    for (int i = 0; i < 5; ++i) {
        auto res = client.Post("/admin/echo", "body=normal" + std::to_string(i), "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << "request " << i << " waited behind the slow clients";
        EXPECT_EQ(res->body, "normal" + std::to_string(i));
    }
    for (int fd : slow) {
        // The socket waits three seconds longer than the server's own read time-out, so the server
        // has time to close first.
        timeval wait{DevServer::kReadTimeoutSeconds + 3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[512];
        ssize_t n = 0;
        // Whatever the server still sends is thrown away. The loop ends with 0 when the server
        // closes the connection and with -1 on a time-out or error, and only the first passes.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        }
        EXPECT_EQ(n, 0) << "the server closes a stalled connection";
        ::close(fd);
    }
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
