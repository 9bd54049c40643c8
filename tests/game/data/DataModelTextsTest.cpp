// Description lines: rows, their row filter, the bonus templates.
#include <algorithm>

#include "ModelFixture.h"
#include "game/security/Base64.h"

namespace {

using modeltest::ModelTest;

// A missing list and an empty one both come out as an empty vector, so tests that must tell them
// apart check has_value() themselves.
std::vector<std::string> texts(const std::optional<fw::Vector<AttrMessage>>& lines) {
    std::vector<std::string> out;
    if (lines) {
        for (const AttrMessage* line : *lines) out.push_back(line->text);
    }
    return out;
}

TEST_F(ModelTest, SoldierLinesWithNameRowStyleAndZeroRowDropped) {
    DataModel* m = start();
    const auto archer = m->makeSoliderMessage(m->getMySoliderAttribute(1));
    EXPECT_EQ(texts(archer), (std::vector<std::string>{"Name: Archer", "Interval:1.50s", "Range:90",
                                                       "Damage:10", "Lives:100", "About: Shoots far"}));
    // The first row is the only one in the heading style; the rows after it use the smaller font
    // and lower cell checked below.
    const AttrMessage* name = archer->at(0);
    EXPECT_EQ(name->fontSize, 25);
    EXPECT_EQ(name->cellHeight, 30);
    EXPECT_EQ(name->color, (fw::Color3B{251, 249, 75}));
    EXPECT_EQ(archer->at(1)->fontSize, 18);
    EXPECT_EQ(archer->at(1)->cellHeight, 23);

    // Range 0 gives "Range:0", which the filter drops.
    EXPECT_EQ(texts(m->makeSoliderMessage(m->getMySoliderAttribute(3))),
              (std::vector<std::string>{"Name: ", "Interval:1.20s", "Damage:15", "Lives:150", "About: "}));
    EXPECT_FALSE(m->makeSoliderMessage(nullptr).has_value());
}

TEST_F(ModelTest, GeneralLinesShowEffectiveValuesAndNoZeroLeadership) {
    DataModel* m = start();
    MyGeneralAttribute* lord = m->getMyGeneralAttribute(1);
    // The sword is put on in memory only, so that the lines are built for a general who wears an
    // item.
    lord->arm = m->getEquipmentData(1, 3);
    EXPECT_EQ(texts(m->makeGeneryMessage(lord)),
              (std::vector<std::string>{"Name: Lord", "Level:3", "Interval:0.70s", "Range:130", "Damage:50",
                                        "Leadership:14", "Lives:900", "About: Holds the pass"}));
    // rfind with start position 0 can match only at the very beginning, so this counts the lines
    // that start with the word. The queen's other lines are not checked.
    const auto queen = texts(m->makeGeneryMessage(m->getMyGeneralAttribute(2)));
    EXPECT_EQ(std::count_if(queen.begin(), queen.end(),
                            [](const std::string& t) { return t.rfind("Leadership", 0) == 0; }),
              0);
}

TEST_F(ModelTest, EquipmentLinesWithBonusBlockFromTheTemplates) {
    DataModel* m = start();
    // The second argument repeats the item's own type. The bonus block sits between the item's own
    // figures and its description.
    const auto sword = m->makeEquipmentMessage(m->getEquipmentData(1, 3), 3);
    EXPECT_EQ(texts(sword),
              (std::vector<std::string>{"Name: Sword", "Range:7", "Damage:5", "Lives:2", "Leadership:2",
                                        "Bonuses", "All soldiers damage +50%", "Axeman hit points +40",
                                        " interval -0.50 s",  // soldier type 3 has no display name
                                        "Cool-down -20%", "Gold:25.00", "Experience +10%", "Diamonds +20%",
                                        "About: Sharp"}));
    // Index 5 is the "Bonuses" heading: the name and the four figures before it take 0 to 4.
    EXPECT_EQ(sword->at(5)->fontSize, 20);
    EXPECT_EQ(sword->at(5)->cellHeight, 25);
    EXPECT_EQ(sword->at(5)->color, (fw::Color3B{251, 249, 75}));

    // "addExperience" is not in the table: its line starts with ":" and,
    // being 0, is dropped like every zero row; no bonus rows, no block.
    EXPECT_EQ(texts(m->makeEquipmentMessage(m->getEquipmentData(1, 4), 4)),
              (std::vector<std::string>{"Name: ", "About: "}));
    // A bonus row whose line ends in ":0.00" is dropped; with only the
    // header left the block is gone.
    EXPECT_EQ(texts(m->makeEquipmentMessage(m->getEquipmentData(2, 2), 2)),
              (std::vector<std::string>{"Name: Mail", "Lives:3", "Leadership:1", "About: "}));
    // Two different ways to no block: a list whose rows are all filtered out, and no list at all.
    // Neither may leave a heading on its own.
    EXPECT_FALSE(m->makeAddtionMessage(m->getEquipmentData(2, 2)->additions).has_value());
    EXPECT_FALSE(m->makeAddtionMessage(std::nullopt).has_value());
}

TEST_F(ModelTest, MissingLabelLeavesTheValueAfterAColon) {
    // Has to be written before start(), which loads the texts. It replaces the whole table, so the
    // archer's own name and description vanish too: "Name: " stands alone and there is no
    // description row.
    swtest::writeFile(assets.file("values/en.xml"),
                      R"(<resources><string name="name">Name: </string></resources>)");
    DataModel* m = start();
    EXPECT_EQ(texts(m->makeSoliderMessage(m->getMySoliderAttribute(1))),
              (std::vector<std::string>{"Name: ", ":1.50s", ":90", ":10", ":100"}));
}

}  // namespace
