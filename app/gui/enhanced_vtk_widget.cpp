#include "gui/enhanced_vtk_widget.h"

#include "support/debug_config.h"
#include "entities/actor_tags.h"
#include "gui/control_point_interactor_style.h"
#include "entities/renderer_props.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkObject.h>
#include <vtkPointPicker.h>
#include <vtkPropPicker.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWorldPointPicker.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

using debug_config::debug_error;
using debug_config::debug_print;

namespace {

constexpr double pick_tolerance = 0.02;
constexpr std::array<double, 3> highlight_colour = {1.0, 1.0, 0.0};

// Picks with one picker; the actor hit, or null.
template <typename Picker>
vtkActor* pick_with(vtkRenderer* renderer, int x, int y)
{
    auto picker = vtkSmartPointer<Picker>::New();
    if constexpr (!std::is_same_v<Picker, vtkPropPicker>) {
        picker->SetTolerance(pick_tolerance);
    }
    picker->Pick(x, y, 0.0, renderer);
    return picker->GetActor();
}

} // namespace

EnhancedVTKWidget::EnhancedVTKWidget(QWidget* parent)
    : VtkViewWidget(parent)
    , control_points(renderer())
    , control_point_drag(renderer(), control_points)
{
    vtkObject::GlobalWarningDisplayOff();
    renderer()->GradientBackgroundOn();
    renderer()->SetBackground2(0.12, 0.16, 0.25);
    renderer()->SetBackground(0.06, 0.08, 0.15);
    place_camera(8.0, 6.0, 10.0);
    auto style = vtkSmartPointer<ControlPointInteractorStyle>::New();
    style->left_press_handler = [this](int x, int y, bool ctrl, bool shift) { return on_left_click(x, y, ctrl, shift); };
    style->right_press_handler = [this] { on_right_click(); };
    style->mouse_move_handler = [this](int x, int y) { return on_mouse_move(x, y); };
    style->left_release_handler = [this] { on_left_release(); };
    style_ = style;
    interactor()->SetInteractorStyle(style);
}

void EnhancedVTKWidget::place_camera(double x, double y, double z)
{
    vtkCamera* camera = renderer()->GetActiveCamera();
    camera->SetPosition(x, y, z);
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    // +Z is up, except when looking along Z, where +Y takes its place.
    const bool along_z = x == 0.0 && y == 0.0;
    camera->SetViewUp(0.0, along_z ? 1.0 : 0.0, along_z ? 0.0 : 1.0);
    // A named view is a direction: the model stays framed as a fit would frame it, wherever it
    // lies. An empty view keeps the position about the origin.
    double bounds[6];
    renderer()->ComputeVisiblePropBounds(bounds);
    if (bounds[0] <= bounds[1] && std::isfinite(bounds[0]) && std::isfinite(bounds[1])) {
        renderer()->ResetCamera(bounds);
    }
    renderer()->ResetCameraClippingRange();
}

void EnhancedVTKWidget::render()
{
    if (frames_held_ > 0) {
        frame_wanted_ = true;
        return;
    }
    sync_selection_highlight();
    update();
}

void EnhancedVTKWidget::hold_frames()
{
    ++frames_held_;
}

void EnhancedVTKWidget::release_frames()
{
    if (frames_held_ == 0 || --frames_held_ > 0 || !frame_wanted_) {
        return;
    }
    frame_wanted_ = false;
    render();
}

void EnhancedVTKWidget::add_temporary_actor(vtkSmartPointer<vtkActor> actor)
{
    if (actor == nullptr || shows_temporary_actor(actor)) {
        return;
    }
    temporary_actors_.push_back(actor);
    renderer()->AddActor(actor);
    render();
}

void EnhancedVTKWidget::remove_temporary_actor(vtkActor* actor)
{
    const auto found = std::find(temporary_actors_.begin(), temporary_actors_.end(), actor);
    if (found == temporary_actors_.end()) {
        return;
    }
    renderer()->RemoveActor(actor);
    temporary_actors_.erase(found);
    render();
}

bool EnhancedVTKWidget::shows_temporary_actor(const vtkActor* actor) const
{
    return std::find(temporary_actors_.begin(), temporary_actors_.end(), actor) != temporary_actors_.end();
}

void EnhancedVTKWidget::report(const std::string& message) const
{
    if (user_log) {
        user_log(message);
    } else {
        debug_error("geometry", message);
    }
}

