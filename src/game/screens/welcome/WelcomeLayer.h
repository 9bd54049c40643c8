// WelcomeLayer: the first scene. It loads the game one step per 0.1 s tick
// behind a progress bar (the game database, the music, the sprite sheets,
// the string table, DataModel, Util, the sound effects, a first diamond
// sync), starts the guest login, and then shows the opening story on the
// very first start only; every later start goes straight to the main menu.
//
// It is a plain layer: DataModel does not exist while it is built, so it
// computes its own layout factors from the window.
#pragma once

#include <array>

#include "platform/scene/Layer.h"
#include "platform/scene/ProgressTimer.h"
#include "platform/scene/Sprite.h"

class DataModel;
class Util;

class WelcomeLayer : public fw::Layer {
public:
    static constexpr float kTickSeconds = 0.1f;
    static constexpr float kRowSeconds = 1.0f;
    // Seconds after the first story row before the menu opens by itself.
    static constexpr float kStorySeconds = 15.0f;
    static constexpr int kSheetCount = 13;
    static constexpr std::array<const char*, kSheetCount> kSheets = {
        "image/common.plist",   "image/choosepage.plist", "image/equipmentpage.plist", "image/player.plist",
        "image/menu.plist",     "image/level.plist",      "image/setup.plist",         "image/loading.plist",
        "image/gamepage.plist", "image/enemy.plist",      "image/shop.plist",          "image/rank.plist",
        "image/story.plist"};
    static constexpr const char* kStorySheet = "image/story.plist";
    static constexpr const char* kStoryTexture = "image/story.pvr.ccz";
    // Tag of the story's skip menu.
    static constexpr int kSkipMenuTag = 30;

    [[nodiscard]] static WelcomeLayer* create();
    bool init() override;
    void onExit() override;
    [[nodiscard]] const char* kind() const override { return "WelcomeLayer"; }

    // The loading timer: one step per call (see the step table in the .cpp).
    void loadImage(float dt);
    void preloadBackgroundMusics();
    // Starts the menu music unless the stored global row has it switched off.
    void playBackgroundMusic();
    // The story on the first start; the main menu on every later one.
    void showStory();
    // The story timer: one more row a second, then the menu.
    void addRow(float dt);
    void onSkipClick(fw::Ref* sender);

    // [SECTION] State, read by tests and the screen dump
    [[nodiscard]] int getStartCount() const { return startCount_; }
    [[nodiscard]] int getStep() const { return step_; }
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] float getProgress() const { return progress_; }
    [[nodiscard]] int getRowsShown() const { return rowsShown_; }
    [[nodiscard]] int getRowCount() const { return rowCount_; }
    [[nodiscard]] bool isStoryShown() const { return storyShown_; }

private:
    void runStep();
    void addStoryRow(int n);
    void leaveForMenu();

    DataModel* model_ = nullptr;  // the singleton once step 5 made it
    Util* util_ = nullptr;        // the singleton once step 6 made it
    fw::Sprite* background_ = nullptr;
    fw::Sprite* word_ = nullptr;
    fw::ProgressTimer* bar_ = nullptr;
    fw::Size scale_{1, 1};  // window / (800, 480) per axis
    float minScale_ = 1;
    int step_ = 0;
    int indexInStep_ = 0;
    int ticksInStep_ = 1;
    bool busy_ = false;
    bool done_ = false;
    float increment_ = 100.0f / (kSheetCount + 7);
    float progress_ = 0;
    int rowCount_ = 0;
    int rowsShown_ = 0;
    float storyElapsed_ = 0;
    int startCount_ = 0;
    bool storyShown_ = false;
    bool leaving_ = false;
};
