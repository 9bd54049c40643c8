// The equipment screen on the real game data: what putting on, swapping
// and taking off pieces does to the general, the slots and the database.
#include <gtest/gtest.h>

#include "game/persistence/MyDbUtil.h"
#include "game/screens/ScreenFixture.h"
#include "game/screens/choose/ChooseSoliderLayer.h"
#include "game/screens/equipment/EquipmentLayer.h"
#include "game/screens/shop/ShopLayer.h"

namespace {

// Puts pieces on and off through the equipment screen's handlers and checks that the effects
// agree: the general's worn piece and computed values, the piece's lock state, the picture in the
// slot and the link stored in the database. The lock values seen here are 1 for owned, 2 for
// locked and 3 for worn. The screen acts on the piece last given to showEquipButton, so that call
// comes before an equip or unload handler.
class EquipmentLayerTest : public swtest::ScreenFixture {
protected:
    // The general's stored links to pieces of `type`, by piece id.
    std::vector<int> storedLinks(int generalId, int type) const {
        // Duplicates are kept, so comparing with a one-element list also proves that no old or
        // double link remains. If the database gives no result, the list is empty as well.
        std::vector<int> ids;
        if (auto links = model->dbUtil->getGeneralsEquip())
            for (GeneralsEquip* link : *links)
                if (link->generalid == generalId && link->equiptypeid == type) ids.push_back(link->equipid);
        return ids;
    }
    // Shows the piece's action and presses the button it shows.
    static void press(EquipmentLayer* screen, EquipmentBaseAttribute* piece) {
        // This call decides which button is visible, from the piece's present state. Pressing the
        // same piece twice therefore puts it on and then takes it off.
        screen->showEquipButton(piece);
        for (fw::MenuItem* button : {screen->getEquipButton(), screen->getUnloadButton()}) {
            if (!button->isVisible()) continue;
            if (button == screen->getEquipButton())
                screen->doSetEquip(button);
            else
                screen->doSetUnEquip(button);
            // One handler per press: after equipping, the unload button may be showing, and going
            // on would take the piece straight off again.
            return;
        }
        // Reached when neither button shows, as for a locked piece, which offers the unlock button
        // instead.
        ADD_FAILURE() << "no action for piece " << piece->id;
    }
    bool slotShows(EquipmentLayer* screen, const EquipmentBaseAttribute* piece) const {
        // The middle number 3 marks the picture worn in a slot; entries of the item list are
        // tagged with 2.
        return screen->getChildByTag(EquipmentLayer::getTagByTypeAndId(piece->type, 3, piece->id)) != nullptr;
    }
};

TEST_F(EquipmentLayerTest, SecondHelmetTakesTheFirstOff) {
    model->selectGeneral = model->getMyGeneralAttribute(2);
    MyGeneralAttribute* general = model->selectGeneral.get();
    // The arguments are the piece's id and then its type, so both are helmets, type 1, with ids 1
    // and 2.
    EquipmentBaseAttribute* first = model->getEquipmentData(1, 1);
    EquipmentBaseAttribute* second = model->getEquipmentData(2, 1);
    ASSERT_TRUE(first && second);
    second->lock = 1;  // bought
    // With equal bonuses the sums below could not tell which helmet counts.
    ASSERT_NE(first->leaderShip, second->leaderShip);
    EquipmentLayer* screen = show<EquipmentLayer>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getCurrentGeneral(), general);
    EXPECT_EQ(screen->getShownKind(), 1);  // opens on the helmets
    // Computes the running values without a helmet, as the base for both comparisons.
    model->calcuGeneral(general);
    const int bare = general->leaderShipRun;

    press(screen, first);
    EXPECT_EQ(general->helmet, first);
    EXPECT_EQ(general->leaderShipRun, bare + static_cast<int>(first->leaderShip));
    EXPECT_EQ(storedLinks(general->id, 1), std::vector<int>{first->id});

    press(screen, second);
    EXPECT_EQ(general->helmet, second);
    // Nobody unloads the first helmet: putting on the second must return it to owned, clear its
    // picture and delete its link.
    EXPECT_EQ(first->lock, 1);
    EXPECT_EQ(second->lock, 3);
    EXPECT_FALSE(slotShows(screen, first));
    EXPECT_TRUE(slotShows(screen, second));
    // Measured from the bare value again: the first bonus must be gone, not added to the second.
    EXPECT_EQ(general->leaderShipRun, bare + static_cast<int>(second->leaderShip));
    EXPECT_EQ(storedLinks(general->id, 1), std::vector<int>{second->id});
    // The first shows the equip button again, the second the unload button.
    screen->showEquipButton(first);
    EXPECT_TRUE(screen->getEquipButton()->isVisible());
    EXPECT_FALSE(screen->getUnloadButton()->isVisible());
    screen->doSelectHelmet(screen->getSlotItem(1));  // helmets already shown: the worn one's action
    EXPECT_TRUE(screen->getUnloadButton()->isVisible());
}

