// The diamond sync against the local service: which requests a sync sends,
// what the signed batches hold, which answers set the balance and accept a
// batch, and that a batch whose answer is lost is counted once when sent
// again. Also the start counter.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "OnlineFixture.h"
#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/online/CCHttpClient.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/ServiceEndpoints.h"
#include "game/online/UserLogUtil.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

namespace onlinetest {
namespace {

// A loopback port nothing listens on (bound once, then closed).
int closedPort() {
    // The port in the address is left at zero, so bind lets the kernel pick a free one and
    // getsockname reads back which it was. After the close a connection to it is refused at once
    // instead of waiting for a timeout.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Each test starts with 100 diamonds in the model and 100 on the service, and an empty gains
// ledger. From there a test writes ledger rows, starts a sync, lets the requests run, and compares
// the request log, the service's coin table and the local ledger.
class UtilSyncTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // Time moves only when a test advances it, so the spacing of ledger rows and the time
        // signed into a batch do not depend on how fast the test runs.
        fw::Clock::useVirtual(1'700'000'000'000);
        auto made = nlohmann::json::parse(server_.admin("user", {{"app_id", kAppId}}));
        userId_ = made["id"].get<std::string>();
        UserLogUtil::instance()->getUser()->id = userId_;
        setServerCoin(100);
        model_ = DataModel::getModel();  // a first start: 100 diamonds and their gain row
        // The row of the first start would otherwise travel in the first batch and add its 100 to
        // the 100 already set on the service, spoiling every sum below.
        model_->dbUtil->clearTable("tb_add_records");
        util_ = Util::getUtil();
    }
    void TearDown() override {
        // Answers still under way work on the model and its database, so they get time to arrive
        // before those objects are destroyed.
        settle(15);
        Util::destroyUtil();
        DataModel::destroyModel();
        MyDbUtil::destroyMyDbUtil();
        KeyString::destroyKeyString();
        OnlineTest::TearDown();
        fw::Clock::useReal();
    }

    void setServerCoin(int coin) {
        server_.admin("coin", {{"app_id", kAppId}, {"user_id", userId_}, {"coin", std::to_string(coin)}});
    }
    int serverCoin() {
        // The dump holds the rows of the whole table, so the user's own row is searched for by id.
        for (const auto& row : nlohmann::json::parse(server_.admin("dump", {{"table", "coins"}}))) {
            if (row["user_id"] == userId_) return std::stoi(row["coin"].get<std::string>());
        }
        // No balance used in these tests is negative, so a missing row cannot pass for an expected
        // one, as a zero might.
        return -1;
    }
    // Two ledger rows a millisecond and more apart.
    void gain(int amount, const std::string& reason) {
        fw::Clock::advance(0.002);
        model_->addSomeDiamond(amount, reason);
    }
    void spend(int amount, const std::string& reason) {
        fw::Clock::advance(0.002);
        // A failed ASSERT in a helper leaves the helper alone, not the calling test: the test runs
        // on and is reported as failed.
        ASSERT_TRUE(model_->consumption(amount, reason));
    }
    [[nodiscard]] std::size_t ledgerRows(bool gains) const {
        // The lookup yields no list when there is nothing to return, which counts as zero rows
        // here.
        auto rows = gains ? model_->dbUtil->getAddRecords() : model_->dbUtil->getConsumerRecords();
        return rows ? rows->size() : 0;
    }

    // The paths of the requests sent so far, in order.
    static std::vector<std::string> sentPaths() {
        std::vector<std::string> paths;
        for (const HttpLogEntry& e : HttpRequestLog::instance().entries()) paths.push_back(e.path);
        return paths;
    }
    // The batch fields (add_param / consume_param) sent so far, in order.
    static std::vector<std::string> sentBatches(const char* name) {
        // A batch that was sent twice shows up twice, which is how the tests below see a repeated
        // upload.
        std::vector<std::string> batches;
        for (const HttpLogEntry& e : HttpRequestLog::instance().entries()) {
            for (const auto& [n, v] : e.fields) {
                if (n == name) batches.push_back(v);
            }
        }
        return batches;
    }

