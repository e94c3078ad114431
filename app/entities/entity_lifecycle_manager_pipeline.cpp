/*
 * Carries an entity through its life: creation, change, renaming, overlays and deletion. Creating
 * and re-reading both fill a separate record from the kernel, store it only when the read
 * succeeds, then build actors and send signals. The entities map holds the records, while
 * vtk_actors holds drawn objects under text keys made of the handle and a suffix, which must stay
 * in step with the renderer and the viewport's registrations. Batches hold frames and put off the
 * unique-name check and the browser update until the outermost batch ends. Deletion starts in the
 * kernel, and the record goes only if that succeeds.
 */
#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/actor_tags.h"
#include "entities/vtk_geometry_factory.h"
#include "entities/entity_view.h"
#include "entities/renderer_props.h"

#include <vtkActor.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

const std::string main_key_suffix;
const std::string control_points_suffix = "_control_points";
const std::string polygon_suffix = "_control_polygon";
const std::string net_suffix = "_control_net";
const std::string nurbs_suffix = "_nurbs_representation";

// Handle 20001 with the net suffix gives "20001_control_net". Lookups by handle rely on the number
// coming first.
std::string key_of(int handle, const std::string& suffix) { return std::to_string(handle) + suffix; }

std::function<void(const std::string&)> error_reporter(const std::string& prefix)
{
    // The prefix is captured by value because the returned function outlives the string passed in.
    // Errors reported this way reach the log and the stack trace but not the user's message area.
    return [prefix](const std::string& error) {
        debug_error("kernel", prefix + error);
        guarded::write_stack_trace(error);
    };
}

// Whether an actor key belongs to the handle: its text alone or followed by a suffix.
bool key_belongs_to(const std::string& key, int handle)
{
    const std::string text = std::to_string(handle);
    // The underscore separates handles that share leading digits: for handle 12, "12" and
    // "12_control_net" belong, but "123" does not.
    return key == text || key.starts_with(text + "_");
}

} // namespace

EntityLifecycleManager::ActorList EntityLifecycleManager::actors_for(const std::string& key) const
{
    const auto found = vtk_actors.find(key);
    // Returns a copy, and an empty list for an unknown key, so a caller can loop over the result
    // while the map changes.
    return found == vtk_actors.end() ? ActorList{} : found->second;
}

EntityLifecycleManager::ActorList EntityLifecycleManager::all_actors_of(int handle) const
{
    ActorList result;
    const std::string text = std::to_string(handle);
    // The handle's keys sort among the keys that start with its number.
    for (auto it = vtk_actors.lower_bound(text); it != vtk_actors.end() && it->first.starts_with(text); ++it) {
        if (key_belongs_to(it->first, handle)) {
            result.insert(result.end(), it->second.begin(), it->second.end());
        }
    }
    return result;
}

void EntityLifecycleManager::add_actors(const std::string& key, const ActorList& actors)
{
    // The new list replaces the old one under this key without taking the old actors out of the
    // renderer, so callers remove those first. The list is stored even when there is no renderer.
    vtk_actors[key] = actors;
    if (vtk_renderer == nullptr) {
        return;
    }
    for (const auto& actor : actors) {
        renderer_props::add_once(*vtk_renderer, actor);
    }
}

void EntityLifecycleManager::remove_actors(const std::string& key)
{
    // The loop runs over the copy from actors_for, and the key is erased afterwards even without a
    // renderer, so the map does not keep actors that were meant to go.
    for (const auto& actor : actors_for(key)) {
        if (vtk_renderer != nullptr) {
            renderer_props::remove_if_present(*vtk_renderer, actor);
        }
    }
    vtk_actors.erase(key);
}

void EntityLifecycleManager::render_view()
{
    if (vtk_widget != nullptr) {
        vtk_widget->render();
    }
}

void EntityLifecycleManager::begin_batch()
{
    // Batches may nest: only the first begin holds the frames, and deeper ones just raise the
    // count.
    if (batch_depth_++ == 0 && vtk_widget != nullptr) {
        vtk_widget->hold_frames();
    }
}

