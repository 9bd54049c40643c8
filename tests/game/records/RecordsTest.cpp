/*
 * Checks the game's records in memory, without a database: the values they start with, when a wave
 * or a level counts as finished, and the JSON text of a ledger row. The checks of initial values
 * walk the field table of each type, so a field added to a table is covered without a new line
 * here. Records come from create and stay in the autorelease pool until the fixture drains it,
 * unless a RefPtr holds them longer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <type_traits>

#include "game/persistence/FieldValues.h"
#include "game/records/Records.h"
#include "game/records/StoredFields.h"

namespace {

// Records are made autoreleased; each test lets them go at its end.
class Records : public ::testing::Test {
protected:
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
};

TEST_F(Records, DefaultsThatAreNotZero) {
    fw::RefPtr<MySkillAttribute> skill = MySkillAttribute::create();
    EXPECT_EQ(skill->coolingTime, 100);
    EXPECT_EQ(skill->coolingTimeRun, 100);
    EXPECT_EQ(skill->attrackType, 1);
    EXPECT_EQ(skill->attrackTypeRun, 1);
    EXPECT_EQ(skill->shapeType, 1);

    fw::RefPtr<AttrMessage> line = AttrMessage::create();
    EXPECT_EQ(line->fontSize, 18);
    EXPECT_EQ(line->cellHeight, 23);
    // The parentheses keep the commas inside the braces from being taken as separators between
    // macro arguments.
    EXPECT_EQ(line->color, (fw::Color3B{255, 255, 255}));

    fw::RefPtr<MyGeneralAttribute> general = MyGeneralAttribute::create();
    // A new general has no skill list at all, which is not the same as an empty one.
    EXPECT_FALSE(general->skillArray.has_value());
    EXPECT_EQ(general->helmet.get(), nullptr);
}

TEST_F(Records, NewEquipmentIsLockedAndEachKindCarriesItsType) {
    const int types[] = {EquipmentHelmetAttribute::create()->type, EquipmentClothAttribute::create()->type,
                         EquipmentArmAttribute::create()->type, EquipmentAccessoryAttribute::create()->type};
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(types[1], 2);
    EXPECT_EQ(types[2], 3);
    EXPECT_EQ(types[3], 4);
    // Types 0 and 5 lie just outside the four kinds. They must still give a usable record that
    // carries the requested type and starts with lock 2.
    for (int type = 0; type <= 5; ++type) {
        EquipmentBaseAttribute* item = createEquipmentOfType(type);
        EXPECT_EQ(item->type, type);
        EXPECT_EQ(item->lock, 2) << type;
        EXPECT_FALSE(item->additions.has_value());
    }
    EXPECT_NE(dynamic_cast<EquipmentArmAttribute*>(createEquipmentOfType(3)), nullptr);
}

template <class R>
void expectInitialValues(const R& record, const stored::Fields<R>& fields, const char* what) {
    for (const stored::Field<R>& f : fields) {
        // The member is a variant of member pointers, so the generic lambda is compiled once for
        // each possible field type and visit picks the one that fits.
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(record.*m)>;
                // Texts are expected to start empty and do not use the table's initial value;
                // other fields compare with that value converted to their own type.
                if constexpr (std::is_same_v<T, std::string>) {
                    EXPECT_EQ(record.*m, "") << what << ": " << f.name;
                } else {
                    EXPECT_EQ(record.*m, static_cast<T>(f.initial)) << what << ": " << f.name;
                }
            },
            f.member);
    }
}

// Every field of the record's table, changed and then initialised again
// (for a people kind: the shared part and its own), is back at its row's
// initial value.
template <class R>
void expectInitFieldRestoresTheTable(const char* what) {
    fw::RefPtr<R> record = fw::RefPtr<R>::adopt(new R());
    expectInitialValues(*record, stored::fieldsOf<R>(), what);
    // Moves the fields away from their initial values, so one that initField forgets keeps its
    // changed value and fails the second check.
    fieldtest::fillDistinct(*record, stored::fieldsOf<R>());
    // The qualified call runs the shared version even where the record type has its own initField.
    // Both are needed, since each resets only its part of the fields.
    if constexpr (std::is_base_of_v<PeopleAttribute, R>) record->PeopleAttribute::initField();
    record->initField();
    expectInitialValues(*record, stored::fieldsOf<R>(), what);
}

TEST_F(Records, InitFieldGivesEveryStoredFieldItsTablesInitialValue) {
    expectInitFieldRestoresTheTable<MyGeneralAttribute>("general");
    expectInitFieldRestoresTheTable<MySoliderAttribute>("soldier");
    expectInitFieldRestoresTheTable<EnemyAttribute>("enemy");
    expectInitFieldRestoresTheTable<MyResourceAttribute>("money building");
    expectInitFieldRestoresTheTable<EquipmentBaseAttribute>("equipment");
    expectInitFieldRestoresTheTable<EquipsAddition>("equipment bonus");
    expectInitFieldRestoresTheTable<MySkillAttribute>("skill");
    expectInitFieldRestoresTheTable<MensSkill>("skill link");
    expectInitFieldRestoresTheTable<GeneralsEquip>("worn link");
    expectInitFieldRestoresTheTable<LevelResultData>("level result");
    expectInitFieldRestoresTheTable<GameCount>("start counter");
    expectInitFieldRestoresTheTable<ProtectionAttribute>("shield price");
    expectInitFieldRestoresTheTable<RepairAttribute>("repair price");
    expectInitFieldRestoresTheTable<SellAttribute>("sell price");
    expectInitFieldRestoresTheTable<TroopNode>("troop");
    expectInitFieldRestoresTheTable<ConsumerRecords>("ledger row");
    // The plain rows start from their members' own defaults.
    expectInitialValues(OtherData{}, stored::fieldsOf<OtherData>(), "prices row");
    expectInitialValues(RealData{}, stored::fieldsOf<RealData>(), "battle row");
    expectInitialValues(GlobleData{}, stored::fieldsOf<GlobleData>(), "global row");
}

// Makes a pooled troop of count units, of which genCount have already spawned.
TroopNode* troop(int count, int genCount) {
    TroopNode* t = TroopNode::create();
    t->count = count;
    t->genCount = genCount;
    return t;
}

TEST_F(Records, WaveIsFinishWhenEveryTroopHasSpawnedAndClampsOvershoot) {
    fw::RefPtr<Wave> wave = Wave::create();
    EXPECT_TRUE(wave->isFinish()) << "a wave without a troop list";
    wave->troops.emplace();
    EXPECT_TRUE(wave->isFinish()) << "an empty troop list";

    // Five spawned out of three is an overshoot: the troop counts as finished, and isFinish writes
    // 3 back. The check therefore changes the wave it looks at.
    wave->troops->pushBack(troop(3, 5));
    wave->troops->pushBack(troop(2, 2));
    EXPECT_TRUE(wave->isFinish());
    EXPECT_EQ(wave->troops->at(0)->genCount, 3) << "overshoot is clamped to the count";

    // One of four is unfinished and stops the search, so the next troop keeps its 9 instead of
    // being clamped to 1.
    wave->troops->pushBack(troop(4, 1));
    wave->troops->pushBack(troop(1, 9));
    EXPECT_FALSE(wave->isFinish());
    EXPECT_EQ(wave->troops->at(3)->genCount, 9) << "troops after the first unfinished one are not looked at";
}

// With the level state at 0 the wave index decides: for three waves the last index is 2, and only
// there does it matter whether the troops have spawned. A state of 1 or -1 finishes the level at
// any index.
TEST_F(Records, LevelIsFinishTable) {
    struct Case {
        int waves;
        int index;
        int state;
        bool lastWaveDone;
        bool finished;
    };
    const Case cases[] = {
        {3, 0, 0, true, false},                            // before the last wave: never finished
        {3, 1, 0, true, false},  {3, 2, 0, false, false},  // on the last wave, still spawning
        {3, 2, 0, true, true},                             // on the last wave, all spawned
        {3, 3, 0, false, true},                            // past the last wave
        {0, 0, 0, false, true},                            // no waves at all
        {3, 0, 1, false, true},                            // won
        {3, 0, -1, false, true},                           // lost
        {1, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        fw::RefPtr<LevelAttribute> level = LevelAttribute::create();
        level->waveArray.emplace();
        for (int i = 0; i < c.waves; ++i) {
            Wave* wave = Wave::create();
            wave->troops.emplace();
            // Every wave of a case gets the same troop, with 2 of 2 or 1 of 2 spawned. In the
            // first case even the current wave is done, yet index 0 is not the last one, so the
            // level goes on.
            wave->troops->pushBack(troop(2, c.lastWaveDone ? 2 : 1));
            level->waveArray->pushBack(wave);
        }
        level->currentWaveIndex = c.index;
        level->levelState = c.state;
        EXPECT_EQ(level->isFinish(), c.finished) << c.waves << " waves, index " << c.index << ", state "
                                                 << c.state << ", last done " << c.lastWaveDone;
    }
    fw::RefPtr<LevelAttribute> bare = LevelAttribute::create();
    bare->currentWaveIndex = -1;
    EXPECT_TRUE(bare->isFinish()) << "no wave list and no wave running";
}

TEST_F(Records, ConsumerRecordJsonForm) {
    fw::RefPtr<ConsumerRecords> row = ConsumerRecords::create();
    row->coin = 100;
    row->content = "init add diamond ";
    row->createTime = "24-01-02 03:04:05";
    row->timestamp = "1704164645123";
    // Compares the exact text, including the key order, the spaces after the commas and the time
    // as a number without quotes. A change in spacing fails here even though the JSON would still
    // be valid.
    EXPECT_EQ(row->toJsonStr(),
              "{\"coin\":100, \"content\":\"init add diamond \", \"create_time\":\"24-01-02 03:04:05\", "
              "\"time\":1704164645123}");
}

TEST_F(Records, ConsumerRecordJsonEscapesAndStaysValid) {
    fw::RefPtr<ConsumerRecords> row = ConsumerRecords::create();
    row->coin = -3;
    // Mixes quotes, a backslash, a newline, a tab, a control character and a multi-byte UTF-8
    // character. The parser throws on a character left unescaped that must not be, which fails the
    // test.
    row->content = std::string("say \"hi\" \\ back\nline\t\x01 \xe7\x9f\xb3");
    row->createTime = "";
    const nlohmann::json empty = nlohmann::json::parse(row->toJsonStr());
    EXPECT_EQ(empty["time"], 0) << "a missing timestamp still gives a number";
    EXPECT_EQ(empty["content"], row->content);
    EXPECT_EQ(empty["coin"], -3);

    // The quote after 12 would end a string early and add a member x. Since the text is not made
    // of digits alone, the time becomes 0 and not 12.
    row->timestamp = "12\",\"x\":\"y";
    const nlohmann::json injected = nlohmann::json::parse(row->toJsonStr());
    EXPECT_EQ(injected["time"], 0);
    EXPECT_FALSE(injected.contains("x"));
    // JSON does not allow leading zeros, so 0042 has to be written as 42 to stay parseable.
    row->timestamp = "0042";
    EXPECT_EQ(nlohmann::json::parse(row->toJsonStr())["time"], 42);
}

}  // namespace
