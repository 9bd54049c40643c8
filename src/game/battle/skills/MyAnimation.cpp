/*
 * Cuts one image into grid frames and builds an animation from them. init() fills the singletons;
 * the image name, grid size and delay must be set before initBase(), which reads them. The result
 * stays in the fields until updateSelfRemoved() drops it.
 */
#include "game/battle/skills/MyAnimation.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "platform/base/Log.h"
#include "platform/scene/TextureCache.h"

bool MyAnimation::init() {
    if (!fw::Sprite::init()) return false;
    model = DataModel::getModel();
    util = Util::getUtil();
    return true;
}

bool MyAnimation::initBase() {
    fw::Texture2D* texture =
        imageName.empty() ? nullptr : fw::TextureCache::getInstance()->addImage(imageName);
    if (!texture || rows <= 0 || columns <= 0) {
        FW_LOGD("SKILL", "no frames for '%s' (%d x %d grid)", imageName.c_str(), rows, columns);
        return false;
    }
    // Integer division: a 100 x 90 image in a 3 x 3 grid gives 33 x 30 frames and leaves one pixel
    // column unused. A 2 pixel wide image would give width 0, which is refused below.
    frameWidth = texture->getPixelsWide() / columns;
    frameHeight = texture->getPixelsHigh() / rows;
    if (frameWidth <= 0 || frameHeight <= 0) {
        FW_LOGD("SKILL", "'%s' (%d x %d) is smaller than its %d x %d grid", imageName.c_str(),
                texture->getPixelsWide(), texture->getPixelsHigh(), rows, columns);
        return false;
    }
    // Column by column: down the first column of cells, then the next.
    fw::Vector<fw::SpriteFrame> frames;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const fw::Rect cell(static_cast<float>(frameWidth * i), static_cast<float>(frameHeight * j),
                                static_cast<float>(frameWidth), static_cast<float>(frameHeight));
            frames.pushBack(fw::SpriteFrame::createWithTexture(texture, cell));
        }
    }
    // Both counts are at least 1 here, so the list has a front.
    firstFrame = frames.front();
    animation = fw::Animation::createWithSpriteFrames(frames, delay);
    return true;
}

void MyAnimation::updateSelfRemoved() {
    // The parent may hold the last reference; keep this alive to the end.
    const fw::RefPtr<MyAnimation> self(this);
    stopAllActions();
    unscheduleAllSelectors();
    removeFromParentAndCleanup(true);
    animation = nullptr;
    firstFrame = nullptr;
}