void EntityLifecycleManager::end_batch()
{
    // An end without a begin does nothing. After two begins, the first end lowers the depth from 2
    // to 1 and returns, and the second reaches 0 and does the closing work.
    if (batch_depth_ == 0 || --batch_depth_ > 0) {
        return;
    }
    // Names are settled before frames are released and the browser is told to update, so listeners
    // see the final names. The exchange empties the list first, leaving the next batch to start
    // with none.
    make_names_unique(std::exchange(named_in_batch_, {}));
    if (vtk_widget != nullptr) {
        vtk_widget->release_frames();
    }
    emit viewport_refresh_required();
    emit entity_browser_update_required();
}

std::function<void(const std::string&)> EntityLifecycleManager::shown_error_reporter(const std::string& log_prefix,
                                                                                     const std::string& shown_prefix)
{
    // The function captures this, so it must not outlive the manager; here it is used only as the
    // error handler of a guarded call. Besides logging, it shows the failure to the user.
    return [this, log_prefix, shown_prefix](const std::string& error) {
        debug_error("kernel", log_prefix + error);
        guarded::write_stack_trace(error);
        show_failure(shown_prefix + error);
    };
}

void EntityLifecycleManager::show_failure(const std::string& message)
{
    // Without a user_log callback the message is dropped here, which is why report_failure also
    // writes it to the debug log.
    if (user_log) {
        user_log("❌ " + message);
    }
}

void EntityLifecycleManager::report_failure(const std::string& message)
{
    debug_error("kernel", message);
    show_failure(message);
}

void EntityLifecycleManager::take_out_of_view(const ActorList& actors)
{
    if (vtk_renderer == nullptr) {
        return;
    }
    // A control net or polygon is kept under two keys: it leaves the view at the first.
    for (const auto& actor : actors) {
        renderer_props::remove_if_present(*vtk_renderer, actor);
    }
}

void EntityLifecycleManager::remove_entity_actors(int handle)
{
    // Has to come before the keys are erased, because all_actors_of finds the actors through those
    // keys. A NURBS overlay also carries the handle's prefix, so it goes along with the main actor
    // and the controls.
    take_out_of_view(all_actors_of(handle));
    const std::string text = std::to_string(handle);
    for (auto it = vtk_actors.lower_bound(text); it != vtk_actors.end() && it->first.starts_with(text);) {
        // erase returns the iterator after the removed element; the erased one must not be
        // advanced.
        it = key_belongs_to(it->first, handle) ? vtk_actors.erase(it) : std::next(it);
    }
    // The viewport keeps its own registrations for picking, which would otherwise still refer to
    // actors that have left the view.
    if (vtk_widget != nullptr) {
        vtk_widget->unregister_entity_actor(handle);
        vtk_widget->unregister_control_point_actors(handle);
    }
    // Clears the record's link to its actor as well, so that nothing drawn before counts as
    // current. Direction actors live in another map and are not touched here.
    if (const auto found = entities.find(handle); found != entities.end()) {
        found->second.vtk_actor = nullptr;
    }
}

void EntityLifecycleManager::add_control_actors(int handle, const ActorList& controls)
{
    // The net and polygon are also kept under keys of their own; they reach the renderer once,
    // with the other controls, since every addition scans the renderer's whole prop list.
    for (const auto& actor : controls) {
        // The tags decide where an actor goes. Nets and polygons each get a key of their own, and
        // actors with a control point owner are registered for picking when there is a viewport.
        if (actor_tags::flag(actor, actor_tags::IS_CONTROL_NET)) {
            vtk_actors[key_of(handle, net_suffix)] = {actor};
        } else if (actor_tags::flag(actor, actor_tags::IS_CONTROL_POLYGON)) {
            vtk_actors[key_of(handle, polygon_suffix)] = {actor};
        } else if (actor_tags::control_points_owner(actor) && vtk_widget != nullptr) {
            // Registered control points can be picked and dragged in the viewport.
            vtk_widget->register_control_point_actors(handle, actor);
        }
    }
    // The complete list, net and polygon included, is stored under the control points key, so such
    // an actor shows up twice in all_actors_of.
    add_actors(key_of(handle, control_points_suffix), controls);
}

