// Reads a leaderboard answer: <root><mine>..seven fields..</mine>
// <leaderboards><item>..seven fields..</item>...</leaderboards></root>.
// Text goes into the field named by the element started last, of the
// "mine" record or of the current item depending on the section; every
// field is replaced by a run except `nickname`, which gets runs appended
// (a nickname split into several runs is kept whole).
#pragma once

#include <string>

#include "game/online/AnswerText.h"
#include "game/online/LeaderboardData.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"
#include "platform/xml/SaxParser.h"

class LeaderboardXmlParase : public fw::Ref, public fw::SaxDelegate {
public:
    // A new autoreleased parser holding the result, or null when the text
    // is null or not well-formed XML.
    [[nodiscard]] static LeaderboardXmlParase* parseWithStr(const char* text);
    [[nodiscard]] static LeaderboardXmlParase* parseWithStr(const char* text, std::size_t length);
    // Takes the XML text itself, as the library always did.
    [[nodiscard]] static LeaderboardXmlParase* parseWithFile(const char* text) { return parseWithStr(text); }

    // The "mine" record (empty fields when the answer had none).
    [[nodiscard]] LeaderboardData* getMine() const { return mine_.get(); }
    // The items in document order.
    [[nodiscard]] const fw::Vector<LeaderboardData>& getItems() const { return items_; }

    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    LeaderboardXmlParase() : mine_(fw::RefPtr<LeaderboardData>::adopt(new LeaderboardData())) {}
    void store(std::string_view text);

    fw::RefPtr<LeaderboardData> mine_;
    fw::RefPtr<LeaderboardData> item_;  // the item being read
    fw::Vector<LeaderboardData> items_;
    std::string root_;  // empty once the root has ended
    bool rootSeen_ = false;
    std::string section_;  // "mine", "leaderboards" or ""
    std::string current_;  // the element started last
    AnswerText text_;
};