// Uses an accessory, type 4, so that a slot other than the helmet's is covered too.
TEST_F(EquipmentLayerTest, UnloadingEmptiesTheSlotAndRemovesTheLink) {
    EquipmentBaseAttribute* ring = model->getEquipmentData(1, 4);
    ASSERT_NE(ring, nullptr);
    ring->lock = 1;
    EquipmentLayer* screen = show<EquipmentLayer>();
    ASSERT_NE(screen, nullptr);
    MyGeneralAttribute* general = screen->getCurrentGeneral();
    ASSERT_EQ(general, model->generals.at(0));  // none chosen: the first general
    press(screen, ring);
    ASSERT_EQ(storedLinks(general->id, 4), std::vector<int>{ring->id});

    press(screen, ring);
    EXPECT_EQ(general->accessory, nullptr);
    EXPECT_EQ(ring->lock, 1);
    EXPECT_FALSE(slotShows(screen, ring));
    EXPECT_TRUE(storedLinks(general->id, 4).empty());
    // The button changes back at once, without another showEquipButton call.
    EXPECT_TRUE(screen->getEquipButton()->isVisible());
}

// The action buttons carry the slot's type, 1 to 4, as their tag, and both handlers must ignore
// anything else.
TEST_F(EquipmentLayerTest, ActionTagsOutsideTheSlotsChangeNothing) {
    EquipmentLayer* screen = show<EquipmentLayer>();
    ASSERT_NE(screen, nullptr);
    MyGeneralAttribute* general = screen->getCurrentGeneral();
    EquipmentBaseAttribute* helmet = model->getEquipmentData(1, 1);
    // Makes the helmet the current piece, so that the tag alone is the reason for the refusal.
    screen->showEquipButton(helmet);
    fw::MenuItem* equip = screen->getEquipButton();
    for (int tag : {0, 5, -1}) {
        equip->setTag(tag);
        screen->doSetEquip(equip);
        screen->doSetUnEquip(equip);
    }
    // All three records are checked, since a half-done equip could change the lock or the database
    // without dressing the general.
    EXPECT_EQ(general->helmet, nullptr);
    EXPECT_EQ(helmet->lock, 1);
    EXPECT_TRUE(storedLinks(general->id, 1).empty());
}

// Tapping an owned general makes it the one being dressed; a locked one may change only the
// description and the buttons.
TEST_F(EquipmentLayerTest, GeneralListDressesOwnedGeneralsAndOnlyDescribesLockedOnes) {
    EquipmentLayer* screen = show<EquipmentLayer>();
    ASSERT_NE(screen, nullptr);
    screen->doSelectGeneral(nullptr);
    EXPECT_EQ(screen->getShownKind(), 5);
    EXPECT_EQ(screen->getCurrentGeneral(), model->generals.at(0));  // the first entry is selected at once

    EquipListViewDelegate* list =
        static_cast<EquipListViewDelegate*>(screen->getItemList()->getListDelegate());
    MyGeneralAttribute* locked = model->getMyGeneralAttribute(3);
    ASSERT_EQ(locked->lock, 2);
    fw::Node* lockedMenu = nullptr;
    // The cell's menu is found by tag, with 2 for a list entry and the general's id last; its
    // first child is the item the tap handler expects.
    for (fw::Node* cell : screen->getItemList()->getContainer()->getChildren())
        if (fw::Node* menu = cell->getChildByTag(EquipmentLayer::getTagByTypeAndId(1, 2, locked->id)))
            lockedMenu = menu;
    ASSERT_NE(lockedMenu, nullptr);
    list->doShowGeneral(lockedMenu->getChildren().at(0));
    // The current general stays the first while the description moves to the locked one, so the
    // two must be kept apart.
    EXPECT_EQ(screen->getCurrentGeneral(), model->generals.at(0));
    EXPECT_EQ(screen->getGeneralDelegate()->getAttr(), locked);
    EXPECT_TRUE(screen->getUnlockButton()->isVisible());
}

// Goes two levels deep: soldier choice, equipment, shop. Opening the shop from here must not
// overwrite the way back to the soldier choice, or the second return would end on the wrong
// screen.
TEST_F(EquipmentLayerTest, UnlockOpensTheShopWhoseBackReturnsHereAndThenToTheOpener) {
    model->selectGeneral = model->getMyGeneralAttribute(1);
    show<ChooseSoliderLayer>();
    // The sender's tag tells which screen is being left, and so where the equipment screen's back
    // button leads.
    util->doGoEquipment(button(ChooseSoliderLayer::kSceneType));
    // Scene changes wait for the next frame, so a step follows each one before the running screen
    // is looked up.
    step(0);
    EquipmentLayer* screen = running<EquipmentLayer>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getCurrentGeneral(), model->selectGeneral);
    screen->showEquipButton(model->getEquipmentData(2, 1));  // locked
    ASSERT_TRUE(screen->getUnlockButton()->isVisible());
    screen->doSetUnLock(screen->getUnlockButton());
    step(0);
    ASSERT_NE(running<ShopLayer>(), nullptr);
    util->doGoBack(button(ShopLayer::kSceneType));
    step(0);
    ASSERT_NE(running<EquipmentLayer>(), nullptr);
    util->doGoBack(button(EquipmentLayer::kSceneType));
    step(0);
    EXPECT_NE(running<ChooseSoliderLayer>(), nullptr);
}

}  // namespace
