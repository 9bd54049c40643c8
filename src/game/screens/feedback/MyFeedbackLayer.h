// MyFeedbackLayer: the list of the player's feedbacks, newest first. Each
// row shows the feedback's text, the maker's newest unread message to it
// (if any) and its time; tapping a stored feedback opens its conversation.
// A feedback just submitted shows at the top, timed "submit...", until the
// service's answer has been stored; when its sending failed the row says
// "not sent" and the screen's tip tells why (no network, a server error, an
// unreadable answer) -- the state of this list's own submission, on
// entering and whenever the rows are read again. Back opens the write
// screen.
#pragma once

#include "game/online/FeedbackData.h"
#include "game/screens/feedback/FeedbackScreen.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"
#include "platform/ui/ListView.h"

class MyFeedbackLayer : public FeedbackScreen, public fw::ListViewDelegate {
public:
    // A list screen; `pending` (may be null) is a feedback sent but not yet
    // stored.
    [[nodiscard]] static MyFeedbackLayer* create(Feedback* pending);
    // Rebuilds the rows of the list on show, if one is.
    static void refreshRunning();

    void onEnter() override;
    // Reads the app's stored feedbacks (after `pending`, when it is not
    // stored yet) and reloads the list.
    void updateList(Feedback* pending);
    void tofbCallback(fw::Ref* sender);

    unsigned numberOfCellsInListView(fw::ListView* list) override;
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;
    fw::Size sizeForRow(fw::ListView* list, unsigned row) override;
    void didClickRow(fw::ListView* list, unsigned row) override;
    void didScrollToRow(fw::ListView*, unsigned) override {}

    [[nodiscard]] const fw::Vector<Feedback>& getRows() const { return rows_; }
    // The unread line of row `row` ("" for none).
    [[nodiscard]] std::string unreadOf(unsigned row) const;
    [[nodiscard]] fw::ListView* getList() const { return list_; }
    [[nodiscard]] const char* kind() const override { return "MyFeedbackLayer"; }

private:
    [[nodiscard]] fw::Node* makeRow(unsigned row) const;
    // The tip of the pending submission's failure, if it failed.
    void tellPending();

    fw::RefPtr<Feedback> pending_;
    fw::Vector<Feedback> rows_;
    std::vector<std::string> unread_;  // by row
    fw::ListView* list_ = nullptr;     // a child
    bool built_ = false;
};
