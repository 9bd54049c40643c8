#include "platform/backend/sdl/NearestSampling.h"

#include <algorithm>
#include <cstdint>

namespace fw {

namespace {

constexpr std::uint64_t kOne = 1u << 16;  // 1.0 in the software renderer's fixed point

std::uint64_t fixedStep(int srcSize, int dstSize) {
    return (static_cast<std::uint64_t>(srcSize) << 16) / static_cast<std::uint64_t>(dstSize);
}

}  // namespace

int softwareTexel(int srcStart, int srcSize, int dstSize, int i) {
    const std::uint64_t step = fixedStep(srcSize, dstSize);
    return srcStart + static_cast<int>((step / 2 + static_cast<std::uint64_t>(i) * step) >> 16);
}

TexelSpan softwareSpan(int srcStart, int srcSize, int dstSize, int firstShown, int endShown, bool mirrored) {
    TexelSpan span;
    if (srcSize <= 0 || dstSize <= 0) return span;
    const std::uint64_t step = fixedStep(srcSize, dstSize);
    // The shown pixels, counted along the scaled picture.
    int first = std::clamp(firstShown, 0, dstSize), end = std::clamp(endShown, 0, dstSize);
    if (mirrored) {
        const int a = dstSize - end, b = dstSize - first;
        first = a;
        end = b;
    }
    // How near the software's sample points come to their texel's lower and
    // upper edges (fixed point).
    std::uint64_t nearLow = kOne, nearHigh = kOne;
    for (int i = first; i < end; ++i) {
        const std::uint64_t within = (step / 2 + static_cast<std::uint64_t>(i) * step) & (kOne - 1);
        nearLow = std::min(nearLow, within);
        nearHigh = std::min(nearHigh, kOne - within);
    }
    if (first >= end) nearLow = nearHigh = kOne / 2;
    const double scale = 1.0 / static_cast<double>(kOne);
    const double inc = static_cast<double>(step) * scale;
    // Pixel i's centre samples srcStart + base + i * inc.
    const double shift = (static_cast<double>(nearHigh) - static_cast<double>(nearLow)) / 2 * scale;
    const double base = static_cast<double>(step / 2) * scale + shift;
    const double low = srcStart + base - 0.5 * inc;
    const double high = low + inc * dstSize;
    span.from = static_cast<float>(mirrored ? high : low);
    span.to = static_cast<float>(mirrored ? low : high);
    span.margin = static_cast<float>((static_cast<double>(nearHigh) + static_cast<double>(nearLow)) / 2 * scale);
    return span;
}

}  // namespace fw
