#include "game/battle/dialogs/DramaLayer.h"

#include <algorithm>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"
#include "game/records/LevelAttribute.h"

DramaLayer* DramaLayer::create() {
    return kit::createDialog<DramaLayer>();
}

int DramaLayer::lineCount() const {
    return wave && wave->dialogs ? static_cast<int>(wave->dialogs->size()) : 0;
}

void DramaLayer::initDialog() {
    menu = kit::addMenu(this, nullptr, 2);
    wave = model->currentWave;
    dialogIndex = 0;

    if (!kit::addPanel(this, "game-drama.png", model, 1)) return;
    const fw::Size size = getContentSize();
    // With no lines the label stays null, and the first release goes straight to finish.
    if (lineCount() == 0) return;

    const WaveDialog* first = wave->dialogs->at(0);
    // The lines start right of the speaker's portrait, so the two never
    // overlap; dark ink on the light panel.
    const float portraitWidth = showPortrait(first->id);
    const float indent = portraitWidth > 0 ? portraitWidth + 10 : 0;
    // The text keeps 50 free on either side: in a panel 500 wide with an indent of 90 it is 310
    // wide and starts at 140.
    lineLabel =
        fw::LabelTTF::create(first->line(model->language), "Arial", 15,
                             fw::Size(size.width - 100 - indent, size.height - 50), fw::TextAlignment::Left);
    const fw::Size labelSize = lineLabel->getContentSize();
    lineLabel->setPosition(
        kit::designPoint(model, labelSize.width / 2 + 50 + indent, labelSize.height / 2 - 12));
    lineLabel->setScaleX(model->scale.width);
    lineLabel->setScaleY(model->scale.height);
    lineLabel->setColor(fw::Color3B{60, 35, 15});
    addChild(lineLabel, 2);
}

float DramaLayer::showPortrait(int speakerId) {
    const MyGeneralAttribute* speaker = model->getMyGeneralAttribute(speakerId);
    if (!speaker) return 0;
    fw::Sprite* portrait = kit::frameSprite(speaker->photo);
    kit::placeAt(portrait, kit::factorsOf(model), 20, 20);
    if (!portrait) return 0;
    addChild(portrait, 2);
    // The portrait is sized by minScale but the text is placed by the horizontal scale, so the
    // width is converted between them: 80 at minScale 1.5 and width scale 2 gives 60. The lower
    // bound keeps a zero scale from dividing.
    return portrait->getContentSize().width * model->minScale / std::max(model->scale.width, 0.01f);
}

void DramaLayer::ccTouchEnded(fw::Touch* touch) {
    MyBaseDialog::ccTouchEnded(touch);
    if (dialogIndex + 1 < lineCount()) {
        ++dialogIndex;
        if (lineLabel) lineLabel->setString(wave->dialogs->at(dialogIndex)->line(model->language));
        return;
    }
    finish();
}

void DramaLayer::finish() {
    fw::RefPtr<DramaLayer> keep(this);  // resuming removes this dialog
    util->doResumeGame(this);
    // The map takes touches again once the story is over.
    model->isHudTouching = false;
    if (model->hudLayer) model->hudLayer->updateWaveCount();
    util->playNextWaveEffect();
}