// Replaces everything drawn for a handle: builds the main actor and the controls, removes the old
// ones, then stores, registers and renders the new set. The entity is taken as it stands and not
// read from the kernel. surface_mesh may be null, as it is for curves and for a plain redraw.
void EntityLifecycleManager::_create_vtk_actor(int handle, VellaroSafeEntity& entity,
                                               const SurfaceTessellation* surface_mesh)
{
    if (vtk_renderer == nullptr || vtk_geometry_factory == nullptr) {
        debug_error("ui", "VTK_ACTOR: Prerequisites not met - early return");
        return;
    }
    guarded::run_guarded_void(
        [&] {
            // The new actors are built before the old ones go, so that a failed build keeps the
            // entity drawn as it was.
            const auto actor = vtk_geometry_factory->create_entity_actor(entity, surface_mesh);
            if (actor == nullptr) {
                debug_error("kernel", "⚠️ Failed to create VTK actor for " + entity.type + " (Handle: " +
                                          std::to_string(handle) + ")");
                return;
            }
            // Both settings must allow the control points. A missing property counts as true,
            // while a stored value other than JSON true hides them.
            const bool shown = json_get(entity.properties, "control_points_visible", true) == true &&
                               entity.render_properties.show_control_points;
            const ActorList controls = shown && entity.has_control_points()
                                           ? VTKGeometryFactory::create_control_point_actors(entity)
                                           : ActorList{};
            // A handle drawn before keeps no actor of its earlier shape.
            remove_entity_actors(handle);
            add_actors(key_of(handle, main_key_suffix), {actor});
            if (vtk_widget != nullptr) {
                // The viewport picks and highlights the actors registered with it.
                vtk_widget->register_entity_actor(handle, actor);
            }
            // Must follow remove_entity_actors, which sets this pointer to null on the stored
            // record.
            entity.vtk_actor = actor;
            if (!controls.empty()) {
                add_control_actors(handle, controls);
            }
            // The normal arrow, direction set and U/V frame follow the new shape.
            refresh_visual_aids(handle, entity);
            // New VTK actors start out visible, so a hidden entity has to be hidden again. This
            // comes after the visual aids are refreshed because it covers the direction actors
            // too.
            set_actors_visibility(handle, entity.visible);
            render_view();
            debug_success("kernel", "VTK actor created for " + entity.type + " (Handle: " + std::to_string(handle) + ")");
        },
        error_reporter("Error creating VTK actor for handle " + std::to_string(handle) + ": "));
}

void EntityLifecycleManager::set_actors_visibility(int handle, bool visible)
{
    for (const auto& actor : all_actors_of(handle)) {
        actor->SetVisibility(visible);
    }
    // These actors are kept in direction_actors, which all_actors_of does not search, so they are
    // looked up by their own suffixes.
    for (const std::string& suffix : {std::string("_direction"), std::string("_uv_directions")}) {
        if (const auto found = direction_actors.find(key_of(handle, suffix)); found != direction_actors.end()) {
            for (const auto& actor : found->second) {
                actor->SetVisibility(visible);
            }
        }
    }
}

void EntityLifecycleManager::update_vtk_actor(int handle)
{
    const auto found = entities.find(handle);
    if (found != entities.end()) {
        // Redraws from the stored record without reading the kernel and without passing a mesh. An
        // unknown handle is ignored.
        _create_vtk_actor(handle, found->second);
    }
}

