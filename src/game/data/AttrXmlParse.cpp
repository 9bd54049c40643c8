/*
 * Turns the attribute XML into typed records while the SAX parser walks it. A start tag picks the
 * record type, a field table says which attribute fills which member, and the record joins the
 * list of its kind. Order in the document matters: addition rows belong to the latest item of
 * their kind and skillId rows to the latest general. Both entry points reset the parser before
 * reading and return null when the parse fails, so half-read data is not handed out.
 */
#include "game/data/AttrXmlParse.h"

#include <string>
#include <type_traits>

#include "game/data/XmlAssetReader.h"
#include "game/records/StoredFields.h"
#include "platform/base/Log.h"

// [SECTION] Reading attributes into record fields

namespace {

// Sets every field that has an attribute from that attribute's text (an
// attribute the element lacks reads as 0 or "").
template <class R>
void apply(R& record, const fw::SaxAttributes& a, const stored::Fields<R>& fields) {
    for (const stored::Field<R>& f : fields) {
        // A field without an attribute name is not read from the XML and keeps the value it had.
        if (!f.attribute[0]) continue;
        const std::string_view v = a.get(f.attribute[0]);
        // The visitor is compiled once per member type, and `if constexpr` keeps just the branch
        // that fits. For int and float fields `conv` chooses how the text is read, since its
        // number format can differ from the field's type.
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(record.*m)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    record.*m = std::string(v);
                } else if constexpr (std::is_same_v<T, int>) {
                    record.*m = f.conv == stored::XmlConv::FloatToInt ? xmlFloatToInt(v) : xmlInt(v);
                } else if constexpr (std::is_same_v<T, float>) {
                    record.*m = f.conv == stored::XmlConv::IntToFloat ? xmlIntToFloat(v) : xmlFloat(v);
                } else {
                    // A field type not handled here stops the build instead of being converted
                    // silently. A bool becomes true for any number other than 0.
                    static_assert(std::is_same_v<T, double> || std::is_same_v<T, bool>);
                    record.*m = static_cast<T>(xmlFloat(v));
                }
            },
            f.member);
    }
}

// Returns the record it was given, so creating, filling and storing it fit in one expression.
template <class R>
R* filled(R* record, const fw::SaxAttributes& a, const stored::Fields<R>& fields = stored::fieldsOf<R>()) {
    apply<R>(*record, a, fields);
    return record;
}

using Eq = EquipmentBaseAttribute;

// An equipment kind read into a typed list (the record's fields all live in
// the base class, so one table serves every kind).
template <class K>
void addItem(fw::Vector<K>& list, const fw::SaxAttributes& a, const stored::Fields<Eq>& fields) {
    K* item = K::create();
    apply<Eq>(*item, a, fields);
    list.pushBack(item);
}

}  // namespace

// [SECTION] Reading

AttrXmlParse* AttrXmlParse::parserWithFile(const std::string& path) {
    AttrXmlParse* parser = new AttrXmlParse();
    parser->reset();
    // The parser is not autoreleased yet, so failure must delete it here.
    if (!parseScrambledXml(path, parser, "ATTR")) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

AttrXmlParse* AttrXmlParse::parserWithData(const char* data, std::size_t size, std::string_view source) {
    AttrXmlParse* parser = new AttrXmlParse();
    parser->reset();
    fw::SaxParser sax(parser);
    if (!sax.parse(data, size, source)) {
        // The source name is a string_view and may lack a closing zero, hence the length passed
        // with it.
        FW_LOGD("ATTR", "'%.*s' is not well-formed XML: %s", static_cast<int>(source.size()), source.data(),
                sax.lastError().c_str());
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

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
    // A skillId row met before any general therefore gets peopleId 0, not an id left from an
    // earlier read.
    lastGeneralId_ = 0;
}

// [SECTION] SAX callbacks

void AttrXmlParse::addAddition(EquipmentBaseAttribute* item, std::string_view element,
                               const fw::SaxAttributes& a) {
    // A row without an owner is dropped and the reading goes on; it does not fail the document.
    if (!item) {
        FW_LOGD("ATTR", "'%.*s' before any item of its kind; row dropped", static_cast<int>(element.size()),
                element.data());
        return;
    }
    // The list is made on the first row, so an item without additions keeps it unset.
    if (!item->additions) item->additions.emplace();
    item->additions->pushBack(filled(EquipsAddition::create(), a));
}

// Names not matched below are passed over without an error. Single records such as resource or
// sell are replaced when their element appears again, while the lists keep growing.
void AttrXmlParse::startElement(std::string_view name, const fw::SaxAttributes& a) {
    currentElement_ = std::string(name);
    if (name == "myGeneral") {
        MyGeneralAttribute* general = filled(MyGeneralAttribute::create(), a);
        // Remembered for the skillId rows that follow: after a general with id 3, a row with
        // skillId 7 is stored as peopleId 3, skillId 7.
        lastGeneralId_ = general->id;
        generals_.pushBack(general);
    } else if (name == "mySoldier") {
        soldiers_.pushBack(filled(MySoliderAttribute::create(), a));
    } else if (name == "enemy") {
        enemies_.pushBack(filled(EnemyAttribute::create(), a));
    } else if (name == "resource") {
        resource_ = filled(MyResourceAttribute::create(), a);
    } else if (name == "protection") {
        protection_ = filled(ProtectionAttribute::create(), a);
    } else if (name == "repair") {
        repair_ = filled(RepairAttribute::create(), a);
    } else if (name == "sell") {
        sell_ = filled(SellAttribute::create(), a);
    } else if (name == "weapon") {
        addItem(arms_, a, stored::fieldsOf<Eq>());
    } else if (name == "corselet") {
        // Armour and jewelry are read with a field table of their own; weapons use the default
        // one.
        addItem(cloths_, a, stored::armourFields());
    } else if (name == "helmet") {
        addItem(helmets_, a, stored::armourFields());
    } else if (name == "jewelry") {
        addItem(accessories_, a, stored::armourFields());
    } else if (name == "weaponAttData") {
        addAddition(arms_.back(), name, a);
    } else if (name == "corseletAttData") {
        addAddition(cloths_.back(), name, a);
    } else if (name == "helmetAttData") {
        addAddition(helmets_.back(), name, a);
    } else if (name == "jewelryAttData") {
        addAddition(accessories_.back(), name, a);
    } else if (name == "skill") {
        skills_.pushBack(filled(MySkillAttribute::create(), a));
    } else if (name == "skillId") {
        MensSkill* row = MensSkill::create();
        row->skillTypeId = 1;
        row->peopleId = lastGeneralId_;
        row->skillId = xmlInt(a.get("skillId"));
        // Stays unset when the document has no skillId row.
        if (!mensSkills_) mensSkills_.emplace();
        mensSkills_->pushBack(row);
    }
}

// Clears the name without going back to the parent's, so after a child closes it is empty even
// inside an open element.
void AttrXmlParse::endElement(std::string_view) {
    currentElement_.clear();
}

// Text between tags is ignored, as the records are filled from attributes alone.
void AttrXmlParse::textHandler(std::string_view) {}
