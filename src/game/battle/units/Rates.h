// Whole figures scaled by the rates the game data gives as decimals (a
// troop's 2.10, an upgrade's 1.3, a difficulty's 1.2). Read into floats
// those lie a hair under or over the decimal, and a float product that
// lands just under a whole number truncates one short (180 x 1.3 gave 233,
// 60 x 2.10 gave 125). The rates count here in thousandths, the figures
// the data can hold, so the product truncates as the decimals say.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

namespace rates {

inline constexpr long double kUnits = 1000;

// int(base x rate x factor), each rate taken to the nearest thousandth;
// saturated at the int range (0 for a rate that is not a number).
[[nodiscard]] inline int scale(int base, float rate, float factor = 1.0f) {
    if (!std::isfinite(rate) || !std::isfinite(factor)) return 0;
    const long double r = std::round(static_cast<long double>(rate) * kUnits);
    const long double f = std::round(static_cast<long double>(factor) * kUnits);
    const long double v = std::trunc(static_cast<long double>(base) * r * f / (kUnits * kUnits));
    if (v >= static_cast<long double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<long double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace rates
