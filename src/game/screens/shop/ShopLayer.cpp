// ShopLayer: buying generals, soldier types and equipment for diamonds.
#include "game/screens/shop/ShopLayer.h"

#include <string>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/data/KeyString.h"
#include "game/data/Purchase.h"
#include "game/kit/MyMenu.h"
#include "platform/scene/SpriteFrameCache.h"

// [SECTION] Index
//   Tables
//   Building
//   Tabs and categories
//   People lists
//   Price and buy button
//   Buying
//   Diamonds and hint

namespace {

// [SECTION] Tables

constexpr int kZBack = 1;
constexpr int kZText = 2;
constexpr int kZMenu = 3;
constexpr int kZMarker = 5;
constexpr int kZLabel = 6;
// The frame pictures are opaque: the item marker covers the frame, the
// portrait both.
constexpr int kZPersonMenu = 12;
constexpr int kZItemMarker = 13;
constexpr int kZHint = 13;
// The highest layer on the screen: portraits draw over the item marker at 13 and the person menus
// at 12.
constexpr int kZPhoto = 14;
// One below kZPersonMenu, so the people items, which stand directly on the layer, draw over the
// goods box.
constexpr int kZGoods = 11;
constexpr int kPicturePart = 1;
constexpr int kMenuPart = 2;
constexpr int kColumns = 3;
constexpr int kTabGenerals = 1;
constexpr int kTabSoldiers = 2;
constexpr int kTabEquipment = 3;
// The boxes on the design frame: the goods box clears the category row
// below it, the description panel the title of the background, the price
// plate the buy button.
constexpr fw::Rect kGoodsBox{129, 87, 330, 300};
constexpr fw::Rect kExplainPanel{478, 197, 300, 230};
constexpr fw::Point kBuyBoxCorner{478, 140};
constexpr fw::Point kPriceCorner{666, 148};
constexpr fw::Point kBalanceCorner{237, 423};
constexpr fw::Color3B kFigureColour{255, 246, 222};
constexpr const char* kSheets[] = {"image/shop.plist",  "image/common.plist",        "image/player.plist",
                                   "image/enemy.plist", "image/equipmentpage.plist", "image/menu.plist"};

}  // namespace

// One line of the table in addPhotoButtons. The index doubles as the slot in tabItems_, which has
// four entries with slot 0 unused, so it must stay within 1..3.
struct ShopLayer::Tab {
    int index;
    float y;            // design bottom of the tab; every tab is at x 36
    const char* label;  // localized
    void (ShopLayer::*select)(fw::Ref*);
};

// One line of the category table. The type is the item's tag and its slot in categoryItems_, so it
// must stay within 1..4. Each category takes three tags in a row from tagBase, and showSecondMenu
// lists the same bases: a new category needs its base there too, or its pictures would stay on
// screen under the people tabs.
struct ShopLayer::Category {
    int type;
    float x;            // design left of the category; every one is at y 43
    const char* label;  // localized
    int tagBase;        // label picture; +1 the menu, +2 the background
    void (ShopLayer::*select)(fw::Ref*);
};

ShopLayer* ShopLayer::create() {
    return fw::createWithInit<ShopLayer>();
}

// The lists are reference counted and may outlive the layer, but the delegates belong to it and
// are destroyed before the list members. Clearing the pointers here keeps a surviving list from
// calling a dead delegate. Both lists are still null when init stopped early.
ShopLayer::~ShopLayer() {
    for (fw::ListView* list : {goodsList_.get(), descriptionList_.get()})
        if (list) list->setDelegate(nullptr);
}

// Ids step by 4, so the parts of one id, 0..3, never run into the next id. A general (kind 5) with
// id 7 has its picture at 5000 + 1 + 28 = 5029 and its menu at 5030. Kinds with neighbouring bases
// stay apart for ids 0..249 only: the menu of general 250 would get 6002, the same as the menu of
// soldier 0.
int ShopLayer::getTagByTypeAndId(int kind, int part, int id) {
    static constexpr int kBases[] = {0, 3000, 2000, 1000, 4000, 5000, 6000, 7000};
    if (kind < 1 || kind > 7) return 0;
    return kBases[kind] + part + 4 * id;
}

// The category does not enter the tag, so pieces of two categories with the same id share one. The
// goods list shows a single category at a time.
int ShopLayer::goodsTag(int part, int id) const {
    return getTagByTypeAndId(ShopListViewDelegate::kListKind, part, id);
}

