/*
 * Builds the rows of the feedback list from feedbackDb_ and keeps them in step with one submission
 * that may not be stored yet. onEnter builds the screen once and calls updateList, which reads the
 * stored feedbacks, decides whether the pending one still needs its own row, fills unread_ and
 * reloads the list view; the view then calls back for the count, sizes and cells. rows_ and
 * unread_ are parallel, so they are rebuilt together.
 */
#include "game/screens/feedback/MyFeedbackLayer.h"

#include "game/online/CCMyComm.h"
#include "game/online/DisplayText.h"
#include "game/online/FeedbackDb.h"
#include "game/screens/feedback/FeedbackSubReLayer.h"
#include "platform/app/Director.h"
#include "platform/scene/Label.h"
#include "platform/scene/Scene.h"

namespace {

constexpr float kBoxWidth = 700;
constexpr float kContentSize = 40;
constexpr float kUnreadSize = 20;
constexpr float kTimeSize = 16;
constexpr std::size_t kTimeChars = 40;
constexpr float kListY = 75;
constexpr float kListHeight = 316;
// A row shows the start of a long feedback; its conversation shows it whole.
constexpr std::size_t kPreviewChars = 140;
constexpr fw::Color3B kContentColour{40, 30, 20};
constexpr fw::Color3B kUnreadColour{140, 20, 10};
constexpr fw::Color3B kTimeColour{70, 62, 54};

// Looks only at the first child of the running scene; null when there is no scene, it is empty or
// another kind of layer stands there.
MyFeedbackLayer* runningList() {
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<MyFeedbackLayer*>(scene->getChildren().front());
}

}  // namespace

MyFeedbackLayer* MyFeedbackLayer::create(Feedback* pending) {
    auto* layer = new MyFeedbackLayer();
    layer->pending_ = pending;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return fw::autoreleased(layer);
}

void MyFeedbackLayer::refreshRunning() {
    // Null keeps the pending feedback the list already has, since updateList replaces pending_
    // only when it is given one.
    if (MyFeedbackLayer* list = runningList()) list->updateList(nullptr);
}

// A submission fails fast without the service, often before the list it
// opened has replaced the write screen: the list then tells on entering.
void MyFeedbackLayer::tellPending() {
    if (pending_ && !pending_->unsentReason.empty() && isRunning()) showTip(pending_->unsentReason.c_str());
}

void MyFeedbackLayer::onEnter() {
    FeedbackScreen::onEnter();
    // Entering again must not add the chrome and the list a second time.
    if (built_) return;
    built_ = true;
    buildChrome("feedback/landscape/all-feedbacks.png",
                fw::menuCallback(this, &MyFeedbackLayer::tofbCallback));
    list_ = addList(this, kListY, kListHeight);
    updateList(pending_.get());
    checkNetwork();
    tellPending();
}

void MyFeedbackLayer::updateList(Feedback* pending) {
    if (pending) pending_ = pending;
    rows_ = feedbackDb_->listFeedbacks(CCMyComm::getAppId());
    // Once the service's answer is stored, the pending row has served.
    if (pending_) {
        // The stored copy is another object, so it is matched by text and user, not by address.
        const bool stored = std::any_of(rows_.begin(), rows_.end(), [&](const Feedback* f) {
            return f->content == pending_->content && f->user_id == pending_->user_id;
        });
        if (stored) {
            pending_ = nullptr;
        } else {
            // Index 0 because the newest comes first; unread_ is filled after this so that its
            // indexes count the extra row.
            rows_.insert(0, pending_.get());
        }
    }
    unread_.clear();
    for (const Feedback* f : rows_) {
        // A feedback without an id is not looked up but still gets an empty entry, which keeps
        // unread_ as long as rows_.
        const fw::RefPtr<FeedbackRe> re = f->id.empty() ? nullptr : feedbackDb_->find(f->id);
        unread_.push_back(re && !re->content.empty() ? re->content : std::string());
    }
    if (list_) list_->reloadData();
    tellPending();
}

std::string MyFeedbackLayer::unreadOf(unsigned row) const {
    return row < unread_.size() ? unread_[row] : "";
}

void MyFeedbackLayer::tofbCallback(fw::Ref*) {
    FeedbackScreen::openWriting();
}

// [SECTION] list

unsigned MyFeedbackLayer::numberOfCellsInListView(fw::ListView*) {
    return static_cast<unsigned>(rows_.size());
}

fw::Node* MyFeedbackLayer::makeRow(unsigned row) const {
    const Feedback* f = rows_.at(row);
    if (!f) return fw::Node::create();
    std::vector<fw::LabelTTF*> parts;
    parts.push_back(wrappedLabel(DisplayText::clean(f->content, kPreviewChars, true), kBoxWidth, kContentSize,
                                 kContentColour));
    const std::string unread = unreadOf(row);
    if (!unread.empty()) {
        parts.push_back(wrappedLabel(DisplayText::clean(unread, kPreviewChars, true), kBoxWidth, kUnreadSize,
                                     kUnreadColour));
    }
    parts.push_back(
        wrappedLabel(DisplayText::clean(f->create_time, kTimeChars), kBoxWidth, kTimeSize, kTimeColour));
    return stackRow(parts, 400, fw::TextAlignment::Left);
}

fw::Node* MyFeedbackLayer::cellForRow(fw::ListView*, unsigned row) {
    return makeRow(row);
}

fw::Size MyFeedbackLayer::sizeForRow(fw::ListView*, unsigned row) {
    // The row is built in full just to be measured, so its size comes from the same wrapping that
    // cellForRow shows.
    return makeRow(row)->getContentSize();
}

void MyFeedbackLayer::didClickRow(fw::ListView*, unsigned row) {
    const Feedback* f = rows_.at(row);
    // Without an id there is no conversation to ask for, so the tap does nothing.
    if (!f || f->id.empty()) return;
    if (FeedbackSubReLayer* talk = FeedbackSubReLayer::create(f->id)) talk->show(nullptr, nullptr);
}
