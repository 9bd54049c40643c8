/*
 * Builds sprites, buttons, menus, lists and hints from cached sprite frames and hangs them on a
 * caller's node, turning design coordinates into window coordinates on the way. Frames must be
 * cached before a builder asks for them, so loadSheets runs first and releaseSheet last. Corner
 * placement by drawn size reads the node's current scale and anchor, so scaling comes before
 * positioning there. Some functions take factors or a model as argument; the others read the
 * DataModel singleton.
 */
#include "game/kit/LayoutKit.h"

#include <algorithm>
#include <optional>

#include "game/data/DataModel.h"
#include "game/data/LocalisedName.h"
#include "game/kit/MyMenu.h"
#include "platform/actions/Actions.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "platform/ui/ListView.h"

namespace kit {

namespace {

constexpr const char* kTag = "Kit";
constexpr fw::Color3B kValueColor{150, 30, 0};  // dark red: readable on the parchment
constexpr float kFlight = 0.2f;
constexpr float kHintY = 80;
constexpr float kHintFontSize = 20;
// Marks the move started by fly, so that the next call can stop that move alone and leave the
// node's other actions running.
constexpr int kFlightTag = 0x5157;

const DataModel* theModel() {
    return DataModel::getModel();
}

}  // namespace

// [SECTION] Scale factors and design points

Factors factorsOf(const DataModel* model) {
    Factors f;
    if (!model) return f;
    f.scale = model->scale;
    f.minScale = model->minScale;
    return f;
}

// Each axis has its own factor: with scale (1.5, 2), design (400, 240) becomes (600, 480). Unlike
// factorsOf, this needs a non-null model.
fw::Point designPoint(const DataModel* model, float x, float y) {
    return {x * model->scale.width, y * model->scale.height};
}

// [SECTION] Pictures and buttons

fw::Sprite* frameSprite(const std::string& frame, Naming naming) {
    const std::string name = naming == Naming::Localised ? localisedName(frame) : frame;
    // Tested on the final name, after any localisation, so that a missing frame ends in one log
    // line and a null the callers can check.
    if (!fw::SpriteFrameCache::getInstance()->hasSpriteFrame(name)) {
        FW_LOGW(kTag, "picture '%s' is not in the frame cache", name.c_str());
        return nullptr;
    }
    return fw::Sprite::createWithSpriteFrameName(name);
}

fw::MenuItemSprite* frameButton(const std::string& normal, const std::string& pressed,
                                fw::MenuCallback callback, Naming naming, const std::string& disabled) {
    fw::Sprite* normalImage = frameSprite(normal, naming);
    if (!normalImage) return nullptr;
    // An empty name skips the lookup and its warning. A name that is given but not cached logs,
    // yet the button is still made without that image; only the normal one is required.
    fw::Sprite* pressedImage = pressed.empty() ? nullptr : frameSprite(pressed, naming);
    fw::Sprite* disabledImage = disabled.empty() ? nullptr : frameSprite(disabled, naming);
    return fw::MenuItemSprite::create(normalImage, pressedImage, disabledImage, std::move(callback));
}

// [SECTION] Placing

void placeAt(fw::Node* node, const Factors& f, float x, float y) {
    if (!node) return;
    const fw::Size& size = node->getContentSize();
    // The half size is added before scaling. A 100 x 40 picture at (24, 14) with scale (2, 1.5) is
    // centred at (148, 51). At minScale 1.5 it is drawn 150 wide, so its left edge is at 73, not
    // at 48, the scaled corner. The position is the centre only for a node anchored in its middle.
    node->setPosition((x + size.width / 2) * f.scale.width, (y + size.height / 2) * f.scale.height);
    node->setScale(f.minScale);
}

void placeAtCorner(fw::Node* node, float x, float y) {
    if (!node) return;
    const fw::Size size = node->getContentSize();
    const fw::Point anchor = node->getAnchorPoint();
    const fw::Point corner = designPoint(theModel(), x, y);
    // A position places the anchor, so the corner is shifted by the anchor's share of the drawn
    // size: corner x 48, width 100, scale 1.5 and anchor 0.5 give 123. Rescaling the node
    // afterwards moves the corner unless the anchor is (0, 0).
    node->setPosition(corner.x + size.width * node->getScaleX() * anchor.x,
                      corner.y + size.height * node->getScaleY() * anchor.y);
}

void addAtCorner(fw::Node* parent, fw::Node* node, float x, float y, int z) {
    if (!parent || !node) return;
    placeAtCorner(node, x, y);
    parent->addChild(node, z);
}

void stretchCentred(fw::Node* node, const Factors& f, const fw::Size& window) {
    if (!node) return;
    node->setPosition(window.width / 2, window.height / 2);
    node->setScaleX(f.scale.width);
    node->setScaleY(f.scale.height);
}

void addInRect(fw::Node* parent, fw::Node* node, const fw::Rect& design, int z) {
    if (!parent || !node) return;
    const fw::Size size = node->getContentSize();
    const fw::Size& s = theModel()->scale;
    // Target size in window points over content size: 300 design points at scale 2 over a 200 wide
    // picture give 3. An empty side keeps factor 1 instead of dividing by zero. Both factors must
    // be set before addAtCorner, which measures the drawn size.
    node->setScaleX(size.width > 0 ? design.size.width * s.width / size.width : 1);
    node->setScaleY(size.height > 0 ? design.size.height * s.height / size.height : 1);
    addAtCorner(parent, node, design.origin.x, design.origin.y, z);
}

void addCentred(fw::Node* parent, fw::Node* node, const fw::Point& centre, int z) {
    if (!parent || !node) return;
    // The position refers to the anchor, so the anchor is forced to the middle whatever the node
    // had before.
    node->setAnchorPoint(fw::Point{0.5f, 0.5f});
    node->setPosition(centre);
    parent->addChild(node, z);
}

float fitScale(const fw::Size& inner, const fw::Size& outer) {
    if (inner.width <= 0 || inner.height <= 0) return 1;
    // The smaller ratio keeps both sides inside: 200 x 100 into 100 x 80 gives min(0.5, 0.8) =
    // 0.5, drawn as 100 x 50.
    return std::min(outer.width / inner.width, outer.height / inner.height);
}

// [SECTION] Menus

fw::Menu* addMenu(fw::Node* parent, fw::MenuItem* item, int z, int tag) {
    if (!parent) return nullptr;
    MyMenu* menu = MyMenu::createWithItem(item);
    if (!menu) return nullptr;
    menu->setPosition(0, 0);
    parent->addChild(menu, z, tag);
    return menu;
}

fw::MenuItemSprite* addButton(fw::Node* parent, const Button& button, fw::MenuCallback callback, int z) {
    if (!parent) return nullptr;
    fw::MenuItemSprite* item = frameButton(button.normal, button.pressed, std::move(callback), button.naming);
    if (!item) return nullptr;
    item->setTag(button.tag);
    const Factors f = factorsOf(theModel());
    if (button.corner == Corner::Unscaled) {
        placeAt(item, f, button.at.x, button.at.y);
    } else {
        // Scaled first because placeAtCorner measures the drawn size; placeAt in the other branch
        // sets minScale itself.
        item->setScale(f.minScale);
        placeAtCorner(item, button.at.x, button.at.y);
    }
    addMenu(parent, item, z);
    return item;
}

fw::MenuItemSprite* addBackButton(fw::Node* parent, Corner corner, int tag, fw::MenuCallback callback,
                                  int z) {
    return addButton(parent,
                     {"common-back.png", "common-backpress.png", Naming::Plain, {24, 14}, corner, tag},
                     std::move(callback), z);
}

// [SECTION] Panels, dims and values

void addDim(fw::Node* dialog, const DataModel* model, float factor) {
    fw::Sprite* dim = frameSprite("mengc50%.png");
    if (!dim) return;
    // The factor is used as given on both axes; only the position goes through the model's scale.
    dim->setScale(factor);
    dim->setPosition(designPoint(model, 400, 240));
    dialog->addChild(dim);
}

fw::Sprite* addPanel(fw::Node* dialog, const std::string& frame, const DataModel* model, int z) {
    fw::Sprite* panel = frameSprite(frame);
    if (!panel) return nullptr;
    const fw::Size size = panel->getContentSize();
    panel->setScaleX(model->scale.width);
    panel->setScaleY(model->scale.height);
    // Half the size, scaled like the panel itself, puts the drawn panel's bottom-left corner on
    // the dialog's origin when the panel is anchored in its middle.
    panel->setPosition(designPoint(model, size.width / 2, size.height / 2));
    dialog->addChild(panel, z);
    dialog->setContentSize(size);
    return panel;
}

fw::LabelTTF* valueLabel(int value, float fontSize) {
    fw::LabelTTF* label = fw::LabelTTF::create(std::to_string(value), "Arial", fontSize);
    if (label) label->setColor(kValueColor);
    return label;
}

// [SECTION] Lists

fw::ListView* addListOn(fw::Node* parent, const fw::Node* picture, const fw::Size& inset,
                        fw::ListViewDelegate* delegate, int z) {
    if (!parent || !picture) return nullptr;
    const fw::Size& s = theModel()->scale;
    // The picture's size on the design frame, as it is drawn.
    const fw::Size size{picture->getContentSize().width * picture->getScaleX() / s.width,
                        picture->getContentSize().height * picture->getScaleY() / s.height};
    // The inset is taken off in design points and the rest scaled back, so the margin grows with
    // the window. A picture drawn 900 wide at scale 1.5 is 600 design points; less an inset of 20
    // the view is 870, leaving 15 on each side.
    const fw::Size view{(size.width - inset.width) * s.width, (size.height - inset.height) * s.height};
    fw::ListView* list = fw::ListView::create(delegate, view, fw::ScrollViewDirection::Vertical);
    if (!list) return nullptr;
    const fw::Point centre = picture->getPosition();
    // With the anchor ignored, the position is the list's bottom-left corner, hence the half view
    // subtracted below. The picture's position must be its centre, in the coordinates of the same
    // parent.
    list->ignoreAnchorPointForPosition(true);
    list->setPosition(centre.x - view.width / 2, centre.y - view.height / 2);
    parent->addChild(list, z);
    return list;
}

// [SECTION] Hint and motion

Hint addHint(fw::Node* parent, const std::string& text, int z) {
    const DataModel* model = theModel();
    const fw::Point centre{model->winSize.width / 2, kHintY * model->scale.height};
    Hint hint;
    hint.banner = frameSprite("menu-tipexit.png");
    // A missing banner does not stop the hint: the label is made either way, and showHint skips
    // whichever node is null.
    if (hint.banner) {
        hint.banner->setScale(model->minScale);
        hint.banner->setOpacity(0);
        addCentred(parent, hint.banner, centre, z);
    }
    hint.label = fw::LabelTTF::create(text, "Arial", kHintFontSize);
    hint.label->setColor(fw::colors::white);
    hint.label->setScale(model->minScale);
    hint.label->setOpacity(0);
    addCentred(parent, hint.label, centre, z);
    return hint;
}

void showHint(const Hint& hint, const std::string& text) {
    if (hint.label) hint.label->setString(text);
    for (fw::Node* node : {static_cast<fw::Node*>(hint.banner), static_cast<fw::Node*>(hint.label)}) {
        if (!node) continue;
        // A repeated call restarts the fade from the current opacity instead of letting two
        // sequences set it at once. This stops every action on the node, not just the fade.
        node->stopAllActions();
        node->runAction(fw::Sequence::create(fw::FadeTo::create(0.3f, 245), fw::FadeTo::create(1.4f, 255),
                                             fw::FadeTo::create(0.5f, 0), nullptr));
    }
}

void fly(fw::Node* node, const fw::Point& target) {
    if (!node) return;
    // Two moves at once would both set the position. The new flight starts wherever the node is
    // now and takes the same time for any distance.
    node->stopActionByTag(kFlightTag);
    fw::Action* move = fw::MoveTo::create(kFlight, target);
    move->setTag(kFlightTag);
    node->runAction(move);
}

// [SECTION] Sheets

void loadSheets(std::initializer_list<const char*> sheets) {
    fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
    for (const char* sheet : sheets) {
        if (!cache->addSpriteFramesWithFile(sheet)) FW_LOGW(kTag, "sprite sheet '%s' did not load", sheet);
    }
}

void releaseSheet(const char* plist, const char* anyFrame) {
    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    // Looked up before the frames are removed, because afterwards the name no longer leads to the
    // texture.
    fw::SpriteFrame* frame = frames->spriteFrameByName(anyFrame);
    // The reference keeps the texture alive while its frames go. If the frame is not cached, the
    // frames are still removed but the texture is left in its cache.
    fw::RefPtr<fw::Texture2D> texture(frame ? frame->getTexture() : nullptr);
    frames->removeSpriteFramesFromFile(plist);
    if (texture) fw::TextureCache::getInstance()->removeTexture(texture.get());
}

// [SECTION] Equipment grids

namespace {

// Hands the list for a type to a generic callable, so the lists need not share an element type.
// Every branch must return the same type, which is why the callers spell out their lambdas' return
// types.
template <class F>
auto withPieces(int type, F&& use) {
    DataModel* model = DataModel::getModel();
    switch (type) {
        case 1:
            return use(model->helmets);
        case 2:
            return use(model->cloths);
        case 3:
            return use(model->arms);
        case 4:
            return use(model->accessories);
        default:
            // An unknown type, 0 included, passes an empty optional, so callers handle it like a
            // list that is not there; its element type is never used.
            return use(std::optional<fw::Vector<EquipmentHelmetAttribute>>{});
    }
}

}  // namespace

std::size_t pieceCount(int type) {
    return withPieces(type, [](const auto& list) -> std::size_t { return list ? list->size() : 0; });
}

EquipmentBaseAttribute* pieceAt(int type, std::size_t index) {
    return withPieces(type, [index](const auto& list) -> EquipmentBaseAttribute* {
        // The presence test must come first, since the size is read through the optional. A
        // negative index converted to size_t is huge and so gives null.
        return list && index < list->size() ? list->at(index) : nullptr;
    });
}

unsigned rowsOfThree(std::size_t count) {
    // Rounds up: 0 entries need 0 rows, 3 need (3 + 2) / 3 = 1 and 4 need 2.
    return static_cast<unsigned>((count + 2) / 3);
}

namespace {

// The frames are opaque: the marker covers the frame, the picture both.
constexpr int kZListMenu = 2;
constexpr int kZListMarker = 3;
constexpr int kZListPicture = 4;

}  // namespace

fw::MenuItemSprite* addListItem(fw::Node* cell, fw::Sprite* picture, const ListItemPlace& place,
                                fw::Ref* parameter, fw::MenuCallback callback) {
    if (!cell || !picture) return nullptr;
    fw::MenuItemSprite* item =
        frameButton(place.locked ? "common-equipmentboxlock.png" : "common-equipmentbox.png",
                    place.locked ? "common-equipmentboxlockpress.png" : "common-equipmentboxpress.png",
                    std::move(callback));
    if (!item) return nullptr;
    DataModel* model = DataModel::getModel();
    item->setScale(model->minScale);
    item->setUserObject(parameter);
    const float frameWidth = item->getContentSize().width;
    // With originX 20, stepX 250, column 2, frame width 200 and scale 1.5, x is (20 + 500 + 100) x
    // 1.5 = 930. The cell's height is already in window points, so y is not scaled again.
    const fw::Point centre{(place.originX + place.stepX * place.column + frameWidth / 2) * model->scale.width,
                           cell->getContentSize().height / 2};
    item->setPosition(centre);
    addMenu(cell, item, kZListMenu, place.menuTag);
    addCentred(cell, picture, centre, kZListPicture);
    picture->setTag(place.pictureTag);
    return item;
}

fw::Node* makeListCell(const fw::Node* list, float height) {
    fw::Node* cell = fw::Node::create();
    cell->setAnchorPoint(fw::Point{0, 0});
    // The list's width is used as it stands, while the height is a design value and is scaled. A
    // null list gives a cell of zero width.
    const float width = list ? list->getContentSize().width : 0;
    cell->setContentSize(fw::Size{width, height * DataModel::getModel()->scale.height});
    return cell;
}

void moveMarkerTo(fw::Node* marker, fw::Node* cell, const fw::Node* item) {
    if (!marker || !cell || !item) return;
    // Leaving the old parent may drop the last reference to the marker, so this one holds it until
    // the new cell has it. Passing false for the cleanup keeps the marker's actions.
    fw::RefPtr<fw::Node> keep = marker;
    if (marker->getParent() != cell) {
        marker->removeFromParentAndCleanup(false);
        cell->addChild(marker, kZListMarker);
    }
    // The item's position is relative to its menu; it can be copied to a child of the cell because
    // addMenu puts the menu at the cell's origin.
    marker->setPosition(item->getPosition());
    marker->setVisible(true);
}

}  // namespace kit