// [SECTION] Building

bool ShopLayer::init() {
    if (!MyBaseLayer::init()) return false;
    model->sceneType = kSceneType;
    for (const char* sheet : kSheets) fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // The delegates come before buildBoxes, which hands two of them to the lists it creates.
    goodsDelegate_ = std::make_unique<ShopListViewDelegate>(this);
    generalDelegate_ = std::make_unique<ShopGeneralDescriptionListViewDelegate>(this);
    soliderDelegate_ = std::make_unique<ShopSoliderDescriptionListViewDelegate>(this);
    equipmentDelegate_ = std::make_unique<ShopDescriptionListViewDelegate>(this);
    buildBoxes();
    // The texts have to be loaded before addPhotoButtons. That call opens the generals tab at
    // once, and showMoney writes owned_ straight away when the first general is not locked.
    const KeyString* texts = KeyString::getKeyString();
    tipLackMoney_ = texts->getValue("tipLackMoney");
    tipBuySuccess_ = texts->getValue("tipBuySuccess");
    owned_ = texts->getValue("owned");
    hint_ = kit::addHint(this, "", kZHint);
    addPhotoButtons();
    // The balance the server answers lands in DataModel; the timer shows it.
    util->synchronousData();
    schedule(&ShopLayer::updateDiamond);
    return true;
}

void ShopLayer::buildBoxes() {
    kit::addInRect(this, kit::frameSprite("shop-background.png", kit::Naming::Localised),
                   fw::Rect{0, 0, kDesignWidth, kDesignHeight}, kZBack);
    goodsBox_ = kit::frameSprite("shop-goodsbox.png");
    kit::addInRect(this, goodsBox_.get(), kGoodsBox, kZGoods);
    explain_ = kit::frameSprite("shop-explain.png");
    kit::addInRect(this, explain_.get(), kExplainPanel, kZBack);
    buyBox_ = kit::frameSprite("shop-buybox.png", kit::Naming::Localised);
    // frameSprite may return null for a missing picture, so the box is optional here and wherever
    // it is shown or hidden later.
    if (buyBox_) {
        buyBox_->setScale(model->minScale);
        buyBox_->setVisible(false);
        kit::addAtCorner(this, buyBox_.get(), kBuyBoxCorner.x, kBuyBoxCorner.y, kZBack);
    }
    goodsList_ = kit::addListOn(this, goodsBox_.get(), fw::Size{20, 20}, goodsDelegate_.get(), kZGoods);
    // The general delegate is only the starting one: showPerson and describeEquipment swap in the
    // delegate that fits the chosen item before they reload this list.
    descriptionList_ = kit::addListOn(this, explain_.get(), fw::Size{20, 20}, generalDelegate_.get(), kZText);

    // Makes an empty label anchored at its lower left, so x and y name that corner and the text
    // grows to the right whatever its length.
    auto label = [&](float size, float x, float y) {
        fw::LabelTTF* text = fw::LabelTTF::create("", "Arial", size);
        text->setColor(kFigureColour);  // light: both stand on the dark stone
        text->setScale(model->minScale);
        text->setAnchorPoint(fw::Point{0, 0});
        text->setPosition(kit::designPoint(model, x, y));
        addChild(text, kZText);
        return text;
    };
    priceLabel_ = label(24, kPriceCorner.x, kPriceCorner.y);
    diamondLabel_ = label(20, kBalanceCorner.x, kBalanceCorner.y);
    // The balance is in diamonds: their icon stands before the figure.
    if (fw::Sprite* diamond = kit::frameSprite("common-diamant1.png")) {
        diamond->setScale(model->minScale * 0.6f);
        // In design units the icon stands at 237 - 16 = 221 and 423 + 12 = 435, just left of the
        // figure.
        diamond->setPosition(kit::designPoint(model, kBalanceCorner.x - 16, kBalanceCorner.y + 12));
        addChild(diamond, kZText);
    }
    // Needed once by hand: updateDiamond writes only when the balance differs from shownDiamond_,
    // which starts at 0, so a balance of 0 would otherwise leave the label empty.
    updateDiamondLabel();
}

