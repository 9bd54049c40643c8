// What the art and sound steps need to know from the source configuration:
// the unit, skill and equipment keys of config/attributes.xml, and the
// object groups of a TMX map. Parsed with expat from the plain sources.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// A money building's pay per payment at levels 1, 2 and 3, as the battle
// takes them: genMoney, then int(rateLv2) and int(rateLv3).
struct MoneyBuilding {
    std::string key;
    int pay[3] = {};
};

struct GameKeys {
    std::vector<std::string> generals;
    std::vector<std::string> soldiers;
    std::vector<std::string> enemies;
    std::string resource;
    std::vector<MoneyBuilding> moneyBuildings;  // every `resource` element, in order
    std::vector<std::string> skills;
    std::vector<std::string> equipment;  // frame names, e.g. "weapon-longbow.png"

    // Every people key (generals, soldiers, enemies, the resource).
    [[nodiscard]] std::vector<std::string> allUnits() const;
};

struct TmxObjectRect {
    float x = 0;  // as written in the file: top-left origin
    float y = 0;
    float width = 0;
    float height = 0;
};

struct TmxSummary {
    int columns = 0;
    int rows = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<std::string> groupOrder;
    std::map<std::string, std::vector<TmxObjectRect>> groups;
    std::vector<std::string> tilesetImages;
    std::size_t layerTiles = 0;  // CSV numbers read from every layer
};

// Reads the keys; false and a message on stderr when the file does not parse.
[[nodiscard]] bool readGameKeys(const std::string& xmlText, GameKeys& out);
// Reads a TMX map; false and a message when it does not parse.
[[nodiscard]] bool readTmx(const std::string& xmlText, TmxSummary& out);
// True when `text` is well-formed XML (the element names are not checked).
[[nodiscard]] bool isWellFormedXml(const std::string& text, std::string* error = nullptr);

}  // namespace assetgen
