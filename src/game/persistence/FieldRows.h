// Record fields (game/records/StoredFields.h) as statement values, result
// columns and statement text, for the game database's row readers and
// writers and the snapshot rows.
#pragma once

#include <sqlite3.h>

#include <string>
#include <type_traits>

#include "game/persistence/DbStatement.h"
#include "game/records/StoredFields.h"
#include "game/security/DataSecurity.h"

namespace field_rows {

// The field's value as it is bound: whole numbers (and flags as 0/1) as
// integers, reals as doubles, texts as they are, protected amounts as
// their protected text.
template <class R>
DbValue boundValue(const R& record, const stored::Field<R>& f) {
    return std::visit(
        [&](auto m) -> DbValue {
            using T = std::remove_cvref_t<decltype(record.*m)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return record.*m;
            } else if constexpr (std::is_floating_point_v<T>) {
                return static_cast<double>(record.*m);
            } else if (f.flags & stored::kProtected) {
                return DataSecurity::getDataSecurity()->encaptyDataText(record.*m);
            } else {
                return static_cast<long long>(record.*m);
            }
        },
        f.member);
}

// Result column `column` of the current row as text: "" when it is null
// or `column` is negative.
inline std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = column < 0 ? nullptr : sqlite3_column_text(stmt, column);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
             : std::string();
}

// Sets the field from result column `column` of the current row: 0, 0.0,
// false or "" when the column is null or `column` is negative (no such
// column); a protected amount is decoded from its text.
template <class R>
void readColumn(R& record, const stored::Field<R>& f, sqlite3_stmt* stmt, int column) {
    std::visit(
        [&](auto m) {
            using T = std::remove_cvref_t<decltype(record.*m)>;
            if constexpr (std::is_same_v<T, std::string>) {
                record.*m = columnText(stmt, column);
            } else if constexpr (std::is_same_v<T, bool>) {
                record.*m = column >= 0 && sqlite3_column_int(stmt, column) != 0;
            } else if constexpr (std::is_floating_point_v<T>) {
                record.*m = column < 0 ? T{} : static_cast<T>(sqlite3_column_double(stmt, column));
            } else if (f.flags & stored::kProtected) {
                record.*m = DataSecurity::getDataSecurity()->decodeStoredAmount(columnText(stmt, column));
            } else {
                record.*m = column < 0 ? T{} : sqlite3_column_int(stmt, column);
            }
        },
        f.member);
}

// Reads the fields from the result columns 0..n-1, in order.
template <class R>
void readRow(R& record, const stored::Fields<R>& fields, sqlite3_stmt* stmt) {
    int column = 0;
    for (const stored::Field<R>& f : fields) readColumn(record, f, stmt, column++);
}

template <class R>
std::vector<DbValue> valuesOf(const R& record, const stored::Fields<R>& fields) {
    std::vector<DbValue> values;
    values.reserve(fields.size());
    for (const stored::Field<R>& f : fields) values.push_back(boundValue(record, f));
    return values;
}

// "a=?, b=?": the fields' columns set from parameters.
template <class R>
std::string setList(const stored::Fields<R>& fields) {
    std::string sets;
    for (const stored::Field<R>& f : fields)
        sets += (sets.empty() ? "" : ", ") + std::string(f.columnName()) + "=?";
    return sets;
}

// "a, b, c": the fields' column names.
template <class R>
std::string columnList(const stored::Fields<R>& fields) {
    std::string names;
    for (const stored::Field<R>& f : fields)
        names += (names.empty() ? "" : ", ") + std::string(f.columnName());
    return names;
}

// "insert into T (a, b) values (?, ?)"
template <class R>
std::string insertSql(const char* table, const stored::Fields<R>& fields) {
    std::string marks;
    for (std::size_t i = 0; i < fields.size(); ++i) marks += i == 0 ? "?" : ", ?";
    return "insert into " + std::string(table) + " (" + columnList(fields) + ") values (" + marks + ")";
}

}  // namespace field_rows
