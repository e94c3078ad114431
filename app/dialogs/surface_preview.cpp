/*
 * Draws a temporary kernel surface as an orange, see-through actor and owns both until the next
 * show or discard.
 */
#include "dialogs/surface_preview.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/enhanced_vtk_widget.h"

bool SurfacePreview::show(int surface, int resolution)
{
    discard();
    // Ownership is taken before the checks below, so a surface that cannot be drawn is still
    // discarded later.
    handle_ = surface;
    if (app_ == nullptr || app_->vtk_widget == nullptr) {
        return false;
    }
    const auto mesh = kernel_->get_surface_tessellation(surface, resolution);
    if (!mesh || mesh->triangles.rows() == 0) {
        return false;
    }
    EntityRenderProperties look;
    look.color = {1.0, 0.6, 0.2};
    look.opacity = 0.6;
    actor_ = VTKGeometryFactory::create_surface_from_mesh(*mesh, look);
    actor_->PickableOff();
    app_->vtk_widget->add_temporary_actor(actor_);
    return true;
}

void SurfacePreview::discard()
{
    if (actor_ != nullptr && app_ != nullptr && app_->vtk_widget != nullptr) {
        app_->vtk_widget->remove_temporary_actor(actor_);
    }
    actor_ = nullptr;
    // Clearing the handle makes a second discard, such as the destructor's, do nothing.
    if (handle_) {
        kernel_->discard_surface(*handle_);
        handle_.reset();
    }
}
