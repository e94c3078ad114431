// View commands: named camera positions, fit and zoom.
#include "core/application.h"

#include "gui/enhanced_vtk_widget.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <array>
#include <cmath>
#include <map>

bool VellaroApplication::show_named_view(const std::string& view_name)
{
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
    const double* values[] = {camera.GetPosition(), camera.GetFocalPoint(), camera.GetViewUp()};
    for (const double* value : values) {
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(value[k])) {
                return false;
            }
        }
    }
    return std::isfinite(camera.GetDistance()) && camera.GetDistance() > 0.0;
}

} // namespace

bool VellaroApplication::fit_all_view()
{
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
    vtk_widget->renderer()->GetActiveCamera()->Zoom(1.2);
    vtk_widget->render();
    log_message("🔍 Zoomed in");
    return true;
}

bool VellaroApplication::zoom_out()
{
    vtk_widget->renderer()->GetActiveCamera()->Zoom(0.8);
    vtk_widget->render();
    log_message("🔍 Zoomed out");
    return true;
}

bool VellaroApplication::zoom_extents()
{
    fit_all_view();
    log_message("✅ Zoomed to extents");
    return true;
}
