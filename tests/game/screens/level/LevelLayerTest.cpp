// The level select: which icons, stars, path pieces and the sign to the
// right it shows for the progress stored, and the difficulty dialog that
// always opens on "middle".
#include <gtest/gtest.h>

#include "game/screens/ScreensFixture.h"
#include "game/screens/level/DifficultySelectDialog.h"
#include "game/screens/level/LevelLayer.h"
#include "game/screens/menu/MenuLayer.h"

namespace screentest {
namespace {

// Builds the level select from the progress in the model and reads the result back from the map's
// children, which are found by tag. Progress has to be set before LevelLayer::create(), so the
// tests make a new layer for each value they try. Icon slots count from 0 while levels count from
// 1, so slot 2 opens level 3. The later tests press those icons to reach the difficulty dialog, or
// drag the map through touch events.
class Level : public ScreensTest {
protected:
    // The icon of level slot i (0-based) on the map, or null.
    static fw::MenuItem* icon(LevelLayer* layer, int i) {
        fw::Node* menu = layer->getMap()->getChildByTag(i);
        // Null stands for a locked level as well as an empty menu, which lets the tests probe one
        // slot past the last icon.
        if (!menu || menu->getChildren().empty()) return nullptr;
        return dynamic_cast<fw::MenuItem*>(menu->getChildren().front());
    }
    // The star frames on an icon, left to right.
    static std::vector<std::string> stars(fw::Node* icon) {
        std::vector<std::string> out;
        for (fw::Node* child : icon->getChildren()) {
            // Other children of the icon are skipped, so only filled and empty stars count, in
            // child order.
            const std::string frame = frameOf(child);
            if (frame == "level-star.png" || frame == "level-starbox.png") out.push_back(frame);
        }
        return out;
    }
    static int ways(LevelLayer* layer) {
        int n = 0;
        // Path pieces are tagged from 1, one for each gap between the 15 levels, hence 14.
        for (int k = 1; k <= 14; ++k)
            n += layer->getMap()->getChildByTag(LevelLayer::kWayTagBase + k) != nullptr;
        return n;
    }
};

TEST_F(Level, IconsStarsAndPathsFollowTheLevelsPassed) {
    struct Case {
        int passed;
        int icons, paths;
        bool sign;
    };
    // Icons are the passed levels plus the next one, up to 15, and paths are one fewer: 1 passed
    // gives 2 icons and 1 path, 14 passed gives 15 and 14. The sign appears from 14 on, when the
    // last level is open.
    const Case cases[] = {
        {0, 1, 0, false},   {1, 2, 1, false},  {14, 15, 14, true},
        {15, 15, 14, true}, {-4, 1, 0, false},  // a damaged stored value: clamped
        {99, 15, 14, true},
    };
    model->getLevelResuleData(1)->star = 2;
    model->getLevelResuleData(2)->star = 9;  // out of range: shown as three
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passed << " levels passed");
        model->passedHurdle = c.passed;
        LevelLayer* layer = show(LevelLayer::create());
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->getMap(), nullptr);
        EXPECT_EQ(layer->getIconCount(), c.icons);
        // The pair pins the boundary: the last expected slot holds an icon and the one after it
        // holds none.
        EXPECT_NE(icon(layer, c.icons - 1), nullptr);
        EXPECT_EQ(icon(layer, c.icons), nullptr);
        EXPECT_EQ(ways(layer), c.paths);
        EXPECT_EQ(layer->getMap()->getChildByTag(LevelLayer::kWaitMoreTag) != nullptr, c.sign);
        EXPECT_EQ(stars(icon(layer, 0)),
                  (std::vector<std::string>{"level-star.png", "level-star.png", "level-starbox.png"}));
        if (c.icons > 1) {
            EXPECT_EQ(stars(icon(layer, 1)), std::vector<std::string>(3, "level-star.png"));
        }
        // Level 3 was given no stars above, so its three boxes stay empty.
        if (c.icons > 2) {
            EXPECT_EQ(stars(icon(layer, 2)), std::vector<std::string>(3, "level-starbox.png"));
        }
    }
}

