/*
 * Fills a map from an XML string table once and answers lookups from it. The first getKeyString()
 * loads English, so init() with another code has an effect only before any lookup. While load()
 * runs, the object is its own SAX delegate: startElement() takes the key, textHandler() gathers
 * the text and endElement() stores the pair.
 */
#include "game/data/KeyString.h"

#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

namespace {
constexpr const char* kTag = "TEXT";
constexpr const char* kFallbackFile = "values/en.xml";
}  // namespace

KeyString* KeyString::s_instance = nullptr;

KeyString* KeyString::getKeyString() {
    if (!s_instance || !s_instance->initialised_) init("en");
    return s_instance;
}

void KeyString::init(const std::string& code) {
    if (!s_instance) s_instance = new KeyString();
    if (s_instance->initialised_) return;
    // Set before loading, so a failure is not retried on every lookup.
    s_instance->initialised_ = true;
    const std::string file = "values/" + code + ".xml";
    if (s_instance->load(file)) return;
    if (file != kFallbackFile && s_instance->load(kFallbackFile)) return;
    FW_LOGD(kTag, "no string table could be read ('%s' nor '%s'); every text is empty", file.c_str(),
            kFallbackFile);
}

void KeyString::destroyKeyString() {
    delete s_instance;
    s_instance = nullptr;
}

bool KeyString::load(const std::string& file) {
    std::optional<std::string> text = fw::FileUtils::getInstance().getStringFromFile(file);
    if (!text) return false;
    table_.clear();
    resetCurrent();
    fw::SaxParser parser(this);
    if (!parser.parse(text->data(), text->size(), file)) {
        FW_LOGD(kTag, "string table '%s' is not well-formed: %s", file.c_str(), parser.lastError().c_str());
        // Drops entries read before the error, so no partial table remains if the fallback fails
        // too.
        table_.clear();
        resetCurrent();
        return false;
    }
    sourceFile_ = file;
    return true;
}

const std::string& KeyString::getValue(const std::string& key) const {
    // Static because a reference to it is returned.
    static const std::string kEmpty;
    auto it = table_.find(key);
    return it == table_.end() ? kEmpty : it->second;
}

void KeyString::resetCurrent() {
    currentName_.clear();
    currentKey_.clear();
    currentText_.clear();
    collecting_ = false;
}

void KeyString::startElement(std::string_view name, const fw::SaxAttributes& attributes) {
    if (!attributes.empty()) {
        currentName_ = std::string(name);
        currentKey_ = std::string(attributes.value(0));
    }
    if (name == "string") {
        collecting_ = true;
        currentText_.clear();
    }
}

void KeyString::endElement(std::string_view name) {
    if (name != "string") return;
    // A repeated key overwrites the earlier text.
    table_[currentKey_] = currentText_;
    resetCurrent();
}

void KeyString::textHandler(std::string_view text) {
    // A parser may deliver one text in several pieces, hence appending.
    if (collecting_) currentText_ += text;
}
