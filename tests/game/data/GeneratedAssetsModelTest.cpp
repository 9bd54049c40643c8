// A first and a second start on the real generated assets. Skipped when the
// asset generator has not run in this build.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModelFixture.h"
#include "game/security/Base64.h"

namespace {

class GeneratedAssetsModel : public modeltest::ModelTest {
protected:
    // The base set-up runs first and the asset root is changed after it, so the generated files
    // win while the database stays in the fixture's temporary directory.
    void SetUp() override {
        modeltest::ModelTest::SetUp();
        const std::string root = swtest::binaryDir() + "/assets";
        // Both files must exist. Skipping leaves SetUp at once, so the root is not changed and the
        // test body does not run.
        if (!std::filesystem::exists(root + "/config/attributes.xml") ||
            !std::filesystem::exists(root + "/values/en.xml")) {
            GTEST_SKIP() << "generated assets not found under " << root;
        }
        fw::FileUtils::getInstance().setAssetsRoot(root);
    }
};

TEST_F(GeneratedAssetsModel, StartsAndEveryUnitHasItsTextsAndSkills) {
    for (const char* code : {"en", "cn"}) {
        SCOPED_TRACE(code);
        // The second language starts on the database the first one left behind, so a balance of
        // 100 in that round also shows that no second gift was paid.
        DataModel* m = restart(code);
        EXPECT_EQ(m->diamond, 100);
        EXPECT_FALSE(m->generals.empty());
        EXPECT_FALSE(m->soldiers.empty());
        for (const MyGeneralAttribute* g : m->generals) {
            EXPECT_FALSE(decode64(g->name).empty()) << g->key;
            // Stops the test here, because the next line reads the list.
            ASSERT_TRUE(g->skillArray.has_value()) << g->key;
            EXPECT_EQ(g->skillArray->size(), 2u) << g->key;
        }
        for (const MySoliderAttribute* s : m->soldiers) {
            EXPECT_FALSE(decode64(s->name).empty()) << s->key;
            // The loop sees const pointers while the message builder takes a mutable one.
            EXPECT_TRUE(m->makeSoliderMessage(const_cast<MySoliderAttribute*>(s)).has_value());
        }
        for (const auto* list : {&*m->arms}) {
            for (EquipmentArmAttribute* item : *list) {
                EXPECT_FALSE(decode64(item->name).empty()) << item->key;
                EXPECT_TRUE(m->makeEquipmentMessage(item, item->type).has_value());
            }
        }
    }
}

}  // namespace
