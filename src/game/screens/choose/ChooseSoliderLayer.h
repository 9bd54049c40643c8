// ChooseSoliderLayer: screen type 4, the choice of the battle's four soldier
// types. Tapping a portrait describes the type and flies it into the first
// free slot 1..4 (or back home when it is in a slot); a locked type opens
// the shop. The choice is DataModel::selectSoldiers, in the order chosen.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "game/data/GameTerms.h"
#include "game/screens/choose/ChooseLayerBase.h"
#include "game/screens/describe/DescriptionListViewDelegate.h"

class ChooseSoliderLayer : public ChooseLayerBase {
public:
    static constexpr int kSceneType = kSceneChooseSoldier;

    // Null when the base layer cannot be initialised.
    [[nodiscard]] static ChooseSoliderLayer* create();
    bool init() override;
    [[nodiscard]] const char* kind() const override { return "ChooseSoliderLayer"; }

    void addButtons();
    // A soldier type's frame button: describe, then choose or unchoose.
    void doSelect(fw::Ref* sender);
    // A slot (tag 1..4): its soldier type leaves it.
    void doUnSelect(fw::Ref* sender);
    // `sprite` goes into the first free slot, if any.
    void backData(fw::Sprite* sprite);
    // The first free slot 1..4, or 0 when all are taken.
    [[nodiscard]] int getSelectSoliderIndex() const;
    // The slot 1..4 holding `sprite`, or 0.
    [[nodiscard]] int getSelectSoliderIndexByPhoto(const fw::Sprite* sprite) const;
    // The centre of slot 1..4; (-100, -100) for any other number.
    [[nodiscard]] fw::Point getSelectSoliderPoisition(int slot) const;
    // The portrait in slot 1..4, or null.
    [[nodiscard]] fw::Sprite* getSelectSoliderPhoto(int slot) const;
    // `clear` false: `sprite` fills the slot (true); `clear` true: the slot
    // is emptied (false). A slot outside 1..4 changes nothing (false).
    bool setSelectSoliderPhotoAndFlag(int slot, fw::Sprite* sprite, bool clear);
    // Continue: a hint without a general or with three types or fewer, then
    // Util::doGoLoading.
    void goLoadingClick(fw::Ref* sender);

    // The soldier type ids in slots 1..4, 0 for an empty slot.
    [[nodiscard]] std::vector<int> getSlotSoldierIds() const;
    // The id of the chosen general, 0 for none.
    [[nodiscard]] int getSelectedGeneralId() const;
    [[nodiscard]] SoliderDescriptionListViewDelegate* getDelegate() const { return delegate_.get(); }

private:
    struct Slot {
        fw::RefPtr<fw::Sprite> photo;
        bool taken = false;
    };
    void removeChosen(int soldierId);
    void addGeneralSlot();

    std::unique_ptr<SoliderDescriptionListViewDelegate> delegate_;
    Slot slots_[kSoldierSlots + 1];  // index 0 unused
};
