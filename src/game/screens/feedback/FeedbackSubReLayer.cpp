/*
 * Shows one feedback and its replies as a conversation and lets the player add to it. Rows are
 * built from the database by loadData, while submitCallback appends a temporary row carrying the
 * waiting text as its time. A good answer is stored and the rows are reloaded; a failed one makes
 * notSent remove the waiting row and put its text back in the field. The layer is its own list
 * delegate, so rows_ must be current before each reload.
 */
#include "game/screens/feedback/FeedbackSubReLayer.h"

#include "game/online/CCHttpResponse.h"
#include "game/online/DisplayText.h"
#include "game/online/FeedbackDb.h"
#include "game/online/FeedbackXmlParase.h"
#include "game/online/OnlineRequests.h"
#include "game/online/UserLogUtil.h"
#include "platform/base/Log.h"
#include "platform/scene/Label.h"

namespace {

// Also the mark by which notSent recognises a waiting row, so what submitCallback writes and what
// notSent compares must stay the same.
constexpr const char* kPendingTime = "submit...";
constexpr const char* kNotSentKey = "tipNotSent";
constexpr const char* kMakerId = "0";
constexpr float kBubbleWidth = 400;
constexpr float kContentSize = 40;
constexpr float kTimeSize = 16;
constexpr std::size_t kTimeChars = 40;
// The list's top is at 170 + 221 = 391, the design height from which buildChrome places the
// heading, so changing one value calls for checking the other.
constexpr float kListY = 170;
constexpr float kListHeight = 221;
// The chat box: its centre at design (400, 46), like the bottom bar.
constexpr float kBarY = 46;
// The chat box is 59 points high inside: two whole lines of this size
// (one line of the write screen's 40 would leave half a second one).
constexpr float kFieldFontSize = 24;
constexpr fw::Color3B kPlayerColour{40, 30, 20};
constexpr fw::Color3B kMakerColour{20, 60, 130};
constexpr fw::Color3B kTimeColour{70, 62, 54};

}  // namespace

FeedbackSubReLayer* FeedbackSubReLayer::create(const std::string& fbid) {
    auto* layer = new FeedbackSubReLayer();
    // Set before init and long before onEnter, whose loadData looks the conversation up by this
    // id.
    layer->fbid_ = fbid;
    if (!layer->init()) {
        // The layer has not been given to the autorelease pool yet, so on failure it is deleted
        // directly.
        delete layer;
        return nullptr;
    }
    return fw::autoreleased(layer);
}

// Gives the centre of a bubble 400 wide. The maker's is 750 - 200 = 550, spanning 350 to 750; the
// player's is 50 + 200 = 250, spanning 50 to 450.
float FeedbackSubReLayer::bubbleX(const FeedbackReDetail& row) {
    return row.from_id == kMakerId ? 750 - kBubbleWidth / 2 : 50 + kBubbleWidth / 2;
}

void FeedbackSubReLayer::onEnter() {
    FeedbackScreen::onEnter();
    if (built_) return;
    built_ = true;
    buildChrome("feedback/landscape/feedback-reply.png",
                fw::menuCallback(this, &FeedbackSubReLayer::toMyFbCallback));
    // Created before loadData, which ends by reloading this list and scrolling it.
    list_ = addList(this, kListY, kListHeight);
    if (fw::Sprite* bar = fw::Sprite::create("feedback/landscape/feedback_bottom_bg.png")) {
        bar->setScaleX(xFactor_);
        bar->setScaleY(yFactor_);
        bar->setPosition(getLocation(400, kBarY));
        addChild(bar, 2);
    }
    buildField("feedback/landscape/feedback_chatbox.png", kBarY, fw::Size(20, 21), kFieldFontSize, 6);
    addButton("feedback/landscape/feedback_submit_up.png", "feedback/landscape/feedback_submit_down.png",
              true, fw::Point(718, kBarY), false,
              fw::menuCallback(this, &FeedbackSubReLayer::submitCallback));
    loadData();
    checkNetwork();
}

void FeedbackSubReLayer::loadData() {
    // Rebuilding from nothing means a stored reply takes the place of its waiting row instead of
    // appearing twice.
    rows_.clear();
    if (const fw::RefPtr<Feedback> f = feedbackDb_->findFeedback(fbid_)) {
        auto row = fw::RefPtr<FeedbackReDetail>::adopt(new FeedbackReDetail());
        // Marks the opening message, which notSent passes over whatever its time text says.
        row->kind = FeedbackReDetail::kFeedback;
        row->id = f->id;
        // Any value other than kMakerId puts the row on the player's side with the player's
        // colour.
        row->from_id = "1";
        row->content = f->content;
        row->create_time = f->create_time;
        rows_.pushBack(row.get());
    }
    for (const FeedbackRe* re : feedbackDb_->listFeedbackRes(fbid_)) {
        auto row = fw::RefPtr<FeedbackReDetail>::adopt(new FeedbackReDetail());
        row->id = re->id;
        row->from_id = re->from_id;
        row->content = re->content;
        row->create_time = re->create_time;
        rows_.pushBack(row.get());
    }
    showLast();
}

