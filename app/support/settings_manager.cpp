/*
 * Keeps the preferences in memory as one flat JSON object, filled with the built-in defaults and
 * then overlaid with what the settings file holds. Reads go through get, and the typed getters
 * convert whatever kind of value is stored. Changes go through set, which updates memory and
 * signals; the file is written by save_settings, which the destructor, a reset and an import call.
 * storage_problem_ and save_blocked_ make save_settings refuse, while keep_file_until_change_
 * holds back only the destructor. Window geometry and state go to QSettings instead of the JSON
 * object.
 */
#include "support/settings_manager.h"

#include "support/file_io.h"
#include "support/text_format.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <regex>
#include <stdexcept>

namespace {

// Each entry gives both the default and the kind that a loaded or imported value must have, so the
// form of the literal matters: 2.0 accepts any number, 300 only an integer.
Json built_in_defaults()
{
    Json table = Json::object();
    table["app.theme"] = "dark";
    table["app.language"] = "en";
    table["app.auto_save_interval"] = 300;
    table["app.max_recent_files"] = 10;
    // A null default accepts a value of any kind.
    table["gui.window_state"] = nullptr;
    table["gui.window_geometry"] = nullptr;
    table["gui.dock_states"] = Json::object();
    table["gui.toolbar_visible"] = true;
    table["gui.status_bar_visible"] = true;
    table["render.background_gradient"] = true;
    table["render.background_color1"] = "#1e2532";
    table["render.background_color2"] = "#0a0f18";
    table["render.anti_aliasing"] = true;
    table["render.shadows_enabled"] = true;
    table["render.max_fps"] = 60;
    table["render.tessellation_quality"] = "high";
    table["entities.default_line_width"] = 2.0;
    table["entities.default_point_size"] = 5.0;
    table["entities.selection_highlight_color"] = "#ff8c00";
    table["entities.show_control_points"] = false;
    table["entities.auto_fit_on_create"] = true;
    table["kernel.simulation_mode"] = false;
    table["kernel.precision_tolerance"] = 1e-06;
    table["kernel.max_tessellation_points"] = 10000;
    table["file.default_format"] = "torvex";
    table["file.auto_backup"] = true;
    table["file.backup_interval"] = 600;
    table["file.max_backups"] = 5;
    table["file.recent_files"] = Json::array();
    table["advanced.debug_mode"] = false;
    table["advanced.performance_monitoring"] = false;
    table["advanced.memory_optimization"] = true;
    return table;
}

// Throws when the text is not valid JSON or its top level is not an object; load_settings and
// import_settings both call it inside a try block.
Json read_settings_object(const std::filesystem::path& path)
{
    Json parsed = Json::parse(file_io::read_text_file(path));
    if (!parsed.is_object()) {
        throw std::runtime_error("the settings file does not hold a JSON object");
    }
    return parsed;
}

// Two blanks per level, every non-ASCII character escaped, so the file is pure ASCII.
std::string to_settings_text(const Json& settings)
{
    return settings.dump(2, ' ', true);
}

// Null, zero and empty texts, lists and objects count as false. Any other text counts as true,
// whatever it says, so "0" is true while the number 0 is false.
bool is_truthy(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>() != 0.0;
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    default:
        return !value.empty();
    }
}

// Booleans count as 1 and 0, which lets get_float read them and makes values_equal treat true and
// 1 as the same value.
std::optional<double> number_value(const Json& value)
{
    if (value.is_boolean()) {
        return value.get<bool>() ? 1.0 : 0.0;
    }
    if (value.is_number()) {
        return value.get<double>();
    }
    return std::nullopt;
}

// The kind of a setting value as the user reads it in a message.
std::string kind_name(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "number";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "list";
    default: return "object";
    }
}

// Whether `value` may stand where the table holds `default_value`: the same kind, any number where
// a floating-point number is expected, and anything where the default is null.
bool fits_default_kind(const Json& default_value, const Json& value)
{
    if (default_value.is_null()) {
        return true;
    }
    // A default of 2.0 accepts a stored 3, but a default of 300 refuses 300.0, because the parser
    // keeps that as a floating-point number.
    if (default_value.is_number_float()) {
        return value.is_number();
    }
    // Kind names are compared rather than JSON types because the parser stores 300 as unsigned
    // while the literal in the defaults is signed; both are named "integer".
    return kind_name(default_value) == kind_name(value);
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\n\r\f\v");
    return text.substr(first, last - first + 1);
}

} // namespace