// --- Entity actors -------------------------------------------------------------------------------

void EnhancedVTKWidget::register_entity_actor(int handle, vtkSmartPointer<vtkActor> actor)
{
    restore_look(handle);
    if (const auto found = entity_actors.find(handle); found != entity_actors.end()) {
        renderer_props::remove_if_present(*renderer(), found->second);
        entity_actors.erase(found);
    }
    if (actor == nullptr) {
        report("❌ Entity " + std::to_string(handle) + " cannot be drawn");
    } else {
        // An entity drawn after a display mode was chosen wears it too, as the menu says.
        if (display_mode_) {
            apply_display_mode(*actor, *display_mode_);
        }
        entity_actors.emplace(handle, actor);
        // The registry has mostly put it in the view already.
        renderer_props::add_once(*renderer(), actor);
    }
    render();
}

void EnhancedVTKWidget::unregister_entity_actor(int handle)
{
    const auto found = entity_actors.find(handle);
    if (found == entity_actors.end()) {
        return;
    }
    restore_look(handle);
    // The registry has mostly taken it out of the view already.
    renderer_props::remove_if_present(*renderer(), found->second);
    entity_actors.erase(found);
    control_points.unregister_entity(handle);
    render();
}

std::optional<int> EnhancedVTKWidget::handle_of_actor(const vtkActor* actor) const
{
    if (actor == nullptr) {
        return std::nullopt;
    }
    for (const auto& [handle, registered] : entity_actors) {
        if (registered.GetPointer() == actor) {
            return handle;
        }
    }
    return std::nullopt;
}

// --- Control points ------------------------------------------------------------------------------

void EnhancedVTKWidget::register_control_point_actors(int entity_handle, vtkSmartPointer<vtkActor> actor)
{
    control_points.register_entity(entity_handle, std::move(actor));
    render();
}

void EnhancedVTKWidget::unregister_control_point_actors(int entity_handle)
{
    control_points.unregister_entity(entity_handle);
    render();
}

void EnhancedVTKWidget::_clear_control_point_selections()
{
    control_points.clear_selection();
}

// --- Picking ---------------------------------------------------------------------------------------

vtkActor* EnhancedVTKWidget::_pick_actor_at_position(int x, int y)
{
    // Control points have a picker of their own that tells which point was hit; the general
    // pickers, with their wide tolerance, would take a click beside a point for one.
    std::vector<vtkActor*> held;
    for (const auto& [handle, actor] : control_points.actors()) {
        if (actor->GetPickable() != 0) {
            actor->PickableOff();
            held.push_back(actor);
        }
    }
    vtkActor* picked = nullptr;
    // The prop picker reads GL buffers, so all pickers run with the view's context current.
    run_with_context([&] {
        picked = pick_with<vtkCellPicker>(renderer(), x, y);
        if (picked == nullptr) {
            picked = pick_with<vtkPropPicker>(renderer(), x, y);
        }
        if (picked == nullptr) {
            picked = pick_with<vtkPointPicker>(renderer(), x, y);
        }
    });
    for (vtkActor* actor : held) {
        actor->PickableOn();
    }
    return picked;
}

std::optional<Eigen::Vector3d> EnhancedVTKWidget::_screen_to_world(int x, int y)
{
    Eigen::Vector3d position;
    run_with_context([&] {
        auto picker = vtkSmartPointer<vtkWorldPointPicker>::New();
        picker->Pick(x, y, 0.0, renderer());
        picker->GetPickPosition(position.data());
    });
    return position;
}

bool EnhancedVTKWidget::serve_picking_modes(int x, int y)
{
    if (point_picking_mode && point_picking_callback) {
        if (const auto position = _screen_to_world(x, y)) {
            point_picking_callback(position->x(), position->y(), position->z());
        }
        return true;
    }
    // A click on an actor goes to the armed mode, which decides whether it is what it wants; a
    // click on nothing is an ordinary click.
    const bool curve_mode = curve_picking_mode && curve_picking_callback;
    const bool surface_mode = surface_picking_mode && surface_picking_callback;
    if (!curve_mode && !surface_mode) {
        return false;
    }
    vtkActor* actor = _pick_actor_at_position(x, y);
    if (actor == nullptr) {
        return false;
    }
    if (curve_mode) {
        debug_print("ui", "🎯 Curve picking mode active - handling curve selection");
        curve_picking_callback(actor);
    } else {
        debug_print("ui", "🎯 Surface picking mode active - handling surface selection");
        surface_picking_callback(actor);
    }
    return true;
}

