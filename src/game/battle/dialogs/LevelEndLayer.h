// LevelEndLayer: the result dialog at the end of a battle, won or lost. It
// works out the level's stars (or crown on the hard difficulty), the
// experience and diamonds earned and the general's level-up, stores them,
// submits the leaderboard scores, and offers restart, next level and menu
// after a victory, restart, menu and the revive offer after a defeat.
//
// The results of one end of battle are applied once: by the first result
// dialog opened since the battle last ran. DataModel's gameState 3 marks a
// battle whose results are applied; the HUD keeps that mark while it hosts
// a later dialog of the same end (the revive offer, a re-opened result), and
// only a revived battle, running again (gameState 1), clears it.
#pragma once

#include <array>
#include <string>

#include "game/app/MyBaseDialog.h"
#include "platform/scene/Sprite.h"

class LevelAttribute;

class LevelEndLayer : public MyBaseDialog {
public:
    // gameState of a battle whose results have been applied.
    static constexpr int kStateResultsApplied = 3;
    // The three rows of a victory: general unhurt, few losses, level finished.
    static constexpr int kRows = 3;
    // Reason text of the diamonds credited for a level.
    static constexpr const char* kRewardReason = "win level";

    // What one end of battle earns, before the equipment bonuses.
    struct Results {
        int stars = 0;                       // 1..3 after a victory, 0 after a defeat
        int experience = 0;                  //
        int diamonds = 0;                    //
        std::array<float, kRows> bars{};     // percent shown by each row's bar
        std::array<bool, kRows> achieved{};  // whether each row earned its star
    };

    [[nodiscard]] static LevelEndLayer* create();
    // The results, the stored records, then the layout.
    void initDialog() override;

    // The results of the battle now in DataModel (no side effects). A defeat
    // earns the fraction of the waves reached, the wave index clamped into
    // 0..waves (a revive in the first wave leaves it at -1).
    [[nodiscard]] static Results computeResults(const DataModel* model);
    // The multiplier of the rewards for a victory on `difficulty` with `stars`.
    [[nodiscard]] static float rewardFactor(int difficulty, int stars);

    // A row icon with its value 62 further right (design coordinates).
    void addMessage(float x, float y, const char* frameName, int value);
    // A bar with its text and its star, in the panel's coordinates.
    void addOneProgress(float x, float y, float percent, const std::string& text, float starX, float starY,
                        bool achieved, fw::Node* parent);

    [[nodiscard]] const char* kind() const override { return "LevelEndLayer"; }

    // [SECTION] Fields
    Results results;              // as shown (the bonuses included when applied here)
    bool appliedHere = false;     // this dialog applied the results
    fw::Sprite* panel = nullptr;  // "game-overinfobg.png", a child

private:
    // Stars or crown of the level record, passedHurdle, and (once) the time,
    // the bonuses, the scores, the experience, the diamonds and the level-up.
    void recordResults();
    void applyOnce();
    void buildPanel();
    // The title plate with the localised word on it.
    void addTitle(const char* word);
    void buildVictory();
    void buildDefeat();
    void buildGeneral();
    // Restart, next level (after a victory only) and menu.
    void buildButtons(bool won);
    // The victory or defeat sound (under the sound toggle).
    void playEndSound(bool won);
};
