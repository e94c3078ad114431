/*
 * Turns the saved entries of a native document back into kernel objects with registry records.
 * Both public import methods check kernel and registry, then hand entries to import_entry, which
 * rebuilds the object, registers it, fills in saved values and display, and maps the old handle to
 * the new one. That map is the shared state: it is emptied when an import starts and grows entry
 * by entry, so curves must come before the surfaces that name them. A failed entry becomes a line
 * of the report, and a cancelled import is undone from the report's own list.
 */
#include "files/proven_geometry_recreation.h"

#include "files/document_parameters.h"
#include "files/entity_recreators.h"
#include "files/saved_display.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "entities/entity_lifecycle_manager.h"

#include <QScopeGuard>

#include <algorithm>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// Removes an object that the registry did not take.
void delete_kernel_object(SafeTolvane& kernel, const RecreatedObject& object)
{
    // There is no default case: a kind added to KernelKind needs its own delete call here, or a
    // refused object of that kind would stay in the kernel.
    switch (object.kind) {
    case KernelKind::point:
        kernel.delete_point(object.handle);
        break;
    case KernelKind::curve:
        kernel.delete_curve(object.handle);
        break;
    case KernelKind::surface:
        kernel.delete_surface(object.handle);
        break;
    }
}

// The type of an entry for the report, whatever its shape.
std::string readable_type(const Json& value)
{
    const Json type = json_get(value, "type");
    return type.is_string() ? type.get<std::string>() : std::string();
}

int readable_handle(const Json& value)
{
    // A handle too large for int fails the comparison, since narrowing changes it: 5000000000
    // gives 0 rather than a wrong number that would look real in the report.
    const Json handle = json_get(value, "handle");
    return handle.is_number_integer() && handle.get<std::int64_t>() == handle.get<int>() ? handle.get<int>() : 0;
}

bool belongs_to_surface_pass(const Json& value)
{
    return EntityLifecycleManager::_is_surface_entity(readable_type(value));
}

// A saved curve link (one handle or a list) under the new handles; null when a curve of it was
// not rebuilt.
Json relinked(const Json& saved, const std::map<int, int>& rebuilt)
{
    // A value that is no integer and a handle missing from the map both come out as nullopt, so
    // the code below treats them alike.
    const auto new_handle = [&](const Json& curve) -> std::optional<int> {
        if (!curve.is_number_integer()) {
            return std::nullopt;
        }
        const auto found = rebuilt.find(curve.get<int>());
        return found == rebuilt.end() ? std::nullopt : std::optional<int>(found->second);
    };
    if (!saved.is_array()) {
        const auto curve = new_handle(saved);
        return curve ? Json(*curve) : Json(nullptr);
    }
    // One unknown curve voids the whole list, because a shorter list would describe another
    // construction. With the map {4: 21, 5: 22}, [4, 5] becomes [21, 22] and [4, 9] becomes null;
    // an empty list stays an empty list.
    Json curves = Json::array();
    for (const Json& curve : saved) {
        const auto mapped = new_handle(curve);
        if (!mapped) {
            return nullptr;
        }
        curves.push_back(*mapped);
    }
    return curves;
}

// The defining values the entry saved, with the curves it was made from under their new handles:
// an object rebuilt from its kernel record alone knows neither, and the next save writes them from
// the entity's record. A link to a curve this import did not rebuild is lost, and said so.
Json saved_defining_values(const SavedEntry& entry, const std::map<int, int>& rebuilt, RecreationContext& context)
{
    const auto& curve_keys = document_parameters::curve_handle_keys();
    Json values = Json::object();
    for (const std::string& key : document_parameters::keys_of(entry.type())) {
        // The nested parameter block wins over the properties; the geometry section is not
        // consulted here. A stored null counts as absent.
        const Json* saved = SavedEntry::find({&entry.parameters(), &entry.properties()}, key);
        if (saved == nullptr) {
            continue;
        }
        // Values that are not curve handles are copied as saved. Handles cannot be, as the old
        // numbers may belong to other entities in the current model.
        if (std::ranges::find(curve_keys, key) == curve_keys.end()) {
            values[key] = *saved;
            continue;
        }
        Json curves = relinked(*saved, rebuilt);
        if (curves.is_null()) {
            context.warn(entry.type() + " " + std::to_string(entry.saved_handle()) + ": its " + key + " " +
                         saved->dump() + " name curves not rebuilt from this document; the link is lost");
            continue;
        }
        values[key] = std::move(curves);
    }
    return values;
}

} // namespace

