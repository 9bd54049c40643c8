// LevelLayer: the level select. One wide painted map, dragged sideways, with
// an icon (and its stars) for every level that may be played and the path
// pieces between them; tapping an icon opens the difficulty dialog, whose
// fight button leads to the choice of general.
#pragma once

#include <vector>

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "game/screens/level/LevelScrollView.h"
#include "platform/scene/Sprite.h"

class LevelLayer : public MyBaseLayer {
public:
    static constexpr int kSceneType = kSceneLevel;
    static constexpr int kLevelCount = 15;
    // Bottom-left corners of the path pieces 1..14 on the unscaled map.
    static constexpr int kWayPositions[kLevelCount - 1][2] = {
        {73, 102},  {83, 280},  {253, 232}, {328, 181},  {473, 120},  {566, 120},  {651, 248},
        {738, 132}, {819, 103}, {940, 113}, {1071, 109}, {1001, 269}, {1025, 347}, {1288, 129}};
    // Tags of the pictures added to the map beside the icon menus (0..14).
    static constexpr int kWayTagBase = 100;
    static constexpr int kWaitMoreTag = 200;

    [[nodiscard]] static LevelLayer* create();
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "LevelLayer"; }

    // The icons, their stars and the path pieces for the levels that may be
    // played (levels passed + 1, at most 15).
    void initLevelButton();
    // An icon's callback: the difficulty dialog, then currentLevel.
    void selectDiffcty(fw::Ref* sender);
    void genDiffctyDialog();
    // Closes the difficulty dialog when it is open, else goes back.
    void keyBackClicked() override;

    [[nodiscard]] LevelScrollView* getScrollView() const { return scrollView_; }
    [[nodiscard]] fw::Sprite* getMap() const { return map_; }
    [[nodiscard]] int getIconCount() const { return iconCount_; }

private:
    void addStars(fw::Node* icon, int stars);
    void addWay(int piece);
    void addWaitMore();

    LevelScrollView* scrollView_ = nullptr;  // a child
    fw::Sprite* map_ = nullptr;              // the scroll view's container
    int iconCount_ = 0;
    std::vector<fw::Point> iconPoints_;  // icon positions, in level order
};
