/*
 * Builds image menu items along one shared path. The public factories differ in whether names mean
 * image files or sprite frames, and pass that choice to makeItem as a function pointer. makeItem
 * makes the sprites, hands them with the callback to initWithNormalSprite, and returns either an
 * initialised autoreleased item or null.
 */
#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/MenuItem.h"

namespace fw {

namespace {

using SpriteMaker = Sprite* (*)(const std::string&);

Sprite* makeOptional(SpriteMaker make, const std::string& name) {
    // An empty name means that this state has no image, so make is not called and the item is
    // given null for it.
    return name.empty() ? nullptr : make(name);
}

MenuItemImage* makeItem(SpriteMaker make, const std::string& normal, const std::string& selected,
                        const std::string& disabled, MenuCallback callback) {
    Sprite* normalImage = make(normal);
    // The normal image is the one required sprite. It is checked before the item is allocated, so
    // this return has nothing to free.
    if (!normalImage) {
        FW_LOGD("MENU", "image item: normal image '%s' cannot be made", normal.c_str());
        return nullptr;
    }
    auto* item = new MenuItemImage();
    if (item->initWithNormalSprite(normalImage, makeOptional(make, selected), makeOptional(make, disabled),
                                   std::move(callback))) {
        return autoreleased(item);
    }
    // The item has not been handed to autoreleased yet, so it must be deleted here.
    delete item;
    return nullptr;
}

Sprite* spriteOfFile(const std::string& file) {
    return Sprite::create(file);
}
Sprite* spriteOfFrame(const std::string& frame) {
    return Sprite::createWithSpriteFrameName(frame);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile) {
    return makeItem(&spriteOfFile, normalFile, selectedFile, disabledFile, {});
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    return makeItem(&spriteOfFile, normalFile, selectedFile, disabledFile, std::move(callback));
}

MenuItemImage* MenuItemImage::createWithSpriteFrameName(const std::string& normalFrame,
                                                        const std::string& selectedFrame,
                                                        const std::string& disabledFrame,
                                                        MenuCallback callback) {
    return makeItem(&spriteOfFrame, normalFrame, selectedFrame, disabledFrame, std::move(callback));
}

}  // namespace fw
