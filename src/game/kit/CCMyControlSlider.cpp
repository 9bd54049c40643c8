/*
 * Builds sliders either from ready parts or from image files. The file form loads the sprites,
 * wraps the two thumb images in a menu item and hands over to the parts form, which does the
 * initialisation and autoreleasing for both.
 */
#include "game/kit/CCMyControlSlider.h"

#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/MenuItem.h"

CCMyControlSlider* CCMyControlSlider::create(fw::Sprite* background, fw::Sprite* progress, fw::MenuItem* thumb) {
    auto* slider = new CCMyControlSlider();
    if (!slider->initWithSprites(background, progress, thumb)) {
        delete slider;
        return nullptr;
    }
    return fw::autoreleased(slider);
}

CCMyControlSlider* CCMyControlSlider::create(const char* backgroundFile, const char* progressFile,
                                             const char* thumbFile) {
    // Checked first because the names go both to the sprite loader and to the log's %s.
    if (!backgroundFile || !progressFile || !thumbFile) return nullptr;
    fw::Sprite* background = fw::Sprite::create(backgroundFile);
    fw::Sprite* progress = fw::Sprite::create(progressFile);
    fw::Sprite* thumbNormal = fw::Sprite::create(thumbFile);
    // A separate sprite, since the tint below must not colour the normal image.
    fw::Sprite* thumbSelected = fw::Sprite::create(thumbFile);
    if (!background || !progress || !thumbNormal || !thumbSelected) {
        FW_LOGD("KIT", "slider parts missing ('%s', '%s', '%s')", backgroundFile, progressFile, thumbFile);
        return nullptr;
    }
    thumbSelected->setColor(fw::Color3B{166, 166, 166});
    return create(background, progress, fw::MenuItemSprite::create(thumbNormal, thumbSelected));
}
