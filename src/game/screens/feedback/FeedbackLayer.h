// FeedbackLayer: the write screen, opened by the main menu's feedback
// button. On entering it asks the service for the maker's new messages
// (stored in feedback.db); the player types into the box and submits, which
// sends the feedback and opens the list of their feedbacks. "My feedback"
// opens that list directly; back (and the back key) return to the menu.
//
// Answers are stored even when they arrive after the screen was left (the
// request holds the layer until then); a list on show is then refreshed.
//
// A submission that fails (no network, a server error, an answer that is
// empty or not the stored feedback) is marked on the pending feedback the
// list shows ("not sent", with the reason's tip), and its text is kept: the
// next write screen starts with it in the box, to send again.
#pragma once

#include <string>

#include "game/online/FeedbackData.h"
#include "game/screens/feedback/FeedbackScreen.h"
#include "platform/base/RefPtr.h"

class FeedbackLayer : public FeedbackScreen {
public:
    [[nodiscard]] static FeedbackLayer* create();

    void onEnter() override;
    void initFeedback();
    void submitCallback(fw::Ref* sender);
    void getDataCallback(fw::Ref* sender, void* data);
    void getFeedbackReDataCallback(fw::Ref* sender, void* data);
    void toMyFeedback(Feedback* feedback);
    void toMyFeedbackCallback(fw::Ref* sender);
    void backCallback(fw::Ref* sender);
    [[nodiscard]] const char* kind() const override { return "FeedbackLayer"; }
    // The text of the last submission that failed, until a write screen
    // takes it back into its box.
    static std::string& unsentDraft();

private:
    void build();
    bool built_ = false;
    fw::RefPtr<Feedback> pending_;  // the submission awaiting its answer
};
