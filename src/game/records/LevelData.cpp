/*
 * Empties a level's map slot, dropping its reference to the result.
 */
#include "game/records/LevelData.h"

void LevelData::initField() {
    fileName.clear();
    level = 0;
    iconPosition = {0, 0};
    extraPosition = {0, 0};
    result = nullptr;
}
