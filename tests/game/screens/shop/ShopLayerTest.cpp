// The shop on the real game data: prices, the buy button, purchases (one
// transaction for the spending and the unlocked row) and the diamond label.
#include <gtest/gtest.h>

#include <string>

#include "game/data/KeyString.h"
#include "game/persistence/MyDbUtil.h"
#include "game/screens/ScreenFixture.h"
#include "game/screens/shop/ShopLayer.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

// Buys and browses in the shop by calling its handlers directly, then compares three places that
// must agree: the model in memory, the rows in the database, and the labels on the screen. An item
// is first shown and then bought, since the buy handler works on the item shown last. A lock value
// of 2 stands for an item still to be bought, 1 for an owned one and 3 for one that is worn. The
// purchase tests read the database afresh each time, so a change made only in memory does not
// pass.
constexpr int kLockedGeneral = 3;

// Adds helpers that read the stored rows, apart from the model's own copies, and helpers for what
// an item looks like on the screen. A reader that finds nothing returns a value the tests do not
// expect, so a missing row fails the comparison.
class ShopLayerTest : public swtest::ScreenFixture {
protected:
    ShopLayer* open() {
        ShopLayer* shop = show<ShopLayer>();
        EXPECT_NE(shop, nullptr);
        return shop;
    }
    int storedGeneralLock(int id) const {
        // Returns -1 both when the rows cannot be read and when no row has the id, which matches
        // neither of the lock values expected.
        if (auto rows = model->dbUtil->getGeneral())
            for (MyGeneralAttribute* g : *rows)
                if (g->id == id) return g->lock;
        return -1;
    }
    std::size_t storedSpendings() const {
        auto rows = model->dbUtil->getConsumerRecords();
        return rows ? rows->size() : 0;
    }
    // Reads the saved count, which can differ from model->diamond until the model is written out.
    int storedDiamond() const {
        auto row = model->dbUtil->getGloble();
        return row ? row->diamond : -1;
    }
    static std::string text(const char* key) { return KeyString::getKeyString()->getValue(key); }
    static void expectOwned(ShopLayer* shop) {
        EXPECT_EQ(shop->getPriceLabel()->getString(), text("owned"));
        // Without this check a missing text would make both sides empty and the comparison above
        // would pass for nothing.
        EXPECT_FALSE(text("owned").empty());
        EXPECT_FALSE(shop->getBuyBox()->isVisible());
    }
    static bool showsFrame(fw::MenuItem* item, const char* frame) {
        // The cast is unchecked, so only items built from sprites may be passed in. The image
        // inside is checked, and a missing one gives false.
        auto* sprite = static_cast<fw::MenuItemSprite*>(item);
        auto* normal = dynamic_cast<fw::Sprite*>(sprite->getNormalImage());
        return normal &&
               normal->isFrameDisplayed(fw::SpriteFrameCache::getInstance()->spriteFrameByName(frame));
    }
};

TEST_F(ShopLayerTest, BuyingAGeneralNeedsTheWholePrice) {
    MyGeneralAttribute* general = model->getMyGeneralAttribute(kLockedGeneral);
    ASSERT_EQ(general->lock, 2);
    const int price = general->unlockValue;
    ASSERT_GT(price, 0);
    struct Case {
        int diamonds;
        bool bought;
    };
    // One diamond short comes first: the refused purchase leaves the general locked, so the second
    // case can still buy the same one with the exact price.
    for (const Case c : {Case{price - 1, false}, Case{price, true}}) {
        SCOPED_TRACE(c.diamonds);
        model->diamond = c.diamonds;
        ShopLayer* shop = open();
        ASSERT_NE(shop, nullptr);
        // Counted again for every case, so each one is measured only by the record it adds itself.
        const std::size_t spendings = storedSpendings();
        fw::MenuItem* item = shop->personItem(ShopLayer::kBuyGeneral, kLockedGeneral);
        ASSERT_NE(item, nullptr);
        shop->doShowGeneral(item);
        EXPECT_EQ(shop->getPriceLabel()->getString(), std::to_string(price));
        // The button stays enabled without enough diamonds; the refusal comes from the purchase,
        // as a hint.
        ASSERT_TRUE(shop->getBuyItem()->isEnabled());
        shop->doSetBuy(shop->getBuyItem());

        EXPECT_EQ(general->lock, c.bought ? 1 : 2);
        EXPECT_EQ(storedGeneralLock(kLockedGeneral), c.bought ? 1 : 2);
        // The exact price leaves 0 diamonds, while a refused purchase leaves price - 1 untouched.
        EXPECT_EQ(model->diamond, c.bought ? 0 : c.diamonds);
        EXPECT_EQ(storedSpendings(), spendings + (c.bought ? 1 : 0));
        EXPECT_EQ(shop->getHint().label->getString(), text(c.bought ? "tipBuySuccess" : "tipLackMoney"));
        EXPECT_EQ(shop->getDiamondLabel()->getString(), std::to_string(model->diamond));
        if (c.bought) {
            // The list is rebuilt: the normal frame, and the first general shown again.
            fw::MenuItem* rebuilt = shop->personItem(ShopLayer::kBuyGeneral, kLockedGeneral);
            ASSERT_NE(rebuilt, nullptr);
            EXPECT_TRUE(showsFrame(rebuilt, "common-equipmentbox.png"));
            expectOwned(shop);
            EXPECT_FALSE(shop->getBuyItem()->isEnabled());
        }
    }
}

