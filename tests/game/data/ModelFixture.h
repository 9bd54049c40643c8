// A DataModel on a data folder and an assets folder made by the test: a
// small attributes file (scrambled, as shipped), an English string table
// and, when asked, a Chinese one and a level file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/persistence/DbTestSupport.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/DataSecurity.h"
#include "platform/app/Director.h"
#include "platform/base/Clock.h"
#include "platform/base/Ref.h"
#include "platform/base/Settings.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"
#include "support/TestSupport.h"

namespace modeltest {

// Generals 1 "lord" (skills 1, 2; leadership 12) and 2 "queen" (skill 3;
// leadership 0); soldiers 1 archer, 2 axeman, 3 pikeman; enemies 1 orc and
// 9 troll; the money building; prices; items: weapon 1 (seven bonus rows),
// helmet 1 (same id, other type), corselet 2 (a zero row), jewelry 1 (none);
// skills 1..3.
inline const char* kAttributes = R"(<?xml version="1.0" encoding="UTF-8"?>
<attributes>
  <myGeneral id="1" key="lord" hp="900" lock="1" moveSpeed="1.5" name="RmlsZUxvcmQ=" description="ZmlsZQ=="
             level="3" leadership="12" attackSpeed="0.8" attackRange="120" attackDamage="45" unlockValue="0"
             crit="0.1" runTime="0.4"/>
  <skillId skillId="1"/>
  <skillId skillId="2"/>
  <myGeneral id="2" key="queen" hp="700" lock="2" moveSpeed="1.2" level="1" leadership="0" attackSpeed="1"
             attackRange="100" attackDamage="30" unlockValue="300" walkImage="animation/own-run.png"/>
  <skillId skillId="3"/>
  <mySoldier id="1" key="archer" hp="100" lock="1" moveSpeed="2" attackSpeed="1.5" attackRange="90"
             attackDamage="10" coinMax="50" unlockValue="0" name="RmlsZUFyY2hlcg=="/>
  <mySoldier id="2" key="axeman" hp="200" lock="2" moveSpeed="1" attackSpeed="2" attackRange="40"
             attackDamage="20" coinMax="70" unlockValue="50"/>
  <mySoldier id="3" key="pikeman" hp="150" lock="2" moveSpeed="1" attackSpeed="1.2" attackRange="0"
             attackDamage="15" coinMax="60" unlockValue="80"/>
  <enemy id="1" key="orc" hp="300" moveSpeed="0.5" attackSpeed="1" attackRange="40" attackDamage="9"/>
  <enemy id="9" key="troll" hp="900" moveSpeed="0.3" attackSpeed="2" attackRange="40" attackDamage="30"/>
  <resource id="1" key="mine" hp="200" genTime="4.5" genMoney="12" coinMax="60"/>
  <protection id="1" coin="20" time="8.5" rate="0.5"/>
  <repair id="1" coin="0.75" time="2.5"/>
  <sell id="1" rate="0.6"/>
  <weapon id="1" key="sword.png" unlockValue="40" lock="2" damage="5" leaderShip="2.5" range="10"
          addAttrackSpeed="0.1" attrackRange="7.5" lives="2"/>
  <weaponAttData soliderId="0" attributId="2" value="0.5"/>
  <weaponAttData soliderId="2" attributId="3" value="40"/>
  <weaponAttData soliderId="3" attributId="1" value="0.5"/>
  <weaponAttData soliderId="0" attributId="6" value="0.2"/>
  <weaponAttData soliderId="0" attributId="4" value="25"/>
  <weaponAttData soliderId="0" attributId="5" value="0.1"/>
  <weaponAttData soliderId="0" attributId="8" value="0.2"/>
  <helmet id="1" key="cap.png" unlockValue="30" lock="2" lives="1"/>
  <corselet id="2" key="mail.png" unlockValue="60" lock="1" lives="3" leaderShip="1"/>
  <corseletAttData soliderId="0" attributId="4" value="0"/>
  <jewelry id="1" key="ring.png" unlockValue="90" lock="2"/>
  <skill id="1" key="fire" attrackRange="90" attrackType="2" value="1.5" continueTime="4" coolingTime="100"/>
  <skill id="2" key="ice" attrackRange="60" value="0.5" continueTime="3" coolingTime="50"/>
  <skill id="3" key="heal" value="2" coolingTime="30"/>
</attributes>
)";

// Written to values/en.xml as plain text, unlike the attributes and level files. Names are looked
// up by key: the general with key lord shows the text of lord-name. Some keys, such as queen and
// pikeman, have no entry at all. The addition texts are printf formats, so %% prints one percent
// sign and the order of %s and the number matters to whoever fills them in.
inline const char* kEnglish = R"(<?xml version="1.0" encoding="UTF-8"?>
<resources>
  <string name="name">Name: </string>
  <string name="attackSpeed">Interval</string>
  <string name="attackRange">Range</string>
  <string name="attackDamage">Damage</string>
  <string name="leaderShip">Leadership</string>
  <string name="level">Level</string>
  <string name="live">Lives</string>
  <string name="des">About: </string>
  <string name="addition">Bonuses</string>
  <string name="additionAttackSpeed">%s interval -%.2f s</string>
  <string name="additionAttackDamage">%s damage +%.0f%%</string>
  <string name="additionLives">%s hit points +%.0f</string>
  <string name="additionInitCoin">Gold:%.2f</string>
  <string name="additionAttackRange">%s range +%.0f</string>
  <string name="additionAddExp">Experience +%.0f%%</string>
  <string name="additionSkillCold">Cool-down -%.0f%%</string>
  <string name="additionAddDiamon">Diamonds +%.0f%%</string>
  <string name="additionAllSoldier">All soldiers</string>
  <string name="lord-name">Lord</string>
  <string name="lord-des">Holds the pass</string>
  <string name="archer-name">Archer</string>
  <string name="archer-des">Shoots far</string>
  <string name="axeman-name">Axeman</string>
  <string name="sword-name">Sword</string>
  <string name="sword-des">Sharp</string>
  <string name="mail-name">Mail</string>