// Takes a new kernel handle through type detection, naming, reading, registration, drawing and
// signals, in that order. It returns false for a handle already known, an undetermined type or a
// failed read, and in those cases stores no record. A type given by the caller is used as it is; a
// missing or empty one is asked of the kernel.
bool EntityLifecycleManager::on_entity_created(int handle, const std::optional<std::string>& entity_type,
                                               const Json& original_data)
{
    const std::string h = std::to_string(handle);
    const bool has_original_data = original_data.is_object() && !original_data.empty();
    return guarded::run_guarded(
        [&] {
            debug_print("kernel", "🎯 LIFECYCLE: Starting entity creation processing for handle " + h);
            debug_print("geometry", "   Provided entity_type: " + entity_type.value_or("None"));
            if (has_original_data) {
                Json keys = Json::array();
                for (const auto& [key, value] : original_data.items()) {
                    keys.push_back(key);
                }
                debug_print("geometry", "   Original data provided: keys=" + text_format::format_value(keys));
            }
            // A second notice for the same handle leaves the existing record, its name and its
            // actors alone. Changes to a known entity go through on_entity_modified.
            if (entities.contains(handle)) {
                debug_warn("kernel", "Entity " + h + " already exists in lifecycle manager, skipping duplicate processing");
                return false;
            }
            std::string type;
            if (entity_type.has_value() && !entity_type->empty()) {
                type = *entity_type;
                debug_success("kernel", "Using explicitly provided entity type: " + type + " for handle " + h);
            } else {
                debug_print("kernel", "🔍 LIFECYCLE: Determining entity type from backend for handle " + h);
                type = _determine_entity_type(handle);
                // "unknown" is what detection answers when the kernel cannot place the handle.
                if (type.empty() || type == "unknown") {
                    report_failure("LIFECYCLE: Could not determine entity type for handle " + h);
                    return false;
                }
                debug_success("geometry", "LIFECYCLE: Determined entity type: " + type);
            }
            debug_print("kernel", "🔍 LIFECYCLE: Creating enhanced entity for " + type + " " + h);
            // Within a batch, names are made unique once for all its entities when it ends: a
            // check per entity is a scan of the model each.
            VellaroSafeEntity entity = in_batch() ? VellaroSafeEntity(type, handle, default_name(handle, type))
                                                  : _create_enhanced_entity(handle, type);
            // The dialog's settings first: what the kernel reports afterwards wins.
            _apply_dialog_properties(entity, original_data);
            debug_success("geometry", "LIFECYCLE: Enhanced entity created successfully");
            _preserve_original_entity_data(handle, entity);
            // Kernel data is read before the record is stored, so that a failed read leaves nothing behind.
            debug_print("kernel", "🔍 LIFECYCLE: Extracting properties for " + type + " " + h);
            const bool read = _extract_and_populate_properties(handle, entity);
            if (read) {
                debug_success("geometry", "LIFECYCLE: Properties extracted successfully");
                debug_print("geometry", "🔍 LIFECYCLE: Extracting geometry data for VTK");
            }
            std::optional<SurfaceTessellation> surface_mesh;
            // If the properties could not be read, the geometry is not tried, because it copies
            // many of its values from them.
            if (!read || !_extract_geometry_data(handle, entity, surface_mesh, original_data)) {
                report_failure("LIFECYCLE: Entity " + h + " (" + type +
                               ") not registered: its kernel data could not be read");
                return false;
            }
            debug_success("geometry", "LIFECYCLE: Geometry data extracted");
            debug_print("kernel", "🔍 LIFECYCLE: Registering entity " + h + " in main storage");
            // The local entity is moved from here and must not be used again; later steps work on
            // the stored record fetched below.
            _register_entity(handle, std::move(entity));
            if (in_batch()) {
                // Noted only after registration, so the renaming at the end of the batch deals
                // with entities that were really stored.
                named_in_batch_.push_back(handle);
            }
            debug_success("geometry", "LIFECYCLE: Entity registered in main storage");
            VellaroSafeEntity& stored = entities.at(handle);
            debug_print("geometry", "🔍 LIFECYCLE: Creating VTK actor for 3D visualization");
            // The mesh from the geometry read is passed on by pointer and lives only until this
            // function returns. It is null when no mesh was made, as for curves and points.
            _create_vtk_actor(handle, stored, surface_mesh ? &*surface_mesh : nullptr);
            // A missing actor does not undo the registration: the entity stays in the model, its
            // signals are sent and the result is still true.
            if (stored.vtk_actor != nullptr) {
                debug_success("geometry", "LIFECYCLE: VTK actor created");
            }
            emit properties_updated(handle, stored.properties);
            debug_print("geometry", "🔍 LIFECYCLE: Setting up default control points visibility");
            _setup_default_control_points_visibility(handle, stored);
            debug_success("geometry", "LIFECYCLE: Control points visibility setup complete");
            debug_print("ui", "🔍 LIFECYCLE: Triggering UI updates");
            _trigger_ui_updates(handle, stored);
            debug_success("ui", "LIFECYCLE: UI updates triggered");
            // Comes after registration and drawing and returns at once unless the debug switch is
            // on; its outcome does not affect the result.
            _save_entity_for_debugging(handle, stored, stored.type);
            debug_print("geometry", "🔍 LIFECYCLE: Emitting entity_registered signal");
            emit entity_registered(handle, stored.type);
            debug_success("geometry", "LIFECYCLE: Signals emitted");
            debug_print("kernel", "🎉 LIFECYCLE: Entity lifecycle complete: " + type + " (Handle: " + h + ")");
            return true;
        },
        shown_error_reporter("LIFECYCLE: Entity lifecycle error for handle " + h + ": ",
                             "Error processing entity " + h + ": "),
        false);
}