TEST_F(ShopLayerTest, AFailedUnlockUndoesTheSpending) {
    MyGeneralAttribute* general = model->getMyGeneralAttribute(kLockedGeneral);
    model->diamond = general->unlockValue + 5;
    // The count is stored before the purchase, so that the row in the database has a known value
    // to return to.
    model->updateGlob();
    ShopLayer* shop = open();
    ASSERT_NE(shop, nullptr);
    const std::size_t spendings = storedSpendings();
    // The trigger makes every update of a general's row fail, so the unlocking breaks while the
    // other tables can still be written.
    ASSERT_EQ(model->dbUtil->exeSql("create trigger refuse before update on tb_setting_general "
                                    "begin select raise(abort, 'refused'); end"),
              0);
    shop->doShowGeneral(shop->personItem(ShopLayer::kBuyGeneral, kLockedGeneral));
    shop->doSetBuy(shop->getBuyItem());

    EXPECT_EQ(general->lock, 2);
    // The diamonds must come back in memory as well as in the table; restoring the table alone
    // would leave the label and the next purchase with a wrong count.
    EXPECT_EQ(model->diamond, general->unlockValue + 5);
    EXPECT_EQ(storedDiamond(), general->unlockValue + 5);
    EXPECT_EQ(storedSpendings(), spendings);
    EXPECT_EQ(storedGeneralLock(kLockedGeneral), 2);
    EXPECT_EQ(shop->getHint().label->getString(), "");  // neither bought nor too poor

    // Once the row can be written the same purchase goes through whole.
    ASSERT_EQ(model->dbUtil->exeSql("drop trigger refuse"), 0);
    // The general is shown again before buying. The price + 5 diamonds then leave 5, with one
    // record more than at the start.
    shop->doShowGeneral(shop->personItem(ShopLayer::kBuyGeneral, kLockedGeneral));
    shop->doSetBuy(shop->getBuyItem());
    EXPECT_EQ(storedGeneralLock(kLockedGeneral), 1);
    EXPECT_EQ(storedDiamond(), 5);
    EXPECT_EQ(storedSpendings(), spendings + 1);
}

// An owned item has no price: its line says it is owned, without the price
// plate, and the buy button is off.
TEST_F(ShopLayerTest, OwnedItemsSayOwnedAndHaveADisabledButton) {
    ShopLayer* shop = open();
    ASSERT_NE(shop, nullptr);
    // On entry: the generals tab, its first (free) general.
    EXPECT_EQ(shop->getShownTab(), 1);
    expectOwned(shop);
    EXPECT_FALSE(shop->getBuyItem()->isEnabled());

    shop->doSelectSolider(nullptr);
    // A locked item is shown between two owned ones, so the plate and the button are seen to go on
    // and then off again.
    shop->doShowSolider(shop->personItem(ShopLayer::kBuySolider, 5));  // locked
    EXPECT_EQ(shop->getPriceLabel()->getString(),
              std::to_string(model->getMySoliderAttribute(5)->unlockValue));
    EXPECT_TRUE(shop->getBuyBox()->isVisible());
    EXPECT_TRUE(shop->getBuyItem()->isEnabled());
    shop->doShowSolider(shop->personItem(ShopLayer::kBuySolider, 1));  // free from the start
    expectOwned(shop);
    EXPECT_FALSE(shop->getBuyItem()->isEnabled());

    EquipmentBaseAttribute* bought = model->getEquipmentData(1, 1);
    ASSERT_EQ(bought->lock, 1);
    shop->doSelectEquipment(nullptr);
    EXPECT_EQ(shop->getShownCategory(), 1);  // helmets, the first one shown at once
    shop->showEquipUpdateButton(bought);
    expectOwned(shop);
    EXPECT_FALSE(shop->getBuyItem()->isEnabled());
    // Changed only in the model's object, which the shop is given directly; the database is not
    // touched.
    bought->lock = 3;  // worn counts as owned
    // Another item is shown in between, so the result for the worn one cannot be left over from
    // its earlier showing.
    shop->showEquipUpdateButton(model->getEquipmentData(2, 1));
    shop->showEquipUpdateButton(bought);
    expectOwned(shop);
    EXPECT_FALSE(shop->getBuyItem()->isEnabled());
}

TEST_F(ShopLayerTest, ADiamondChangeShowsWithinOneFrame) {
    ShopLayer* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getDiamondLabel()->getString(), std::to_string(model->diamond));
    model->diamond += 37;  // as the server synchronisation does
    // No handler is called: the shop has to notice the new count by itself in its frame update.
    frames(1);
    EXPECT_EQ(shop->getDiamondLabel()->getString(), std::to_string(model->diamond));
}

TEST_F(ShopLayerTest, CategoriesReloadOnlyWhenTheyChange) {
    ShopLayer* shop = open();
    ASSERT_NE(shop, nullptr);
    shop->doSelectEquipment(nullptr);
    ASSERT_EQ(shop->getGoodsDelegate()->getType(), 1);
    // Held, so a new cell cannot take its address.
    fw::RefPtr<fw::Node> helmetCell = shop->getGoodsList()->cellAtRow(0);
    ASSERT_NE(helmetCell, nullptr);
    shop->doSelectHelmet(nullptr);  // already shown: no rebuild
    EXPECT_EQ(shop->getGoodsList()->cellAtRow(0), helmetCell.get());
    // Going to accessories, type 4, and back makes helmets a real change of category, so the cells
    // are built anew.
    shop->doSelectAccessory(nullptr);
    EXPECT_EQ(shop->getGoodsDelegate()->getType(), 4);
    shop->doSelectHelmet(nullptr);
    EXPECT_EQ(shop->getGoodsDelegate()->getType(), 1);
    // A different address proves the rebuild only because the old cell is still held above.
    EXPECT_NE(shop->getGoodsList()->cellAtRow(0), helmetCell.get());
}

}  // namespace
