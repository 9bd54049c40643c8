// `assetgen --check`: verifies a generated tree without trusting the
// builder. It knows the names the game loads (sheets and their frames,
// localized pictures in both forms, unit and skill animations, maps with
// their object groups, string keys, sounds) and checks that each exists,
// descrambles and parses: XML is well-formed, every texture unpacks to a
// PNG, every frame lies inside its texture, sheets have 4 x 4 grids, TMX
// maps list "lord" before their routes, WAV data has its header.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "AssetWriter.h"
#include "GameData.h"

namespace assetgen {

class Checker {
public:
    Checker(std::string root, Scrambler descrambler) : root_(std::move(root)), descramble_(std::move(descrambler)) {}

    // Runs every check; prints each problem on stderr; true when none.
    [[nodiscard]] bool run();
    [[nodiscard]] const std::vector<std::string>& problems() const { return problems_; }

private:
    void fail(const std::string& what);
    bool readConfig(const std::string& rel, std::string& text);
    bool readImage(const std::string& rel, int* w = nullptr, int* h = nullptr);
    void checkConfig();
    void checkDialogLanguages(const std::string& rel, const std::string& level);
    void checkMoneyBuildings(const std::vector<MoneyBuilding>& buildings);
    void checkStrings();
    void checkSheets();
    void checkSheet(const std::string& plist, const std::vector<std::string>& frames);
    void checkAnimations();
    void checkMaps();
    void checkFiles();
    void checkSounds();

    std::string root_;
    Scrambler descramble_;
    std::vector<std::string> problems_;
    std::vector<std::string> generals_, soldiers_, enemies_, skills_, equipment_;
    std::string resource_;
    std::set<int> levelsWithoutMines_;  // levels whose resourseMax is 0
};

}  // namespace assetgen
