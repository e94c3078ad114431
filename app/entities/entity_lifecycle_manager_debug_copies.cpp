/*
 * Writes a JSON copy of a single entity to a local folder when the "geometry_save" debug switch is
 * on. The entry method checks the switch, the entity type and the kernel, builds a file name and
 * hands it to the fallback save. The fallback has a guard of its own, so a failed write is
 * reported there with the entity's type and handle. The document is built from the record in
 * memory alone; the kernel is asked only whether it is loaded.
 */
#include "entities/entity_lifecycle_manager.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/file_io.h"
#include "support/guarded.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;

namespace {

// Type strings outside this set, such as "ellipse", are skipped by the debug save. The match is
// exact and case-sensitive, and both the short and the long curve names are listed.
const std::set<std::string, std::less<>> saved_types{
    "line",  "circle", "arc",      "bezier",          "bspline",         "bezier_curve", "bspline_curve",
    "plane", "sphere", "cylinder", "extrude_surface", "revolve_surface", "coons_patch"};

std::tm local_time(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    // localtime_r fills the caller's own struct, whereas localtime returns shared static storage
    // that another thread could overwrite before it is copied.
    localtime_r(&seconds, &parts);
    return parts;
}

std::string formatted(const std::tm& parts, const char* pattern)
{
    std::array<char, 64> text{};
    // strftime returns the number of characters written, without the terminator, or 0 when the
    // result does not fit in the 64 bytes. A pattern that expands too far therefore gives an empty
    // string.
    return std::string(text.data(), std::strftime(text.data(), text.size(), pattern, &parts));
}

// ISO 8601 local time, with microseconds when they are not zero.
std::string iso_time(std::chrono::system_clock::time_point when)
{
    std::string text = formatted(local_time(when), "%Y-%m-%dT%H:%M:%S");
    // The remainder keeps only the part below one second: 12000450 microseconds leave 450, which
    // is padded with zeros to ".000450".
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count() % 1000000;
    if (micros != 0) {
        std::array<char, 16> fraction{};
        std::snprintf(fraction.data(), fraction.size(), ".%06lld", static_cast<long long>(micros));
        text += fraction.data();
    }
    return text;
}

void write_debug_copy(int handle, const VellaroSafeEntity& entity, const std::string& entity_type,
                      const std::filesystem::path& filename)
{
    const std::string created = iso_time(std::chrono::system_clock::now());
    Json record = Json::object();
    record["type"] = entity_type;
    record["handle"] = handle;
    record["name"] = entity.name.empty() ? entity_type + "_" + std::to_string(handle) : entity.name;
    record["visible"] = entity.visible;
    record["selected"] = entity.selected;
    record["creation_time"] = iso_time(std::chrono::system_clock::now());
    // The property object is wrapped in another object under the same key; a value that is not an
    // object is replaced by an empty one.
    record["properties"] = Json{{"properties", entity.properties.is_object() ? entity.properties : Json::object()}};
    record["geometry"] = Json{{"type", entity_type}, {"handle", handle}};

    Json document = Json::object();
    document["file_format"] = "Torvex_Professional";
    document["version"] = "1.0";
    document["created"] = created;
    document["debug_context"] = "Auto-saved " + entity_type + " from EntityLifecycleManager (Host fallback)";
    // Entities are keyed by handle, turned into text because JSON object keys are strings.
    document["entities"] = Json{{std::to_string(handle), record}};
    document["metadata"] = Json{{"entity_count", 1}, {"debug_save", true}, {"fallback_mode", "Host export"}};
    file_io::write_text_atomically(filename, document.dump(2));
    debug_success("kernel", "DEBUG FALLBACK SUCCESS: Saved " + entity_type + " (Handle: " + std::to_string(handle) +
                                ") to " + filename.string());
}

} // namespace

void EntityLifecycleManager::_save_entity_for_debugging(int handle, const VellaroSafeEntity& entity,
                                                        const std::string& entity_type)
{
    if (!debug_config::is_debug_enabled("geometry_save")) {
        return;
    }
    const std::string h = std::to_string(handle);
    guarded::run_guarded_void(
        [&] {
            debug_print("kernel", "🔍 DEBUG SAVE CHECK: Entity type '" + entity_type + "' for handle " + h);
            if (!saved_types.contains(entity_type)) {
                debug_print("file_io", "💾 DEBUG SAVE: Skipping " + entity_type + " (not in save list)");
                return;
            }
            if (kernel_interface == nullptr || !kernel_interface->is_loaded()) {
                debug_error("kernel", "DEBUG SAVE: No Native library available for handle " + h);
                return;
            }
            const std::filesystem::path folder = std::filesystem::path("part") / "debug";
            // create_directories returns true only when it made a folder, so the message does not
            // repeat on later saves. An existing folder is not an error, while a real failure
            // throws.
            if (std::filesystem::create_directories(folder)) {
                debug_print("geometry", "📁 Created debug folder: " + folder.string());
            }
            // The stamp is the local time of day without the date. A "line" with handle 20001
            // saved at 14:30:05 goes to part/debug/debug_line_20001_143005.torvex, relative to the
            // working directory.
            const std::string stamp = formatted(local_time(std::chrono::system_clock::now()), "%H%M%S");
            const auto filename = folder / ("debug_" + entity_type + "_" + h + "_" + stamp + ".torvex");
            debug_print("kernel", "💾 DEBUG SAVE: Attempting to save " + entity_type + " (Handle: " + h + ") to " +
                                      filename.string());
            debug_print("kernel", "💾 DEBUG SAVE FALLBACK: Using Host export for " + entity_type + " (Handle: " + h + ")");
            _fallback_local_save(handle, entity, entity_type, filename);
        },
        [&h](const std::string& error) {
            debug_error("kernel", "DEBUG SAVE ERROR: Failed to save entity " + h + ": " + error);
            guarded::write_stack_trace(error);
        });
}

void EntityLifecycleManager::_fallback_local_save(int handle, const VellaroSafeEntity& entity,
                                                  const std::string& entity_type,
                                                  const std::filesystem::path& filename) const
{
    const std::string h = std::to_string(handle);
    guarded::run_guarded_void([&] { write_debug_copy(handle, entity, entity_type, filename); },
                              [&](const std::string& error) {
                                  debug_error("kernel", "DEBUG FALLBACK ERROR: Failed to save " + entity_type +
                                                            " (Handle: " + h + "): " + error);
                              });
}


