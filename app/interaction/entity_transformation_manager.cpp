/*
 * Keeps a selection of whole entities and turns gizmo drags into transforms committed to the
 * kernel. A press on the gizmo starts a drag, mouse moves rebuild drag_transform and preview it on
 * the actors, and end_transformation commits it through commit_drag, while cancel_transformation
 * drops it. Selection and mode changes pass through update_gizmo, which renews the outlines and
 * places or hides the gizmo. A drag needs a selection, a mode and something drawn; replacing or
 * clearing the selection, or clearing the mode, commits a running drag first.
 */
#include "interaction/entity_transformation_manager.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "entities/actor_tags.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "interaction/transformation_commit.h"
#include "interaction/transformation_gizmo.h"

#include <vtkActor.h>
#include <vtkBoundingBox.h>
#include <vtkOutlineSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <unordered_set>

using debug_config::debug_print;

namespace {

// The gizmo's axes reach a quarter of the selection's diagonal, and never vanish for a point.
constexpr double gizmo_fraction = 0.25;
constexpr double smallest_gizmo = 0.1;

std::string handles_text(const std::vector<int>& handles)
{
    std::string text;
    for (const int handle : handles) {
        text += (text.empty() ? "" : ", ") + std::to_string(handle);
    }
    return text;
}

} // namespace

EntityTransformationManager::EntityTransformationManager(EnhancedVTKWidget* widget, SafeTolvane* binding,
                                                         EntityLifecycleManager* registry)
    : vtk_widget(widget)
    , kernel(binding)
    , entity_manager(registry)
{
    // Without a widget and renderer, gizmo stays null; the methods below test for that, so the
    // selection can still be kept and reported.
    if (vtk_widget != nullptr && vtk_widget->renderer() != nullptr) {
        gizmo = std::make_unique<TransformationGizmo>(vtk_widget->renderer());
        vtk_widget->transform_gizmo_callback = [this](vtkActor* actor, int x, int y) {
            return handle_gizmo_interaction(actor, x, y);
        };
    }
}

EntityTransformationManager::~EntityTransformationManager()
{
    remove_selection_outlines();
    // The callback captures this and was set only together with the gizmo, so it is taken back
    // under the same condition.
    if (vtk_widget != nullptr && gizmo != nullptr) {
        vtk_widget->transform_gizmo_callback = nullptr;
    }
}

// --- Selection -----------------------------------------------------------------------------------

void EntityTransformationManager::add_entity_to_selection(int handle)
{
    if (std::find(selected_entities.begin(), selected_entities.end(), handle) == selected_entities.end()) {
        selected_entities.push_back(handle);
    }
    debug_print("transformation", "🎯 TRANSFORM_MGR: Selected entities now: " + handles_text(selected_entities));
    update_gizmo();
    emit selection_changed(static_cast<int>(selected_entities.size()));
}

void EntityTransformationManager::select_entities(const std::vector<int>& handles)
{
    // A drag still pending belongs to the entities it was started on: it is committed first.
    end_transformation();
    selected_entities.clear();
    std::unordered_set<int> taken;
    // Keeps the first of each handle in the given order: 5, 3, 5 becomes 5, 3. A repeat would
    // otherwise be transformed twice at the commit.
    for (const int handle : handles) {
        if (taken.insert(handle).second) {
            selected_entities.push_back(handle);
        }
    }
    debug_print("transformation", "🎯 TRANSFORM_MGR: Selected entities now: " + handles_text(selected_entities));
    update_gizmo();
    emit selection_changed(static_cast<int>(selected_entities.size()));
}

void EntityTransformationManager::remove_entity_from_selection(int handle)
{
    std::erase(selected_entities, handle);
    update_gizmo();
    emit selection_changed(static_cast<int>(selected_entities.size()));
}

void EntityTransformationManager::toggle_entity_selection(int handle)
{
    if (std::find(selected_entities.begin(), selected_entities.end(), handle) != selected_entities.end()) {
        remove_entity_from_selection(handle);
    } else {
        add_entity_to_selection(handle);
    }
}

void EntityTransformationManager::clear_selection()
{
    // A drag still pending belongs to the entities it was started on: it is committed first.
    end_transformation();
    selected_entities.clear();
    update_gizmo();
    emit selection_changed(0);
}

void EntityTransformationManager::set_transformation_mode(const std::optional<std::string>& mode)
{
    // An empty text counts as no mode. The drag ends before the mode is dropped, because
    // end_transformation still reports the mode it ran in.
    const bool clearing = !mode || mode->empty();
    if (clearing) {
        end_transformation();
    }
    transformation_mode = clearing ? std::nullopt : mode;
    debug_print("transformation", "🔧 Transformation mode:", transformation_mode.value_or("none"));
    update_gizmo();
}

// --- Drag ------------------------------------------------------------------------------------------

