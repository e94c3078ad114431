/*
 * Keeps the process-wide state behind the console log, an on/off switch and a table of named
 * categories, and prints the lines. Logging helpers ask is_debug_enabled first and pass ready text
 * to write_line, which checks neither switch itself. initialize_from_environment overwrites both
 * pieces of state, so category changes made before it are lost.
 */
#include "support/debug_config.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace debug_config {
namespace {

using CategoryTable = std::vector<std::pair<std::string, bool>>;

// Ten categories start on and five off; the order is the one the banner and debug_categories show.
CategoryTable default_categories()
{
    return {{"kernel", true},         {"ui", true},           {"geometry", true},
            {"file_io", true},        {"dialogs", true},      {"surface", true},
            {"curve", true},          {"analysis", true},     {"performance", true},
            {"geometry_save", true},  {"control_point", false}, {"transformation", false},
            {"degree_elevation", false}, {"input_points", false}, {"knot_vector", false}};
}

std::atomic<bool> debug_enabled{false};

CategoryTable& categories()
{
    // Built on first use, so a caller running during static initialisation still finds a filled
    // table.
    static CategoryTable table = default_categories();
    return table;
}

CategoryTable::iterator find_category(std::string_view name)
{
    auto& table = categories();
    return std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == name; });
}

void print_banner()
{
    const std::string rule(70, '=');
    std::string enabled_names;
    for (const auto& [name, on] : categories()) {
        if (on) {
            enabled_names += (enabled_names.empty() ? "" : ", ") + name;
        }
    }
    std::cout << rule << '\n' << "🔧 Quorlin Debug Mode: ENABLED\n" << rule << '\n';
    if (!enabled_names.empty()) {
        std::cout << "📊 Debug categories: " << enabled_names << '\n';
    }
    std::cout << "💡 To disable debug output, set DEBUG = False in debug_config\n"
              << "💡 Or set environment variable: export QUORLIN_DEBUG=0\n"
              << rule << std::endl;
}

} // namespace

bool switch_value_enables(const char* value)
{
    if (value == nullptr) {
        return false;
    }
    for (const char* accepted : {"1", "true", "True", "TRUE"}) {
        if (std::strcmp(value, accepted) == 0) {
            return true;
        }
    }
    return false;
}

void initialize_from_environment()
{
    debug_enabled = switch_value_enables(std::getenv("QUORLIN_DEBUG"));
    categories() = default_categories();
    if (debug_enabled) {
        print_banner();
    }
}

void set_debug_mode(bool enabled)
{
    debug_enabled = enabled;
}

void set_debug_category(std::string_view category, bool enabled)
{
    // An unknown name is ignored, not added, so the table keeps its entries and such a category
    // goes on counting as enabled.
    if (const auto entry = find_category(category); entry != categories().end()) {
        entry->second = enabled;
    }
}

bool is_debug_enabled(std::string_view category)
{
    if (!debug_enabled) {
        return false;
    }
    if (category.empty()) {
        return true;
    }
    const auto entry = find_category(category);
    // The end test must come first, because an end iterator may not be dereferenced.
    return entry == categories().end() || entry->second;
}

std::vector<std::pair<std::string, bool>> debug_categories()
{
    return categories();
}

void write_line(std::string_view prefix, const std::vector<std::string>& items)
{
    // One write per line keeps lines of concurrent writers whole.
    std::string line(prefix);
    for (const auto& item : items) {
        // Comparing addresses finds the first item even when it is empty: with no prefix, the
        // items "" and "a" give " a", keeping the separator.
        if (!line.empty() || &item != &items.front()) {
            line += ' ';
        }
        line += item;
    }
    line += '\n';
    std::cout << line << std::flush;
}

} // namespace debug_config
