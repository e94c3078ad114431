// View commands: named camera positions, fit and zoom, the refresh slots and the control points
// of the whole model.
#include "core/application.h"

#include "support/debug_config.h"
#include "support/guarded.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using debug_config::debug_print;

// An unknown name returns false with no message and leaves the camera alone; set_view adds the
// warning.
bool VellaroApplication::show_named_view(const std::string& view_name)
{
    // Built once, on the first call. Names must match exactly: "top" is found, "Top" is not. The
    // front view stands on the negative y axis, which puts positive x on the right.
    static const std::map<std::string, std::array<double, 3>> positions = {
        {"iso", {8, 6, 10}},   {"top", {0, 0, 10}},   {"front", {0, -10, 0}}, {"right", {10, 0, 0}},
        {"left", {-10, 0, 0}}, {"back", {0, 10, 0}}, {"bottom", {0, 0, -10}},
    };
    const auto found = positions.find(view_name);
    if (found == positions.end()) {
        return false;
    }
    const auto& [x, y, z] = found->second;
    vtk_widget->place_camera(x, y, z);
    vtk_widget->render();
    log_message("👁️ Set " + view_name + " view");
    return true;
}

bool VellaroApplication::set_view(const Json& view_name)
{
    // Checked first because get<std::string> throws on any other JSON type. An empty string passes
    // this test and ends as an unknown view.
    if (!view_name.is_string()) {
        log_message("⚠️ No view name given");
        return false;
    }
    const std::string name = view_name.get<std::string>();
    if (!show_named_view(name)) {
        log_message("⚠️ Unknown view: " + name);
        return false;
    }
    return true;
}

namespace {

// A camera that once framed something unmeasurable (coordinates near the largest double) keeps
// infinite or undefined values that fitting alone never clears.
bool camera_is_usable(vtkCamera& camera)
{
    // Each getter returns a pointer to three doubles; one infinite or undefined component among
    // the nine is enough to reject the camera.
    const double* values[] = {camera.GetPosition(), camera.GetFocalPoint(), camera.GetViewUp()};
    for (const double* value : values) {
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(value[k])) {
                return false;
            }
        }
    }
    // At distance zero the position and the focal point coincide, which leaves no viewing
    // direction.
    return std::isfinite(camera.GetDistance()) && camera.GetDistance() > 0.0;
}

} // namespace

bool VellaroApplication::fit_all_view()
{
    // This has to come before ResetCamera, which keeps the current viewing direction and so needs
    // a valid one. The replacement is the position of the "iso" view.
    if (!camera_is_usable(*vtk_widget->renderer()->GetActiveCamera())) {
        vtk_widget->place_camera(8.0, 6.0, 10.0);
    }
    vtk_widget->renderer()->ResetCamera();
    vtk_widget->render();
    log_message("🔍 Fit all view");
    return true;
}

bool VellaroApplication::zoom_in()
{
    // Zoom leaves the camera where it is. With a perspective camera it divides the view angle: 30
    // degrees become 25.
    vtk_widget->renderer()->GetActiveCamera()->Zoom(1.2);
    vtk_widget->render();
    log_message("🔍 Zoomed in");
    return true;
}

bool VellaroApplication::zoom_out()
{
    // One step in and one step out multiply to 1.2 × 0.8 = 0.96, not 1, so the pair ends slightly
    // wider than it began.
    vtk_widget->renderer()->GetActiveCamera()->Zoom(0.8);
    vtk_widget->render();
    log_message("🔍 Zoomed out");
    return true;
}

bool VellaroApplication::zoom_extents()
{
    // The fit writes its own log line, so this command leaves two.
    fit_all_view();
    log_message("✅ Zoomed to extents");
    return true;
}

// --- Refresh slots ---------------------------------------------------------------------------------

void VellaroApplication::on_entity_registered(int handle, const std::string& entity_type)
{
    debug_print("kernel", "📝 Entity registered: " + entity_type + " with handle " + std::to_string(handle));
    // Entities built by a load may be announced here too, which is why document_matches_model
    // settles the modified flag after the load has finished.
    mark_model_modified();
}

void VellaroApplication::on_viewport_refresh()
{
    // The slot may run without a viewport; the debug line is written either way.
    if (vtk_widget != nullptr) {
        vtk_widget->render();
    }
    debug_print("geometry", "🔄 Viewport refreshed");
}

void VellaroApplication::update_viewport()
{
    on_viewport_refresh();
}

void VellaroApplication::update_entity_browser()
{
    // The model tree follows the registry's own signals; nothing needs pushing here.
    debug_print("geometry", "🔄 Entity browser update requested");
}

bool VellaroApplication::toggle_all_control_points()
{
    const auto log = [this](const std::string& line) { log_message(line); };
    return guarded::run_command(log, "toggle_control_polygons", "❌ Control points toggle error: ", [this] {
        const auto& entities = entity_lifecycle_manager->entities;
        // Counted first, so that a model without control points is refused instead of reported as
        // "hidden for 0 entities".
        const auto with_points = std::count_if(entities.begin(), entities.end(),
                                               [](const auto& entry) { return entry.second.has_control_points(); });
        if (with_points == 0) {
            log_message("⚠️ No entity has control points to show");
            // The reason goes to the dispatcher as well as to the log.
            dispatcher_.note_failure("no entity has control points to show");
            return false;
        }
        // A mixed state counts as "show": with two entities showing their points and one not, this
        // call shows all three and the next hides them.
        const bool show = std::any_of(entities.begin(), entities.end(), [](const auto& entry) {
            return entry.second.has_control_points() && !entry.second.show_control_points;
        });
        if (show) {
            entity_lifecycle_manager->show_all_control_points();
        } else {
            entity_lifecycle_manager->hide_all_control_points();
        }
        // The number covers every entity that has control points, including those already in the
        // requested state.
        log_message(std::string(show ? "👁️ Control points shown for " : "👁️ Control points hidden for ") +
                    std::to_string(with_points) + " entities");
        return true;
    });
}