bool EntityTransformationManager::handle_gizmo_interaction(vtkActor* picked_actor, int x, int y)
{
    const std::string axis = actor_tags::text(picked_actor, actor_tags::GIZMO_AXIS).value_or("free");
    if (gizmo != nullptr) {
        gizmo->highlight_axis(axis);
    }
    return start_transformation({x, y}, axis);
}

bool EntityTransformationManager::start_transformation(std::pair<int, int> click_pos, const std::string& axis)
{
    if (selected_entities.empty() || !transformation_mode || is_transforming) {
        return false;
    }
    // The zero centre only lets the frame be asked for without a branch; a selection with nothing
    // drawn is turned down just below.
    const auto centre = selection_center();
    const auto frame = transformation_drag::frame_from_renderer(
        vtk_widget != nullptr ? vtk_widget->renderer() : nullptr, centre.value_or(Eigen::Vector3d::Zero()));
    if (!centre || !frame) {
        return false;
    }
    // Taken once at the press, so the whole drag is measured against the same frame.
    drag_frame_ = *frame;
    drag_transform = Eigen::Matrix4d::Identity();
    is_transforming = true;
    transform_start_pos = click_pos;
    transform_axis = axis;
    debug_print("geometry", "🔧 Transform started: axis=" + axis + ", start_pos=(" + std::to_string(click_pos.first) +
                                ", " + std::to_string(click_pos.second) + ")");
    emit transformation_started(*transformation_mode, selected_entities);
    return true;
}

bool EntityTransformationManager::on_mouse_move(int x, int y)
{
    if (!is_transforming || !transform_start_pos || !transformation_mode) {
        return false;
    }
    // Offsets count from the press, not from the last move, so the matrix is the whole drag each
    // time and rounding does not pile up: pressed at (100, 100) and now at (130, 90), dx is 30 and
    // dy is -10.
    const double dx = x - transform_start_pos->first;
    const double dy = y - transform_start_pos->second;
    drag_transform = transformation_drag::drag_matrix(*transformation_mode, transform_axis.value_or("free"), dx, dy,
                                                      drag_frame_);
    show_drag_transform(drag_transform);
    if (gizmo != nullptr) {
        gizmo->follow(drag_transform);
    }
    render();
    return true;
}

void EntityTransformationManager::end_transformation()
{
    if (!is_transforming) {
        return;
    }
    // Cleared before the signal, so a slot that changes the selection, and so calls back here,
    // returns at once instead of committing the drag twice.
    is_transforming = false;
    const std::string mode = transformation_mode.value_or("");
    emit transformation_ended(mode, selected_entities);
    // Has to come before finish_drag_state, which sets drag_transform to the identity; commit_drag
    // would then find nothing to commit.
    const std::vector<int> committed = commit_drag();
    finish_drag_state();
    // Sent last, when slots find the drag state already reset; an unmoved or wholly refused drag
    // sends nothing.
    if (!committed.empty()) {
        emit entities_transformed(committed);
    }
}

void EntityTransformationManager::cancel_transformation()
{
    if (!is_transforming) {
        return;
    }
    // Nothing reached the kernel yet: dropping the drag's matrix shows the kernel's geometry again.
    show_drag_transform(std::nullopt);
    // Runs after the preview is off, because the gizmo and outlines are placed from the actors'
    // bounds.
    finish_drag_state();
}

void EntityTransformationManager::force_entity_mode_restore()
{
    debug_print("transformation", "🚨 FORCE_ENTITY_MODE: Emergency entity mode restoration requested");
    // Must come first: clearing the mode and clearing the selection both end a running drag by
    // committing it, while here it is to be discarded.
    cancel_transformation();
    // Without a mode the view hands its clicks to entity picking again.
    set_transformation_mode(std::nullopt);
    clear_selection();
    debug_print("transformation", "✅ FORCE_ENTITY_MODE: Entity mode fully restored for viewport picking");
}

vtkBoundingBox EntityTransformationManager::selection_bounds() const
{
    // Actor bounds include the user transform, so during a drag the box follows the preview. With
    // nothing drawn the box stays invalid, which selection_center reports as no centre.
    vtkBoundingBox box;
    if (entity_manager == nullptr) {
        return box;
    }
    for (const int handle : selected_entities) {
        for (const auto& actor : entity_manager->actors_for(std::to_string(handle))) {
            box.AddBounds(actor->GetBounds());
        }
    }
    return box;
}

std::optional<Eigen::Vector3d> EntityTransformationManager::selection_center() const
{
    const vtkBoundingBox box = selection_bounds();
    if (!box.IsValid()) {
        return std::nullopt;
    }
    Eigen::Vector3d centre;
    box.GetCenter(centre.data());
    return centre;
}

// --- Steps ----------------------------------------------------------------------------------------

