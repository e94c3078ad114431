// What the right panel's controls and its tree's context menu do to the selected entity: its
// name, appearance, display aids, and the per-entity actions with their confirmations.
#include "gui/professional_right_panel.h"

#include "support/cad_entities.h"
#include "support/debug_config.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTreeWidget>

#include <vtkActor.h>
#include <vtkProperty.h>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// Picks the word for a check box state in log and warning texts. Anything but Qt::Unchecked counts
// as on, so a partly checked box does too. The handlers below use the same test for their own
// flags, which keeps the text in step with the action.
std::string on_off(int state, const char* on, const char* off)
{
    return state != Qt::Unchecked ? on : off;
}

} // namespace

// Looks up the main actor of the selected entity under its plain handle, such as "7"; overlays are
// kept under the handle plus a suffix, such as "7_control_points", and are not found here. Null
// means no registry, no selection or nothing drawn. The raw pointer holds no reference of its own,
// so callers use it at once and do not store it.
vtkActor* ProfessionalRightPanel::current_actor() const
{
    if (entity_manager == nullptr || !current_handle) {
        return nullptr;
    }
    const auto actors = entity_manager->actors_for(std::to_string(*current_handle));
    return actors.empty() ? nullptr : actors.front().Get();
}

// Redraws the 3D view if the registry has one. Property changes on an actor become visible with
// the next render, so the appearance handlers call this last.
void ProfessionalRightPanel::render_view() const
{
    if (entity_manager != nullptr && entity_manager->vtk_widget != nullptr) {
        entity_manager->vtk_widget->render();
    }
}

// Writes the edited name to the registry, then rebuilds the tree and selects the entity again. It
// does nothing when no entity is shown.
void ProfessionalRightPanel::update_entity_name()
{
    const VellaroSafeEntity* record = current_entity();
    if (record == nullptr) {
        return;
    }
    const std::string name = entity_name_edit->text().toStdString();
    // An unchanged name stops here, which spares the registry write and the full rebuild of the
    // tree.
    if (name == record->name) {
        return;
    }
    // The handle is copied out because it is still needed after the registry update and the
    // rebuild, when the record pointer is no longer read.
    const int handle = record->handle;
    entity_manager->update_entity_properties(handle, name);
    // The rebuilt tree shows the new name; the renamed entity stays the one shown.
    populate_entities();
    select_entity(handle);
}

// Only announces the wish: neither the record nor an actor is changed here, so the effect depends
// on whoever receives entity_visibility_changed. Without a shown entity nothing is emitted.
void ProfessionalRightPanel::update_visibility(int state)
{
    if (const VellaroSafeEntity* record = current_entity()) {
        emit entity_visibility_changed(record->handle, state != Qt::Unchecked);
    }
}

void ProfessionalRightPanel::update_wireframe_mode(int state)
{
    VellaroSafeEntity* record = current_record();
    if (record == nullptr) {
        return;
    }
    debug_print("kernel", "Wireframe mode " + on_off(state, "enabled", "disabled") + " for entity " +
                              std::to_string(record->handle));
    // The choice is stored before the actor is looked up, so it is kept even for an entity with
    // nothing drawn. update_properties_display reads the same flag back when the entity is shown
    // again.
    record->render_properties.show_wireframe = state != Qt::Unchecked;
    if (vtkActor* actor = current_actor()) {
        if (record->render_properties.show_wireframe) {
            actor->GetProperty()->SetRepresentationToWireframe();
        } else {
            actor->GetProperty()->SetRepresentationToSurface();
        }
        render_view();
    }
}

// Works like update_wireframe_mode: the record takes the flag first, then the actor, if there is
// one, follows it and the view is redrawn.
void ProfessionalRightPanel::update_edges_display(int state)
{
    VellaroSafeEntity* record = current_record();
    if (record == nullptr) {
        return;
    }
    debug_print("kernel", "Edges display " + on_off(state, "enabled", "disabled") + " for entity " +
                              std::to_string(record->handle));
    record->render_properties.show_edges = state != Qt::Unchecked;
    if (vtkActor* actor = current_actor()) {
        actor->GetProperty()->SetEdgeVisibility(record->render_properties.show_edges);
        // The dark grey is set on each call, also when edges are switched off, where it has no
        // visible effect until they are shown again.
        actor->GetProperty()->SetEdgeColor(0.2, 0.2, 0.2);
        render_view();
    }
}

