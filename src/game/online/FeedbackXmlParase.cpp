/*
 * Turns XML answers into feedback records while the SAX parser walks the text. Each start tag sets
 * current_, text_ gathers the character data, and a run it hands back, on more text or at an end
 * tag, goes through store() to the field named by current_. The first parser fills one record made
 * in its constructor; the second makes a record at each "item".
 */
#include "game/online/FeedbackXmlParase.h"

#include <cstring>

#include "game/online/AnswerParsing.h"

namespace {

// Runs of `content` add up; every other field takes the last run.
template <class Record>
void storeRun(Record* record, const std::string& element, std::string_view text) {
    // An answer can't set `status`, so a parsed message stays unread. A null record means text
    // before the first item, which is dropped.
    if (!record || element == "status") return;
    std::string* field = recordField(*record, element);
    if (!field) return;
    // Runs "ab" and "cd" leave "abcd" in `content`, but "cd" in another field.
    if (element == "content") {
        field->append(text);
    } else {
        field->assign(text);
    }
}

}  // namespace

// [SECTION] FeedbackXmlParase

FeedbackXmlParase* FeedbackXmlParase::parseWithStr(const char* text) {
    // The null test must come first, as strlen needs a real string.
    return text ? parseWithStr(text, std::strlen(text)) : nullptr;
}

FeedbackXmlParase* FeedbackXmlParase::parseWithStr(const char* text, std::size_t length) {
    return text ? parseAnswer(new FeedbackXmlParase(), text, length, "feedback answer") : nullptr;
}

void FeedbackXmlParase::startElement(std::string_view name, const fw::SaxAttributes&) {
    text_.started();
    // The root returns before current_ is set, so its name is never taken for a field.
    if (!rootSeen_) {
        rootSeen_ = true;
        return;
    }
    current_ = name;
}

void FeedbackXmlParase::endElement(std::string_view) {
    if (std::optional<std::string> run = text_.ended()) store(*run);
}

void FeedbackXmlParase::textHandler(std::string_view text) {
    if (std::optional<std::string> run = text_.onText(text)) store(*run);
}

void FeedbackXmlParase::store(std::string_view text) {
    storeRun(feedback_.get(), current_, text);
}

// [SECTION] FeedbackReXmlParase

FeedbackReXmlParase* FeedbackReXmlParase::parseWithStr(const char* text) {
    return text ? parseWithStr(text, std::strlen(text)) : nullptr;
}

FeedbackReXmlParase* FeedbackReXmlParase::parseWithStr(const char* text, std::size_t length) {
    return text ? parseAnswer(new FeedbackReXmlParase(), text, length, "feedback messages answer") : nullptr;
}

void FeedbackReXmlParase::startElement(std::string_view name, const fw::SaxAttributes&) {
    text_.started();
    if (!rootSeen_) {
        rootSeen_ = true;
        return;
    }
    current_ = name;
    if (name == "item") {
        // The item joins the list when it starts and is filled afterwards through last_, which
        // shares the same object.
        last_ = fw::RefPtr<FeedbackRe>::adopt(new FeedbackRe());
        items_.pushBack(last_.get());
    }
}

void FeedbackReXmlParase::endElement(std::string_view) {
    if (std::optional<std::string> run = text_.ended()) store(*run);
}

void FeedbackReXmlParase::textHandler(std::string_view text) {
    if (std::optional<std::string> run = text_.onText(text)) store(*run);
}

void FeedbackReXmlParase::store(std::string_view text) {
    storeRun(last_.get(), current_, text);
}
