/*
 * Rolls a column of texts by moving the whole list view, not by scrolling inside it. init reads
 * the version, onEnter collects the texts, measures them and makes a view as tall as their sum,
 * and moveCoordinate then shifts that view. The touch handlers share the touching flag with this
 * timer, which stands still while it is set. Heights stay in design units until they reach the
 * view, and rowHeight serves the column, the cells and the labels alike, so the three agree.
 */
#include "game/screens/help/AboutLayer.h"

#include <algorithm>
#include <cmath>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/kit/LayoutKit.h"
#include "game/online/CCMyComm.h"
#include "platform/input/Touch.h"
#include "platform/scene/Font.h"
#include "platform/scene/Label.h"

namespace {

// The credit rows, in order.
constexpr const char* kAboutKeys[] = {
    "aboutRights",   "aboutRightsDes",  "aboutConnect",     "aboutWebAddr",     "aboutMail",
    "aboutCall",     "aboutPlanners",   "aboutPlanner1",    "aboutPlanner2",    "aboutPlanner3",
    "aboutPlanner4", "aboutProgrammer", "aboutProgrammer1", "aboutProgrammer2", "aboutClipart",
    "aboutClipart1", "aboutClipart2",   "aboutAudio",       "aboutAudio1",      "aboutVersion",
    "versionName",   "aboutPowered"};
constexpr const char* kVersionKey = "versionName";

constexpr float kPlainHeight = 30;
constexpr float kHeadingHeight = 50;
constexpr float kLineBreakExtra = 50;
constexpr float kTextWidth = 420;
constexpr float kTextCentreX = 210;
constexpr float kFontSize = 24;
constexpr float kWrapPadding = 10;  // below the last line of a row that wraps
// Light ink: the rows scroll over the night sky and the dark hills.
constexpr fw::Color3B kHeadingColour{255, 214, 110};
constexpr fw::Color3B kPlainColour{245, 240, 228};

// Puts the version in place of the first %s and leaves other percent signs alone. "V%s" with "1.2"
// gives "V1.2"; a format without %s comes back as it is.
std::string withVersion(const std::string& format, const std::string& version) {
    const std::size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + version + format.substr(at + 2);
}

}  // namespace

// [SECTION] ContentLabelDelegate

ContentLabelDelegate::ContentLabelDelegate() : model_(DataModel::getModel()) {}

void ContentLabelDelegate::setAttr(std::vector<std::string> rows) {
    rows_ = std::move(rows);
}

// The line-break extra is added once, however many breaks there are: a plain row with one is 30 +
// 50 = 80. The wrapped size counts only if larger: text measured 84 high makes a plain row without
// a break max(30, 84 + 10) = 94.
float ContentLabelDelegate::rowHeight(const std::string& text) {
    float h = isHeading(text) ? kHeadingHeight : kPlainHeight;
    if (text.find('\n') != std::string::npos) h += kLineBreakExtra;
    // A row whose text wraps grows to hold every line.
    fw::TextStyle style;
    // Font, size and width must match the label made in cellForRow, or the lines counted here
    // would not be the lines drawn.
    style.fontName = "Arial";
    style.fontSize = kFontSize;
    style.dimensions = fw::Size(kTextWidth, 0);
    fw::TextLayout layout;
    if (layout.layout(text, style) && layout.lineCount() > 1)
        h = std::max(h, std::ceil(layout.textSize().height) + kWrapPadding);
    return h;
}

unsigned ContentLabelDelegate::numberOfCellsInListView(fw::ListView*) {
    return static_cast<unsigned>(rows_.size());
}

fw::Size ContentLabelDelegate::sizeForRow(fw::ListView* list, unsigned row) {
    const float h = row < rows_.size() ? rowHeight(rows_[row]) : kPlainHeight;
    return fw::Size(list->getViewSize().width, h * model_->scale.height);
}

