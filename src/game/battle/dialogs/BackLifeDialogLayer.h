// BackLifeDialogLayer: the revive offer after a lost battle -- bring the
// general back for 100 diamonds, or cancel and see the result again. With
// fewer diamonds (the offer shown by the ad switch) only cancel is offered.
#pragma once

#include "game/app/MyBaseDialog.h"

class BackLifeDialogLayer : public MyBaseDialog {
public:
    // Diamonds a revive costs.
    static constexpr int kPrice = 100;

    [[nodiscard]] static BackLifeDialogLayer* create();
    void initDialog() override;

    [[nodiscard]] const char* kind() const override { return "BackLifeDialogLayer"; }

    fw::MenuItem* confirmButton = nullptr;  // null when the balance is below the price
    fw::MenuItem* cancelButton = nullptr;
};
