// The local service's own behaviour, without HTTP: leaderboards and their
// periods, feedback with replies, and the signed diamond batches (signed
// here with the game's own SHA-256, checked against a digest worked out
// with sha256sum).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DevService.h"
#include "game/online/ServiceEndpoints.h"
#include "game/security/Sha256.h"
#include "support/TestSupport.h"

namespace {

using Params = DevStore::Params;
// Only the board requests share this path, so it is named once; the other paths are written out
// where they are used.
constexpr char kBoard[] = "/zone/index.php/clientZone/openLeaderboard";

// Each test gets a fixture of its own, with a new folder and a new database, so ids start again
// from 1 and no test sees another's rows. The helpers build requests and signed batches and pass
// them to handle(), the same entry the tests call directly.
class DevServiceTest : public ::testing::Test {
protected:
    // Leaves a store with one app registered, 1001 with key "k" and secret "s". The requests that
    // check credentials must repeat these values; a board request with another secret is answered
    // with 403.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(store_.open(dir_.file("service.db"), error)) << error;
        // A fixed clock, 2023-11-14 22:13:20 UTC, makes the leaderboard periods repeatable: the
        // scores in the ranking test are dated backwards from this same number.
        store_.setNow(1'700'000'000);
        service_.handle("/admin/app", {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"}});
    }
    // Logs in as a guest, with user_id -1 and the imei as the only thing that tells guests apart,
    // and cuts the new or known user's id out of the XML reply. It relies on the login succeeding,
    // since a reply without an id element is not handled.
    std::string login(const std::string& imei) {
        DevReply r = service_.handle("/zone/index.php/clientZone/login",
                                     {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"}, {"imei", imei},
                                      {"user_id", "-1"}});
        // The 4 is the length of "<id>", so the cut starts at the first character of the id and
        // ends before the closing tag.
        std::size_t a = r.body.find("<id>") + 4;
        return r.body.substr(a, r.body.find("</id>") - a);
    }
    // Asks for the first 20 places of a board as seen by one user. The type picks the period: from
    // "1", the day, over "2", the week, and "3", the month, to "4", the widest.
    DevReply board(const std::string& key, const std::string& type, const std::string& userId) {
        return service_.handle(kBoard, {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"},
                                        {"leaderboard_key", key}, {"user_id", userId}, {"offset", "0"},
                                        {"size", "20"}, {"type", type}});
    }
    // Builds a correctly signed batch with one record per coin. The records share one content and
    // one time, so equal coins give identical records: calling it twice with {10, 5} sends the
    // same two records again, while {10, 7} holds one old and one new. Passing another key gives a
    // sign the service refuses.
    std::string batch(const std::string& userId, const std::vector<int>& coins, const char* list,
                      const std::string& key = ServiceEndpoints::kDefaultSigningKey) {
        // Wide enough for sums past the int range, which a test needs: 2147483647 and 1 must be
        // signed as 2147483648.
        long long total = 0;
        std::string records;
        for (int c : coins) {
            total += c;
            records += (records.empty() ? "" : ",") + record(c, "level 1", 12);
        }
        return signedBatch(userId, "[" + records + "]", total, list, "1700000000123", key);
    }
    // Writes one ledger record as JSON. The content is pasted in without escaping, so it must hold
    // no quotes or backslashes. The time is in milliseconds and can be any number, also a negative
    // one, which the refusal tests use.
    static std::string record(int coin, const std::string& content, long long time) {
        return "{\"coin\":" + std::to_string(coin) + ", \"content\":\"" + content +
               "\", \"create_time\":\"24-01-01 10:00:00\", \"time\":" + std::to_string(time) + "}";
    }
    // A batch of `records` (a JSON list) signed over `total`, from the
    // device `imei`/`mac`.
    static std::string signedBatch(const std::string& userId, const std::string& records, long long total,
                                   const char* list, const std::string& time,
                                   const std::string& key = ServiceEndpoints::kDefaultSigningKey,
                                   const std::string& imei = "i", const std::string& mac = "m") {
        // The signed text is key, app id, user id, total and time joined without separators; user
        // 1 with a total of 15 gives the key followed by 1001, 1, 15 and 1700000000123. The single
        // records, the list's name, the imei and the mac are not part of it, so tests can vary
        // them under an unchanged sign.
        const std::string sign = Sha256::hexDigest(key + "1001" + userId + std::to_string(total) + time);
        // The user id goes in bare, as a JSON number, while the time is a JSON string. A test that
        // wants an id such as "01" has to put the quotes in afterwards.
        return "{\"return_type\":2, \"app_id\":1001, \"user_id\":" + userId + ", \"imei\":\"" + imei +
               "\", \"mac\":\"" + mac + "\", \"" + list + "\":" + records + ", \"sign\":\"" + sign +
               "\", \"time\":\"" + time + "\"}";
    }
    // The flag chooses both the path and the form field, which belong together. The list name
    // inside the JSON is the caller's choice and is not adjusted here.
    DevReply post(bool gain, const std::string& json) {
        return service_.handle(gain ? "/zone/index.php/clientGame/addCoinMulity"
                                    : "/zone/index.php/clientGame/consumeCoinMulity",
                               {{gain ? "add_param" : "consume_param", json}});
    }
    // Reading a balance takes only the app id and the user id, without the app's key and secret.
    DevReply balanceOf(const std::string& userId) {
        return service_.handle("/zone/index.php/clientGame/getGameData", {{"app_id", "1001"}, {"user_id", userId}});
    }
    // Returns a table as a JSON array with one object per row. Numbers arrive as strings, so a
    // coin balance is compared with "2147483640" and not with the number.
    nlohmann::json dump(const char* table) {
        return nlohmann::json::parse(service_.handle("/admin/dump", {{"table", table}}).body);
    }

    // The user ids of the board's items, in order.
    static std::vector<std::string> itemUsers(const std::string& body) {
        // Starts each search at an "<item>", which leaves out the user id in the "<mine>" block;
        // otherwise the asking user would be counted as a place on the board. The 9 is the length
        // of "<user_id>". A board without items gives an empty list.
        std::vector<std::string> users;
        for (std::size_t at = body.find("<item>"); at != std::string::npos; at = body.find("<item>", at + 1)) {
            std::size_t a = body.find("<user_id>", at) + 9;
            users.push_back(body.substr(a, body.find("</user_id>", a) - a));
        }
        return users;
    }

    // The order of these members matters: the folder is made first and removed last, so it
    // outlives the store whose file lies in it, and the service comes after the store it is built
    // on.
    swtest::TempDir dir_;
    DevStore store_;
    // Checks signs with the key that batch() and signedBatch() use by default, so a test gets a
    // bad sign only when it asks for one.
    DevService service_{store_, ServiceEndpoints::kDefaultSigningKey};
};

TEST_F(DevServiceTest, GuestLoginCreatesAndRemembersUsers) {
    // The third login repeats the first imei and must give back id 1 rather than a third id. Other
    // tests build on the counting from 1 when they write user 1 into a batch.
    std::string first = login("imei-a");
    EXPECT_EQ(first, "1");
    EXPECT_EQ(login("imei-b"), "2");
    EXPECT_EQ(login("imei-a"), first);
}

TEST_F(DevServiceTest, BoardsRankTheBestScoreOfEachUserWithinThePeriod) {
    std::string ann = login("a"), bob = login("b"), cid = login("c");
    // Uses the admin path because it takes a time along with the score, which lets the test place
    // scores in the past.
    auto score = [&](const std::string& user, int points, long long agoSeconds) {
        service_.handle("/admin/score", {{"app_id", "1001"}, {"leaderboard_key", "1346919082"}, {"user_id", user},
                                         {"score", std::to_string(points)},
                                         {"time", std::to_string(1'700'000'000 - agoSeconds)}});
    };
    score(ann, 500, 60);             // today
    score(ann, 300, 60);             // a worse one does not count
    score(bob, 900, 3 * 86400);      // this week
    score(cid, 1200, 20 * 86400);    // this month
    score(cid, 50, 10);              // today, but low
    // Day: ann's 500 beats cid's 50, and bob is missing. Week: bob's 900 comes in on top. Month:
    // cid's 1200 counts in place of the 50, so the best score is picked inside the period and not
    // over all time. Twenty days before the fixed clock is 25 October, so the month cannot be the
    // calendar month.
    struct Case {
        const char* type;
        std::vector<std::string> order;
    } cases[] = {{"1", {ann, cid}}, {"2", {bob, ann, cid}}, {"3", {cid, bob, ann}}, {"4", {cid, bob, ann}}};
    for (const Case& c : cases) {
        DevReply r = board("1346919082", c.type, ann);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(itemUsers(r.body), c.order) << c.type << ": " << r.body;
    }
    // The asking user's own place comes in a "<mine>" block apart from the items. Ann's score
    // there is 500, not the 300 she sent later, and her name is the default "guest" plus her id.
    DevReply today = board("1346919082", "1", ann);
    EXPECT_NE(today.body.find("<mine><rownum>1</rownum><leaderboard_key>1346919082</leaderboard_key><score>500"
                              "</score><user_id>" + ann + "</user_id><nickname>guest" + ann + "</nickname>"),
              std::string::npos)
        << today.body;
    // A known board where the user has no score still answers, with the "<mine>" elements present
    // but empty.
    DevReply none = board("1346919062", "4", ann);
    EXPECT_NE(none.body.find("<mine><rownum></rownum><leaderboard_key></leaderboard_key><score></score><user_id>"
                             "</user_id>"),
              std::string::npos);
    EXPECT_NE(none.body.find("<leaderboards></leaderboards>"), std::string::npos);
    // An unknown board key is 404, while a wrong app secret on a known board is 403.
    EXPECT_EQ(board("999", "4", ann).status, 404);
    EXPECT_EQ(service_.handle(kBoard, {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "x"},
                                       {"leaderboard_key", "1346919082"}})
                  .status,
              403);
}

TEST_F(DevServiceTest, SubmittedScoresAreListed) {
    std::string ann = login("a");
    // No time is sent, so the score must be dated with the store's clock to show up on the day's
    // board below.
    DevReply r = service_.handle("/zone/index.php/clientZone/submitScore",
                                 {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"},
                                  {"leaderboard_key", "1346919118"}, {"score", "4200"}, {"user_id", ann}});
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(board("1346919118", "1", ann).body.find("<score>4200</score>"), std::string::npos);
    // User -1 is what a guest sends before logging in. It names no stored user, so a score for it
    // is refused.
    EXPECT_EQ(service_.handle("/zone/index.php/clientZone/submitScore",
                              {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"},
                               {"leaderboard_key", "1346919118"}, {"score", "1"}, {"user_id", "-1"}})
                  .status,
              404);
}

TEST_F(DevServiceTest, FeedbackGetsTheMakersRepliesNewerThanTheLastKnown) {
    std::string ann = login("a");
    // The content holds an "&" on purpose: the reply must carry it as "&amp;", or the XML would
    // not parse.
    DevReply fb = service_.handle("/zone/index.php/clientFeedback/feedback",
                                  {{"user_id", ann}, {"app_id", "1001"}, {"content", "too hard & slow"}});
    ASSERT_EQ(fb.status, 200);
    EXPECT_NE(fb.body.find("<content>too hard &amp; slow</content>"), std::string::npos);
    service_.handle("/zone/index.php/clientFeedback/reFeedback", {{"user_id", ann}, {"fbid", "1"}, {"content", "?"}});
    service_.handle("/admin/reply", {{"fbid", "1"}, {"content", "we will look"}});
    service_.handle("/admin/reply", {{"fbid", "1"}, {"content", "fixed"}});

    // An id of -1 means that no reply is known yet, so all of the maker's replies come back. The
    // first of them has id 2 because the player's follow-up "?" took id 1 in the same sequence;
    // from_id 0 marks the maker.
    DevReply all = service_.handle("/zone/index.php/clientFeedback/getFeedbackRes", {{"id", "-1"}, {"fbid", "1"}});
    EXPECT_EQ(all.body.find("<content>?</content>"), std::string::npos);  // the player's own message is not sent back
    EXPECT_NE(all.body.find("<item><id>2</id><fbid>1</fbid><from_id>0</from_id><content>we will look</content>"),
              std::string::npos)
        << all.body;
    // Only ids above the given one are returned, so 2 leaves out "we will look" and brings
    // "fixed". Feedback ids come as a comma list, and one that does not exist, here 9, does not
    // spoil the answer for the others.
    DevReply newer = service_.handle("/zone/index.php/clientFeedback/getFeedbackRes", {{"id", "2"}, {"fbid", "1,9"}});
    EXPECT_EQ(newer.body.find("we will look"), std::string::npos);
    EXPECT_NE(newer.body.find("<content>fixed</content>"), std::string::npos);
    // A follow-up that names no feedback gets an empty root and no item.
    EXPECT_EQ(service_.handle("/zone/index.php/clientFeedback/reFeedback",
                              {{"user_id", ann}, {"fbid", ""}, {"content", "x"}})
                  .body,
              "<root></root>");
}

TEST_F(DevServiceTest, TheAutoReplyAnswersEveryMessageAndTheInboxHoldsWhatWaits) {
    std::string ann = login("a");
    const char* feedback = "/zone/index.php/clientFeedback/feedback";
    const char* reFeedback = "/zone/index.php/clientFeedback/reFeedback";
    // Asks the service anew on each call, so every check below sees the state at that moment.
    auto inbox = [&] { return nlohmann::json::parse(service_.handle("/admin/unanswered", {{"app_id", "1001"}}).body); };
    service_.handle(feedback, {{"user_id", ann}, {"app_id", "1001"}, {"content", "first"}});
    ASSERT_EQ(inbox().size(), 1u) << "no reply yet";
    service_.handle("/admin/reply", {{"fbid", "1"}, {"content", "seen"}});
    EXPECT_TRUE(inbox().empty());
    service_.handle(reFeedback, {{"user_id", ann}, {"fbid", "1"}, {"content", "and?"}});
    ASSERT_EQ(inbox().size(), 1u) << "the player spoke last";
    // The inbox entry shows the message that opened the thread, although "and?" is what put it
    // back there.
    EXPECT_EQ(inbox()[0]["content"], "first");

    // From here a new feedback and a follow-up each get this text as the maker's reply. Thread 1
    // was still waiting after "and?", and the reply to "still?" takes it out of the inbox, so the
    // next check finds nothing.
    service_.handle("/admin/auto_reply", {{"text", "Thanks!"}});
    service_.handle(feedback, {{"user_id", ann}, {"app_id", "1001"}, {"content", "second"}});
    service_.handle(reFeedback, {{"user_id", ann}, {"fbid", "1"}, {"content", "still?"}});
    EXPECT_TRUE(inbox().empty()) << "every message answered at once";
    DevReply replies = service_.handle("/zone/index.php/clientFeedback/getFeedbackRes", {{"id", "-1"}, {"fbid", "1,2"}});
    EXPECT_NE(replies.body.find("<fbid>2</fbid><from_id>0</from_id><content>Thanks!</content>"), std::string::npos)
        << replies.body;
    // An empty text ends the automatic replies, so the third message waits like the first one did.
    service_.handle("/admin/auto_reply", {{"text", ""}});
    service_.handle(feedback, {{"user_id", ann}, {"app_id", "1001"}, {"content", "third"}});
    EXPECT_EQ(inbox().size(), 1u) << "switched off";
}

TEST_F(DevServiceTest, SignedBatchesMoveTheBalanceAndBadSignsAreRefused) {
    std::string ann = login("a");
    auto send = [&](const char* path, const char* field, const std::string& json) {
        return service_.handle(path, {{field, json}});
    };
    const char* add = "/zone/index.php/clientGame/addCoinMulity";
    const char* consume = "/zone/index.php/clientGame/consumeCoinMulity";
    // The balance runs 0 + 10 + 5 = 15, then 15 - 4 = 11. Spending 40 is more than the 11 left, so
    // it is refused as a whole and nothing is taken.
    EXPECT_EQ(send(add, "add_param", batch(ann, {10, 5}, "add")).body, "<root><coin>15</coin></root>");
    EXPECT_EQ(send(consume, "consume_param", batch(ann, {4}, "consume")).body, "<root><coin>11</coin></root>");
    EXPECT_EQ(send(consume, "consume_param", batch(ann, {40}, "consume")).body,
              "<root><error>not enough coin</error></root>");
    // A batch signed with another key is 403, while a body that is not JSON is 400. Neither
    // changes the balance read afterwards.
    EXPECT_EQ(send(add, "add_param", batch(ann, {10}, "add", "wrong key 12")).status, 403);
    EXPECT_EQ(send(add, "add_param", "{not json").status, 400);
    DevReply balance = service_.handle("/zone/index.php/clientGame/getGameData", {{"app_id", "1001"}, {"user_id", ann}});
    EXPECT_EQ(balance.body, "<root><coin><coin>11</coin></coin></root>");
    auto batches = nlohmann::json::parse(service_.handle("/admin/dump", {{"table", "coin_batches"}}).body);
    // Of the five batches sent only the two that moved the balance are booked.
    EXPECT_EQ(batches.size(), 2u);
}

// A batch whose answer was lost comes again; only records not counted
// before move the balance. A record is its user's and its kind's.
TEST_F(DevServiceTest, ALedgerRecordSentAgainIsCountedOnce) {
    std::string ann = login("a"), bob = login("b");
    // Sends a freshly built batch for the user and returns the reply with the balance after it.
    // The flag picks path, form field and list name together.
    auto balanceAfter = [&](const std::string& user, const std::vector<int>& coins, bool gain) {
        DevReply r = service_.handle(gain ? "/zone/index.php/clientGame/addCoinMulity"
                                          : "/zone/index.php/clientGame/consumeCoinMulity",
                                     {{gain ? "add_param" : "consume_param", batch(user, coins, gain ? "add" : "consume")}});
        return r.body;
    };
    EXPECT_EQ(balanceAfter(ann, {10, 5}, true), "<root><coin>15</coin></root>");
    EXPECT_EQ(balanceAfter(ann, {10, 5}, true), "<root><coin>15</coin></root>");
    // The batch is signed over 17, its full total, but the 10 is already booked, so the balance
    // goes from 15 to 22 and not to 32. The sign must cover what is sent, not what is new.
    EXPECT_EQ(balanceAfter(ann, {10, 7}, true), "<root><coin>22</coin></root>") << "only the 7 is new";
    EXPECT_EQ(balanceAfter(ann, {4}, false), "<root><coin>18</coin></root>");
    EXPECT_EQ(balanceAfter(ann, {4}, false), "<root><coin>18</coin></root>");
    EXPECT_EQ(balanceAfter(ann, {4}, true), "<root><coin>22</coin></root>") << "a gain is not the spending";
    EXPECT_EQ(balanceAfter(bob, {10, 5}, true), "<root><coin>15</coin></root>") << "nor another user's";
    // The signed total is 6, but both records are the same, so only 3 is added to bob's 15.
    EXPECT_EQ(balanceAfter(bob, {3, 3}, true), "<root><coin>18</coin></root>") << "one record twice in a batch";
}

TEST_F(DevServiceTest, FormsDecodeTheStandardWay) {
    // The text must be split at "&" and "=" before the escapes are decoded; the other way round,
    // the value of n would break apart at its own "&". A "+" stands for a space in names as well
    // as in values.
    auto form = DevService::decodeForm("a=1&sdk_version+sdk=14&n=x%26y%3Dz%25&empty=&flag");
    EXPECT_EQ(form["sdk_version sdk"], "14");
    EXPECT_EQ(form["n"], "x&y=z%");
    EXPECT_EQ(form["empty"], "");
    // A name without "=" is still a field. Looking it up with [] would create the entry, so only
    // count() can show that it was there.
    EXPECT_TRUE(form.count("flag"));
}

// Amounts outside the game's int range and user ids that are not written
// the one canonical way are refused, and the balance is left as it was.
TEST_F(DevServiceTest, BatchesOutsideTheIntRangeOrForOddIdsAreRefused) {
    std::string ann = login("a");
    // The ids tried further down are other spellings of 1. If ann had another id, they would be
    // refused merely for naming nobody.
    ASSERT_EQ(ann, "1");
    const char* add = "/zone/index.php/clientGame/addCoinMulity";
    auto post = [&](const std::string& json) { return service_.handle(add, {{"add_param", json}}); };
    // One good batch first, so the checks at the end have a balance row and a booked batch that
    // must stay alone.
    ASSERT_EQ(post(batch(ann, {7}, "add")).status, 200);
    // A record past 2^63 that a 64-bit sum would wrap into a small total.
    std::string wrapping = batch(ann, {1}, "add");
    wrapping.replace(wrapping.find("\"coin\":1"), 9, "\"coin\":18446744073709551615");
    // In the first case both coins fit an int and only their sum, 2147483648, does not. The second
    // is correctly signed over its total of -5, so the sign is not what stops it.
    const std::string cases[] = {
        batch(ann, {2147483647, 1}, "add"),
        batch(ann, {-5}, "add"),
        wrapping,
    };
    for (const std::string& json : cases) {
        DevReply r = post(json);
        EXPECT_EQ(r.status, 400) << json;
    }
    // The admin path sets the balance instead of adding to it. With 2147483640 in place, a gain of
    // 7 would just fit, and 8 gives 2147483648, one too many.
    service_.handle("/admin/coin", {{"app_id", "1001"}, {"user_id", ann}, {"coin", "2147483640"}});
    EXPECT_EQ(post(batch(ann, {8}, "add")).status, 400) << "the balance would leave the int range";
    for (const std::string id : {"01", " 1", "1.0", "+1"}) {
        // Signed over the id as sent, which goes as a JSON string.
        std::string json = batch(id, {3}, "add");
        // batch() writes the id bare, and 01 or +1 is not a JSON number, so the id is put in
        // quotes here. The 10 is the length of "user_id" with its quotes and colon. The sign stays
        // valid, so the 404 comes from the id alone.
        json.replace(json.find("\"user_id\":" + id), 10 + id.size(), "\"user_id\":\"" + id + "\"");
        EXPECT_EQ(post(json).status, 404) << json;
    }
    DevReply balance =
        service_.handle("/zone/index.php/clientGame/getGameData", {{"app_id", "1001"}, {"user_id", "01"}});
    EXPECT_EQ(balance.status, 404);
    auto coins = nlohmann::json::parse(service_.handle("/admin/dump", {{"table", "coins"}}).body);
    // A single row means that no odd spelling got a balance of its own beside user 1.
    ASSERT_EQ(coins.size(), 1u) << coins.dump();
    EXPECT_EQ(coins[0]["coin"], "2147483640");
    auto batches = nlohmann::json::parse(service_.handle("/admin/dump", {{"table", "coin_batches"}}).body);
    EXPECT_EQ(batches.size(), 1u);
}

// A value that is not UTF-8 is kept as its bytes and dumped with the bad
// bytes escaped, through the service and through the command line.
TEST_F(DevServiceTest, NonUtf8ValuesAreKeptAndDumpedEscaped) {
    // C3 A9 is a valid é, FF never occurs in UTF-8, and the second C3 is cut short because "("
    // cannot continue it. The dump must therefore keep the é, escape FF and C3, and leave the "("
    // as it is.
    const std::string bytes = "caf\xC3\xA9 \xFF\xC3(";
    service_.handle("/admin/start_answer", {{"text", bytes}});
    // Read straight from the store, because a dump would show the escaped form and not the bytes
    // that were kept.
    EXPECT_EQ(store_.query("select value from settings where key = 'start_answer'", {})[0]["value"], bytes);
    DevReply dump = service_.handle("/admin/dump", {{"table", "apps"}});
    EXPECT_EQ(dump.status, 200);
    service_.handle("/admin/user", {{"app_id", "1001"}, {"imei", bytes}});
    DevReply users = service_.handle("/admin/dump", {{"table", "users"}});
    ASSERT_EQ(users.status, 200);
    const auto rows = nlohmann::json::parse(users.body);
    EXPECT_EQ(rows[0]["imei"], "caf\u00e9 \\xFF\\xC3(");

    // Runs the built command line tool on the same database file and sends its output to a file
    // that the test can read. The single quotes keep paths with spaces in one piece for the shell.
    const std::string cli = "'" + swtest::binaryDir() + "/tools/devserver/stonewarden-devserver' --data '" +
                            dir_.file("service.db") + "' admin dump table=users >'" + dir_.file("out.txt") + "'";
    store_.setNow(std::nullopt);
    EXPECT_EQ(std::system(cli.c_str()), 0);
    // The dump is JSON text, where a backslash is itself escaped, so the file holds two
    // backslashes before xFF.
    EXPECT_NE(swtest::readFile(dir_.file("out.txt")).find("\\\\xFF"), std::string::npos)
        << swtest::readFile(dir_.file("out.txt"));
}

// The batch as the game sends it, written out whole, with its sign worked
// out by hand: printf '%s' Zm7qT2wX9kLp 1001 1 15 1700000000123 | sha256sum
TEST_F(DevServiceTest, AWorkedExampleOfASignedBatchIsAccepted) {
    // The user id is part of the signed text, so the fixed digest below only fits user 1.
    ASSERT_EQ(login("a"), "1");
    // It holds for any batch with the same user, total and time, whatever the records say. That is
    // why batch() must reach the same digest with other contents, as long as its coins add up to
    // 15.
    const std::string sign = "6df5bfbca613d79236f73fa3f93359b7bcc32fa194a0166d9bb26287a65f41fe";
    const std::string json =
        "{\"return_type\":2, \"app_id\":1001, \"user_id\":1, \"imei\":\"i\", \"mac\":\"m\", \"add\":[{\"coin\":10, "
        "\"content\":\"win level\", \"create_time\":\"23-11-14 22:13:20\", \"time\":1700000000001},{\"coin\":5, "
        "\"content\":\"General 1 level up to 2\", \"create_time\":\"23-11-14 22:13:20\", \"time\":1700000000003}], "
        "\"sign\":\"" + sign + "\", \"time\":\"1700000000123\"}";
    EXPECT_EQ(post(true, json).body, "<root><coin>15</coin></root>");
    // The tests' signer agrees with the worked example.
    EXPECT_EQ(nlohmann::json::parse(batch("1", {10, 5}, "add"))["sign"], sign);
}

// What the sign does not cover, the service checks itself: each case is
// refused with its reason, and neither the balance nor the ledger moves.
TEST_F(DevServiceTest, BatchesTheSignDoesNotCoverAreRefusedWithTheirReason) {
    const std::string ann = login("a");
    ASSERT_EQ(post(true, batch(ann, {50}, "add")).status, 200);
    const std::string t = "1700000000123";
    std::string recoined = batch(ann, {7}, "add");
    // The coin is changed after signing, so the records add up to 8 while the sign still stands
    // for 7. The 8 characters replaced are the whole "coin":7 pair.
    recoined.replace(recoined.find("\"coin\":7"), 8, "\"coin\":8");
    // The reason is only a part of the expected message; the loop looks for it anywhere in the
    // body.
    struct Case {
        bool gain;
        std::string json;
        int status;
        const char* reason;
    };
    // All but the last case carry a sign that fits their total and time, so their 400 comes from
    // the records or the time itself. The late record lies one millisecond after the batch's
    // 1700000000123. The content tells a gain from a spending: "win level" is a gain and "buy
    // solider" a spending, whichever path they are posted to.
    const Case cases[] = {
        {true, signedBatch(ann, "[{\"coin\":5, \"content\":\"win level\", \"create_time\":\"x\"}]", 5, "add", t), 400,
         "a record without a time"},
        {true, signedBatch(ann, "[{\"coin\":5, \"content\":\"win level\", \"time\":\"soon\"}]", 5, "add", t), 400,
         "is not milliseconds"},
        {true, signedBatch(ann, "[" + record(5, "win level", -1) + "]", 5, "add", t), 400, "is not milliseconds"},
        {true, signedBatch(ann, "[" + record(5, "win level", 1700000000124) + "]", 5, "add", t), 400,
         "lies after the batch's signed time (1700000000123)"},
        {true, signedBatch(ann, "[" + record(5, "win level", 12) + "]", 5, "add", "12x"), 400,
         "the batch's time (12x) is not milliseconds"},
        {true, signedBatch(ann, "[" + record(4, "buy solider", 12) + "]", 4, "add", t), 400,
         "a spending (\"buy solider\") posted as a gain"},
        {true, signedBatch(ann, "[" + record(100, "fuhuo", 12) + "]", 100, "add", t), 400, "posted as a gain"},
        {false, signedBatch(ann, "[" + record(4, "win level", 12) + "]", 4, "consume", t), 400,
         "a gain (\"win level\") posted as a spending"},
        {false, signedBatch(ann, "[" + record(4, "General 12 level up to 13", 12) + "]", 4, "consume", t), 400,
         "posted as a spending"},
        {false, signedBatch(ann, "[" + record(4, "init add diamond ", 12) + "]", 4, "consume", t), 400,
         "posted as a spending"},
        {true, recoined, 403, "the records' total 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const DevReply r = post(c.gain, c.json);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_NE(r.body.find(c.reason), std::string::npos) << r.body;
    }
    std::string both = batch(ann, {3}, "add");
    // Goes in just before the closing brace. The added list is empty, yet its presence beside
    // "add" is enough for a refusal.
    both.insert(both.size() - 1, ", \"consume\":[]");
    EXPECT_EQ(post(true, both).status, 400) << "a gain that also holds spendings";
    EXPECT_EQ(balanceOf(ann).body, "<root><coin><coin>50</coin></coin></root>");
    EXPECT_EQ(dump("coin_batches").size(), 1u);
    // The records the service books are still counted once.
    const std::string good = signedBatch(ann, "[" + record(4, "buy solider", 12) + "]", 4, "consume", t);
    // 50 - 4 = 46, and the same batch again leaves it at 46.
    EXPECT_EQ(post(false, good).body, "<root><coin>46</coin></root>");
    EXPECT_EQ(post(false, good).body, "<root><coin>46</coin></root>");
}

// The first-start gift counts once per device (imei or mac), whichever
// user sends it and however often a fresh start pays it again; the rest of
// its batch counts as ever.
TEST_F(DevServiceTest, TheFirstStartGiftCountsOncePerDevice) {
    const std::string ann = login("a"), bob = login("b");
    const std::string t = "1700000000123";
    // Sends a gift of 100 and a win of 10 in one batch. Both records carry the time given, so a
    // new time makes both of them new to the ledger, and whatever then fails to count is held back
    // by the device rule and not as a repeat.
    auto gifts = [&](const std::string& user, long long at, const std::string& imei, const std::string& mac) {
        const std::string records = "[" + record(100, "init add diamond ", at) + "," + record(10, "win level", at) + "]";
        return post(true, signedBatch(user, records, 110, "add", t, ServiceEndpoints::kDefaultSigningKey, imei, mac))
            .body;
    };
    EXPECT_EQ(gifts(ann, 1, "imei-1", "mac-1"), "<root><coin>110</coin></root>");
    EXPECT_EQ(gifts(ann, 1, "imei-1", "mac-1"), "<root><coin>110</coin></root>") << "the same batch again";
    // New time, same device: the win adds 10 to 110, the gift adds nothing.
    EXPECT_EQ(gifts(ann, 2, "imei-1", "mac-1"), "<root><coin>120</coin></root>") << "a fresh start's gift";
    EXPECT_EQ(gifts(bob, 3, "imei-1", "mac-2"), "<root><coin>10</coin></root>") << "another user, the same imei";
    EXPECT_EQ(gifts(bob, 4, "imei-2", "mac-1"), "<root><coin>20</coin></root>") << "the same mac";
    // Neither identifier has had a gift before, so the full 110 is added to bob's 20.
    EXPECT_EQ(gifts(bob, 5, "imei-3", "mac-3"), "<root><coin>130</coin></root>") << "a device of its own";
    // Two gifts in one batch: one counts.
    const std::string two = "[" + record(100, "init add diamond ", 6) + "," + record(100, "init add diamond ", 7) + "]";
    const std::string cid = login("c");
    // The two gifts differ in time and are separate records, yet only 100 of the signed 200
    // counts. The empty mac shows that an imei alone is enough to name a device.
    EXPECT_EQ(post(true, signedBatch(cid, two, 200, "add", t, ServiceEndpoints::kDefaultSigningKey, "imei-4", ""))
                  .body,
              "<root><coin>100</coin></root>");
    // Five fits one row for each identifier whose gift counted: imei-1, mac-1, imei-3, mac-3 and
    // imei-4. The empty mac and the refused gifts leave no row.
    EXPECT_EQ(dump("gifts").size(), 5u) << dump("gifts").dump();
}

TEST_F(DevServiceTest, ABalanceThatCannotBeReadIsAnErrorNotZero) {
    const std::string ann = login("a");
    ASSERT_EQ(post(true, batch(ann, {9}, "add")).status, 200);
    // Makes every later read of a balance fail while the user and the ledger are still there.
    store_.query("drop table coins", {});
    const DevReply balance = balanceOf(ann);
    EXPECT_EQ(balance.status, 500) << balance.body;
    // A client that looks for a coin element must not find one in an error, or it could take it
    // for a balance.
    EXPECT_EQ(balance.body.find("<coin>"), std::string::npos) << balance.body;
    // The record has a new time and content, so it is not passed over as a repeat and really
    // reaches the balance. The batch must then be undone with it: booked but not paid, it would
    // count as a repeat when sent again.
    const DevReply gain = post(true, signedBatch(ann, "[" + record(3, "win level", 13) + "]", 3, "add", "1700000000123"));
    EXPECT_EQ(gain.status, 500) << gain.body;
    EXPECT_EQ(dump("coin_batches").size(), 1u) << "the failed batch is not booked";
}

// A score is a whole number of the game's int range from 0.
TEST_F(DevServiceTest, SubmitScoreRefusesWhatIsNoScore) {
    const std::string ann = login("a");
    auto submit = [&](const std::string& score) {
        return service_.handle("/zone/index.php/clientZone/submitScore",
                               {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"},
                                {"leaderboard_key", "1346919118"}, {"score", score}, {"user_id", ann}})
            .status;
    };
    // 2147483648 is one past the largest int, and the twenty nines pass 64 bits too. The rest are
    // forms a lenient number parser might take: exponents, hex, a plus sign, leading zeros and
    // spaces on either side.
    for (const char* bad : {"-5", "nan", "NaN", "inf", "1e9", "2147483648", "99999999999999999999", "", " 5", "05",
                            "5 ", "0x10", "+5"}) {
        EXPECT_EQ(submit(bad), 400) << "'" << bad << "'";
    }
    // Both ends of the range belong to it.
    EXPECT_EQ(submit("0"), 200);
    EXPECT_EQ(submit("2147483647"), 200);
    std::vector<std::string> scores;
    // Only the two accepted scores may have been stored, so a refusal leaves no row behind.
    for (const auto& row : dump("scores")) scores.push_back(row["score"]);
    EXPECT_EQ(scores, (std::vector<std::string>{"0", "2147483647"}));
}

// Extreme numbers in a board request and a stored time do not overflow.
TEST_F(DevServiceTest, BoardsStayInRangeWithExtremeOffsetsAndTimes) {
    const std::string ann = login("a");
    // The time is the largest 64-bit number of seconds. The board gives times in milliseconds, and
    // multiplying this one by 1000 would overflow.
    service_.handle("/admin/score", {{"app_id", "1001"}, {"leaderboard_key", "1346919144"}, {"user_id", ann},
                                     {"score", "7"}, {"time", "9223372036854775807"}});
    DevReply all = board("1346919144", "4", ann);
    ASSERT_EQ(all.status, 200);
    // The 18 is the length of "<create_time_long>".
    const std::size_t at = all.body.find("<create_time_long>") + 18;
    const std::string millis = all.body.substr(at, all.body.find('<', at) - at);
    ASSERT_FALSE(millis.empty());
    // A minus sign would mean that the product had wrapped around.
    EXPECT_EQ(millis.find('-'), std::string::npos) << all.body;
    // The offset is 7 below the 64-bit maximum, so adding the size of 100 would overflow. A page
    // this far past the end is still a good request with an empty list.
    DevReply far = service_.handle(kBoard, {{"app_id", "1001"}, {"app_key", "k"}, {"app_secret", "s"},
                                            {"leaderboard_key", "1346919144"}, {"user_id", ann},
                                            {"offset", "9223372036854775800"}, {"size", "100"}, {"type", "4"}});
    EXPECT_EQ(far.status, 200);
    EXPECT_TRUE(itemUsers(far.body).empty()) << far.body;
}

// Control bytes in names and messages are refused, so no stored text can
// break the XML every player reads; tab and line breaks stay in messages.
// A NUL is refused too rather than cut at.
TEST_F(DevServiceTest, ControlCharactersInNamesAndMessagesAreRefused) {
    const std::string ann = login("a");
    // Creates feedback 1, which the follow-up and reply cases below refer to.
    service_.handle("/zone/index.php/clientFeedback/feedback", {{"user_id", ann}, {"app_id", "1001"}, {"content", "x"}});
    struct Case {
        const char* path;
        std::string field, value;
        int status;
    };
    // The length, 6 + 1 + 5, is given because a string built from the bare literal would end at
    // the NUL.
    const std::string nul("before\0after", 12);
    // Messages may hold line breaks and tabs, but a nickname may not hold even a tab.
    const Case cases[] = {
        {"/zone/index.php/clientFeedback/feedback", "content", "bad \x01 byte", 400},
        {"/zone/index.php/clientFeedback/feedback", "content", nul, 400},
        {"/zone/index.php/clientFeedback/feedback", "content", "del \x7F", 400},
        {"/zone/index.php/clientFeedback/feedback", "content", "two\nlines\tand a tab", 200},
        {"/zone/index.php/clientFeedback/reFeedback", "content", "esc \x1B[0m", 400},
        {"/zone/index.php/clientFeedback/reFeedback", "content", "fine, thanks", 200},
        {"/admin/user", "nickname", "Bad\x02Name", 400},
        {"/admin/user", "nickname", "Tab\tName", 400},
        {"/admin/user", "nickname", "Good Name", 200},
        {"/admin/reply", "content", "maker \x03", 400},
        {"/admin/auto_reply", "text", "auto \x04", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.value);
        // One form serves all the paths: it carries the ids any of them needs, plus the text under
        // test in the field the case names.
        Params form{{"user_id", ann}, {"app_id", "1001"}, {"fbid", "1"}, {c.field, c.value}};
        const DevReply r = service_.handle(c.path, form);
        EXPECT_EQ(r.status, c.status) << r.body;
    }
    std::vector<std::string> feedback;
    for (const auto& row : dump("feedback")) feedback.push_back(row["content"]);
    // "fine, thanks" was accepted but is missing here, because follow-ups are not kept in this
    // table.
    EXPECT_EQ(feedback, (std::vector<std::string>{"x", "two\nlines\tand a tab"}));
    // A name stored before the rule still gives a board answer that parses.
    store_.query("update users set nickname = ? where id = ?", {"old\x01name", ann});
    // Puts the user on the board, so that the nickname changed behind the service's back appears
    // in the answer.
    service_.handle("/admin/score", {{"app_id", "1001"}, {"leaderboard_key", "1346919062"}, {"user_id", ann},
                                     {"score", "3"}});
    const DevReply r = board("1346919062", "4", ann);
    EXPECT_EQ(r.body.find('\x01'), std::string::npos);
    // EF BF BD is U+FFFD, the replacement character. The bad byte is swapped when the XML is
    // written, since XML 1.0 does not allow U+0001 even as an escape.
    EXPECT_NE(r.body.find("old\xEF\xBF\xBDname"), std::string::npos) << r.body;
}

// Values are kept whole, a NUL byte among them; the dump masks the apps'
// credentials.
TEST_F(DevServiceTest, StoredValuesAreReadWholeAndTheDumpMasksSecrets) {
    // The length, 4 + 1 + 3, keeps the NUL and what follows it in the string.
    const std::string model("desk\0top", 8);
    service_.handle("/log/index.php/client/start", {{"app_id", "1001"}, {"model", model}});
    EXPECT_EQ(dump("start_logs")[0]["model"].get<std::string>(), model);
    const nlohmann::json apps = dump("apps");
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0]["app_id"], "1001");
    EXPECT_EQ(apps[0]["app_key"], "***");
    EXPECT_EQ(apps[0]["app_secret"], "***");
    // The secret is a single letter that also occurs in the column names, so it is searched for
    // with its quotes, as a whole value.
    EXPECT_EQ(apps.dump().find("\"s\""), std::string::npos);
}

}  // namespace