// The markers and the buy button are made before the tabs, because adding the generals tab also
// selects it, and that selection places the markers and sets the price and the button.
void ShopLayer::addPhotoButtons() {
    // Every marker starts hidden, and the code that selects a tab, category or person moves it
    // into place. The result is null when the frame is missing, which those places check.
    auto marker = [&](const char* frame, int z) {
        fw::Sprite* sprite = kit::frameSprite(frame);
        if (!sprite) return sprite;
        sprite->setScale(model->minScale);
        sprite->setVisible(false);
        addChild(sprite, z);
        return sprite;
    };
    tabMarker_ = marker("shop-chooseboxpress.png", kZMarker);
    categoryMarker_ = marker("shop-secondarymenuboxpress.png", kZMarker);
    itemMarker_ = marker("common-equipmentboxpress.png", kZItemMarker);
    if (itemMarker_) itemMarker_->setPosition(kit::designPoint(model, -1000, -1000));

    buyItem_ =
        kit::frameButton("shop-buy.png", "shop-buypress.png", fw::menuCallback(this, &ShopLayer::doSetBuy),
                         kit::Naming::Localised, "shop-buydisable.png");
    if (buyItem_) {
        buyItem_->setScale(model->minScale);
        kit::placeAtCorner(buyItem_.get(), 541, 56);
        buyMenu_ = kit::addMenu(this, buyItem_.get(), kZText);
        buyMenu_->setVisible(false);
    }
    static const Tab tabs[] = {
        {kTabGenerals, 314, "shop-choosebox-lord.png", &ShopLayer::doSelectGeneral},
        {kTabSoldiers, 244, "shop-choosebox-soldier.png", &ShopLayer::doSelectSolider},
        {kTabEquipment, 170, "shop-choosebox-equipment.png", &ShopLayer::doSelectEquipment},
    };
    for (const Tab& tab : tabs) {
        addTab(tab);
        // The slot is null if the tab's picture is missing. The people list still opens then, and
        // markTab leaves the tab marker hidden.
        if (tab.index == kTabGenerals) doSelectGeneral(tabItems_[kTabGenerals].get());
    }
    static const Category categories[] = {
        {1, 139, "shop-secondarymenuhelmet.png", 3000, &ShopLayer::doSelectHelmet},
        {2, 222, "shop-secondarymenuclose.png", 2000, &ShopLayer::doSelectCloth},
        {3, 305, "shop-secondarymenuarms.png", 1000, &ShopLayer::doSelectArm},
        {4, 387, "shop-secondarymenuaccessories.png", 4000, &ShopLayer::doSelectAccessory},
    };
    for (const Category& category : categories) addCategory(category);
    // Opening the generals tab above already asked for this, but the categories did not exist yet,
    // so they have to be hidden again now.
    showSecondMenu(false);
    kit::addBackButton(this, kit::Corner::Drawn, kSceneType, fw::menuCallback(util, &Util::doGoBack), kZText);
}

// Stacks up to four pictures on one centre: background at z 1, button at 3, the shared tab marker
// at 5 and the label at 6. The label therefore stays readable when the marker covers the button.
void ShopLayer::addTab(const Tab& tab) {
    fw::MenuItemSprite* item =
        kit::addButton(this,
                       {"shop-choosebox.png", "shop-chooseboxpress.png", kit::Naming::Plain,
                        fw::Point(36, tab.y), kit::Corner::Drawn, tab.index},
                       fw::menuCallback(this, tab.select), kZMenu);
    // Without the button there is no position to centre on, so the background and label are left
    // out and the slot in tabItems_ stays null.
    if (!item) return;
    tabItems_[tab.index] = item;
    if (fw::Sprite* back = kit::frameSprite("shop-chooseboxbackground.png")) {
        back->setScale(model->minScale);
        kit::addCentred(this, back, item->getPosition(), kZBack);
    }
    if (fw::Sprite* label = kit::frameSprite(tab.label, kit::Naming::Localised)) {
        label->setScale(model->minScale);
        kit::addCentred(this, label, item->getPosition(), kZLabel);
    }
}

