/*
 * Turns the attribute XML into typed records for generals, soldiers, enemies, equipment, skills
 * and the single-record settings. Constant tables pair an XML attribute name with a conversion and
 * a record member, and one generic loop fills a record from its table. The two factories reset a
 * new parser, run the SAX parse with it as the handler and return it autoreleased with the records
 * inside, or null when the parse fails. startElement picks record and table by element name.
 * Document order matters: equipment additions go to the item of their kind read last, and skillId
 * rows to the general read last.
 */
#include "game/data/AttrXmlParse.h"

#include <span>

#include "game/data/XmlAssetReader.h"
#include "platform/base/Log.h"

// [SECTION] Attribute tables: attribute name, conversion, field

namespace {

// How the attribute's text is read and what it is stored as. The mixed kinds are for values whose
// written form differs from the member's type, which the type alone could not tell.
enum class Conv { Int, Float, FloatToInt, IntToFloat, Text };

// One table row. Exactly one of the three member pointers is set, and conv tells apply which; the
// others are null and must not be used. Build rows with the helpers below, which keep conv and
// pointer in step.
template <class R>
struct Field {
    const char* attribute;
    Conv conv;
    int R::*intField;
    float R::*floatField;
    std::string R::*textField;
};

// The two num overloads choose the conversion from the member's type, so changing a member between
// int and float changes how it is read without touching the table.
template <class R>
constexpr Field<R> num(const char* a, int R::*f) {
    return {a, Conv::Int, f, nullptr, nullptr};
}
template <class R>
constexpr Field<R> num(const char* a, float R::*f) {
    return {a, Conv::Float, nullptr, f, nullptr};
}
// For an int member whose XML value is read as a float first, such as attackRange.
template <class R>
constexpr Field<R> floatToInt(const char* a, int R::*f) {
    return {a, Conv::FloatToInt, f, nullptr, nullptr};
}
// The reverse case: the text is read as an integer and stored in a float member, as with a
// weapon's damage.
template <class R>
constexpr Field<R> intToFloat(const char* a, float R::*f) {
    return {a, Conv::IntToFloat, nullptr, f, nullptr};
}
template <class R>
constexpr Field<R> text(const char* a, std::string R::*f) {
    return {a, Conv::Text, nullptr, nullptr, f};
}

// Writes each member named in the table, in table order, and leaves the record's other members as
// create() made them. There is no test for an attribute that is absent: whatever get returns is
// converted and stored, so a default set earlier does not survive for a listed member.
template <class R>
void apply(R& record, const fw::SaxAttributes& a, std::span<const Field<R>> fields) {
    for (const Field<R>& f : fields) {
        const std::string_view v = a.get(f.attribute);
        switch (f.conv) {
            case Conv::Int:
                record.*(f.intField) = xmlInt(v);
                break;
            case Conv::Float:
                record.*(f.floatField) = xmlFloat(v);
                break;
            case Conv::FloatToInt:
                record.*(f.intField) = xmlFloatToInt(v);
                break;
            case Conv::IntToFloat:
                record.*(f.floatField) = xmlIntToFloat(v);
                break;
            case Conv::Text:
                // Copied into a string of its own, since a string_view does not own its
                // characters.
                record.*(f.textField) = std::string(v);
                break;
        }
    }
}

using G = MyGeneralAttribute;
// Names must match the XML letter for letter, odd spellings included. This element uses
// "leadership" in lower case, while the equipment tables read "leaderShip".
const Field<G> kGeneralFields[] = {
    num<G>("id", &G::id),
    text<G>("key", &G::key),
    num<G>("hp", &G::hp),
    num<G>("lock", &G::lock),
    num<G>("moveSpeed", &G::moveSpeed),
    text<G>("name", &G::name),
    text<G>("description", &G::description),
    num<G>("level", &G::level),
    num<G>("leadership", &G::leaderShip),
    num<G>("attackSpeed", &G::attackSpeed),
    floatToInt<G>("attackRange", &G::attackRange),
    num<G>("attackDamage", &G::attackDamage),
    num<G>("coinMin", &G::coinMin),
    num<G>("coinMax", &G::coinMax),
    num<G>("unlockValue", &G::unlockValue),
    num<G>("runTime", &G::runTime),
    num<G>("attrackTime", &G::attrackTime),
    num<G>("attrackEffectTime", &G::attrackEffectTime),
    num<G>("crit", &G::crit),
    text<G>("walkImage", &G::walkImage),
    text<G>("attackImage", &G::attackImage),
    text<G>("attackEffectImage", &G::attackEffectImage),
};

using S = MySoliderAttribute;
// The record's level is not read here; it is run state, which MySolider::backRunData takes from
// the record for a restored soldier.
const Field<S> kSoldierFields[] = {
    num<S>("id", &S::id),
    text<S>("key", &S::key),
    num<S>("hp", &S::hp),
    num<S>("lock", &S::lock),
    num<S>("moveSpeed", &S::moveSpeed),
    text<S>("name", &S::name),
    text<S>("description", &S::description),
    num<S>("coinLv2", &S::coinLv2),
    num<S>("coinLv3", &S::coinLv3),
    num<S>("rateLv2", &S::rateLv2),
    num<S>("rateLv3", &S::rateLv3),
    num<S>("attackSpeed", &S::attackSpeed),
    floatToInt<S>("attackRange", &S::attackRange),
    num<S>("attackDamage", &S::attackDamage),
    num<S>("coinMin", &S::coinMin),
    num<S>("coinMax", &S::coinMax),
    num<S>("unlockValue", &S::unlockValue),
    num<S>("attrackTime", &S::attrackTime),
    num<S>("attrackEffectTime", &S::attrackEffectTime),
    num<S>("crit", &S::crit),
    text<S>("attackImage", &S::attackImage),
    text<S>("attackEffectImage", &S::attackEffectImage),
};

using E = EnemyAttribute;
// The "key" attribute is listed twice, so its text fills both key and photo.
const Field<E> kEnemyFields[] = {
    num<E>("id", &E::id),
    text<E>("key", &E::key),
    num<E>("hp", &E::hp),
    num<E>("moveSpeed", &E::moveSpeed),
    text<E>("name", &E::name),
    text<E>("description", &E::description),
    num<E>("attackSpeed", &E::attackSpeed),
    floatToInt<E>("attackRange", &E::attackRange),
    num<E>("attackDamage", &E::attackDamage),
    num<E>("coinMin", &E::coinMin),
    num<E>("coinMax", &E::coinMax),
    num<E>("unlockValue", &E::unlockValue),
    num<E>("runTime", &E::runTime),
    num<E>("attrackTime", &E::attrackTime),
    num<E>("attrackEffectTime", &E::attrackEffectTime),
    num<E>("crit", &E::crit),
    text<E>("walkImage", &E::walkImage),
    text<E>("attackImage", &E::attackImage),
    text<E>("attackEffectImage", &E::attackEffectImage),
    text<E>("key", &E::photo),
};

using Res = MyResourceAttribute;
// Money buildings reuse the fighting members: genTime goes to attackSpeed and genMoney to
// attackDamage, which MyResource::checkGenMoney uses as payment interval and amount.
const Field<Res> kResourceFields[] = {
    num<Res>("id", &Res::id),
    text<Res>("key", &Res::key),
    num<Res>("hp", &Res::hp),
    num<Res>("moveSpeed", &Res::moveSpeed),
    text<Res>("name", &Res::name),
    text<Res>("description", &Res::description),
    num<Res>("genTime", &Res::attackSpeed),
    num<Res>("genMoney", &Res::attackDamage),
    num<Res>("coinLv2", &Res::coinLv2),
    num<Res>("coinLv3", &Res::coinLv3),
    num<Res>("rateLv2", &Res::rateLv2),
    num<Res>("rateLv3", &Res::rateLv3),
    num<Res>("coinMin", &Res::coinMin),
    num<Res>("coinMax", &Res::coinMax),
    num<Res>("unlockValue", &Res::unlockValue),
    text<Res>("walkImage", &Res::walkImage),
};

using P = ProtectionAttribute;
const Field<P> kProtectionFields[] = {
    num<P>("id", &P::id),
    num<P>("coin", &P::coin),
    num<P>("time", &P::time),
    num<P>("rate", &P::rate),
};

using Rep = RepairAttribute;
const Field<Rep> kRepairFields[] = {
    num<Rep>("id", &Rep::id),
    num<Rep>("coin", &Rep::coin),
    num<Rep>("time", &Rep::time),
};

using Sell = SellAttribute;
const Field<Sell> kSellFields[] = {num<Sell>("id", &Sell::id), num<Sell>("rate", &Sell::rate)};

using Eq = EquipmentBaseAttribute;
// "range" and "attrackRange" are separate attributes with separate members, and only the first
// goes through the float-to-int conversion.
const Field<Eq> kWeaponFields[] = {
    num<Eq>("id", &Eq::id),
    text<Eq>("name", &Eq::name),
    text<Eq>("description", &Eq::description),
    text<Eq>("key", &Eq::key),
    num<Eq>("unlockValue", &Eq::unlockValue),
    num<Eq>("lock", &Eq::lock),
    intToFloat<Eq>("damage", &Eq::damage),
    num<Eq>("leaderShip", &Eq::leaderShip),
    floatToInt<Eq>("range", &Eq::range),
    floatToInt<Eq>("addCrystalGet", &Eq::addCrystalGet),
    num<Eq>("addAttrackSpeed", &Eq::addAttrackSpeed),
    num<Eq>("attrackRange", &Eq::attrackRange),
    num<Eq>("lives", &Eq::lives),
};

// "corselet", "helmet" and "jewelry".
const Field<Eq> kArmourFields[] = {
    num<Eq>("id", &Eq::id),
    text<Eq>("name", &Eq::name),
    text<Eq>("description", &Eq::description),
    text<Eq>("key", &Eq::key),
    num<Eq>("unlockValue", &Eq::unlockValue),
    num<Eq>("lock", &Eq::lock),
    num<Eq>("lives", &Eq::lives),
    num<Eq>("leaderShip", &Eq::leaderShip),
    num<Eq>("skillCoolTimePercent", &Eq::skillCoolTimePercent),
};

using A = EquipsAddition;
// These rows name no item; the item they belong to follows from their place in the document (see
// addAddition).
const Field<A> kAdditionFields[] = {
    num<A>("soliderId", &A::soliderId),
    num<A>("attributId", &A::attributId),
    num<A>("value", &A::value),
};

using Sk = MySkillAttribute;
// The attrackType read here is what MyGeneral::my compares with 1 and 2 to choose the cool-down
// timer.
const Field<Sk> kSkillFields[] = {
    num<Sk>("id", &Sk::id),
    num<Sk>("attrackRange", &Sk::attrackRange),
    num<Sk>("attrackType", &Sk::attrackType),
    num<Sk>("shapeType", &Sk::shapeType),
    num<Sk>("value", &Sk::value),
    num<Sk>("continueTime", &Sk::continueTime),
    num<Sk>("coolingTime", &Sk::coolingTime),
    text<Sk>("key", &Sk::key),
    text<Sk>("description", &Sk::description),
    text<Sk>("animationName", &Sk::animationName),
    text<Sk>("enDes", &Sk::enDes),
    text<Sk>("enName", &Sk::enName),
    text<Sk>("name", &Sk::name),
};

// Taking the table as an array reference lets the compiler supply its length. The same record is
// returned so that creating, filling and storing fit in one expression.
template <class R, std::size_t N>
R* filled(R* record, const fw::SaxAttributes& a, const Field<R> (&fields)[N]) {
    apply<R>(*record, a, std::span<const Field<R>>(fields, N));
    return record;
}

// An equipment kind read into a typed list (the record's fields all live in
// the base class, so one table serves every kind).
template <class K, std::size_t N>
void addItem(fw::Vector<K>& list, const fw::SaxAttributes& a, const Field<Eq> (&fields)[N]) {
    // The list needs the concrete kind K, but the table is written for the base. Eq is named
    // explicitly in the apply call because deduction would find K from the item and Eq from the
    // table and fail.
    K* item = K::create();
    apply<Eq>(*item, a, std::span<const Field<Eq>>(fields, N));
    list.pushBack(item);
}

}  // namespace