void EntityLifecycleManager::_setup_default_control_points_visibility(int handle, VellaroSafeEntity& entity)
{
    entity.show_control_points = true;
    emit control_points_updated(handle, true);
    debug_print("kernel", "👁️ Control points set visible for " + entity.type + " (Handle: " + std::to_string(handle) + ")");
}

std::string EntityLifecycleManager::default_name(int handle, const std::string& entity_type)
{
    // "bspline_curve" and 20001 give "Bspline Curve 20001".
    std::string words = entity_type;
    std::replace(words.begin(), words.end(), '_', ' ');
    return text_format::title_case(words) + " " + std::to_string(handle);
}

VellaroSafeEntity EntityLifecycleManager::_create_enhanced_entity(int handle, const std::string& entity_type) const
{
    return VellaroSafeEntity(entity_type, handle, unique_name(default_name(handle, entity_type), handle));
}

std::string EntityLifecycleManager::unique_name(const std::string& wanted, int handle) const
{
    const auto taken = [&](const std::string& name) {
        // The entity's own handle is left out, so checking a name it already holds does not count
        // as a clash.
        return std::any_of(entities.begin(), entities.end(), [&](const auto& entry) {
            return entry.first != handle && entry.second.name == name;
        });
    };
    std::string name = wanted;
    for (int k = 2; taken(name); ++k) {
        name = wanted + " (" + std::to_string(k) + ")";
    }
    return name;
}

void EntityLifecycleManager::make_names_unique(const std::vector<int>& handles)
{
    // The model's names counted once, so that renaming a whole document's entities is not a scan
    // of the model per entity.
    std::unordered_map<std::string, int> uses;
    for (const auto& [handle, entity] : entities) {
        ++uses[entity.name];
    }
    // A count of zero is as good as no entry, because renaming lowers the count of a name without
    // erasing it.
    const auto free = [&](const std::string& name) {
        const auto found = uses.find(name);
        return found == uses.end() || found->second == 0;
    };
    for (const int handle : handles) {
        const auto found = entities.find(handle);
        // Skips handles no longer in the model and names held just once. If handles 7, 8 and 9 are
        // all named "Line", 7 becomes "Line (2)" and 8 becomes "Line (3)"; the count is then 1, so
        // 9 keeps "Line".
        if (found == entities.end() || uses[found->second.name] < 2) {
            continue;
        }
        const std::string wanted = found->second.name;
        std::string name = wanted;
        for (int k = 2; !free(name); ++k) {
            name = wanted + " (" + std::to_string(k) + ")";
        }
        // The counts follow each rename at once, so the next handle neither takes the name just
        // given nor gives up one that has become unique.
        --uses[wanted];
        ++uses[name];
        found->second.name = name;
        emit properties_updated(handle, found->second.properties);
    }
}

