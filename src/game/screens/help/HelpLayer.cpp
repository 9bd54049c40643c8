/*
 * Acts as delegate of its own list view, with one screen-sized cell per page, and keeps arrows and
 * dots in step with it. init loads the sheets before making the sprites, then builds pager, arrows
 * and dots. The arrows only ask the pager to scroll; currentPage_ is written in didScrollToRow
 * alone, which also refreshes the arrows and the marker.
 */
#include "game/screens/help/HelpLayer.h"

#include <cstdio>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"

namespace {

constexpr float kDotSpacing = 20;
constexpr float kDotHeight = 50;
constexpr float kCaptionGap = 2;  // between the picture's top and its caption

// Pages count from 0 but frame names from 1: page 0 with "help-bg (%u).png" gives "help-bg
// (1).png". The pattern must hold exactly one %u, and a name longer than 31 characters is cut.
std::string pageFrame(const char* pattern, unsigned page) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, page + 1);
    return name;
}

}  // namespace

HelpLayer* HelpLayer::create() {
    return fw::createWithInit<HelpLayer>();
}

bool HelpLayer::init() {
    if (!MyBaseLayer::init()) return false;
    model->sceneType = kSceneType;
    kit::loadSheets({kHelpSheet, "image/common.plist"});

    pager_ = fw::ListView::create(this, model->winSize, fw::ScrollViewDirection::Horizontal);
    if (!pager_) return false;
    pager_->setDefaultCellSize(model->winSize);
    pager_->setPagingEnabled(true);
    addChild(pager_, 2);
    // This comes before pages_ is set below, so a page count asked for here relies on the initial
    // value in the class.
    pager_->reloadData();

    addArrows();
    kit::addBackButton(this, kit::Corner::Unscaled, kSceneType, fw::menuCallback(util, &Util::doGoBack), 2);
    pages_ = kPages;
    initGuides(pages_);
    checkVisible();
    return true;
}

void HelpLayer::addArrows() {
    const kit::Factors f = kit::factorsOf(model);
    left_ = kit::frameButton("help-left-normal.png", "help-left-press.png",
                             fw::menuCallback(this, &HelpLayer::onLeftClick));
    right_ = kit::frameButton("help-right-normal.png", "help-right-press.png",
                              fw::menuCallback(this, &HelpLayer::onRightClick));
    fw::Menu* arrows = fw::Menu::create();
    if (!arrows) return;
    arrows->setPosition(model->winSize.width / 2, model->winSize.height / 2);
    addChild(arrows, 2);
    for (auto [arrow, side] : {std::pair{left_, -1.0f}, std::pair{right_, 1.0f}}) {
        if (!arrow) continue;
        arrow->setScale(f.minScale);
        // Half the arrow plus a margin of 4. On a screen 800 wide at scale 1, a 40 wide arrow gets
        // inset 24 and sits 376 to either side of the menu's origin, the screen's centre.
        const float inset = (arrow->getContentSize().width / 2 + 4) * f.scale.width;
        arrow->setPosition(side * (model->winSize.width / 2 - inset), 0);
        arrows->addChild(arrow);
    }
}

void HelpLayer::initGuides(int count) {
    const kit::Factors f = kit::factorsOf(model);
    const float step = kDotSpacing * f.scale.width;
    // Centres the row: a width of 800 at scale 1 with 3 dots gives step 20 and start 370. The half
    // step in the loop puts each dot in the middle of its share, at 380, 400 and 420.
    const float start = (model->winSize.width - step * static_cast<float>(count)) / 2;
    const float y = kDotHeight * f.scale.height;
    for (int i = 1; i <= count; ++i) {
        fw::Sprite* dot = kit::frameSprite("help-guide-normal.png");
        if (!dot) continue;
        dot->setPosition(start + (static_cast<float>(i) - 0.5f) * step, y);
        dot->setScale(f.minScale);
        addChild(dot, 2);
        dots_.push_back(dot);
    }
    marker_ = kit::frameSprite("help-guide-select.png");
    if (!marker_) return;
    marker_->setPosition(start + step / 2, y);
    marker_->setScale(f.minScale);
    addChild(marker_, 2);
}

void HelpLayer::checkVisible() {
    if (left_) left_->setVisible(currentPage_ != 0);
    if (right_) right_->setVisible(currentPage_ != pages_ - 1);
}

void HelpLayer::onLeftClick(fw::Ref*) {
    // The test must come before the cast, as page -1 would turn into a huge unsigned row.
    if (currentPage_ > 0) pager_->scrollToRow(static_cast<unsigned>(currentPage_ - 1), false);
}

void HelpLayer::onRightClick(fw::Ref*) {
    if (currentPage_ < pages_ - 1) pager_->scrollToRow(static_cast<unsigned>(currentPage_ + 1), false);
}

unsigned HelpLayer::numberOfCellsInListView(fw::ListView*) {
    return static_cast<unsigned>(pages_);
}

fw::Size HelpLayer::sizeForRow(fw::ListView*, unsigned) {
    return model->winSize;
}

fw::Node* HelpLayer::cellForRow(fw::ListView* list, unsigned row) {
    fw::Node* cell = fw::Node::create();
    cell->setAnchorPoint(fw::Point(0, 0));
    const fw::Size size = list->getViewSize();
    cell->setContentSize(size);
    const fw::Point middle(size.width / 2, size.height / 2);
    fw::Sprite* page = kit::frameSprite(pageFrame("help-bg (%u).png", row));
    fw::Sprite* caption = kit::frameSprite(pageFrame("help-word (%u).png", row), kit::Naming::Localised);
    if (page) {
        page->setScale(model->minScale);
        page->setPosition(middle);
        cell->addChild(page);
    }
    if (caption) {
        // Above the picture, in the free band under the screen's top edge,
        // so that it covers nothing it explains.
        const float pictureHalf = page ? page->getContentSize().height / 2 : 0;
        const float captionHalf = caption->getContentSize().height / 2;
        caption->setScale(model->minScale);
        // The offset is summed unscaled and scaled once: a 300 high picture and a 40 high caption
        // give 150 + 20 + 2 = 172 above the middle at scale 1. Without a picture the caption
        // stands just above the middle.
        caption->setPosition(middle.x, middle.y + (pictureHalf + captionHalf + kCaptionGap) * model->minScale);
        cell->addChild(caption);
    }
    return cell;
}

void HelpLayer::didClickRow(fw::ListView*, unsigned) {}

void HelpLayer::didScrollToRow(fw::ListView*, unsigned row) {
    if (row >= static_cast<unsigned>(pages_)) return;
    currentPage_ = static_cast<int>(row);
    checkVisible();
    // The marker takes the dot's x and keeps the height it got in initGuides.
    if (marker_ && row < dots_.size()) marker_->setPositionX(dots_[row]->getPosition().x);
}

void HelpLayer::onExit() {
    MyBaseLayer::onExit();
    // Only the help sheet is released; image/common.plist, loaded with it in init, serves other
    // screens too.
    kit::releaseSheet(kHelpSheet, "help-guide-normal.png");
}
