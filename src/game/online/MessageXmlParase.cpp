/*
 * Builds one MessageData from the SAX events of an answer. The static functions create the parser
 * and return it as the result, start events choose the target field, and AnswerText releases
 * finished runs of text to store().
 */
#include "game/online/MessageXmlParase.h"

#include <cstring>

namespace {

// Names whose text overwrites the field. Two runs "12" and "34" leave from_id as "34" but title as
// "1234".
bool isReplaced(std::string_view name) {
    return name == "id" || name == "from_id" || name == "to_id" || name == "app_id" || name == "type";
}

}  // namespace

MessageXmlParase* MessageXmlParase::parseWithStr(const char* text) {
    return text ? parseWithStr(text, std::strlen(text)) : nullptr;
}

MessageXmlParase* MessageXmlParase::parseWithStr(const char* text, std::size_t length) {
    if (!text) return nullptr;
    auto* parser = new MessageXmlParase();
    fw::SaxParser sax(parser);
    if (!sax.parse(text, length, "message answer")) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

void MessageXmlParase::startElement(std::string_view name, const fw::SaxAttributes&) {
    text_.started();
    // current_ stays empty after the root starts, so text in front of the first child matches no
    // field and is dropped.
    if (!rootSeen_) {  // the root is only remembered
        rootSeen_ = true;
        return;
    }
    current_ = name;
}

void MessageXmlParase::endElement(std::string_view) {
    // The end of an element can complete a run, which is stored while current_ still names its
    // field.
    if (std::optional<std::string> run = text_.ended()) store(*run);
}

void MessageXmlParase::textHandler(std::string_view text) {
    if (std::optional<std::string> run = text_.onText(text)) store(*run);
}

void MessageXmlParase::store(std::string_view text) {
    std::string* field = recordField(*message_, current_);
    if (!field) return;
    if (isReplaced(current_)) {
        field->assign(text);
    } else {
        field->append(text);
    }
}
