// ContentDelegate: the rows of the leaderboard list. Row r shows record r:
// a medal for ranks 1 to 3 of the board on show, the rank, the nickname and
// the score, in black, or in red for the session user's own entries. Text
// from the service is cleaned for display (DisplayText) and shrunk to its
// column, so no name runs into the next column or off the board.
#pragma once

#include <string>

#include "game/online/LeaderboardData.h"
#include "platform/base/Containers.h"
#include "platform/ui/ListView.h"

class DataModel;
class KeyString;

class ContentDelegate : public fw::Ref, public fw::ListViewDelegate {
public:
    static constexpr float kRowHeight = 50;
    static constexpr fw::Color3B kTextColour{0, 0, 0};
    static constexpr fw::Color3B kOwnColour{150, 0, 0};  // dark red: readable on the board's parchment

    [[nodiscard]] static ContentDelegate* create();

    void setRows(const fw::Vector<LeaderboardData>& rows) { rows_ = rows; }
    // The board on show (its key and period), which picks the medals; the
    // leaderboard screen keeps it current.
    void setBoard(const std::string& leaderboardKey, int type) {
        board_ = leaderboardKey;
        period_ = type;
    }
    [[nodiscard]] const fw::Vector<LeaderboardData>& getRows() const { return rows_; }

    unsigned numberOfCellsInListView(fw::ListView* list) override;
    fw::Node* cellForRow(fw::ListView* list, unsigned row) override;
    fw::Size sizeForRow(fw::ListView* list, unsigned row) override;
    void didClickRow(fw::ListView*, unsigned) override {}
    void didScrollToRow(fw::ListView*, unsigned) override {}

    // The medal frame of rank `rownum` on board `leaderboardKey`
    // ("rank-helmetgold.png", ...), or "" past rank 3 or for an unknown
    // board. `type` (the period) plays no part.
    [[nodiscard]] static std::string getHelemetStr(const std::string& leaderboardKey, int type,
                                                   const std::string& rownum);
    // Whether the record is the session user's.
    [[nodiscard]] static bool isOwn(const LeaderboardData& record);

private:
    ContentDelegate();

    fw::Vector<LeaderboardData> rows_;
    std::string board_;
    int period_ = 0;
    const KeyString* strings_ = nullptr;  // singletons
    DataModel* model_ = nullptr;
};
