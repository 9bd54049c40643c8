#include "game/data/LevelXmlParse.h"

#include <algorithm>

#include "game/data/XmlAssetReader.h"
#include "platform/base/Log.h"

namespace {
constexpr const char* kTag = "LEVEL";
}

LevelXmlParse* LevelXmlParse::parserWithFile(const std::string& path) {
    LevelXmlParse* parser = new LevelXmlParse();
    parser->level_ = LevelAttribute::create();
    if (!parseScrambledXml(path, parser, kTag)) {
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
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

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
    level.mapName = "map/" + std::string(a.get("mapName"));
    // A negative figure would charge for the call; it reads as none.
    level.earlyCallGold = std::max(
        0.0f, static_cast<float>(a.getDouble("earlyCallGold", LevelAttribute::kDefaultEarlyCallGold)));
    level.exprience = xmlInt(a.get("exprience"));
    level.diamond = xmlInt(a.get("diamond"));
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
    dialog->content = std::string(a.get("content"));
    dialog->contentCn = std::string(a.get("contentCn"));
    wave->dialogs->pushBack(dialog);
}

void LevelXmlParse::startElement(std::string_view name, const fw::SaxAttributes& a) {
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
    currentElement_.clear();
}

void LevelXmlParse::textHandler(std::string_view) {}
