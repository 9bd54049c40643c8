#include "game/records/StoredFields.h"

namespace stored {

namespace {

constexpr unsigned kType = kSetting | kChosen;    // settings row and chosen-type row
constexpr unsigned kUnit = kSetting | kState;     // settings row and unit row
constexpr unsigned kEverywhere = kType | kState;  // every row of a people kind
constexpr unsigned kRun = kSetting | kEffective;  // an effective value, in the settings row
constexpr XmlConv kF2I = XmlConv::FloatToInt;
constexpr XmlConv kI2F = XmlConv::IntToFloat;

using P = PeopleAttribute;
// Attributes per element: general, soldier, enemy, money building.
// clang-format off
const Field<P, kPeopleElements> kPeople[] = {
    {"id", &P::id, kEverywhere, nullptr, {"id", "id", "id", "id"}},
    {"key", &P::key, kType, nullptr, {"key", "key", "key", "key"}},
    {"name", &P::name, kType, nullptr, {"name", "name", "name", "name"}},
    {"description", &P::description, kType, nullptr, {"description", "description", "description", "description"}},
    {"attackType", &P::attackType, kType},
    {"coinMin", &P::coinMin, kType, nullptr, {"coinMin", "coinMin", "coinMin", "coinMin"}},
    {"coinMax", &P::coinMax, kType, nullptr, {"coinMax", "coinMax", "coinMax", "coinMax"}},
    {"skillId", &P::skillId, kType},
    {"unlockValue", &P::unlockValue, kType, nullptr, {"unlockValue", "unlockValue", "unlockValue", "unlockValue"}},
    {"nowLevel", &P::nowLevel, kType},
    {"attackSpeed", &P::attackSpeed, kType, nullptr, {"attackSpeed", "attackSpeed", "attackSpeed", "genTime"}},
    {"attackRange", &P::attackRange, kType, nullptr, {"attackRange", "attackRange", "attackRange", nullptr}, kF2I},
    {"attackDamage", &P::attackDamage, kType, nullptr, {"attackDamage", "attackDamage", "attackDamage", "genMoney"}},
    {"hp", &P::hp, kType, nullptr, {"hp", "hp", "hp", "hp"}},
    {"moveSpeed", &P::moveSpeed, kType, nullptr, {"moveSpeed", "moveSpeed", "moveSpeed", "moveSpeed"}},
    {"crit", &P::crit, kEverywhere, nullptr, {"crit", "crit", "crit", nullptr}},
    {"attackSpeedRun", &P::attackSpeedRun, kRun},
    {"attackRangeRun", &P::attackRangeRun, kRun},
    {"attackDamageRun", &P::attackDamageRun, kRun},
    {"hpRun", &P::hpRun, kRun},
    {"moveSpeedRun", &P::moveSpeedRun, kRun},
    {"critRun", &P::critRun, kEverywhere | kEffective},
    {"walkImage", &P::walkImage, kType, nullptr, {"walkImage", nullptr, "walkImage", "walkImage"}},
    {"attackImage", &P::attackImage, kType, nullptr, {"attackImage", "attackImage", "attackImage", nullptr}},
    {"attackEffectImage", &P::attackEffectImage, kType, nullptr, {"attackEffectImage", "attackEffectImage", "attackEffectImage", nullptr}},
    {"lock", &P::lock, kType, nullptr, {"lock", "lock", nullptr, nullptr}},
    {"coinLv2", &P::coinLv2, kType, nullptr, {nullptr, "coinLv2", nullptr, "coinLv2"}},
    {"coinLv3", &P::coinLv3, kType, nullptr, {nullptr, "coinLv3", nullptr, "coinLv3"}},
    {"rateLv2", &P::rateLv2, kType, nullptr, {nullptr, "rateLv2", nullptr, "rateLv2"}},
    {"rateLv3", &P::rateLv3, kType, nullptr, {nullptr, "rateLv3", nullptr, "rateLv3"}},
    {"runTime", &P::runTime, kType, nullptr, {"runTime", nullptr, "runTime", nullptr}},
    {"attrackTime", &P::attrackTime, kType, nullptr, {"attrackTime", "attrackTime", "attrackTime", nullptr}},
    {"attrackEffectTime", &P::attrackEffectTime, kType, nullptr, {"attrackEffectTime", "attrackEffectTime", "attrackEffectTime", nullptr}},
};

using G = MyGeneralAttribute;
const Field<G> kGeneralOwn[] = {
    {"photo", &G::photo, kType},
    {"bigPhoto", &G::bigPhoto, kType},
    {"level", &G::level, kType, nullptr, {"level"}},
    {"leaderShip", &G::leaderShip, kType, nullptr, {"leadership"}},
    {"experience", &G::experience},
    {"currentHp", &G::currentHp, kType},
    {"leaderShipRun", &G::leaderShipRun, kRun},
};

using S = MySoliderAttribute;
const Field<S> kSoldierOwn[] = {
    {"photo", &S::photo, kType},
    {"currentHp", &S::currentHp, kUnit},
    {"x", &S::x, kUnit},
    {"y", &S::y, kUnit},
    {"level", &S::level, kUnit},
    {"hpIncrease", &S::hpIncrease, kUnit},
    {"hpLastTime", &S::hpLastTime, kUnit},
    {"proLastTime", &S::proLastTime, kUnit},
};

using E = EnemyAttribute;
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
const Field<Rs> kResourceOwn[] = {
    {"currentHp", &Rs::currentHp, kUnit},
    {"x", &Rs::x, kUnit},
    {"y", &Rs::y, kUnit},
    {"level", &Rs::level, kUnit},
    {"hpIncrease", &Rs::hpIncrease, kUnit},
    {"hpLastTime", &Rs::hpLastTime, kUnit},
    {"proLastTime", &Rs::proLastTime, kUnit},
};

using Eq = EquipmentBaseAttribute;
// Attributes per element: weapon, armour.
const Field<Eq, kEquipElements> kEquip[] = {
    {"id", &Eq::id, kSetting, nullptr, {"id", "id"}},
    {"type", &Eq::type},
    {"name", &Eq::name, kSetting, nullptr, {"name", "name"}},
    {"description", &Eq::description, kSetting, nullptr, {"description", "description"}},
    {"key", &Eq::key, kSetting, nullptr, {"key", "key"}},
    {"unlockValue", &Eq::unlockValue, kSetting, nullptr, {"unlockValue", "unlockValue"}},
    // New items are locked.
    {"lock", &Eq::lock, kSetting, nullptr, {"lock", "lock"}, XmlConv::AsType, 2},
    {"damage", &Eq::damage, kSetting, nullptr, {"damage", nullptr}, kI2F},
    {"attrackRange", &Eq::attrackRange, kSetting, nullptr, {"attrackRange", nullptr}},
    {"leaderShip", &Eq::leaderShip, kSetting, nullptr, {"leaderShip", "leaderShip"}},
    {"addAttrackSpeed", &Eq::addAttrackSpeed, kSetting, nullptr, {"addAttrackSpeed", nullptr}},
    {"lives", &Eq::lives, kSetting, nullptr, {"lives", "lives"}},
    {"skillCoolTimePercent", &Eq::skillCoolTimePercent, kSetting, nullptr, {nullptr, "skillCoolTimePercent"}},
    {"switchGold", &Eq::switchGold},
    {"addExperience", &Eq::addExperience},
    {"range", &Eq::range, kSetting, nullptr, {"range", nullptr}, kF2I},
    {"addCrystalGet", &Eq::addCrystalGet, kSetting, nullptr, {"addCrystalGet", nullptr}, kF2I},
};
// clang-format on

// Fields read from XML under their own names.
template <class R, class T>
Field<R> named(const char* name, T R::*member, unsigned flags = kSetting, double initial = 0) {
    return {name, member, flags, nullptr, {name}, XmlConv::AsType, initial};
}

template <class R>
Fields<R> joined(Fields<R> head, std::span<const Field<R>> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

template <class R, std::size_t N>
const Fields<R>& peopleKind(PeopleElement element, const Field<R> (&own)[N]) {
    static const Fields<R> all =
        joined<R>(narrowed<R>(peopleFields(), static_cast<std::size_t>(element)), own);
    return all;
}

}  // namespace

std::span<const Field<PeopleAttribute, kPeopleElements>> peopleFields() {
    return kPeople;
}

std::span<const Field<EquipmentBaseAttribute, kEquipElements>> equipFields() {
    return kEquip;
}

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
template <>
const Fields<Rs>& fieldsOf<Rs>() {
    return peopleKind(PeopleElement::Resource, kResourceOwn);
}

template <>
const Fields<P>& fieldsOf<P>() {
    static const Fields<P> all = narrowed<P>(peopleFields(), 0);
    return all;
}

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

template <>
const Fields<Eq>& fieldsOf<Eq>() {
    static const Fields<Eq> all = narrowed<Eq>(equipFields(), static_cast<std::size_t>(EquipElement::Weapon));
    return all;
}

const Fields<Eq>& armourFields() {
    static const Fields<Eq> all = narrowed<Eq>(equipFields(), static_cast<std::size_t>(EquipElement::Armour));
    return all;
}

template <>
const Fields<MySkillAttribute>& fieldsOf<MySkillAttribute>() {
    using K = MySkillAttribute;
    static const Fields<K> all = {
        named("id", &K::id),
        named("key", &K::key),
        named("name", &K::name),
        named("description", &K::description),
        named("enName", &K::enName),
        named("enDes", &K::enDes),
        named("value", &K::value),
        named("attrackRange", &K::attrackRange),
        // A new skill is of the first type and shape and cools down for
        // 100 s.
        named("attrackType", &K::attrackType, kSetting, 1),
        named("shapeType", &K::shapeType, kSetting, 1),
        named("continueTime", &K::continueTime),
        named("coolingTime", &K::coolingTime, kSetting, 100),
        named("animationName", &K::animationName),
    };
    return all;
}

template <>
const Fields<EquipsAddition>& fieldsOf<EquipsAddition>() {
    using A = EquipsAddition;
    static const Fields<A> all = {
        {"equiptypeid", &A::equiptypeid},    {"equiptid", &A::equiptid}, named("soliderId", &A::soliderId),
        named("attributId", &A::attributId), named("value", &A::value),
    };
    return all;
}

template <>
const Fields<MensSkill>& fieldsOf<MensSkill>() {
    using M = MensSkill;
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
    static const Fields<W> all = {
        {"generalid", &W::generalid},
        {"equiptypeid", &W::equiptypeid},
        {"equipid", &W::equipid},
    };
    return all;
}

template <>
const Fields<LevelResultData>& fieldsOf<LevelResultData>() {
    using L = LevelResultData;
    static const Fields<L> all = {
        {"id", &L::id}, {"level", &L::level}, {"star", &L::star}, {"crown", &L::crown}, {"time", &L::time},
    };
    return all;
}

template <>
const Fields<GameCount>& fieldsOf<GameCount>() {
    using C = GameCount;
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
    static const Fields<Gl> all = {
        {"music", &Gl::music},
        {"sound", &Gl::sound},
        {"diamond", &Gl::diamond, kSetting | kProtected},
        {"passedHurdle", &Gl::passedHurdle},
    };
    return all;
}

// A row of either diamond ledger (gains, spendings); the database numbers
// the rows, and the amount is protected.
template <>
const Fields<ConsumerRecords>& fieldsOf<ConsumerRecords>() {
    using C = ConsumerRecords;
    static const Fields<C> all = {
        {"id", &C::id},
        {"coin", &C::coin, kSetting | kProtected},
        {"content", &C::content},
        {"createTime", &C::createTime},
        {"timestamp", &C::timestamp},
    };
    return all;
}

// The unit menu's prices come from XML only.
template <>
const Fields<ProtectionAttribute>& fieldsOf<ProtectionAttribute>() {
    using Pr = ProtectionAttribute;
    static const Fields<Pr> all = {
        named("id", &Pr::id, 0),
        named("coin", &Pr::coin, 0),
        named("time", &Pr::time, 0),
        named("rate", &Pr::rate, 0),
    };
    return all;
}

template <>
const Fields<RepairAttribute>& fieldsOf<RepairAttribute>() {
    using Rp = RepairAttribute;
    static const Fields<Rp> all = {named("id", &Rp::id, 0), named("coin", &Rp::coin, 0),
                                   named("time", &Rp::time, 0)};
    return all;
}

template <>
const Fields<SellAttribute>& fieldsOf<SellAttribute>() {
    using Se = SellAttribute;
    static const Fields<Se> all = {named("id", &Se::id, 0), named("rate", &Se::rate, 0)};
    return all;
}

// The troops of the wave being played, one snapshot row each.
template <>
const Fields<TroopNode>& fieldsOf<TroopNode>() {
    using T = TroopNode;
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
    };
    return all;
}

}  // namespace stored