// The paths build on one another, so app_dir must stay declared before the folders, and config_dir
// before config_file: members are initialized in order of declaration. The folders are prepared
// before loading, and a failure there leaves the plain defaults without looking at the file.
SettingsManager::SettingsManager()
    : QObject(nullptr)
    , qsettings("TORVEX", "Vellaro_Professional")
    , app_dir(std::filesystem::path(QDir::homePath().toStdString()) / ".vellaro")
    , config_dir(app_dir / "config")
    , cache_dir(app_dir / "cache")
    , plugins_dir(app_dir / "plugins")
    , config_file(config_dir / "settings.json")
    , defaults_(built_in_defaults())
    , settings_(Json::object())
{
    prepare_folders();
    if (storage_problem_) {
        settings_ = defaults_;
        return;
    }
    load_settings();
}

SettingsManager::~SettingsManager()
{
    // With keep_file_until_change_ set, saving here would drop the refused values from the user's
    // file.
    if (!keep_file_until_change_ && !storage_problem_) {
        save_settings();
    }
}

void SettingsManager::prepare_folders()
{
    // Stops at the first folder that fails, so at most one storage problem is recorded and
    // reported.
    for (const auto* folder : {&app_dir, &config_dir, &cache_dir, &plugins_dir}) {
        std::error_code error;
        std::filesystem::create_directories(*folder, error);
        // Even when creation reports no error, the path must prove to be a directory; anything
        // else standing there is turned into an error.
        if (!error && !std::filesystem::is_directory(*folder, error)) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        if (error) {
            storage_problem_ = "the folder " + folder->string() + " cannot be used (" + error.message() + ")";
            report_problem("Settings will not be saved: " + *storage_problem_ + "; the built-in defaults are used");
            return;
        }
    }
}

void SettingsManager::report_problem(const std::string& problem)
{
    std::cout << "Warning: " << problem << std::endl;
    problems_.push_back(problem);
}

// Keys that the defaults do not know are taken over unchecked, which is how plugin settings come
// back from the file. Keys missing from `stored` keep what settings_ already holds: the defaults
// during a load, the current values during an import.
std::vector<std::string> SettingsManager::lay_over_settings(const Json& stored)
{
    std::vector<std::string> applied;
    for (const auto& [key, value] : stored.items()) {
        const auto default_value = defaults_.find(key);
        if (default_value != defaults_.end() && !fits_default_kind(*default_value, value)) {
            report_problem("Setting \"" + key + "\" has the value " + value.dump() + " of kind " + kind_name(value) +
                           ", expected " + kind_name(*default_value) + "; the default " + default_value->dump() +
                           " is used");
            continue;
        }
        settings_[key] = value;
        applied.push_back(key);
    }
    return applied;
}

// Once loaded, settings_ holds every key of the defaults, so for those keys the caller's fallback
// does not come into play; it serves keys outside the table. A stored null counts as stored and is
// returned as null.
Json SettingsManager::get(const std::string& key, const Json& fallback) const
{
    if (const auto stored = settings_.find(key); stored != settings_.end()) {
        return *stored;
    }
    if (!fallback.is_null()) {
        return fallback;
    }
    return json_get(defaults_, key);
}

void SettingsManager::set(const std::string& key, const Json& value)
{
    const Json old = json_get(settings_, key);
    // Equality ignores the numeric kind, so setting 60.0 over a stored 60 changes nothing, emits
    // nothing and leaves the integer in place.
    if (values_equal(old, value)) {
        return;
    }
    // Window bookkeeping (toolbar and dock visibility, stored as the window shows) is no change by
    // the user: only a key of the table lets the file be rewritten.
    if (defaults_.contains(key)) {
        keep_file_until_change_ = false;
    }
    settings_[key] = value;
    // Emitted after the value is stored, so a directly connected slot that calls get already sees
    // the new one.
    emit setting_changed(key, value);
}