// Has two scopes: with an entity shown it acts on that one alone, otherwise on each registered
// entity that has control points.
void ProfessionalRightPanel::update_control_points_visibility(int state)
{
    if (entity_manager == nullptr) {
        debug_warn("geometry", "No entity manager available for control points visibility");
        return;
    }
    const bool on = state != Qt::Unchecked;
    if (const VellaroSafeEntity* record = current_entity()) {
        const int handle = record->handle;
        debug_print("kernel", "Control points " + on_off(state, "shown", "hidden") + " for entity " +
                                  std::to_string(handle));
        entity_manager->set_control_points_visibility(handle, on);
        // The box shows what is drawn: an entity without control points shows none.
        const bool drawn = !entity_manager->actors_for(std::to_string(handle) + "_control_points").empty();
        // Set quietly because this runs inside the box's own handler; an ordinary setChecked with
        // a different value would emit a signal and start the handler again.
        set_quietly(control_points_checkbox, drawn);
        return;
    }
    debug_print("geometry", "Control points " + on_off(state, "shown", "hidden") + " for all entities");
    // The handles are gathered first and switched in a second loop, so the walk over the
    // registry's entities is finished before any call that might change them.
    std::vector<int> parametric;
    for (const auto& [handle, record] : entity_manager->entities) {
        if (record.has_control_points()) {
            parametric.push_back(handle);
        }
    }
    for (const int handle : parametric) {
        entity_manager->set_control_points_visibility(handle, on);
    }
    debug_success("geometry", on ? "Showed control points for all entities" : "Hidden control points for all entities");
}

// Asks the registry to show or hide the normal, then sets the box from the outcome. With nothing
// to act on, the box goes back to unchecked.
void ProfessionalRightPanel::update_surface_normal_visibility(int state)
{
    const VellaroSafeEntity* record = current_entity();
    if (entity_manager == nullptr || record == nullptr) {
        set_quietly(show_normal_checkbox, false);
        return;
    }
    const int handle = record->handle;
    if (!entity_manager->update_surface_normal_visibility(handle, state != Qt::Unchecked)) {
        debug_warn("surface", "The normal of entity " + std::to_string(handle) + " could not be " +
                                  on_off(state, "shown", "hidden"));
    }
    // The box shows what the registry drew, not what was asked for.
    const VellaroSafeEntity* after = entity_manager->get_entity(handle);
    set_quietly(show_normal_checkbox, after != nullptr && after->show_normal);
}

// Shows or hides the NURBS overlay of the selected entity. The steps run in order: find the
// entity, read the tolerance, then hide, or rebuild if needed and show. Once the tolerance has
// been read, each way out sets the box from what is actually drawn.
void ProfessionalRightPanel::update_nurbs_visibility(int state)
{
    const bool on = state != Qt::Unchecked;
    if (entity_manager == nullptr) {
        debug_warn("curve", "No entity manager available for NURBS visibility");
        set_quietly(show_nurbs_checkbox, false);
        return;
    }
    const VellaroSafeEntity* record = current_entity();
    if (record == nullptr) {
        // Switching off without a selection needs no message and no correction, since the box is
        // already unchecked.
        if (on) {
            debug_warn("curve", "Please select an entity first to show its NURBS representation");
            set_quietly(show_nurbs_checkbox, false);
        }
        return;
    }
    const int handle = record->handle;
    const std::string overlay_key = std::to_string(handle) + "_nurbs_representation";
    // Queries the registry afresh on each call, so it has to be called after the show or hide
    // whose result the box is to reflect.
    const auto drawn = [&] { return !entity_manager->actors_for(overlay_key).empty(); };
    bool parsed = false;
    double tolerance = nurbs_tolerance_input->text().toDouble(&parsed);
    // Text that is not a number, as well as "nan" or "inf", is replaced by 1e-6 in the field too,
    // and the work goes on. A readable value of zero or below, such as "-1", is refused instead
    // and ends the call.
    if (!parsed || !std::isfinite(tolerance)) {
        debug_warn("geometry", "Invalid tolerance value. Using default 1e-6");
        tolerance = 1e-6;
        nurbs_tolerance_input->setText("1e-6");
    } else if (tolerance <= 0.0) {
        debug_warn("geometry", "Tolerance must be positive");
        set_quietly(show_nurbs_checkbox, drawn());
        return;
    }
    if (!on) {
        debug_print("kernel", "Hiding NURBS representation for " + record->type + " " + std::to_string(handle));
        entity_manager->hide_nurbs_representation(handle);
        set_quietly(show_nurbs_checkbox, drawn());
        return;
    }
    debug_print("kernel", "🔄 Showing NURBS representation for " + record->type + " " + std::to_string(handle) +
                              " with tolerance " + text_format::format_real(tolerance));
    // The order of the two tests matters: a cached representation skips the rebuild altogether.
    // Only a rebuild that was needed and failed prevents the overlay from being shown.
    if (!_check_nurbs_cached(handle) && !entity_manager->rebuild_geometry_with_tolerance(handle, tolerance)) {
        debug_warn("ui", "Failed to rebuild geometry with tolerance " + text_format::format_real(tolerance));
    } else {
        entity_manager->show_nurbs_representation(handle, tolerance);
    }
    set_quietly(show_nurbs_checkbox, drawn());
}