TEST_F(Level, TheDifficultyDialogAlwaysOpensOnMiddle) {
    // Three levels passed opens four, so slot 2 can be pressed.
    model->passedHurdle = 3;
    LevelLayer* layer = show(LevelLayer::create());
    press(icon(layer, 2));
    auto* dialog = dynamic_cast<DifficultySelectDialog*>(layer->getChildByTag(DifficultySelectDialog::kTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(model->currentLevel, 3);
    EXPECT_EQ(model->difficulty, 2);
    EXPECT_EQ(dialog->selectedDifficulty(), 2);
    EXPECT_EQ(frameOf(dialog->difficultyItem(2)->getNormalImage()), "level-generalpress.png");

    press(dialog->difficultyItem(3));
    EXPECT_EQ(model->difficulty, 3);
    EXPECT_EQ(dialog->selectedDifficulty(), 3);
    EXPECT_EQ(frameOf(dialog->difficultyItem(2)->getNormalImage()), "level-general.png");
    EXPECT_EQ(frameOf(dialog->difficultyItem(3)->getNormalImage()), "level-hardpress.png");
    dialog->goBack(nullptr);
    EXPECT_EQ(layer->getChildByTag(DifficultySelectDialog::kTag), nullptr);

    // Hard was chosen in the dialog just closed; opening another level has to put both the model
    // and the new dialog back to 2.
    press(icon(layer, 0));
    auto* again = dynamic_cast<DifficultySelectDialog*>(layer->getChildByTag(DifficultySelectDialog::kTag));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(model->currentLevel, 1);
    EXPECT_EQ(model->difficulty, 2);
    EXPECT_EQ(again->selectedDifficulty(), 2);
}

TEST_F(Level, BackKeyClosesTheDialogFirstThenReturnsToTheMenu) {
    LevelLayer* layer = show(LevelLayer::create());
    press(icon(layer, 0));
    ASSERT_NE(layer->getChildByTag(DifficultySelectDialog::kTag), nullptr);
    layer->keyBackClicked();
    frames(1);
    EXPECT_EQ(layer->getChildByTag(DifficultySelectDialog::kTag), nullptr);
    // The same layer must still be running: the first press was used up by the dialog and only the
    // second leaves the screen.
    EXPECT_EQ(running<LevelLayer>(), layer);
    layer->keyBackClicked();
    frames(1);
    EXPECT_NE(running<MenuLayer>(), nullptr);
}

TEST_F(Level, DraggingStopsAtTheMapsEdges) {
    LevelLayer* layer = show(LevelLayer::create());
    LevelScrollView* view = layer->getScrollView();
    const float lowest = view->lowestContainerX();
    ASSERT_LT(lowest, 0.0f) << "the map is wider than the window";
    struct Drag {
        float startX;  // the container's x before the drag
        float fromX, toX;
        float expected;  // the container's x after the fling settled
    };
    for (const Drag& d : {Drag{lowest / 2, 100, 700, 0.0f}, Drag{lowest / 2, 790, 10, lowest}}) {
        SCOPED_TRACE(testing::Message() << "drag " << d.fromX << " -> " << d.toX);
        // Both drags start halfway between the edges, so the second does not depend on where the
        // first came to rest.
        view->setContentOffset(fw::Point(d.startX, 0));
        down(d.fromX, 240);
        // The way is split into ten moves, 60 units each for the first drag and -78 for the
        // second, and the limits are checked after each one, so an overshoot that springs back
        // later would still fail.
        for (int i = 1; i <= 10; ++i) {
            move(d.fromX + (d.toX - d.fromX) * static_cast<float>(i) / 10, 240);
            const float x = view->getContainer()->getPosition().x;
            EXPECT_LE(x, 0.0f);
            EXPECT_GE(x, lowest);
        }
        up(d.toX, 240);
        // The fling goes on after the finger lifts; the exact edge is compared only after these
        // frames.
        frames(240);
        const float x = view->getContainer()->getPosition().x;
        EXPECT_LE(x, 0.0f);
        EXPECT_GE(x, lowest);
        EXPECT_FLOAT_EQ(x, d.expected);
    }
}

}  // namespace
}  // namespace screentest
