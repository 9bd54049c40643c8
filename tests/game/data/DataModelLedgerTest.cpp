// The diamond ledger: balance, rows, stamps, the protected global row.
#include <climits>
#include <nlohmann/json.hpp>

#include "ModelFixture.h"

namespace {

using modeltest::ModelTest;

// Books diamonds in and out and compares three places that must agree: the balance in memory, the
// ledger tables and the stored global row. This helper turns a query's optional list into a plain
// vector that holds its own references, and gives an empty one when there is no list. Time comes
// from a clock moved by hand, so stamps can be predicted to the millisecond, and restart() shows
// what was really stored.
std::vector<fw::RefPtr<ConsumerRecords>> rows(std::optional<fw::Vector<ConsumerRecords>> list) {
    std::vector<fw::RefPtr<ConsumerRecords>> out;
    if (list) {
        for (ConsumerRecords* r : *list) out.emplace_back(r);
    }
    return out;
}

TEST_F(ModelTest, ChangesWithinOneSecondShareTheTimeButNotTheStamp) {
    DataModel* m = start();
    fw::Clock::advance(0.250);
    EXPECT_TRUE(m->addSomeDiamond(15, "win level"));
    fw::Clock::advance(0.004);
    EXPECT_TRUE(m->consumption(40, "buy solider"));

    EXPECT_EQ(m->diamond, 75);
    const auto gains = rows(m->dbUtil->getAddRecords());
    const auto spendings = rows(m->dbUtil->getConsumerRecords());
    ASSERT_EQ(gains.size(), 2u);
    ASSERT_EQ(spendings.size(), 1u);
    // The gains table already has one row after start(), so the new gain is at index 1. The
    // balance runs 100 + 15 - 40 = 75.
    const ConsumerRecords* gain = gains[1];
    const ConsumerRecords* spending = spendings[0];
    EXPECT_EQ(gain->coin, 15);
    EXPECT_EQ(gain->content, "win level");
    EXPECT_EQ(spending->coin, 40);
    EXPECT_EQ(gain->createTime, spending->createTime);
    // The text stops at whole seconds, so 250 and 254 ms after the start read the same as the
    // start itself. This holds while the start lies less than 746 ms into its second.
    EXPECT_EQ(gain->createTime, fw::Clock::formatLocal(kStartMillis, "%y-%m-%d %H:%M:%S"));
    EXPECT_EQ(gain->timestamp, std::to_string(kStartMillis + 250));
    EXPECT_EQ(spending->timestamp, std::to_string(kStartMillis + 254));
    EXPECT_FALSE(dbtest::beginsWithSql(dbPath())) << "the global row's update closes the database";

    EXPECT_EQ(restart()->diamond, 75) << "the stored balance";
}

TEST_F(ModelTest, SpendingAboveTheBalanceIsRefusedWithoutARow) {
    DataModel* m = start();
    EXPECT_FALSE(m->consumption(101, "buy general"));
    EXPECT_EQ(m->diamond, 100);
    EXPECT_EQ(count("tb_consumer_records"), 0);
    // Read straight from the table, past the model. The comparison needs the protected form of a
    // number to be the same each time.
    EXPECT_EQ(query("select diamond from tb_setting_globle")[0][0],
              DataSecurity::getDataSecurity()->encaptyDataText(100));

    // Spending the exact balance is allowed: 101 of 100 is refused, 100 of 100 leaves 0.
    EXPECT_TRUE(m->consumption(100, "fuhuo"));
    EXPECT_EQ(m->diamond, 0);
    EXPECT_EQ(count("tb_consumer_records"), 1);
    EXPECT_EQ(query("select diamond from tb_setting_globle")[0][0],
              DataSecurity::getDataSecurity()->encaptyDataText(0))
        << "stored in the protected form";
    EXPECT_EQ(restart()->diamond, 0);
}

TEST_F(ModelTest, GlobalRowCarriesSwitchesAndProgress) {
    DataModel* m = start();
    DataModel::musicSwitch = 0;
    m->soundSwitch = 0;
    m->passedHurdle = 4;
    m->updateGlob();
    DataModel* again = restart();
    EXPECT_EQ(DataModel::musicSwitch, 0);
    EXPECT_EQ(again->soundSwitch, 0);
    EXPECT_EQ(again->passedHurdle, 4);
    EXPECT_EQ(again->diamond, 100);
    // The switch is static and outlives the model, so it is turned on again for the tests that
    // follow.
    DataModel::musicSwitch = 1;
}

TEST_F(ModelTest, ReasonWithQuoteAndBackslashStaysValidJson) {
    DataModel* m = start();
    const std::string reason = "say \"hi\" \\ and\ttab";
    m->addSomeDiamond(3, reason);
    const auto gains = rows(m->dbUtil->getAddRecords());
    ASSERT_EQ(gains.size(), 2u);
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // next line can report with the text.
    const nlohmann::json parsed = nlohmann::json::parse(gains[1]->toJsonStr(), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << gains[1]->toJsonStr();
    EXPECT_EQ(parsed["content"], reason);
    EXPECT_EQ(parsed["coin"], 3);
    EXPECT_EQ(parsed["time"], kStartMillis);
}

// Amounts that would book diamonds out of nothing or wrap the balance are
// refused whole: no row, no change, the stored balance as it was.
TEST_F(ModelTest, NonPositiveAndOverflowingChangesAreRefused) {
    struct Case {
        const char* what;
        int balance;
        bool gain;
        int amount;
    };
    // Each case is one step over a limit. INT_MAX - 5 plus 6 would wrap, and taking INT_MIN away
    // from 100 would overflow as well.
    const Case cases[] = {
        {"negative spending", 100, false, -50},
        {"zero spending", 100, false, 0},
        {"most negative spending", 100, false, INT_MIN},
        {"negative gain", 100, true, -1},
        {"zero gain", 100, true, 0},
        {"gain past INT_MAX", INT_MAX - 5, true, 6},
        {"largest gain on a balance", 1, true, INT_MAX},
    };
    DataModel* m = start();
    for (const Case& c : cases) {
        m->diamond = c.balance;
        // Stores the balance too, so that memory and database start equal and both can be checked
        // after the refusal.
        m->updateGlob();
        const int gainsBefore = count("tb_add_records");
        const bool done = c.gain ? m->addSomeDiamond(c.amount, c.what) : m->consumption(c.amount, c.what);
        EXPECT_FALSE(done) << c.what;
        EXPECT_EQ(m->diamond, c.balance) << c.what;
        EXPECT_EQ(count("tb_add_records"), gainsBefore) << c.what;
        EXPECT_EQ(count("tb_consumer_records"), 0) << c.what;
        EXPECT_EQ(m->dbUtil->getGloble()->diamond, c.balance) << c.what;
    }
    // The other side of the limit: INT_MAX - 5 plus 5 is exactly INT_MAX and still fits.
    m->diamond = INT_MAX - 5;
    EXPECT_TRUE(m->addSomeDiamond(5, "up to the edge"));
    EXPECT_EQ(m->diamond, INT_MAX);
}

}  // namespace
