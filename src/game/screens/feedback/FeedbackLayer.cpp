#include "game/screens/feedback/FeedbackLayer.h"

#include "game/online/CCHttpResponse.h"
#include "game/online/CCMyComm.h"
#include "game/online/FeedbackDb.h"
#include "game/online/FeedbackXmlParase.h"
#include "game/online/OnlineRequests.h"
#include "game/online/UserLogUtil.h"
#include "game/screens/feedback/MyFeedbackLayer.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kPendingTime = "submit...";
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

void FeedbackLayer::onEnter() {
    FeedbackScreen::onEnter();
    if (built_) return;
    built_ = true;
    initFeedback();
    build();
    checkNetwork();
}

void FeedbackLayer::initFeedback() {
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
    buildField("feedback/landscape/feedback_editbox.png", kBoxBottom + kBoxHeight / 2, fw::Size(10, 10),
               kFontSize, 6);
}

void FeedbackLayer::getFeedbackReDataCallback(fw::Ref*, void* data) {
    const std::string text = answerText(static_cast<CCHttpResponse*>(data));
    if (text.empty()) return;
    FeedbackReXmlParase* parsed = FeedbackReXmlParase::parseWithStr(text.data(), text.size());
    if (!parsed) {
        FW_LOGD("Feedback", "the new messages answer is not XML (%zu bytes)", text.size());
        return;
    }
    for (FeedbackRe* item : parsed->getItems()) FeedbackDb::instance()->insertFeedbackRe(*item);
    MyFeedbackLayer::refreshRunning();
}

void FeedbackLayer::submitCallback(fw::Ref*) {
    if (!field_ || field_->getString().empty()) return;
    const std::string content = field_->getString();
    OnlineRequests::submitFeedback(content, this, httpresponse_selector(&FeedbackLayer::getDataCallback));
    auto pending = fw::RefPtr<Feedback>::adopt(new Feedback());
    pending->app_id = CCMyComm::getAppId();
    pending->user_id = UserLogUtil::instance()->getUser()->id;
    pending->content = content;
    pending->create_time = kPendingTime;
    toMyFeedback(pending.get());
}

void FeedbackLayer::getDataCallback(fw::Ref*, void* data) {
    const std::string text = answerText(static_cast<CCHttpResponse*>(data));
    if (text.empty()) {
        MyFeedbackLayer::reportNoNetwork();
        return;
    }
    FeedbackXmlParase* parsed = FeedbackXmlParase::parseWithStr(text.data(), text.size());
    if (!parsed || parsed->getFeedback()->id.empty()) {
        FW_LOGD("Feedback", "the feedback answer holds no stored feedback (%zu bytes)", text.size());
        return;
    }
    FeedbackDb::instance()->insertFeedback(*parsed->getFeedback());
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
