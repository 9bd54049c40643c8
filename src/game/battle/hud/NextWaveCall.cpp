/*
 * Works out from the model whether the wave after the current one can be brought on early, what
 * that pays and what the wave holds. secondsLeft and nextWave supply the facts, isOpen joins them
 * with the level and game state, and bonus and call both ask isOpen first, so a closed call pays
 * nothing. Answers are computed afresh each time.
 */
#include "game/battle/hud/NextWaveCall.h"

#include <algorithm>
#include <cmath>

#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/units/Gold.h"
#include "game/battle/units/UnitFactory.h"
#include "game/data/DataModel.h"
#include "game/records/LevelAttribute.h"
#include "platform/base/Log.h"

namespace {
constexpr const char* kTag = "Wave";
constexpr int kGameRunning = 1;
}  // namespace

int NextWaveCall::secondsLeft() const {
    const float left = GameHUDLayer::countdownLeft(model_->currentWave.get());
    // Any negative value becomes -1 before the cast, which would otherwise turn -0.5 into 0. A
    // part second is dropped: 7.9 gives 7.
    return left < 0 ? -1 : static_cast<int>(left);
}

Wave* NextWaveCall::nextWave() const {
    const LevelAttribute* level = model_->currentLevelAttr.get();
    if (!level || !level->waveArray || !model_->currentWave) return nullptr;
    // Signed arithmetic lets an index of -1 lead to wave 0, and a lower one is refused before the
    // cast to size_t.
    const long next = static_cast<long>(level->currentWaveIndex) + 1;
    if (next < 0 || next >= static_cast<long>(level->waveArray->size())) return nullptr;
    return level->waveArray->at(static_cast<std::size_t>(next));
}

bool NextWaveCall::isOpen() const {
    const LevelAttribute* level = model_->currentLevelAttr.get();
    if (!level || level->levelState != 0 || level->skipCountdown || model_->isLevelOver) return false;
    return model_->gameState == kGameRunning && nextWave() != nullptr && secondsLeft() >= 1;
}

int NextWaveCall::bonus() const {
    if (!isOpen()) return 0;
    const float perSecond = model_->currentLevelAttr->earlyCallGold;
    // Pays for whole seconds: 2.5 gold per second with 7.9 s left gives 2.5 * 7 = 17.5, rounded to
    // 18.
    return static_cast<int>(std::lround(perSecond * static_cast<float>(secondsLeft())));
}

bool NextWaveCall::call() {
    if (!isOpen()) {
        FW_LOGD(kTag, "early call of the next wave refused: wave %d, countdown %d s",
                model_->currentLevelAttr ? model_->currentLevelAttr->currentWaveIndex : -1, secondsLeft());
        return false;
    }
    // Read before skipCountdown is set, because from then on isOpen is false and bonus returns 0.
    const int paid = bonus();
    model_->currentLevelAttr->skipCountdown = true;
    Gold(*model_).change(paid);
    FW_LOGI(kTag, "next wave called early: %d gold", paid);
    return true;
}

std::vector<NextWaveEnemy> NextWaveCall::preview() const {
    std::vector<NextWaveEnemy> enemies;
    const Wave* wave = nextWave();
    if (!wave || !wave->troops) return enemies;
    for (const TroopNode* troop : *wave->troops) {
        if (troop->count <= 0) continue;
        auto same = std::find_if(enemies.begin(), enemies.end(),
                                 [troop](const NextWaveEnemy& e) { return e.id == troop->id; });
        // Troops of one type merge: 5 and 2 of the same id show as 7, with the hit points worked
        // out from the first of them.
        if (same != enemies.end()) {
            same->count += troop->count;
            continue;
        }
        const EnemyAttribute* type = model_->getEnemyAttribute(troop->id);
        if (!type) continue;
        enemies.push_back({troop->id, troop->count,
                           UnitFactory::spawnedHitPoints(type->hpRun, troop->rate, model_->difficulty),
                           type->moveSpeedRun > 0 ? 1 / type->moveSpeedRun : 0});
    }
    return enemies;
}