ViewportTransformationTool* EnhancedVTKWidget::transformations() const
{
    return transformation_manager ? transformation_manager() : nullptr;
}

bool EnhancedVTKWidget::transformation_in_progress() const
{
    const ViewportTransformationTool* manager = transformations();
    return manager != nullptr && manager->is_dragging();
}

bool EnhancedVTKWidget::in_transformation_mode() const
{
    const ViewportTransformationTool* manager = transformations();
    return manager != nullptr && manager->has_transformation_mode();
}

bool EnhancedVTKWidget::start_free_transformation(int x, int y)
{
    return in_transformation_mode() && transformations()->start_transformation({x, y}, "free");
}

bool EnhancedVTKWidget::serve_gizmos(vtkActor* picked, int x, int y)
{
    if (actor_tags::flag(picked, actor_tags::IS_TRANSFORM_GIZMO) && actor_tags::text(picked, actor_tags::GIZMO_AXIS)) {
        return transform_gizmo_callback && transform_gizmo_callback(picked, x, y);
    }
    // Control-point arrows work only where control points are edited.
    if (actor_tags::flag(picked, actor_tags::IS_GIZMO_AXIS) && interaction_mode == "control_point_interactive") {
        return control_point_gizmo_callback && control_point_gizmo_callback(picked, x, y);
    }
    return false;
}

bool EnhancedVTKWidget::serve_control_point_arrows(int x, int y)
{
    if (control_point_manager == nullptr || interaction_mode != "control_point_interactive" ||
        !control_point_gizmo_callback) {
        return false;
    }
    // The arrows are drawn over the model, so they are picked apart from it; a sphere under the
    // pointer still wins over an arrow of a neighbouring point drawn across it.
    vtkActor* arrow = nullptr;
    run_with_context([&] {
        if (!control_points.pick(x, y)) {
            arrow = control_point_manager->arrow_at(x, y);
        }
    });
    return arrow != nullptr && control_point_gizmo_callback(arrow, x, y);
}

bool EnhancedVTKWidget::on_left_click(int x, int y, bool ctrl_held, bool shift_held)
{
    debug_print("ui", "VTK_WIDGET: left press at " + std::to_string(x) + ", " + std::to_string(y));
    // A press while a drag still runs means its release was lost: the drag ends where it is.
    on_left_release();
    if (transformation_in_progress()) {
        debug_print("ui", "🚫 QT: Blocking mouse press during active transformation");
        return true;
    }
    if (serve_picking_modes(x, y)) {
        return true;
    }
    vtkActor* picked = _pick_actor_at_position(x, y);
    if (serve_gizmos(picked, x, y)) {
        return true;
    }
    if (serve_control_point_arrows(x, y)) {
        return true;
    }
    std::optional<ViewportControlPoints::Id> control_point;
    run_with_context([&] { control_point = control_points.pick(x, y); });
    if (control_point) {
        control_points.click(*control_point, ctrl_held, shift_held);
        // A pressed control point is dragged in either mode: shown points are there to be edited,
        // and the press never reaches the camera.
        if (control_points.selected().contains(*control_point)) {
            control_point_drag.arm(*control_point, x, y);
        }
        if (control_point_manager != nullptr) {
            control_point_manager->on_click_selection_changed();
        }
        render();
        return true;
    }
    // In control-point mode the left drag belongs to control points, never to the camera.
    if (interaction_mode != "entity") {
        if (control_point_manager != nullptr) {
            control_point_manager->on_empty_press(x, y, ctrl_held, shift_held);
        }
        return true;
    }
    if (const auto handle = handle_of_actor(picked)) {
        if (selection_callback) {
            selection_callback(handle, ctrl_held);
        }
        // In Move, Rotate or Scale mode a press on an entity drags the selection, as the gizmo's
        // free handle does; the camera keeps the drags that start on empty space.
        if (!ctrl_held && start_free_transformation(x, y)) {
            render();
            return true;
        }
    } else if (!ctrl_held && !shift_held && !in_transformation_mode()) {
        // In Move, Rotate or Scale mode a drag from empty space turns the camera around the
        // selection it is about to transform: the selection stays.
        _clear_all_selections();
    }
    render();
    return false;
}

