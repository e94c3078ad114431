/*
 * Turns presses, mouse positions and Escape in the 3-D view into selections, arrows and kernel
 * writes for control points. The selection lives in the widget's control-point table, held here by
 * reference; after a change there, update_gizmos brings the arrows in line and emit_selection
 * reports the result. A press on an arrow arms the widget's drag, whose callbacks lead to
 * write_moves for a step and finish_drag for the end. Both share written_, which gathers accepted
 * positions until the end of the drag reports and clears them. The widget must outlive the
 * manager, whose destructor detaches from it.
 */
#include "interaction/control_point_interaction.h"

#include "support/debug_config.h"
#include "entities/actor_tags.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/viewport_control_point_commit.h"

#include <QEvent>
#include <QKeyEvent>

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropPicker.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <algorithm>

using debug_config::debug_print;

namespace {

constexpr const char* control_point_mode = "control_point_interactive";
constexpr std::array<const char*, 3> axis_names{"x", "y", "z"};

Json move_entry(const ControlPointInteractionManager::Id& id, const Eigen::Vector3d& position)
{
    return Json::array({id.first, id.second, Json::array({position.x(), position.y(), position.z()})});
}

// An arrow of unit length along `axis` (0, 1, 2), starting a little off the point so that a press on
// the sphere itself still reaches the sphere.
vtkSmartPointer<vtkActor> make_arrow(int axis)
{
    auto source = vtkSmartPointer<vtkArrowSource>::New();
    source->SetTipResolution(16);
    source->SetShaftResolution(16);
    source->SetTipRadius(0.15);
    source->SetShaftRadius(0.05);
    auto transform = vtkSmartPointer<vtkTransform>::New();
    // vtkArrowSource points along +x, so axis 0 needs no turn; 90 degrees about z carries +x to
    // +y, and -90 degrees about y carries +x to +z.
    if (axis == 1) {
        transform->RotateZ(90.0);
    } else if (axis == 2) {
        transform->RotateY(-90.0);
    }
    // vtkTransform premultiplies by default, so the call made last acts first: the unit arrow
    // shrinks to 0..0.75, shifts to 0.25..1.0, and only then turns to its axis. The tip lies at
    // distance 1, so the actor's scale is the arrow's reach.
    transform->Translate(0.25, 0.0, 0.0);
    transform->Scale(0.75, 0.75, 0.75);
    auto oriented = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    oriented->SetInputConnection(source->GetOutputPort());
    oriented->SetTransform(transform);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(oriented->GetOutputPort());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(axis == 0 ? 0.9 : 0.1, axis == 1 ? 0.8 : 0.1, axis == 2 ? 0.9 : 0.1);
    actor_tags::set_flag(actor, actor_tags::IS_GIZMO_AXIS, true);
    actor_tags::set_text(actor, actor_tags::GIZMO_AXIS, axis_names[static_cast<std::size_t>(axis)]);
    return actor;
}

// Arrows are drawn this long on the screen (times `gizmo_size`).
constexpr double arrow_pixels = 50.0;

// The world length one pixel of the screen spans at the depth of `world`.
double world_length_per_pixel(vtkRenderer* renderer, const Eigen::Vector3d& world)
{
    // Projects the point, steps one pixel to the right at the same display depth and projects
    // back; the distance between the two world points is the result. The renderer's stored world
    // and display points are overwritten on the way.
    renderer->SetWorldPoint(world.x(), world.y(), world.z(), 1.0);
    renderer->WorldToDisplay();
    const double* display = renderer->GetDisplayPoint();
    renderer->SetDisplayPoint(display[0] + 1.0, display[1], display[2]);
    renderer->DisplayToWorld();
    const double* moved = renderer->GetWorldPoint();
    return (Eigen::Vector3d(moved[0], moved[1], moved[2]) / moved[3] - world).norm();
}

} // namespace

