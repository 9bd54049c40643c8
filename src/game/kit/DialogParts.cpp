/*
 * Builds the pictures, buttons, labels and menus that dialogs are assembled from. Sprites come
 * from frameSprite(), which checks the frame cache first, so a missing frame reaches the other
 * builders as null and they return early. Positions pass through designPoint(), which multiplies
 * each axis by its own factor from the model, so the model pointer must not be null.
 */
#include "game/kit/DialogParts.h"

#include "game/data/DataModel.h"
#include "game/data/LocalisedName.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

namespace dialogparts {

namespace {

constexpr fw::Color3B kValueColor{255, 80, 20};

std::string resolve(const std::string& frame, Naming naming) {
    return naming == Naming::Localised ? localisedName(frame) : frame;
}

}  // namespace

fw::Sprite* frameSprite(const std::string& frame, Naming naming) {
    const std::string name = resolve(frame, naming);
    // The lookup uses the resolved name, so under Naming::Localised the localised frame must be
    // cached; there is no fallback to the plain one.
    if (!fw::SpriteFrameCache::getInstance()->hasSpriteFrame(name)) {
        FW_LOGW("Dialog", "picture '%s' is not in the frame cache", name.c_str());
        return nullptr;
    }
    return fw::Sprite::createWithSpriteFrameName(name);
}

fw::MenuItemSprite* frameButton(const std::string& normal, const std::string& pressed,
                                fw::MenuCallback callback, Naming naming) {
    fw::Sprite* normalSprite = frameSprite(normal, naming);
    if (!normalSprite) return nullptr;
    // A pressed frame that is named but missing also becomes null, and the button is still made.
    fw::Sprite* pressedSprite = pressed.empty() ? nullptr : frameSprite(pressed, naming);
    return fw::MenuItemSprite::create(normalSprite, pressedSprite, nullptr, std::move(callback));
}

fw::Point designPoint(const DataModel* model, float x, float y) {
    return {x * model->scale.width, y * model->scale.height};
}

void placeByCorner(fw::Node* node, const DataModel* model, float dx, float dy, float scale) {
    if (!node) return;
    const fw::Size& size = node->getContentSize();
    // The offset is added before scaling, and the node's own scale plays no part: a 100 x 40 node
    // with dx 10, dy 5 and a model scale of 1.5 lands at (90, 37.5).
    node->setPosition(designPoint(model, size.width / 2 + dx, size.height / 2 + dy));
    node->setScale(scale);
}

fw::LabelTTF* valueLabel(int value, float fontSize) {
    fw::LabelTTF* label = fw::LabelTTF::create(std::to_string(value), "Arial", fontSize);
    if (label) label->setColor(kValueColor);
    return label;
}

void addDim(fw::Node* dialog, const DataModel* model, float factor) {
    fw::Sprite* dim = frameSprite("mengc50%.png");
    if (!dim) return;
    // The factor is used as given; the model's scale affects the position only.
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
    // Half the size times the model scale is the centre of the stretched panel, so its lower left
    // corner meets the dialog's origin.
    panel->setPosition(designPoint(model, size.width / 2, size.height / 2));
    dialog->addChild(panel, z);
    dialog->setContentSize(size);
    return panel;
}

fw::Menu* addMenu(fw::Node* parent, int z) {
    fw::Menu* menu = fw::Menu::create();
    // A new menu otherwise sits at the middle of the window, which would shift every item placed
    // in the parent's coordinates.
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

}  // namespace dialogparts
