/*
 * Turns a login answer into one UserData and a list of AppInfoData through SAX events. The static
 * functions create a parser that acts as its own delegate and is also the returned result. Start
 * events set the section and the current element, AnswerText says when a run of text is complete,
 * and store() routes that run to a field.
 */
#include "game/online/LoginXmlParase.h"

#include <cstring>

#include "platform/io/FileUtils.h"

LoginXmlParase* LoginXmlParase::parseWithStr(const char* text) {
    return text ? parseWithStr(text, std::strlen(text)) : nullptr;
}

LoginXmlParase* LoginXmlParase::parseWithStr(const char* text, std::size_t length) {
    if (!text) return nullptr;
    auto* parser = new LoginXmlParase();
    fw::SaxParser sax(parser);
    if (!sax.parse(text, length, "login answer")) {
        // The parser has not been autoreleased yet, so the failure path has to delete it itself.
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

LoginXmlParase* LoginXmlParase::parseWithFile(const char* path) {
    if (!path) return nullptr;
    auto text = fw::FileUtils::getInstance().getStringFromFile(path);
    return text ? parseWithStr(text->data(), text->size()) : nullptr;
}

void LoginXmlParase::startElement(std::string_view name, const fw::SaxAttributes&) {
    text_.started();
    if (root_.empty()) {  // the root is only remembered
        root_ = name;
        return;
    }
    current_ = name;
    if (name == "user" || name == "apps") section_ = name;
    if (name == "item") item_ = fw::RefPtr<AppInfoData>::adopt(new AppInfoData());
}

void LoginXmlParase::endElement(std::string_view name) {
    // Pending text is stored before the item is closed; afterwards item_ is null and the run would
    // be dropped.
    if (std::optional<std::string> run = text_.ended()) store(*run);
    if (name == "item" && item_) {
        apps_.pushBack(item_.get());
        item_ = nullptr;
    }
}

void LoginXmlParase::textHandler(std::string_view text) {
    if (std::optional<std::string> run = text_.onText(text)) store(*run);
}

void LoginXmlParase::store(std::string_view text) {
    std::string* field = nullptr;
    if (section_ == "user") field = recordField(*user_, current_);
    if (section_ == "apps" && item_) field = recordField(*item_, current_);
    if (!field) return;
    // A user's id starts as "-1", so appending an answer of "57" would give "-157".
    if (current_ == "id") {
        field->assign(text);
    } else {
        field->append(text);
    }
}
