/*
 * Turns numbers, booleans and JSON values into text for display. format_value walks a JSON value
 * recursively and leaves its real numbers to format_real, which format_significant also uses after
 * rounding, so reals look alike in both.
 */
#include "support/text_format.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace text_format {

std::string format_real(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // Shortest digits that read back to the same double; positional between 1e-4 and 1e16,
    // exponent form (two exponent digits at least) outside.
    const double magnitude = std::fabs(value);
    const bool positional = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      positional ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    // Marks whole numbers as reals: 5 becomes "5.0", while "1e+16" already shows it by its
    // exponent.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string format_bool(bool value)
{
    return value ? "True" : "False";
}

// For example, 2.675 with two decimals gives "2.67", because the stored double lies slightly below
// 2.675.
std::string format_fixed(double value, int decimals)
{
    // printf rounds the exact binary value to nearest, which is what the texts ask for.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Rounds by printing and reading back, so the final form follows format_real: 1234.5678 with 3
// digits prints as "1.23e+03" and returns "1230.0".
std::string format_significant(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return format_real(std::strtod(buffer, nullptr));
}

namespace {

std::string quoted_key(const std::string& key)
{
    return "'" + key + "'";
}

// Texts are quoted only inside lists and objects: a text a on its own stays a, but in a list with
// 1 it gives ['a', 1].
std::string format_nested(const Json& value, bool quote_texts)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "None";
    case Json::value_t::boolean:
        return format_bool(value.get<bool>());
    case Json::value_t::number_float:
        return format_real(value.get<double>());
    case Json::value_t::string:
        return quote_texts ? quoted_key(value.get<std::string>()) : value.get<std::string>();
    case Json::value_t::array: {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            text += (i ? ", " : "") + format_nested(value[i], true);
        }
        return text + "]";
    }
    case Json::value_t::object: {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            text += (first ? "" : ", ") + quoted_key(key) + ": " + format_nested(item, true);
            first = false;
        }
        return text + "}";
    }
    default:
        return value.dump(); // integers
    }
}

} // namespace

std::string format_value(const Json& value)
{
    return format_nested(value, false);
}

// A letter is raised whenever the character before it is not a letter, so "2d b-spline" becomes
// "2D B-Spline"; all other letters are lowered.
std::string title_case(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    bool previous_is_letter = false;
    for (const char c : text) {
        // The character functions need a non-negative value, and a plain char may be negative for
        // bytes outside ASCII.
        const auto byte = static_cast<unsigned char>(c);
        const bool is_letter = std::isalpha(byte) != 0;
        if (is_letter) {
            result += static_cast<char>(previous_is_letter ? std::tolower(byte) : std::toupper(byte));
        } else {
            result += c;
        }
        previous_is_letter = is_letter;
    }
    return result;
}

} // namespace text_format
