/*
 * Both ways of changing the gold end in the model's addGold; the regeneration first turns elapsed
 * time into whole ticks and pays them in one call.
 */
#include "game/battle/units/Gold.h"

#include "game/data/DataModel.h"
#include "game/records/LevelAttribute.h"

void Gold::change(int delta) {
    model_->addGold(delta);
}

void Gold::regenerate(float dt) {
    const LevelAttribute* level = model_->currentLevelAttr.get();
    if (!level || level->moneyRegen <= 0 || level->moneyRegenRate <= 0) return;
    model_->moneyRegenElapsed += dt;
    int ticks = 0;
    while (model_->moneyRegenElapsed >= level->moneyRegenRate) {
        model_->moneyRegenElapsed -= level->moneyRegenRate;
        ++ticks;
    }
    // Widened before multiplying, so many ticks of a large moneyRegen cannot overflow an int.
    if (ticks > 0) model_->addGold(static_cast<long long>(ticks) * level->moneyRegen);
}
