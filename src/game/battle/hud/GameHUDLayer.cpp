// GameHUDLayer: building, labels, palette, timers, dragging, control panel
// and skill buttons. The dialogs are in GameHUDDialogs.cpp.
//
// [SECTION] Index
//   Helpers          design positions, pictures, lookups
//   Life cycle       create, init, enter, exit, keys
//   Labels           money, wave, remaining troops and the countdown
//   Control panel    buttons, folding
//   Palette          unit icons, skill buttons, affordability
//   Dragging         touch handlers and the drop
#include "game/battle/hud/GameHUDLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/app/Util.h"
#include "game/battle/units/Gold.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/data/KeyString.h"
#include "game/data/TemplateFormat.h"
#include "game/kit/LayoutKit.h"
#include "game/kit/MyMenu.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"
#include "platform/actions/Actions.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/input/Touch.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/ui/MenuItem.h"

// [SECTION] Helpers

namespace {

constexpr fw::Color3B kInfoColor{40, 0, 40};  // dark enough on the gold panel, dimmed too
constexpr std::uint8_t kIconReady = 255;
constexpr std::uint8_t kIconDimmed = 50;
constexpr std::uint8_t kDropAllowed = 200;
constexpr std::uint8_t kDropRefused = 100;
constexpr float kFoldSeconds = 0.1f;       // real seconds of the panel's folding
constexpr float kAutoFoldSeconds = 50000;  // the panel folds by itself after this
constexpr int kPanelOpen = 1;
constexpr int kPanelClosed = 2;
constexpr int kTroopIconTag = 1000;  // + enemy type id
constexpr int kTroopCountTag = 20;   // + enemy type id
constexpr fw::Color3B kTroopCountColor = fw::colors::black;  // on the strip's gold, dimmed too
constexpr float kFullPercent = 100;

// The two skill buttons, by attrackType 1 and 2 (design offsets added to
// the half sizes of the pictures).
struct SkillButtonLook {
    // The icon picture is used twice: on the button and, in genMoveSprite, as the picture that is
    // dragged. The cooling picture fills up over it and the ready picture blinks on top.
    const char* icon;
    const char* cooling;
    const char* ready;
    float iconX;
    float boxX;
};
// Indexed with attrackType - 1, so callers must first make sure that the type is 1 or 2.
constexpr SkillButtonLook kSkillButtons[2] = {
    {"game-skill1.png", "game-skill1cooling.png", "game-Luminous-effect2.png", 132, 125},
    {"game-skill2.png", "game-skill2cooling.png", "game-Luminous-effect.png", 222, 215},
};
constexpr float kSkillIconY = 49;
constexpr float kSkillBoxY = 26;

// The panel's buttons, top to bottom: y offsets added to h/2 of the pause
// item.
constexpr float kPanelItemY[5] = {261, 201, 141, 81, 21};
constexpr float kPanelItemX = 5;

// The user data pointer holds a small integer, not an address, and must never be dereferenced or
// freed. A node whose user data is null reads as kind 0.
int kindOf(const fw::Node* node) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(node->getUserData()));
}
void setKind(fw::Node* node, int kind) {
    node->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(kind)));
}

std::string decimal(long value) {
    // Large enough for a 64-bit long: the smallest value takes 20 characters with its sign, plus
    // the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

// Half the content size of a node, plus an offset.
fw::Point halfPlus(const fw::Node* node, float dx, float dy) {
    // The content size is the unscaled one. The result is therefore still in design units, and
    // callers scale it afterwards, through design() or by multiplying with minScale.
    const fw::Size& size = node->getContentSize();
    return {size.width / 2 + dx, size.height / 2 + dy};
}

// Whether a world point lies on the node (its bounding box in its parent).
bool touches(const fw::Node* node, const fw::Point& world) {
    // The bounding box is expressed in the parent's coordinates, so the world point has to be
    // brought into the parent's space, not into the node's own. A detached or hidden node is never
    // hit.
    const fw::Node* parent = node->getParent();
    if (!parent || !node->isVisible()) return false;
    return node->boundingBox().containsPoint(parent->convertToNodeSpace(world));
}

MySkillAttribute* generalSkill(const DataModel* m, int id) {
    // Returns null when no general is chosen, when he has no skills or when the id is unknown;
    // callers test for it before they use the skill.
    if (!m->selectGeneral || !m->selectGeneral->skillArray) return nullptr;
    for (MySkillAttribute* skill : *m->selectGeneral->skillArray) {
        if (skill->id == id) return skill;
    }
    return nullptr;
}

int priceOf(const DataModel* m, const fw::Sprite* icon) {
    // The icon's kind selects the price source, and for a soldier its tag is the soldier's id. An
    // entry without attributes costs 0, so it shows as affordable whenever the gold is not
    // negative.
    if (kindOf(icon) == GameHUDLayer::kDragResource) return m->resourceAttr ? m->resourceAttr->coinMax : 0;
    const MySoliderAttribute* soldier = m->getSelectMySoliderAttribute(icon->getTag());
    return soldier ? soldier->coinMax : 0;
}

fw::LabelTTF* textLabel(const std::string& text, float size, const fw::Color3B& color) {
    fw::LabelTTF* label = fw::LabelTTF::create(text, "Arial", size);
    if (label) label->setColor(color);
    return label;
}

// The price plate under a palette box, with the price on the box.
void addPricePlate(fw::Sprite* box, float plateX, int price) {
    if (fw::Sprite* plate = kit::frameSprite("game-soldierspricebg.png")) {
        plate->setPosition(halfPlus(plate, plateX, -13));
        box->addChild(plate);
    }
    if (fw::LabelTTF* label = textLabel(decimal(price), 20, fw::colors::white)) {  // light on the dark plate
        label->setAnchorPoint({0, 0});
        label->setPosition(31, -13);
        box->addChild(label, 1);
    }
}

}  // namespace

