// What dialogs hand back to the application: new surfaces to register and results to report.
#include "core/application.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "core/nsided_patch_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkRenderer.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;
using text_format::format_value;

namespace {

// A kernel handle from a dialog's map: a positive integer, else no value.
std::optional<int> positive_handle(const Json& value)
{
    // The order matters. The kind is tested before the value is read, and the range is tested in
    // 64 bits before narrowing. So 2147483648 gives no value, where a direct read as int could
    // turn it into a negative handle. Zero and negative numbers are refused as well.
    if (!value.is_number_integer() || value.get<long long>() <= 0 ||
        value.get<long long>() > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return value.get<int>();
}

// The curve handles of a list; throws for anything that is not a list of integers.
std::vector<int> curve_handles(const Json& list, const char* direction)
{
    // The direction, "U" or "V", is used only in the messages, so that the user can tell which of
    // the two lists was wrong.
    if (!list.is_array()) {
        throw std::invalid_argument(std::string("the ") + direction + " curve handles are not a list");
    }
    std::vector<int> handles;
    // The order of the list is kept, and an empty list gives an empty vector without an error. One
    // bad entry throws away the whole list: no partial result reaches the caller.
    for (const Json& handle : list) {
        if (!handle.is_number_integer()) {
            throw std::invalid_argument(std::string("the ") + direction + " curve handle " + format_value(handle) +
                                        " is not an integer");
        }
        handles.push_back(handle.get<int>());
    }
    return handles;
}

// The value under `key` when it is text, the fallback when the key is absent; throws otherwise.
std::string text_entry(const Json& map, const char* key, const std::string& fallback)
{
    // Null is read as absent and gives the fallback. Text that is present but empty is kept as it
    // is, since only null selects the fallback.
    const Json value = json_get(map, key);
    if (value.is_null()) {
        return fallback;
    }
    if (!value.is_string()) {
        throw std::invalid_argument(std::string("\"") + key + "\" is not a text: " + format_value(value));
    }
    return value.get<std::string>();
}

// Throws instead of returning a flag, so it is meant to be called inside a guarded body, where the
// error handler turns the exception into a log line and a false result.
void require_map(const Json& value, const char* what)
{
    if (!value.is_object()) {
        throw std::invalid_argument(std::string(what) + " is not a map: " + format_value(value));
    }
}

// Gives the three numbers without brackets; the callers add those. The debug line and the success
// message share it, so both show the centre in the same form.
std::string cube_text(double x, double y, double z)
{
    using text_format::format_real;
    return format_real(x) + ", " + format_real(y) + ", " + format_real(z);
}

} // namespace

// The common way for the callbacks below to put a kernel surface into the model. A missing
// registry throws, while a refusal by the registry returns false, so callers handle both. It never
// deletes the surface on failure: that is left to the caller, who knows whether it owns the
// handle.
bool VellaroApplication::register_surface(int handle, const std::string& entity_type, const Json& original_data)
{
    if (entity_lifecycle_manager == nullptr) {
        throw std::runtime_error("the application has no entity registry");
    }
    if (!entity_lifecycle_manager->on_entity_created(handle, entity_type, original_data)) {
        return false;
    }
    // The registry names records after their type; a name the dialog chose is the entity's name.
    if (const Json name = json_get(original_data, "name"); name.is_string()) {
        // This has to follow on_entity_created, because it changes a record that does not exist
        // before that call. A name that is missing or not text leaves the registry's own name in
        // place.
        entity_lifecycle_manager->update_entity_properties(handle, name.get<std::string>());
    }
    return true;
}

// Sets the function that create_cube_with_params calls for its faces, so a maker must be installed
// before the first cube is made. Because it is a replaceable member, faces can come from another
// source without a change to the cube code.
void VellaroApplication::install_kernel_cube_faces()
{
    // The kernel is looked up at each call through the application, so the maker uses whatever
    // kernel is set at that time.
    cube_face_maker = [this](const Eigen::Vector3d& center, double side_length) {
        return safe_kernel->create_cube(center, side_length);
    };
}

// Makes the faces, checks that there are exactly six real surfaces, registers them one by one and
// then draws. It returns true only when all six are in the model. Each of the three ways to fail
// runs the same clean-up, so a half-made cube does not stay.
bool VellaroApplication::create_cube_with_params(double center_x, double center_y, double center_z,
                                                 double side_length)
{
    // What this call made, so that a cube that cannot be completed leaves nothing behind.
    std::vector<int> faces;
    // Holds the handles from faces that the registry has accepted so far. The clean-up needs the
    // difference, because an accepted face is removed through its entity and the others through
    // the kernel.
    std::vector<int> registered;
    // Captures by reference, so it sees the lists as they stand when it is called. For faces 11 to
    // 16 with 13 refused, 11 and 12 go through delete_entity, and 13 to 16 go through
    // delete_surface unless an entity already stands for one of them.
    const auto remove_made = [&] {
        for (const int handle : faces) {
            const bool registered_here = std::find(registered.begin(), registered.end(), handle) != registered.end();
            if (registered_here) {
                entity_lifecycle_manager->delete_entity(handle);
            } else if (entity_lifecycle_manager->get_entity(handle) == nullptr) {
                // A surface some entity stands for is never taken from under it.
                safe_kernel->delete_surface(handle);
            }
        }
    };
    return guarded::run_guarded(
        [&] {
            debug_print("geometry", "🔵 create_cube_with_params called: center=(" +
                                        cube_text(center_x, center_y, center_z) +
                                        "), side=" + text_format::format_real(side_length));
            // The maker's handles are not taken on trust. Each is checked against the kernel
            // before it enters the list that the clean-up may delete from.
            for (const int handle : cube_face_maker(Eigen::Vector3d(center_x, center_y, center_z), side_length)) {
                // Only real kernel surfaces count as faces; anything else is not ours to delete.
                if (safe_kernel->handle_kind(handle) == kernel_handles::HandleKind::surface) {
                    faces.push_back(handle);
                } else {
                    // Zero marks a handle that is not a surface and keeps its place. The debug
                    // line then shows which position was wrong, and the count of handles returned
                    // is not lost.
                    faces.push_back(0);
                }
            }
            // Both tests are needed. Five good faces fail on the size; six handles with one that
            // is not a surface have the right size but fail on the zero.
            if (faces.size() != 6 || std::count(faces.begin(), faces.end(), 0) > 0) {
                Json got = Json::array();
                for (const int handle : faces) {
                    got.push_back(handle);
                }
                debug_error("kernel", "Failed to create cube. Got handles: " + format_value(got));
                // The markers must go before the clean-up, which would otherwise ask the registry
                // and the kernel to act on handle 0.
                std::erase(faces, 0);
                remove_made();
                log_message("❌ Failed to create cube - invalid face handles");
                return false;
            }
            for (const int handle : faces) {
                // Every face is registered as a "plane" with no further data, so the registry
                // gives the names.
                if (!register_surface(handle, "plane")) {
                    remove_made();
                    log_message("❌ Failed to create cube: the model refused face " + std::to_string(handle));
                    return false;
                }
                // Added only after the registry has accepted the face, so a refused one is treated
                // by the clean-up as a bare kernel surface.
                registered.push_back(handle);
            }
            // Drawing waits until all six faces are in, so a cube that fails part way is not
            // rendered by this call. Without a widget the cube is still made.
            if (vtk_widget != nullptr) {
                vtk_widget->render();
            }
            debug_success("kernel", "Cube created successfully with 6 faces");
            log_message("✅ Created cube at (" + cube_text(center_x, center_y, center_z) + ") with side length " +
                        text_format::format_real(side_length));
            return true;
        },
        [&](const std::string& error) {
            debug_error("geometry", "Exception in create_cube_with_params: " + error);
            // An exception may come while the faces are still being checked, with zeros in the
            // list, so they are taken out here too.
            std::erase(faces, 0);
            // The clean-up runs under its own guard, so that a second exception does not leave the
            // error handler. That second error is dropped, and the first one is still logged
            // below.
            guarded::run_guarded_void(remove_made, [](const std::string&) {});
            log_message("❌ Failed to create cube: " + error);
        },
        false);
}

// Checks the parameters, then that the kernel offers the function, then the curve lists, and only
// then creates the surface. Anything thrown on the way is logged and gives false.
bool VellaroApplication::through_curve_network_callback(const Json& u_curve_handles, const Json& v_curve_handles,
                                                        const Json& network_params)
{
    return guarded::run_guarded(
        [&] {
            // The lists have not been checked at this point, so the count must cope with anything:
            // a value that is not a list counts as 0 here and is rejected later by curve_handles.
            const auto count = [](const Json& list) { return std::to_string(list.is_array() ? list.size() : 0); };
            debug_print("kernel", "🔄 Creating through curve network surface with " + count(u_curve_handles) +
                                      " U-curves and " + count(v_curve_handles) + " V-curves...");
            // A missing key gets the default, 1e-06 for the tolerance and 30 for the resolution. A
            // key with a value of the wrong kind does not fall back; it is an error.
            const Json tolerance_value = json_get(network_params, "intersection_tolerance", 1e-06);
            const Json resolution_value = json_get(network_params, "tessellation_resolution", 30);
            // The tolerance may be written as a whole number or a real one, but the resolution
            // must be whole: 30 passes and 30.5 throws.
            if (!tolerance_value.is_number() || !resolution_value.is_number_integer()) {
                throw std::invalid_argument("the network parameters are not numbers");
            }
            const double tolerance = tolerance_value.get<double>();
            debug_print("geometry", "   Tolerance: " + text_format::format_real(tolerance));
            debug_print("geometry", "   Tessellation resolution: " + format_value(resolution_value));

            // No kernel and a kernel without a library both end as a null pointer, so one test
            // covers them. It also guarantees that safe_kernel is set for the calls further down.
            const KernelLibrary* library = safe_kernel != nullptr ? safe_kernel->library().get() : nullptr;
            // Tested before the curve lists are read, so a kernel without this function is
            // reported as such even when the lists are wrong too. The user sees a warning and
            // nothing has changed.
            if (library == nullptr || !library->has("create_through_curve_network_surface")) {
                debug_warn("kernel", "Native function create_through_curve_network_surface not available");
                log_message("⚠️ Through curve network function not available in Native kernel");
                return false;
            }
            const std::vector<int> u_handles = curve_handles(u_curve_handles, "U");
            const std::vector<int> v_handles = curve_handles(v_curve_handles, "V");
            const int handle = safe_kernel->create_through_curve_network_surface(u_handles, v_handles, tolerance);
            // Zero and negative handles mean that no surface was made, so there is nothing to
            // delete on this path.
            if (handle <= 0) {
                debug_error("surface", "Through curve network surface creation failed");
                log_message("❌ Failed to create through curve network surface");
                return false;
            }
            const std::string h = std::to_string(handle);
            debug_success("kernel", "Through curve network surface created successfully with handle: " + h);
            // Calls the registry directly and not through register_surface, which throws when
            // there is no registry. Here that case must be an ordinary failure, so that the new
            // surface is deleted before returning.
            if (entity_lifecycle_manager == nullptr || !entity_lifecycle_manager->on_entity_created(handle)) {
                // The surface is this call's own: it does not stay in the kernel unseen.
                safe_kernel->delete_surface(handle);
                log_message("❌ Through curve network surface " + h + " could not be added to the model");
                return false;
            }
            log_message("✅ Through curve network surface created (Handle: " + h + ")");
            return true;
        },
        [&](const std::string& error) {
            debug_error("curve", "Exception in through curve network callback: " + error);
            log_message("❌ Through curve network error: " + error);
        },
        false);
}

// Takes a surface that already exists and only adds it to the model. When that fails the surface
// is not deleted, since this call did not make it.
bool VellaroApplication::gordon_surface_callback(int surface_handle)
{
    return guarded::run_guarded(
        [&] {
            const std::string h = std::to_string(surface_handle);
            // A handle that is not positive is refused before the registry is asked. Once
            // register_surface has returned true the registry is known to exist, which the lines
            // below rely on when they use it without a test.
            if (surface_handle <= 0 || !register_surface(surface_handle, "gordon_surface")) {
                log_message("❌ Error in Gordon surface callback: surface " + h + " could not be added to the model");
                return false;
            }
            entity_lifecycle_manager->_entity_type_hint = "gordon_surface";
            log_message("✅ Gordon surface created successfully with handle: " + h);
            const auto& entities = entity_lifecycle_manager->entities;
            // Counted after the registration, over the types held in the registry's own records,
            // so the total follows the model and needs no separate counter.
            const auto surfaces = std::count_if(entities.begin(), entities.end(), [](const auto& entry) {
                return EntityLifecycleManager::_is_surface_entity(entry.second.type);
            });
            log_message("📊 Total surfaces: " + std::to_string(surfaces));
            reset_viewport_to_entity_mode();
            return true;
        },
        [&](const std::string& error) { log_message("❌ Error in Gordon surface callback: " + error); }, false);
}

// Checks everything it needs from the dialog's map before registering, so a wrong curve list or
// name throws while the model is still unchanged.
bool VellaroApplication::handle_g2_multi_patch_creation(const Json& params)
{
    return guarded::run_guarded(
        [&] {
            // Must come first, because the reads that follow expect a map with keys.
            require_map(params, "the G² Multi-Patch result");
            const Json surface_id = json_get(params, "surface_id");
            debug_print("surface", "🎯 Handling G² Multi-Patch creation: Surface ID " + format_value(surface_id));
            const auto handle = positive_handle(surface_id);
            if (!handle) {
                log_message("❌ Invalid surface ID for G² Multi-Patch surface");
                return false;
            }
            const std::string h = std::to_string(*handle);
            const Json curve_ids = json_get(params, "curve_ids", Json::array());
            if (!curve_ids.is_array()) {
                throw std::invalid_argument("\"curve_ids\" is not a list: " + format_value(curve_ids));
            }
            // A result without a name gets one made from its handle: surface 42 becomes "G²
            // Multi-Patch Surface 42".
            const std::string name = text_entry(params, "name", "G² Multi-Patch Surface " + h);
            // The record always carries a text name, so register_surface always applies it as the
            // entity's name, whether it came from the dialog or from the fallback.
            const Json original_data = {
                {"handle", *handle}, {"entity_type", "g2_multi_patch_surface"}, {"name", name}, {"curve_ids", curve_ids}};
            if (!register_surface(*handle, "g2_multi_patch_surface", original_data)) {
                log_message("❌ Error creating G² Multi-Patch surface: surface " + h + " could not be added to the model");
                return false;
            }
            log_message("✅ Created G² Multi-Patch Surface: " + name + " (Handle: " + h + ")");
            debug_success("kernel", "G² Multi-Patch surface registered: Handle " + h);
            return true;
        },
        [&](const std::string& error) {
            log_message("❌ Error creating G² Multi-Patch surface: " + error);
            guarded::write_stack_trace(error);
        },
        false);
}

// Lets the patch manager build the network and then adds each patch it returns. One patch in the
// model is enough for a true result; the patches left out are named in the log.
bool VellaroApplication::nsided_patch_creation_callback(const Json& params)
{
    return guarded::run_guarded(
        [&] {
            if (nsided_patch_manager == nullptr) {
                throw std::runtime_error("the application has no N-sided patch manager");
            }
            const Json boundary = json_get(params, "boundary_curves", Json::array());
            // The boundary list is read only for this count. The manager receives the whole
            // parameter map and makes its own use of it.
            log_message("🔧 Creating n-sided patch network with " +
                        std::to_string(boundary.is_array() ? boundary.size() : 0) + " boundary curves...");
            const Json result = nsided_patch_manager->create_nsided_patch_network(params);
            // Only the JSON value true counts as success. A missing entry, the number 1 and the
            // text "true" all end here as failure.
            if (json_get(result, "success", false) != true) {
                log_message("❌ N-sided patch creation failed: " + text_entry(result, "error", "Unknown error"));
                return false;
            }
            const Json patches = json_get(result, "patches", Json::array());
            if (!patches.is_array()) {
                throw std::invalid_argument("\"patches\" is not a list: " + format_value(patches));
            }
            std::size_t added = 0;
            std::vector<std::string> refused;
            for (const Json& patch : patches) {
                // A patch may be a map with a "handle" entry or the bare handle itself. Both forms
                // are reduced to one value here, and the lines below ask again which form it was
                // before they look for names.
                const Json handle_value = patch.is_object() ? json_get(patch, "handle") : patch;
                const auto handle = positive_handle(handle_value);
                const std::string handle_text = handle_value.is_null() ? "unknown" : format_value(handle_value);
                if (!handle) {
                    debug_warn("surface", "Unexpected patch_data format: " + std::string(patch.type_name()) + " - " +
                                              format_value(patch));
                    refused.push_back(handle_text);
                    // An entry without a usable handle is noted and passed over, so it does not
                    // keep the remaining patches out of the model.
                    continue;
                }
                const std::string h = std::to_string(*handle);
                // A bare handle has no names to offer, so it gets the defaults; for handle 7 the
                // name is "NSidedPatch_7".
                const Json registration = {
                    {"handle", *handle},
                    {"entity_type", "Surface"},
                    {"surface_type", patch.is_object() ? text_entry(patch, "surface_type", "NSidedPatch") : "NSidedPatch"},
                    {"name", patch.is_object() ? text_entry(patch, "name", "NSidedPatch_" + h) : "NSidedPatch_" + h}};
                // An inner guard for each patch: an exception from the registry costs this patch
                // alone and comes back as false, where the outer guard would end the loop.
                const bool registered = guarded::run_guarded(
                    [&] { return register_surface(*handle, "Surface", registration); },
                    [&](const std::string& error) {
                        log_message("   ⚠️ Failed to add patch " + h + " to scene: " + error);
                    },
                    false);
                if (registered) {
                    log_message("   ✅ Added patch " + registration["name"].get<std::string>() + " to scene");
                    ++added;
                } else {
                    refused.push_back(h);
                }
            }
            // Also reached when the manager reports success with an empty patch list, which is
            // then a failure as well.
            if (added == 0) {
                log_message("❌ N-sided patch creation failed: no patch could be added to the model");
                return false;
            }
            const Json center = json_get(result, "center_point", Json::array({0.0, 0.0, 0.0}));
            // The order keeps the check within bounds: the size is known to be at least 3 before
            // begin() + 3 is formed. Entries after the third are ignored.
            if (!center.is_array() || center.size() < 3 ||
                !std::all_of(center.begin(), center.begin() + 3, [](const Json& c) { return c.is_number(); })) {
                throw std::invalid_argument("the centre point is not three numbers: " + format_value(center));
            }
            if (refused.empty()) {
                log_message("✅ N-sided patch network created successfully!");
            } else {
                std::string names;
                for (const std::string& handle : refused) {
                    // The separator goes in front of each name except the first, so handles 9 and
                    // 12 read "9, 12". With four patches and one refused, the message says 3 of 4
                    // were added.
                    names += (names.empty() ? "" : ", ") + handle;
                }
                log_message("⚠️ N-sided patch network created in part: " + std::to_string(added) + " of " +
                            std::to_string(patches.size()) + " patches added; not added: " + names);
            }
            log_message("   Strategy: " + text_entry(result, "strategy_used", "unknown"));
            log_message("   Patches: " + std::to_string(added));
            // Relies on the check above for three numeric entries. Each is shown with three
            // decimals, so 1.5 is printed as 1.500.
            const auto coordinate = [&](int k) { return text_format::format_fixed(center[k].get<double>(), 3); };
            log_message("   Center: (" + coordinate(0) + ", " + coordinate(1) + ", " + coordinate(2) + ")");
            if (vtk_widget != nullptr) {
                vtk_widget->render();
            }
            return true;
        },
        [&](const std::string& error) {
            log_message("❌ N-sided patch callback error: " + error);
            debug_error("surface", "Exception in nsided_patch_creation_callback: " + error);
            guarded::write_stack_trace(error);
        },
        false);
}

// The swapped surface comes in as a new handle beside the old one. This registers the new one and
// leaves the source entity as it is.
bool VellaroApplication::_handle_swap_uv_callback(const Json& params)
{
    return guarded::run_guarded(
        [&] {
            debug_print("surface", "🔄 SWAP_UV_CALLBACK: Processing swapped surface: " + format_value(params));
            const auto handle = positive_handle(json_get(params, "handle"));
            if (!handle) {
                log_message("❌ Failed to create swapped surface");
                return false;
            }
            // Used only in the final message, so a missing source handle becomes "unknown" and
            // does not stop the registration.
            const Json source = json_get(params, "original_handle");
            const std::string source_text = source.is_null() ? "unknown" : format_value(source);
            const std::string h = std::to_string(*handle);
            // Tested here although register_surface would throw for it, so that this case gets its
            // own message.
            if (entity_lifecycle_manager == nullptr) {
                debug_error("geometry", "SWAP_UV_CALLBACK: No entity lifecycle manager available");
                log_message("❌ Entity lifecycle manager not available");
                return false;
            }
            if (!register_surface(*handle, "surface")) {
                log_message("❌ Error creating swapped surface entity: surface " + h + " could not be added to the model");
                return false;
            }
            debug_success("kernel", "SWAP_UV_CALLBACK: Registered swapped surface " + h + " with lifecycle manager");
            // Both refreshes come after the registration, so the new surface is already in the
            // model when they run.
            update_viewport();
            update_entity_browser();
            log_message("✅ Surface " + source_text + " UV swapped → new surface " + h);
            return true;
        },
        [&](const std::string& error) {
            debug_error("geometry", "SWAP_UV_CALLBACK: Error: " + error);
            log_message("❌ Error creating swapped surface entity: " + error);
        },
        false);
}

// Creates no entity: the faired surface must already be in the registry under this handle, and
// this call gives its record a new name and properties.
bool VellaroApplication::on_fair_surface_completed(int surface_handle, const Json& parameters)
{
    // The position in this array is the algorithm type number sent with the parameters. Reordering
    // the names, or putting one in the middle, would label surfaces with the wrong algorithm.
    static const std::array<const char*, 4> algorithm_names = {"Energy Min", "Curvature Var", "Laplacian", "Hybrid"};
    return guarded::run_guarded(
        [&] {
            const Json algorithm_type = json_get(parameters, "algorithm_type");
            if (!algorithm_type.is_number_integer()) {
                throw std::invalid_argument("the fairing parameters have no algorithm type");
            }
            // Read as 64 bits, so that a large number is not narrowed before the range test. Type
            // 2 gives "Laplacian", while -1 and 4 give "Unknown" and the surface is still renamed.
            const auto index = algorithm_type.get<long long>();
            const std::string algorithm =
                index >= 0 && index < static_cast<long long>(algorithm_names.size()) ? algorithm_names[index] : "Unknown";
            const std::string h = std::to_string(surface_handle);
            // A missing registry and a handle it does not know both end as false, and so share one
            // message. The full parameters are stored with the record beside the algorithm's name.
            const bool named =
                entity_lifecycle_manager != nullptr &&
                entity_lifecycle_manager->update_entity_properties(
                    surface_handle, "Faired Surface " + h + " (" + algorithm + ")",
                    Json{{"type", "faired_surface"}, {"algorithm", algorithm}, {"fairness_parameters", parameters}});
            if (!named) {
                log_message("❌ Entity Creation Error: Failed to create faired surface entity: surface " + h +
                            " is not in the model");
                return false;
            }
            log_message("ℹ️ Surface faired using " + algorithm + " algorithm");
            log_message("✅ Surface faired successfully using " + algorithm);
            return true;
        },
        [&](const std::string& error) {
            log_message("❌ Entity Creation Error: Failed to create faired surface entity: " + error);
        },
        false);
}

// Registers a surface that was already made elsewhere. The three texts are read before the
// registration, so an entry of the wrong kind throws before the model has changed.
bool VellaroApplication::handle_plate_surface_creation(const Json& entity_params)
{
    return guarded::run_guarded(
        [&] {
            const Json handle_value = json_get(entity_params, "handle");
            debug_print("kernel", "🔍 PLATE: Handling surface creation for handle " + format_value(handle_value));
            const auto handle = positive_handle(handle_value);
            if (!handle) {
                debug_error("kernel", "PLATE: No surface handle provided in entity_params");
                log_message("❌ PLATE surface creation failed: No handle provided");
                return false;
            }
            const std::string h = std::to_string(*handle);
            // Serves as the entity type in the registry as well as the word shown in the log.
            const std::string subtype = text_entry(entity_params, "subtype", "plate_surface");
            // Unknown when the dialog did not say: the log never claims a method or a continuity.
            const std::string algorithm = text_entry(entity_params, "algorithm", "unknown");
            const std::string continuity = text_entry(entity_params, "continuity", "unknown");
            // The whole map is stored as the original data, so a text under "name" in it also
            // becomes the entity's name.
            if (!register_surface(*handle, subtype, entity_params)) {
                log_message("❌ PLATE surface creation failed: surface " + h + " could not be added to the model");
                return false;
            }
            debug_success("kernel", "PLATE: Surface " + h + " registered with entity lifecycle manager");
            update_viewport();
            debug_success("geometry", "PLATE: Viewport refreshed");
            log_message("✅ Created " + subtype + " with " + continuity + " continuity using " + algorithm +
                        " (Handle: " + h + ")");
            return true;
        },
        [&](const std::string& error) {
            log_message("❌ Error handling PLATE surface creation: " + error);
            debug_error("kernel", "Exception in handle_plate_surface_creation: " + error);
            guarded::write_stack_trace(error);
        },
        false);
}

// Reports and redraws only; it does not register the surface. The quality score may be a number or
// text, and "N/A" stands in when there is none.
void VellaroApplication::on_zevovid_ozidur4_surface_created(int surface_handle, const Json& metadata)
{
    guarded::run_guarded_void(
        [&] {
            log_message("✅ ZevovidOzidur4 created surface " + std::to_string(surface_handle) + " with quality score " +
                        format_value(json_get(metadata, "quality_score", "N/A")));
            if (vtk_widget != nullptr) {
                // The camera is reset before drawing, so the frame that follows already shows the
                // whole scene.
                vtk_widget->renderer()->ResetCamera();
                vtk_widget->render();
                log_message("🔄 Refreshed viewport to display new surface");
            }
        },
        [&](const std::string& error) {
            log_message("❌ Error handling ZevovidOzidur4 surface creation: " + error);
            guarded::write_stack_trace(error);
        });
}

void VellaroApplication::on_zevovid_ozidur4_operation_completed(bool success, const std::string& operation_name,
                                                                const Json& result_data)
{
    if (success) {
        log_message("✅ " + operation_name + " completed - Quality: " +
                    format_value(json_get(result_data, "quality_score", "N/A")) +
                    ", Error: " + format_value(json_get(result_data, "fitting_error", "N/A")));
    } else {
        log_message("❌ " + operation_name + " failed: " + format_value(json_get(result_data, "error", "Unknown error")));
    }
}

// The handles are only counted, not registered. An empty list still redraws the view and reports 0
// surfaces.
void VellaroApplication::on_mesh_surfaces_created(const std::vector<int>& surface_handles)
{
    guarded::run_guarded_void(
        [&] {
            const std::string count = std::to_string(surface_handles.size());
            debug_print("kernel", "🔧 Application: Mesh created " + count + " surfaces");
            if (vtk_widget != nullptr) {
                vtk_widget->render();
            }
            log_message("✅ Created " + count + " surfaces from mesh");
        },
        [&](const std::string& error) {
            log_message("❌ Error processing mesh surfaces: " + error);
            debug_error("surface", "Exception in on_mesh_surfaces_created: " + error);
        });
}