void FeedbackSubReLayer::showLast() {
    if (!list_) return;
    // Must come before the heights are compared, so that the container is measured with the new
    // rows.
    list_->reloadData();
    // The newest message at the bottom of the view once the rows are taller
    // than it (a short conversation stays at the top).
    const fw::Node* container = list_->getContainer();
    if (container && container->getContentSize().height > list_->getViewSize().height)
        list_->setContentOffset(list_->maxContainerOffset());
}

void FeedbackSubReLayer::submitCallback(fw::Ref*) {
    if (!field_) return;
    const std::string content = field_->getString();
    // Refused text returns before clearField and stays in the box. Empty text skips the sending
    // and just closes the keyboard.
    if (!content.empty() && !sendable(content)) return;
    if (!content.empty()) {
        OnlineRequests::reFeedback(fbid_, content, this,
                                   httpresponse_selector(&FeedbackSubReLayer::getDataCallback));
        auto row = fw::RefPtr<FeedbackReDetail>::adopt(new FeedbackReDetail());
        row->from_id = UserLogUtil::instance()->getUser()->id;
        row->content = content;
        row->create_time = kPendingTime;
        // The row is shown at once, without waiting for the service, and has no id because nothing
        // has been stored.
        rows_.pushBack(row.get());
        showLast();
    }
    clearField();
}

void FeedbackSubReLayer::getDataCallback(fw::Ref*, void* data) {
    auto* response = static_cast<CCHttpResponse*>(data);
    AnswerState state = answerStateOf(response);
    if (state == AnswerState::Answered) {
        const std::string text = response->bodyText();
        FeedbackReXmlParase* parsed = FeedbackReXmlParase::parseWithStr(text.data(), text.size());
        if (parsed && parsed->getLast()) {
            // Stored whether or not the screen is still running, so the reply is there the next
            // time the conversation is opened.
            FeedbackDb::instance()->insertFeedbackRe(*parsed->getLast());
        } else if (parsed) {
            // The state stays Answered here, so an XML answer without a message is not reported as
            // a failure.
            FW_LOGD("Feedback", "the reply answer holds no message (%zu bytes)", text.size());
        } else {
            FW_LOGD("Feedback", "the reply answer is not XML (%zu bytes): not sent", text.size());
            state = AnswerState::Unreadable;
        }
    }
    if (state == AnswerState::Answered) {
        // loadData reads the database, so it has to follow the insert above; a screen that has
        // been left has no list to refresh.
        if (isRunning()) loadData();
        return;
    }
    notSent(state);
}

void FeedbackSubReLayer::notSent(AnswerState state) {
    // The oldest message still waiting is the one this answer was for.
    std::string text;
    // New rows are appended at the end, so searching from the front finds the oldest waiting one.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const FeedbackReDetail* row = rows_.at(i);
        if (row->kind == FeedbackReDetail::kFeedback || row->create_time != kPendingTime) continue;
        // Copied before erase, which may release the row that holds the text. The loop then stops,
        // because the later indexes have shifted.
        text = row->content;
        rows_.erase(i);
        break;
    }
    if (!isRunning()) return;
    showLast();
    if (field_ && !text.empty()) {
        // Back in the box, before anything typed since.
        const std::string typed = field_->getString();
        // If "hello" failed and "more" has been typed since, the box then holds "hello more".
        field_->setString(typed.empty() ? text : text + " " + typed);
    }
    showTip(state == AnswerState::Unreadable ? kNotSentKey : answerTipKey(state));
}

void FeedbackSubReLayer::toMyFbCallback(fw::Ref*) {
    // Null, because there is no new submission for the list to show.
    FeedbackScreen::openList(nullptr);
}

// [SECTION] list

unsigned FeedbackSubReLayer::numberOfCellsInListView(fw::ListView*) {
    return static_cast<unsigned>(rows_.size());
}

fw::Node* FeedbackSubReLayer::makeRow(unsigned row) const {
    const FeedbackReDetail* r = rows_.at(row);
    // An empty node instead of null, since sizeForRow uses the result without checking it.
    if (!r) return fw::Node::create();
    const bool maker = r->from_id == kMakerId;
    std::vector<fw::LabelTTF*> parts = {
        wrappedLabel(DisplayText::clean(r->content, DisplayText::kMessageChars, true), kBubbleWidth,
                     kContentSize, maker ? kMakerColour : kPlayerColour),
        wrappedLabel(DisplayText::clean(r->create_time, kTimeChars), kBubbleWidth, kTimeSize, kTimeColour)};
    return stackRow(parts, bubbleX(*r), maker ? fw::TextAlignment::Right : fw::TextAlignment::Left);
}

fw::Node* FeedbackSubReLayer::cellForRow(fw::ListView*, unsigned row) {
    return makeRow(row);
}

fw::Size FeedbackSubReLayer::sizeForRow(fw::ListView*, unsigned row) {
    // Builds the complete row just to measure it, since the height depends on how the text wraps.
    // Sharing makeRow with cellForRow keeps the measured and displayed heights equal.
    return makeRow(row)->getContentSize();
}
