/*
 * Sends the text the player wrote to the service, fetches new replies on entering, and stores both
 * kinds of answer in the feedback database. A submission is one shared Feedback object:
 * submitCallback keeps it in pending_ and hands it to the list, and getDataCallback later takes it
 * back to mark a failure on it. Failed text passes to the next write screen through the static
 * draft, which build() empties into the field. A static constant registers the functions that open
 * the write screen and the list.
 */
#include "game/screens/feedback/FeedbackLayer.h"

#include "game/data/KeyString.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/CCMyComm.h"
#include "game/online/FeedbackDb.h"
#include "game/online/FeedbackXmlParase.h"
#include "game/online/OnlineRequests.h"
#include "game/online/UserLogUtil.h"
#include "game/screens/feedback/MyFeedbackLayer.h"
#include "platform/base/Log.h"

namespace {

// Shown in place of a creation time while the answer is awaited; getDataCallback replaces it when
// sending fails.
constexpr const char* kPendingTime = "submit...";
constexpr const char* kNotSentKey = "feedNotSent";
// The write box: its centre at design y (its height / 2 + 98).
constexpr float kBoxBottom = 98;
constexpr float kBoxHeight = 200;
constexpr float kFontSize = 40;

void openWritingScreen() {
    if (FeedbackLayer* write = FeedbackLayer::create()) write->show(nullptr, nullptr);
}

void openListScreen(Feedback* pending) {
    if (MyFeedbackLayer* list = MyFeedbackLayer::create(pending)) list->show(nullptr, nullptr);
}

// The feedback screens open one another through this table; this screen,
// the one the menu opens, fills it in.
[[maybe_unused]] const bool kNavigationSet =
    FeedbackScreen::setNavigation({&openWritingScreen, &openListScreen});

}  // namespace

FeedbackLayer* FeedbackLayer::create() {
    return fw::createWithInit<FeedbackLayer>();
}

// Entering can happen more than once for one layer, so built_ keeps the request and the widgets to
// a single run. checkNetwork comes after build, because the tip it may show is created there by
// buildChrome.
void FeedbackLayer::onEnter() {
    FeedbackScreen::onEnter();
    if (built_) return;
    built_ = true;
    initFeedback();
    build();
    checkNetwork();
}

void FeedbackLayer::initFeedback() {
    // The reference keeps the newest record alive while its id is read. With no reply stored yet,
    // "-1" is sent as the newest id.
    const fw::RefPtr<FeedbackRe> newest = feedbackDb_->findNewestFeedbackRe();
    OnlineRequests::fetchReplies(newest ? newest->id : "-1", feedbackDb_->findAllFeedbackId(), this,
                                 httpresponse_selector(&FeedbackLayer::getFeedbackReDataCallback));
}

void FeedbackLayer::build() {
    buildChrome("feedback/landscape/feedback_fb_content.png",
                fw::menuCallback(this, &FeedbackLayer::backCallback));
    // Its picture carries words, so it comes in the player's language too.
    addButton("feedback/landscape/feedback_to_myfb_up.png", "feedback/landscape/feedback_to_myfb_down.png",
              true, fw::Point(740, 480 - 28), false,
              fw::menuCallback(this, &FeedbackLayer::toMyFeedbackCallback));
    addButton("feedback/landscape/feedback_submit_up.png", "feedback/landscape/feedback_submit_down.png",
              true, fw::Point(582, 14), true, fw::menuCallback(this, &FeedbackLayer::submitCallback));
    // The centre works out at 98 + 200 / 2 = 198, and the field is 10 design points smaller than
    // the box each way.
    buildField("feedback/landscape/feedback_editbox.png", kBoxBottom + kBoxHeight / 2, fw::Size(10, 10),
               kFontSize, 6);
    // A submission that failed comes back to be sent again.
    if (field_ && !unsentDraft().empty()) {
        field_->setString(unsentDraft());
        // Emptied once the field has it, so the same text is not offered again by a later screen.
        // Without a field the draft is left untouched and waits.
        unsentDraft().clear();
    }
}

