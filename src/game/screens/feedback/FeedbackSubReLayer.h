// FeedbackSubReLayer: one feedback and its conversation with the maker.
// The feedback opens it on the left, the player's messages follow on the
// left and the maker's on the right, oldest first, ending at the newest;
// showing them marks them read. The reply box at the bottom sends a message
// (shown at once as "submit..." until the service's answer is stored and
// the conversation read again; when the sending fails -- no network, a
// server error, an empty or unreadable answer -- the row goes, the text
// returns to the box to send again and the tip tells why). Back opens the list; the back key goes to
// the menu.
//
// An answer that arrives after the screen was left is still stored (the
// request holds the layer until it is delivered); only a screen on show
// reloads its rows.
#pragma once

#include "game/online/FeedbackData.h"
#include "game/screens/feedback/FeedbackScreen.h"
#include "platform/base/Containers.h"
#include "platform/ui/ListView.h"

class FeedbackSubReLayer : public FeedbackScreen, public fw::ListViewDelegate {
public:
    [[nodiscard]] static FeedbackSubReLayer* create(const std::string& fbid);

    void onEnter() override;
    // The rows: the feedback itself, then its stored messages.
    void loadData();
    void submitCallback(fw::Ref* sender);
    void getDataCallback(fw::Ref* sender, void* data);
    void toMyFbCallback(fw::Ref* sender);

    unsigned numberOfCellsInListView(fw::ListView* list) override;
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;
    fw::Size sizeForRow(fw::ListView* list, unsigned row) override;
    void didClickRow(fw::ListView*, unsigned) override {}
    void didScrollToRow(fw::ListView*, unsigned) override {}

    [[nodiscard]] const std::string& getFbid() const { return fbid_; }
    [[nodiscard]] const fw::Vector<FeedbackReDetail>& getRows() const { return rows_; }
    [[nodiscard]] fw::ListView* getList() const { return list_; }
    [[nodiscard]] const char* kind() const override { return "FeedbackSubReLayer"; }

    // Design centre x of a bubble: the maker's on the right.
    [[nodiscard]] static float bubbleX(const FeedbackReDetail& row);

private:
    [[nodiscard]] fw::Node* makeRow(unsigned row) const;
    void showLast();
    // A message that was not sent: its pending row goes, its text returns
    // to the box and the tip tells why.
    void notSent(AnswerState state);

    std::string fbid_;
    fw::Vector<FeedbackReDetail> rows_;
    fw::ListView* list_ = nullptr;  // a child
    bool built_ = false;
};
