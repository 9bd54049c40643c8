/*
 * Builds the frame common to the feedback screens and handles their field, keyboard, tips and list
 * rows. A derived screen calls buildChrome first, because it creates the button menu that
 * addButton needs and the tip label that the network, answer and text checks write to. Answers
 * pass through answerText, which yields the body or shows a tip. One static table of functions
 * lets screens open each other without including each other.
 */
#include "game/screens/feedback/FeedbackScreen.h"

#include <algorithm>

#include "game/app/Util.h"
#include "game/data/KeyString.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/StoneSystemUtil.h"
#include "platform/base/Log.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/scene/Label.h"

namespace {

constexpr const char* kBackground = "feedback/landscape/feedback_bg.png";
constexpr const char* kTitleBar = "feedback/landscape/feedback_title_bg.png";
constexpr const char* kBackUp = "feedback/landscape/feedback_back_up.png";
constexpr const char* kBackDown = "feedback/landscape/feedback_back_down.png";
constexpr float kHeadingBase = 391;
constexpr float kBackX = 24;
constexpr float kBackY = 14;
constexpr const char* kFieldFont = "Thonburi";
constexpr const char* kPlaceholderKey = "inputFeed";
constexpr const char* kNoNetworkKey = "tipNoNetWork";
constexpr const char* kControlCharsKey = "tipControlChars";
// Above the chrome at 1 to 4 and the list at 5; a field's z comes from the caller and has to stay
// below this for tips to show over it.
constexpr int kTipZ = 20;
constexpr fw::Color3B kFieldColour{40, 30, 20};

fw::Sprite* picture(const char* file, bool localised) {
    return fw::Sprite::create(localised ? Util::getInternationalName(file) : std::string(file));
}

}  // namespace

// [SECTION] navigation

namespace {

// A static inside a function is created on first use, so the table exists even when another source
// file's static initialiser calls setNavigation before this file's own statics are set up.
FeedbackScreen::Navigation& navigation() {
    static FeedbackScreen::Navigation table;
    return table;
}

}  // namespace

bool FeedbackScreen::setNavigation(const Navigation& table) {
    navigation() = table;
    return true;
}

void FeedbackScreen::openWriting() {
    if (!navigation().openWriting) {
        FW_LOGW("Feedback", "the writing screen cannot be opened: no navigation set");
        return;
    }
    navigation().openWriting();
}

void FeedbackScreen::openList(Feedback* pending) {
    if (!navigation().openList) {
        FW_LOGW("Feedback", "the feedback list cannot be opened: no navigation set");
        return;
    }
    navigation().openList(pending);
}

void FeedbackScreen::buildChrome(const char* heading, fw::MenuCallback back) {
    if (fw::Sprite* bg = picture(kBackground, false)) {
        // Width and height are scaled separately so the picture fills the window exactly, even if
        // that distorts it: an 800 wide picture in a 1600 wide window gets a horizontal scale of
        // 2.
        bg->setScaleX(winSize_.width / bg->getContentSize().width);
        bg->setScaleY(winSize_.height / bg->getContentSize().height);
        bg->setPosition(getScreenCenter());
        addChild(bg, 1);
    }
    // The bar's picture carries its words, so it comes in the player's language.
    if (fw::Sprite* bar = picture(kTitleBar, true)) {
        bar->setScaleX(xFactor_);
        bar->setScaleY(yFactor_);
        // Half the scaled height is taken off the window's height, which puts the bar's top edge
        // exactly at the top of the window.
        bar->setPosition(400 * xFactor_, winSize_.height - bar->getContentSize().height * yFactor_ / 2);
        addChild(bar, 2);
    }
    // Has to exist before the first addButton call, which gives up and returns null without a
    // menu.
    buttons_ = fw::Menu::create();
    buttons_->setPosition(getScreenZero());
    addChild(buttons_, 3);
    addButton(kBackUp, kBackDown, false, fw::Point(kBackX, kBackY), true, std::move(back));
    if (fw::Sprite* title = picture(heading, true)) {
        title->setScale(minScale_);
        // A heading picture 40 high is centred at design y 20 + 391 = 411.
        title->setPosition(400 * xFactor_, (title->getContentSize().height / 2 + kHeadingBase) * yFactor_);
        addChild(title, 4);
    }
    tip_ = kit::addHint(this, "", kTipZ);
}

fw::MenuItemSprite* FeedbackScreen::addButton(const char* normal, const char* pressed, bool localised,
                                              fw::Point at, bool corner, fw::MenuCallback callback) {
    fw::Sprite* up = picture(normal, localised);
    // A missing normal picture means no button at all, so callers that use the result must expect
    // null.
    if (!up || !buttons_) return nullptr;
    fw::MenuItemSprite* item =
        fw::MenuItemSprite::create(up, picture(pressed, localised), nullptr, std::move(callback));
    if (!item) return nullptr;
    item->setScale(minScale_);
    const fw::Size size = item->getContentSize();
    // Converts a corner position to the centre that setPosition is given. A 100 x 60 picture with
    // its corner at (24, 14) gets its centre at (74, 44), before scaling to the window.
    const fw::Point offset = corner ? fw::Point(size.width / 2, size.height / 2) : fw::Point(0, 0);
    item->setPosition(getLocation(at.x + offset.x, at.y + offset.y));
    buttons_->addChild(item);
    return item;
}

