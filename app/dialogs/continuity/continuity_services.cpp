/*
 * Lists surfaces for the continuity dialogs, moves surfaces into and out of the model, and reads
 * seams, errors and curves from the kernel. register_surface makes a kernel surface part of the
 * model and discard_surface takes it out again. kernel_curves and delete_curves_made_since belong
 * around a kernel call: take the snapshot first, then delete what the call added.
 */
#include "dialogs/continuity/continuity_services.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/surface_curves/dialog_services.h"
#include "entities/entity_lifecycle_manager.h"

#include <QComboBox>

#include <algorithm>
#include <array>
#include <numbers>
#include <cctype>

namespace continuity_dialogs {

bool is_listed_surface_type(const std::string& type)
{
    std::string lower = type;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Curves are ruled out first, because a type such as "bspline_curve" would also pass the
    // "bspline" test below.
    if (lower.find("curve") != std::string::npos) {
        return false;
    }
    return lower.find("surface") != std::string::npos || lower.find("bspline") != std::string::npos ||
           lower.find("patch") != std::string::npos;
}

void fill_surface_lists(VellaroApplication* cad_app, std::initializer_list<QComboBox*> lists)
{
    for (QComboBox* list : lists) {
        list->clear();
    }
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (!is_listed_surface_type(entity.type)) {
            continue;
        }
        const QString name =
            entity.name.empty() ? QString("Surface %1").arg(handle) : QString::fromStdString(entity.name);
        // Each surface goes into all the lists in the same pass, so a given row means the same
        // surface in each of them.
        for (QComboBox* list : lists) {
            list->addItem(QString("%1 (Handle: %2)").arg(name).arg(handle), handle);
        }
    }
    for (QComboBox* list : lists) {
        if (list->count() == 0) {
            list->addItem("No surfaces available");
        }
    }
}

bool register_surface(VellaroApplication* cad_app, SafeTolvane& kernel, int handle)
{
    if (cad_app == nullptr) {
        return true;
    }
    // A missing registry counts as a refusal, so the kernel surface is deleted in that case too.
    if (cad_app->entity_lifecycle_manager == nullptr || !cad_app->entity_lifecycle_manager->on_entity_created(handle)) {
        kernel.delete_surface(handle);
        return false;
    }
    cad_app->update_viewport();
    cad_app->update_entity_browser();
    return true;
}

void discard_surface(VellaroApplication* cad_app, SafeTolvane& kernel, int handle)
{
    // The registry entry goes before the kernel surface, and a surface that was never registered
    // skips this step.
    if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr &&
        cad_app->entity_lifecycle_manager->entities.contains(handle)) {
        cad_app->entity_lifecycle_manager->delete_entity(handle);
    }
    kernel.delete_surface(handle);
}

int stitching_boundary(int listed_boundary)
{
    // Indexed by the list number: "U Min" (0) becomes 2 and "V Max" (3) becomes 1. Numbers out of
    // range are clamped, so −1 is treated as 0.
    constexpr std::array<int, 4> numbers = {2, 3, 0, 1};
    return numbers[std::size_t(std::clamp(listed_boundary, 0, 3))];
}

std::optional<SeamMeasure> measure_seam(const SafeTolvane& kernel, int surface1, int boundary1, int surface2,
                                        int boundary2, double position_tolerance, double angular_tolerance)
{
    return kernel.verify_stitching_quality(surface1, stitching_boundary(boundary1), surface2,
                                           stitching_boundary(boundary2), position_tolerance, angular_tolerance);
}

QString seam_text(const std::optional<SeamMeasure>& seam)
{
    if (!seam) {
        return "not available";
    }
    const auto figure = [](double value) { return QString::number(value, 'g', 6); };
    // The angle arrives in radians and is shown in degrees: 0.01 reads as 0.572958.
    return QString("gap %1, normal angle %2°, curvature jump %3")
        .arg(figure(seam->gap), figure(seam->angle * 180.0 / std::numbers::pi), figure(seam->curvature));
}

QString binding_failure(const SafeTolvane& kernel)
{
    if (!kernel.library()) {
        return "no kernel library is loaded";
    }
    const std::string reason = kernel.last_kernel_error();
    return reason.empty() ? QString("the kernel gave no reason") : QString::fromStdString(reason);
}

std::set<int> kernel_curves(SafeTolvane& kernel)
{
    const int count = kernel.get_curves_count();
    // A negative count is taken as zero, so −1 asks for up to 16 handles and 5 for up to 21.
    const std::vector<int> handles = kernel.get_all_curves(std::max(count, 0) + 16);
    return {handles.begin(), handles.end()};
}

void delete_curves_made_since(SafeTolvane& kernel, const std::set<int>& before)
{
    // The loop runs over a separate set of handles, so deleting curves does not disturb it.
    for (const int handle : kernel_curves(kernel)) {
        if (!before.contains(handle)) {
            kernel.delete_curve(handle);
        }
    }
}

} // namespace continuity_dialogs
