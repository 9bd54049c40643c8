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
    // Bottom-left corners of the path pieces 1..14 on the unscaled map: piece
    // n spans the centres of icons n and n + 1 (icon corner + 28) with an
    // 8-point margin, so its corner is the lower-left centre less 8.
    static constexpr int kWayPositions[kLevelCount - 1][2] = {
        {50, 51},  {50, 230},  {215, 162}, {268, 162}, {450, 60},   {496, 60},  {594, 191},
        {698, 60}, {759, 60},  {889, 69},  {1011, 69}, {993, 193},  {993, 316}, {1274, 57}};
    // Tags of the pictures added to the map beside the icon menus (0..14).
    static constexpr int kWayTagBase = 100;
    static constexpr int kWaitMoreTag = 200;
    // Tag of the level's number on its icon.
    static constexpr int kNumberTag = 300;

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
    void addNumber(fw::Node* icon, int level);
    void addWay(int piece);
    void addWaitMore();

    LevelScrollView* scrollView_ = nullptr;  // a child
    fw::Sprite* map_ = nullptr;              // the scroll view's container
    int iconCount_ = 0;
    std::vector<fw::Point> iconPoints_;  // icon positions, in level order
};
