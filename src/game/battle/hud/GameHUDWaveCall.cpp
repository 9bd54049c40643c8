// GameHUDLayer: the troop strip's part for the next wave. While the
// countdown between waves runs towards another wave, the strip shows its
// seconds, the button that calls the wave early (while the call is open)
// and the wave's enemies with their counts; a tap on one of them names it
// with its hit points and speed. Laid out again at each strip update.
#include <cmath>
#include <string>

#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/hud/NextWaveCall.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/data/TemplateFormat.h"
#include "game/kit/LayoutKit.h"
#include "game/kit/MyMenu.h"

namespace {

constexpr float kStripBottom = 436;      // design y of the strip's lower edge
constexpr float kStripMiddle = 456;      // design y of the strip's middle
constexpr float kGap = 6;                // design space between the strip's parts
constexpr float kNoteBelow = 14;         // design y of the note's middle under the strip
constexpr int kPreviewCountTag = 20000;  // + enemy type id; the icons carry the id
constexpr fw::Color3B kGoldColor{255, 214, 64};
constexpr int kNotePlateTag = 1;
constexpr float kNoteMargin = 6;  // points of plate around the note's text

const std::string& text(const std::string& key) {
    return KeyString::getKeyString()->getValue(key);
}

}  // namespace

void GameHUDLayer::initNextWave() {
    const DataModel* m = model;
    wavePreview = fw::Node::create();
    addChild(wavePreview, 1);
    callWaveButton = fw::MenuItemImage::createWithSpriteFrameName(
        "game-callwave.png", "game-callwavepress.png", this, &GameHUDLayer::onCallWaveClick);
    if (callWaveButton) {
        callWaveButton->setScale(m->minScale);
        callWaveButton->setTag(0);
        callWaveButton->setVisible(false);
        MyMenu* menu = MyMenu::createWithItem(callWaveButton);
        menu->setPosition(0, 0);
        addChild(menu, 2);
    }
    callBonusLabel = fw::LabelTTF::create("", "Arial", 18 * m->minScale);
    if (callBonusLabel) {
        callBonusLabel->setColor(kGoldColor);
        callBonusLabel->setAnchorPoint({0, 0.5f});
        callBonusLabel->setVisible(false);
        addChild(callBonusLabel, 2);
    }
    enemyNote = fw::LabelTTF::create("", "Arial", 18 * m->minScale);
    if (enemyNote) {
        enemyNote->setColor(fw::colors::black);
        enemyNote->setAnchorPoint({0, 0.5f});
        enemyNote->setVisible(false);
        addChild(enemyNote, 3);
        // On the strip's own plate, so that it reads over any map.
        if (fw::Sprite* plate = kit::frameSprite("game-information.png")) {
            plate->setAnchorPoint({0, 0});
            enemyNote->addChild(plate, -1, kNotePlateTag);
        }
    }
}

float GameHUDLayer::layoutNextWave(float fromX) {
    DataModel* m = model;
    const NextWaveCall call(*m);
    const bool counting = call.secondsLeft() >= 1 && call.nextWave() != nullptr;
    if (countdownLabel) countdownLabel->setVisible(counting);
    if (callWaveButton) callWaveButton->setVisible(counting && call.isOpen());
    if (callBonusLabel) callBonusLabel->setVisible(callWaveButton && callWaveButton->isVisible());
    if (!wavePreview) return fromX;
    wavePreview->removeAllChildren();
    if (!counting) {
        if (enemyNote) enemyNote->setVisible(false);
        return fromX;
    }
    float x = fromX;
    refreshNextWaveFigures();
    if (countdownLabel) {
        countdownLabel->setAnchorPoint({0, 0.5f});
        countdownLabel->setPosition(kit::designPoint(m, x, kStripMiddle));
        x += countdownLabel->getContentSize().width / m->scale.width + kGap;
    }
    if (callWaveButton && callWaveButton->isVisible()) {
        const float width = callWaveButton->getContentSize().width * m->minScale / m->scale.width;
        callWaveButton->setPosition(kit::designPoint(m, x + width / 2, kStripMiddle));
        x += width + kGap / 2;
    }
    if (callBonusLabel && callBonusLabel->isVisible()) {
        callBonusLabel->setPosition(kit::designPoint(m, x, kStripMiddle));
        x += callBonusLabel->getContentSize().width / m->scale.width + kGap;
    }
    for (const NextWaveEnemy& enemy : call.preview()) {
        fw::Sprite* icon = makeTroopIcon(m->getEnemyAttribute(enemy.id));
        fw::LabelTTF* count = makeTroopCount();
        if (!icon || !count) continue;
        wavePreview->addChild(icon, 0, enemy.id);
        wavePreview->addChild(count, 1, enemy.id + kPreviewCountTag);
        const float width = icon->getContentSize().width * m->minScale / m->scale.width;
        icon->setPosition(kit::designPoint(m, x, kStripBottom));
        count->setPosition(kit::designPoint(m, x + width, kStripBottom));
        count->setString(std::to_string(enemy.count));
        x += width;
    }
    return x;
}

// The seconds and the bonus as they are this frame, so that the call pays
// what the strip shows; the strip's layout follows at its next update, or
// at once when the countdown has ended (the next wave came).
void GameHUDLayer::refreshNextWaveFigures() {
    if (!countdownLabel || !countdownLabel->isVisible()) return;
    const NextWaveCall call(*model);
    if (call.secondsLeft() < 1 || !call.nextWave()) {
        redrawStrip();
        return;
    }
    const std::string seconds = std::to_string(call.secondsLeft()) + " s";
    if (countdownLabel->getString() != seconds) countdownLabel->setString(seconds);
    if (!callBonusLabel || !callBonusLabel->isVisible()) return;
    const std::string bonus = "+" + std::to_string(call.bonus());
    if (callBonusLabel->getString() != bonus) callBonusLabel->setString(bonus);
}

// The note's plate spans its text with a margin.
void GameHUDLayer::fitNotePlate() {
    fw::Node* plate = enemyNote->getChildByTag(kNotePlateTag);
    if (!plate || plate->getContentSize().width <= 0 || plate->getContentSize().height <= 0) return;
    const fw::Size& text = enemyNote->getContentSize();
    plate->setPosition(-kNoteMargin, -kNoteMargin / 2);
    plate->setScaleX((text.width + 2 * kNoteMargin) / plate->getContentSize().width);
    plate->setScaleY((text.height + kNoteMargin) / plate->getContentSize().height);
}

void GameHUDLayer::onCallWaveClick(fw::Ref* sender) {
    // The call is spent: the button goes at once.
    if (NextWaveCall(*model).call()) redrawStrip();
}

bool GameHUDLayer::noteEnemyAt(const fw::Point& world) {
    if (!enemyNote || !wavePreview) return false;
    for (const NextWaveEnemy& enemy : NextWaveCall(*model).preview()) {
        const fw::Node* icon = wavePreview->getChildByTag(enemy.id);
        if (!icon || !icon->boundingBox().containsPoint(wavePreview->convertToNodeSpace(world))) continue;
        const EnemyAttribute* type = model->getEnemyAttribute(enemy.id);
        const std::string name = type ? text(type->key + "-name") : std::string();
        enemyNote->setString(formatTemplate(
            text("nextWaveEnemy"), {name, double(enemy.hitPoints), double(std::lround(enemy.speed))}));
        const fw::Point below = icon->getPosition() - fw::Point(0, kNoteBelow * model->scale.height);
        enemyNote->setPosition(below);
        enemyNote->setVisible(true);
        fitNotePlate();
        return true;
    }
    enemyNote->setVisible(false);
    return false;
}