ControlPointInteractionManager::ControlPointInteractionManager(EnhancedVTKWidget* widget, SafeTolvane* binding,
                                                               EntityLifecycleManager* registry)
    : vtk_widget(widget)
    , kernel(binding)
    , entity_manager(registry)
    , control_points_(widget->control_points)
    , drag_(widget->control_point_drag)
    , gizmo_renderer_(vtkSmartPointer<vtkRenderer>::New())
{
    vtkRenderWindow* window = vtk_widget->GetRenderWindow();
    // Layer 1 is drawn only if the window has at least two layers; the max keeps a higher count
    // set before.
    window->SetNumberOfLayers(std::max(window->GetNumberOfLayers(), 2));
    gizmo_renderer_->SetLayer(1);
    gizmo_renderer_->InteractiveOff();
    gizmo_renderer_->SetActiveCamera(vtk_widget->renderer()->GetActiveCamera());
    window->AddRenderer(gizmo_renderer_);
    // These callbacks capture this, so the destructor has to take them back before the object
    // goes.
    drag_.drag_step = [this](const ViewportControlPointDrag::Moves& moves) { write_moves(moves); };
    drag_.drag_ended = [this](const ViewportControlPointDrag::Moves& moves) { finish_drag(moves); };
    vtk_widget->control_point_gizmo_callback = [this](vtkActor* arrow, int x, int y) {
        return on_gizmo_press(arrow, x, y);
    };
    vtk_widget->control_point_manager = this;
    vtk_widget->installEventFilter(this);
    debug_print("control_point", "✅ Control point interaction system initialized (delegated to VTK widget)");
}

ControlPointInteractionManager::~ControlPointInteractionManager()
{
    hide_all_gizmos();
    vtk_widget->GetRenderWindow()->RemoveRenderer(gizmo_renderer_);
    drag_.drag_step = nullptr;
    drag_.drag_ended = nullptr;
    vtk_widget->control_point_gizmo_callback = nullptr;
    vtk_widget->control_point_manager = nullptr;
}

// --- Selection -----------------------------------------------------------------------------------------

void ControlPointInteractionManager::select_control_points(const std::vector<Id>& cp_ids)
{
    // The arrows and the report both read the table, so it is updated first; the signal then
    // carries what the table kept, not the list passed in.
    control_points_.select({cp_ids.begin(), cp_ids.end()});
    update_gizmos();
    emit_selection();
    render();
}

void ControlPointInteractionManager::clear_selection()
{
    control_points_.clear_selection();
    hide_all_gizmos();
    emit_selection();
    render();
}

std::vector<ControlPointInteractionManager::Id> ControlPointInteractionManager::get_selected_control_points() const
{
    return {control_points_.selected().begin(), control_points_.selected().end()};
}

bool ControlPointInteractionManager::is_control_point_selected(int entity_handle, int cp_index) const
{
    return control_points_.selected().contains({entity_handle, cp_index});
}

void ControlPointInteractionManager::emit_selection()
{
    Json selection = Json::array();
    for (const Id& id : control_points_.selected()) {
        selection.push_back(Json::array({id.first, id.second}));
    }
    emit control_points_selected(selection);
}

// --- Presses -------------------------------------------------------------------------------------------

void ControlPointInteractionManager::on_click_selection_changed()
{
    update_gizmos();
    emit_selection();
}

void ControlPointInteractionManager::on_empty_press(int x, int y, bool ctrl_held, bool shift_held)
{
    // Shift is tested first, so Shift with Ctrl also opens a rectangle. Both corners start at the
    // press, so a release without a move leaves a rectangle of zero size.
    if (shift_held) {
        rectangle_start_ = Eigen::Vector2i(x, y);
        rectangle_current_ = *rectangle_start_;
    } else if (!ctrl_held) {
        clear_selection();
    }
}

bool ControlPointInteractionManager::on_gizmo_press(vtkActor* arrow, int x, int y)
{
    const auto found = arrows_.find(arrow);
    if (found == arrows_.end()) {
        return false;
    }
    const Arrow pressed = found->second;
    // A drag on one arrow of a selection moves the whole selection.
    if (!control_points_.selected().contains(pressed.cp_id)) {
        control_points_.click(pressed.cp_id, false, false);
    }
    if (!drag_.arm_along_axis(pressed.cp_id, x, y, pressed.axis)) {
        debug_print("control_point", "🚫 Control point has no position in the view: no drag");
    }
    update_gizmos();
    render();
    // The press counts as taken even when no drag could be armed, because it did land on one of
    // the arrows.
    return true;
}

