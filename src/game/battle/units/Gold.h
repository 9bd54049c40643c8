// Gold: the battle's money changes. Every change the battle makes to its
// gold (prices paid, kills, money buildings, the regeneration, sales, the
// revive) goes
// through change(); the model then tells its gold listeners, the HUD's
// money label among them (DataModel::addGoldListener). With no HUD up the
// change lands in the model alone.
//
// A Gold is a view over DataModel's `gold` with no state of its own: make
// one where it is needed. Main thread only.
#pragma once

class DataModel;

class Gold {
public:
    explicit Gold(DataModel& model) : model_(&model) {}

    // gold += delta, saturated at the int range, announced to the listeners.
    void change(int delta);
    // The level's money regeneration over `dt` seconds of battle time:
    // moneyRegen for every full moneyRegenRate seconds, the rest of a tick
    // carried in the model's moneyRegenElapsed (saved with the snapshot).
    // The caller runs it on the battle clock, only while the battle runs.
    // A level without regeneration (either value 0 or less) pays nothing.
    void regenerate(float dt);

private:
    DataModel* model_;  // never null
};