bool SettingsManager::get_bool(const std::string& key, bool fallback) const
{
    return is_truthy(get(key, fallback));
}

// Accepts integers, booleans, floating-point numbers and texts of plain digits; lists, objects,
// null and numbers outside the range of int give the fallback.
int SettingsManager::get_int(const std::string& key, int fallback) const
{
    const Json value = get(key, fallback);
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        const bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        return fits ? static_cast<int>(number) : fallback;
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_number_float()) {
        // Drops the fraction toward zero, so 59.9 gives 59 and -2.7 gives -2.
        const double number = std::trunc(value.get<double>());
        // The range is checked before the cast, because converting an infinite, NaN or too large
        // double to int is undefined behaviour.
        const bool fits = std::isfinite(number) && number >= std::numeric_limits<int>::min() &&
                          number <= std::numeric_limits<int>::max();
        return fits ? static_cast<int>(number) : fallback;
    }
    if (value.is_string()) {
        // The whole text must match, since stoi alone would accept a leading number: " 42 " gives
        // 42 after trimming, but "42px" and "4.5" give the fallback.
        static const std::regex integer_text(R"([+-]?[0-9]+)");
        const std::string text = trimmed(value.get<std::string>());
        if (std::regex_match(text, integer_text)) {
            try {
                return std::stoi(text);
            } catch (const std::out_of_range&) {
                return fallback;
            }
        }
    }
    return fallback;
}