// Tells whether the rebuild can be skipped. The handle argument is unused: the answer comes from
// the shown entity's record, which is also where update_nurbs_visibility takes its handle from.
bool ProfessionalRightPanel::_check_nurbs_cached(int) const
{
    const VellaroSafeEntity* record = current_entity();
    if (record == nullptr || !record->properties.is_object()) {
        return false;
    }
    const Json& properties = record->properties;
    // The key is tested before it is read, because indexing a const JSON object needs the key to
    // exist. A flag that is missing or not true does not settle the matter; a non-null
    // "nurbs_representation" still counts as cached.
    if (properties.contains("nurbs_cached") && properties["nurbs_cached"] == true) {
        return true;
    }
    return properties.contains("nurbs_representation") && !properties["nurbs_representation"].is_null();
}

void ProfessionalRightPanel::update_opacity(int value)
{
    // The label follows the slider even when no entity is shown, so it is written before the
    // record is looked up.
    opacity_label->setText(QString::number(value) + "%");
    VellaroSafeEntity* record = current_record();
    if (record == nullptr) {
        return;
    }
    // The slider works in percent, the record and the actor in fractions: 35 is shown as "35%" and
    // stored as 0.35.
    record->render_properties.opacity = value / 100.0;
    if (vtkActor* actor = current_actor()) {
        actor->GetProperty()->SetOpacity(record->render_properties.opacity);
        render_view();
    }
}

// Offers the record's colour as the starting point and stores the chosen one in the record before
// painting the actor. Components are fractions from 0 to 1 on both sides, so no scaling is needed.
// Cancelling leaves record and actor as they were.
void ProfessionalRightPanel::choose_color()
{
    VellaroSafeEntity* record = current_record();
    if (record == nullptr) {
        return;
    }
    const Color& old = record->render_properties.color;
    const QColor chosen = pick_color(QColor::fromRgbF(static_cast<float>(old[0]), static_cast<float>(old[1]),
                                                      static_cast<float>(old[2])));
    if (!chosen.isValid()) {
        return;
    }
    record->render_properties.color = {chosen.redF(), chosen.greenF(), chosen.blueF()};
    if (vtkActor* actor = current_actor()) {
        actor->GetProperty()->SetColor(record->render_properties.color.data());
        render_view();
    }
}

// --- Context menu -------------------------------------------------------------------------------

void ProfessionalRightPanel::show_context_menu(const QPoint& position)
{
    // The position is in viewport coordinates, as itemAt expects, so the menu is also placed
    // through the viewport's mapping.
    QTreeWidgetItem* item = entity_tree->itemAt(position);
    if (item == nullptr) {
        return;
    }
    const QVariant data = item->data(0, Qt::UserRole);
    // Only rows that carry an int handle get a menu; other rows are passed over.
    if (data.userType() != QMetaType::Int) {
        return;
    }
    // The menu lives on the stack: exec blocks until it closes, and the chosen action runs before
    // the menu is destroyed.
    QMenu menu(this);
    if (fill_context_menu(menu, data.toInt())) {
        menu.exec(entity_tree->viewport()->mapToGlobal(position));
    }
}

bool ProfessionalRightPanel::fill_context_menu(QMenu& menu, int handle)
{
    // The handle must be both listed in the tree and still held by the registry. The checks come
    // before the first addAction, which is what leaves the menu untouched on false.
    if (!entities_cache.contains(handle) || entity_manager == nullptr) {
        return false;
    }
    const VellaroSafeEntity* record = entity_manager->get_entity(handle);
    if (record == nullptr) {
        return false;
    }
    const std::string kind = lower_case(record->type);
    // Matching is by substring on the lower-cased type, and "curve" is tried first, so a type
    // containing both words gets the curve entries.
    if (kind.find("curve") != std::string::npos) {
        const bool shown = record->show_direction;
        // The lambda captures the state seen when the menu was filled and asks for the opposite,
        // so the action does what its label says.
        menu.addAction(QString::fromUtf8(shown ? "🧭 Hide Direction" : "🧭 Show Direction"), this,
                       [this, handle, shown] { toggle_curve_direction_visibility(handle, !shown); });
        // Reversal is left out for curve types whose name also contains "circle"; they still get
        // the direction entry.
        if (kind.find("circle") == std::string::npos) {
            menu.addAction(QString::fromUtf8("↩️ Reverse Direction"), this, [this, handle] { reverse_direction(handle); });
        }
        menu.addSeparator();
    } else if (kind.find("surface") != std::string::npos) {
        const bool shown = record->show_uv_directions;
        menu.addAction(QString::fromUtf8(shown ? "🧭 Hide U/V Directions" : "🧭 Show U/V Directions"), this,
                       [this, handle, shown] { toggle_surface_uv_directions_visibility(handle, !shown); });
        menu.addSeparator();
    }
    menu.addAction(QString::fromUtf8("📋 Properties"), this, [this, handle] { show_entity_properties(handle); });
    menu.addAction(QString::fromUtf8("🗑️ Delete"), this, [this, handle] { delete_entity(handle); });
    return true;
}

