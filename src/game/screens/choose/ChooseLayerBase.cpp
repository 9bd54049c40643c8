// ChooseLayerBase: the parts both choice screens share.
#include "game/screens/choose/ChooseLayerBase.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/data/KeyString.h"
#include "game/records/PeopleAttribute.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/ui/Menu.h"

namespace {

// The frame pictures are opaque: portraits are drawn over their frames and
// over the highlight marker.
constexpr int kZBack = 1;
constexpr int kZText = 2;
constexpr int kZMenu = 2;
constexpr int kZMarker = 3;
constexpr int kZDimmed = 4;
constexpr int kZMovable = 5;
constexpr int kZHint = 13;
// On the 0 to 255 opacity scale this is about 39 percent, so the empty home stays visible as a
// faint copy once the movable portrait has left.
constexpr unsigned char kDimmed = 100;
constexpr int kColumns = 3;

// Design bottom-left corners of the slot row: the general (its wider frame
// ends before soldier slot 1), then soldiers 1..4.
constexpr fw::Point kSlotCorners[ChooseLayerBase::kSoldierSlots + 1] = {
    {352, 101}, {450, 97}, {531, 97}, {613, 97}, {696, 97}};

struct Plate {
    float x, y;
};
constexpr Plate kTitlePlate{122, 416};
constexpr Plate kFeaturePlate{495, 402};
// The boxes, on the design frame: the portrait frame holds the grid, the
// description panel ends under the feature plate.
constexpr fw::Rect kPersonFrame{48, 82, 310, 330};
constexpr fw::Rect kExplainPanel{395, 221, 300, 190};

// The title is centred on the position the plate ends up with, so the plate is placed first.
// Without the plate picture the title is dropped too; without the title picture the bare plate
// remains.
void addPlate(fw::Node* parent, const Plate& at, const std::string& title) {
    const float minScale = DataModel::getModel()->minScale;
    fw::Sprite* plate = kit::frameSprite("common-title.png");
    if (!plate) return;
    plate->setScale(minScale);
    kit::addAtCorner(parent, plate, at.x, at.y, kZBack);
    if (fw::Sprite* text = kit::frameSprite(title, kit::Naming::Localised)) {
        text->setScale(minScale);
        kit::addCentred(parent, text, plate->getPosition(), kZText);
    }
}

constexpr const char* kSheets[] = {"image/choosepage.plist", "image/player.plist", "image/common.plist",
                                   "image/menu.plist"};

}  // namespace