void EntityLifecycleManager::_trigger_ui_updates(int handle, const VellaroSafeEntity& entity)
{
    // A batch asks once, at its end.
    if (batch_depth_ == 0) {
        emit viewport_refresh_required();
        emit entity_browser_update_required();
    }
    debug_print("kernel", "🔄 UI updates triggered for " + entity.type + " (Handle: " + std::to_string(handle) + ")");
}

bool EntityLifecycleManager::reread_entity(int handle, VellaroSafeEntity& entity)
{
    // Read into a copy so that a failed read leaves the record as it was.
    VellaroSafeEntity fresh = entity;
    // Runs on the copy and ahead of the reads, so whatever it changes in the record is seen by
    // them and is dropped with the copy when a read fails.
    follow_kernel_curve_kind(handle, fresh);
    std::optional<SurfaceTessellation> surface_mesh;
    if (!_extract_and_populate_properties(handle, fresh) || !_extract_geometry_data(handle, fresh, surface_mesh)) {
        report_failure("Entity " + std::to_string(handle) + " could not be read again; it keeps its last shape");
        return false;
    }
    // The record is assigned in place, so the references and iterators that callers hold to it
    // stay valid. Only now can the drawing change.
    entity = std::move(fresh);
    _create_vtk_actor(handle, entity, surface_mesh ? &*surface_mesh : nullptr);
    const std::string h = std::to_string(handle);
    if (entity.vtk_actor != nullptr) {
        debug_success("kernel", "Main VTK actor updated for entity " + h);
    }
    if (vtk_actors.contains(key_of(handle, control_points_suffix))) {
        debug_success("kernel", "Control nets/polygons updated for entity " + h);
    }
    return true;
}

// Reads a changed entity again and announces it like a new one. A handle that is not in the model
// goes through on_entity_created without a type, so the type is detected.
bool EntityLifecycleManager::on_entity_modified(int handle)
{
    const std::string h = std::to_string(handle);
    debug_print("kernel", "🔄 Entity modified: Handle " + h);
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_warn("kernel", "Modified entity " + h + " not found, treating as new entity");
        return on_entity_created(handle);
    }
    return guarded::run_guarded(
        [&] {
            VellaroSafeEntity& entity = found->second;
            // reread_entity has already reported the failure and kept the old record, so no
            // signals are sent for a change that did not arrive.
            if (!reread_entity(handle, entity)) {
                return false;
            }
            // The same announcements as for a new entity, so that every panel rebuilds.
            emit properties_updated(handle, entity.properties);
            _trigger_ui_updates(handle, entity);
            emit entity_registered(handle, entity.type);
            emit properties_updated(handle, entity.properties);
            debug_success("kernel", "Entity modification complete: " + entity.type + " (Handle: " + h + ")");
            return true;
        },
        shown_error_reporter("Entity modification error for handle " + h + ": ",
                             "Error processing modified entity " + h + ": "),
        false);
}

// Brings the record and the drawing in line after an edit in the kernel. Unlike on_entity_modified
// it does not create unknown entities and sends only the property and viewport signals.
// update_control_point relies on the false result to undo its edit in the kernel.
// modification_type appears only in the log.
bool EntityLifecycleManager::notify_entity_modified(int handle, const std::string& modification_type)
{
    const std::string h = std::to_string(handle);
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_warn("kernel", "Cannot update unknown entity " + h);
        return false;
    }
    return guarded::run_guarded(
        [&] {
            debug_print("kernel", "🔧 Entity " + h + " modified (" + modification_type + ") - updating tessellation");
            // The kernel tessellates on demand, so re-reading the entity is what updates its tessellation.
            if (!reread_entity(handle, found->second)) {
                debug_error("kernel", "Failed to update tessellation for entity " + h);
                return false;
            }
            emit properties_updated(handle, found->second.properties);
            emit viewport_refresh_required();
            debug_success("kernel", "Entity " + h + " tessellation updated successfully");
            return true;
        },
        error_reporter("Error updating entity " + h + ": "), false);
}