void ShopLayer::addCategory(const Category& category) {
    fw::MenuItemSprite* item = kit::frameButton("shop-secondarymenubox.png", "shop-secondarymenuboxpress.png",
                                                fw::menuCallback(this, category.select));
    if (!item) return;
    item->setScale(model->minScale);
    item->setTag(category.type);
    kit::placeAtCorner(item, category.x, 43);
    // The tag goes on the menu, a child of the layer, so that showSecondMenu can find it there.
    // For helmets the label has 3000, the menu 3001 and the background 3002.
    kit::addMenu(this, item, kZMenu, category.tagBase + 1);
    categoryItems_[category.type] = item;
    if (fw::Sprite* back = kit::frameSprite("shop-secondarymbg.png")) {
        back->setScale(model->minScale);
        back->setTag(category.tagBase + 2);
        kit::addCentred(this, back, item->getPosition(), kZBack);
    }
    if (fw::Sprite* label = kit::frameSprite(category.label, kit::Naming::Localised)) {
        label->setScale(model->minScale);
        label->setTag(category.tagBase);
        kit::addCentred(this, label, item->getPosition(), kZLabel);
    }
}

// [SECTION] Tabs and categories

void ShopLayer::doSelectGeneral(fw::Ref* sender) {
    selectPeopleTab(kTabGenerals, sender);
}
void ShopLayer::doSelectSolider(fw::Ref* sender) {
    selectPeopleTab(kTabSoldiers, sender);
}

// A tap on the tab already shown does nothing, which keeps the player's selection. showPeople
// takes down the former tab and sets tab_ itself.
void ShopLayer::selectPeopleTab(int tab, fw::Ref* sender) {
    if (tab_ == tab) return;
    showPeople(tab == kTabGenerals ? kBuyGeneral : kBuySolider);
    markTab(sender);
    if (categoryMarker_) categoryMarker_->setVisible(false);
    showSecondMenu(false);
}

void ShopLayer::markTab(fw::Ref* sender) {
    auto* tab = dynamic_cast<fw::Node*>(sender);
    if (!tab || !tabMarker_) return;
    tabMarker_->setPosition(tab->getPosition());
    tabMarker_->setVisible(true);
}

void ShopLayer::doSelectEquipment(fw::Ref* sender) {
    if (tab_ == kTabEquipment) return;
    // Has to run while tab_ still names the old tab, since that decides which people are removed.
    // It also leaves tab_ at 0 until the last line here sets it.
    clearFirstSelect();
    showForNormal();
    // showForNormal leaves the goods list out because the people tabs do not use it, so it is
    // turned on here.
    if (goodsList_) goodsList_->setVisible(true);
    // Leaving this tab reset category_ to 0, so helmets pass the early return in selectCategory
    // and the list is reloaded on each visit.
    doSelectHelmet(categoryItems_[1].get());
    markTab(sender);
    if (categoryMarker_) categoryMarker_->setVisible(true);
    showSecondMenu(true);
    tab_ = kTabEquipment;
}

void ShopLayer::doSelectHelmet(fw::Ref* sender) {
    selectCategory(1, sender);
}
void ShopLayer::doSelectCloth(fw::Ref* sender) {
    selectCategory(2, sender);
}
void ShopLayer::doSelectArm(fw::Ref* sender) {
    selectCategory(3, sender);
}
void ShopLayer::doSelectAccessory(fw::Ref* sender) {
    selectCategory(4, sender);
}

// Switches the goods list to another category. Building its first row selects the first piece,
// which in turn fills the description and the price, so nothing here has to do that.
void ShopLayer::selectCategory(int type, fw::Ref* sender) {
    if (category_ == type) return;
    clearSecondSelect();
    // The delegate reads its type while the list asks for rows, so the type must change before the
    // reload.
    goodsDelegate_->setType(type);
    if (goodsList_) goodsList_->reloadData();
    if (auto* item = dynamic_cast<fw::Node*>(sender); item && categoryMarker_) {
        categoryMarker_->setPosition(item->getPosition());
        categoryMarker_->setVisible(true);
    }
    // Set last, because clearSecondSelect above resets it to 0.
    category_ = type;
}

// Finds the label, menu and background of each category by tag among the layer's children. A
// picture that was never made is skipped.
void ShopLayer::showSecondMenu(bool visible) {
    for (int base : {3000, 2000, 1000, 4000})
        for (int part = 0; part < 3; ++part)
            if (fw::Node* node = getChildByTag(base + part)) node->setVisible(visible);
}

