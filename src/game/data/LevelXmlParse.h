// The reader of one level file ("config/level<n>.xml") into a
// LevelAttribute: money rules, map, rewards, and the waves with their
// troops and story lines.
//
// All data are attributes; text and unknown elements are ignored. Nesting
// is not enforced: "troops", "troop", "dialogs" and "dialog" act on the
// last "wave" read so far. A "troop" before its wave's "troops" (or a
// "dialog" before "dialogs") is dropped, as is anything wave-bound before
// the first "wave" and a "wave" before the first "level". A second "level"
// overwrites the level's values and starts a new wave list.
//
// Every number must lie in the range the battle can play (kLevelBounds in
// the source: counts and money 0..1000000, times 0..3600 s, ...; "inf",
// "nan" and saturated figures are outside): the first one that does not
// stops the parse, which then fails like a malformed file, with an error
// line naming the file, the line, the attribute and the value.
#pragma once

#include <string>
#include <string_view>

#include "game/records/LevelAttribute.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/xml/SaxParser.h"

class LevelXmlParse : public fw::Ref, public fw::SaxDelegate {
public:
    // Reads `path` (through the asset search paths), descrambles it and
    // parses it. The parser, autoreleased, whose getLevelAttribute() the
    // caller retains; null when the file cannot be read, is empty or is not
    // well-formed XML.
    [[nodiscard]] static LevelXmlParse* parserWithFile(const std::string& path);
    // The same over plain bytes in memory (tools, fuzzing).
    [[nodiscard]] static LevelXmlParse* parserWithData(const char* data, std::size_t size,
                                                       std::string_view source = "<buffer>");

    // The filled level (held by the parser; never null after a successful
    // parse).
    [[nodiscard]] LevelAttribute* getLevelAttribute() const { return level_.get(); }
    // Why the last parse was refused for a number ("line 7: troop
    // spawnRate 'inf' is not in 0..3600"), "" when it was not.
    [[nodiscard]] const std::string& getRangeError() const { return rangeError_; }

    // SAX callbacks.
    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    LevelXmlParse() = default;
    [[nodiscard]] Wave* lastWave() const;
    void readLevel(const fw::SaxAttributes& a);
    void readTroop(const fw::SaxAttributes& a);
    void readDialog(const fw::SaxAttributes& a);
    // False (the parse stopped, rangeError_ set) when a number of the
    // element is outside its bound.
    bool inRange(std::string_view element, const fw::SaxAttributes& a);

    fw::RefPtr<LevelAttribute> level_;
    std::string currentElement_;
    std::string rangeError_;
};
