/*
 * Builds the level select screen and handles its taps. init() makes the scroll view first, then
 * the map picture as its container, then calls initLevelButton(), which hangs icons, stars,
 * numbers and path pieces on the map, so they scroll and scale with it. Each icon carries its
 * LevelData as user object; selectDiffcty() reads it back to learn which level was tapped, opens
 * the difficulty dialog and stores the level in the model.
 */
#include "game/screens/level/LevelLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"
#include "game/records/LevelData.h"
#include "game/screens/level/DifficultySelectDialog.h"
#include "platform/base/Log.h"

namespace {

constexpr int kStarSlots = 3;
// In map points, from the last icon's left edge to the sign's left edge; see addWaitMore().
constexpr float kWaitMoreGap = 118;
constexpr float kNumberSize = 22;

}  // namespace

LevelLayer* LevelLayer::create() {
    return fw::createWithInit<LevelLayer>();
}

bool LevelLayer::init() {
    if (!MyBaseLayer::init()) return false;
    model->sceneType = kSceneType;
    kit::loadSheets({"image/level.plist", "image/common.plist", "image/menu.plist"});
    const kit::Factors f = kit::factorsOf(model);

    scrollView_ = LevelScrollView::create(model->winSize, nullptr);
    if (!scrollView_) return false;
    scrollView_->setDirection(fw::ScrollViewDirection::Horizontal);
    addChild(scrollView_);
    map_ = kit::frameSprite("level-background.png");
    if (map_) {
        // One factor for both axes keeps the painting's proportions. The children are placed in
        // unscaled map coordinates and inherit this scale. Without the picture the screen still
        // opens, but with no icons.
        map_->setScale(f.scale.height);
        scrollView_->setContainer(map_);
    }
    kit::addBackButton(this, kit::Corner::Unscaled, fw::kInvalidTag, fw::menuCallback(util, &Util::doGoBack),
                       2);
    initLevelButton();
    setTouchEnabled(false);
    return true;
}

// The number of icons is levels passed plus one, held within 1..15 and then cut to the records
// that exist. With 0 passed, one icon shows; with 15 passed, 16 is brought back to 15. Needs map_,
// so it runs after the map is created.
void LevelLayer::initLevelButton() {
    if (!map_) return;
    int count = model->passedHurdle + 1;
    if (count < 1 || count > kLevelCount) {
        FW_LOGD("Level", "%d levels passed: showing %d icons", model->passedHurdle,
                std::clamp(count, 1, kLevelCount));
        count = std::clamp(count, 1, kLevelCount);
    }
    if (static_cast<int>(model->levels.size()) < count) {
        FW_LOGW("Level", "only %zu level slots for %d icons", model->levels.size(), count);
        count = static_cast<int>(model->levels.size());
    }
    for (int i = 0; i < count; ++i) {
        LevelData* record = model->levels.at(static_cast<std::size_t>(i));
        // A skipped record or icon adds no entry to iconPoints_, so the final iconCount_ can be
        // lower than count.
        if (!record) continue;
        fw::MenuItemSprite* icon = kit::frameButton("level-icon.png", "level-iconpress.png",
                                                    fw::menuCallback(this, &LevelLayer::selectDiffcty));
        if (!icon) continue;
        // selectDiffcty() gets the level from this record, not from a tag or position.
        icon->setUserObject(record);
        icon->setAnchorPoint(fw::Point(0, 0));
        // The icon sits at its menu's origin with a bottom-left anchor, so the menu's position is
        // the icon's lower-left corner on the map.
        icon->setPosition(0, 0);
        fw::Menu* menu = fw::Menu::createWithItem(icon);
        if (!menu) continue;
        const fw::Point at(static_cast<float>(record->iconPosition[0]),
                           static_cast<float>(record->iconPosition[1]));
        menu->setPosition(at);
        map_->addChild(menu, 2, i);
        iconPoints_.push_back(at);
        addStars(icon, record->result ? record->result->star : 0);
        addNumber(icon, record->level);
        // Piece i joins icon i to icon i + 1, counted from 1, so the first icon brings none.
        // Pieces lie at z 1, beneath the menus at z 2.
        if (i > 0) addWay(i);
        if (i == kLevelCount - 1) addWaitMore();
    }
    iconCount_ = static_cast<int>(iconPoints_.size());
}

