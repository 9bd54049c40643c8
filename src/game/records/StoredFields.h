// The stored fields of each record, declared once: the member, where it is
// stored (settings row, snapshot rows), its column there, the XML
// attribute it is read from, its key in the dumps and its initial value.
// The attribute parser, the game database's row readers and writers, the
// snapshot rows, the record copies and the dumps walk these tables, so a
// field added here reaches all of them; a field left out of one place
// cannot be stored in another.
//
// Each field's initial value lives in its row: the records' initField()
// (game/records/RecordDefaults.cpp) set their fields from these tables.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "game/records/Records.h"

namespace stored {

// A pointer to one stored member of R.
template <class R>
using Member = std::variant<int R::*, float R::*, double R::*, bool R::*, std::string R::*>;

// Where a field is kept (bits of Field::flags).
inline constexpr unsigned kSetting = 1;    // the record's settings table (tb_setting_*, tb_game_count)
inline constexpr unsigned kChosen = 2;     // the snapshot's row of a chosen type (general, soldier types)
inline constexpr unsigned kState = 4;      // the snapshot's row of a unit, troop or the battle itself
inline constexpr unsigned kEffective = 8;  // an effective ("Run") value recomputed from the stored ones
// A diamond amount, stored as its protected text (game/security/DataSecurity)
// and read back through it, so a changed number reads as 0.
inline constexpr unsigned kProtected = 16;
// A base64 text of UTF-8 (names, descriptions): dumps show it decoded.
inline constexpr unsigned kBase64Text = 32;

// How an attribute's text becomes the field's value.
enum class XmlConv {
    AsType,      // read as the field's own type
    FloatToInt,  // a decimal number, truncated
    IntToFloat,  // a whole number
};

// One stored field. K > 1 when the record is read from several XML
// elements that name their attributes differently (the people kinds, the
// equipment elements); narrowed() picks one element's attribute.
template <class R, std::size_t K = 1>
struct Field {
    const char* name;  // the member's name
    Member<R> member;
    unsigned flags = kSetting;
    const char* column = nullptr;            // its column, when not `name`
    std::array<const char*, K> attribute{};  // XML attribute per element; null: not read
    // Its key in the dumps per element ("base.hp": member hp of object
    // base); null: not dumped.
    std::array<const char*, K> dump{};
    XmlConv conv = XmlConv::AsType;
    double initial = 0;  // a new record's value (texts start empty)

    [[nodiscard]] const char* columnName() const { return column ? column : name; }
};

template <class R>
using Fields = std::vector<Field<R>>;

// The elements whose attributes the shared people fields carry, in the
// order of their attribute arrays.
enum class PeopleElement : std::size_t { General, Soldier, Enemy, Resource };
inline constexpr std::size_t kPeopleElements = 4;
// The equipment elements: "weapon", and the armour ("corselet", "helmet",
// "jewelry").
enum class EquipElement : std::size_t { Weapon, Armour };
inline constexpr std::size_t kEquipElements = 2;

// The fields every people table starts with, in the settings tables'
// column order.
[[nodiscard]] std::span<const Field<PeopleAttribute, kPeopleElements>> peopleFields();
// The equipment fields with their attribute per element.
[[nodiscard]] std::span<const Field<EquipmentBaseAttribute, kEquipElements>> equipFields();

// Every stored field of R (for the people kinds: the shared fields, then
// the kind's own; for equipment: with the weapon's attributes).
template <class R>
[[nodiscard]] const Fields<R>& fieldsOf();
// A people kind's own fields, without the shared ones.
template <class R>
[[nodiscard]] const Fields<R>& ownFieldsOf();
// The equipment fields with the armour's attributes.
[[nodiscard]] const Fields<EquipmentBaseAttribute>& armourFields();

// `p` as a pointer to the same member of the derived record R.
template <class R, class T, class B>
T R::*derived(T B::*p) {
    return p;
}
template <class R, class B>
Member<R> derivedMember(const Member<B>& m) {
    return std::visit([](auto p) -> Member<R> { return derived<R>(p); }, m);
}

// The rows with one element's attribute and dump key, for the derived
// record R.
template <class R, class B, std::size_t K>
Fields<R> narrowed(std::span<const Field<B, K>> rows, std::size_t element) {
    Fields<R> out;
    out.reserve(rows.size());
    for (const Field<B, K>& f : rows) {
        out.push_back({f.name,
                       derivedMember<R>(f.member),
                       f.flags,
                       f.column,
                       {f.attribute[element]},
                       {f.dump[element]},
                       f.conv,
                       f.initial});
    }
    return out;
}

// The fields that carry every bit of `flags`.
template <class R>
Fields<R> withFlags(const Fields<R>& fields, unsigned flags) {
    Fields<R> out;
    for (const Field<R>& f : fields) {
        if ((f.flags & flags) == flags) out.push_back(f);
    }
    return out;
}

// Sets the fields to their initial values.
template <class R>
void initFields(R& record, const Fields<R>& fields) {
    for (const Field<R>& f : fields) {
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(record.*m)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    (record.*m).clear();
                } else {
                    record.*m = static_cast<T>(f.initial);
                }
            },
            f.member);
    }
}

// Copies the fields that carry every bit of `flags` from one record to
// another.
template <class R>
void copyFields(const R& from, R& to, const Fields<R>& fields, unsigned flags) {
    for (const Field<R>& f : fields) {
        if ((f.flags & flags) != flags) continue;
        std::visit([&](auto m) { to.*m = from.*m; }, f.member);
    }
}

}  // namespace stored
