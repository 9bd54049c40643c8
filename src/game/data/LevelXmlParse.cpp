/*
 * Fills one LevelAttribute from SAX callbacks. Both factories create the level before parsing
 * starts, because the callbacks write straight into level_. startElement lets inRange test an
 * element's numbers first and only then has them converted and stored, with waves going into
 * waveArray and troops and dialogs into its last wave. A figure out of range sets rangeError_,
 * which shuts out later elements and is logged by the factory before it deletes the parser and
 * returns null.
 */
#include "game/data/LevelXmlParse.h"

#include <algorithm>
#include <cstdio>

#include "game/data/XmlAssetReader.h"
#include "platform/base/Log.h"

namespace {
constexpr const char* kTag = "LEVEL";

// The numbers a level may hold: money, counts and rewards a whole number
// 0..kMaxCount, times 0..kMaxSeconds, a troop's rate (its enemies' share of
// hit points) 0..kMaxRate. Ints are read as the game reads them (leading
// digits, saturated), floats likewise, so "inf", "nan" and "1e40" fail.
constexpr double kMaxCount = 1000000;
constexpr double kMaxSeconds = 3600;
constexpr double kMaxRate = 1000;
struct Bound {
    std::string_view element;
    std::string_view attribute;
    // Picks xmlInt or xmlFloat for the test. It should agree with the kind of number the read
    // method stores, or the value tested is not the value kept.
    bool isInt;
    // Both ends are allowed: useShield may be 0 or 1.
    double low, high;
};
constexpr Bound kLevelBounds[] = {
    {"level", "initMoney", true, 0, kMaxCount},
    {"level", "moneyRegen", true, 0, kMaxCount},
    {"level", "resourseMax", true, 0, kMaxCount},
    {"level", "useShield", true, 0, 1},
    {"level", "moneyRegenRate", false, 0, kMaxSeconds},
    {"level", "earlyCallGold", false, -kMaxCount, kMaxCount},
    {"level", "exprience", true, 0, kMaxCount},
    {"level", "diamond", true, 0, kMaxCount},
    {"wave", "spacetime", false, 0, kMaxSeconds},
    {"troop", "id", true, 0, kMaxCount},
    {"troop", "count", true, 0, kMaxCount},
    {"troop", "spawnRate", false, 0, kMaxSeconds},
    {"troop", "waitTime", false, 0, kMaxSeconds},
    {"troop", "path", true, 0, kMaxCount},
    {"troop", "rate", false, 0, kMaxRate},
    {"dialog", "id", true, 0, kMaxCount},
};

// Fifteen digits keep large bounds readable: 1000000 prints in full, where a plain "%g" would give
// "1e+06".
std::string figure(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// A refused number is an error the maker of the level must see.
void reportRange(const LevelXmlParse& parser, std::string_view source) {
    // An empty text means the parse failed for another reason, such as an unreadable file or bad
    // syntax.
    if (parser.getRangeError().empty()) return;
    FW_LOGE(kTag, "'%.*s' %s", static_cast<int>(source.size()), source.data(), parser.getRangeError().c_str());
}

}  // namespace

LevelXmlParse* LevelXmlParse::parserWithFile(const std::string& path) {
    LevelXmlParse* parser = new LevelXmlParse();
    parser->level_ = LevelAttribute::create();
    if (!parseScrambledXml(path, parser, kTag)) {
        reportRange(*parser, path);
        // The parser is not autoreleased yet, so it is deleted directly; its RefPtr lets go of the
        // level with it.
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

LevelXmlParse* LevelXmlParse::parserWithData(const char* data, std::size_t size, std::string_view source) {
    LevelXmlParse* parser = new LevelXmlParse();
    parser->level_ = LevelAttribute::create();
    fw::SaxParser sax(parser);
    if (!sax.parse(data, size, source)) {
        FW_LOGD(kTag, "'%.*s' is not well-formed XML: %s", static_cast<int>(source.size()), source.data(),
                sax.lastError().c_str());
        reportRange(*parser, source);
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

bool LevelXmlParse::inRange(std::string_view element, const fw::SaxAttributes& a) {
    for (const Bound& b : kLevelBounds) {
        if (b.element != element) continue;
        const char* text = a.find(b.attribute);
        if (!text) continue;  // a missing attribute reads as 0
        const double v = b.isInt ? static_cast<double>(xmlInt(text)) : static_cast<double>(xmlFloat(text));
        // Asks whether the value is inside, not outside, so a NaN, which fails both comparisons,
        // is refused as well.
        if (v >= b.low && v <= b.high) continue;
        std::string shown(text);
        if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
        rangeError_ = "line " + std::to_string(currentLine()) + ": " + std::string(element) + " " +
                      std::string(b.attribute) + " '" + shown + "' is not in " + figure(b.low) + ".." +
                      figure(b.high);
        // Ends the parse at the first bad figure; the error text is complete by then, including
        // the line the parser stood on.
        stopParsing();
        return false;
    }
    return true;
}

// Null as long as no "level" has created the wave list; the callers take null as having no wave to
// attach to.
Wave* LevelXmlParse::lastWave() const {
    return level_->waveArray ? level_->waveArray->back() : nullptr;
}

void LevelXmlParse::readLevel(const fw::SaxAttributes& a) {
    LevelAttribute& level = *level_;
    level.initMoney = xmlInt(a.get("initMoney"));
    level.moneyRegen = xmlInt(a.get("moneyRegen"));
    level.resourseMax = xmlInt(a.get("resourseMax"));
    level.useShield = xmlInt(a.get("useShield"));
    level.moneyRegenRate = xmlFloat(a.get("moneyRegenRate"));
    // The file gives the name without its folder: "m1" becomes "map/m1".
    level.mapName = "map/" + std::string(a.get("mapName"));
    // A negative figure would charge for the call; it reads as none.
    level.earlyCallGold = std::max(
        0.0f, static_cast<float>(a.getDouble("earlyCallGold", LevelAttribute::kDefaultEarlyCallGold)));
    level.exprience = xmlInt(a.get("exprience"));
    level.diamond = xmlInt(a.get("diamond"));
    // Creates the list that startElement requires before it accepts a "wave"; an earlier list is
    // discarded with its waves.
    level.waveArray.emplace();
}

void LevelXmlParse::readTroop(const fw::SaxAttributes& a) {
    Wave* wave = lastWave();
    if (!wave || !wave->troops) {
        FW_LOGD(kTag, "'troop' outside a wave's 'troops'; dropped");
        return;
    }
    TroopNode* troop = TroopNode::create();
    troop->id = xmlInt(a.get("id"));
    troop->count = xmlInt(a.get("count"));
    troop->spawnRate = xmlFloat(a.get("spawnRate"));
    troop->waitTime = xmlFloat(a.get("waitTime"));
    troop->path = xmlInt(a.get("path"));
    troop->rate = xmlFloat(a.get("rate"));
    // These two are not read from the file; both start at 0 for each troop.
    troop->genCount = 0;
    troop->lastAdd = 0;
    wave->troops->pushBack(troop);
}

void LevelXmlParse::readDialog(const fw::SaxAttributes& a) {
    Wave* wave = lastWave();
    if (!wave || !wave->dialogs) {
        FW_LOGD(kTag, "'dialog' outside a wave's 'dialogs'; dropped");
        return;
    }
    WaveDialog* dialog = WaveDialog::create();
    dialog->id = xmlInt(a.get("id"));
    // Both texts are kept side by side; no language is chosen while reading.
    dialog->content = std::string(a.get("content"));
    dialog->contentCn = std::string(a.get("contentCn"));
    wave->dialogs->pushBack(dialog);
}

void LevelXmlParse::startElement(std::string_view name, const fw::SaxAttributes& a) {
    // An earlier error is tested first, so its message is not overwritten by a later one. The
    // range test comes before any store, so a refused element leaves nothing in the level.
    if (!rangeError_.empty() || !inRange(name, a)) return;
    currentElement_ = std::string(name);
    if (name == "level") {
        readLevel(a);
    } else if (name == "wave") {
        if (!level_->waveArray) {
            FW_LOGD(kTag, "'wave' before 'level'; dropped");
            return;
        }
        Wave* wave = Wave::create();
        wave->spacetime = xmlFloat(a.get("spacetime"));
        level_->waveArray->pushBack(wave);
    } else if (name == "troops" || name == "dialogs") {
        Wave* wave = lastWave();
        if (!wave) {
            FW_LOGD(kTag, "'%s' before any 'wave'; ignored", currentElement_.c_str());
            return;
        }
        if (name == "troops") {
            // Starts an empty list that readTroop can add to. A second "troops" in the same wave
            // replaces the list, and the troops read before it are lost.
            wave->troops.emplace();
        } else {
            wave->dialogs.emplace();
        }
    } else if (name == "troop") {
        readTroop(a);
    } else if (name == "dialog") {
        readDialog(a);
    }
}

void LevelXmlParse::endElement(std::string_view) {
    // Any end tag clears the name, so after a child closes it is empty even though the parent is
    // still open.
    currentElement_.clear();
}

void LevelXmlParse::textHandler(std::string_view) {}