void ControlPointInteractionManager::_cancel_all_operations()
{
    rectangle_start_.reset();
    drag_.finish();
}

bool ControlPointInteractionManager::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on Escape only when there is a selection, drag or rectangle to end, and passes the
    // event on rather than consuming it, so the widget still gets the key.
    if (watched == vtk_widget && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        (!control_points_.selected().empty() || drag_.armed() || rectangle_selection_active())) {
        clear_selection();
        _cancel_all_operations();
    }
    return QObject::eventFilter(watched, event);
}

// --- Rectangle selection -------------------------------------------------------------------------------

void ControlPointInteractionManager::update_rectangle(int x, int y)
{
    rectangle_current_ = Eigen::Vector2i(x, y);
}

void ControlPointInteractionManager::end_rectangle()
{
    if (!rectangle_start_) {
        return;
    }
    const Eigen::Vector2i start = *rectangle_start_;
    // Closed before the selection changes, so slots called by the selection signal find no
    // rectangle active.
    rectangle_start_.reset();
    std::set<Id> selection = control_points_.selected();
    for (const Id& id : control_points_in_rectangle(start.x(), start.y(), rectangle_current_.x(), rectangle_current_.y())) {
        selection.insert(id);
    }
    select_control_points({selection.begin(), selection.end()});
}

std::vector<ControlPointInteractionManager::Id>
ControlPointInteractionManager::control_points_in_rectangle(int x0, int y0, int x1, int y1) const
{
    vtkRenderer* renderer = vtk_widget->renderer();
    std::vector<Id> inside;
    for (const auto& [handle, actor] : control_points_.actors()) {
        if (actor->GetVisibility() == 0) {
            continue;
        }
        // Only projected centres are compared, so a point hidden behind a surface is taken too.
        // The dereference relies on the table having a position for each index below point_count.
        for (int index = 0; index < control_points_.point_count(handle); ++index) {
            const Eigen::Vector3d centre = *control_points_.position({handle, index});
            renderer->SetWorldPoint(centre.x(), centre.y(), centre.z(), 1.0);
            renderer->WorldToDisplay();
            const double* display = renderer->GetDisplayPoint();
            // The corners may come in either order: from (120, 80) to (40, 30) the test accepts x
            // from 40 to 120 and y from 30 to 80.
            if (display[0] >= std::min(x0, x1) && display[0] <= std::max(x0, x1) && display[1] >= std::min(y0, y1) &&
                display[1] <= std::max(y0, y1)) {
                inside.emplace_back(handle, index);
            }
        }
    }
    return inside;
}

// --- Writing drags -------------------------------------------------------------------------------------

void ControlPointInteractionManager::write_moves(const ViewportControlPointDrag::Moves& moves)
{
    // Redrawing an entity shows its spheres anew, without a selection: the selection outlives it.
    const std::set<Id> selection = control_points_.selected();
    const ControlPointCommit commit = commit_control_point_moves(*kernel, *entity_manager, moves);
    control_points_.select(selection);
    // A later step overwrites the earlier entry, so written_ holds the last accepted position per
    // point: steps to x = 1, 2 and 3 leave one entry with 3.
    for (const auto& [id, position] : commit.accepted) {
        written_[id] = position;
    }
    // A drag can be refused on step after step; the flag lets one message through, naming the
    // first refused point, until finish_drag resets it.
    if (!commit.refused.empty() && !refusal_reported_) {
        refusal_reported_ = true;
        const Id& id = commit.refused.front().first;
        emit control_point_write_refused("❌ Control point " + QString::number(id.second) + " of entity " +
                                         QString::number(id.first) +
                                         " was not moved: the kernel refused the new position");
    }
    update_gizmos();
}