fw::Node* ContentLabelDelegate::cellForRow(fw::ListView* list, unsigned row) {
    fw::Node* cell = fw::Node::create();
    if (row >= rows_.size()) return cell;
    const std::string& text = rows_[row];
    const float h = rowHeight(text);
    cell->setAnchorPoint(fw::Point(0, 0));
    cell->setContentSize(fw::Size(list->getViewSize().width, h * model_->scale.height));
    // The box is in unscaled design units because setScale below resizes the label as a whole;
    // scaling h here would apply the factor twice.
    fw::LabelTTF* label = fw::LabelTTF::create(text, "Arial", kFontSize, fw::Size(kTextWidth, h),
                                               fw::TextAlignment::Center, fw::VerticalTextAlignment::Center);
    if (!label) return cell;
    label->setColor(isHeading(text) ? kHeadingColour : kPlainColour);
    label->setPosition(kTextCentreX * model_->scale.width, cell->getContentSize().height / 2);
    label->setScale(model_->minScale);
    cell->addChild(label, 1);
    return cell;
}

// [SECTION] AboutLayer

AboutLayer* AboutLayer::create() {
    return fw::createWithInit<AboutLayer>();
}

bool AboutLayer::init() {
    if (!MyBaseLayer::init()) return false;
    setTouchMode(fw::TouchMode::OneByOne);
    setTouchPriority(0);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    model->sceneType = kSceneType;
    kit::loadSheets({"image/menu.plist", "image/common.plist"});
    const kit::Factors f = kit::factorsOf(model);
    if (fw::Sprite* background = kit::frameSprite("menu-background.png")) {
        kit::stretchCentred(background, f, model->winSize);
        addChild(background, 1);
    }
    kit::addBackButton(this, kit::Corner::Unscaled, fw::kInvalidTag, fw::menuCallback(util, &Util::doGoBack),
                       12);
    versionCode_ = CCMyComm::getVersionCode();
    versionName_ = CCMyComm::getVersionName();
    return true;
}

void AboutLayer::onEnter() {
    MyBaseLayer::onEnter();
    if (list_) return;
    std::vector<std::string> rows = initLabelArr();
    const float height = getFinalHeight(rows);
    delegate_.setAttr(std::move(rows));
    const fw::Size& s = model->scale;
    list_ = fw::ListView::create(&delegate_, fw::Size(800 * s.width, height * s.height));
    if (!list_) return;
    // The view must not take touches itself: the layer drags the whole view in ccTouchMoved.
    list_->setTouchEnabled(false);
    // Puts the column's top edge at 240, half of the 480 design height: 900 units of text start
    // with the bottom edge at -660.
    list_->setPosition(0, 240 * s.height - height * s.height);
    addChild(list_, 2);
    list_->reloadData();
    schedule(&AboutLayer::moveCoordinate, kRollSeconds);
}

void AboutLayer::onExit() {
    unschedule(&AboutLayer::moveCoordinate);
    MyBaseLayer::onExit();
}

std::vector<std::string> AboutLayer::initLabelArr() const {
    std::vector<std::string> rows;
    const KeyString* strings = KeyString::getKeyString();
    for (const char* key : kAboutKeys) {
        std::string text = strings->getValue(key);
        // The string_view makes this compare characters; two plain pointers would compare
        // addresses. The version goes in before the test for empty text.
        if (std::string_view(key) == kVersionKey) text = withVersion(text, versionName_);
        if (!text.empty()) rows.push_back(std::move(text));
    }
    return rows;
}

float AboutLayer::getFinalHeight(const std::vector<std::string>& rows) {
    float total = 0;
    for (const std::string& row : rows) total += ContentLabelDelegate::rowHeight(row);
    return total;
}

// The position is that of the bottom edge. With 900 units of text at scale 1 it climbs past 480,
// then drops to -900, where the column's top just touches the screen's bottom edge.
void AboutLayer::moveCoordinate(float) {
    if (touching || !list_) return;
    const float y = list_->getPosition().y + model->scale.height;
    // Once the whole column has left the top, it comes back from below.
    list_->setPositionY(y > 480 * model->scale.height ? -list_->getContentSize().height : y);
}

bool AboutLayer::ccTouchBegan(fw::Touch*) {
    // Returning true claims the touch, which brings its later moves and its end to this layer.
    touching = true;
    return true;
}

void AboutLayer::ccTouchMoved(fw::Touch* touch) {
    if (!list_ || !touch) return;
    const float dy = touch->getLocation().y - touch->getPreviousLocation().y;
    list_->setPositionY(list_->getPosition().y + dy);
}

void AboutLayer::ccTouchEnded(fw::Touch*) {
    touching = false;
}

void AboutLayer::ccTouchCancelled(fw::Touch*) {
    // A touch the system takes away gets no ccTouchEnded, so without this the roll would stay
    // stopped.
    touching = false;
}
