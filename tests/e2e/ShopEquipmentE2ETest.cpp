// The shop and the equipment screen walked through the real executable by
// taps and the back key: level 1 won for diamonds, a purchase refused when
// two diamonds short, level 1 won again, the purchase made, and the bought
// weapon put on in place of the one worn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

using nlohmann::json;

constexpr int kLongBowPrice = 120;
constexpr int kWeaponType = 3;

struct Dumps {
    std::vector<json> screens;  // `dump screen` lines, in order
    std::vector<json> dbs;      // `dump db` lines, in order
    json model;                 // the last `dump model`
};

class ShopEquipmentE2E : public ::testing::Test {
protected:
    // Runs `script` (the text of a script) on the test's data folder and
    // sorts the dumps it printed.
    Dumps play(const std::string& script, long long clockStart) {
        const std::string file = dir.file("script" + std::to_string(runs++) + ".txt");
        swtest::writeFile(file, script);
        const std::string cmd = "STONEWARDEN_CLOCK_START=" + std::to_string(clockStart) + " '" +
                                swtest::binaryDir() + "/src/stonewarden' --headless --lang en --seed 7 --data-dir '" +
                                dir.file("data") + "' --script '" + file + "' >'" + dir.file("out.txt") + "' 2>'" +
                                dir.file("err.txt") + "'";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << swtest::readFile(dir.file("err.txt"));
        Dumps run;
        std::istringstream out(swtest::readFile(dir.file("out.txt")));
        for (std::string text; std::getline(out, text);) {
            json line = json::parse(text, nullptr, false);
            if (line.is_discarded()) continue;
            if (line.contains("sceneType")) run.screens.push_back(line);
            // (battle lines carry a numeric "kind" of their own)
            const json kind = line.value("kind", json());
            if (kind == "db") run.dbs.push_back(line);
            if (kind == "model") run.model = line;
        }
        return run;
    }

    static std::string script(const char* name) {
        return swtest::readFile(swtest::sourceDir() + "/tests/e2e/scripts/" + name);
    }

    // The campaign walk of a first start, without its story skip: the same
    // taps from the main menu of a later start.
    static std::string levelOneAgain() {
        std::istringstream in(script("campaign-level1.txt"));
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.find("story-skip") == std::string::npos) out += line + "\n";
        return out;
    }

    static json longBow(const json& model) {
        for (const json& item : model["equipment"]["arms"])
            if (item["key"] == "weapon-longbow.png") return item;
        return nullptr;
    }

    static int diamond(const json& db) { return db["globle"]["diamond"].get<int>(); }

    swtest::TempDir dir;
    int runs = 0;
};

TEST_F(ShopEquipmentE2E, ABoughtWeaponIsPaidOnceAndWornInPlaceOfTheFirst) {
    play(script("campaign-level1.txt"), 1700000000000);

    // Two diamonds short: nothing is spent and the bow stays locked.
    Dumps refused = play(script("shop-buy-longbow.txt"), 1700000100000);
    ASSERT_EQ(refused.dbs.size(), 1u);
    const int earned = diamond(refused.dbs[0]);
    ASSERT_EQ(earned, kLongBowPrice - 2) << "the first start's diamonds and level 1's reward";
    EXPECT_TRUE(refused.dbs[0]["consumerRecords"].empty());
    ASSERT_EQ(refused.screens.size(), 2u);
    EXPECT_EQ(refused.screens[0]["layer"], "ShopLayer");
    EXPECT_EQ(refused.screens[1]["layer"], "MenuLayer") << "back leads from the shop to the menu it came from";
    EXPECT_EQ(longBow(refused.model)["lock"], 2);

    play(levelOneAgain(), 1700000200000);

    // Enough now: one ledger row of the price, the bow unlocked.
    Dumps bought = play(script("shop-buy-longbow.txt"), 1700000300000);
    ASSERT_EQ(bought.dbs.size(), 1u);
    const json& db = bought.dbs[0];
    const int before = diamond(db) + kLongBowPrice;
    EXPECT_GT(before, earned);
    ASSERT_EQ(db["consumerRecords"].size(), 1u);
    EXPECT_EQ(db["consumerRecords"][0]["coin"], kLongBowPrice);
    EXPECT_EQ(bought.model["balance"]["diamond"], diamond(db));
    EXPECT_EQ(longBow(bought.model)["lock"], 1);

    // The equipment screen: the bronze sword, then the bow in its place.
    Dumps equip = play(script("equip-weapons.txt"), 1700000400000);
    ASSERT_EQ(equip.dbs.size(), 2u);
    const json sword = {{"generalid", 1}, {"equiptypeid", kWeaponType}, {"equipid", 1}};
    const json bow = {{"generalid", 1}, {"equiptypeid", kWeaponType}, {"equipid", 2}};
    EXPECT_EQ(equip.dbs[0]["worn"], json::array({sword}));
    EXPECT_EQ(equip.dbs[1]["worn"], json::array({bow}));
    EXPECT_EQ(diamond(equip.dbs[1]), diamond(db)) << "wearing costs nothing";
    ASSERT_EQ(equip.screens.size(), 2u);
    EXPECT_EQ(equip.screens[0]["layer"], "EquipmentLayer");
    EXPECT_EQ(equip.screens[1]["layer"], "ChooseGeneralLayer") << "back leads to the screen that opened it";
    // The bow's range is in the general's derived values.
    const json& general = equip.model["generals"][0];
    EXPECT_EQ(general["key"], "warden");
    EXPECT_EQ(general["run"]["attackRange"].get<int>(),
              general["base"]["attackRange"].get<int>() + longBow(equip.model)["attrackRange"].get<int>());
}

}  // namespace