</resources>
)";

// Two waves; wave 2 (index 1) has troops of types 2, 1, 2 on paths 1, 1, 2.
inline const char* kLevel1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<level initMoney="205" moneyRegen="5" moneyRegenRate="3.0" resourseMax="2" useShield="0" mapName="map1.tmx"
       exprience="120" diamond="15">
  <wave spacetime="24">
    <troops><troop id="1" count="5" spawnRate="1.2" waitTime="0" path="1" rate="1"/></troops>
  </wave>
  <wave spacetime="24">
    <troops>
      <troop id="2" count="6" spawnRate="1.0" waitTime="2" path="1" rate="1"/>
      <troop id="1" count="4" spawnRate="1.5" waitTime="3" path="1" rate="1"/>
      <troop id="2" count="2" spawnRate="2.0" waitTime="9" path="2" rate="1"/>
    </troops>
  </wave>
</level>
)";

// Takes a copy because the buffer is changed in place; the length stays the same. The game's
// decoding routine is applied to plain text here, and the tests count on the loader turning the
// result back into the XML.
inline std::string scrambled(std::string text) {
    DataSecurity::getDataSecurity()->fileDecryBuf(text.data(), text.size());
    return text;
}

// Every game singleton this layer owns, gone.
inline void destroyGameSingletons() {
    // The model goes first, as it works with the database helper through dbUtil. SetUp calls this
    // before a test has created anything, so each of the three must accept that its singleton is
    // absent.
    DataModel::destroyModel();
    MyDbUtil::destroyMyDbUtil();
    KeyString::destroyKeyString();
}

// Gives each test its own pair of folders and a fresh set of singletons. The singletons, the file
// paths, the settings and the clock belong to the whole process, so whatever a test changes in
// them has to be put back here or it would reach the next test. No model exists after SetUp: a
// test calls start(), or lets the code under test create it.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An earlier test may have left singletons that still refer to its own folders.
        destroyGameSingletons();
        fw::FileUtils::getInstance().reset();
        // Set after the reset, so that these roots are the ones in force. The assets root stands
        // for the shipped files, the writable path is where game.db is created.
        fw::FileUtils::getInstance().setAssetsRoot(assets.path());
        fw::FileUtils::getInstance().setWritablePath(data.path());
        // The setting outlives a single test; a language left in it could select a string table
        // that isn't in this folder.
        fw::Settings::instance().unset("lang");
        // Time stands still at kStartMillis until a test moves it, so stored timestamps can be
        // compared exactly.
        fw::Clock::useVirtual(kStartMillis);
        std::filesystem::create_directories(assets.file("config"));
        std::filesystem::create_directories(assets.file("values"));
        writeAsset("config/attributes.xml", kAttributes);
        // Goes round writeAsset on purpose of format: the string table is read unscrambled.
        swtest::writeFile(assets.file("values/en.xml"), kEnglish);
    }
    void TearDown() override {
        // Closes down the users of the files first. The pool is drained next, to let go of objects
        // that were still waiting in it, and the paths are reset last, before the two folders go
        // away with the fixture.
        destroyGameSingletons();
        fw::AutoreleasePool::drainCurrent();
        fw::TextureCache::getInstance()->reset();
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::FileUtils::getInstance().reset();
        // Without this, later tests in the same process would keep the frozen time.
        fw::Clock::useReal();
    }

    // The name is relative to the assets folder, as in "config/level1.xml". The XML is passed in
    // readable form and scrambled on the way.
    void writeAsset(const std::string& name, const std::string& xml) {
        swtest::writeFile(assets.file(name), scrambled(xml));
    }

    // The game's start: the string table, then the hub.
    DataModel* start(const std::string& code = "en") {
        // The language has to be settled before the model is built, since records show translated
        // names. A code other than "en" needs its own table in the values folder first. While a
        // model exists, a further start() returns that same model; restart() builds a new one.
        KeyString::init(code);
        return DataModel::getModel();
    }
    // A new process on the same folders.
    DataModel* restart(const std::string& code = "en") {
        // Pointers to the old model and its records are invalid from here on; use the returned
        // one. The folders and the virtual clock stay as they are, so what the new model knows of
        // earlier play comes from game.db and not from memory.
        destroyGameSingletons();
        // Releases what the old model left in the pool before the new one is built.
        fw::AutoreleasePool::drainCurrent();
        return start(code);
    }

    // The same file the game opens, because data is the writable path set in SetUp.
    [[nodiscard]] std::string dbPath() const { return data.file("game.db"); }
    // Goes by the file's path and not through the model's dbUtil, so it shows what was really
    // stored. Each row is a list of column texts, numbers included.
    [[nodiscard]] std::vector<std::vector<std::string>> query(const std::string& sql) const {
        return dbtest::query(dbPath(), sql);
    }
    // The table name is pasted into the SQL as it is.
    [[nodiscard]] int count(const std::string& table) const {
        const auto rows = query("select count(*) from " + table);
        // An empty table still gives one row holding 0, so -1 can't be mistaken for a count.
        return rows.empty() ? -1 : std::stoi(rows[0][0]);
    }

    // A whole second, so that small advances stay within it.
    static constexpr std::int64_t kStartMillis = 1'700'000'000'000;

    // Members of the fixture, so both folders outlive TearDown, which closes the database and
    // resets the paths while they still exist.
    swtest::TempDir assets;
    swtest::TempDir data;
};

}  // namespace modeltest
