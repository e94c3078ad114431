#pragma once

#include "support/json.h"

#include <string>
#include <string_view>

// The one place where numbers and values become user-visible text, so every message writes
// them alike: reals as the shortest text that reads back to the same double, always with a
// point or an exponent ("2.0", "0.5", "1e-06"), booleans as "True"/"False", null as "None".
namespace text_format {

std::string format_real(double value);
std::string format_bool(bool value);
// Reals with exactly `decimals` digits after the point, rounded to nearest (ties to even on the exact double).
std::string format_fixed(double value, int decimals);
// Reals rounded to `digits` significant digits, then written as format_real writes them
// ("0.0263", "1.23e-09"): measured figures, whose last digits mean nothing.
std::string format_significant(double value, int digits);
// A dynamic value in its readable form: texts unquoted, lists as "[a, b]", objects as "{'k': v}".
std::string format_value(const Json& value);
// "bspline_curve" -> "Bspline_Curve": a letter is upper case when it starts the text or follows a non-letter.
std::string title_case(std::string_view text);

} // namespace text_format
