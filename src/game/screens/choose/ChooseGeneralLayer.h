// ChooseGeneralLayer: screen type 3, the choice of the battle's general.
// Tapping a portrait describes the general and flies it into the general
// slot (or back out when it is already there); a locked general opens the
// shop. The choice is DataModel::selectGeneral. Main thread only.
#pragma once

#include <memory>

#include "game/data/GameTerms.h"
#include "game/screens/choose/ChooseLayerBase.h"
#include "game/screens/describe/DescriptionListViewDelegate.h"

class ChooseGeneralLayer : public ChooseLayerBase {
public:
    static constexpr int kSceneType = kSceneChooseGeneral;

    // Null when the base layer cannot be initialised.
    [[nodiscard]] static ChooseGeneralLayer* create();
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "ChooseGeneralLayer"; }

    void addButtons();
    // A general's frame button: describe, select, swap or unselect.
    void doSelect(fw::Ref* sender);
    // The general slot: the general leaves it.
    void doUnSelect(fw::Ref* sender);
    // `sprite` becomes the slot's occupant and flies there.
    void backData(fw::Sprite* sprite);
    // Continue: the hint without a general, then Util::doGoChooseSolider.
    void goSoliderClick(fw::Ref* sender);

    // The id of the chosen general, 0 for none.
    [[nodiscard]] int getSelectedGeneralId() const;
    // The portrait last sent to the general slot (it may have left since).
    [[nodiscard]] fw::Sprite* getSlotPhoto() const { return slotPhoto_.get(); }
    [[nodiscard]] DescriptionListViewDelegate* getDelegate() const { return delegate_.get(); }

private:
    void flyHome(fw::Sprite* photo);

    std::unique_ptr<DescriptionListViewDelegate> delegate_;
    fw::RefPtr<fw::Sprite> slotPhoto_;  // the general slot's occupant
};