// Shows what all three tabs share, with the buy button on. This is only a starting state:
// selecting an item afterwards may hide the buy box and disable the button, so call it before the
// selection, not after.
void ShopLayer::showForNormal() {
    for (fw::Node* node :
         {static_cast<fw::Node*>(goodsBox_.get()), static_cast<fw::Node*>(explain_.get()),
          static_cast<fw::Node*>(buyBox_.get()), static_cast<fw::Node*>(priceLabel_.get()),
          static_cast<fw::Node*>(descriptionList_.get()), static_cast<fw::Node*>(buyMenu_.get())})
        if (node) node->setVisible(true);
    setMenuEnable(buyMenu_.get(), true);
}

void ShopLayer::clearFirstSelect() {
    for (fw::Node* node :
         {static_cast<fw::Node*>(goodsBox_.get()), static_cast<fw::Node*>(buyBox_.get()),
          static_cast<fw::Node*>(explain_.get()), static_cast<fw::Node*>(priceLabel_.get()),
          static_cast<fw::Node*>(goodsList_.get()), static_cast<fw::Node*>(descriptionList_.get()),
          static_cast<fw::Node*>(buyMenu_.get())})
        if (node) node->setVisible(false);
    // The old tab's nodes are removed by kind, which is why tab_ is reset only after these three
    // checks. With tab_ at 0, as on the first call, nothing is removed.
    if (tab_ == kTabGenerals) removePeople(kBuyGeneral);
    if (tab_ == kTabSoldiers) removePeople(kBuySolider);
    if (tab_ == kTabEquipment) clearSecondSelect();
    tab_ = 0;
}

// Two markers are involved: the layer's own for people and the goods delegate's for pieces.
// Setting category_ to 0 lets the same category be chosen again.
void ShopLayer::clearSecondSelect() {
    if (itemMarker_) itemMarker_->setVisible(false);
    if (fw::Sprite* marker = goodsDelegate_->getMarker()) marker->setVisible(false);
    category_ = 0;
}

// [SECTION] People lists

void ShopLayer::showGeneralList() {
    showPeople(kBuyGeneral);
}
void ShopLayer::showSoliderList() {
    showPeople(kBuySolider);
}

void ShopLayer::showPeople(int kind) {
    // Also needed when the same tab is rebuilt after a purchase: without it the old items would
    // stay beneath the new ones and share their tags.
    clearFirstSelect();
    // Must come before the loop. Showing the first person may hide the buy box and disable the
    // button for an owned one, and this call would undo that.
    showForNormal();
    const bool generals = kind == kBuyGeneral;
    const std::size_t count = generals ? model->generals.size() : model->soldiers.size();
    for (std::size_t i = 0; i < count; ++i) {
        PeopleAttribute* unit = generals ? static_cast<PeopleAttribute*>(model->generals.at(i))
                                         : static_cast<PeopleAttribute*>(model->soldiers.at(i));
        const std::string& photo = generals ? model->generals.at(i)->photo : model->soldiers.at(i)->photo;
        const bool locked = unit->lock == kLockLocked;
        fw::MenuItemSprite* item =
            kit::frameButton(locked ? "common-equipmentboxlock.png" : "common-equipmentbox.png",
                             locked ? "common-equipmentboxlockpress.png" : "common-equipmentboxpress.png",
                             generals ? fw::menuCallback(this, &ShopLayer::doShowGeneral)
                                      : fw::menuCallback(this, &ShopLayer::doShowSolider));
        if (!item) continue;
        // Three to a row, left to right: i = 4 gives column 1 and row 1, so its corner is at 156 +
        // 101 = 257 and 280 - 88 = 192.
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        item->setScale(model->minScale);
        // doShowGeneral and doShowSolider cast this object back to find out whom the tapped item
        // stands for.
        item->setUserObject(unit);
        kit::placeAtCorner(item, 156.0f + 101.0f * column, 280.0f - 88.0f * row);
        // Each person has a menu of their own, tagged by id, so that personItem can find it and
        // removePeople can take it away.
        kit::addMenu(this, item, kZPersonMenu, getTagByTypeAndId(kind, kMenuPart, unit->id));
        if (fw::Sprite* picture = kit::frameSprite(photo)) {
            // The scale first fits the unscaled picture into the unscaled button, then shrinks it
            // by the fill factor and finally applies the screen scale the button has as well.
            picture->setScale(kit::fitScale(picture->getContentSize(), item->getContentSize()) *
                              kit::kPortraitFill * model->minScale);
            picture->setTag(getTagByTypeAndId(kind, kPicturePart, unit->id));
            kit::addCentred(this, picture, item->getPosition(), kZPhoto);
        }
        // The first person is selected at once, so the description and price do not keep showing
        // an item of the former tab.
        if (i == 0) generals ? doShowGeneral(item) : doShowSolider(item);
    }
    // Set at the end because clearFirstSelect reset it to 0.
    tab_ = generals ? kTabGenerals : kTabSoldiers;
}