std::string RecreationReport::summary() const
{
    std::string text = std::to_string(rebuilt.size()) + " of " + std::to_string(entity_count) + " entities rebuilt";
    if (!kernel_available) {
        text += "; no kernel library is loaded";
    }
    if (cancelled) {
        text += "; the import was cancelled and undone";
    }
    for (const Failed& failure : failed) {
        // A failure whose type could not be read is called "entry", as in: entry 0 ("k1") not
        // rebuilt: the entry has no type.
        text += "\n" + (failure.type.empty() ? std::string("entry") : failure.type) + " " +
                std::to_string(failure.saved_handle) + " (\"" + failure.key + "\") not rebuilt: " + failure.reason;
    }
    for (const std::string& warning : warnings) {
        text += "\nwarning: " + warning;
    }
    return text;
}

// Either pointer may be null: both import methods test them and then report the kernel as
// unavailable. Neither is deleted here, so the caller must keep them alive.
ProvenGeometryRecreator::ProvenGeometryRecreator(SafeTolvane* kernel, EntityLifecycleManager* registry)
    : kernel_(kernel), registry_(registry)
{}

RecreationReport ProvenGeometryRecreator::recreate_model_from_import(const Json& model_data, bool insert_mode,
                                                                    const Progress& progress)
{
    debug_print("file_io", std::string("🔧 PROVEN RECREATION: Starting model import (insert_mode=") +
                               (insert_mode ? "True" : "False") + ")");
    handle_mapping_.clear();
    RecreationReport report;
    const Json entities = json_get(model_data, "entities", Json::object());
    if (!entities.is_object()) {
        report.failed.push_back({"entities", "", 0, "the document's \"entities\" is not a map"});
        return report;
    }
    report.entity_count = entities.size();
    debug_print("file_io", "📊 Total entities to import: " + std::to_string(report.entity_count));
    // The null test must precede the call through kernel_. A missing registry counts as
    // unavailable too, since import_entry uses both pointers without testing them.
    report.kernel_available = kernel_ != nullptr && kernel_->is_kernel_available() && registry_ != nullptr;
    if (!report.kernel_available) {
        for (const auto& [key, value] : entities.items()) {
            report.failed.push_back({key, readable_type(value), readable_handle(value), "no kernel library is loaded"});
        }
        debug_error("file_io", "PROVEN RECREATION: Model import failed");
        return report;
    }

    const std::size_t total = report.entity_count;
    std::size_t done = 0;
    // One frame and one refresh for the whole document, not one per entity.
    registry_->begin_batch();
    // The guard ends the batch on every way out, including the cancelled one, where roll_back
    // still runs inside the batch.
    const auto batch = qScopeGuard([this] { registry_->end_batch(); });
    // The && skips the surface pass when the first one was cancelled. The count carries over:
    // after 7 curves, the first of 3 surfaces reports 8 of 10.
    const bool finished = run_pass(entities, false, report, progress, done, total) &&
                          run_pass(entities, true, report, progress, done, total);
    if (!finished) {
        roll_back(report);
        return report;
    }
    debug_print("kernel", "📊 Handle mapping created: " + std::to_string(handle_mapping_.size()) + " mappings");
    // ok() accepts partial results: 1 rebuilt and 9 failed still logs success, while 0 rebuilt and
    // 1 failed does not.
    if (report.ok()) {
        debug_success("file_io", "PROVEN RECREATION: Model import completed successfully");
    } else {
        debug_error("file_io", "PROVEN RECREATION: Model import failed");
    }
    return report;
}

RecreationReport ProvenGeometryRecreator::recreate_single_entity(const Json& entry)
{
    handle_mapping_.clear();
    RecreationReport report;
    report.entity_count = 1;
    report.kernel_available = kernel_ != nullptr && kernel_->is_kernel_available() && registry_ != nullptr;
    if (!report.kernel_available) {
        report.failed.push_back({"entry", readable_type(entry), readable_handle(entry), "no kernel library is loaded"});
        return report;
    }
    // Maps the model's handles to themselves, so that import_entry resolves curve links just as it
    // does for a document: a surface naming curve 12 finds 12 if the model holds it.
    for (const auto& [handle, entity] : registry_->entities) {
        handle_mapping_[handle] = handle;
    }
    import_entry("entry", entry, report);
    // The identity pairs were needed for the lookup alone. Afterwards handle_mapping() shows what
    // this call rebuilt, for instance {7: 31}, or nothing after a failure.
    handle_mapping_.clear();
    for (const auto& rebuilt : report.rebuilt) {
        handle_mapping_[rebuilt.saved_handle] = rebuilt.new_handle;
    }
    return report;
}

