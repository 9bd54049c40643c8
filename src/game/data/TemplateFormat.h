// Filling a printf-style template that comes from a data file (the string
// tables' bonus templates) without trusting it: each conversion takes the
// next argument and formats it by its own kind, so a template whose
// conversions do not match the arguments can never read past them or
// misread their types.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

using TemplateArg = std::variant<std::string, double>;

// Conversions: %s, %d %i %u %x %X %o %c, %f %F %e %E %g %G %a %A, with
// flags, width and precision (digits only), and length modifiers (ignored);
// "%%" is a percent sign. A number given to %s is written as with "%g"; a
// text given to a numeric conversion is written as it is; an integer
// conversion truncates toward zero. A conversion without an argument left
// writes nothing; "%n", "*" widths and unknown conversions are copied as
// they are.
[[nodiscard]] std::string formatTemplate(std::string_view format, const std::vector<TemplateArg>& args);