void FeedbackScreen::buildField(const char* box, float boxY, const fw::Size& inset, float fontSize, int z) {
    fw::Sprite* frame = picture(box, false);
    // Used when the box picture is missing, so the player can still type: with an inset of 10 x 10
    // the field is then 590 x 190.
    fw::Size boxSize(600, 200);
    if (frame) {
        boxSize = frame->getContentSize();
        frame->setScaleX(xFactor_);
        frame->setScaleY(yFactor_);
        frame->setPosition(getLocation(400, boxY));
        addChild(frame, z);
    }
    const std::string placeholder = KeyString::getKeyString()->getValue(kPlaceholderKey);
    field_ = CCMyTextFiledTTF::textFieldWithPlaceHolder(
        placeholder.c_str(), getSize(boxSize.width - inset.width, boxSize.height - inset.height),
        fw::TextAlignment::Left, kFieldFont, fontSize * minScale_);
    if (!field_) return;
    field_->setColor(kFieldColour);
    field_->setDelegate(this);
    field_->setPosition(getLocation(400, boxY));
    addChild(field_, z);
    // Makes the field the node that taps are tested against before onClickTrackNode is called.
    setTrackNode(field_);
}

fw::ListView* FeedbackScreen::addList(fw::ListViewDelegate* delegate, float y, float height) {
    fw::ListView* list = fw::ListView::create(delegate, fw::Size(winSize_.width, height * yFactor_));
    if (!list) return nullptr;
    list->setPosition(0, y * yFactor_);
    addChild(list, 5);
    return list;
}

void FeedbackScreen::onClickTrackNode(bool inside) {
    // field_ stays null on a screen that has built no field, or whose field could not be created.
    if (!field_) return;
    if (inside) {
        field_->attachWithIME();
    } else {
        field_->detachWithIME();
    }
}

void FeedbackScreen::clearField() {
    if (!field_) return;
    field_->setString("");
    field_->detachWithIME();
}

void FeedbackScreen::onExit() {
    // The keyboard belongs to this screen's field; it closes with it.
    if (field_ && field_->isAttachedWithIME()) field_->detachWithIME();
    // The base class leaves last, after the field has let go of the keyboard.
    KeyboardNotificationLayer::onExit();
}

std::string FeedbackScreen::answerText(const CCHttpResponse* response) {
    const AnswerState state = answerStateOf(response);
    if (state == AnswerState::Answered) return response->bodyText();
    // An answer can arrive after the player has left, and then no tip is shown; the caller gets an
    // empty string either way.
    if (isRunning()) showAnswerTip(state);
    return {};
}

void FeedbackScreen::showAnswerTip(AnswerState state) {
    // A state without a tip gives a null key, and nothing is shown.
    if (const char* key = answerTipKey(state)) showTip(key);
}

void FeedbackScreen::showTip(const char* key) {
    kit::showHint(tip_, KeyString::getKeyString()->getValue(key));
}

void FeedbackScreen::showNoNetwork() {
    showTip(kNoNetworkKey);
}

// An empty text passes, since it holds no control character; callers test for emptiness
// themselves.
bool FeedbackScreen::sendable(const std::string& text) {
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes of UTF-8 letters are negative and would count as below 0x20.
        // Byte 0xC3 would read as -61 and be refused; as unsigned it is 195 and passes. Tabs (9)
        // and line breaks (10) are refused.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    if (control) showTip(kControlCharsKey);
    return !control;
}

void FeedbackScreen::checkNetwork() {
    // Any status other than 1 is treated as offline.
    if (StoneSystemUtil::getNetStatus() != 1) showNoNetwork();
}

fw::LabelTTF* FeedbackScreen::wrappedLabel(const std::string& text, float width, float fontSize,
                                           const fw::Color3B& colour) const {
    // The label's own layout gives the height: the dialogs' line-count rule
    // counts a line more than the text needs (and punctuation as full
    // width), which left tall empty rows.
    fw::LabelTTF* label = fw::LabelTTF::create(text, "Arial", fontSize * minScale_,
                                               fw::Size(width * xFactor_, 0), fw::TextAlignment::Left);
    if (label) label->setColor(colour);
    return label;
}

fw::Node* FeedbackScreen::stackRow(const std::vector<fw::LabelTTF*>& parts, float centreX,
                                   fw::TextAlignment alignment) const {
    constexpr float kGap = 5;
    fw::Node* cell = fw::Node::create();
    cell->setAnchorPoint(fw::Point(0, 0));
    // Starts with one gap, then each part adds its height and another gap. With a factor of 1,
    // parts 48 and 20 high give 5 + 53 + 25 = 83.
    float height = kGap * yFactor_;
    for (const fw::LabelTTF* part : parts)
        height += part ? part->getContentSize().height + kGap * yFactor_ : 0;
    cell->setContentSize(fw::Size(winSize_.width, height));
    // Parts are placed from the top down. In the 83 high row the first hangs from 78 and the
    // second from 78 - 53 = 25, ending at 5, which leaves the last gap below it.
    float top = height - kGap * yFactor_;
    for (fw::LabelTTF* part : parts) {
        if (!part) continue;
        // Anchored at the middle of the top edge, so the position set below is the part's top,
        // whatever its height.
        part->setAnchorPoint(fw::Point(0.5f, 1));
        part->setHorizontalAlignment(alignment);
        part->setPosition(centreX * xFactor_, top);
        cell->addChild(part);
        top -= part->getContentSize().height + kGap * yFactor_;
    }
    return cell;
}
