// The four leaderboard scores, as the service is asked to store them (read
// from the request log; the service itself is not reachable).
#include <gtest/gtest.h>

#include <map>

#include "game/app/RankUtil.h"
#include "game/battle/dialogs/DialogBattleFixture.h"

namespace battletest {
namespace {

// Every submission lands in the shared request log, and the tests read it back from there instead
// of waiting for a reply. The score tests put known results on the model, call subRankData and
// compare the log as an ordered list, so the order in which the boards are sent is checked too.
class RankSubmission : public BattleTest {
protected:
    // Board key -> score of the submissions logged, in sending order.
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> scores() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const HttpLogEntry& e : HttpRequestLog::instance().entries()) {
            // Requests to other paths may share the log, and they must not count as scores.
            if (e.path != "/zone/index.php/clientZone/submitScore") continue;
            // Looking a field up by name in the map yields an empty string if it was not sent, so
            // a missing field shows up as a failed comparison.
            std::map<std::string, std::string> fields(e.fields.begin(), e.fields.end());
            out.emplace_back(fields["leaderboard_key"], fields["score"]);
        }
        return out;
    }
    void clearResults() {
        if (!model->levelResults) return;
        for (LevelResultData* r : *model->levelResults) {
            r->star = 0;
            r->crown = 0;
            r->time = 0;
        }
    }
};

TEST_F(RankSubmission, NothingWonAndNoDiamondsScoresZeroOnEveryBoard) {
    clearResults();
    model->diamond = 0;
    util->subRankData();
    using Scores = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(scores(),
              (Scores{{"1346919118", "0"}, {"1346919082", "0"}, {"1346919144", "0"}, {"1346919062", "0"}}));
}

TEST_F(RankSubmission, ScoresAddDiamondsStarsCrownsAndWholeSecondsOfPlay) {
    clearResults();
    model->diamond = 7;
    LevelResultData* first = model->getLevelResuleData(1);
    first->star = 3;
    // The fractions make the order of rounding visible: 10.6 + 20.7 cut once at the end would give
    // 31, while cutting after each level gives 30.
    first->time = 10.6f;
    LevelResultData* second = model->getLevelResuleData(2);
    second->star = 2;
    second->crown = 1;
    second->time = 20.7f;
    util->subRankData();
    // money 700; stars 5 x 100 + crowns 1 x 1000; time int(int(10.6) + 20.7) = 30.
    using Scores = std::vector<std::pair<std::string, std::string>>;
    // The last board is the sum of the other three: 700 + 1500 + 30 = 2230.
    EXPECT_EQ(
        scores(),
        (Scores{
            {"1346919118", "700"}, {"1346919082", "1500"}, {"1346919144", "30"}, {"1346919062", "2230"}}));
}

TEST_F(RankSubmission, ASubmissionCarriesTheAppAndTheSessionUser) {
    RankUtil::submit(RankUtil::kStarBoard, 12);
    const auto& sent = HttpRequestLog::instance().entries();
    // Must stop the test on failure, because the first entry is read below.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // The fields are compared in order, and the key and secret appear in the log only as
    // asterisks.
    EXPECT_EQ(sent[0].fields, (Fields{{"return_type", "2"},
                                      {"app_id", CCMyComm::getAppId()},
                                      {"app_key", "***"},
                                      {"app_secret", "***"},
                                      {"leaderboard_key", "1346919082"},
                                      {"score", "12"},
                                      {"user_id", UserLogUtil::instance()->getUser()->id},
                                      {"platform", "1"}}));
}

}  // namespace
}  // namespace battletest
