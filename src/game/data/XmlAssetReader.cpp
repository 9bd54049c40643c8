/*
 * Turns an asset path into SAX callbacks by reading the file, descrambling the buffer in place and
 * parsing it, stopping at the first step that fails. The remaining functions are stateless
 * text-to-number conversions. The two mixed ones build on the two plain ones, so they inherit
 * their handling of blanks, missing digits and limits.
 */
#include "game/data/XmlAssetReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "game/security/DataSecurity.h"
#include "platform/base/Log.h"
#include "platform/io/FileUtils.h"

bool parseScrambledXml(const std::string& path, fw::SaxDelegate* delegate, const char* tag) {
    std::optional<std::vector<std::uint8_t>> bytes = fw::FileUtils::getInstance().getFileData(path);
    if (!bytes) {
        FW_LOGD(tag, "cannot read '%s'", path.c_str());
        return false;
    }
    if (bytes->empty()) {
        FW_LOGD(tag, "'%s' is empty", path.c_str());
        return false;
    }
    // Overwrites the buffer, so it has to run exactly once and before the parser sees the bytes.
    DataSecurity::getDataSecurity()->fileDecryBuf(bytes->data(), bytes->size());
    fw::SaxParser parser(delegate);
    if (!parser.parse(reinterpret_cast<const char*>(bytes->data()), bytes->size(), path)) {
        FW_LOGD(tag, "'%s' is not well-formed XML: %s", path.c_str(), parser.lastError().c_str());
        return false;
    }
    return true;
}

int xmlInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping inside the loop keeps the next multiplication by ten within long long however
        // many digits follow. The cap is one above INT_MAX so that "-2147483648" still reaches
        // INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace {
double leadingDouble(std::string_view text) {
    const std::string copy(text);  // strtod needs a terminated string
    return std::strtod(copy.c_str(), nullptr);
}
}  // namespace

float xmlFloat(std::string_view text) {
    const double v = leadingDouble(text);
    // Out of float range gives an infinity, as IEEE rounding does, without
    // relying on an out-of-range conversion.
    if (v > static_cast<double>(FLT_MAX)) return HUGE_VALF;
    if (v < -static_cast<double>(FLT_MAX)) return -HUGE_VALF;
    return static_cast<float>(v);
}

int xmlFloatToInt(std::string_view text) {
    // The detour through float loses low digits of large numbers: "16777217" gives 16777216. The
    // NaN test and both range tests must precede the final cast, which is undefined for such
    // values.
    const double v = std::trunc(static_cast<double>(xmlFloat(text)));
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

float xmlIntToFloat(std::string_view text) {
    return static_cast<float>(xmlInt(text));
}
