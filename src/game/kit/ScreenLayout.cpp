/*
 * Places buttons and stretched pictures by design coordinates, and loads and frees the sprite
 * sheets they draw from. The placing functions work from a Factors value, which factorsOf copies
 * from the model, so a later change of the model's scale does not reach it. Sheets have to be
 * loaded before buttons are made from their frames.
 */
#include "game/kit/ScreenLayout.h"

#include "game/data/DataModel.h"
#include "game/data/InternationalName.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

namespace screenlayout {

Factors factorsOf(const DataModel* model) {
    Factors f;
    if (!model) return f;
    f.scale = model->scale;
    f.minScale = model->minScale;
    return f;
}

void placeAt(fw::Node* node, const Factors& f, float x, float y) {
    if (!node) return;
    const fw::Size& size = node->getContentSize();
    // The centre is scaled per axis but the picture by minScale: width 80 at x 10 with scale 2 is
    // centred at 100.
    node->setPosition((x + size.width / 2) * f.scale.width, (y + size.height / 2) * f.scale.height);
    node->setScale(f.minScale);
}

void stretchCentred(fw::Node* node, const Factors& f, const fw::Size& window) {
    if (!node) return;
    node->setPosition(window.width / 2, window.height / 2);
    node->setScaleX(f.scale.width);
    node->setScaleY(f.scale.height);
}

fw::Menu* addItemMenu(fw::Node* parent, fw::MenuItem* item, int z) {
    // A null item gives no menu at all, not an empty one.
    if (!parent || !item) return nullptr;
    fw::Menu* menu = fw::Menu::createWithItem(item);
    if (!menu) return nullptr;
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

fw::MenuItemSprite* addButton(fw::Node* parent, const Factors& f, const std::string& normal,
                              const std::string& pressed, fw::MenuCallback callback, fw::Point at, int z,
                              Naming naming) {
    fw::MenuItemSprite* item = frameButton(normal, pressed, std::move(callback), naming);
    if (!item) return nullptr;
    placeAt(item, f, at.x, at.y);
    addItemMenu(parent, item, z);
    return item;
}

void loadSheets(std::initializer_list<const char*> sheets) {
    fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
    for (const char* sheet : sheets) {
        if (!cache->addSpriteFramesWithFile(sheet))
            FW_LOGW("Screens", "sprite sheet '%s' did not load", sheet);
    }
}

void releaseSheet(const char* plist, const char* anyFrame) {
    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    fw::SpriteFrame* frame = frames->spriteFrameByName(anyFrame);
    // Held across the removal of the frames, so the pointer is still valid when the texture cache
    // is asked to drop it.
    fw::RefPtr<fw::Texture2D> texture(frame ? frame->getTexture() : nullptr);
    frames->removeSpriteFramesFromFile(plist);
    if (texture) fw::TextureCache::getInstance()->removeTexture(texture.get());
}

}  // namespace screenlayout
