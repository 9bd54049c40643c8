// DataModel's enemy pool, defined with the battle's units (the data layer
// does not know the Enemy class). Enemies are made before the battle and
// reused: none is deleted while the battle runs.
#include "game/battle/units/Enemy.h"
#include "game/data/DataModel.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

namespace {

constexpr int kPoolSizes[] = {35, 20, 20, 20, 5, 20, 5};  // enemy type ids 1..7
const fw::Point kOffMap{-100, -100};
// The sheet of the health bars. Each enemy makes its bar once, when it is
// made; the loaders make the pool before they load the battle's sheets.
constexpr const char* kBarSheet = "image/gamepage.plist";

}  // namespace

void DataModel::initEnemyPool() {
    if (!enemyPool.empty()) return;
    if (!fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kBarSheet))
        FW_LOGW("Battle", "sheet '%s' did not load: the enemies show no health bars", kBarSheet);
    for (int id = 1; id <= static_cast<int>(std::size(kPoolSizes)); ++id) {
        EnemyAttribute* type = getEnemyAttribute(id);
        if (!type) continue;
        for (int n = 0; n < kPoolSizes[id - 1]; ++n) {
            // Idle in the pool: finished and waiting, as after a battle's use.
            Enemy* enemy = Enemy::enemy(type, kOffMap);
            if (!enemy) continue;
            enemy->state = Actor::kStateDead;
            enemyPool.pushBack(enemy);
        }
    }
}

fw::Node* DataModel::getOneEnemyFromPool(int typeId) {
    for (fw::Node* node : enemyPool) {
        auto* enemy = static_cast<Enemy*>(node);
        if (!enemy->attribute || enemy->attribute->id != typeId) continue;
        if (enemy->state != Actor::kStateDead || enemy->inPool != 1) continue;
        enemy->state = Actor::kStateIdle;
        enemy->target = nullptr;
        enemy->removalMarked = false;
        return enemy;
    }
    Enemy* fresh = Enemy::enemy(getEnemyAttribute(typeId), kOffMap);
    if (!fresh) return nullptr;
    enemyPool.pushBack(fresh);
    return fresh;
}
