// KeyString: the string table of the current language -- text keys to
// localised texts -- loaded once from "values/<code>.xml" (plain UTF-8 XML,
// not scrambled), with "values/en.xml" as the fallback.
//
// Table format: every "string" element is one entry; the value of its
// first attribute is the key, its text (all pieces joined) the value. Other
// elements are ignored.
//
// Main-thread singleton, alive from first use until destroyKeyString().
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/xml/SaxParser.h"

class KeyString : public fw::SaxDelegate {
public:
    // The singleton; initialised with "en" when init() has not run yet.
    [[nodiscard]] static KeyString* getKeyString();
    // Loads "values/<code>.xml" (through the asset search paths), or
    // "values/en.xml" when that cannot be read or parsed; the table stays
    // empty when neither can. Only the first call per singleton loads;
    // later calls do nothing.
    static void init(const std::string& code);
    // Deletes the singleton (application shutdown, tests).
    static void destroyKeyString();

    // The text of `key`; the empty text for a key not in the table. The
    // reference lives as long as the singleton.
    [[nodiscard]] const std::string& getValue(const std::string& key) const;
    // The file the table was read from ("" when none could be read).
    [[nodiscard]] const std::string& getSourceFile() const { return sourceFile_; }
    [[nodiscard]] std::size_t size() const { return table_.size(); }

    // SAX callbacks.
    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    KeyString() = default;
    [[nodiscard]] bool load(const std::string& file);
    void resetCurrent();

    std::map<std::string, std::string> table_;
    std::string sourceFile_;
    bool initialised_ = false;
    // Parse state.
    std::string currentName_;  // element that set the current key
    std::string currentKey_;
    std::string currentText_;
    bool collecting_ = false;  // inside a "string" element

    static KeyString* s_instance;
};