void ControlPointInteractionManager::finish_drag(const ViewportControlPointDrag::Moves& moves)
{
    // Steps are written as they come; only an end the steps did not reach is written now.
    ViewportControlPointDrag::Moves pending;
    // A point is pending if it was never accepted or was last accepted elsewhere: with x = 1.0
    // written and the drag ending at 1.2, it is written again. The comparison is exact, and an end
    // position already refused as a step is tried once more.
    for (const auto& move : moves) {
        const auto written = written_.find(move.first);
        if (written == written_.end() || written->second != move.second) {
            pending.push_back(move);
        }
    }
    if (!pending.empty()) {
        write_moves(pending);
    }
    Json accepted = Json::array();
    for (const auto& [id, position] : written_) {
        accepted.push_back(move_entry(id, position));
    }
    // Reset before the signal, so its slots find the state of a new drag.
    written_.clear();
    refusal_reported_ = false;
    if (!accepted.empty()) {
        emit control_points_written(accepted);
    }
    update_gizmos();
    render();
}

// --- Arrows --------------------------------------------------------------------------------------------

vtkActor* ControlPointInteractionManager::arrow_at(int x, int y) const
{
    if (arrows_.empty()) {
        return nullptr;
    }
    auto picker = vtkSmartPointer<vtkPropPicker>::New();
    // Picking in the arrows' own renderer ignores the model, so an arrow behind a surface can
    // still be hit.
    picker->Pick(x, y, 0.0, gizmo_renderer_);
    vtkActor* picked = picker->GetActor();
    // A miss gives a null actor, which is not a key of the map, so it also returns null.
    return arrows_.contains(picked) ? picked : nullptr;
}

vtkActor* ControlPointInteractionManager::gizmo_arrow(const Id& cp_id, const std::string& axis) const
{
    const auto found = gizmo_actors_.find(cp_id);
    const auto at = std::find(axis_names.begin(), axis_names.end(), axis);
    if (found == gizmo_actors_.end() || at == axis_names.end()) {
        return nullptr;
    }
    return found->second[static_cast<std::size_t>(at - axis_names.begin())].Get();
}

// Works in two passes: the first removes arrows whose point is deselected or has no position any
// more, the second creates missing ones and places those of every selected point that has a
// position. Arrows that stay keep their actors, so pointers to them remain valid across calls.
void ControlPointInteractionManager::update_gizmos()
{
    if (vtk_widget->interaction_mode != control_point_mode) {
        hide_all_gizmos();
        return;
    }
    vtkRenderer* renderer = gizmo_renderer_;
    const std::set<Id>& selected = control_points_.selected();
    for (auto shown = gizmo_actors_.begin(); shown != gizmo_actors_.end();) {
        if (selected.contains(shown->first) && control_points_.position(shown->first)) {
            ++shown;
            continue;
        }
        for (const auto& arrow : shown->second) {
            renderer->RemoveActor(arrow);
            // The map is keyed by raw pointer, so the entry goes before gizmo_actors_ lets go of
            // the actor; a stale key could match a later actor at the same address.
            arrows_.erase(arrow.Get());
        }
        shown = gizmo_actors_.erase(shown);
    }
    for (const Id& id : selected) {
        const auto position = control_points_.position(id);
        if (!position) {
            continue;
        }
        auto [entry, made] = gizmo_actors_.try_emplace(id);
        // With gizmo_size 1 and one pixel spanning 0.02 world units here, the length is 1 * 50 *
        // 0.02 = 1.0. It is worked out only in this call, so after a zoom the arrows need another
        // one to regain their size on screen.
        const double length = gizmo_size * arrow_pixels * world_length_per_pixel(vtk_widget->renderer(), *position);
        for (int axis = 0; axis < 3; ++axis) {
            vtkSmartPointer<vtkActor>& arrow = entry->second[static_cast<std::size_t>(axis)];
            if (made) {
                arrow = make_arrow(axis);
                arrows_[arrow.Get()] = {id, Eigen::Vector3d::Unit(axis)};
                renderer->AddActor(arrow);
            }
            arrow->SetPosition(position->x(), position->y(), position->z());
            arrow->SetScale(length);
        }
    }
}

void ControlPointInteractionManager::hide_all_gizmos()
{
    for (const auto& [id, arrows] : gizmo_actors_) {
        for (const auto& arrow : arrows) {
            gizmo_renderer_->RemoveActor(arrow);
        }
    }
    gizmo_actors_.clear();
    arrows_.clear();
}

void ControlPointInteractionManager::render()
{
    vtk_widget->render();
}
