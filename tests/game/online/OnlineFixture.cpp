/*
 * Gives each test a service process of its own and ties the game's shared state to that test.
 * SetUp starts the child, learns its port and admin token from its standard output, and only then
 * writes the settings that point the game at it; TearDown undoes this in an order that keeps the
 * service up while requests are still open. runUntil and settle step the director so that answers
 * get handled, while waitFinished only sleeps and leaves them queued. The post and admin calls go
 * through curl directly and bypass the game's own client.
 */
#include "OnlineFixture.h"

#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "game/online/BaseDao.h"
#include "game/online/CCHttpClient.h"
#include "game/online/CCMyComm.h"
#include "game/online/ConfigureUtil.h"
#include "game/online/HttpForm.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/MessageUtil.h"
#include "game/online/UserLogUtil.h"
#include "platform/app/Director.h"
#include "platform/base/Settings.h"
#include "platform/io/FileUtils.h"
#include "platform/jni/JniBridge.h"

#include <sqlite3.h>

// POSIX leaves it to the program to declare this. It is passed on so that the child gets the same
// environment.
extern char** environ;

namespace onlinetest {

namespace {

// Curl may call this several times for one body, so the data is appended. Returning any other
// count than the one received would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

HttpResult post(const std::string& url, const std::string& body) {
    // The status stays -1 unless the transfer completes, so a caller can tell a failed connection
    // from an HTTP error.
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) return result;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Curl keeps only the pointer here, so body must live until the transfer is over; the blocking
    // call below sees to that.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    // Without a size curl would measure the body with strlen and stop at a zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (curl_easy_perform(curl) == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        result.status = static_cast<int>(code);
    }
    curl_easy_cleanup(curl);
    return result;
}

bool DevServerProcess::start(const std::string& dataFile, std::string& error) {
    std::string exe = swtest::binaryDir() + "/tools/devserver/stonewarden-devserver";
    int pipeFds[2] = {-1, -1};
    if (pipe(pipeFds) != 0) {
        error = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they were added, before the program starts, so the
    // server's standard output is the pipe from its first line on.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string port = "0";
    const char* argv[] = {exe.c_str(), "--port", port.c_str(), "--data", dataFile.c_str(), nullptr};
    int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end. Otherwise the reads below would never see the end of
    // the pipe if the child exits without printing.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        pid_ = -1;
        error = "cannot start " + exe;
        return false;
    }
    // "listening on ADDR:PORT", then "admin token: TOKEN".
    FILE* out = fdopen(pipeFds[0], "r");
    char line[256] = {}, tokenLine[256] = {};
    bool got = out && std::fgets(line, sizeof line, out);
    if (got && std::fgets(tokenLine, sizeof tokenLine, out)) {
        const std::string text = tokenLine;
        const std::string prefix = "admin token: ";
        // The prefix has 13 characters. For "admin token: abc" and a line break at index 16 the
        // length is 16 - 13 = 3, which gives abc. With no line break the length is huge and substr
        // stops at the end of the text.
        if (text.rfind(prefix, 0) == 0) token_ = text.substr(prefix.size(), text.find_first_of("\r\n") - prefix.size());
    }
    if (out) std::fclose(out);
    // The last colon is the one before the port, whatever the address looks like. A missing colon
    // gives -1 and a text that is no number gives 0, and both are refused below.
    const char* colon = got ? std::strrchr(line, ':') : nullptr;
    port_ = colon ? std::atoi(colon + 1) : -1;
    if (port_ <= 0) {
        error = std::string("no port in the server's first line: ") + line;
        stop();
        return false;
    }
    return true;
}

void DevServerProcess::stop() {
    // TearDown and the destructor both call stop, so the second call must do nothing. The check
    // also keeps kill from getting -1, which would signal every process it may reach.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the loop already reaped the child, this returns -1 and not 0, so the kill is skipped.
    if (waitpid(pid_, &status, WNOHANG) == 0) {  // still there after 5 s
        ADD_FAILURE() << "the service did not stop on SIGTERM";
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

std::string DevServerProcess::admin(const std::string& op, const std::map<std::string, std::string>& fields) const {
    HttpForm form;
    for (const auto& [k, v] : fields) form.add(k, v);
    form.add("token", token_);
    // Only the body is handed back, so a failed call shows up as an empty or unexpected answer.
    return post(url() + "/admin/" + op, form.str()).body;
}

void OnlineTest::SetUp() {
    std::string error;
    ASSERT_TRUE(server_.start(dir_.file("service.db"), error)) << error;
    fw::Settings& s = fw::Settings::instance();
    // The reset has to come before the values below, or it would wipe them.
    s.reset();
    fw::jni::registerDeviceProfile();
    for (const char* host : {"net.main_host", "net.ad_host", "net.log_host"}) s.set(host, server_.url());
    s.set("device.app_id", kAppId);
    s.set("device.app_key", kAppKey);
    s.set("device.app_secret", kAppSecret);
    s.set("device.device_id", kDeviceId);
    s.set("device.mac", kMac);
    s.set("device.model", "Desk 1");
    s.set("device.sdk_version", "14");
    s.set("device.version_code", "3");
    s.set("device.version_name", "1.0.3");
    s.set("device.net_type", "wifi");
    s.set("device.operator_name", "Loop Telecom");
    fw::FileUtils::getInstance().setWritablePath(dir_.path());
    fw::jni::resetCallCounts();
    CCMyComm::resetForTests();
    // Instances left from an earlier test go only after the new folder and settings are in place,
    // so the next ones are made with this test's values.
    BaseDao::destroyInstance();
    UserLogUtil::destroyInstance();
    ConfigureUtil::destroyInstance();
    MessageUtil::destroyInstance();
    HttpRequestLog::instance().clear();
}

void OnlineTest::TearDown() {
    // Open requests get up to 15 s to finish while the service is still running.
    settle(15);
    CCHttpClient::destroyInstance();
    UserLogUtil::destroyInstance();
    ConfigureUtil::destroyInstance();
    MessageUtil::destroyInstance();
    BaseDao::destroyInstance();
    CCMyComm::resetForTests();
    fw::AutoreleasePool::drainCurrent();
    fw::FileUtils::getInstance().setWritablePath("");
    fw::Settings::instance().reset();
    server_.stop();
}

bool OnlineTest::runUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is checked before the deadline, so one that already holds succeeds without
    // stepping a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        fw::Director::getInstance()->step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool OnlineTest::settle(double seconds) {
    return runUntil([] { return CCHttpClient::getInstance()->getPendingCount() == 0; }, seconds);
}

bool OnlineTest::waitFinished(std::size_t n, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (CCHttpClient::getInstance()->getFinishedCount() < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A failed open or a bad query gives an empty list, the same as no matching rows. Columns that
// share a name overwrite each other, so a query should give them distinct aliases.
std::vector<std::map<std::string, std::string>> OnlineTest::baseRows(const std::string& sql) {
    std::vector<std::map<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir_.path() + "/base.db").c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::map<std::string, std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const unsigned char* v = sqlite3_column_text(stmt, c);
                row[sqlite3_column_name(stmt, c)] = v ? reinterpret_cast<const char*>(v) : "";
            }
            rows.push_back(std::move(row));
        }
    }
    // The statement must go before the connection, since sqlite3_close refuses while one is open.
    // After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

}  // namespace onlinetest
