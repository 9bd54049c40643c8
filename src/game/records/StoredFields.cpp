/*
 * Declares, row by row, how each record's members map to columns, XML attributes, dump keys and
 * initial values, and hands these rows out as lists. People and equipment rows name their
 * attributes once per XML element; narrowed() reduces them to one element, and peopleKind() then
 * appends the rows of a single people kind. The other records have one plain list inside their
 * accessor. The lists are function-local statics, built on the first call and returned by
 * reference after that, so callers share one copy and must not expect a fresh one.
 */
#include "game/records/StoredFields.h"

namespace stored {

namespace {

// The flag sets combine bits, and withFlags() and copyFields() take a row when it has all the bits
// asked for. A kType row (1 | 2 = 3) is therefore found by kSetting alone and by kChosen alone,
// but not by kState (3 & 4 = 0).
constexpr unsigned kType = kSetting | kChosen;    // settings row and chosen-type row
constexpr unsigned kUnit = kSetting | kState;     // settings row and unit row
// Used by id, crit and critRun, the shared fields that a unit row holds as well.
constexpr unsigned kEverywhere = kType | kState;  // every row of a people kind
// Has neither snapshot bit, so an effective value with these flags stays out of the snapshot rows;
// critRun adds kEffective to kEverywhere instead.
constexpr unsigned kRun = kSetting | kEffective;  // an effective value, in the settings row
// Short names keep the table rows on one line. With kF2I an attribute text such as "120.9" gives
// 120.
constexpr XmlConv kF2I = XmlConv::FloatToInt;
constexpr XmlConv kI2F = XmlConv::IntToFloat;

// A dump key shared by every element.
constexpr std::array<const char*, kPeopleElements> every(const char* key) {
    // Only the pointer is copied, so the key has to be a string literal or otherwise outlive the
    // tables. A row that leaves its dump list out gets four nulls and is not dumped for any
    // element.
    return {key, key, key, key};
}
constexpr std::array<const char*, kEquipElements> both(const char* key) {
    return {key, key};
}

using P = PeopleAttribute;
// Attributes and dump keys per element: general, soldier, enemy, money
// building (the soldiers' and the money building's dumps show the upgrade
// prices, which the unit menu shows, and the money building's its payments
// at levels 2 and 3).

// clang-format off
const Field<P, kPeopleElements> kPeople[] = {
    {"id", &P::id, kEverywhere, nullptr, {"id", "id", "id", "id"}, every("id")},
    {"key", &P::key, kType, nullptr, {"key", "key", "key", "key"}, every("key")},
    {"name", &P::name, kType | kBase64Text, nullptr, {"name", "name", "name", "name"}, every("name")},
    {"description", &P::description, kType | kBase64Text, nullptr, {"description", "description", "description", "description"}},
    {"attackType", &P::attackType, kType},
    {"coinMin", &P::coinMin, kType, nullptr, {"coinMin", "coinMin", "coinMin", "coinMin"}},
    {"coinMax", &P::coinMax, kType, nullptr, {"coinMax", "coinMax", "coinMax", "coinMax"}, every("coinMax")},
    {"skillId", &P::skillId, kType},
    {"unlockValue", &P::unlockValue, kType, nullptr, {"unlockValue", "unlockValue", "unlockValue", "unlockValue"}, every("unlockValue")},
    {"nowLevel", &P::nowLevel, kType},
    {"attackSpeed", &P::attackSpeed, kType, nullptr, {"attackSpeed", "attackSpeed", "attackSpeed", "genTime"}, every("base.attackSpeed")},
    {"attackRange", &P::attackRange, kType, nullptr, {"attackRange", "attackRange", "attackRange", nullptr}, every("base.attackRange"), kF2I},
    {"attackDamage", &P::attackDamage, kType, nullptr, {"attackDamage", "attackDamage", "attackDamage", "genMoney"}, every("base.attackDamage")},
    {"hp", &P::hp, kType, nullptr, {"hp", "hp", "hp", "hp"}, every("base.hp")},
    {"moveSpeed", &P::moveSpeed, kType, nullptr, {"moveSpeed", "moveSpeed", "moveSpeed", "moveSpeed"}, every("base.moveSpeed")},
    {"crit", &P::crit, kEverywhere, nullptr, {"crit", "crit", "crit", nullptr}, every("base.crit")},
    {"attackSpeedRun", &P::attackSpeedRun, kRun, nullptr, {}, every("run.attackSpeed")},
    {"attackRangeRun", &P::attackRangeRun, kRun, nullptr, {}, every("run.attackRange")},
    {"attackDamageRun", &P::attackDamageRun, kRun, nullptr, {}, every("run.attackDamage")},
    {"hpRun", &P::hpRun, kRun, nullptr, {}, every("run.hp")},
    {"moveSpeedRun", &P::moveSpeedRun, kRun, nullptr, {}, every("run.moveSpeed")},
    {"critRun", &P::critRun, kEverywhere | kEffective, nullptr, {}, every("run.crit")},
    {"walkImage", &P::walkImage, kType, nullptr, {"walkImage", nullptr, "walkImage", "walkImage"}, every("images.walk")},
    {"attackImage", &P::attackImage, kType, nullptr, {"attackImage", "attackImage", "attackImage", nullptr}, every("images.attack")},
    {"attackEffectImage", &P::attackEffectImage, kType, nullptr, {"attackEffectImage", "attackEffectImage", "attackEffectImage", nullptr}, every("images.effect")},
    {"lock", &P::lock, kType, nullptr, {"lock", "lock", nullptr, nullptr}, every("lock")},
    {"coinLv2", &P::coinLv2, kType, nullptr, {nullptr, "coinLv2", nullptr, "coinLv2"}, {nullptr, "coinLv2", nullptr, "coinLv2"}},
    {"coinLv3", &P::coinLv3, kType, nullptr, {nullptr, "coinLv3", nullptr, "coinLv3"}, {nullptr, "coinLv3", nullptr, "coinLv3"}},
    {"rateLv2", &P::rateLv2, kType, nullptr, {nullptr, "rateLv2", nullptr, "rateLv2"}, {nullptr, nullptr, nullptr, "rateLv2"}},
    {"rateLv3", &P::rateLv3, kType, nullptr, {nullptr, "rateLv3", nullptr, "rateLv3"}, {nullptr, nullptr, nullptr, "rateLv3"}},
    {"runTime", &P::runTime, kType, nullptr, {"runTime", nullptr, "runTime", nullptr}},
    {"attrackTime", &P::attrackTime, kType, nullptr, {"attrackTime", "attrackTime", "attrackTime", nullptr}},
    {"attrackEffectTime", &P::attrackEffectTime, kType, nullptr, {"attrackEffectTime", "attrackEffectTime", "attrackEffectTime", nullptr}},
};

using G = MyGeneralAttribute;
// The leaderShip row reads the XML attribute "leadership" but keeps the member's spelling for its
// column and dump key, so the two spellings must not be merged. Experience is kept in the settings
// row only, not in the chosen-type row. Photo, bigPhoto, experience and currentHp have no
// attribute, so their values do not come from the parser.
const Field<G> kGeneralOwn[] = {
    {"photo", &G::photo, kType, nullptr, {}, {"photo"}},
    {"bigPhoto", &G::bigPhoto, kType},
    {"level", &G::level, kType, nullptr, {"level"}, {"level"}},
    {"leaderShip", &G::leaderShip, kType, nullptr, {"leadership"}, {"leaderShip"}},
    {"experience", &G::experience, kSetting, nullptr, {}, {"experience"}},
    {"currentHp", &G::currentHp, kType},
    {"leaderShipRun", &G::leaderShipRun, kRun, nullptr, {}, {"run.leaderShip"}},
};

using S = MySoliderAttribute;
// No row here names an attribute, so none of these fields is read from XML. Photo belongs to the
// soldier type (settings and chosen-type rows); the others describe one unit on the field and go
// to the unit row, with a settings column as well.
const Field<S> kSoldierOwn[] = {
    {"photo", &S::photo, kType, nullptr, {}, {"photo"}},
    {"currentHp", &S::currentHp, kUnit},
    {"x", &S::x, kUnit},
    {"y", &S::y, kUnit},
    {"level", &S::level, kUnit},
    {"hpIncrease", &S::hpIncrease, kUnit},
    {"hpLastTime", &S::hpLastTime, kUnit},
    {"proLastTime", &S::proLastTime, kUnit},
};

using E = EnemyAttribute;
// Photo is read from the "key" attribute, the same one that fills the shared key field. The member
// hpRun has two rows in the joined list: the shared one (kRun, column hpRun) and this one (kState,
// column maxHp). Selecting by kSetting finds only the first and by kState only the second, so each
// stored row holds the value once; a selection with flags 0 would return both.
const Field<E> kEnemyOwn[] = {
    {"photo", &E::photo, kSetting, nullptr, {"key"}},
    {"uniquely", &E::uniquely, kUnit},
    {"currentHp", &E::currentHp, kUnit},
    {"x", &E::x, kUnit},
    {"y", &E::y, kUnit},
    {"node", &E::node, kUnit},
    {"bigWayId", &E::bigWayId, kUnit},
    {"smallWayId", &E::smallWayId, kUnit},
    // The enemy's own maximum hit points (difficulty and troop factor
    // included), kept in its unit row.
    {"hpRun", &E::hpRun, kState, "maxHp"},
};

using Rs = MyResourceAttribute;
// The unlisted attribute arrays are all null here, so these values are not read from XML. Unlike
// its neighbours, genTimer has kState alone (4 & 1 = 0): it has a column in the unit row but none
// in the settings row.
const Field<Rs> kResourceOwn[] = {
    {"currentHp", &Rs::currentHp, kUnit},
    {"x", &Rs::x, kUnit},
    {"y", &Rs::y, kUnit},
    {"level", &Rs::level, kUnit},
    {"hpIncrease", &Rs::hpIncrease, kUnit},
    {"hpLastTime", &Rs::hpLastTime, kUnit},
    {"proLastTime", &Rs::proLastTime, kUnit},
    {"genTimer", &Rs::genTimer, kState},
};

using Eq = EquipmentBaseAttribute;
// Attributes and dump keys per element: weapon, armour.
const Field<Eq, kEquipElements> kEquip[] = {
    {"id", &Eq::id, kSetting, nullptr, {"id", "id"}, both("id")},
    {"type", &Eq::type, kSetting, nullptr, {}, both("type")},
    {"name", &Eq::name, kSetting | kBase64Text, nullptr, {"name", "name"}, both("name")},
    {"description", &Eq::description, kSetting | kBase64Text, nullptr, {"description", "description"}},
    {"key", &Eq::key, kSetting, nullptr, {"key", "key"}, both("key")},
    {"unlockValue", &Eq::unlockValue, kSetting, nullptr, {"unlockValue", "unlockValue"}, both("unlockValue")},
    // New items are locked.
    {"lock", &Eq::lock, kSetting, nullptr, {"lock", "lock"}, both("lock"), XmlConv::AsType, 2},
    {"damage", &Eq::damage, kSetting, nullptr, {"damage", nullptr}, both("damage"), kI2F},
    {"attrackRange", &Eq::attrackRange, kSetting, nullptr, {"attrackRange", nullptr}, both("attrackRange")},
    {"leaderShip", &Eq::leaderShip, kSetting, nullptr, {"leaderShip", "leaderShip"}, both("leaderShip")},
    {"addAttrackSpeed", &Eq::addAttrackSpeed, kSetting, nullptr, {"addAttrackSpeed", nullptr}, both("addAttrackSpeed")},
    {"lives", &Eq::lives, kSetting, nullptr, {"lives", "lives"}, both("lives")},
    {"skillCoolTimePercent", &Eq::skillCoolTimePercent, kSetting, nullptr, {nullptr, "skillCoolTimePercent"}},
    {"switchGold", &Eq::switchGold},
    {"addExperience", &Eq::addExperience, kSetting, nullptr, {}, both("addExperience")},
    {"range", &Eq::range, kSetting, nullptr, {"range", nullptr}, both("range"), kF2I},
    {"addCrystalGet", &Eq::addCrystalGet, kSetting, nullptr, {"addCrystalGet", nullptr}, both("addCrystalGet"), kF2I},
};
// clang-format on

// Fields read from XML under their own names, with their dump key (null:
// not dumped).
template <class R, class T>
Field<R> named(const char* name, T R::*member, const char* dump, unsigned flags = kSetting,
               double initial = 0) {
    // The one name serves as member name, attribute and, because column is null, as the column
    // returned by columnName(). Passing flags 0 makes a field that is read from XML but belongs to
    // no stored row.
    return {name, member, flags, nullptr, {name}, {dump}, XmlConv::AsType, initial};
}

// Head is taken by value, so a temporary list is moved in and extended without copying its rows.
// The tail goes last, which keeps the shared fields in front in the settings tables' column order.
template <class R>
Fields<R> joined(Fields<R> head, std::span<const Field<R>> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The static list belongs to the template instance, one for each R and N, and not to the
// arguments: after the first call, element and own are ignored. Each record type must therefore
// always pass the same element and table. A call for the same R with another element would get the
// first element's list back.
template <class R, std::size_t N>
const Fields<R>& peopleKind(PeopleElement element, const Field<R> (&own)[N]) {
    // R is given explicitly to joined() because the array own has to convert to a span, which
    // template deduction would not do.
    static const Fields<R> all =
        joined<R>(narrowed<R>(peopleFields(), static_cast<std::size_t>(element)), own);
    return all;
}

}  // namespace

// The span views a static array, so it stays valid for the whole run. Its rows still hold one
// attribute per element and need narrowed() before they fit fieldsOf().
std::span<const Field<PeopleAttribute, kPeopleElements>> peopleFields() {
    return kPeople;
}

std::span<const Field<EquipmentBaseAttribute, kEquipElements>> equipFields() {
    return kEquip;
}

// The enum value is the index into the attribute and dump arrays, so the order of PeopleElement
// and of the names in each kPeople row must change together. General is 0, the first name.
template <>
const Fields<G>& fieldsOf<G>() {
    return peopleKind(PeopleElement::General, kGeneralOwn);
}
template <>
const Fields<S>& fieldsOf<S>() {
    return peopleKind(PeopleElement::Soldier, kSoldierOwn);
}
template <>
const Fields<E>& fieldsOf<E>() {
    return peopleKind(PeopleElement::Enemy, kEnemyOwn);
}
// The money building reuses the fighting fields: attackSpeed is read from "genTime" and
// attackDamage from "genMoney", while the columns and dump keys stay those of the other kinds. Its
// attackRange has a null attribute and is not read.
template <>
const Fields<Rs>& fieldsOf<Rs>() {
    return peopleKind(PeopleElement::Resource, kResourceOwn);
}

// Element 0 gives the general's attribute names. PeopleAttribute::initField() uses only the member
// and the initial value of each row, which are the same whichever element is picked.
template <>
const Fields<P>& fieldsOf<P>() {
    static const Fields<P> all = narrowed<P>(peopleFields(), 0);
    return all;
}

// MyGeneralAttribute::initField() resets with this list, so it sets the general's own fields and
// leaves the shared people fields to PeopleAttribute::initField(). The other kinds work the same
// way.
template <>
const Fields<G>& ownFieldsOf<G>() {
    static const Fields<G> own(std::begin(kGeneralOwn), std::end(kGeneralOwn));
    return own;
}
template <>
const Fields<S>& ownFieldsOf<S>() {
    static const Fields<S> own(std::begin(kSoldierOwn), std::end(kSoldierOwn));
    return own;
}
// Contains the hpRun row with column maxHp, so EnemyAttribute::initField() sets that shared member
// again.
template <>
const Fields<E>& ownFieldsOf<E>() {
    static const Fields<E> own(std::begin(kEnemyOwn), std::end(kEnemyOwn));
    return own;
}
template <>
const Fields<Rs>& ownFieldsOf<Rs>() {
    static const Fields<Rs> own(std::begin(kResourceOwn), std::end(kResourceOwn));
    return own;
}

// With the weapon's names, skillCoolTimePercent has a null attribute and is not read. Lock starts
// at 2 in a new record, as the row's initial value is independent of the element.
template <>
const Fields<Eq>& fieldsOf<Eq>() {
    static const Fields<Eq> all = narrowed<Eq>(equipFields(), static_cast<std::size_t>(EquipElement::Weapon));
    return all;
}

// Differs from the weapon list only in the attributes: damage, attrackRange, addAttrackSpeed,
// range and addCrystalGet become null, and skillCoolTimePercent is read. Columns, flags and
// initial values are equal, so either list can serve for storing or resetting.
const Fields<Eq>& armourFields() {
    static const Fields<Eq> all = narrowed<Eq>(equipFields(), static_cast<std::size_t>(EquipElement::Armour));
    return all;
}

// The effective values (attrackTypeRun, coolingTimeRun and the like) have no rows here.
// MySkillAttribute::initField() copies them from the stored fields after initFields(), so a new
// skill starts with coolingTimeRun at 100 and attrackTypeRun at 1; an initial value changed here
// carries over to them.
template <>
const Fields<MySkillAttribute>& fieldsOf<MySkillAttribute>() {
    using K = MySkillAttribute;
    static const Fields<K> all = {
        named("id", &K::id, "id"),
        named("key", &K::key, "key"),
        named("name", &K::name, "name", kSetting | kBase64Text),
        named("description", &K::description, nullptr, kSetting | kBase64Text),
        named("enName", &K::enName, nullptr),
        named("enDes", &K::enDes, nullptr),
        named("value", &K::value, "base.value"),
        named("attrackRange", &K::attrackRange, "base.attrackRange"),
        // A new skill is of the first type and shape and cools down for
        // 100 s.
        named("attrackType", &K::attrackType, "attrackType", kSetting, 1),
        named("shapeType", &K::shapeType, "shapeType", kSetting, 1),
        named("continueTime", &K::continueTime, "base.continueTime"),
        named("coolingTime", &K::coolingTime, "base.coolingTime", kSetting, 100),
        named("animationName", &K::animationName, nullptr),
    };
    return all;
}

template <>
const Fields<EquipsAddition>& fieldsOf<EquipsAddition>() {
    using A = EquipsAddition;
    // The two equipment ids have neither attribute nor dump key: they are stored, but the parser
    // does not fill them from these rows. The other three are read and dumped under their own
    // names.
    static const Fields<A> all = {
        {"equiptypeid", &A::equiptypeid},
        {"equiptid", &A::equiptid},
        named("soliderId", &A::soliderId, "soliderId"),
        named("attributId", &A::attributId, "attributId"),
        named("value", &A::value, "value"),
    };
    return all;
}

template <>
const Fields<MensSkill>& fieldsOf<MensSkill>() {
    using M = MensSkill;
    // A row with only a name and a member takes the defaults of Field: settings row, column named
    // like the member, no attribute, no dump key, initial value 0.
    static const Fields<M> all = {
        {"skillTypeId", &M::skillTypeId},
        {"peopleId", &M::peopleId},
        {"skillId", &M::skillId},
    };
    return all;
}

template <>
const Fields<GeneralsEquip>& fieldsOf<GeneralsEquip>() {
    using W = GeneralsEquip;
    // The rows are filled by position, so nullptr (column) and {} (no attribute) must stand before
    // the dump key. Left out, the key would land in the wrong member.
    static const Fields<W> all = {
        {"generalid", &W::generalid, kSetting, nullptr, {}, {"generalid"}},
        {"equiptypeid", &W::equiptypeid, kSetting, nullptr, {}, {"equiptypeid"}},
        {"equipid", &W::equipid, kSetting, nullptr, {}, {"equipid"}},
    };
    return all;
}

template <>
const Fields<LevelResultData>& fieldsOf<LevelResultData>() {
    using L = LevelResultData;
    // Level is stored like the others but has no dump key.
    static const Fields<L> all = {
        {"id", &L::id, kSetting, nullptr, {}, {"id"}},
        {"level", &L::level},
        {"star", &L::star, kSetting, nullptr, {}, {"star"}},
        {"crown", &L::crown, kSetting, nullptr, {}, {"crown"}},
        {"time", &L::time, kSetting, nullptr, {}, {"time"}},
    };
    return all;
}

template <>
const Fields<GameCount>& fieldsOf<GameCount>() {
    using C = GameCount;
    // The numeric initial value does not matter for the texts expansion5 and expansion6, which
    // initFields() clears.
    static const Fields<C> all = {
        {"startTimes", &C::startTimes}, {"expansion1", &C::expansion1}, {"expansion2", &C::expansion2},
        {"expansion3", &C::expansion3}, {"expansion4", &C::expansion4}, {"expansion5", &C::expansion5},
        {"expansion6", &C::expansion6},
    };
    return all;
}

template <>
const Fields<OtherData>& fieldsOf<OtherData>() {
    using O = OtherData;
    static const Fields<O> all = {
        {"repairRate", &O::repairRate}, {"sellRate", &O::sellRate}, {"proTime", &O::proTime},
        {"proRate", &O::proRate},       {"proPrice", &O::proPrice},
    };
    return all;
}

// The global row; the balance is protected.
template <>
const Fields<GlobleData>& fieldsOf<GlobleData>() {
    using Gl = GlobleData;
    // The diamond flags are 1 | 16 = 17, so selecting by kSetting still returns the row. Code that
    // reads or writes the column has to test kProtected itself to go through the protected text.
    static const Fields<Gl> all = {
        {"music", &Gl::music, kSetting, nullptr, {}, {"music"}},
        {"sound", &Gl::sound, kSetting, nullptr, {}, {"sound"}},
        {"diamond", &Gl::diamond, kSetting | kProtected, nullptr, {}, {"diamond"}},
        {"passedHurdle", &Gl::passedHurdle, kSetting, nullptr, {}, {"passedHurdle"}},
    };
    return all;
}

// A row of either diamond ledger (gains, spendings); the database numbers
// the rows, and the amount is protected.
template <>
const Fields<ConsumerRecords>& fieldsOf<ConsumerRecords>() {
    using C = ConsumerRecords;
    // The dump keys and columns follow the member names. They differ from the upload text of
    // toJsonStr(), which calls the same values "create_time" and "time".
    static const Fields<C> all = {
        {"id", &C::id, kSetting, nullptr, {}, {"id"}},
        {"coin", &C::coin, kSetting | kProtected, nullptr, {}, {"coin"}},
        {"content", &C::content, kSetting, nullptr, {}, {"content"}},
        {"createTime", &C::createTime, kSetting, nullptr, {}, {"createTime"}},
        {"timestamp", &C::timestamp, kSetting, nullptr, {}, {"timestamp"}},
    };
    return all;
}

// The unit menu's prices come from XML only.
template <>
const Fields<ProtectionAttribute>& fieldsOf<ProtectionAttribute>() {
    using Pr = ProtectionAttribute;
    // With flags 0 a selection by kSetting, kChosen or kState skips these rows. The initFields()
    // function does not look at flags, so a new record still gets its zeros. The id is read but
    // not dumped.
    static const Fields<Pr> all = {
        named("id", &Pr::id, nullptr, 0),
        named("coin", &Pr::coin, "coin", 0),
        named("time", &Pr::time, "time", 0),
        named("rate", &Pr::rate, "rate", 0),
    };
    return all;
}

template <>
const Fields<RepairAttribute>& fieldsOf<RepairAttribute>() {
    using Rp = RepairAttribute;
    static const Fields<Rp> all = {named("id", &Rp::id, nullptr, 0), named("coin", &Rp::coin, "coin", 0),
                                   named("time", &Rp::time, "time", 0)};
    return all;
}

template <>
const Fields<SellAttribute>& fieldsOf<SellAttribute>() {
    using Se = SellAttribute;
    static const Fields<Se> all = {named("id", &Se::id, nullptr, 0), named("rate", &Se::rate, "rate", 0)};
    return all;
}

// The troops of the wave being played, one snapshot row each.
template <>
const Fields<TroopNode>& fieldsOf<TroopNode>() {
    using T = TroopNode;
    // The columns of count and path are initCount and bigPath, so code that builds the row must
    // take names from columnName() and not from name. The member rate has no row, which is why
    // TroopNode::initField() clears it separately.
    static const Fields<T> all = {
        {"position", &T::position, kState},        {"id", &T::id, kState},
        {"count", &T::count, kState, "initCount"}, {"spawnRate", &T::spawnRate, kState},
        {"waitTime", &T::waitTime, kState},        {"path", &T::path, kState, "bigPath"},
        {"genCount", &T::genCount, kState},        {"lastAdd", &T::lastAdd, kState},
    };
    return all;
}

template <>
const Fields<RealData>& fieldsOf<RealData>() {
    using D = RealData;
    // The initial -1 of countdownLeft repeats the default in RealData and the value
    // LevelRunningData::initField() sets; the three must agree, since 0 would not mean "not
    // started". It is the last member of Field, so the row spells out the defaults before it.
    static const Fields<D> all = {
        {"hurdle", &D::hurdle, kState},
        {"wave", &D::wave, kState},
        {"gold", &D::gold, kState},
        {"diffculty", &D::diffculty, kState},
        {"time", &D::time, kState},
        {"lastEnemy", &D::lastEnemy, kState},
        {"addDiamond", &D::addDiamond, kState},
        {"addExperience", &D::addExperience, kState},
        {"killSoldierNum", &D::killSoldierNum, kState},
        {"playingWave", &D::playingWave, kState},
        {"dramaShown", &D::dramaShown, kState},
        {"waveTimer", &D::waveTimer, kState},
        // Not started.
        {"countdownLeft", &D::countdownLeft, kState, nullptr, {}, {}, XmlConv::AsType, -1},
        {"skill1Charge", &D::skill1Charge, kState},
        {"skill2Charge", &D::skill2Charge, kState},
        {"timeCounted", &D::timeCounted, kState},
        {"moneyRegenElapsed", &D::moneyRegenElapsed, kState},
        {"waveCalled", &D::waveCalled, kState},
    };
    return all;
}

}  // namespace stored
