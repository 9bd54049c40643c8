/*
 * Builds the box that offers a revive for diamonds and wires its buttons to the battle HUD.
 * initDialog hangs the pictures and the menu on the box, so they follow its scale. Nothing is paid
 * or revived here: the confirm button calls the HUD's backLife and the cancel button its
 * genLevelEndDialog.
 */
#include "game/battle/dialogs/BackLifeDialogLayer.h"

#include "game/battle/hud/GameHUDLayer.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"

using kit::frameButton;
using kit::frameSprite;
using kit::Naming;

namespace {

// A picture of the box, at (w/2 + dx, h/2 + dy) of the box.
struct Picture {
    const char* frame;
    Naming naming;
    float dx, dy;
};
constexpr Picture kPictures[] = {
    {"common-diamant1.png", Naming::Plain, 156, 86},
    {"game-x100.png", Naming::Plain, 218, 91},
    {"game-spend100.png", Naming::Localised, 40, 163},
};

// Takes the lower left corner of `node` and sets its centre: a 40x20 picture at (26, 11) is put at
// (46, 21).
void placeInBox(fw::Node* node, float dx, float dy) {
    const fw::Size& size = node->getContentSize();
    node->setPosition(size.width / 2 + dx, size.height / 2 + dy);
}

}  // namespace

BackLifeDialogLayer* BackLifeDialogLayer::create() {
    return kit::createDialog<BackLifeDialogLayer>();
}

void BackLifeDialogLayer::initDialog() {
    kit::addDim(this, model, 100);
    fw::Sprite* box = frameSprite("game-revivebox.png");
    // Without the box picture the dialog itself holds the pictures and buttons, so the offer can
    // still be answered.
    fw::Node* holder = box ? static_cast<fw::Node*>(box) : this;
    if (box) {
        const fw::Size size = box->getContentSize();
        box->setScale(model->minScale);
        box->setPosition(kit::designPoint(model, size.width / 2, size.height / 2));
        addChild(box, 1);
        setContentSize(size);
    }
    for (const Picture& p : kPictures) {
        fw::Sprite* picture = frameSprite(p.frame, p.naming);
        if (!picture) continue;
        placeInBox(picture, p.dx, p.dy);
        holder->addChild(picture, 1);
    }
    // The buttons sit in the box, so they scale with it.
    menu = kit::addMenu(holder, nullptr, 2);
    GameHUDLayer* hud = GameHUDLayer::current();
    cancelButton = frameButton("game-cancel.png", "game-cancelpress.png",
                               fw::menuCallback(hud, &GameHUDLayer::genLevelEndDialog), Naming::Localised);
    if (cancelButton) {
        placeInBox(cancelButton, 26, 11);
        menu->addChild(cancelButton);
    }
    // Cancel is added before this check, so it does not depend on the balance. Exactly kPrice
    // diamonds is enough to get the confirm button.
    if (model->diamond < kPrice) return;
    confirmButton = frameButton("game-sure.png", "game-surepress.png",
                                fw::menuCallback(hud, &GameHUDLayer::backLife), Naming::Localised);
    if (confirmButton) {
        placeInBox(confirmButton, 247, 11);
        menu->addChild(confirmButton);
    }
}
