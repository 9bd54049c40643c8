// The troop strip's next wave on the real first level: the countdown's
// seconds, the preview of the enemies it brings, the early call and its
// bonus, and when the call is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "game/battle/hud/NextWaveCall.h"
#include "game/records/LevelAttribute.h"
#include "platform/ui/MenuItem.h"

namespace {

using hudtest::HudFixture;

class NextWave : public HudFixture {
protected:
    // The wave of `index` made current with everything spawned and its
    // countdown `left` seconds from the end (when negative: nothing
    // spawned yet and the countdown not started);
    // an enemy kept on the field, so that only the countdown or a call
    // brings the next wave. The strip laid out as a second's update does.
    Wave* countdownOn(int index, float left) {
        LevelAttribute* level = model->currentLevelAttr.get();
        for (Wave* wave : *level->waveArray) wave->dialogs.reset();  // no story stops the clock
        level->currentWaveIndex = index;
        Wave* wave = level->waveArray->at(static_cast<std::size_t>(index));
        model->currentWave = wave;
        model->initRemainTroopDict(wave);
        for (TroopNode* troop : *wave->troops) troop->genCount = left < 0 ? 0 : troop->count;
        wave->countdownStarted = false;
        GameHUDLayer::resumeCountdown(wave, left);
        if (model->enemies.empty()) addBareUnit(Actor::kTypeEnemy, {1, 1}, 1e9f);
        hud->updateRemainTroop(1);
        return wave;
    }
    [[nodiscard]] int lastIndex() const {
        return static_cast<int>(model->currentLevelAttr->waveArray->size()) - 1;
    }
    [[nodiscard]] bool callButtonShown() const {
        return hud->callWaveButton && hud->callWaveButton->isVisible();
    }
};

// Open only while the countdown runs towards another wave and the battle
// runs; a refused call pays nothing and calls nothing.
TEST_F(NextWave, TheCallIsOpenOnlyWhileTheCountdownRunsTowardsAnotherWave) {
    start(1, 100);
    LevelAttribute* level = model->currentLevelAttr.get();
    ASSERT_GT(lastIndex(), 1);
    // The battle's opening: the first wave has not spawned anything yet.
    hud->updateRemainTroop(1);
    EXPECT_FALSE(NextWaveCall(*model).isOpen());
    EXPECT_FALSE(NextWaveCall(*model).call());
    EXPECT_FALSE(callButtonShown());
    EXPECT_FALSE(level->skipCountdown);

    const struct {
        const char* name;
        int index;  // -1: the last wave
        float left;
        int gameState;
        bool open;
    } cases[] = {
        {"first wave spawned, countdown running", 0, 12.5f, 1, true},
        {"a later wave", 1, 3, 1, true},
        {"the first wave still spawning", 0, -1, 1, false},
        {"under a second left", 0, 0.5f, 1, false},
        {"paused", 0, 12.5f, 2, false},
        {"the last wave", -1, 12.5f, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        level->skipCountdown = false;
        model->gameState = c.gameState;
        countdownOn(c.index < 0 ? lastIndex() : c.index, c.left);
        // Under a second left the countdown itself has just called the wave.
        const bool calledBefore = level->skipCountdown;
        const int gold = model->gold;
        EXPECT_EQ(NextWaveCall(*model).isOpen(), c.open);
        EXPECT_EQ(callButtonShown(), c.open);
        EXPECT_EQ(NextWaveCall(*model).call(), c.open);
        EXPECT_EQ(level->skipCountdown, calledBefore || c.open);
        EXPECT_EQ(model->gold > gold, c.open);
        // A call is made once per countdown.
        EXPECT_FALSE(NextWaveCall(*model).call());
    }
    model->gameState = 1;
}

// A tap on the strip's button pays the level's figure for each whole second
// the countdown showed, and the next wave comes at the next wave tick
// although enemies are still on the field.
TEST_F(NextWave, ATapOnTheButtonPaysTheSkippedSecondsAndBringsTheNextWave) {
    start(1, 100);
    LevelAttribute* level = model->currentLevelAttr.get();
    const struct {
        float perSecond;
        float left;
        int paid;
    } cases[] = {{1, 15.7f, 15}, {2.5f, 9.2f, 23}, {0, 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perSecond << " gold a second, " << c.left << " s left");
        level->earlyCallGold = c.perSecond;
        const int index = level->currentWaveIndex;
        countdownOn(index, c.left);
        ASSERT_TRUE(callButtonShown());
        EXPECT_EQ(hud->countdownLabel->getString(), std::to_string(static_cast<int>(c.left)) + " s");
        EXPECT_TRUE(hud->countdownLabel->isVisible());
        EXPECT_EQ(NextWaveCall(*model).bonus(), c.paid);
        EXPECT_EQ(hud->callBonusLabel->getString(), "+" + std::to_string(c.paid));
        const int gold = model->gold;
        tap(screenOf(hud->callWaveButton));
        EXPECT_EQ(model->gold, gold + c.paid);
        EXPECT_FALSE(callButtonShown());
        tap(screenOf(hud->callWaveButton));
        EXPECT_EQ(model->gold, gold + c.paid) << "a second tap pays nothing";
        ASSERT_TRUE(runUntil([&] { return level->currentWaveIndex == index + 1; }, 0.5f));
        EXPECT_FALSE(level->skipCountdown);
        EXPECT_EQ(model->gold, gold + c.paid);
    }
}

// While the countdown runs the strip lists the next wave's enemy types with
// their counts, after the seconds and the button, and its bar reaches past
// them; a tap on one names it with its hit points and speed.
TEST_F(NextWave, TheStripPreviewsTheNextWaveAndATapNamesAnEnemy) {
    start(1, 100);
    LevelAttribute* level = model->currentLevelAttr.get();
    countdownOn(0, 10);
    const Wave* next = level->waveArray->at(1);
    const std::vector<NextWaveEnemy> preview = NextWaveCall(*model).preview();
    ASSERT_FALSE(preview.empty());
    int listed = 0;
    for (const TroopNode* troop : *next->troops) listed += troop->count;
    int counted = 0;
    float right = 0;
    for (const NextWaveEnemy& enemy : preview) {
        counted += enemy.count;
        const fw::Node* icon = hud->wavePreview->getChildByTag(enemy.id);
        const auto* count =
            dynamic_cast<const fw::LabelTTF*>(hud->wavePreview->getChildByTag(enemy.id + 20000));
        ASSERT_TRUE(icon && count) << enemy.id;
        EXPECT_EQ(count->getString(), std::to_string(enemy.count));
        EXPECT_GT(icon->getPositionX(), hud->callWaveButton->getPositionX());
        right = std::max(right, icon->boundingBox().getMaxX());
    }
    EXPECT_EQ(counted, listed) << "every enemy of the next wave, grouped by type";
    EXPECT_NEAR(hud->troopBar->getContentSize().width * hud->troopBar->getScaleX(), right + 10, 0.01f);

    const NextWaveEnemy& first = preview.front();
    const EnemyAttribute* type = model->getEnemyAttribute(first.id);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(first.hitPoints, static_cast<int>(static_cast<float>(type->hpRun) * next->troops->at(0)->rate));
    tap(screenOf(hud->wavePreview->getChildByTag(first.id)) + fw::Point(4, 4));
    ASSERT_TRUE(hud->enemyNote->isVisible());
    const std::string note = hud->enemyNote->getString();
    EXPECT_NE(note.find(KeyString::getKeyString()->getValue(type->key + "-name")), std::string::npos) << note;
    EXPECT_NE(note.find(std::to_string(first.hitPoints) + " HP"), std::string::npos) << note;
    tap({400, 240});
    EXPECT_FALSE(hud->enemyNote->isVisible());

    // The last wave previews nothing and shows no seconds.
    countdownOn(lastIndex(), 10);
    EXPECT_EQ(hud->wavePreview->getChildrenCount(), 0u);
    EXPECT_FALSE(hud->countdownLabel->isVisible());
}

}  // namespace
