// AboutLayer: the credits. A column of text rows rolls upward without end
// (one design unit per tick); a finger on the screen stops the roll and
// drags the column up or down; lifting it resumes the roll from there.
//
// ContentLabelDelegate feeds the rows to the column's list view: a row that
// begins with "-" is a heading (50 high, its own colour), any other row is
// 30 high; a row holding a line break is 50 higher.
#pragma once

#include <string>
#include <vector>

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "platform/ui/ListView.h"

class DataModel;

class ContentLabelDelegate : public fw::ListViewDelegate {
public:
    ContentLabelDelegate();
    void setAttr(std::vector<std::string> rows);

    unsigned numberOfCellsInListView(fw::ListView* list) override;
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;
    fw::Size sizeForRow(fw::ListView* list, unsigned row) override;
    void didClickRow(fw::ListView* list, unsigned row) override {}
    void didScrollToRow(fw::ListView* list, unsigned row) override {}

    // The design height of one row's text.
    [[nodiscard]] static float rowHeight(const std::string& text);
    [[nodiscard]] static bool isHeading(const std::string& text) { return !text.empty() && text[0] == '-'; }

private:
    std::vector<std::string> rows_;
    DataModel* model_ = nullptr;  // the singleton
};

class AboutLayer : public MyBaseLayer {
public:
    static constexpr int kSceneType = kSceneAbout;
    static constexpr float kRollSeconds = 0.01f;

    [[nodiscard]] static AboutLayer* create();
    bool init() override;
    // Builds the column and starts the roll.
    void onEnter() override;
    void onExit() override;
    [[nodiscard]] const char* kind() const override { return "AboutLayer"; }

    // The texts of the credit keys in order, empty ones skipped, the
    // version filled into its format.
    [[nodiscard]] std::vector<std::string> initLabelArr() const;
    // The column's total height in design units (0 for no rows).
    [[nodiscard]] static float getFinalHeight(const std::vector<std::string>& rows);
    // The roll timer.
    void moveCoordinate(float dt);

    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    void ccTouchCancelled(fw::Touch* touch) override;

    [[nodiscard]] fw::ListView* getList() const { return list_; }
    [[nodiscard]] bool isTouching() const { return touching; }

    bool touching = false;  // a finger is on the screen

private:
    fw::ListView* list_ = nullptr;  // a child once on stage
    ContentLabelDelegate delegate_;
    std::string versionCode_;
    std::string versionName_;
};
