// The HUD's pause: the sign over the dimmed field while the pause toggle
// holds the battle, the toggle's picture kept in step with the clock, and
// the device's back key (the pause menu opens, or closes when open).
#include "game/app/Util.h"
#include "game/battle/dialogs/SetupLayer.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "platform/scene/LayerColor.h"

namespace {

// The dim lies over the map and under every HUD control.
constexpr int kZPauseSign = -1;
constexpr fw::Color4B kPauseDim{0, 0, 0, 140};
constexpr fw::Color3B kPauseTextColor{255, 235, 180};
constexpr float kPauseTextSize = 48;
// The toggle's items: pause picture (running) first, play picture second.
constexpr unsigned kToggleRunning = 0;
constexpr unsigned kTogglePaused = 1;

}  // namespace

void GameHUDLayer::initPauseSign() {
    fw::LayerColor* dim = fw::LayerColor::create(kPauseDim, model->winSize.width, model->winSize.height);
    if (!dim) return;
    const std::string& word = KeyString::getKeyString()->getValue("paused");
    if (fw::LabelTTF* label =
            fw::LabelTTF::create(word.empty() ? "Paused" : word, "Arial", kPauseTextSize * model->minScale)) {
        label->setColor(kPauseTextColor);
        label->setPosition(model->winSize.width / 2, model->winSize.height * 0.6f);
        dim->addChild(label);
    }
    dim->setVisible(false);
    addChild(dim, kZPauseSign);
    pauseSign = dim;
}

// Every frame, so that any path that pauses or resumes (the toggle, Space,
// the pause menu's continue, a revive) leaves sign and picture right.
void GameHUDLayer::showPaused() {
    const bool paused = util->buttonPaused;
    if (pauseSign) pauseSign->setVisible(paused);
    auto* toggle = dynamic_cast<fw::MenuItemToggle*>(pauseToggle);
    const unsigned shown = paused ? kTogglePaused : kToggleRunning;
    if (toggle && toggle->getSelectedIndex() != shown) toggle->setSelectedIndex(shown);
}

// Back closes what is on top: the pause menu (as its continue does), else
// the unit menu; with neither it opens the pause menu, which refuses itself
// while another dialog is up or the battle is over. A drag in progress
// keeps the finger's battle as it is.
void GameHUDLayer::keyBackClicked() {
    if (auto* menu = dynamic_cast<SetupLayer*>(setupDialog)) {
        menu->doContinue(nullptr);
        return;
    }
    if (unitMenu) {
        resumeFromDialog();
        return;
    }
    if (dragSprite || dramaDialog || levelEndDialog || backLifeDialog) return;
    genSetupDialog(nullptr);
}