// The draft is static because it has to outlive the layer whose submission failed. Callers get a
// reference and both assign and clear through it.
std::string& FeedbackLayer::unsentDraft() {
    static std::string draft;
    return draft;
}

void FeedbackLayer::getFeedbackReDataCallback(fw::Ref*, void* data) {
    // An empty result covers every failure, and answerText has then shown the tip itself if the
    // screen is still running.
    const std::string text = answerText(static_cast<CCHttpResponse*>(data));
    if (text.empty()) return;
    FeedbackReXmlParase* parsed = FeedbackReXmlParase::parseWithStr(text.data(), text.size());
    if (!parsed) {
        FW_LOGD("Feedback", "the new messages answer is not XML (%zu bytes)", text.size());
        return;
    }
    // All the messages are stored first and the list is refreshed once afterwards, so it reads the
    // complete set.
    for (FeedbackRe* item : parsed->getItems()) FeedbackDb::instance()->insertFeedbackRe(*item);
    MyFeedbackLayer::refreshRunning();
}

void FeedbackLayer::submitCallback(fw::Ref*) {
    if (!field_ || field_->getString().empty()) return;
    const std::string content = field_->getString();
    // A refused text stays in the field for the player to correct; sendable has shown why.
    if (!sendable(content)) return;
    OnlineRequests::submitFeedback(content, this, httpresponse_selector(&FeedbackLayer::getDataCallback));
    // adopt takes over the reference that new created, so pending_ owns the object without an
    // extra count.
    pending_ = fw::RefPtr<Feedback>::adopt(new Feedback());
    pending_->app_id = CCMyComm::getAppId();
    pending_->user_id = UserLogUtil::instance()->getUser()->id;
    pending_->content = content;
    pending_->create_time = kPendingTime;
    // pending_ keeps its reference after the list opens, so the answer can still be matched to the
    // object the list was given.
    toMyFeedback(pending_.get());
}

void FeedbackLayer::getDataCallback(fw::Ref*, void* data) {
    // Moving it out leaves pending_ empty for the next submission, while the local reference keeps
    // the object alive until this callback ends.
    const fw::RefPtr<Feedback> pending = std::move(pending_);
    AnswerState state = answerStateOf(static_cast<CCHttpResponse*>(data));
    if (state == AnswerState::Answered) {
        const std::string text = static_cast<CCHttpResponse*>(data)->bodyText();
        FeedbackXmlParase* parsed = FeedbackXmlParase::parseWithStr(text.data(), text.size());
        // A readable answer counts as stored only if its feedback has an id; otherwise the state
        // becomes Unreadable and the failure path below runs.
        if (parsed && !parsed->getFeedback()->id.empty()) {
            FeedbackDb::instance()->insertFeedback(*parsed->getFeedback());
            MyFeedbackLayer::refreshRunning();
            return;
        }
        FW_LOGD("Feedback", "the feedback answer holds no stored feedback (%zu bytes): not sent", text.size());
        state = AnswerState::Unreadable;
    }
    // From here the state is a failure: Answered has either returned above or been turned into
    // Unreadable.
    if (!pending) return;
    // The list showing this submission tells why it was not sent; the text
    // waits for the next write screen.
    pending->unsentReason = state == AnswerState::Unreadable ? "tipNotSent" : answerTipKey(state);
    pending->create_time = KeyString::getKeyString()->getValue(kNotSentKey);
    unsentDraft() = pending->content;
    // Runs after the reason, the time text and the draft are set, so the refreshed list sees the
    // finished failure mark.
    MyFeedbackLayer::refreshRunning();
}

void FeedbackLayer::toMyFeedback(Feedback* feedback) {
    FeedbackScreen::openList(feedback);
}

void FeedbackLayer::toMyFeedbackCallback(fw::Ref*) {
    toMyFeedback(nullptr);
}

void FeedbackLayer::backCallback(fw::Ref*) {
    cancel();
}
