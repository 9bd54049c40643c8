// Going back: from every screen type, by the button that opened the screen
// or by the device's back key, to the screen the navigation table names --
// the real campaign screens where they are built.
#include <gtest/gtest.h>

#include "game/screens/ScreensFixture.h"

namespace screentest {
namespace {

class BackNavigation : public ScreensTest {};

TEST_F(BackNavigation, EveryScreenTypeAndOpenerLeadsWhereTheTableSays) {
    struct Case {
        int screen, fromTag, equipFromTag;
        int pressedTag;     // -1: the device's back key (no node)
        int to;             // the screen type reached
        const char* layer;  // the layer shown then; "" when not checked, "stay" when nothing changes
    };
    const Case cases[] = {
        {1, 1, 1, -1, 1, "stay"},
        {5, 1, 1, -1, 5, "stay"},
        {2, 1, 1, -1, 1, "MenuLayer"},
        {8, 1, 1, -1, 1, "MenuLayer"},
        {9, 1, 1, -1, 1, "MenuLayer"},
        {10, 1, 1, -1, 1, "MenuLayer"},
        {11, 1, 1, 11, 1, "MenuLayer"},
        {0, 1, 1, -1, 1, "MenuLayer"},
        {42, 1, 1, -1, 1, "MenuLayer"},
        {3, 1, 1, -1, 2, "LevelLayer"},
        {4, 1, 1, -1, 3, ""},
        {6, 3, 3, -1, 3, ""},
        {6, 4, 4, -1, 4, ""},
        {6, 2, 2, -1, 2, "LevelLayer"},
        {6, 7, 2, -1, 2, "LevelLayer"},
        {6, 7, 4, -1, 4, ""},
        {6, 7, 9, -1, 6, "stay"},
        {6, 9, 9, -1, 6, "stay"},
        {7, 1, 1, 7, 1, "MenuLayer"},
        {7, 3, 3, 7, 3, ""},
        {7, 4, 4, 7, 4, ""},
        {7, 6, 4, 7, 6, ""},
        {7, 6, 4, -1, 7, "stay"},  // the back key has no tag to reopen the equipment screen with
        {7, 9, 9, 7, 7, "stay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " fromTag " << c.fromTag
                                        << " equipFromTag " << c.equipFromTag << " tag " << c.pressedTag);
        fw::Layer* before = show(fw::Layer::create());
        chooseUnits();  // the level select forgets the choice
        model->sceneType = c.screen;
        model->fromTag = c.fromTag;
        model->equipFromTag = c.equipFromTag;
        fw::RefPtr<fw::Node> pressed;
        if (c.pressedTag >= 0) {
            pressed = fw::Node::create();
            pressed->setTag(c.pressedTag);
        }
        util->doGoBack(pressed.get());
        frames(1);
        EXPECT_EQ(model->sceneType, c.to);
        if (std::string(c.layer) == "stay") {
            EXPECT_EQ(running<fw::Layer>(), before);
        } else if (*c.layer) {
            EXPECT_EQ(runningKind(), c.layer);
        }
    }
}

}  // namespace
}  // namespace screentest