// Deletes in a fixed order: the kernel object, the actors, the direction sets, the record, and
// then the signal. If the kernel refuses, the method returns before the view or the model is
// touched.
bool EntityLifecycleManager::delete_entity(int handle)
{
    const std::string h = std::to_string(handle);
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity " + h + " not found for deletion");
        return false;
    }
    return guarded::run_guarded(
        [&] {
            debug_print("kernel", "🗑️ Deleting entity " + h + " (" + found->second.type + ")");
            // The kernel object goes first: an entity whose object stays in the kernel stays too.
            const KernelDeletion kernel_deletion = kernel_interface != nullptr
                                                       ? delete_kernel_object(handle, found->second.type)
                                                       : KernelDeletion{true, {}};
            if (!kernel_deletion.deleted) {
                debug_warn("kernel", "Could not delete " + kernel_deletion.object + " from Native backend");
                report_failure("Entity " + h + " was not deleted: the kernel kept its " + kernel_deletion.object);
                return false;
            }
            const std::pair<std::string, const char*> removed_kinds[] = {
                {main_key_suffix, "Removed VTK actors for entity "},
                {control_points_suffix, "Removed control point actors for entity "},
                {polygon_suffix, "Removed control polygon actors for entity "},
                {net_suffix, "Removed control net actors for entity "}};
            std::vector<const char*> removed;
            // The keys present are noted before the removal, since remove_entity_actors erases
            // them and the log could no longer tell what had existed.
            for (const auto& [suffix, line] : removed_kinds) {
                if (vtk_actors.contains(key_of(handle, suffix))) {
                    removed.push_back(line);
                }
            }
            remove_entity_actors(handle);
            remove_direction_sets(handle);
            for (const char* line : removed) {
                debug_success("kernel", line + h);
            }
            if (!kernel_deletion.object.empty()) {
                debug_success("kernel", "Deleted " + kernel_deletion.object + " from Native backend");
            }
            // The iterator found is invalid from here on, so the lines below use only the handle
            // and its text. The signal follows the erase, so listeners no longer find the entity.
            entities.erase(handle);
            _arc_handles.erase(handle);
            render_view();
            emit entity_deleted(handle);
            debug_success("kernel", "Entity " + h + " deleted successfully");
            return true;
        },
        error_reporter("Error deleting entity " + h + ": "), false);
}

// Deletes the kernel object behind a handle and returns the outcome with a name for the messages.
// The caller must have checked that kernel_interface is not null. The name is filled in even when
// the deletion fails, because the failure message needs it.
EntityLifecycleManager::KernelDeletion EntityLifecycleManager::delete_kernel_object(int handle,
                                                                                    const std::string& entity_type)
{
    using kernel_handles::HandleKind;
    const HandleKind kind =
        entity_type == entity_types::point ? HandleKind::point : kernel_interface->handle_kind(handle);
    const std::string h = std::to_string(handle);
    switch (kind) {
    case HandleKind::none:
        // Nothing of the entity is left in the kernel.
        return {true, {}};
    case HandleKind::point:
        return {kernel_interface->delete_point(handle), "point " + h};
    case HandleKind::curve:
        return {kernel_interface->delete_curve(handle), "curve " + h};
    case HandleKind::surface:
        return {kernel_interface->delete_surface(handle), "surface " + h};
    }
    // Reached only if the kind matches none of the cases. Returning false keeps the entity in the
    // model.
    return {false, {}};
}

bool EntityLifecycleManager::has_nurbs_form(int handle) const
{
    const VellaroSafeEntity* entity = get_entity(handle);
    // The flag alone is not enough: the control points must also be present as an array in the
    // geometry data, since they are what the NURBS form is made of.
    return entity != nullptr && entity->has_control_points() && json_get(entity->geometry_data, "control_points").is_array();
}