// [SECTION] Reading

AttrXmlParse* AttrXmlParse::parserWithFile(const std::string& path) {
    AttrXmlParse* parser = new AttrXmlParse();
    parser->reset();
    // The parser is itself the handler that collects the records. On failure it is deleted with
    // whatever it had read by then, so a caller gets a complete result or null.
    if (!parseScrambledXml(path, parser, "ATTR")) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

// Same contract as parserWithFile for XML already in memory; here source serves to name the data
// in messages.
AttrXmlParse* AttrXmlParse::parserWithData(const char* data, std::size_t size, std::string_view source) {
    AttrXmlParse* parser = new AttrXmlParse();
    parser->reset();
    fw::SaxParser sax(parser);
    if (!sax.parse(data, size, source)) {
        // A string_view need not end in a zero, so its length is passed along as the int that %.*s
        // expects. The error text is read while sax still exists.
        FW_LOGD("ATTR", "'%.*s' is not well-formed XML: %s", static_cast<int>(source.size()), source.data(),
                sax.lastError().c_str());
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

// Returns to the state before any element. The single records become null and mensSkills_ becomes
// unset, not empty, so a document without such rows can be told from one that has them.
void AttrXmlParse::reset() {
    currentElement_.clear();
    cloths_.clear();
    arms_.clear();
    helmets_.clear();
    accessories_.clear();
    soldiers_.clear();
    generals_.clear();
    skills_.clear();
    mensSkills_.reset();
    enemies_.clear();
    resource_ = nullptr;
    protection_ = nullptr;
    repair_ = nullptr;
    sell_ = nullptr;
    lastGeneralId_ = 0;
}

// [SECTION] SAX callbacks

void AttrXmlParse::addAddition(EquipmentBaseAttribute* item, std::string_view element,
                               const fw::SaxAttributes& a) {
    // Reached when an addition row comes before the first item of its kind. Only that row is lost;
    // the parse goes on.
    if (!item) {
        FW_LOGD("ATTR", "'%.*s' before any item of its kind; row dropped", static_cast<int>(element.size()),
                element.data());
        return;
    }
    // The list is made with the first row, so this parser adds none to an item that has no
    // additions.
    if (!item->additions) item->additions.emplace();
    item->additions->pushBack(filled(EquipsAddition::create(), a, kAdditionFields));
}

// Names are compared exactly, and an element not listed here creates no record. Nesting is not
// checked, only the order in which elements open.
void AttrXmlParse::startElement(std::string_view name, const fw::SaxAttributes& a) {
    currentElement_ = std::string(name);
    if (name == "myGeneral") {
        MyGeneralAttribute* general = filled(MyGeneralAttribute::create(), a, kGeneralFields);
        // Remembered for the skillId rows that follow, which do not carry the general's id
        // themselves.
        lastGeneralId_ = general->id;
        generals_.pushBack(general);
    } else if (name == "mySoldier") {
        soldiers_.pushBack(filled(MySoliderAttribute::create(), a, kSoldierFields));
    } else if (name == "enemy") {
        enemies_.pushBack(filled(EnemyAttribute::create(), a, kEnemyFields));
    } else if (name == "resource") {
        // A single slot, like protection, repair and sell below: if the element occurs again, the
        // later one replaces the earlier.
        resource_ = filled(MyResourceAttribute::create(), a, kResourceFields);
    } else if (name == "protection") {
        protection_ = filled(ProtectionAttribute::create(), a, kProtectionFields);
    } else if (name == "repair") {
        repair_ = filled(RepairAttribute::create(), a, kRepairFields);
    } else if (name == "sell") {
        sell_ = filled(SellAttribute::create(), a, kSellFields);
    } else if (name == "weapon") {
        addItem(arms_, a, kWeaponFields);
    } else if (name == "corselet") {
        addItem(cloths_, a, kArmourFields);
    } else if (name == "helmet") {
        addItem(helmets_, a, kArmourFields);
    } else if (name == "jewelry") {
        addItem(accessories_, a, kArmourFields);
    } else if (name == "weaponAttData") {
        // Each addition element must use the list its own item element fills, or the row would
        // land on an item of another kind.
        addAddition(arms_.back(), name, a);
    } else if (name == "corseletAttData") {
        addAddition(cloths_.back(), name, a);
    } else if (name == "helmetAttData") {
        addAddition(helmets_.back(), name, a);
    } else if (name == "jewelryAttData") {
        addAddition(accessories_.back(), name, a);
    } else if (name == "skill") {
        skills_.pushBack(filled(MySkillAttribute::create(), a, kSkillFields));
    } else if (name == "skillId") {
        MensSkill* row = MensSkill::create();
        row->skillTypeId = 1;
        // A general with id 3 followed by skillId rows 5 and 7 gives the pairs 3-5 and 3-7. Before
        // any general the id is still the 0 set by reset.
        row->peopleId = lastGeneralId_;
        row->skillId = xmlInt(a.get("skillId"));
        if (!mensSkills_) mensSkills_.emplace();
        mensSkills_->pushBack(row);
    }
}

void AttrXmlParse::endElement(std::string_view) {
    // Closing a child clears the name as well, so it stays empty for the rest of the parent
    // element until another element opens.
    currentElement_.clear();
}

// All values come from attributes, so text between tags is ignored.
void AttrXmlParse::textHandler(std::string_view) {}
