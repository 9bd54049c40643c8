// Records of the base library are flat sets of named text fields whose
// names are also their database column names and the element names of the
// service's answers. A record type lists its fields once, in order, as a
// table of (name, member); rows, answers and inserts are driven by it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

template <class T>
struct RecordField {
    const char* name;
    std::string T::*member;
};

// The field of that name, or null when the record has none.
template <class T>
std::string* recordField(T& record, std::string_view name) {
    for (const RecordField<T>& f : T::fields()) {
        if (name == f.name) return &(record.*(f.member));
    }
    return nullptr;
}

// Fills a record from one result row (column count, values, names as a
// SQLite row callback gives them): each non-null column whose name is a
// field sets that field.
template <class T>
void loadRecordRow(T& record, int columnCount, char** values, char** names) {
    for (int i = 0; i < columnCount; ++i) {
        if (!values[i] || !names[i]) continue;
        if (std::string* f = recordField(record, names[i])) *f = values[i];
    }
}
