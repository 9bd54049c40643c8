// The two choice screens on the real game data: filling and freeing the
// slots, the refusals of continue, and the way to the shop and back.
#include <gtest/gtest.h>

#include <vector>

#include "game/data/KeyString.h"
#include "game/screens/ScreenFixture.h"
#include "game/screens/choose/ChooseGeneralLayer.h"
#include "game/screens/choose/ChooseSoliderLayer.h"
#include "game/screens/shop/ShopLayer.h"
#include "platform/scene/Label.h"

namespace {

// Drives the general and soldier choice screens through their own handlers and compares three
// things: where the portraits stand, what the screen says its slots hold, and what the model has
// stored as chosen. A screen takes over the model's choice when it is built, so tests set the
// model before show. Portraits fly to their places, so settle must run before a position is
// checked, while slot contents and the model can be read straight after a tap.
class ChooseScreensTest : public swtest::ScreenFixture {
protected:
    // Taps a unit's frame button.
    template <class Screen>
    static void tapUnit(Screen* screen, int id) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // failure recorded.
        fw::MenuItem* item = screen->frameItemById(id);
        ASSERT_NE(item, nullptr) << "no cell for unit " << id;
        screen->doSelect(item);
    }
    // A missing node counts as not being there, so a lookup that finds no portrait fails the check
    // instead of crashing. The small tolerance absorbs float rounding at the end of a flight.
    static bool at(const fw::Node* node, const fw::Point& where) {
        return node && std::abs(node->getPositionX() - where.x) < 0.01f &&
               std::abs(node->getPositionY() - where.y) < 0.01f;
    }
    // A portrait carries the node marking its place in the list as its user object. Both must
    // exist, as neither is checked here.
    static fw::Point home(const fw::Sprite* photo) {
        return static_cast<fw::Node*>(photo->getUserObject())->getPosition();
    }
    // Gives the order of choosing, which can differ from the slot order of getSlotSoldierIds once
    // a slot has been freed and refilled.
    std::vector<int> chosenIds() const {
        std::vector<int> ids;
        for (MySoliderAttribute* s : model->selectSoldiers) ids.push_back(s->id);
        return ids;
    }
};

// The general's single slot is number 0, unlike the soldier slots, which run from 1 to 4.
TEST_F(ChooseScreensTest, GeneralSlotTakesSwapsAndReleases) {
    model->selectGeneral = model->getMyGeneralAttribute(2);
    ChooseGeneralLayer* screen = show<ChooseGeneralLayer>();
    ASSERT_NE(screen, nullptr);
    settle();
    // Coming back: the chosen general sits in the slot, the first is described.
    EXPECT_TRUE(at(screen->photoById(2), screen->slotPosition(0)));
    EXPECT_EQ(screen->getDelegate()->getAttr(), model->generals.at(0));
    EXPECT_GT(screen->getDelegate()->getRows(), 0u);
    EXPECT_TRUE(at(screen->getHighlight(), screen->frameItemById(model->generals.at(0)->id)->getPosition()));

    tapUnit(screen, 1);  // swap: 2 flies home, 1 into the slot
    settle();
    EXPECT_EQ(screen->getSelectedGeneralId(), 1);
    EXPECT_TRUE(at(screen->photoById(1), screen->slotPosition(0)));
    EXPECT_TRUE(at(screen->photoById(2), home(screen->photoById(2))));

    tapUnit(screen, 1);  // the chosen one again: the slot empties
    settle();
    EXPECT_EQ(screen->getSelectedGeneralId(), 0);
    EXPECT_TRUE(at(screen->photoById(1), home(screen->photoById(1))));

    tapUnit(screen, 2);
    // This screen has one slot, so its handler needs no sender; the soldier screen reads the slot
    // number from the sender's tag.
    screen->doUnSelect(nullptr);  // the slot itself
    settle();
    EXPECT_EQ(model->selectGeneral, nullptr);
    EXPECT_TRUE(at(screen->photoById(2), home(screen->photoById(2))));
}

