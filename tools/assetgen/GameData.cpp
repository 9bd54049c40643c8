/*
 * Turns XML configuration and TMX map text into plain structs through one small expat wrapper.
 * Each reader fills a Handlers with lambdas that write into the caller's struct, and parseXml runs
 * them in document order, so state such as the current object group lives in the reader's locals.
 * The readers append to the lists without clearing them, so pass a fresh struct for each text;
 * after a failed parse it still holds whatever came before the error.
 */
#include "GameData.h"

#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace assetgen {

namespace {

using StartFn = std::function<void(const char*, const char**)>;

// Members may stay empty: parseXml tests each one first, because calling an empty std::function
// throws.
struct Handlers {
    StartFn start;
    std::function<void(const char*, int)> text;
    std::function<void(const char*)> end;
};

bool parseXml(const std::string& text, Handlers& h, std::string* error) {
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &h);
    XML_SetElementHandler(
        p,
        [](void* ud, const XML_Char* name, const XML_Char** atts) {
            auto* hh = static_cast<Handlers*>(ud);
            if (hh->start) hh->start(name, atts);
        },
        [](void* ud, const XML_Char* name) {
            auto* hh = static_cast<Handlers*>(ud);
            if (hh->end) hh->end(name);
        });
    XML_SetCharacterDataHandler(p, [](void* ud, const XML_Char* s, int len) {
        auto* hh = static_cast<Handlers*>(ud);
        if (hh->text) hh->text(s, len);
    });
    // The final 1 marks this as the whole document, so empty or truncated text is an error instead
    // of a wait for more input.
    bool ok = XML_Parse(p, text.data(), int(text.size()), 1) == XML_STATUS_OK;
    // The error code and line number live in the parser, so the message must be built before
    // XML_ParserFree.
    if (!ok && error) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s at line %lu", XML_ErrorString(XML_GetErrorCode(p)),
                      (unsigned long)XML_GetCurrentLineNumber(p));
        *error = buf;
    }
    XML_ParserFree(p);
    return ok;
}

// Expat passes names and values alternately in one array that ends with a null pointer. A missing
// attribute yields "", which atoi and atof read as 0 and which, unlike null, can initialise a
// std::string.
const char* attr(const char** atts, const char* name) {
    for (int i = 0; atts[i]; i += 2) {
        if (std::strcmp(atts[i], name) == 0) return atts[i + 1];
    }
    return "";
}

// The battle pays genMoney at level 1 and int(rateLv2), int(rateLv3) after.
MoneyBuilding moneyBuilding(const std::string& key, const char** atts) {
    // The rates are cut, not rounded: "12.9" pays 12, and a missing rate pays 0.
    return MoneyBuilding{key,
                         {std::atoi(attr(atts, "genMoney")), static_cast<int>(std::atof(attr(atts, "rateLv2"))),
                          static_cast<int>(std::atof(attr(atts, "rateLv3")))}};
}

}  // namespace

std::vector<std::string> GameKeys::allUnits() const {
    std::vector<std::string> all = generals;
    all.insert(all.end(), soldiers.begin(), soldiers.end());
    all.insert(all.end(), enemies.begin(), enemies.end());
    if (!resource.empty()) all.push_back(resource);
    return all;
}

// With no handlers set, only expat's own verdict on the text is left.
bool isWellFormedXml(const std::string& text, std::string* error) {
    Handlers h;
    return parseXml(text, h, error);
}

bool readGameKeys(const std::string& xmlText, GameKeys& out) {
    Handlers h;
    h.start = [&](const char* name, const char** atts) {
        std::string n = name;
        std::string key = attr(atts, "key");
        if (n == "myGeneral") out.generals.push_back(key);
        else if (n == "mySoldier") out.soldiers.push_back(key);
        else if (n == "enemy") out.enemies.push_back(key);
        else if (n == "resource") out.resource = key;
        else if (n == "skill") out.skills.push_back(key);
        else if (n == "weapon" || n == "corselet" || n == "helmet" || n == "jewelry") out.equipment.push_back(key);
        // Each resource element adds a building here, while out.resource above keeps only the key
        // of the last one.
        if (n == "resource") out.moneyBuildings.push_back(moneyBuilding(key, atts));
    };
    std::string error;
    if (!parseXml(xmlText, h, &error)) {
        std::fprintf(stderr, "assetgen: attributes file does not parse: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool readTmx(const std::string& xmlText, TmxSummary& out) {
    Handlers h;
    // Name of the group opened last; objects are filed under it, or under "" when no group has
    // opened yet.
    std::string current;
    bool inData = false;
    bool inNumber = false;
    h.start = [&](const char* name, const char** atts) {
        std::string n = name;
        if (n == "map") {
            out.columns = std::atoi(attr(atts, "width"));
            out.rows = std::atoi(attr(atts, "height"));
            out.tileWidth = std::atoi(attr(atts, "tilewidth"));
            out.tileHeight = std::atoi(attr(atts, "tileheight"));
        } else if (n == "image") {
            out.tilesetImages.push_back(attr(atts, "source"));
        } else if (n == "objectgroup") {
            current = attr(atts, "name");
            out.groupOrder.push_back(current);
            // The bare lookup creates the entry, so a group without objects still appears in the
            // map. Groups that share a name share one list but are repeated in groupOrder.
            out.groups[current];
        } else if (n == "object") {
            out.groups[current].push_back(TmxObjectRect{float(std::atof(attr(atts, "x"))), float(std::atof(attr(atts, "y"))),
                                                        float(std::atof(attr(atts, "width"))),
                                                        float(std::atof(attr(atts, "height")))});
        } else if (n == "data") {
            inData = true;
        }
    };
    h.end = [&](const char* name) {
        if (std::strcmp(name, "data") == 0) inData = false;
    };
    // Counts runs of digits, so "0,12,7" adds 3. Expat may split text anywhere; inNumber therefore
    // lives outside the lambda, and "1" followed by "2,7" still counts as two numbers.
    h.text = [&](const char* s, int len) {
        if (!inData) return;
        for (int i = 0; i < len; ++i) {
            bool digit = s[i] >= '0' && s[i] <= '9';
            if (digit && !inNumber) ++out.layerTiles;
            inNumber = digit;
        }
    };
    std::string error;
    if (!parseXml(xmlText, h, &error)) {
        std::fprintf(stderr, "assetgen: map does not parse: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
