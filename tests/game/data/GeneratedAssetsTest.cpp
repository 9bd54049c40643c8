// Parses the real generated assets (attributes and the 15 level files) and
// checks that they hang together. Skipped when the assets were not built.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/data/AttrXmlParse.h"
#include "game/data/LevelXmlParse.h"
#include "platform/base/RefPtr.h"
#include "support/TestSupport.h"

namespace {

// Works on the assets as built, so it finds mistakes in the data that the parser tests cannot see:
// empty lists, repeated ids, and references to records that do not exist.
TEST(GeneratedAssets, AttributesAndLevelsParseAndReferToEachOther) {
    const std::string config = swtest::binaryDir() + "/assets/config/";
    if (!std::filesystem::exists(config + "attributes.xml")) {
        GTEST_SKIP() << "generated assets not found (" << config
                     << "attributes.xml); build the asset generator's target first";
    }
    fw::RefPtr<AttrXmlParse> attrs = AttrXmlParse::parserWithFile(config + "attributes.xml");
    ASSERT_NE(attrs.get(), nullptr);
    EXPECT_FALSE(attrs->getGenerals().empty());
    EXPECT_FALSE(attrs->getSoldiers().empty());
    EXPECT_FALSE(attrs->getEnemies().empty());
    EXPECT_FALSE(attrs->getSkills().empty());
    EXPECT_FALSE(attrs->getArms().empty());
    EXPECT_FALSE(attrs->getCloths().empty());
    EXPECT_FALSE(attrs->getHelmets().empty());
    EXPECT_FALSE(attrs->getAccessories().empty());
    EXPECT_NE(attrs->getResource(), nullptr);
    EXPECT_NE(attrs->getProtection(), nullptr);
    EXPECT_NE(attrs->getRepair(), nullptr);
    EXPECT_NE(attrs->getSell(), nullptr);

    // insert() reports false in `second` when the id is already there, so filling the sets also
    // checks that ids are unique. The sets then serve the lookups below.
    std::set<int> generals, skills, enemies;
    for (const MyGeneralAttribute* g : attrs->getGenerals())
        EXPECT_TRUE(generals.insert(g->id).second) << g->id;
    for (const MySkillAttribute* s : attrs->getSkills()) EXPECT_TRUE(skills.insert(s->id).second) << s->id;
    for (const EnemyAttribute* e : attrs->getEnemies()) EXPECT_TRUE(enemies.insert(e->id).second) << e->id;
    // Has to be an ASSERT: the loop dereferences the list, which is unset when the file has no
    // skill rows.
    ASSERT_TRUE(attrs->getMensSkills().has_value());
    for (const MensSkill* m : *attrs->getMensSkills()) {
        EXPECT_TRUE(generals.count(m->peopleId)) << "skill row of unknown general " << m->peopleId;
        EXPECT_TRUE(skills.count(m->skillId)) << "unknown skill " << m->skillId;
    }

    for (int n = 1; n <= 15; ++n) {
        const std::string path = config + "level" + std::to_string(n) + ".xml";
        fw::RefPtr<LevelXmlParse> level = LevelXmlParse::parserWithFile(path);
        ASSERT_NE(level.get(), nullptr) << path;
        const LevelAttribute* l = level->getLevelAttribute();
        EXPECT_GT(l->initMoney, 0) << path;
        // The parser puts "map/" before the name, which is 4 characters. A longer text means that
        // the level really names a map.
        EXPECT_GT(l->mapName.size(), 4u) << path;
        ASSERT_TRUE(l->waveArray.has_value()) << path;
        EXPECT_FALSE(l->waveArray->empty()) << path;
        for (const Wave* w : *l->waveArray) {
            // A wave may have no troop list; it counts as finished at once and has nothing to
            // check.
            if (!w->troops) continue;
            for (const TroopNode* t : *w->troops) {
                // Troop ids are looked up among the enemies of the attribute file, which ties the
                // two kinds of file together.
                EXPECT_TRUE(enemies.count(t->id)) << path << ": troop of unknown enemy " << t->id;
                EXPECT_GT(t->count, 0) << path;
            }
        }
    }
    fw::AutoreleasePool::drainCurrent();
}

}  // namespace