// [SECTION] Life cycle

GameHUDLayer* GameHUDLayer::create() {
    return fw::createWithInit<GameHUDLayer>();
}

// The HUD is the only BattleHudLayer, so the model's one is this class.
GameHUDLayer* GameHUDLayer::current() {
    if (!DataModel::hasModel()) return nullptr;
    return static_cast<GameHUDLayer*>(DataModel::getModel()->hudLayer);
}

bool GameHUDLayer::init() {
    if (!MyBaseLayer::init()) return false;
    if (model->hudOffset == fw::Point()) model->hudOffset = fw::Point(0, 100 * model->scale.height);
    initButton();
    initLabel();
    initNextWave();
    initActor();
    initPauseSign();
    // Single touches, behind every menu, passed on to the map layer.
    setTouchMode(fw::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    schedule(&GameHUDLayer::updateActor);
    schedule(&GameHUDLayer::updateRemainTroop, 1.0f);
    return true;
}

void GameHUDLayer::onEnter() {
    MyBaseLayer::onEnter();
    model->isLevelOver = false;
    // Changes made while the HUD was off the stage (a restored or bonus
    // gold) are drawn now; later ones as they happen.
    listenToGold();
    redrawMoney(model->gold);
    iconsStale_ = true;
    // The strip as the battle stands (a continued one is in its countdown
    // already), not a second later.
    redrawStrip();
}

void GameHUDLayer::onExit() {
    // A drag cut short by leaving the battle places nothing. The clock is
    // left alone: the next screen has set its own.
    if (dragSprite) {
        if (rangeCircle) rangeCircle->removeFromParentAndCleanup(true);
        dragSprite->removeFromParentAndCleanup(true);
        rangeCircle = nullptr;
        dragSprite = nullptr;
        model->isHudTouching = false;
    }
    stopListeningToGold();
    MyBaseLayer::onExit();
}

void GameHUDLayer::keyMenuClicked() {
    toggleShowControl();
}

// [SECTION] Labels

void GameHUDLayer::updateResources(int delta) {
    Gold(*model).change(delta);
}

void GameHUDLayer::redrawMoney(int gold) {
    if (moneyLabel) moneyLabel->setString(decimal(gold));
}

void GameHUDLayer::listenToGold() {
    if (goldListener_ != 0) return;
    goldListener_ = model->addGoldListener([this](int gold) {
        redrawMoney(gold);
        iconsStale_ = true;
    });
}

void GameHUDLayer::stopListeningToGold() {
    model->removeGoldListener(goldListener_);
    goldListener_ = 0;
}

void GameHUDLayer::updateWaveCount() {
    if (!waveLabel) return;
    const LevelAttribute* level = model->currentLevelAttr.get();
    // Missing level data counts as no waves. The lower bound of the clamp is then min(1, 0) = 0,
    // which keeps it from exceeding the upper bound, as std::clamp requires, and the label reads
    // 0/0.
    const int waves = level && level->waveArray ? static_cast<int>(level->waveArray->size()) : 0;
    const int index = level ? level->currentWaveIndex : 0;
    // A revive in the first wave leaves the index at -1: show the first.
    const int shown = std::clamp(index + 1, std::min(1, waves), waves);
    // The index counts from zero: with five waves, index 2 shows 3/5 and index -1 shows 1/5.
    waveLabel->setString(decimal(shown) + "/" + decimal(waves));
}

void GameHUDLayer::initLabel() {
    const DataModel* m = model;
    troopBar = kit::frameSprite("game-information.png");
    if (troopBar) {
        troopBar->setAnchorPoint({0, 0});
        troopBar->setScaleX(m->scale.width);
        troopBar->setScaleY(m->scale.height);
        troopBar->setPosition(kit::designPoint(m, 1, 436));
        addChild(troopBar);
    }
    troopStrip = fw::Node::create();
    addChild(troopStrip, 1);

    waveLabel = textLabel("", 22 * m->minScale, kInfoColor);
    if (waveLabel) {
        updateWaveCount();
        waveLabel->setPosition(kit::designPoint(m, 37, waveLabel->getContentSize().height * 0.5f + 436));
        addChild(waveLabel, 1);
    }
    // The countdown's seconds; placed and shown by layoutNextWave while it
    // runs towards another wave.
    countdownLabel = textLabel("", 18 * m->minScale, kInfoColor);
    if (countdownLabel) {
        countdownLabel->setVisible(false);
        addChild(countdownLabel, 1);
    }

    fw::Sprite* moneyPanel = kit::frameSprite("game-moneyinformation.png");
    if (!moneyPanel) return;
    moneyPanel->setAnchorPoint({1, 1});
    moneyPanel->setScale(m->minScale);
    moneyPanel->setPosition(kit::designPoint(m, kDesignWidth, kDesignHeight));
    addChild(moneyPanel, 1);
    moneyLabel = fw::LabelTTF::create("0", "Arial", 25, fw::Size(150, 28), fw::TextAlignment::Left);
    if (moneyLabel) {
        moneyLabel->setColor(fw::colors::black);
        moneyLabel->setAnchorPoint({0, 0});
        moneyLabel->setPosition(50, 13);
        moneyPanel->addChild(moneyLabel, 1);
    }
    if (fw::Sprite* levelPanel = kit::frameSprite("game-hurdleinformation.png")) {
        levelPanel->setAnchorPoint({0, 0});
        levelPanel->setPosition(15, -18);
        moneyPanel->addChild(levelPanel, -1);
        const std::string& format = KeyString::getKeyString()->getValue("hurdleNum");
        if (fw::LabelTTF* level =
                textLabel(formatTemplate(format, {double(m->currentLevel)}), 18, fw::colors::black)) {
            level->setAnchorPoint({0, 0});
            level->setPosition(30, 3);
            levelPanel->addChild(level);
        }
    }
    redrawMoney(m->gold);
}

void GameHUDLayer::updateRemainTroop(float dt) {
    const int shown = placeRemainTroops();
    if (!anyTroopLeft()) runWaveCountdown();
    finishStrip(shown);
}

void GameHUDLayer::redrawStrip() {
    finishStrip(placeRemainTroops());
}

bool GameHUDLayer::anyTroopLeft() const {
    for (const auto& [id, troops] : model->remainTroops) {
        long remaining = 0;
        for (const TroopNode* troop : troops) remaining += troop->count - troop->genCount;
        if (remaining > 0) return true;
    }
    return false;
}

// The icons and counts of what is still to come of the current wave; how
// many are shown.
int GameHUDLayer::placeRemainTroops() {
    DataModel* m = model;
    int shown = 0;
    for (auto& [id, troops] : m->remainTroops) {
        long remaining = 0;
        for (const TroopNode* troop : troops) remaining += troop->count - troop->genCount;
        EnemyAttribute* enemy = m->getEnemyAttribute(id);
        if (!enemy) continue;
        auto* icon = static_cast<fw::Sprite*>(troopStrip->getChildByTag(id + kTroopIconTag));
        auto* count = static_cast<fw::LabelTTF*>(troopStrip->getChildByTag(id + kTroopCountTag));
        if (remaining <= 0) {
            if (icon) troopStrip->removeChild(icon);
            if (count) troopStrip->removeChild(count);
            continue;
        }
        if (!icon) {
            icon = makeTroopIcon(enemy);
            if (!icon) continue;
            troopStrip->addChild(icon, 0, id + kTroopIconTag);
        }
        if (!count) {
            count = makeTroopCount();
            if (!count) continue;
            troopStrip->addChild(count, 1, id + kTroopCountTag);
        }
        if (m->troopIconWidth == 0) m->troopIconWidth = icon->getContentSize().width * m->minScale;
        icon->setPosition(kit::designPoint(m, static_cast<float>(shown) * m->troopIconWidth + 74, 436));
        count->setPosition(icon->getPositionX() + m->troopIconWidth * m->scale.width, icon->getPositionY());
        count->setString(decimal(remaining));
        ++shown;
    }
    return shown;
}

// After the `shown` icons of this wave, the next wave's part; the bar
// reaches 10 past the last of them.
void GameHUDLayer::finishStrip(int shown) {
    DataModel* m = model;
    const float end = layoutNextWave(static_cast<float>(shown) * m->troopIconWidth + 74);
    if (troopBar && troopBar->getContentSize().width > 0) {
        const float width = (end + 10) * m->scale.width;
        troopBar->setScaleX(width / troopBar->getContentSize().width);
    }
}

fw::Sprite* GameHUDLayer::makeTroopIcon(const EnemyAttribute* enemy) const {
    if (!enemy) return nullptr;
    fw::Sprite* icon =
        kit::frameSprite(enemy->photo.empty() ? enemy->key + "-information.png" : enemy->photo);
    if (!icon) return nullptr;
    icon->setScale(model->minScale);
    icon->setAnchorPoint({0, 0});
    return icon;
}

fw::LabelTTF* GameHUDLayer::makeTroopCount() const {
    fw::LabelTTF* count = textLabel("", 20, kTroopCountColor);
    if (!count) return nullptr;
    count->setScale(model->minScale);
    count->setAnchorPoint({1, 0});
    return count;
}

// Everything of the current wave has spawned: count down its spacetime in
// battle seconds from the first call, then let the next wave come even with
// enemies still on the field. The battle's clock stops while paused and runs
// at the chosen speed, so the countdown does too.
namespace {
// The clock the between-waves countdown counts on: the battle's, in seconds.
double countdownNow() {
    return DataModel::getModel()->battleTime;
}
}  // namespace

void GameHUDLayer::runWaveCountdown() {
    Wave* wave = model->currentWave.get();
    if (!wave) return;
    const double now = countdownNow();
    if (!wave->countdownStarted) {
        wave->countdownStarted = true;
        wave->startTime = now;
        return;
    }
    const auto remaining = static_cast<long>(wave->spacetime - (now - wave->startTime));
    if (remaining >= 1) {
        if (countdownLabel) countdownLabel->setString(decimal(remaining) + " s");
        return;
    }
    if (countdownLabel) countdownLabel->setString("");
    if (model->currentLevelAttr) model->currentLevelAttr->skipCountdown = true;
}

float GameHUDLayer::countdownLeft(const Wave* wave) {
    if (!wave || !wave->countdownStarted) return -1;
    return static_cast<float>(std::max(0.0, wave->spacetime - (countdownNow() - wave->startTime)));
}

void GameHUDLayer::resumeCountdown(Wave* wave, float left) {
    if (!wave || left < 0) return;
    wave->countdownStarted = true;
    wave->startTime = countdownNow() - (wave->spacetime - left);
}

// [SECTION] Control panel

void GameHUDLayer::initButton() {
    const float s = model->minScale;
    auto panelItem = [this](const char* normal, const char* pressed, void (GameHUDLayer::*fn)(fw::Ref*)) {
        return fw::MenuItemImage::createWithSpriteFrameName(normal, pressed, this, fn);
    };
    auto subItem = [](const char* normal, const char* pressed, int data) -> fw::MenuItem* {
        fw::MenuItem* item =
            fw::MenuItemImage::createWithSpriteFrameName(normal, pressed, "", fw::MenuCallback());
        if (item) {
            item->setTag(data);
            setKind(item, data);
        }
        return item;
    };
    // The item showing the pause picture carries 1 and the play picture 0:
    // a press steps the toggle on first, so pressing pause selects 0
    // (pause) and pressing play selects 1 (resume).
    fw::MenuItem* pauseShown = subItem("game-pause.png", "game-beginpress.png", 1);
    fw::MenuItem* playShown = subItem("game-begin.png", "game-pausepress.png", 0);
    fw::MenuItemToggle* pause = fw::MenuItemToggle::createWithTarget(this, &GameHUDLayer::onPauseClick,
                                                                     pauseShown, playShown, nullptr);
    fw::MenuItemToggle* speed = fw::MenuItemToggle::createWithTarget(
        this, &GameHUDLayer::onChangeSpeedClick, subItem("game-fast.png", "game-fastpress.png", 1),
        subItem("game-fast2.png", "game-fastpress.png", 2),
        subItem("game-fast3.png", "game-fastpress.png", 3), nullptr);
    fw::MenuItem* zoomOut = panelItem("game-small.png", "game-smallpress.png", &GameHUDLayer::onZoomOutClick);
    fw::MenuItem* zoomIn = panelItem("game-big.png", "game-bigpress.png", &GameHUDLayer::onZoomInClick);
    fw::MenuItem* options = panelItem("game-site.png", "game-sitepress.png", &GameHUDLayer::onOptionClick);
    pauseToggle = pause;
    speedToggle = speed;
    if (pause && model->gameState == 2) pause->setSelectedIndex(1);
    if (speed && model->gameSpeed >= 1 && model->gameSpeed <= 3) {
        speed->setSelectedIndex(static_cast<unsigned>(model->gameSpeed - 1));
    }

    controlPanel = fw::Node::create();
    controlPanel->setPosition(17 * s, 92 * s);
    controlPanel->setTag(kPanelClosed);
    controlPanel->setScaleY(0);
    addChild(controlPanel, 2);
    if (fw::Sprite* back = kit::frameSprite("game-menuTransparent-layer.png")) {
        back->setScale(s);
        back->setPosition(halfPlus(back, 0, 0) * s);
        controlPanel->addChild(back, 1);
    }
    MyMenu* menu = MyMenu::create();
    menu->setPosition(0, 0);
    controlPanel->addChild(menu, 2);
    const float pauseHalf = pause ? pause->getContentSize().height / 2 : 0;
    fw::MenuItem* items[5] = {pause, speed, zoomOut, zoomIn, options};
    for (int i = 0; i < 5; ++i) {
        if (!items[i]) continue;
        items[i]->setScale(s);
        items[i]->setPosition((items[i]->getContentSize().width / 2 + kPanelItemX) * s,
                              (pauseHalf + kPanelItemY[i]) * s);
        menu->addChild(items[i]);
    }

    const std::string normal = Util::getInternationalName("game-menu.png");
    const std::string pressed = Util::getInternationalName("game-menupress.png");
    if (fw::MenuItem* panelButton =
            panelItem(normal.c_str(), pressed.c_str(), &GameHUDLayer::onHideControlClick)) {
        panelButton->setScale(s);
        panelButton->setPosition(halfPlus(panelButton, 0, 14) * s);
        MyMenu* outside = MyMenu::createWithItem(panelButton);
        outside->setPosition(0, 0);
        addChild(outside, 2);
    }
}

void GameHUDLayer::toggleShowControl() {
    // Without a panel this goes on to showControl, which returns at once.
    if (controlPanel && controlPanel->getTag() == kPanelOpen) {
        hideControl(0);
    } else {
        showControl(0);
    }
}

void GameHUDLayer::showControl(float dt) {
    if (!controlPanel) return;
    // Dropping the pending fold first restarts the wait from zero on every call, so a panel in use
    // does not fold under the player's finger.
    unschedule(&GameHUDLayer::hideControl);
    // The animation is skipped for an open panel, but the timer below is still renewed.
    if (controlPanel->getTag() != kPanelOpen) foldPanel(1, kPanelOpen);
    scheduleOnce(&GameHUDLayer::hideControl, kAutoFoldSeconds);
    hidePending = true;
}

void GameHUDLayer::hideControl(float dt) {
    if (!controlPanel) return;
    // This method is both the timer's callback and a direct call from toggleShowControl. In the
    // second case the timer is still pending and has to be removed.
    unschedule(&GameHUDLayer::hideControl);
    hidePending = false;
    if (controlPanel->getTag() != kPanelClosed) foldPanel(0, kPanelClosed);
}

// Marks the panel with `tag` and lets stepFold scale it to `height` in
// kFoldSeconds of real time, so a fold started just before the clock is
// frozen or resumed still ends on time.
void GameHUDLayer::foldPanel(float height, int tag) {
    controlPanel->setTag(tag);
    foldTarget_ = height;
}

void GameHUDLayer::stepFold() {
    if (!controlPanel) return;
    const float now = controlPanel->getScaleY();
    if (now == foldTarget_) return;
    const float step = fw::Director::getInstance()->getDeltaTime() / kFoldSeconds;
    controlPanel->setScaleY(now < foldTarget_ ? std::min(now + step, foldTarget_)
                                              : std::max(now - step, foldTarget_));
}

void GameHUDLayer::onHideControlClick(fw::Ref* sender) {
    toggleShowControl();
}

void GameHUDLayer::onPauseClick(fw::Ref* sender) {
    // Each button in the panel calls this first, which restarts the wait before the panel folds by
    // itself.
    showControl(0);
    util->doResumePauseGame(sender);
}

void GameHUDLayer::onChangeSpeedClick(fw::Ref* sender) {
    showControl(0);
    util->doChangeSpeed(sender);
}

void GameHUDLayer::onZoomOutClick(fw::Ref* sender) {
    showControl(0);
    util->doZoomOut(sender);
}

void GameHUDLayer::onZoomInClick(fw::Ref* sender) {
    showControl(0);
    util->doZoomIn(sender);
}

void GameHUDLayer::onOptionClick(fw::Ref* sender) {
    showControl(0);
    // genSetupDialog itself refuses while another dialog is being opened or once the level is
    // over, so no test is needed here.
    genSetupDialog(sender);
}

// [SECTION] Palette

void GameHUDLayer::initActor() {
    DataModel* m = model;
    if (fw::Sprite* back = kit::frameSprite("game-skillboxBackground.png")) {
        back->setScaleX(m->scale.width);
        back->setScaleY(m->scale.height);
        const fw::Point half = halfPlus(back, 0, 0);
        back->setPosition(kit::designPoint(m, half.x, half.y));
        addChild(back);
    }
    if (m->currentLevelAttr && m->currentLevelAttr->resourseMax > 0 && m->resourceAttr) {
        if (fw::Sprite* box = addPaletteBox("game-resourcesbox.png", 394)) {
            resourceIcon = kit::frameSprite("game-resources.png");
            if (resourceIcon) {
                resourceIcon->setPosition(halfPlus(box, 0, 0));
                resourceIcon->setTag(m->resourceAttr->id);
                setKind(resourceIcon, kDragResource);
                box->addChild(resourceIcon);
            }
            addPricePlate(box, 12, m->resourceAttr->coinMax);
        }
    }
    for (std::size_t i = 0; i < m->selectSoldiers.size(); ++i) {
        MySoliderAttribute* soldier = m->selectSoldiers[i];
        fw::Sprite* box = addPaletteBox("game-soldiers-box.png", 476 + 81 * static_cast<float>(i));
        if (!box) continue;
        if (fw::Sprite* icon = kit::frameSprite(soldier->photo)) {
            // The box carries minScale already; the picture only fits it.
            const fw::Size& boxSize = box->getContentSize();
            const fw::Size& picture = icon->getContentSize();
            if (picture.width > 0 && picture.height > 0) {
                icon->setScale(std::min(boxSize.width / picture.width, boxSize.height / picture.height));
            }
            icon->setPosition(halfPlus(box, 0, 0));
            icon->setTag(soldier->id);
            setKind(icon, kDragSoldier);
            box->addChild(icon);
            soldierIcons.pushBack(icon);
        }
        addPricePlate(box, 8, soldier->coinMax);
    }
    if (m->selectGeneral && m->selectGeneral->skillArray) {
        for (MySkillAttribute* skill : *m->selectGeneral->skillArray) addOneSkill(skill);
    }
}

// A palette box at design x = w/2 + `x`, y = h/2 + 28, scaled by minScale.
fw::Sprite* GameHUDLayer::addPaletteBox(const char* frame, float x) {
    fw::Sprite* box = kit::frameSprite(frame);
    if (!box) return nullptr;
    box->setScale(model->minScale);
    const fw::Point at = halfPlus(box, x, 28);
    box->setPosition(kit::designPoint(model, at.x, at.y));
    addChild(box, 1);
    return box;
}

void GameHUDLayer::addOneSkill(MySkillAttribute* skill) {
    if (!skill || (skill->attrackType != 1 && skill->attrackType != 2)) return;
    const SkillButtonLook& look = kSkillButtons[skill->attrackType - 1];
    const DataModel* m = model;
    fw::Sprite* box = kit::frameSprite("game-skillbox.png");
    fw::Sprite* icon = kit::frameSprite(look.icon);
    fw::Sprite* cooling = kit::frameSprite(look.cooling);
    fw::Sprite* ready = kit::frameSprite(look.ready);
    fw::ProgressTimer* timer = fw::ProgressTimer::create(cooling);
    if (!box || !icon || !timer || !ready) {
        FW_LOGW("HUD", "skill %d has no button: pictures of skill button %d missing", skill->id,
                skill->attrackType);
        return;
    }
    const fw::Point boxAt = halfPlus(box, look.boxX, kSkillBoxY);
    box->setScale(m->minScale);
    box->setPosition(kit::designPoint(m, boxAt.x, boxAt.y));
    box->setTag(skill->id);
    setKind(box, kDragSkill);
    addChild(box, 1);
    skillBoxes.pushBack(box);

    const fw::Point iconAt = halfPlus(icon, look.iconX, kSkillIconY);
    icon->setScale(m->minScale);
    icon->setPosition(kit::designPoint(m, iconAt.x, iconAt.y));
    addChild(icon, 2);
    // Fills upwards from empty; full means ready.
    timer->setType(fw::ProgressTimerType::Bar);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({0, 1});
    timer->setPercentage(0);
    timer->setTag(skill->id);
    timer->setPosition(halfPlus(icon, 0, 0));
    icon->addChild(timer, 1);
    ready->setPosition(halfPlus(icon, 0, 0));
    ready->setVisible(false);
    ready->runAction(fw::RepeatForever::create(
        fw::Sequence::create(fw::FadeIn::create(0.5f), fw::FadeOut::create(0.3f), nullptr)));
    icon->addChild(ready, 2);
    if (skill->attrackType == 1) {
        skill1Timer = timer;
        skill1Ready = ready;
    } else {
        skill2Timer = timer;
        skill2Ready = ready;
    }
}

fw::ProgressTimer* GameHUDLayer::skillTimer(int attrackType) const {
    // Null for any type but 1 and 2, and also when that button was never built; callers test the
    // result.
    return attrackType == 1 ? skill1Timer : attrackType == 2 ? skill2Timer : nullptr;
}

fw::Sprite* GameHUDLayer::skillReady(int attrackType) const {
    return attrackType == 1 ? skill1Ready : attrackType == 2 ? skill2Ready : nullptr;
}

float GameHUDLayer::skillCharge(int attrackType) const {
    const fw::ProgressTimer* bar = skillTimer(attrackType);
    return bar ? bar->getPercentage() : 0;
}

void GameHUDLayer::setSkillCharge(int attrackType, float percent) {
    fw::ProgressTimer* bar = skillTimer(attrackType);
    if (!bar) return;
    bar->setPercentage(std::clamp(percent, 0.0f, kFullPercent));
    if (fw::Sprite* ready = skillReady(attrackType)) ready->setVisible(bar->getPercentage() >= kFullPercent);
}

// The palette's icons are lit or dimmed at the HUD's frame update after the
// money changed (the gold listener marks them), so a change made by a unit
// later in the same frame shows from the next frame on.
void GameHUDLayer::updateActor(float dt) {
    if (iconsStale_) {
        iconsStale_ = false;
        const int gold = model->gold;
        for (fw::Sprite* icon : soldierIcons)
            icon->setOpacity(gold >= priceOf(model, icon) ? kIconReady : kIconDimmed);
        if (resourceIcon)
            resourceIcon->setOpacity(gold >= priceOf(model, resourceIcon) ? kIconReady : kIconDimmed);
    }
    stepFold();
    showPaused();
    refreshNextWaveFigures();
    if (model->isLevelOver && !model->isLevelEndShown) genLevelEndDialog(nullptr);
}

// [SECTION] Dragging

// The palette entry under a world point that can be picked up now: a fully
// opaque unit icon, or the box of a ready skill that has a picture.
fw::Sprite* GameHUDLayer::pickableAt(const fw::Point& world) const {
    for (fw::Sprite* icon : soldierIcons) {
        // The opacity stands for the price test that updateActor made last, so the gold is not
        // compared again here.
        if (icon->getOpacity() == kIconReady && touches(icon, world)) return icon;
    }
    if (resourceIcon && resourceIcon->getOpacity() == kIconReady && touches(resourceIcon, world)) {
        return resourceIcon;
    }
    for (fw::Sprite* box : skillBoxes) {
        if (!touches(box, world)) continue;
        const MySkillAttribute* skill = generalSkill(model, box->getTag());
        const fw::ProgressTimer* timer = skill ? skillTimer(skill->attrackType) : nullptr;
        // Three things must hold: the button exists, its cooldown has filled to 100 and the skill
        // has a first picture to play.
        if (timer && timer->getPercentage() >= kFullPercent && skill->firstFrame) return box;
    }
    return nullptr;
}

bool GameHUDLayer::ccTouchBegan(fw::Touch* touch) {
    // One drag at a time; a touch that starts none is left to the map (the
    // HUD never swallows).
    if (dragSprite || !model->gameLayer) return false;
    if (noteEnemyAt(touch->getLocation())) return false;
    fw::Sprite* icon = pickableAt(touch->getLocation());
    if (!icon) return false;
    genMoveSprite(icon);
    if (!dragSprite) return false;
    model->isHudTouching = true;
    resumeFromDialog();
    util->doSlowGame();
    fw::Node* map = mapNodeOf(model->gameLayer);
    map->addChild(rangeCircle.get(), kZDrag);
    map->addChild(dragSprite.get(), kZDrag);
    cancelArea = false;
    return true;
}

void GameHUDLayer::genMoveSprite(fw::Sprite* icon) {
    dragSprite = nullptr;
    rangeCircle = nullptr;
    fw::Node* map = mapNodeOf(model->gameLayer);
    if (!icon || !map) return;
    const int kind = kindOf(icon);
    fw::RefPtr<fw::Sprite> sprite;
    int radius = 0;
    if (kind == kDragSoldier) {
        MySoliderAttribute* soldier = model->getSelectMySoliderAttribute(icon->getTag());
        if (soldier) sprite = fw::Sprite::createWithSpriteFrame(soldier->standFrame.get());
        if (soldier) radius = soldier->attackRangeRun;
    } else if (kind == kDragResource) {
        MyResourceAttribute* resource = model->resourceAttr.get();
        if (resource) sprite = fw::Sprite::createWithSpriteFrame(resource->standFrame.get());
        if (resource) radius = resource->attackRangeRun;
    } else if (kind == kDragSkill) {
        const MySkillAttribute* skill = generalSkill(model, icon->getTag());
        if (skill && (skill->attrackType == 1 || skill->attrackType == 2)) {
            sprite = kit::frameSprite(kSkillButtons[skill->attrackType - 1].icon);
            radius = skill->attrackRangeRun;
        }
    }
    fw::RefPtr<fw::Sprite> circle = kit::frameSprite("game-circle.png");
    if (!sprite || !circle) {
        FW_LOGD("HUD", "no drag for palette entry %d of kind %d", icon->getTag(), kind);
        return;
    }
    // Above the finger: the icon's place on the map, lifted by hudOffset.
    const fw::Point world = icon->getParent()->convertToWorldSpace(icon->getPosition());
    const fw::Point at = map->convertToNodeSpace(world) + model->hudOffset / map->getScale();
    sprite->setTag(icon->getTag());
    setKind(sprite.get(), kind);
    sprite->setPosition(at);
    const float circleHalf = circle->getContentSize().width / 2;
    circle->setScale(circleHalf > 0 ? static_cast<float>(radius) / circleHalf : 0);
    circle->setPosition(at);
    dragSprite = sprite;
    rangeCircle = circle;
}

void GameHUDLayer::ccTouchMoved(fw::Touch* touch) {
    if (!dragSprite || !model->gameLayer) return;
    const fw::Node* map = mapNodeOf(model->gameLayer);
    const fw::Point step =
        map->convertToNodeSpace(touch->getLocation()) - map->convertToNodeSpace(touch->getPreviousLocation());
    dragSprite->setPosition(dragSprite->getPosition() + step);
    rangeCircle->setPosition(dragSprite->getPosition());
    const bool buildable = isBuildableInMove(dragSprite->getPosition());
    dragSprite->setOpacity(buildable ? kDropAllowed : kDropRefused);
    cancelArea = isCancelInMove(touch->getLocation());
    dragSprite->setVisible(!cancelArea);
    rangeCircle->setVisible(!cancelArea);
}

bool GameHUDLayer::isBuildableInMove(const fw::Point& mapPoint) {
    if (!dragSprite) return false;
    switch (kindOf(dragSprite.get())) {
        case kDragSoldier:
            Util::getUtil()->showPointImage(true, PointNode::kSoldierFree);
            return Util::getUtil()->canBuildSoliderOnTilePosition(mapPoint);
        case kDragResource:
            Util::getUtil()->showPointImage(true, PointNode::kResourceFree);
            return Util::getUtil()->canBuildResourceOnTilePosition(mapPoint);
        case kDragSkill:
            // A skill needs no free place, so it can be released anywhere on the map.
            return true;
        default:
            return false;
    }
}

bool GameHUDLayer::isCancelInMove(const fw::Point& worldPoint) {
    // Soldiers and resources cannot be cancelled this way. A skill is cancelled over any skill
    // box, not just over the one it came from.
    if (!dragSprite || kindOf(dragSprite.get()) != kDragSkill) return false;
    return std::any_of(skillBoxes.begin(), skillBoxes.end(),
                       [&](const fw::Sprite* box) { return touches(box, worldPoint); });
}

void GameHUDLayer::ccTouchEnded(fw::Touch* touch) {
    if (!dragSprite) return;
    // Worked out again at the release point, because the last move may have been elsewhere or
    // there may have been none.
    cancelArea = isCancelInMove(touch->getLocation());
    // Must come before endDrag, which drops the sprite whose tag and kind decide what is placed.
    if (!cancelArea) addActorInEnd(dragSprite->getPosition());
    endDrag();
}

void GameHUDLayer::ccTouchCancelled(fw::Touch* touch) {
    if (!dragSprite) return;
    // A cancelled touch (the app went to the background) places nothing.
    util->showPointImage(false, PointNode::kSoldierFree);
    // Both kinds of marker are hidden without asking which one the drag was showing.
    util->showPointImage(false, PointNode::kResourceFree);
    endDrag();
}

void GameHUDLayer::addActorInEnd(const fw::Point& mapPoint) {
    if (!dragSprite) return;
    const int id = dragSprite->getTag();
    switch (kindOf(dragSprite.get())) {
        case kDragResource:
            util->showPointImage(false, PointNode::kResourceFree);
            util->addMyResource(mapPoint, id, mapNodeOf(model->gameLayer));
            break;
        case kDragSoldier:
            util->showPointImage(false, PointNode::kSoldierFree);
            util->addMySolider(mapPoint, id, mapNodeOf(model->gameLayer));
            break;
        case kDragSkill:
            if (MySkillAttribute* skill = generalSkill(model, id)) {
                util->addOneSkill(mapPoint, skill);
                if (fw::ProgressTimer* timer = skillTimer(skill->attrackType)) timer->setPercentage(0);
                if (fw::Sprite* ready = skillReady(skill->attrackType)) ready->setVisible(false);
            }
            break;
        default:
            break;
    }
}

// The drag is over: its pictures leave the map, the clock runs again, the
// placement marker hides and the map takes touches again.
void GameHUDLayer::endDrag() {
    // Both pictures are children of the map, so they are removed from there; clearing the members
    // then gives up the HUD's own references and lets ccTouchBegan accept a new drag.
    if (rangeCircle) rangeCircle->removeFromParentAndCleanup(true);
    if (dragSprite) dragSprite->removeFromParentAndCleanup(true);
    rangeCircle = nullptr;
    dragSprite = nullptr;
    cancelArea = false;
    // Ends the slow motion that ccTouchBegan started, for a drop, a cancelled skill and a
    // cancelled touch alike.
    util->doBackGame();
    if (model->pointerSprite) model->pointerSprite->setVisible(false);
    model->isHudTouching = false;
}
