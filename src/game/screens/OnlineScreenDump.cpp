/*
 * Adds the online screens' section to a JSON object the caller owns. dumpOnlineScreen picks the
 * section by the layer's dynamic type: a RankLayer gets "rank", a FeedbackScreen gets "feedback",
 * and a null or other layer leaves the object unchanged. The helpers above it turn each screen's
 * row objects into JSON arrays and pass texts through DisplayText on the way.
 */
#include "game/screens/OnlineScreenDump.h"

#include "game/data/DataModel.h"
#include "game/online/DisplayText.h"
#include "game/screens/feedback/FeedbackSubReLayer.h"
#include "game/screens/feedback/MyFeedbackLayer.h"
#include "game/screens/rank/ContentDelegate.h"
#include "game/screens/rank/RankLayer.h"
#include "platform/input/IMEDispatcher.h"

namespace {

using nlohmann::json;

constexpr std::size_t kDumpChars = 200;

std::string shown(const std::string& text) {
    return DisplayText::clean(text, kDumpChars, true);
}

json rankRows(const RankLayer& rank) {
    json rows = json::array();
    // Without a delegate the result is still an empty array, so "rows" keeps its type for whoever
    // reads the dump.
    const ContentDelegate* rowsOf = rank.getContentDelegate();
    if (!rowsOf) return rows;
    for (const LeaderboardData* r : rowsOf->getRows()) {
        // The row number is cleaned only for display; the medal lookup below gets the raw text
        // along with the current board and period.
        rows.push_back({{"rownum", shown(r->rownum)},
                        {"nickname", DisplayText::clean(r->nickname, DisplayText::kNameChars)},
                        {"score", shown(r->score)},
                        {"own", ContentDelegate::isOwn(*r)},
                        {"medal", ContentDelegate::getHelemetStr(RankLayer::m_pCurrType,
                                                                 RankLayer::m_currTime, r->rownum)}});
    }
    return rows;
}

json feedbackRows(const FeedbackScreen& screen) {
    json rows = json::array();
    // A feedback screen of neither type yields an empty array.
    if (const auto* list = dynamic_cast<const MyFeedbackLayer*>(&screen)) {
        for (unsigned i = 0; i < list->getRows().size(); ++i) {
            const Feedback* f = list->getRows()[i];
            rows.push_back({{"id", f->id},
                            {"content", shown(f->content)},
                            {"create_time", shown(f->create_time)},
                            {"unread", shown(list->unreadOf(i))}});
        }
    } else if (const auto* talk = dynamic_cast<const FeedbackSubReLayer*>(&screen)) {
        for (const FeedbackReDetail* r : talk->getRows()) {
            rows.push_back({{"kind", r->kind},
                            {"from_id", r->from_id},
                            {"content", shown(r->content)},
                            {"create_time", shown(r->create_time)}});
        }
    }
    return rows;
}

}  // namespace

void dumpOnlineScreen(const fw::Node* layer, json& out) {
    if (!layer) return;
    if (const auto* rank = dynamic_cast<const RankLayer*>(layer)) {
        out["rank"] = {
            {"board", RankLayer::m_pCurrType}, {"period", RankLayer::m_currTime}, {"rows", rankRows(*rank)}};
        return;
    }
    const auto* screen = dynamic_cast<const FeedbackScreen*>(layer);
    if (!screen) return;
    const CCMyTextFiledTTF* field = screen->getField();
    // The lift is divided by this factor, so zero or a negative value is replaced by 1. A lift of
    // 90 with a factor of 1.5 is reported as 60.
    const float yFactor = screen->getYFactor() > 0 ? screen->getYFactor() : 1;
    // Without a field the entries stay present as an empty text, 0 and false.
    out["feedback"] = {{"field", field ? shown(field->getString()) : std::string()},
                       {"chars", field ? field->getCharCount() : 0},
                       {"keyboard", field && field->isAttachedWithIME()},
                       {"lift", screen->getLift() / yFactor},
                       {"rows", feedbackRows(*screen)}};
}