// Takes the ids from the model, not from the layer's children. The model must therefore still hold
// the people that showPeople put up; the nodes of one dropped in between would remain.
void ShopLayer::removePeople(int kind) {
    const bool generals = kind == kBuyGeneral;
    const std::size_t count = generals ? model->generals.size() : model->soldiers.size();
    for (std::size_t i = 0; i < count; ++i) {
        const int id = generals ? model->generals.at(i)->id : model->soldiers.at(i)->id;
        removeChildByTag(getTagByTypeAndId(kind, kPicturePart, id));
        removeChildByTag(getTagByTypeAndId(kind, kMenuPart, id));
    }
}

// Works only while the tab of that kind is shown, since its menus are removed with it; null
// otherwise. The menu holds a single item, hence child 0.
fw::MenuItem* ShopLayer::personItem(int kind, int id) const {
    fw::Node* menu = getChildByTag(getTagByTypeAndId(kind, kMenuPart, id));
    if (!menu || menu->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<fw::MenuItem*>(menu->getChildren().at(0));
}

// Reached by a tap and from showPeople for the first item. A sender without a general is ignored
// and changes nothing.
void ShopLayer::doShowGeneral(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::MenuItem*>(sender);
    auto* general = item ? dynamic_cast<MyGeneralAttribute*>(item->getUserObject()) : nullptr;
    if (!general) return;
    // The delegate gets its general first, because showPerson reloads the list from it.
    generalDelegate_->setAttr(general);
    showPerson(item, general, generalDelegate_.get(), kBuyGeneral);
}

void ShopLayer::doShowSolider(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::MenuItem*>(sender);
    auto* soldier = item ? dynamic_cast<MySoliderAttribute*>(item->getUserObject()) : nullptr;
    if (!soldier) return;
    soliderDelegate_->setAttr(soldier);
    showPerson(item, soldier, soliderDelegate_.get(), kBuySolider);
}

void ShopLayer::showPerson(fw::MenuItem* item, PeopleAttribute* unit, fw::ListViewDelegate* delegate,
                           int tag) {
    if (itemMarker_) {
        itemMarker_->setPosition(item->getPosition());
        itemMarker_->setVisible(true);
    }
    if (descriptionList_) {
        // All descriptions share one list, so the delegate is swapped before the reload; otherwise
        // the list would be filled by that of the previous kind.
        descriptionList_->setDelegate(delegate);
        descriptionList_->reloadData();
    }
    showPeopleUpdateButton(unit, tag);
}

void ShopLayer::describeEquipment(EquipmentBaseAttribute* equipment) {
    // Same order as for people: first the piece, then the delegate, then the reload that reads
    // both.
    equipmentDelegate_->setAttr(equipment);
    if (descriptionList_) {
        descriptionList_->setDelegate(equipmentDelegate_.get());
        descriptionList_->reloadData();
    }
}

// [SECTION] Price and buy button

void ShopLayer::setMenuEnable(fw::Menu* menu, bool enabled) {
    if (!menu) return;
    // Switches the items one by one and passes over children that are not menu items.
    for (fw::Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<fw::MenuItem*>(child)) item->setEnabled(enabled);
}

// Loads the buy button with what doSetBuy reads on a tap: the person as user object and the kind,
// 5 or 6, as tag.
void ShopLayer::showPeopleUpdateButton(PeopleAttribute* unit, int tag) {
    // buyMenu_ is created together with buyItem_, so this check covers the uses of the menu below
    // as well.
    if (!unit || !buyItem_) return;
    if (unit->lock == kLockLocked) {
        buyMenu_->setVisible(true);
        setMenuEnable(buyMenu_.get(), true);
        buyItem_->setUserObject(unit);
        buyItem_->setTag(tag);
        showMoney(unit->unlockValue);
        return;
    }
    // Owned, or free from the start: nothing to buy.
    buyItem_->setUserObject(nullptr);
    // The button stays visible but disabled, and with the user object gone doSetBuy would return
    // without buying.
    setMenuEnable(buyMenu_.get(), false);
    showMoney(0);
}

void ShopLayer::showEquipUpdateButton(EquipmentBaseAttribute* equipment) {
    if (!equipment || !buyItem_) return;
    if (equipment->lock == kLockLocked) {
        buyMenu_->setVisible(true);
        setMenuEnable(buyMenu_.get(), true);
        buyItem_->setUserObject(equipment);
        // The types 1..4 do not meet the people tags 5 and 6; doSetBuy treats every tag other than
        // those two as equipment.
        buyItem_->setTag(equipment->type);
        showMoney(equipment->unlockValue);
        return;
    }
    if (equipment->type == kEquipAccessory) buyMenu_->setVisible(true);
    buyItem_->setUserObject(nullptr);
    setMenuEnable(buyMenu_.get(), false);
    showMoney(0);
}

void ShopLayer::showMoney(int price) {
    if (!priceLabel_) return;
    if (price == 0) {
        // Nothing to pay: the item is the player's already.
        if (buyBox_) buyBox_->setVisible(false);
        priceLabel_->setString(owned_);
        // The text starts at 478 + 12 = 490, by the left edge of the hidden buy box, while a price
        // starts at 666.
        priceLabel_->setPosition(kit::designPoint(model, kBuyBoxCorner.x + 12, kPriceCorner.y));
        return;
    }
    if (buyBox_) buyBox_->setVisible(true);
    priceLabel_->setString(std::to_string(price));
    // Sets the place again even for a new price, because an owned item shown before may have moved
    // the label to the left.
    priceLabel_->setPosition(kit::designPoint(model, kPriceCorner.x, kPriceCorner.y));
}

// [SECTION] Buying

void ShopLayer::doSetBuy(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::MenuItem*>(sender);
    if (!item) return;
    // The tag picks the branch, and each branch casts the user object to its own type. An object
    // that does not match, or is no longer locked, ends the call with no purchase and no hint.
    const int tag = item->getTag();
    PurchaseResult result = PurchaseResult::Failed;
    if (tag == kBuyGeneral) {
        auto* general = dynamic_cast<MyGeneralAttribute*>(item->getUserObject());
        if (!general || general->lock != kLockLocked) return;
        result = buyGeneral(*model, *general);
        // Rebuilding the tab swaps the locked frame for the plain one. It also moves the selection
        // to the first general, not to the one just bought.
        if (result == PurchaseResult::Bought) showGeneralList();
    } else if (tag == kBuySolider) {
        auto* soldier = dynamic_cast<MySoliderAttribute*>(item->getUserObject());
        if (!soldier || soldier->lock != kLockLocked) return;
        result = buySolider(*model, *soldier);
        if (result == PurchaseResult::Bought) showSoliderList();
    } else {
        auto* equipment = dynamic_cast<EquipmentBaseAttribute*>(item->getUserObject());
        if (!equipment || equipment->lock != kLockLocked) return;
        result = buyEquip(*model, *equipment);
        // The reload redraws the frames, and building the first row selects the category's first
        // piece again.
        if (result == PurchaseResult::Bought && goodsList_) goodsList_->reloadData();
    }
    // A purchase the database refused is neither a success nor a lack of
    // diamonds: no hint (the log has the reason).
    if (result != PurchaseResult::Failed)
        showTip(result == PurchaseResult::Bought ? tipBuySuccess_ : tipLackMoney_);
    // Shows the new balance right away instead of waiting for the timer; harmless when nothing was
    // spent.
    updateDiamondLabel();
}

// [SECTION] Diamonds and hint

void ShopLayer::showTip(const std::string& text) {
    kit::showHint(hint_, text);
}

void ShopLayer::updateDiamondLabel() {
    // Remembers the figure on the label so that updateDiamond can tell when the balance has moved.
    shownDiamond_ = model->diamond;
    if (diamondLabel_) diamondLabel_->setString(std::to_string(shownDiamond_));
}

// Compares numbers first, so the text is rebuilt only in a frame where a purchase or the server
// changed the balance.
void ShopLayer::updateDiamond(float) {
    if (model->diamond != shownDiamond_) updateDiamondLabel();
}
