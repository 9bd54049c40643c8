// Readers of the feedback service's answers.
//
// FeedbackXmlParase: a root holding one element per Feedback field (the
// stored feedback). FeedbackReXmlParase: a root holding "item" elements,
// each one element per FeedbackRe field but `status` (new messages, or the
// stored reply). Text goes into the field named by the element started
// last; `content` gets every run appended, the other fields are replaced.
#pragma once

#include <string>

#include "game/online/AnswerText.h"
#include "game/online/FeedbackData.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"
#include "platform/xml/SaxParser.h"

class FeedbackXmlParase : public fw::Ref, public fw::SaxDelegate {
public:
    // A new autoreleased parser holding the result, or null when the text
    // is null or not well-formed XML. parseWithFile takes the text itself.
    [[nodiscard]] static FeedbackXmlParase* parseWithStr(const char* text);
    [[nodiscard]] static FeedbackXmlParase* parseWithStr(const char* text, std::size_t length);
    [[nodiscard]] static FeedbackXmlParase* parseWithFile(const char* text) { return parseWithStr(text); }

    [[nodiscard]] Feedback* getFeedback() const { return feedback_.get(); }

    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    FeedbackXmlParase() : feedback_(fw::RefPtr<Feedback>::adopt(new Feedback())) {}
    void store(std::string_view text);

    fw::RefPtr<Feedback> feedback_;
    bool rootSeen_ = false;
    std::string current_;
    AnswerText text_;
};

class FeedbackReXmlParase : public fw::Ref, public fw::SaxDelegate {
public:
    [[nodiscard]] static FeedbackReXmlParase* parseWithStr(const char* text);
    [[nodiscard]] static FeedbackReXmlParase* parseWithStr(const char* text, std::size_t length);
    [[nodiscard]] static FeedbackReXmlParase* parseWithFile(const char* text) { return parseWithStr(text); }

    // The items in document order, and the last one started (null when
    // the answer held none).
    [[nodiscard]] const fw::Vector<FeedbackRe>& getItems() const { return items_; }
    [[nodiscard]] FeedbackRe* getLast() const { return last_.get(); }

    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    FeedbackReXmlParase() = default;
    void store(std::string_view text);

    fw::Vector<FeedbackRe> items_;
    fw::RefPtr<FeedbackRe> last_;
    bool rootSeen_ = false;
    std::string current_;
    AnswerText text_;
};
