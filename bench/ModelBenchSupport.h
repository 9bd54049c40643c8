// Shared set-up of the start-up benchmarks: an assets folder (the generated
// assets when this build has them, else a fixture of the same make-up:
// 5 generals, 8 soldier types, 7 enemy types, 12 items with 20 bonus rows,
// 10 skills, and an English string table) and an empty data folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/DataSecurity.h"
#include "platform/base/Ref.h"
#include "platform/io/FileUtils.h"

namespace modelbench {

inline std::string n(int v) {
    return std::to_string(v);
}

// Gives generals and soldiers numbered keys, from which fixtureStrings forms its entry names:
// soldier3 here goes with soldier3-name there. The counts and key prefixes of the two functions
// must stay in step.
inline std::string fixtureAttributes() {
    std::string x = "<attributes>\n";
    for (int g = 1; g <= 5; ++g) {
        x += "<myGeneral id=\"" + n(g) + "\" key=\"general" + n(g) +
             "\" hp=\"900\" lock=\"2\" moveSpeed=\"1.5\" level=\"1\" leadership=\"12\" attackSpeed=\"0.8\" "
             "attackRange=\"120\" attackDamage=\"45\" unlockValue=\"300\" runTime=\"0.4\" crit=\"0.1\"/>\n";
        // The skills follow their general without naming it, so these elements must not be moved
        // away from it. General 2 gets skills 3 and 4.
        x += "<skillId skillId=\"" + n(2 * g - 1) + "\"/><skillId skillId=\"" + n(2 * g) + "\"/>\n";
    }
    for (int s = 1; s <= 8; ++s) {
        x += "<mySoldier id=\"" + n(s) + "\" key=\"soldier" + n(s) +
             "\" hp=\"120\" lock=\"1\" moveSpeed=\"1\" coinLv2=\"60\" coinLv3=\"90\" rateLv2=\"1.2\" "
             "rateLv3=\"1.5\" attackSpeed=\"1\" attackRange=\"90\" attackDamage=\"12\" coinMax=\"50\"/>\n";
    }
    for (int e = 1; e <= 7; ++e) {
        x += "<enemy id=\"" + n(e) + "\" key=\"enemy" + n(e) +
             "\" hp=\"300\" moveSpeed=\"0.5\" attackSpeed=\"1.2\" attackRange=\"40\" attackDamage=\"9\"/>\n";
    }
    x +=
        "<resource id=\"1\" key=\"mine\" hp=\"200\" genTime=\"4.5\" genMoney=\"12\"/>\n"
        "<protection id=\"1\" coin=\"20\" time=\"8\" rate=\"0.5\"/><repair id=\"1\" coin=\"0.5\" time=\"2\"/>"
        "<sell id=\"1\" rate=\"0.6\"/>\n";
    for (const char* kind : {"weapon", "corselet", "helmet", "jewelry"}) {
        for (int i = 1; i <= 3; ++i) {
            // The first piece has to be a std::string, because two character pointers cannot be
            // added. For the second weapon the key becomes weapon2.png.
            x += std::string("<") + kind + " id=\"" + n(i) + "\" key=\"" + kind + n(i) +
                 ".png\" unlockValue=\"50\" lock=\"2\" damage=\"5\" leaderShip=\"1\" range=\"3\" "
                 "lives=\"1\"/>\n";
        }
        for (int a = 0; a < 5; ++a) {
            x += std::string("<") + kind + "AttData soliderId=\"" + n(a) + "\" attributId=\"" + n(a + 1) +
                 "\" value=\"0.5\"/>\n";
        }
    }
    for (int k = 1; k <= 10; ++k) {
        x += "<skill id=\"" + n(k) + "\" key=\"skill" + n(k) +
             "\" attrackRange=\"90\" attrackType=\"2\" value=\"1.5\" continueTime=\"4\" "
             "coolingTime=\"30\"/>\n";
    }
    return x + "</attributes>\n";
}

inline std::string fixtureStrings() {
    std::string x = "<resources>\n";
    // Nothing is escaped here, so keys and texts must not contain characters that are special in
    // XML, such as & or <.
    auto add = [&](const std::string& key, const std::string& text) {
        x += "<string name=\"" + key + "\">" + text + "</string>\n";
    };
    for (int i = 1; i <= 8; ++i) add("soldier" + n(i) + "-name", "Soldier " + n(i));
    for (int i = 1; i <= 5; ++i) add("general" + n(i) + "-name", "General " + n(i));
    for (int i = 0; i < 300; ++i) add("text" + n(i), "Some text of the game number " + n(i));
    return x + "</resources>\n";
}

// The assets path may be the build's own folder, so it must not be deleted on clean-up; only the
// data path is sure to lie in the temporary folder.
struct Folders {
    std::string assets;
    std::string data;
    bool generated = false;
};

// Makes the folders and points the file utilities at them.
inline Folders makeFolders() {
    // Has to be an array, as mkdtemp writes the final name into it.
    char pattern[] = "/tmp/sw-bench-model-XXXXXX";
    const std::string root = mkdtemp(pattern);
    Folders f;
    f.data = root + "/data";
    std::filesystem::create_directories(f.data);
    const std::string generated = std::string(SW_BINARY_DIR) + "/assets";
    // Both files must be present. If either is missing, the whole fixture is used, so a run never
    // mixes generated and fixture files.
    if (std::filesystem::exists(generated + "/config/attributes.xml") &&
        std::filesystem::exists(generated + "/values/en.xml")) {
        f.assets = generated;
        f.generated = true;
    } else {
        f.assets = root + "/assets";
        std::filesystem::create_directories(f.assets + "/config");
        std::filesystem::create_directories(f.assets + "/values");
        std::string attributes = fixtureAttributes();
        // Only the attributes are converted to their stored form; the string table below is
        // written as plain XML.
        DataSecurity::getDataSecurity()->fileDecryBuf(attributes.data(), attributes.size());
        std::ofstream(f.assets + "/config/attributes.xml", std::ios::binary) << attributes;
        std::ofstream(f.assets + "/values/en.xml", std::ios::binary) << fixtureStrings();
    }
    // These settings belong to a shared object, so makeFolders must run before the first
    // startGame.
    fw::FileUtils::getInstance().setAssetsRoot(f.assets);
    fw::FileUtils::getInstance().setWritablePath(f.data);
    return f;
}

// The model goes first, then the database and the string table that its start relied on. The pool
// is drained last, to free what the earlier steps left in it. BM_FirstStart calls this before
// anything was started, so each step must cope with having nothing to destroy.
inline void stopGame() {
    DataModel::destroyModel();
    MyDbUtil::destroyMyDbUtil();
    KeyString::destroyKeyString();
    fw::AutoreleasePool::drainCurrent();
}

// The start as the loading screen runs it: the string table, then the hub.
inline DataModel* startGame() {
    // The language code picks the table, and en matches the values/en.xml that makeFolders looks
    // for or writes. To time a real start, call stopGame first.
    KeyString::init("en");
    return DataModel::getModel();
}

inline void removeFolders(const Folders& f) {
    // The parent of the data folder is the temporary root, so fixture assets go with it while
    // generated ones stay. The data path must not end in a slash, or parent_path would return the
    // data folder itself.
    std::filesystem::remove_all(std::filesystem::path(f.data).parent_path());
}

}  // namespace modelbench