TEST_F(ChooseScreensTest, ContinueWithoutGeneralShowsTheHintAndStays) {
    ChooseGeneralLayer* screen = show<ChooseGeneralLayer>();
    ASSERT_NE(screen, nullptr);
    screen->goSoliderClick(button(ChooseGeneralLayer::kSceneType));
    frames(30);  // half a second: the hint is up
    EXPECT_GT(screen->getHint().label->getOpacity(), 200);
    EXPECT_EQ(screen->getHint().label->getString(), KeyString::getKeyString()->getValue("tipChooseGeneral"));
    frames(150);  // and gone again
    EXPECT_EQ(screen->getHint().label->getOpacity(), 0);
    // The same object, not merely the same kind of screen: a refusal must not rebuild it.
    EXPECT_EQ(running<ChooseGeneralLayer>(), screen);
}

TEST_F(ChooseScreensTest, FreedSlotIsFilledFirstAndOrderSurvivesAReturn) {
    model->selectGeneral = model->getMyGeneralAttribute(1);
    model->getMySoliderAttribute(5)->lock = 0;  // five open types
    model->getMySoliderAttribute(6)->lock = 0;
    ChooseSoliderLayer* screen = show<ChooseSoliderLayer>();
    ASSERT_NE(screen, nullptr);
    for (int id : {1, 2, 3, 4}) tapUnit(screen, id);
    // The index names the slot to be filled next; 0 means that all four are taken.
    EXPECT_EQ(screen->getSelectSoliderIndex(), 0);
    tapUnit(screen, 5);  // a fifth only describes
    settle();
    EXPECT_EQ(screen->getDelegate()->getAttr(), model->getMySoliderAttribute(5));
    EXPECT_TRUE(at(screen->photoById(5), home(screen->photoById(5))));
    EXPECT_EQ(screen->getSlotSoldierIds(), (std::vector<int>{1, 2, 3, 4}));

    // The tag is the slot number, so this frees the second slot, and unit 2 flies home.
    screen->doUnSelect(button(2));
    EXPECT_EQ(screen->getSelectSoliderIndex(), 2);
    tapUnit(screen, 6);
    settle();
    EXPECT_EQ(screen->getSlotSoldierIds(), (std::vector<int>{1, 6, 3, 4}));
    EXPECT_TRUE(at(screen->photoById(6), screen->getSelectSoliderPoisition(2)));
    EXPECT_TRUE(at(screen->photoById(2), home(screen->photoById(2))));
    // Removing 2 from 1, 2, 3, 4 leaves 1, 3, 4, and 6 joins at the end, although it stands in the
    // second slot.
    EXPECT_EQ(chosenIds(), (std::vector<int>{1, 3, 4, 6}));

    tapUnit(screen, 3);  // a chosen type tapped again leaves its slot
    EXPECT_EQ(screen->getSlotSoldierIds(), (std::vector<int>{1, 6, 0, 4}));
    // Unit 3 returns to the free third slot, but in the model it now comes last: 1, 4, 6, 3.
    tapUnit(screen, 3);

    // Rebuilt (back from the equipment screen): slots in the order chosen.
    ChooseSoliderLayer* again = show<ChooseSoliderLayer>();
    ASSERT_NE(again, nullptr);
    settle();
    // The new screen fills its slots from the model's order, so 6 moves from the second slot to
    // the third and 3 to the fourth.
    EXPECT_EQ(again->getSlotSoldierIds(), (std::vector<int>{1, 4, 6, 3}));
    EXPECT_TRUE(at(again->photoById(3), again->getSelectSoliderPoisition(4)));
}

