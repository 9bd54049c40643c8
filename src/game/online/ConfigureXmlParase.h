// Reads the configuration answer of the ad service: a root element holding
// one element per ConfigureData field, named as the field. Text goes into
// the field named by the element started last; the extension_str fields get
// it appended, every other field is replaced by it; other names are ignored.
#pragma once

#include "game/online/AnswerText.h"

#include <string>

#include "game/online/ConfigureData.h"
#include "platform/base/RefPtr.h"
#include "platform/xml/SaxParser.h"

class ConfigureXmlParase : public fw::Ref, public fw::SaxDelegate {
public:
    // A new autoreleased parser holding the result, or null when the text is
    // null or not well-formed XML.
    [[nodiscard]] static ConfigureXmlParase* parseWithStr(const char* text);
    [[nodiscard]] static ConfigureXmlParase* parseWithStr(const char* text, std::size_t length);
    [[nodiscard]] static ConfigureXmlParase* parseWithFile(const char* path);

    [[nodiscard]] ConfigureData* getConfigure() const { return configure_.get(); }

    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    ConfigureXmlParase() : configure_(fw::RefPtr<ConfigureData>::adopt(new ConfigureData())) {}

    fw::RefPtr<ConfigureData> configure_;
    void store(std::string_view text);

    bool rootSeen_ = false;
    std::string current_;
    AnswerText text_;
};
