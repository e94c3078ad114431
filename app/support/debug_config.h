#pragma once

#include "support/json.h"
#include "support/text_format.h"

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The application's switchable console log: one process-wide switch, read from QUORLIN_DEBUG at
// start-up, and fifteen category switches. A category outside the table counts as switched on;
// an empty category means "no category".
namespace debug_config {

inline constexpr std::string_view no_category{};

// Whether a value of QUORLIN_DEBUG turns debug output on: exactly "1", "true", "True" or "TRUE".
bool switch_value_enables(const char* value);

// Sets the switch from the environment, restores the default category table and prints the
// banner when the switch is on. Run once at start-up, before anything else logs.
void initialize_from_environment();

void set_debug_mode(bool enabled);
void set_debug_category(std::string_view category, bool enabled);
bool is_debug_enabled(std::string_view category = no_category);
// The category table in its fixed order.
std::vector<std::pair<std::string, bool>> debug_categories();

// Writes one line: the items separated by one blank (the prefix first when not empty).
void write_line(std::string_view prefix, const std::vector<std::string>& items);

inline std::string to_log_text(std::string_view text) { return std::string(text); }
inline std::string to_log_text(const char* text) { return text; }
inline std::string to_log_text(const std::string& text) { return text; }
inline std::string to_log_text(bool value) { return text_format::format_bool(value); }
inline std::string to_log_text(double value) { return text_format::format_real(value); }
inline std::string to_log_text(const Json& value) { return text_format::format_value(value); }
template <std::integral Integer>
    requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)
std::string to_log_text(Integer value)
{
    return std::to_string(value);
}

template <typename... Items>
void print_with_prefix(std::string_view prefix, std::string_view category, const Items&... items)
{
    if (is_debug_enabled(category)) {
        write_line(prefix, {to_log_text(items)...});
    }
}

template <typename... Items>
void debug_print(std::string_view category, const Items&... items)
{
    print_with_prefix({}, category, items...);
}
template <typename... Items>
void debug_warn(std::string_view category, const Items&... items)
{
    print_with_prefix("⚠️", category, items...);
}
template <typename... Items>
void debug_error(std::string_view category, const Items&... items)
{
    print_with_prefix("❌", category, items...);
}
template <typename... Items>
void debug_success(std::string_view category, const Items&... items)
{
    print_with_prefix("✅", category, items...);
}
template <typename... Items>
void debug_info(std::string_view category, const Items&... items)
{
    print_with_prefix("ℹ️", category, items...);
}

} // namespace debug_config