bool ProvenGeometryRecreator::run_pass(const Json& entities, bool surface_pass, RecreationReport& report,
                                       const Progress& progress, std::size_t& done, std::size_t total)
{
    debug_print(surface_pass ? "surface" : "curve",
                surface_pass ? "📋 PASS 2: Importing surfaces..." : "📋 PASS 1: Importing curves and points...");
    for (const auto& [key, value] : entities.items()) {
        // Both passes apply the same test with opposite expectations, so an entry is taken once
        // and the count reaches the total.
        if (belongs_to_surface_pass(value) != surface_pass) {
            continue;
        }
        import_entry(key, value, report);
        ++done;
        // Asked after the entry was imported, so a refusal at the very last entry still cancels
        // and undoes the import.
        if (progress && !progress(done, total)) {
            report.cancelled = true;
            return false;
        }
    }
    return true;
}

void ProvenGeometryRecreator::import_entry(const std::string& key, const Json& value, RecreationReport& report)
{
    // A fresh context per entry keeps the warnings of one entry from being reported under the
    // next.
    RecreationContext context(*kernel_, handle_mapping_);
    try {
        const SavedEntry entry(value);
        debug_print("kernel", "🔧 Importing " + entry.type() + " (old handle: " + std::to_string(entry.saved_handle()) +
                                  ")");
        const RecreatedObject object = recreate_entity(entry, context);
        // The kernel object exists before the registry knows it. On refusal it has to be deleted
        // here, before the throw, because roll_back goes through the registry.
        if (!registry_->on_entity_created(object.handle, entry.type(), entry.properties())) {
            delete_kernel_object(*kernel_, object);
            throw EntryError("the entity registry did not take the rebuilt object");
        }
        // What the kernel reads of the rebuilt object stands; the saved values fill in the rest.
        if (Json saved = saved_defining_values(entry, handle_mapping_, context); !saved.empty()) {
            Json& known = registry_->entities.at(object.handle).properties["properties"];
            if (!known.is_object()) {
                known = Json::object();
            }
            // emplace leaves an existing key alone: if the record already holds 2.5 and the entry
            // saved 2.4 under the same key, 2.5 remains.
            for (auto& [key, value] : saved.items()) {
                known.emplace(key, std::move(value));
            }
        }
        // Takes the whole entry, since name, visibility and display lie beside the properties, not
        // inside them. The object must be registered by now, or restore finds no record to change.
        for (std::string& skipped : saved_display::restore(*registry_, object.handle, value)) {
            context.warn(entry.type() + " " + std::to_string(entry.saved_handle()) + ": " + skipped);
        }
        // Zero stands for an entry without a handle, so it is not mapped. If two entries share a
        // handle, the later one wins.
        if (entry.saved_handle() > 0) {
            handle_mapping_[entry.saved_handle()] = object.handle;
        }
        // roll_back deletes what this list names, so an imported object has to be entered here to
        // be removed on cancellation.
        report.rebuilt.push_back({key, entry.type(), entry.saved_handle(), object.handle});
        for (std::string& warning : context.take_warnings()) {
            debug_warn("geometry", warning);
            report.warnings.push_back(std::move(warning));
        }
    } catch (const std::exception& error) {
        // A failed entry leaves nothing behind; its warnings would only confuse the report.
        debug_error("geometry", "Failed to recreate entry " + key + ": " + error.what());
        report.failed.push_back({key, readable_type(value), readable_handle(value), error.what()});
    }
}

void ProvenGeometryRecreator::roll_back(RecreationReport& report)
{
    // Goes newest first, so surfaces from the second pass are removed before the curves they were
    // built on.
    for (auto it = report.rebuilt.rbegin(); it != report.rebuilt.rend(); ++it) {
        registry_->delete_entity(it->new_handle);
    }
    // Emptied so that neither the report nor handle_mapping() names a handle that was just
    // deleted.
    report.rebuilt.clear();
    handle_mapping_.clear();
    debug_warn("file_io", "PROVEN RECREATION: import cancelled, " + std::string("everything it made was removed"));
}
