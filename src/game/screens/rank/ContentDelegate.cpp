/*
 * Turns leaderboard records into list cells when the list view asks for them. The list takes its
 * row count from the held records and its row size from the model's scale. cellForRow then stacks
 * a background box, an optional medal and three text labels in one node. The rows and the board
 * key are set from outside, and both have to be current before the list reloads, because the medal
 * is worked out while a cell is being built.
 */
#include "game/screens/rank/ContentDelegate.h"

#include <algorithm>

#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/kit/LayoutKit.h"
#include "game/online/DisplayText.h"
#include "game/online/UserLogUtil.h"
#include "platform/scene/Label.h"

namespace {

struct MedalPrefix {
    const char* board;
    const char* prefix;
};
// The keys match those behind the board tabs in RankLayer.cpp. A board missing here gets rows
// without medals.
constexpr MedalPrefix kMedalPrefixes[] = {
    {"1346919062", "helmet"},
    {"1346919082", "star"},
    {"1346919118", "money"},
    {"1346919144", "time"},
};
// In rank order: index 0 stands for rank 1, so the order must not change.
constexpr const char* kMedals[] = {"gold", "silver", "copper"};

// The row's three texts: centre x on the design row and the widest each may
// be drawn (design points).
struct Column {
    float x;
    float maxWidth;
};
// Each text box is centred on x, so the rank column covers 40 to 140.
constexpr Column kRankColumn{90, 100};
constexpr Column kNameColumn{278, 220};
constexpr Column kScoreColumn{460, 150};
constexpr float kMedalX = 30;
constexpr float kFontSize = 24;
constexpr float kTextHeight = 30;  // one line of kFontSize
constexpr std::size_t kRankChars = 8;
constexpr std::size_t kScoreChars = 12;

// The box is laid out in design points and the scale is applied to the label itself, so the
// shrinking works the same at any window size. Only the x position has to be scaled by hand; y
// arrives already scaled.
fw::LabelTTF* addText(fw::Node* cell, const std::string& text, const Column& column,
                      const fw::Color3B& colour, const fw::Size& scale, float y) {
    // A box of the column: a long name shrinks to the smallest font size,
    // then ends in an ellipsis.
    fw::LabelTTF* label = fw::LabelTTF::create(text, "Arial", kFontSize, fw::Size(column.maxWidth, kTextHeight),
                                               fw::TextAlignment::Center, fw::VerticalTextAlignment::Center);
    if (!label) return nullptr;
    label->setColor(colour);
    label->setScaleX(scale.width);
    label->setScaleY(scale.height);
    label->setPosition(column.x * scale.width, y);
    cell->addChild(label, 2);
    return label;
}

// Puts the rank into the translated pattern by plain text replacement, not by a printf call, so
// other percent signs in the translation do no harm. With the pattern "No. %s" and rank "7" the
// result is "No. 7". Without strings or a placeholder the bare rank is shown.
std::string rankText(const KeyString* strings, const std::string& rownum) {
    const std::string format = strings ? strings->getValue("ming") : std::string();
    const std::size_t at = format.find("%s");
    if (at == std::string::npos) return rownum;
    return format.substr(0, at) + rownum + format.substr(at + 2);
}

}  // namespace

ContentDelegate::ContentDelegate() : strings_(KeyString::getKeyString()), model_(DataModel::getModel()) {}

ContentDelegate* ContentDelegate::create() {
    // The new object is autoreleased, so a caller that keeps it must hold a reference, as
    // RankLayer does with its RefPtr.
    return fw::autoreleased(new ContentDelegate());
}

unsigned ContentDelegate::numberOfCellsInListView(fw::ListView*) {
    return static_cast<unsigned>(rows_.size());
}

fw::Size ContentDelegate::sizeForRow(fw::ListView* list, unsigned) {
    return fw::Size(list->getViewSize().width, kRowHeight * model_->scale.height);
}

std::string ContentDelegate::getHelemetStr(const std::string& leaderboardKey, int,
                                           const std::string& rownum) {
    const auto prefix = std::find_if(std::begin(kMedalPrefixes), std::end(kMedalPrefixes),
                                     [&](const MedalPrefix& p) { return leaderboardKey == p.board; });
    if (prefix == std::end(kMedalPrefixes)) return {};
    for (std::size_t i = 0; i < std::size(kMedals); ++i) {
        // The rank is compared as text, so "1" matches but "01" does not. Board "1346919082" with
        // rank "2" gives "rank-starsilver.png".
        if (rownum == std::to_string(i + 1))
            return std::string("rank-") + prefix->prefix + kMedals[i] + ".png";
    }
    return {};
}

bool ContentDelegate::isOwn(const LeaderboardData& record) {
    const UserData* user = UserLogUtil::instance()->getUser();
    // An empty id is ruled out first; otherwise a record without an id would match a user whose id
    // is empty too.
    return user && !record.user_id.empty() && record.user_id == user->id;
}

fw::Node* ContentDelegate::cellForRow(fw::ListView* list, unsigned row) {
    const fw::Size& scale = model_->scale;
    fw::Node* cell = fw::Node::create();
    cell->setAnchorPoint(fw::Point(0, 0));
    cell->setContentSize(sizeForRow(list, row));
    const LeaderboardData* record = rows_.at(row);
    // A missing record still gives a cell of full size, so the rows below it keep their places.
    if (!record) return cell;
    const float y = cell->getContentSize().height / 2;
    if (fw::Sprite* box = kit::frameSprite("rank-rankingbox.png")) {
        box->setScaleX(scale.width);
        box->setScaleY(scale.height);
        // Half the scaled width puts the left edge of the box at the cell's left edge.
        box->setPosition(box->getContentSize().width / 2 * scale.width, y);
        cell->addChild(box, 1);
    }
    // The medal is looked up with the rank as received; the cleaned copy below is for display.
    const std::string medal = getHelemetStr(board_, period_, record->rownum);
    if (!medal.empty()) {
        fw::Sprite* picture = kit::frameSprite(medal);
        if (!picture) return cell;
        picture->setScaleX(scale.width);
        picture->setScaleY(scale.height);
        picture->setPosition(kMedalX * scale.width, y);
        cell->addChild(picture, 2);
    }
    const fw::Color3B colour = isOwn(*record) ? kOwnColour : kTextColour;
    addText(cell, rankText(strings_, DisplayText::clean(record->rownum, kRankChars)), kRankColumn, colour,
            scale, y);
    addText(cell, DisplayText::clean(record->nickname, DisplayText::kNameChars), kNameColumn, colour, scale,
            y);
    addText(cell, DisplayText::clean(record->score, kScoreChars), kScoreColumn, colour, scale, y);
    return cell;
}
