// ShopLayer: screen type 7, where locked generals, soldier types and pieces
// of equipment are bought for diamonds. Three tabs (generals, soldiers,
// equipment, the last with four categories); tapping an item describes it
// and shows its price; the buy button spends the diamonds and unlocks the
// item in one database transaction. The diamond label follows the balance
// every frame. Back returns to whichever screen opened the shop.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "game/kit/LayoutKit.h"
#include "game/records/EquipmentBaseAttribute.h"
#include "game/records/PeopleAttribute.h"
#include "game/screens/describe/DescriptionListViewDelegate.h"
#include "game/screens/shop/ShopListViewDelegate.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"

class ShopLayer : public MyBaseLayer, public ShopListViewDelegate::Owner {
public:
    static constexpr int kSceneType = kSceneShop;
    // Buy-button tags of people; a piece of equipment carries its type 1..4.
    static constexpr int kBuyGeneral = 5;
    static constexpr int kBuySolider = 6;

    // Null when the base layer cannot be initialised.
    [[nodiscard]] static ShopLayer* create();
    ~ShopLayer() override;
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "ShopLayer"; }

    // base + part + 4 x id, base 3000, 2000, 1000, 4000, 5000, 6000, 7000
    // for kinds 1..7, 0 for another kind.
    [[nodiscard]] static int getTagByTypeAndId(int kind, int part, int id);

    void addPhotoButtons();
    void doSelectGeneral(fw::Ref* sender);
    void doSelectSolider(fw::Ref* sender);
    void doSelectEquipment(fw::Ref* sender);
    void doSelectHelmet(fw::Ref* sender);
    void doSelectCloth(fw::Ref* sender);
    void doSelectArm(fw::Ref* sender);
    void doSelectAccessory(fw::Ref* sender);
    void doShowGeneral(fw::Ref* sender);
    void doShowSolider(fw::Ref* sender);
    // Buys the item on the buy button (see the class comment).
    void doSetBuy(fw::Ref* sender);
    void showGeneralList();
    void showSoliderList();
    void showSecondMenu(bool visible);
    void showForNormal();
    void clearFirstSelect();
    void clearSecondSelect();
    void showPeopleUpdateButton(PeopleAttribute* unit, int tag);
    void showEquipUpdateButton(EquipmentBaseAttribute* equipment) override;
    void showMoney(int price);
    void showTip(const std::string& text);
    void updateDiamondLabel();
    // The per-frame timer: rewrites the diamond label when the balance moved.
    void updateDiamond(float dt);
    static void setMenuEnable(fw::Menu* menu, bool enabled);
    void describeEquipment(EquipmentBaseAttribute* equipment) override;
    // getTagByTypeAndId(1, part, id): the goods list's pieces.
    [[nodiscard]] int goodsTag(int part, int id) const override;

    [[nodiscard]] fw::MenuItem* getBuyItem() const { return buyItem_.get(); }
    [[nodiscard]] fw::Menu* getBuyMenu() const { return buyMenu_.get(); }
    [[nodiscard]] fw::LabelTTF* getPriceLabel() const { return priceLabel_.get(); }
    [[nodiscard]] fw::Sprite* getBuyBox() const { return buyBox_.get(); }
    [[nodiscard]] fw::LabelTTF* getDiamondLabel() const { return diamondLabel_.get(); }
    [[nodiscard]] const kit::Hint& getHint() const { return hint_; }
    [[nodiscard]] fw::ListView* getGoodsList() const { return goodsList_.get(); }
    [[nodiscard]] fw::ListView* getDescriptionList() const { return descriptionList_.get(); }
    [[nodiscard]] ShopListViewDelegate* getGoodsDelegate() const { return goodsDelegate_.get(); }
    // The item of a general (kind 5) or soldier type (kind 6) cell, or null.
    [[nodiscard]] fw::MenuItem* personItem(int kind, int id) const;
    // Which tab shows: 1 generals, 2 soldiers, 3 equipment, 0 none; and the
    // category 1..4 (0 none).
    [[nodiscard]] int getShownTab() const { return tab_; }
    [[nodiscard]] int getShownCategory() const { return category_; }

private:
    struct Tab;
    struct Category;
    void buildBoxes();
    void addTab(const Tab& tab);
    void addCategory(const Category& category);
    void showPeople(int kind);
    void removePeople(int kind);
    void selectCategory(int type, fw::Ref* sender);
    void selectPeopleTab(int tab, fw::Ref* sender);
    void markTab(fw::Ref* sender);
    // The item marker on `item`, the description list on `delegate` (which
    // already describes `unit`) and the price of `unit`.
    void showPerson(fw::MenuItem* item, PeopleAttribute* unit, fw::ListViewDelegate* delegate, int tag);

    fw::RefPtr<fw::Sprite> goodsBox_;
    fw::RefPtr<fw::Sprite> explain_;
    fw::RefPtr<fw::Sprite> buyBox_;
    fw::RefPtr<fw::Sprite> tabMarker_;
    fw::RefPtr<fw::Sprite> categoryMarker_;
    fw::RefPtr<fw::Sprite> itemMarker_;
    fw::RefPtr<fw::Menu> buyMenu_;
    fw::RefPtr<fw::MenuItemSprite> buyItem_;
    fw::RefPtr<fw::MenuItem> tabItems_[4];       // by tab 1..3
    fw::RefPtr<fw::MenuItem> categoryItems_[5];  // by type 1..4
    fw::RefPtr<fw::LabelTTF> priceLabel_;
    fw::RefPtr<fw::LabelTTF> diamondLabel_;
    fw::RefPtr<fw::ListView> goodsList_;
    fw::RefPtr<fw::ListView> descriptionList_;
    std::unique_ptr<ShopListViewDelegate> goodsDelegate_;
    std::unique_ptr<ShopGeneralDescriptionListViewDelegate> generalDelegate_;
    std::unique_ptr<ShopSoliderDescriptionListViewDelegate> soliderDelegate_;
    std::unique_ptr<ShopDescriptionListViewDelegate> equipmentDelegate_;
    kit::Hint hint_;
    std::string tipLackMoney_;
    std::string tipBuySuccess_;
    std::string owned_;  // the price line of an item the player has
    int shownDiamond_ = 0;
    int tab_ = 0;
    int category_ = 0;
};