// Both screens call this before buildFrame and addButtons, which ask for the sheets' pictures by
// frame name.
void ChooseLayerBase::loadSheets() {
    for (const char* sheet : kSheets) fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

ChooseLayerBase::~ChooseLayerBase() {
    // The derived screens own the delegate and their members are destroyed before this body runs.
    // The list may still be alive at this point, so its pointer to the delegate is cleared.
    if (list_) list_->setDelegate(nullptr);
}

void ChooseLayerBase::buildFrame(const std::string& title, fw::ListViewDelegate* delegate) {
    if (fw::Sprite* back = kit::frameSprite("common-background.png")) {
        // Each axis is scaled on its own to fill the window, without keeping the aspect ratio: a
        // 480 wide picture in a 960 wide window gets 2. The lower bound of 1 avoids dividing by a
        // zero size.
        back->setScaleX(model->winSize.width / std::max(1.0f, back->getContentSize().width));
        back->setScaleY(model->winSize.height / std::max(1.0f, back->getContentSize().height));
        kit::addCentred(this, back, fw::Point{model->winSize.width / 2, model->winSize.height / 2}, kZBack);
    }
    kit::addInRect(this, kit::frameSprite("choose-personframe.png"), kPersonFrame, kZBack);
    fw::Sprite* panel = kit::frameSprite("choose-explain.png");
    kit::addInRect(this, panel, kExplainPanel, kZBack);
    addPlate(this, kTitlePlate, title);
    addPlate(this, kFeaturePlate, "choose-title-feature.png");
    list_ = kit::addListOn(this, panel, fw::Size{20, 20}, delegate, kZText);
    // Both screens start with the general's text; the soldier screen passes the text it needs each
    // time it shows the hint.
    hint_ = kit::addHint(this, KeyString::getKeyString()->getValue("tipChooseGeneral"), kZHint);
}

void ChooseLayerBase::addCommonButtons(fw::MenuCallback onContinue) {
    // Read once while building, so the screen's init must have set sceneType by now.
    const int tag = model->sceneType;
    kit::addBackButton(this, kit::Corner::Drawn, tag, fw::menuCallback(util, &Util::doGoBack), kZMenu);
    const auto addLocalised = [&](const char* normal, const char* pressed, fw::Point at,
                                  fw::MenuCallback action) {
        kit::addButton(this, {normal, pressed, kit::Naming::Localised, at, kit::Corner::Drawn, tag},
                       std::move(action), kZMenu);
    };
    addLocalised("common-equip.png", "common-equippress.png", {363, 23},
                 fw::menuCallback(util, &Util::doGoEquipment));
    addLocalised("common-continue.png", "common-continuepress.png", {587, 23}, std::move(onContinue));
}

// Call before addUnitCells, which places the marker on the first cell. If the picture is missing,
// highlight_ stays null and moveHighlightTo does nothing.
void ChooseLayerBase::addHighlight(const std::string& frame) {
    highlight_ = kit::frameSprite(frame);
    if (!highlight_) return;
    highlight_->setScale(model->minScale);
    highlight_->setVisible(false);
    addChild(highlight_.get(), kZMarker);
}

void ChooseLayerBase::moveHighlightTo(const fw::Node* item) {
    if (!highlight_ || !item) return;
    // The item's position is used directly as a layer position, here and for the portraits in
    // addCell. The menus holding the items must therefore stay unshifted and unscaled against the
    // layer.
    highlight_->setPosition(item->getPosition());
    highlight_->setVisible(true);
}

// Builds one grid cell and links its parts through user objects: frame item to movable portrait,
// movable portrait to dimmed portrait. Tap handlers follow the first link to find what to fly,
// homeOf follows the second to find where it returns.
fw::MenuItemSprite* ChooseLayerBase::addCell(int index, const PeopleAttribute& unit, const std::string& photo,
                                             const CellStyle& style, fw::MenuCallback onTap) {
    // The lock is read once, when the cell is built, and picks the frame pictures; the tap
    // handlers read it again from the unit.
    const bool locked = unit.lock == kLockLocked;
    fw::MenuItemSprite* item =
        kit::frameButton(locked ? style.lockFrame : style.frame,
                         locked ? style.lockFramePressed : style.framePressed, std::move(onTap));
    if (!item) return nullptr;
    // Cells fill left to right, then downwards, as y grows upwards. With the general's style,
    // index 4 gives column 1 and row 1, so its corner is 66 + 93 = 159 across and 305 - 100 = 205
    // up.
    const int column = index % kColumns;
    const int row = index / kColumns;
    item->setScale(model->minScale);
    item->setTag(unit.id);
    kit::placeAtCorner(item, style.originX + style.stepX * column, style.originY - style.stepY * row);
    kit::addMenu(this, item, kZMenu);
    const fw::Point centre = item->getPosition();
    const fw::Size frameSize = item->getContentSize();

    if (fw::Sprite* back = kit::frameSprite(style.background)) {
        back->setScale(model->minScale);
        kit::addCentred(this, back, centre, kZBack);
    }
    fw::Sprite* dimmed = kit::frameSprite(photo);
    fw::Sprite* movable = kit::frameSprite(photo);
    // A cell lacking its portrait still works as a button, but has no user object and no entry in
    // photos_, so photoById and frameItemById do not find it.
    if (!dimmed || !movable) return item;
    // Both sizes are unscaled content sizes, so minScale is multiplied in separately.
    const float fitted =
        kit::fitScale(dimmed->getContentSize(), frameSize) * kit::kPortraitFill * model->minScale;
    dimmed->setScale(fitted);
    dimmed->setOpacity(kDimmed);
    kit::addCentred(this, dimmed, centre, kZDimmed);
    movable->setScale(style.fitMovable ? fitted : model->minScale);
    movable->setTag(unit.id);
    // The dimmed portrait is not moved after this, so its position remains a valid home however
    // often the movable one flies.
    movable->setUserObject(dimmed);
    kit::addCentred(this, movable, centre, kZMovable);
    item->setUserObject(movable);
    photos_.pushBack(movable);
    return item;
}

fw::MenuItemSprite* ChooseLayerBase::addSlot(int slot, const char* background, const char* frame,
                                             const char* pressed, int tag, fw::MenuCallback onTap) {
    // Guards the indexing of kSlotCorners and slotCentres_ below, which both have entries 0 to 4.
    if (slot < 0 || slot > kSoldierSlots) return nullptr;
    // A null `pressed` stands for no pressed picture and is turned into an empty name.
    fw::MenuItemSprite* item = kit::frameButton(frame, pressed ? pressed : "", std::move(onTap));
    if (!item) return nullptr;
    item->setScale(model->minScale);
    item->setTag(tag);
    kit::placeAtCorner(item, kSlotCorners[slot].x, kSlotCorners[slot].y);
    kit::addMenu(this, item, kZMenu);
    // Flights aim at this stored centre. Until a slot is built, its entry keeps the initial (-100,
    // -100).
    slotCentres_[slot] = item->getPosition();
    if (fw::Sprite* back = kit::frameSprite(background)) {
        back->setScale(model->minScale);
        kit::addCentred(this, back, item->getPosition(), kZBack);
    }
    return item;
}

fw::Point ChooseLayerBase::slotPosition(int slot) const {
    if (slot < 0 || slot > kSoldierSlots) return fw::Point{-100, -100};
    return slotCentres_[slot];
}

// On false, `home` is left untouched, so callers must check the result before using it.
bool ChooseLayerBase::homeOf(const fw::Node* photo, fw::Point& home) {
    const auto* dimmed = photo ? dynamic_cast<const fw::Node*>(photo->getUserObject()) : nullptr;
    if (!dimmed) return false;
    home = dimmed->getPosition();
    return true;
}

fw::Sprite* ChooseLayerBase::photoById(int id) const {
    for (fw::Sprite* photo : photos_)
        if (photo->getTag() == id) return photo;
    return nullptr;
}

fw::MenuItem* ChooseLayerBase::frameItemById(int id) const {
    for (fw::Node* child : getChildren()) {
        auto* menu = dynamic_cast<fw::Menu*>(child);
        if (!menu || menu->getChildrenCount() != 1) continue;
        auto* item = dynamic_cast<fw::MenuItem*>(menu->getChildren().at(0));
        // Slot items also sit alone in a menu, and their tags 0 to 4 may equal a unit's id.
        // addSlot attaches no sprite to them, so the user object test keeps them out.
        if (item && item->getTag() == id && dynamic_cast<fw::Sprite*>(item->getUserObject())) return item;
    }
    return nullptr;
}

void ChooseLayerBase::reloadDescription() {
    // list_ is null until buildFrame has run.
    if (list_) list_->reloadData();
}