TEST_F(ChooseScreensTest, SlotNumbersOutsideOneToFourAreRefused) {
    model->selectGeneral = model->getMyGeneralAttribute(1);
    ChooseSoliderLayer* screen = show<ChooseSoliderLayer>();
    ASSERT_NE(screen, nullptr);
    tapUnit(screen, 1);
    // The values just below and just above the valid range, and a negative one.
    for (int slot : {-1, 0, 5}) {
        EXPECT_FALSE(screen->setSelectSoliderPhotoAndFlag(slot, screen->photoById(2), false)) << slot;
        EXPECT_EQ(screen->getSelectSoliderPhoto(slot), nullptr) << slot;
        // An invalid slot yields a position left of the screen rather than that of a real slot.
        EXPECT_EQ(screen->getSelectSoliderPoisition(slot).x, -100) << slot;
        screen->doUnSelect(button(slot));
    }
    EXPECT_EQ(screen->getSlotSoldierIds(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(chosenIds(), (std::vector<int>{1}));
}

TEST_F(ChooseScreensTest, ContinueRefusedWithThreeSoldiers) {
    model->selectGeneral = model->getMyGeneralAttribute(1);
    // A leftover value, so that the last check can tell a reset from a field that was 0 all along.
    model->selectGeneral->currentHp = 77;
    ChooseSoliderLayer* screen = show<ChooseSoliderLayer>();
    ASSERT_NE(screen, nullptr);
    for (int id : {1, 2, 3}) tapUnit(screen, id);
    screen->goLoadingClick(button(ChooseSoliderLayer::kSceneType));
    // A scene change takes effect with the next frame. Without this step the old screen would
    // still be running even if continue had been accepted.
    step(0);
    frames(30);
    EXPECT_EQ(running<ChooseSoliderLayer>(), screen);
    EXPECT_EQ(screen->getHint().label->getString(), KeyString::getKeyString()->getValue("tipChooseSolider"));
    EXPECT_GT(screen->getHint().banner->getOpacity(), 200);
    // Continue clears the general's current hit points even when it then refuses to go on.
    EXPECT_EQ(model->selectGeneral->currentHp, 0);
}

TEST_F(ChooseScreensTest, LockedPortraitOpensTheShopAndBackReturns) {
    struct Case {
        int sceneType;
        int lockedId;
    };
    // General 3 and soldier 5 are locked in the game data, so a tap leads to the shop instead of a
    // slot.
    for (const Case c : {Case{ChooseGeneralLayer::kSceneType, 3}, Case{ChooseSoliderLayer::kSceneType, 5}}) {
        SCOPED_TRACE(c.sceneType);
        model->selectGeneral = model->getMyGeneralAttribute(1);
        if (c.sceneType == ChooseGeneralLayer::kSceneType) {
            tapUnit(show<ChooseGeneralLayer>(), c.lockedId);
        } else {
            tapUnit(show<ChooseSoliderLayer>(), c.lockedId);
        }
        step(0);
        ASSERT_NE(running<ShopLayer>(), nullptr);
        // The shop remembers the screen it was opened from, and going back relies on that number.
        EXPECT_EQ(model->fromTag, c.sceneType);
        util->doGoBack(button(ShopLayer::kSceneType));
        step(0);
        EXPECT_EQ(model->sceneType, c.sceneType);
        if (c.sceneType == ChooseGeneralLayer::kSceneType) {
            EXPECT_NE(running<ChooseGeneralLayer>(), nullptr);
        } else {
            EXPECT_NE(running<ChooseSoliderLayer>(), nullptr);
        }
    }
}

TEST_F(ChooseScreensTest, ChosenIdsWithoutAPortraitAreSkipped) {
    // Held in a RefPtr because create hands out an autoreleased object, which the frames run by
    // show could otherwise free.
    fw::RefPtr<MyGeneralAttribute> stranger = MyGeneralAttribute::create();
    stranger->id = 999;
    model->selectGeneral = stranger;
    ChooseGeneralLayer* general = show<ChooseGeneralLayer>();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->getSlotPhoto(), nullptr);

    fw::RefPtr<MySoliderAttribute> unknown = MySoliderAttribute::create();
    unknown->id = 999;
    model->selectSoldiers.pushBack(unknown.get());
    model->selectSoldiers.pushBack(model->getMySoliderAttribute(2));
    ChooseSoliderLayer* soldiers = show<ChooseSoliderLayer>();
    ASSERT_NE(soldiers, nullptr);
    // The unknown id must not use up a slot: unit 2, second in the model's list, lands in the
    // first slot.
    EXPECT_EQ(soldiers->getSlotSoldierIds(), (std::vector<int>{2, 0, 0, 0}));
}

}  // namespace
