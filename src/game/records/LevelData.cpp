#include "game/records/LevelData.h"

void LevelResultData::initField() {
    id = level = star = crown = 0;
    time = 0;
}

void LevelData::initField() {
    fileName.clear();
    level = 0;
    iconPosition = {0, 0};
    extraPosition = {0, 0};
    result = nullptr;
}
