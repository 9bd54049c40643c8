// LoadingLayer: prepares one battle (battle values, the level, the map's
// sheet, the enemy pool, the battle's sheets) one step per 0.1 s tick behind
// a progress bar, shows a random tip meanwhile, and then starts the battle
// (Util::doGoGame). Built for every battle: new, restarted, next or
// continued.
#pragma once

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressTimer.h"

class LoadingLayer : public MyBaseLayer {
public:
    static constexpr int kSceneType = kSceneLoading;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr int kTipCount = 4;

    [[nodiscard]] static LoadingLayer* create();
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "LoadingLayer"; }

    // The loading timer: one step per call (see the step table in the .cpp).
    void scheduleTime(float dt);
    // A random one of the tips "tipContent1".."tipContent4"; none when the
    // drawn tip has no text.
    void showLabel();
    // Loads one of the battle's sprite sheets (0: the level's map sheet,
    // 1..5: common, gamepage, setup, enemy, player).
    void loadAndRealeseImage(int index);
    // Starts the battle.
    void loadGame(float dt);

    [[nodiscard]] int getStep() const { return step_; }
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] fw::LabelTTF* getTip() const { return tip_; }

private:
    fw::ProgressTimer* bar_ = nullptr;
    fw::LabelTTF* tip_ = nullptr;  // a child, once shown
    int step_ = 0;
    bool busy_ = false;
    bool done_ = false;
    float increment_ = 10;
    float progress_ = 0;
};
