// DifficultySelectDialog: the level select's choice of difficulty (easy,
// middle, hard), always opening on "middle", with a back and a fight
// button. Exactly one difficulty shows as selected at any time; the chosen
// one is DataModel::difficulty.
#pragma once

#include <array>

#include "game/app/MyBaseDialog.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/MenuItem.h"

class DifficultySelectDialog : public MyBaseDialog {
public:
    static constexpr int kTag = 1000;
    static constexpr int kEasy = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kHard = 3;

    [[nodiscard]] static DifficultySelectDialog* create();
    void initDialog() override;
    // The pressed difficulty item (its tag 1..3) becomes the selected one.
    void setDifficity(fw::Ref* sender);
    void clearSelect();
    void goBack(fw::Ref* sender);
    [[nodiscard]] const char* kind() const override { return "DifficultySelectDialog"; }

    // The difficulty shown as selected (1..3), 0 when none.
    [[nodiscard]] int selectedDifficulty() const;
    [[nodiscard]] fw::MenuItemSprite* difficultyItem(int difficulty) const;

private:
    struct Choice {
        fw::MenuItemSprite* item = nullptr;  // in the dialog's menu
        fw::RefPtr<fw::Node> normal;         // the plain picture
        fw::RefPtr<fw::Node> pressed;        // the pressed picture
        fw::RefPtr<fw::Node> pressedCopy;    // shown as the normal picture while selected
        bool selected = false;
    };
    void addChoice(int difficulty, const char* normal, const char* pressed, float x, float y);
    void addLabels();

    std::array<Choice, 3> choices_{};
    std::array<fw::LabelTTF*, 3> labels_{};
};