void ProfessionalRightPanel::toggle_curve_direction_visibility(int handle, bool visible)
{
    switch_direction_aid(handle, visible, false);
}

void ProfessionalRightPanel::toggle_surface_uv_directions_visibility(int handle, bool visible)
{
    switch_direction_aid(handle, visible, true);
}

// Shared by the curve and surface toggles; `surface` picks both the registry call and the wording.
// A refused hide of a surface's frame with handle 12 reads "The U/V directions of entity 12 could
// not be hidden."
void ProfessionalRightPanel::switch_direction_aid(int handle, bool shown, bool surface)
{
    if (entity_manager == nullptr) {
        return;
    }
    const bool done = surface ? entity_manager->update_surface_uv_directions_visibility(handle, shown)
                              : entity_manager->update_curve_direction_visibility(handle, shown);
    const std::string aid = surface ? "U/V directions" : "direction";
    if (done) {
        debug_success("geometry", std::string(shown ? "Showed " : "Hid ") + aid + " of entity " + std::to_string(handle));
    } else {
        show_warning(QString::fromStdString(surface ? "U/V Directions" : "Direction"),
                     QString::fromStdString("The " + aid + " of entity " + std::to_string(handle) + " could not be " +
                                            (shown ? "shown" : "hidden") + "."));
    }
}

// Asks for confirmation before the kernel is touched; declining leaves the curve as it is.
void ProfessionalRightPanel::reverse_direction(int handle)
{
    if (entity_manager == nullptr) {
        return;
    }
    const VellaroSafeEntity* record = entity_manager->get_entity(handle);
    if (record == nullptr) {
        debug_error("kernel", "Entity " + std::to_string(handle) + " not found for direction reversal");
        return;
    }
    if (!ask_question("Reverse Curve Direction",
                      QString::fromStdString("Are you sure you want to reverse the direction of " + record->name +
                                             "?\n\nThis will change the curve's start and end points."))) {
        return;
    }
    if (entity_manager->reverse_curve_direction(handle)) {
        debug_success("curve", "↩️ Reversed the direction of curve " + std::to_string(handle));
        // The pages are refreshed only if they show this very curve, since the menu may act on
        // another one. An empty current_handle compares unequal to any handle. The record is
        // fetched anew so the pages show the state after the reversal.
        if (current_handle == handle) {
            update_properties_display(entity_manager->get_entity(handle));
        }
    } else {
        show_warning("Error", "Failed to reverse direction of curve " + QString::number(handle));
    }
}

void ProfessionalRightPanel::show_entity_properties(int handle)
{
    if (!entities_cache.contains(handle) || entity_manager == nullptr) {
        return;
    }
    if (const VellaroSafeEntity* record = entity_manager->get_entity(handle)) {
        debug_print("kernel", "📋 Showing properties for entity " + std::to_string(handle) + ": " + record->name);
        // Selecting comes first, then the first tab is brought to the front.
        select_entity(handle);
        properties_tabs->setCurrentIndex(0);
    }
}

// Deletes after confirmation, provided the tree lists the handle and the registry holds it. The
// tree, entities_cache and current_handle are not changed in this method itself.
void ProfessionalRightPanel::delete_entity(int handle)
{
    if (entity_manager == nullptr || !entities_cache.contains(handle)) {
        return;
    }
    const VellaroSafeEntity* record = entity_manager->get_entity(handle);
    if (record == nullptr) {
        return;
    }
    if (!ask_question("Delete Entity",
                      QString::fromStdString("Are you sure you want to delete " + record->name + "?"))) {
        return;
    }
    if (entity_manager->delete_entity(handle)) {
        debug_print("kernel", "🗑️ Deleted entity " + std::to_string(handle));
    } else {
        show_warning("Delete Failed", "Failed to delete entity " + QString::number(handle));
    }
}
