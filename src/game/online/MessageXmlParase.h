// Reads the new-message answer: a root element holding one element per
// MessageData field. Text goes into the field named by the element started
// last; id, from_id, to_id, app_id and type are replaced by it, every other
// field gets it appended.
#pragma once

#include "game/online/AnswerText.h"

#include <string>

#include "game/online/MessageData.h"
#include "platform/base/RefPtr.h"
#include "platform/xml/SaxParser.h"

class MessageXmlParase : public fw::Ref, public fw::SaxDelegate {
public:
    // A new autoreleased parser holding the result, or null when the text is
    // null or not well-formed XML. parseWithFile also takes the XML text
    // itself (not a path), as the library always did.
    [[nodiscard]] static MessageXmlParase* parseWithStr(const char* text);
    [[nodiscard]] static MessageXmlParase* parseWithStr(const char* text, std::size_t length);
    [[nodiscard]] static MessageXmlParase* parseWithFile(const char* text) { return parseWithStr(text); }

    [[nodiscard]] MessageData* getMessage() const { return message_.get(); }

    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    MessageXmlParase() : message_(fw::RefPtr<MessageData>::adopt(new MessageData())) {}

    fw::RefPtr<MessageData> message_;
    void store(std::string_view text);

    bool rootSeen_ = false;
    std::string current_;
    AnswerText text_;
};