    std::string userId_;
    DataModel* model_ = nullptr;
    Util* util_ = nullptr;
};

TEST_F(UtilSyncTest, WithoutLedgerRowsOnlyTheBalanceIsAskedAndItsAnswerBecomesTheBalance) {
    // The service says 42 while the model still holds 100, so the checks can tell the answer's
    // balance from the local one.
    setServerCoin(42);
    ASSERT_NE(util_->synchronousData(), nullptr);
    ASSERT_TRUE(settle());

    EXPECT_EQ(sentPaths(), std::vector<std::string>{ServicePath::kGameData});
    EXPECT_EQ(model_->diamond, 42);
    EXPECT_EQ(model_->dbUtil->getGloble()->diamond, 42) << "the global row is stored";
    EXPECT_FALSE(model_->addRecords);
    EXPECT_FALSE(model_->consumerRecords);
}

TEST_F(UtilSyncTest, TwoGainsAreOneSignedBatchOfTwoRecordsThatTheServiceAccepts) {
    gain(10, "win level");
    gain(5, "General 1 level up to 2");
    util_->synchronousData();
    ASSERT_TRUE(settle());

    EXPECT_EQ(sentPaths(), (std::vector<std::string>{ServicePath::kAddCoin, ServicePath::kGameData}));
    const std::string text = sentBatches("add_param").at(0);
    const std::string prefix = "{\"return_type\":2, \"app_id\":1001, \"user_id\":" + userId_ +
                               ", \"imei\":\"860000000000001\", \"mac\":\"02:00:00:00:00:01\", \"add\":[{\"coin\":10, ";
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_NE(text.find("},{\"coin\":5, "), std::string::npos) << "joined by a bare comma: " << text;
    auto batch = nlohmann::json::parse(text);
    ASSERT_EQ(batch["add"].size(), 2u);
    EXPECT_EQ(batch["add"][1]["content"], "General 1 level up to 2");
    // Worked out by hand for user 1, a total of 15 and the virtual clock's
    // time at the upload:
    // printf '%s' Zm7qT2wX9kLp 1001 1 15 1700000000004 | sha256sum
    ASSERT_EQ(userId_, "1");
    EXPECT_EQ(batch["time"], "1700000000004");
    EXPECT_EQ(batch["sign"], "ef9a841d57799b4e7e5d7688dc431094928e80849028eaec21bfa06e68cac37b");

    EXPECT_EQ(serverCoin(), 115);
    EXPECT_EQ(model_->diamond, 115);
    EXPECT_EQ(ledgerRows(true), 0u) << "an accepted batch leaves the ledger";
    EXPECT_FALSE(model_->addRecords);
}

// Answers made here, of the two shapes, handed to each handler. A figure
// that is not a canonical number is a failed sync: the balance and the
// batch stay, with a warning.
TEST_F(UtilSyncTest, AGainAnswerTakesTheFirstCoinAndABalanceAnswerTheNestedOne) {
    struct Case {
        bool balance;  // handed to the balance handler, else to the gain handler
        const char* body;
        int diamond;          // after the answer
        std::size_t gainRows;  // left in the ledger
        bool warned;          // a warning names the failed sync
    };
    const Case cases[] = {
        {false, "<root><coin>120</coin></root>", 120, 0, false},
        {true, "<root><coin>120</coin></root>", 115, 2, false},
        {true, "<root><coin><coin>120</coin></coin></root>", 120, 2, false},
        {false, "<root><coin><coin>120</coin></coin></root>", 115, 2, false},
        {false, "<root><error>not enough coin</error></root>", 115, 2, false},
        {false, "<root><coin>0</coin></root>", 0, 0, false},
        {false, "<root><coin>abc</coin></root>", 115, 2, true},
        {false, "<root><coin> 120</coin></root>", 115, 2, true},
        {false, "<root><coin>12abc</coin></root>", 115, 2, true},
        {false, "<root><coin>99999999999</coin></root>", 115, 2, true},
        {false, "<root>\n  <coin>\n    120\n  </coin>\n</root>", 115, 2, true},
        {true, "<root><coin><coin>abc</coin></coin></root>", 115, 2, true},
        {true, "<root>\n  <coin>\n    <coin>\n      120\n    </coin>\n  </coin>\n</root>", 115, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        model_->diamond = 115;
        model_->dbUtil->clearTable("tb_add_records");
        gain(10, "win level");
        gain(5, "win level");
        model_->diamond = 115;
        model_->updateGlob();
        model_->addRecords = model_->dbUtil->getAddRecords();
        auto response = fw::RefPtr<CCHttpResponse>::adopt(new CCHttpResponse(nullptr));
        response->setSucceed(true);
        response->getResponseData()->assign(c.body, c.body + std::strlen(c.body));
        fw::LogCapture log;
        if (c.balance) {
            util_->getDiamantCallBack(CCHttpClient::getInstance(), response.get());
        } else {
            util_->addCallBack(CCHttpClient::getInstance(), response.get());
        }
        EXPECT_EQ(model_->diamond, c.diamond);
        EXPECT_EQ(model_->dbUtil->getGloble()->diamond, c.diamond) << "the stored balance";
        EXPECT_EQ(ledgerRows(true), c.gainRows);
        EXPECT_EQ(model_->addRecords.has_value(), c.gainRows != 0);
        bool warned = false;
        for (const auto& line : log.lines()) {
            warned = warned || (line.level == fw::LogLevel::Warn && line.tag == "SYNC" &&
                                line.message.find("the sync failed") != std::string::npos);
        }
        EXPECT_EQ(warned, c.warned);
    }
}

TEST_F(UtilSyncTest, ASyncWhileABatchIsUnansweredSendsTheSameBatchAgainAndCountsItOnce) {
    gain(10, "win level");
    spend(4, "buy solider");
    util_->synchronousData();
    gain(7, "win level");  // after the batch was made: not part of it
    util_->synchronousData();
    ASSERT_TRUE(settle());

    const auto gains = sentBatches("add_param");
    ASSERT_EQ(gains.size(), 2u);
    // Just the records are compared, since the time and the signature belong to each sending and
    // may differ.
    EXPECT_EQ(nlohmann::json::parse(gains[0])["add"], nlohmann::json::parse(gains[1])["add"]);
    EXPECT_EQ(nlohmann::json::parse(gains[1])["add"].size(), 1u);
    EXPECT_EQ(sentBatches("consume_param").size(), 2u);
    // 100 + 10 - 4 = 106, although both batches reached the service twice.
    EXPECT_EQ(serverCoin(), 106) << "each record counted once";
    EXPECT_EQ(ledgerRows(true), 1u) << "the later gain waits for the next sync";

    // With the first batch accepted, this sync makes a new one from the remaining row: 106 + 7 =
    // 113.
    util_->synchronousData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(serverCoin(), 113);
    EXPECT_EQ(model_->diamond, 113);
    EXPECT_EQ(ledgerRows(true) + ledgerRows(false), 0u);
}

TEST_F(UtilSyncTest, ABatchWhoseAnswerIsLostMovesTheBalanceOnceWhenSentAgain) {
    gain(10, "win level");
    spend(4, "buy solider");
    util_->synchronousData();
    // The three requests are the gains batch, the spending batch and the balance query. They must
    // have finished on the service before the client is destroyed, or nothing would have been
    // counted.
    ASSERT_TRUE(waitFinished(3));
    CCHttpClient::destroyInstance();  // the answers never reach the game
    EXPECT_EQ(serverCoin(), 106);
    EXPECT_TRUE(model_->addRecords);
    EXPECT_TRUE(model_->consumerRecords);

    // A second passes so that the repeated batch carries another time, and with it another
    // signature. The service must therefore know the records again by something other than the
    // batch's text.
    fw::Clock::advance(1);
    util_->synchronousData();
    ASSERT_TRUE(settle());
    const auto gains = sentBatches("add_param");
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_NE(nlohmann::json::parse(gains[0])["time"], nlohmann::json::parse(gains[1])["time"]) << "signed anew";
    EXPECT_EQ(serverCoin(), 106);
    EXPECT_EQ(model_->diamond, 106);
    EXPECT_EQ(ledgerRows(true) + ledgerRows(false), 0u);
}

// The late answer to a re-sent batch accepts that batch only: a batch made
// after it, whose upload failed, keeps its rows for the next sync.
TEST_F(UtilSyncTest, ALateAnswerNeverAcceptsALaterBatch) {
    gain(10, "win level");
    util_->synchronousData();
    // The same batch goes out twice. The wait below ends with the first accepted answer, so the
    // second answer can still be on its way when the next batch is made.
    util_->synchronousData();
    ASSERT_TRUE(runUntil([&] { return !model_->addRecords; }));

    gain(7, "win level");
    fw::Settings::instance().set("net.main_host", "http://127.0.0.1:" + std::to_string(closedPort()));
    util_->synchronousData();  // fails: no service there
    // The host can be put back at once because the failing sync has already taken its address from
    // the setting.
    fw::Settings::instance().set("net.main_host", server_.url());
    ASSERT_TRUE(settle());
    EXPECT_EQ(serverCoin(), 110);
    // The row of 7 survives the late answer, which belongs to the batch of 10. Dropping it here
    // would lose the gain, as the service still stands at 100 + 10 = 110.
    EXPECT_EQ(ledgerRows(true), 1u);
    ASSERT_TRUE(model_->addRecords);

    util_->synchronousData();
    ASSERT_TRUE(settle());
    EXPECT_EQ(serverCoin(), 117);
    EXPECT_EQ(model_->diamond, 117);
}

TEST_F(UtilSyncTest, TheStartCounterCountsEveryStartFromOne) {
    EXPECT_EQ(util_->getStartTimes(), 1);
    EXPECT_EQ(util_->getStartTimes(), 2);
    // All three singletons are rebuilt, so a count of 3 can come only from stored data. From here
    // on model_ points to the destroyed model, which is why the rest of the test uses util_ alone.
    Util::destroyUtil();
    DataModel::destroyModel();
    MyDbUtil::destroyMyDbUtil();
    util_ = Util::getUtil();
    EXPECT_EQ(util_->getStartTimes(), 3);
}

}  // namespace
}  // namespace onlinetest
