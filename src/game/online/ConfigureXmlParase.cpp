/*
 * Fills a default ConfigureData from XML as the SAX parser reports it. startElement remembers
 * which field is meant, and AnswerText decides when a run of text is complete, handing it over
 * either on further text or at an element's end. Both ways lead to store.
 */
#include "game/online/ConfigureXmlParase.h"

#include <cstring>

#include "platform/io/FileUtils.h"

ConfigureXmlParase* ConfigureXmlParase::parseWithStr(const char* text) {
    return text ? parseWithStr(text, std::strlen(text)) : nullptr;
}

ConfigureXmlParase* ConfigureXmlParase::parseWithStr(const char* text, std::size_t length) {
    if (!text) return nullptr;
    auto* parser = new ConfigureXmlParase();
    fw::SaxParser sax(parser);
    // On failure the half-filled parser is not in the autorelease pool yet, so it is deleted
    // directly.
    if (!sax.parse(text, length, "configuration answer")) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

ConfigureXmlParase* ConfigureXmlParase::parseWithFile(const char* path) {
    if (!path) return nullptr;
    auto text = fw::FileUtils::getInstance().getStringFromFile(path);
    return text ? parseWithStr(text->data(), text->size()) : nullptr;
}

void ConfigureXmlParase::startElement(std::string_view name, const fw::SaxAttributes&) {
    text_.started();
    if (!rootSeen_) {  // the root is only remembered
        rootSeen_ = true;
        return;
    }
    current_ = name;
}

void ConfigureXmlParase::endElement(std::string_view) {
    if (std::optional<std::string> run = text_.ended()) store(*run);
}

void ConfigureXmlParase::textHandler(std::string_view text) {
    if (std::optional<std::string> run = text_.onText(text)) store(*run);
}

void ConfigureXmlParase::store(std::string_view text) {
    std::string* field = recordField(*configure_, current_);
    if (!field) return;
    // True for names that start with the prefix. Those fields start empty, so runs can be joined:
    // "a" then "b" gives "ab". A switch starts as "1", and appending "2" would give "12", which
    // isOn does not accept.
    if (current_.rfind("extension_str", 0) == 0) {
        field->append(text);
    } else {
        field->assign(text);
    }
}
