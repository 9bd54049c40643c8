// The general's level-ups and the leaderboard scores of the results.
#include <cstdio>

#include "game/app/RankUtil.h"
#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/persistence/MyDbUtil.h"

namespace {

constexpr int kFirstLevelExperience = 400;
constexpr float kExperienceGrowth = 1.5f;
constexpr int kFirstLevelUpReward = 100;  // diamonds for reaching level 2
constexpr float kRewardGrowth = 1.3f;

// Growth of the base values at a level-up.
constexpr int kDamageGain = 3;
constexpr int kRangeGain = 5;
constexpr float kSpeedFactor = 0.9f;
constexpr int kLeadershipGain = 3;
constexpr float kCritFactor = 1.05f;

// Diamonds for reaching `level` (2 or more).
int levelUpReward(int level) {
    int reward = kFirstLevelUpReward;
    for (int l = 3; l <= level; ++l) reward = static_cast<int>(reward * kRewardGrowth);
    return reward;
}

}  // namespace

int Util::calculateExprience(int level) {
    int needed = kFirstLevelExperience;
    for (int l = 2; l <= level; ++l) needed = static_cast<int>(needed * kExperienceGrowth);
    return needed;
}

void Util::calculateLevel(MyGeneralAttribute* general) {
    if (!general) return;
    const int needed = calculateExprience(general->level);
    if (general->experience < needed) {
        // The experience earned is kept even without a level-up (otherwise
        // it would be lost at the next start).
        if (model->dbUtil) model->dbUtil->updateGeneral(general);
        return;
    }
    general->experience -= needed;
    general->level += 1;
    general->attackDamage += kDamageGain;
    general->attackRange += kRangeGain;
    general->attackSpeed *= kSpeedFactor;
    general->leaderShip += kLeadershipGain;
    general->crit *= kCritFactor;
    char reason[64];
    std::snprintf(reason, sizeof reason, "General %d level up to %d", general->id, general->level);
    model->addSomeDiamond(levelUpReward(general->level), reason);
    if (model->dbUtil) model->dbUtil->updateGeneral(general);
}

void Util::subRankData() {
    const int money = model->diamond * 100;
    int stars = 0;
    int crowns = 0;
    int time = 0;
    if (model->levelResults) {
        for (const LevelResultData* result : *model->levelResults) {
            stars += result->star;
            crowns += result->crown;
            time = static_cast<int>(time + result->time);
        }
    }
    const int starScore = stars * 100 + crowns * 1000;
    RankUtil::submit(RankUtil::kMoneyBoard, money);
    RankUtil::submit(RankUtil::kStarBoard, starScore);
    RankUtil::submit(RankUtil::kTimeBoard, time);
    RankUtil::submit(RankUtil::kTotalBoard, starScore + time + money);
}