double SettingsManager::get_float(const std::string& key, double fallback) const
{
    const Json value = get(key, fallback);
    if (const auto number = number_value(value)) {
        return *number;
    }
    if (value.is_string()) {
        // Accepts forms such as "5.", ".5" and "2.5e1", which is 25. Words and hexadecimal forms
        // that stod would also take, such as "nan" or "0x10", give the fallback.
        static const std::regex real_text(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
        const std::string text = trimmed(value.get<std::string>());
        if (std::regex_match(text, real_text)) {
            return std::stod(text);
        }
    }
    return fallback;
}

// Values that are not text are formatted rather than refused: true reads as "True", 60 as "60" and
// 2.0 as "2.0". Only a null is replaced by the fallback.
std::string SettingsManager::get_string(const std::string& key, const std::string& fallback) const
{
    const Json value = get(key, fallback);
    if (value.is_null()) {
        return fallback;
    }
    return text_format::format_value(value);
}

void SettingsManager::load_settings()
{
    // Starting from the defaults gives every key that the file leaves out its default, and makes a
    // missing file a normal first start.
    settings_ = defaults_;
    if (!std::filesystem::exists(config_file)) {
        return;
    }
    try {
        const Json stored = read_settings_object(config_file);
        const auto applied = lay_over_settings(stored);
        // Fewer applied than stored entries means that some were refused: with 10 entries in the
        // file and 9 applied, the file is left as the user wrote it.
        keep_file_until_change_ = applied.size() < stored.size();
    } catch (const std::exception& error) {
        std::cout << "Warning: Failed to load settings: " << error.what() << std::endl;
        // An exception can come from any step above, so the defaults are restored whole in case
        // some entries were already laid over.
        settings_ = defaults_;
        set_aside_unreadable_file(error.what());
    }
}

void SettingsManager::set_aside_unreadable_file(const std::string& reason)
{
    // The user's file stays on disk under another name instead of being replaced by defaults.
    std::filesystem::path kept = config_file;
    // The suffix is appended to the full file name, so the copy stays in the same folder and the
    // rename does not have to cross file systems.
    kept += ".unreadable-" + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString();
    std::error_code error;
    std::filesystem::rename(config_file, kept, error);
    if (error) {
        save_blocked_ = true;
        report_problem("The settings file " + config_file.string() + " could not be read (" + reason +
                       ") nor moved aside (" + error.message() + "); it will not be overwritten");
        return;
    }
    // From here on config_file no longer exists under its own name, so the next save creates a new
    // file and leaves the kept one alone.
    set_aside_file_ = kept;
    report_problem("The settings file could not be read (" + reason + "); it was kept as " + kept.string() +
                   " and the defaults are used");
}

std::string SettingsManager::serialized_settings() const
{
    return to_settings_text(settings_);
}

// Refusals are thrown so that they share the catch below with write errors: each prints a warning
// and returns false. keep_file_until_change_ is not consulted here, so a direct call writes the
// file even while that flag is set.
bool SettingsManager::save_settings()
{
    try {
        if (storage_problem_) {
            throw std::runtime_error(*storage_problem_);
        }
        if (save_blocked_) {
            throw std::runtime_error("the unreadable settings file " + config_file.string() +
                                     " is kept unchanged; move it away to save again");
        }
        file_io::write_text_atomically(config_file, serialized_settings());
        return true;
    } catch (const std::exception& error) {
        std::cout << "Warning: Failed to save settings: " << error.what() << std::endl;
        return false;
    }
}

// Replaces the whole store, so keys outside the defaults, such as plugin settings, are dropped
// too. No setting_changed is emitted; whoever shows settings must read them again.
void SettingsManager::reset_to_defaults()
{
    keep_file_until_change_ = false;
    settings_ = defaults_;
    save_settings();
}

// Entries that are not text are skipped, and a stored value that is not a list gives an empty
// result.
std::vector<std::string> SettingsManager::get_recent_files() const
{
    std::vector<std::string> files;
    const Json stored = get("file.recent_files", Json::array());
    if (stored.is_array()) {
        for (const auto& entry : stored) {
            if (entry.is_string()) {
                files.push_back(entry.get<std::string>());
            }
        }
    }
    return files;
}

// Keeps the newest file first and each path once: with a, b, c stored, adding c gives c, a, b. The
// list goes through set, so adding the file that is already first emits nothing.
void SettingsManager::add_recent_file(const std::string& filepath)
{
    auto files = get_recent_files();
    if (const auto found = std::find(files.begin(), files.end(), filepath); found != files.end()) {
        files.erase(found);
    }
    files.insert(files.begin(), filepath);
    // A negative maximum is raised to 0 before the conversion to an unsigned size, where -1 would
    // become a huge cap. A maximum of 0 empties the list.
    const auto cap = static_cast<std::size_t>(std::max(0, get_int("app.max_recent_files", 10)));
    if (files.size() > cap) {
        files.resize(cap);
    }
    set("file.recent_files", Json(files));
}

std::optional<QByteArray> SettingsManager::get_window_geometry() const
{
    const QVariant value = qsettings.value("window_geometry");
    // An invalid variant means that nothing was ever stored, which callers can tell apart from an
    // empty byte array.
    return value.isValid() ? std::optional(value.toByteArray()) : std::nullopt;
}

void SettingsManager::set_window_geometry(const QByteArray& geometry)
{
    // When the settings folder cannot be used, the Qt store is left untouched as well, so nothing
    // of the session is saved; reading from it still works.
    if (storage_problem_) {
        return;
    }
    qsettings.setValue("window_geometry", geometry);
}

std::optional<QByteArray> SettingsManager::get_window_state() const
{
    const QVariant value = qsettings.value("window_state");
    return value.isValid() ? std::optional(value.toByteArray()) : std::nullopt;
}

void SettingsManager::set_window_state(const QByteArray& state)
{
    if (storage_problem_) {
        return;
    }
    qsettings.setValue("window_state", state);
}

// Returns a copy under short key names; changing it does not change the settings.
Json SettingsManager::get_theme_settings() const
{
    Json view = Json::object();
    view["theme"] = get_string("app.theme", "dark");
    view["background_gradient"] = get_bool("render.background_gradient", true);
    view["background_color1"] = get_string("render.background_color1", "#1e2532");
    view["background_color2"] = get_string("render.background_color2", "#0a0f18");
    return view;
}

Json SettingsManager::get_rendering_settings() const
{
    Json view = Json::object();
    view["anti_aliasing"] = get_bool("render.anti_aliasing", true);
    view["shadows_enabled"] = get_bool("render.shadows_enabled", true);
    view["max_fps"] = get_int("render.max_fps", 60);
    view["tessellation_quality"] = get_string("render.tessellation_quality", "high");
    return view;
}

Json SettingsManager::get_entity_settings() const
{
    Json view = Json::object();
    view["default_line_width"] = get_float("entities.default_line_width", 2.0);
    view["default_point_size"] = get_float("entities.default_point_size", 5.0);
    // The short name differs from the stored key here: selection_color is read from
    // selection_highlight_color.
    view["selection_color"] = get_string("entities.selection_highlight_color", "#ff8c00");
    view["show_control_points"] = get_bool("entities.show_control_points", false);
    view["auto_fit_on_create"] = get_bool("entities.auto_fit_on_create", true);
    return view;
}

// Writes all settings, defaults included. It does not look at the flags that block saving, so an
// export to another path is possible while the settings file itself cannot be written.
bool SettingsManager::export_settings(const std::string& filepath) const
{
    try {
        file_io::write_text_atomically(filepath, serialized_settings());
        return true;
    } catch (const std::exception& error) {
        std::cout << "Error exporting settings: " << error.what() << std::endl;
        return false;
    }
}

// The file is read and parsed completely before anything changes, so a failed import leaves the
// settings as they were. True means that the file was read; refused entries and a failed save are
// reported but do not change the result.
bool SettingsManager::import_settings(const std::string& filepath)
{
    Json imported;
    try {
        imported = read_settings_object(filepath);
    } catch (const std::exception& error) {
        std::cout << "Error importing settings: " << error.what() << std::endl;
        return false;
    }
    const auto applied = lay_over_settings(imported);
    // Cleared before saving, because the imported values now replace what the user's file held.
    keep_file_until_change_ = false;
    save_settings();
    // Signals are sent only after all entries are in place, so a slot sees the complete import.
    // Each applied key is announced, even if its value did not change.
    for (const std::string& key : applied) {
        emit setting_changed(key, imported[key]);
    }
    return true;
}

// A plugin's settings form one object under a single key, so for a plugin named "mesh" the key is
// "plugins.mesh".
Json SettingsManager::get_plugin_settings(const std::string& plugin_name) const
{
    return get("plugins." + plugin_name, Json::object());
}

// Changes one entry in a copy of the plugin's object and stores the whole object again, so
// setting_changed carries the "plugins." key and the full object, not the single entry.
void SettingsManager::set_plugin_setting(const std::string& plugin_name, const std::string& key, const Json& value)
{
    Json plugin = get_plugin_settings(plugin_name);
    if (!plugin.is_object()) {
        plugin = Json::object();
    }
    plugin[key] = value;
    set("plugins." + plugin_name, plugin);
}

void SettingsManager::cleanup_old_files()
{
    using namespace std::chrono_literals;
    // 604800 seconds are 7 days of 86400. The limit is taken from the file clock because
    // last_write_time is measured on that clock.
    const auto limit = std::filesystem::file_time_type::clock::now() - 604800s;
    try {
        for (const auto& entry : std::filesystem::directory_iterator(cache_dir)) {
            if (entry.is_regular_file() && entry.last_write_time() < limit) {
                std::filesystem::remove(entry.path());
            }
        }
    } catch (const std::exception& error) {
        std::cout << "Warning: Failed to cleanup old files: " << error.what() << std::endl;
    }
}

bool SettingsManager::values_equal(const Json& a, const Json& b)
{
    const auto number_a = number_value(a);
    const auto number_b = number_value(b);
    // Numbers are handled before the type comparison below, which would tell 1 and 1.0 apart. If
    // only one side is a number or boolean, the values differ: 1 does not equal "1".
    if (number_a || number_b) {
        // Two integers are compared as integers, because a double cannot hold every integer above
        // 2^53: 9007199254740993 would become equal to 9007199254740992.
        if (a.is_number_integer() && b.is_number_integer()) {
            return a.get<long long>() == b.get<long long>();
        }
        return number_a && number_b && *number_a == *number_b;
    }
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_array()) {
        // The sizes must be compared first, since this form of std::equal reads as many elements
        // from b as a has.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), values_equal);
    }
    if (a.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        // With equal sizes and unique keys, finding each key of a in b is enough; b cannot hold an
        // extra one.
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !values_equal(value, *other)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}
