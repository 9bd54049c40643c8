/*
 * Fills a printf-style template from a list of typed arguments. formatTemplate walks the text,
 * splits each conversion into its spec and letter, and hands them with the next argument to
 * convert. The argument's own type decides what reaches snprintf, so a template whose letter does
 * not match its argument cannot make snprintf read a wrong type. Length modifiers are dropped and
 * set anew for integers.
 */
#include "game/data/TemplateFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr const char* kFlags = "-+ #0";
constexpr const char* kLengths = "hlLqjzt";
constexpr const char* kIntegerConversions = "diuxXoc";
constexpr const char* kFloatConversions = "fFeEgGaA";

bool isOneOf(char c, const char* set) {
    // strchr also finds the terminator of the set, so '\0' has to be ruled out first.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

std::string printfOne(const std::string& spec, double value) {
    char buffer[512] = {};
    const int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    // snprintf returns the length it wanted, not what fitted: "%600f" may report 600 while the
    // buffer holds 511 characters, hence the min.
    return n < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(n, sizeof buffer - 1));
}

std::string printfOne(const std::string& spec, long long value) {
    char buffer[512] = {};
    const int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    return n < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(n, sizeof buffer - 1));
}

long long truncated(double value) {
    if (std::isnan(value)) return 0;
    // As a double the maximum rounds up to 2^63, which long long cannot hold, so equality must be
    // caught before the cast too.
    if (value >= static_cast<double>(std::numeric_limits<long long>::max()))
        return std::numeric_limits<long long>::max();
    if (value <= static_cast<double>(std::numeric_limits<long long>::min()))
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

// One conversion: `flags` holds flags, width and precision (already
// checked to be digits), `conversion` its letter.
std::string convert(const std::string& flags, char conversion, const TemplateArg& arg) {
    const double* number = std::get_if<double>(&arg);
    // A text argument is inserted whole, whatever the letter; width and precision are ignored.
    if (!number) return std::get<std::string>(arg);
    // A number under %s prints in %g form, so 2.5 gives "2.5".
    if (conversion == 's') return printfOne("%" + flags + "g", *number);
    if (isOneOf(conversion, kFloatConversions)) return printfOne("%" + flags + conversion, *number);
    if (conversion == 'c') return std::string(1, static_cast<char>(truncated(*number)));
    // Integer conversions always print a long long.
    return printfOne("%" + flags + "ll" + conversion, truncated(*number));
}

}  // namespace

std::string formatTemplate(std::string_view format, const std::vector<TemplateArg>& args) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Parse flags, width, precision and length.
        std::size_t j = i + 1;
        std::string spec;
        while (j < format.size() && isOneOf(format[j], kFlags)) spec += format[j++];
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') spec += format[j++];
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') spec += format[j++];
        }
        while (j < format.size() && isOneOf(format[j], kLengths)) ++j;
        const char conversion = j < format.size() ? format[j] : '\0';
        const bool known = conversion == 's' || isOneOf(conversion, kIntegerConversions) ||
                           isOneOf(conversion, kFloatConversions);
        // "%*d" ends up here because '*' is no known letter: "%*" is copied, then "d" follows as
        // plain text. A '%' at the very end is copied alone.
        if (!known || spec.size() > 20) {
            // Copied as it is, so nothing is consumed.
            out += format.substr(i, (conversion ? j + 1 : j) - i);
            i = conversion ? j + 1 : j;
            continue;
        }
        // For "%5.1f" spec is "5.1" and the letter 'f'. Once the arguments run out, a valid
        // conversion yields nothing.
        if (next < args.size()) out += convert(spec, conversion, args[next++]);
        i = j + 1;
    }
    return out;
}