// Draws three slots in a row along the icon's top edge, filled ones first: 2 stars give star,
// star, empty box. Slot j starts j picture widths from the icon's left edge.
void LevelLayer::addStars(fw::Node* icon, int stars) {
    if (stars < 0 || stars > kStarSlots) {
        FW_LOGD("Level", "a stored star count of %d is shown as %d", stars, std::clamp(stars, 0, kStarSlots));
        stars = std::clamp(stars, 0, kStarSlots);
    }
    const float iconHeight = icon->getContentSize().height;
    for (int j = 0; j < kStarSlots; ++j) {
        fw::Sprite* star = kit::frameSprite(j < stars ? "level-star.png" : "level-starbox.png");
        if (!star) return;  // the remaining stars of this icon are skipped
        star->setAnchorPoint(fw::Point(0, 0));
        star->setPosition(j * star->getContentSize().width, iconHeight);
        icon->addChild(star);
    }
}

void LevelLayer::addNumber(fw::Node* icon, int level) {
    // White figures on the icon's lower right, clear of its flag.
    const fw::Size size = icon->getContentSize();
    const fw::Point at(size.width * 0.74f, size.height * 0.28f);
    const std::string text = std::to_string(level);
    fw::LabelTTF* number = fw::LabelTTF::create(text, "Arial", kNumberSize);
    number->setColor(fw::colors::white);
    number->setPosition(at);
    icon->addChild(number, 2, kNumberTag);
}

void LevelLayer::addWay(int piece) {
    if (piece < 1 || piece >= kLevelCount) return;
    // The longest name, "level-way14.png", takes 16 bytes with its terminator.
    char name[24];
    std::snprintf(name, sizeof name, "level-way%d.png", piece);
    fw::Sprite* way = kit::frameSprite(name);
    if (!way) return;
    way->setAnchorPoint(fw::Point(0, 0));
    way->setPosition(static_cast<float>(kWayPositions[piece - 1][0]),
                     static_cast<float>(kWayPositions[piece - 1][1]));
    map_->addChild(way, 1, kWayTagBase + piece);
}

// Runs only when the fifteenth icon has been added.
void LevelLayer::addWaitMore() {
    fw::Sprite* sign = kit::frameSprite("level-waitmore.png", kit::Naming::Localised);
    if (!sign) return;
    const float lastIconX = static_cast<float>(DataModel::levelPositionArray[kLevelCount - 1][0]);
    // Half the sign's width is added because x gives its middle, which leaves the gap clear to the
    // sign's left edge.
    sign->setPosition(lastIconX + kWaitMoreGap + sign->getContentSize().width / 2 * model->scale.width,
                      map_->getContentSize().height / 2);
    map_->addChild(sign, 1, kWaitMoreTag);
}

void LevelLayer::selectDiffcty(fw::Ref* sender) {
    auto* icon = dynamic_cast<fw::Node*>(sender);
    if (!icon) return;
    auto* record = dynamic_cast<LevelData*>(icon->getUserObject());
    if (!record) return;
    // The range matters later: the loading screen builds the map sheet's name from currentLevel.
    if (record->level < 1 || record->level > kLevelCount) {
        FW_LOGW("Level", "level slot holds level %d: ignored", record->level);
        return;
    }
    genDiffctyDialog();
    model->currentLevel = record->level;
}

void LevelLayer::genDiffctyDialog() {
    DifficultySelectDialog* dialog = DifficultySelectDialog::create();
    if (!dialog) return;
    const fw::Size box = dialog->getContentSize();
    const fw::Size& win = model->winSize;
    // Subtracting half the scaled box centres it from its lower-left corner. For a box 440 wide in
    // an 800 wide window at scale 1, x is 400 - 220 = 180.
    dialog->setPosition(win.width / 2 - box.width / 2 * model->scale.width,
                        win.height / 2 - box.height / 2 * model->scale.height);
    addChild(dialog, 2);
}

void LevelLayer::keyBackClicked() {
    // The dialog is found by its tag, so the first press closes it and a second one leaves the
    // screen.
    if (fw::Node* dialog = getChildByTag(DifficultySelectDialog::kTag)) {
        dialog->removeFromParentAndCleanup(true);
        return;
    }
    util->doGoBack(nullptr);
}