// Records in the entity's properties that a NURBS form is available; neither the shape nor the
// kernel is changed here. Entities without control points are refused, with a message that depends
// on their type. The tolerance is stored and logged but not used in any calculation.
bool EntityLifecycleManager::rebuild_geometry_with_tolerance(int handle, double tolerance)
{
    const std::string h = std::to_string(handle);
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity " + h + " not found");
        return false;
    }
    VellaroSafeEntity& entity = found->second;
    const std::string tolerance_text = text_format::format_real(tolerance);
    debug_print("kernel", "🔄 NURBS: Rebuilding " + entity.type + " " + h + " with tolerance " + tolerance_text);
    if (!has_nurbs_form(handle)) {
        // Only B-spline, Bezier and NURBS objects have a NURBS form; nothing is converted here.
        const bool convertible_kind = entity.type == entity_types::line || entity.type == entity_types::circle ||
                                      entity.type == entity_types::arc || entity.type == entity_types::ellipse ||
                                      entity_types::is_parametric_curve(entity.type) ||
                                      entity_types::is_parametric_surface(entity.type) ||
                                      entity.type == entity_types::plane || entity.type == entity_types::sphere ||
                                      entity.type == entity_types::cylinder;
        debug_warn("curve", std::string(convertible_kind ? "NURBS conversion not available in the kernel for entity type: "
                                                         : "NURBS conversion not implemented for entity type: ") +
                                entity.type);
        debug_error("kernel", "Failed to create NURBS representation for entity " + h);
        return false;
    }
    Json& properties = entity.properties;
    // A marker that is not null ends the call with success before anything is written.
    if (!json_get(properties, "nurbs_representation").is_null()) {
        debug_print("kernel", "   NURBS representation already cached for entity " + h);
        return true;
    }
    const bool surface = entity_types::is_parametric_surface(entity.type);
    if (surface) {
        debug_print("surface", "   Converting surface " + entity.type + " to NURBS with tolerance " + tolerance_text);
    } else {
        debug_print("curve", "   Ensuring NURBS format for " + entity.type);
    }
    // The marker is a text label and not geometry: handle 20001 gives "nurbs_surface_20001" for a
    // surface and "nurbs_bspline_curve_20001" for a "bspline_curve".
    properties["nurbs_representation"] = surface ? "nurbs_surface_" + h : "nurbs_" + entity.type + "_" + h;
    properties["nurbs_cached"] = true;
    properties["nurbs_tolerance"] = tolerance;
    debug_success("kernel", "NURBS representation cached for entity " + h);
    return true;
}

bool EntityLifecycleManager::show_nurbs_representation(int handle, double tolerance)
{
    const std::string h = std::to_string(handle);
    if (!entities.contains(handle)) {
        debug_error("kernel", "Entity " + h + " not found");
        return false;
    }
    debug_print("kernel", "🔄 NURBS: Creating VTK actor for entity " + h);
    // The overlay is built before the old one is removed, so a failed build leaves the overlay
    // already on screen in place. The form check comes first, so the factory is not called for
    // entities without control points.
    const auto overlay = has_nurbs_form(handle) && vtk_geometry_factory != nullptr
                             ? vtk_geometry_factory->create_nurbs_representation_actor(entities.at(handle), tolerance)
                             : nullptr;
    if (overlay == nullptr) {
        debug_error("kernel", "Failed to create NURBS VTK actor for entity " + h);
        return false;
    }
    // add_actors would replace the stored list but leave the old overlay in the renderer, so that
    // one is removed first. Repeated calls then show one overlay per entity.
    remove_actors(key_of(handle, nurbs_suffix));
    add_actors(key_of(handle, nurbs_suffix), {overlay});
    debug_success("kernel", "NURBS representation created and shown for entity " + h);
    render_view();
    return true;
}

void EntityLifecycleManager::hide_nurbs_representation(int handle)
{
    const std::string key = key_of(handle, nurbs_suffix);
    // Hiding an overlay that is not there is only logged. This also happens after a redraw, since
    // remove_entity_actors takes the overlay away with the other actors of the handle.
    if (!vtk_actors.contains(key)) {
        debug_warn("kernel", "No NURBS representation found for entity " + std::to_string(handle));
        return;
    }
    remove_actors(key);
    debug_success("kernel", "NURBS representation hidden for entity " + std::to_string(handle));
}
