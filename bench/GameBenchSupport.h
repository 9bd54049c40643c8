// Shared by the benchmarks that run the game's screens and battles: the end
// of one game, so that nothing of it is left for the next.
#pragma once

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/app/Director.h"
#include "platform/base/Ref.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

namespace gamebench {

// The running scene ended, the game's singletons destroyed, the frame and
// texture caches emptied.
inline void endGame() {
    fw::Director::getInstance()->reset();
    fw::AutoreleasePool::drainCurrent();
    Util::destroyUtil();
    DataModel::destroyModel();
    MyDbUtil::destroyMyDbUtil();
    KeyString::destroyKeyString();
    fw::AutoreleasePool::drainCurrent();
    fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
    fw::TextureCache::getInstance()->reset();
}

}  // namespace gamebench
