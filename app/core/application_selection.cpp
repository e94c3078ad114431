// The application's selection and picking names, handed on to the selection manager it owns.
#include "core/application.h"

// The callback is taken by value and moved on, so this object keeps no copy of it. The same holds
// for surface and point picking.
void VellaroApplication::start_curve_picking_mode(QObject* dialog, SelectionManager::EntityPickCallback callback)
{
    selection_manager->start_curve_picking_mode(dialog, std::move(callback));
}

void VellaroApplication::stop_curve_picking_mode()
{
    selection_manager->stop_curve_picking_mode();
}

void VellaroApplication::start_surface_picking_mode(QObject* dialog, SelectionManager::EntityPickCallback callback)
{
    selection_manager->start_surface_picking_mode(dialog, std::move(callback));
}

void VellaroApplication::stop_surface_picking_mode()
{
    selection_manager->stop_surface_picking_mode();
}

// Point picking has a callback type of its own, while curve and surface picking share
// EntityPickCallback.
void VellaroApplication::start_point_picking_mode(QObject* dialog, SelectionManager::PointPickCallback callback)
{
    selection_manager->start_point_picking_mode(dialog, std::move(callback));
}

void VellaroApplication::stop_point_picking_mode()
{
    selection_manager->stop_point_picking_mode();
}

// The vector holds bare pointers to const entities: callers may read them but do not own them.
std::vector<const VellaroSafeEntity*> VellaroApplication::get_selected_curves()
{
    return selection_manager->get_selected_curves();
}

std::vector<const VellaroSafeEntity*> VellaroApplication::get_selected_surfaces()
{
    return selection_manager->get_selected_surfaces();
}

// The panel names entities by handle, not by pointer; the handle is passed on without a check
// here.
void VellaroApplication::on_panel_entity_selected(int handle)
{
    selection_manager->on_panel_entity_selected(handle);
}

void VellaroApplication::on_panel_entities_selected(const std::vector<int>& handles)
{
    selection_manager->on_panel_entities_selected(handles);
}

void VellaroApplication::on_panel_visibility_changed(int handle, bool visible)
{
    selection_manager->on_panel_visibility_changed(handle, visible);
}

// The manager's result is returned unchanged, as in the three commands below, so success is
// decided there.
bool VellaroApplication::select_all()
{
    return selection_manager->select_all();
}

bool VellaroApplication::deselect_all()
{
    return selection_manager->deselect_all();
}

bool VellaroApplication::show_all()
{
    return selection_manager->show_all();
}

// No confirmation is asked and no log line is written at this level.
bool VellaroApplication::delete_selected()
{
    return selection_manager->delete_selected();
}

// The JSON is passed on unread, so its shape is not checked here.
void VellaroApplication::on_control_points_selected(const Json& selection)
{
    selection_manager->on_control_points_selected(selection);
}
