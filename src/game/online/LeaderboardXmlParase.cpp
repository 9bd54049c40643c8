/*
 * Reads a leaderboard answer in one pass of SAX events. Start tags choose the section and the
 * field, text_ gathers the characters, and store() puts each run into the "mine" record or the
 * open item. An item enters the list only at its end tag.
 */
#include "game/online/LeaderboardXmlParase.h"

#include <cstring>

#include "game/online/AnswerParsing.h"

LeaderboardXmlParase* LeaderboardXmlParase::parseWithStr(const char* text) {
    return text ? parseWithStr(text, std::strlen(text)) : nullptr;
}

LeaderboardXmlParase* LeaderboardXmlParase::parseWithStr(const char* text, std::size_t length) {
    return text ? parseAnswer(new LeaderboardXmlParase(), text, length, "leaderboard answer") : nullptr;
}

void LeaderboardXmlParase::startElement(std::string_view name, const fw::SaxAttributes&) {
    text_.started();
    current_ = name;
    if (!rootSeen_) {  // the root is only remembered
        rootSeen_ = true;
        root_ = name;
        return;
    }
    if (name == "mine" || name == "leaderboards") {
        section_ = name;
    } else if (name == "item") {
        item_ = fw::RefPtr<LeaderboardData>::adopt(new LeaderboardData());
    }
}

void LeaderboardXmlParase::endElement(std::string_view name) {
    // Must come before the item is closed below, or its last run would find no record.
    if (std::optional<std::string> run = text_.ended()) store(*run);
    if (!root_.empty() && name == root_) {
        root_.clear();
    } else if (name == "item" && item_) {
        items_.pushBack(item_.get());
        // Closes the item, so text between two items is dropped by store().
        item_ = nullptr;
    }
}

void LeaderboardXmlParase::textHandler(std::string_view text) {
    if (std::optional<std::string> run = text_.onText(text)) store(*run);
}

void LeaderboardXmlParase::store(std::string_view text) {
    LeaderboardData* record = nullptr;
    // section_ changes only when another section starts, so it still holds after the section's end
    // tag.
    if (section_ == "mine") {
        record = mine_.get();
    } else if (section_ == "leaderboards") {
        record = item_.get();
    }
    if (!record) return;
    std::string* field = recordField(*record, current_);
    if (!field) return;
    if (current_ == "nickname") {
        field->append(text);
    } else {
        field->assign(text);
    }
}