void EnhancedVTKWidget::on_right_click()
{
    // The mode stays while a transformation drag runs: its drag belongs to the left button.
    if (transformation_in_progress()) {
        return;
    }
    on_left_release();
    interaction_mode = interaction_mode == "entity" ? "control_point_interactive" : "entity";
    if (control_point_manager != nullptr) {
        control_point_manager->update_gizmos();
        render();
    }
    debug_print("geometry", interaction_mode == "entity" ? "🔄 Switched to entity interaction mode"
                                                         : "🔄 Switched to control point interaction mode");
}

bool EnhancedVTKWidget::on_mouse_move(int x, int y)
{
    if (transformation_in_progress()) {
        return transformations()->on_mouse_move(x, y);
    }
    if (control_point_manager != nullptr && control_point_manager->rectangle_selection_active()) {
        control_point_manager->update_rectangle(x, y);
        return true;
    }
    if (!control_point_drag.move_to(x, y)) {
        return false;
    }
    if (control_point_drag.dragging_control_point()) {
        render();
    }
    return true;
}

void EnhancedVTKWidget::on_left_release()
{
    if (transformation_in_progress()) {
        transformations()->end_transformation();
        return;
    }
    if (control_point_manager != nullptr && control_point_manager->rectangle_selection_active()) {
        control_point_manager->end_rectangle();
    }
    const auto dragged = control_point_drag.dragging_control_point();
    if (control_point_drag.finish()) {
        debug_print("geometry", "🏁 Ending drag for control point (" + std::to_string(dragged->first) + ", " +
                                    std::to_string(dragged->second) + ")");
        render();
    }
}

// --- Selection highlight -----------------------------------------------------------------------

void EnhancedVTKWidget::apply_selection_visual_feedback(int handle, bool selected)
{
    const auto found = std::find(selected_handles.begin(), selected_handles.end(), handle);
    if (selected && found == selected_handles.end()) {
        selected_handles.push_back(handle);
    } else if (!selected && found != selected_handles.end()) {
        selected_handles.erase(found);
    }
    render();
}

void EnhancedVTKWidget::clear_selection_visual_feedback()
{
    selected_handles.clear();
    render();
}

void EnhancedVTKWidget::_clear_all_selections()
{
    _clear_control_point_selections();
    if (selection_callback) {
        selection_callback(std::nullopt, false);
    } else {
        selected_handles.clear();
    }
    render();
}

void EnhancedVTKWidget::sync_selection_highlight()
{
    std::vector<int> stale;
    for (const auto& [handle, look] : highlighted_) {
        const auto actor = entity_actors.find(handle);
        const bool still_selected =
            std::find(selected_handles.begin(), selected_handles.end(), handle) != selected_handles.end();
        if (!still_selected || actor == entity_actors.end() || actor->second != look.actor) {
            stale.push_back(handle);
        }
    }
    for (const int handle : stale) {
        restore_look(handle);
    }
    for (const int handle : selected_handles) {
        const auto actor = entity_actors.find(handle);
        if (actor != entity_actors.end() && !highlighted_.contains(handle)) {
            highlight(handle, actor->second);
        }
    }
}

void EnhancedVTKWidget::highlight(int handle, vtkActor* actor)
{
    vtkProperty* property = actor->GetProperty();
    OwnLook look{actor, {}, property->GetLineWidth()};
    property->GetColor(look.color.data());
    highlighted_.emplace(handle, look);
    property->SetColor(highlight_colour[0], highlight_colour[1], highlight_colour[2]);
    property->SetLineWidth(std::max(2.0F, look.line_width + 1.0F));
}

void EnhancedVTKWidget::restore_look(int handle)
{
    const auto found = highlighted_.find(handle);
    if (found == highlighted_.end()) {
        return;
    }
    const OwnLook& look = found->second;
    vtkProperty* property = look.actor->GetProperty();
    property->SetColor(look.color[0], look.color[1], look.color[2]);
    property->SetLineWidth(look.line_width);
    highlighted_.erase(found);
}

// --- Display modes -------------------------------------------------------------------------------

void EnhancedVTKWidget::set_display_mode(DisplayMode mode)
{
    display_mode_ = mode;
    apply_display_mode(*renderer(), mode);
    render();
    emit display_mode_changed(mode);
}
