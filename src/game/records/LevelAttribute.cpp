/*
 * Resets the level records and answers whether spawning is over. The level's check looks at its
 * own state and wave index first and asks the wave only when the last one is running.
 */
#include "game/records/LevelAttribute.h"

void WaveDialog::initField() {
    content.clear();
    contentCn.clear();
    id = 0;
}

void Wave::initField() {
    spacetime = 0;
    troops.reset();
    dialogs.reset();
    startTime = 0;
    countdownStarted = false;
    dramaShown = false;
}

bool Wave::isFinish() {
    if (!troops) return true;
    for (TroopNode* troop : *troops) {
        if (troop->genCount < troop->count) return false;
        // An overshoot, such as 6 spawned of 5, is cut back to 5 and counts as done.
        if (troop->genCount > troop->count) troop->genCount = troop->count;
    }
    return true;
}

void LevelAttribute::initField() {
    resourseMax = useShield = initMoney = moneyRegen = 0;
    moneyRegenRate = 0;
    mapName.clear();
    earlyCallGold = kDefaultEarlyCallGold;
    waveArray.reset();
    currentWaveIndex = 0;
    levelState = 0;
    skipCountdown = false;
    exprience = 0;
    diamond = 0;
}

bool LevelAttribute::isFinish() {
    if (levelState == 1 || levelState == -1) return true;
    const long waves = waveArray ? static_cast<long>(waveArray->size()) : 0;
    const long next = static_cast<long>(currentWaveIndex) + 1;
    // With 5 waves, index 2 gives next 3 and false, index 5 gives next 6 and true; only index 4
    // goes on to ask the wave.
    if (waves != next) return waves < next;
    Wave* last = waveArray && currentWaveIndex >= 0
                     ? waveArray->at(static_cast<std::size_t>(currentWaveIndex))
                     : nullptr;
    return last == nullptr || last->isFinish();
}
