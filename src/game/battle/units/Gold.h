// Gold: the battle's money changes. Every change the battle makes to its
// gold (prices paid, kills, money buildings, sales, the revive) goes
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

    // gold += delta, announced to the listeners.
    void change(int delta);

private:
    DataModel* model_;  // never null
};
