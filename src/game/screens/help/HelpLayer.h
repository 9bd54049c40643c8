// HelpLayer: three illustrated guide pages in a horizontal pager, with left
// and right arrows (each hidden at its end) and a row of page dots whose
// marker follows the page. Always opens on the first page; leaving it
// releases the help sheet.
#pragma once

#include <vector>

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MenuItem.h"

class HelpLayer : public MyBaseLayer, public fw::ListViewDelegate {
public:
    static constexpr int kSceneType = kSceneHelp;
    static constexpr int kPages = 3;
    static constexpr const char* kHelpSheet = "image/help.plist";

    [[nodiscard]] static HelpLayer* create();
    bool init() override;
    void onExit() override;
    [[nodiscard]] const char* kind() const override { return "HelpLayer"; }

    // `count` page dots centred at the bottom, the marker on the first.
    void initGuides(int count);
    // Each arrow shows unless the pager is at its end.
    void checkVisible();
    void onLeftClick(fw::Ref* sender);
    void onRightClick(fw::Ref* sender);

    // The pager's delegate.
    unsigned numberOfCellsInListView(fw::ListView* list) override;
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;
    fw::Size sizeForRow(fw::ListView* list, unsigned row) override;
    void didClickRow(fw::ListView* list, unsigned row) override;
    void didScrollToRow(fw::ListView* list, unsigned row) override;

    [[nodiscard]] int getCurrentPage() const { return currentPage_; }
    [[nodiscard]] fw::ListView* getPager() const { return pager_; }
    [[nodiscard]] fw::MenuItemSprite* getLeftArrow() const { return left_; }
    [[nodiscard]] fw::MenuItemSprite* getRightArrow() const { return right_; }
    [[nodiscard]] fw::Sprite* getMarker() const { return marker_; }
    [[nodiscard]] const std::vector<fw::Sprite*>& getDots() const { return dots_; }

private:
    void addArrows();

    fw::ListView* pager_ = nullptr;       // a child
    fw::MenuItemSprite* left_ = nullptr;  // in the arrows' menu
    fw::MenuItemSprite* right_ = nullptr;
    std::vector<fw::Sprite*> dots_;  // children
    fw::Sprite* marker_ = nullptr;   // a child
    int currentPage_ = 0;
    int pages_ = kPages;
};
