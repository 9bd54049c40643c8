#include "game/battle/units/Gold.h"

#include "game/data/DataModel.h"

void Gold::change(int delta) {
    model_->setGold(model_->gold + delta);
}