void EntityTransformationManager::show_drag_transform(const std::optional<Eigen::Matrix4d>& matrix)
{
    if (entity_manager == nullptr) {
        return;
    }
    // A null transform takes the preview off; otherwise the actors and outlines share one
    // transform object.
    const vtkSmartPointer<vtkTransform> transform =
        matrix ? transformation_drag::to_vtk_transform(*matrix) : vtkSmartPointer<vtkTransform>();
    for (const int handle : selected_entities) {
        for (const auto& actor : entity_manager->all_actors_of(handle)) {
            actor->SetUserTransform(transform);
        }
        if (const auto outline = selection_outline_actors.find(handle); outline != selection_outline_actors.end()) {
            outline->second->SetUserTransform(transform);
        }
    }
}

std::vector<int> EntityTransformationManager::commit_drag()
{
    std::vector<int> committed;
    // A press released without a move leaves the identity, so the kernel gets no edit and only the
    // preview is taken off.
    if (transformation_commit::is_identity(drag_transform) || kernel == nullptr || entity_manager == nullptr) {
        show_drag_transform(std::nullopt);
        return committed;
    }
    std::string refusals;
    // Entities are committed one by one, so a refusal leaves the others moved: with 3 and 7
    // selected and 7 refused, committed is {3} and the message names entity 7.
    for (const int handle : selected_entities) {
        const auto refusal = transformation_commit::commit_entity_transform(*kernel, *entity_manager, handle,
                                                                            drag_transform);
        if (refusal) {
            refusals += (refusals.empty() ? "" : "; ") + std::string("entity ") + std::to_string(handle) + ": " + *refusal;
        } else {
            committed.push_back(handle);
        }
    }
    // Every actor draws the kernel's geometry again: the moved ones after their redraw, the refused
    // ones as they were before the drag.
    show_drag_transform(std::nullopt);
    // Only now, with the user transforms gone: a moved entity redrawn under the preview would show
    // the drag twice.
    for (const int handle : committed) {
        entity_manager->on_entity_modified(handle);
    }
    if (!refusals.empty()) {
        emit transformation_refused("⚠️ Not transformed (" + refusals + ")");
    }
    return committed;
}

void EntityTransformationManager::finish_drag_state()
{
    // Needed for cancel_transformation, which arrives with the flag still set. Selection and mode
    // are kept, so another drag can follow.
    is_transforming = false;
    transform_start_pos.reset();
    transform_axis.reset();
    drag_transform = Eigen::Matrix4d::Identity();
    update_gizmo();
    render();
}

void EntityTransformationManager::update_gizmo()
{
    // Outlines are renewed even without a gizmo or mode, as they mark the selection itself.
    update_selection_outlines();
    if (gizmo == nullptr) {
        return;
    }
    gizmo->highlight_axis("");
    const auto centre = transformation_mode ? selection_center() : std::nullopt;
    if (!centre) {
        gizmo->hide();
        return;
    }
    // A diagonal of 2 gives a length of 0.5; a diagonal of 0.2 would give 0.05 and is raised to
    // 0.1.
    gizmo->place(*centre, std::max(smallest_gizmo, gizmo_fraction * selection_bounds().GetDiagonalLength()));
    gizmo->show();
}

void EntityTransformationManager::remove_selection_outlines()
{
    vtkRenderer* renderer = vtk_widget != nullptr ? vtk_widget->renderer() : nullptr;
    for (const auto& [handle, outline] : selection_outline_actors) {
        if (renderer != nullptr) {
            renderer->RemoveActor(outline);
        }
    }
    selection_outline_actors.clear();
}

void EntityTransformationManager::update_selection_outlines()
{
    // Rebuilt from nothing, so the outline of a deselected entity goes and the rest take up the
    // current bounds.
    remove_selection_outlines();
    vtkRenderer* renderer = vtk_widget != nullptr ? vtk_widget->renderer() : nullptr;
    if (renderer == nullptr || entity_manager == nullptr) {
        return;
    }
    for (const int handle : selected_entities) {
        const auto drawn = entity_manager->actors_for(std::to_string(handle));
        if (drawn.empty()) {
            continue;
        }
        auto box = vtkSmartPointer<vtkOutlineSource>::New();
        // The bounds are copied as numbers, so the box does not follow its actor by itself;
        // show_drag_transform moves it during a drag.
        box->SetBounds(drawn.front()->GetBounds());
        // Single precision would visibly misplace the box far from the origin: near 1,000,000
        // neighbouring floats are 0.0625 apart.
        box->SetOutputPointsPrecision(vtkAlgorithm::DOUBLE_PRECISION);
        auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        mapper->SetInputConnection(box->GetOutputPort());
        auto outline = vtkSmartPointer<vtkActor>::New();
        outline->SetMapper(mapper);
        outline->GetProperty()->SetColor(1.0, 1.0, 0.0);
        outline->GetProperty()->SetLineWidth(2.0);
        // Only a mark: a click on it reaches what lies behind.
        outline->PickableOff();
        renderer->AddActor(outline);
        selection_outline_actors.emplace(handle, outline);
    }
}

void EntityTransformationManager::render()
{
    if (vtk_widget != nullptr) {
        vtk_widget->render();
    }
}
