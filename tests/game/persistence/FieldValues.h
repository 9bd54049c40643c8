// Records filled from their field tables, for round trips that cover every
// stored field without naming them: the n-th field (from 1) gets 10 n,
// 10 n + 0.5 or the text "v<n> 'q'" (a quote, so values must be bound), so
// two fields swapped or one forgotten read back wrong.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "game/records/StoredFields.h"

namespace fieldtest {

template <class R>
void fillDistinct(R& record, const stored::Fields<R>& fields) {
    int n = 0;
    for (const stored::Field<R>& f : fields) {
        ++n;
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(record.*m)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    record.*m = "v" + std::to_string(n) + " 'q'";
                } else if constexpr (std::is_same_v<T, bool>) {
                    record.*m = true;
                } else if constexpr (std::is_floating_point_v<T>) {
                    record.*m = static_cast<T>(10 * n + 0.5);
                } else {
                    record.*m = 10 * n;
                }
            },
            f.member);
    }
}

template <class R>
void expectSameFields(const R& want, const R& got, const stored::Fields<R>& fields,
                      const std::string& where) {
    for (const stored::Field<R>& f : fields) {
        std::visit([&](auto m) { EXPECT_EQ(want.*m, got.*m) << where << ": " << f.name; }, f.member);
    }
}

template <class R>
std::set<std::string> columnsOf(const stored::Fields<R>& fields) {
    std::set<std::string> names;
    for (const stored::Field<R>& f : fields) names.insert(f.columnName());
    return names;
}

}  // namespace fieldtest
