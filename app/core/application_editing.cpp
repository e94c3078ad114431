// Editing the model: clearing it, control-point moves, and the transformation manager's events
// and modes.
#include "core/application.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/transformation_toolbar.h"
#include "interaction/entity_transformation_manager.h"
#include "interaction/selection_manager.h"

#include <QMessageBox>

#include <vtkRenderer.h>

#include <malloc.h>

#include <set>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;

// --- Clear All -------------------------------------------------------------------------------------

bool VellaroApplication::ask_clear_all(std::size_t entity_count)
{
    // Cancel is both the default button and the one the Escape key gives, so a stray Enter or
    // Escape keeps the model.
    const auto answer = QMessageBox::question(
        this, "Clear All",
        QString("Delete all %1 entities from the model? This cannot be undone.").arg(entity_count),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    // Only an explicit Yes counts as consent; closing the box in another way reads as a refusal.
    return answer == QMessageBox::Yes;
}

// Puts the question in front of `clear_all`, which itself never asks. Declining returns true,
// because a cancelled command has not failed; false can only come from the clearing itself.
bool VellaroApplication::clear_all_command()
{
    // Without a lifecycle manager the count is 0. An empty model skips the question but still goes
    // through `clear_all`, which also resets the selection, the kernel and the view.
    const std::size_t count = entity_lifecycle_manager != nullptr ? entity_lifecycle_manager->entities.size() : 0;
    if (count > 0 && !clear_all_prompt(count)) {
        log_message("ℹ️ Clear All cancelled");
        return true;
    }
    return clear_all();
}

// Empties the model in a fixed order: selection and edits, kernel geometry, view, registry, then a
// single redraw. The kernel, the view and the lifecycle manager are each checked for null, so the
// steps for those present still run; `selection_manager` is used unchecked and must exist.
bool VellaroApplication::clear_all()
{
    const auto log = [this](const std::string& line) { log_message(line); };
    return guarded::run_command(log, "clear_all", "❌ Clear all error: ", [this] {
        // The selection and running edits are let go first, while the entities and actors they
        // refer to still exist.
        selection_manager->release_selection_and_edits();
        if (safe_kernel != nullptr) {
            const int curves = safe_kernel->clear_all_curves();
            const int surfaces = safe_kernel->clear_all_surfaces();
            debug_print("kernel", "🧹 Cleared Native backend - curves: " + std::to_string(curves) +
                                      ", surfaces: " + std::to_string(surfaces));
        }
        if (vtk_widget != nullptr) {
            // Everything leaves the view at once, entity actors, overlays, gizmos and analysis
            // actors alike, so that the registry's clearing finds nothing left to take out.
            vtk_widget->renderer()->RemoveAllViewProps();
            // Removing the props only takes them out of the renderer. The widget's own tables of
            // actors and control points have to be emptied too, or they would go on listing
            // objects that are no longer in the view.
            vtk_widget->entity_actors.clear();
            vtk_widget->control_points.unregister_all();
            debug_print("geometry", "🧹 Cleared main VTK renderer");
        }
        // This count, taken from the registry and not from the kernel's curve and surface totals,
        // decides below whether the model counts as modified and is the number the user sees in
        // the log.
        std::size_t count = 0;
        if (entity_lifecycle_manager != nullptr) {
            count = entity_lifecycle_manager->clear_all_entities();
            debug_print("geometry", "📢 Emitted entities_cleared signal to notify all components");
        }
        // Drawn after the registry has been cleared, so that the frame shows the final state,
        // including whatever listeners changed during the clearing.
        if (vtk_widget != nullptr) {
            vtk_widget->render();
        }
        // Clearing a model that was already empty changes nothing worth saving, so it does not
        // mark the model as modified.
        if (count > 0) {
            mark_model_modified();
        }
        // What the model held is freed by now; the allocator gives the pages back to the system,
        // so that New and Clear All lower the process's memory and not only its use.
        malloc_trim(0);
        log_message("🗑️ Cleared " + std::to_string(count) + " entities");
        return true;
    });
}

// --- Control-point moves -----------------------------------------------------------------------------

void VellaroApplication::_report_control_point_move(int entity_handle, int control_point_index)
{
    log_message("Moved control point " + std::to_string(control_point_index) + " of entity " +
                std::to_string(entity_handle));
}

// The regeneration's result is not used here, because `_regenerate_entity_geometry` logs a refused
// or failed move itself.
void VellaroApplication::on_control_point_moved(int entity_handle, int control_point_index, const Eigen::Vector3d& position)
{
    _report_control_point_move(entity_handle, control_point_index);
    _regenerate_entity_geometry(entity_handle, control_point_index, position);
}

// Expects an array whose items are [entity handle, control point index, [x, y, z]]. For example
// [7, 2, [1.0, 0.5, 0.0]] moves point 2 of entity 7 to (1.0, 0.5, 0.0). Anything other than an
// array counts as zero moves, so the loop does not run.
void VellaroApplication::on_control_points_batch_moved(const Json& moves)
{
    const std::size_t count = moves.is_array() ? moves.size() : 0;
    debug_print("geometry", "🔄 Batch control point movement: " + std::to_string(count) + " points");
    log_message("Moved " + std::to_string(count) + " control points");
    // A set, because one entity may have several points in the batch: moves on handles 4, 4 and 9
    // leave two entries, so the closing line speaks of 2 entities.
    std::set<int> entities;
    for (std::size_t index = 0; index < count; ++index) {
        // Each move has its own guard, so a malformed item is logged and the moves after it are
        // still applied.
        guarded::run_guarded_void(
            [&] {
                const Json& move = moves[index];
                // `at` throws when an item is too short, and `get` throws when a value has the
                // wrong type; both end in this move's error handler. The position and handle are
                // read before the handle is recorded, so an item without them does not enter the
                // set.
                const Json& position = move.at(2);
                const int handle = move.at(0).get<int>();
                entities.insert(handle);
                _regenerate_entity_geometry(handle, move.at(1).get<int>(),
                                            {position.at(0).get<double>(), position.at(1).get<double>(),
                                             position.at(2).get<double>()});
            },
            [](const std::string& error) { debug_error("geometry", "Error regenerating entity geometry: " + error); });
    }
    debug_success("geometry", "Regenerated " + std::to_string(entities.size()) + " entities after batch move");
}

// Returns true only when the lifecycle manager accepted the new position. An unknown entity, a
// refused update and an exception each give false, and each leaves a line in the log naming the
// point and the entity.
bool VellaroApplication::_regenerate_entity_geometry(int entity_handle, int control_point_index,
                                                     const Eigen::Vector3d& position)
{
    // Built outside the guard because the body and the error handler both use these texts.
    const std::string h = std::to_string(entity_handle);
    const std::string point = "Control point " + std::to_string(control_point_index) + " of entity " + h;
    return guarded::run_guarded<bool>(
        [&] {
            // The handle may be stale, for instance when the entity was deleted after the move was
            // reported, so it is looked up before anything is changed.
            if (entity_lifecycle_manager == nullptr || entity_lifecycle_manager->get_entity(entity_handle) == nullptr) {
                debug_error("kernel", "Entity " + h + " not found");
                log_message("⚠️ " + point + " was not moved: the entity is not in the model");
                return false;
            }
            // The kernel first; the record and its display follow only what the kernel took.
            if (!entity_lifecycle_manager->update_control_point(entity_handle, control_point_index, position)) {
                log_message("⚠️ " + point + " was not moved");
                return false;
            }
            debug_success("kernel", "Entity " + h + " geometry successfully regenerated");
            return true;
        },
        [&](const std::string& error) {
            debug_error("geometry", "Error regenerating entity geometry: " + error);
            guarded::write_stack_trace(error);
            log_message("❌ " + point + " was not moved: " + error);
        },
        false);
}

// --- Transformation events and modes -------------------------------------------------------------------

void VellaroApplication::on_entities_transformed(const std::vector<int>& handles)
{
    const std::string count = std::to_string(handles.size());
    debug_print("geometry", "🔄 Entities transformed: " + count);
    // The transformation has already been applied when this is called; what remains is to mark the
    // model, log the count and redraw.
    mark_model_modified();
    log_message("Transformed " + count + " entities");
    if (vtk_widget != nullptr) {
        vtk_widget->render();
    }
}

void VellaroApplication::on_transformation_started(const std::string& mode, const std::vector<int>& handles)
{
    const std::string count = std::to_string(handles.size());
    debug_print("geometry", "🚀 Transformation started: " + mode + " on " + count + " entities");
    log_message(text_format::title_case(mode) + " transformation started on " + count + " entities");
    // The toolbar takes its number from the manager's current selection and not from `handles`, so
    // it is refreshed at both the start and the end of a transformation.
    _update_transformation_toolbar_selection();
}

void VellaroApplication::on_transformation_ended(const std::string& mode, const std::vector<int>& handles)
{
    const std::string count = std::to_string(handles.size());
    debug_print("geometry", "🏁 Transformation ended: " + mode + " on " + count + " entities");
    log_message(text_format::title_case(mode) + " transformation completed on " + count + " entities");
    _update_transformation_toolbar_selection();
}

void VellaroApplication::_update_transformation_toolbar_selection()
{
    // Both the toolbar and the manager may be absent; without either there is nothing to show or
    // nothing to count.
    if (transformation_toolbar == nullptr || entity_transformation_manager == nullptr) {
        return;
    }
    transformation_toolbar->update_selection_count(
        static_cast<int>(entity_transformation_manager->selected_entities.size()));
}

// Common frame of the mode and selection commands below. The success line is logged only after
// `command` has returned without throwing; an exception is logged behind `failure_prefix` instead,
// and the result is then false.
bool VellaroApplication::run_transformation_command(const std::string& success_line, const std::string& failure_prefix,
                                                    const std::function<void(EntityTransformationManager&)>& command)
{
    return guarded::run_guarded<bool>(
        [&] {
            if (entity_transformation_manager == nullptr) {
                log_message("⚠️ Entity transformation system not available");
                return false;
            }
            // Passed as a reference after the null check, so the commands need no check of their
            // own.
            command(*entity_transformation_manager);
            log_message(success_line);
            return true;
        },
        [&](const std::string& error) { log_message(failure_prefix + error); }, false);
}

bool VellaroApplication::set_move_mode()
{
    return run_transformation_command("🔧 Move mode activated - select entities to transform", "❌ Move mode error: ",
                                      [](EntityTransformationManager& manager) { manager.set_transformation_mode("move"); });
}

bool VellaroApplication::set_rotate_mode()
{
    return run_transformation_command("🔧 Rotate mode activated - select entities to transform",
                                      "❌ Rotate mode error: ", [](EntityTransformationManager& manager) {
                                          // The mode is chosen by its name as a string, so the
                                          // compiler will not catch a misspelling here or in the
                                          // move and scale commands.
                                          manager.set_transformation_mode("rotate");
                                      });
}

bool VellaroApplication::set_scale_mode()
{
    return run_transformation_command("🔧 Scale mode activated - select entities to transform", "❌ Scale mode error: ",
                                      [](EntityTransformationManager& manager) { manager.set_transformation_mode("scale"); });
}

bool VellaroApplication::clear_transformation_mode()
{
    return run_transformation_command("🔧 Transformation mode cleared", "❌ Clear transformation mode error: ",
                                      [](EntityTransformationManager& manager) {
                                          // An empty optional stands for no mode at all, as
                                          // distinct from any mode name.
                                          manager.set_transformation_mode(std::nullopt);
                                      });
}

bool VellaroApplication::cancel_transformation()
{
    return run_transformation_command("↶ Transformation cancelled - positions restored",
                                      "❌ Cancel transformation error: ",
                                      [](EntityTransformationManager& manager) { manager.cancel_transformation(); });
}

// Clears the selection held by the transformation manager, which is the one the toolbar counts.
// The `selection_manager` released in `clear_all` is a separate object and is not touched here.
bool VellaroApplication::clear_entity_selection()
{
    return run_transformation_command("🧹 Entity selection cleared", "❌ Clear selection error: ",
                                      [](EntityTransformationManager& manager) { manager.clear_selection(); });
}
