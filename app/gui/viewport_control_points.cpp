/*
 * Keeps one sphere actor per entity and a set of selected ids, and paints the spheres to match
 * that set. Calls that take an id find the actor through actor_of, which yields null for an entity
 * not shown, and pass it to control_point_glyphs with the point index. Picking runs the other way,
 * from a display position to an actor and from its tag back to the entity handle. Since colour
 * reads selected_, every change to the selection has to be stored before the affected points are
 * painted.
 */
#include "gui/viewport_control_points.h"

#include "entities/actor_tags.h"
#include "entities/control_point_glyphs.h"
#include "entities/renderer_props.h"

#include <vtkActor.h>
#include <vtkPointPicker.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr Color selected_colour{1.0, 0.0, 0.0};
constexpr Color unselected_colour{1.0, 0.8, 0.0};
// A pick reaches a pixel beyond the drawn sphere, so that its rim is easy to hit.
constexpr double pick_margin_pixels = 1.0;

// The pick tolerance, as VTK's pickers take it (a fraction of the window's diagonal): half the
// largest drawn point size plus the margin.
double pick_tolerance(vtkRenderer* renderer, const std::map<int, vtkSmartPointer<vtkActor>>& actors)
{
    // Without a render window, or while it has no area, there is no diagonal to divide by, so a
    // fixed fraction is returned.
    const int* size = renderer->GetRenderWindow() != nullptr ? renderer->GetRenderWindow()->GetSize() : nullptr;
    if (size == nullptr || size[0] <= 0 || size[1] <= 0) {
        return 0.01;
    }
    double point_size = 0.0;
    for (const auto& [handle, actor] : actors) {
        point_size = std::max(point_size, control_point_glyphs::size_of(actor));
    }
    // With a largest point size of 10 in an 800 by 600 window this is (5 + 1) / 1000 = 0.006.
    return (point_size / 2.0 + pick_margin_pixels) / std::hypot(size[0], size[1]);
}

} // namespace

ViewportControlPoints::ViewportControlPoints(vtkRenderer* renderer)
    : renderer_(renderer)
{
}

void ViewportControlPoints::register_entity(int entity_handle, vtkSmartPointer<vtkActor> actor)
{
    // The earlier actor leaves the renderer before its map entry goes, because emplace below would
    // not replace an existing entry.
    if (const auto found = actors_.find(entity_handle); found != actors_.end()) {
        renderer_props::remove_if_present(*renderer_, found->second);
        actors_.erase(found);
    }
    const int count = static_cast<int>(control_point_glyphs::count(actor));
    // Indices start at zero, so if points 2 and 6 were selected and the new actor has 4 points, 2
    // stays selected and 6 is dropped. A count of zero drops all of the entity's points.
    std::erase_if(selected_, [&](const Id& id) { return id.first == entity_handle && id.second >= count; });
    if (count == 0) {
        return;
    }
    // Tagged here too, so that whoever holds the actor can tell whose points it shows.
    actor_tags::tag_control_points(actor, entity_handle);
    actors_.emplace(entity_handle, actor);
    renderer_props::add_once(*renderer_, actor);
    // Points that stayed selected must show as such on the new actor too, so each one is painted
    // from the selection.
    for (int index = 0; index < count; ++index) {
        colour({entity_handle, index});
    }
}

void ViewportControlPoints::unregister_entity(int entity_handle)
{
    if (const auto found = actors_.find(entity_handle); found != actors_.end()) {
        renderer_props::remove_if_present(*renderer_, found->second);
        actors_.erase(found);
    }
    std::erase_if(selected_, [&](const Id& id) { return id.first == entity_handle; });
}

void ViewportControlPoints::unregister_all()
{
    for (const auto& [handle, actor] : actors_) {
        renderer_props::remove_if_present(*renderer_, actor);
    }
    actors_.clear();
    selected_.clear();
}

std::optional<ViewportControlPoints::Id> ViewportControlPoints::pick(int x, int y) const
{
    if (actors_.empty()) {
        return std::nullopt;
    }
    auto picker = vtkSmartPointer<vtkPointPicker>::New();
    // Only the listed actors can be hit, so the picker never answers with a point of the model's
    // own geometry.
    picker->PickFromListOn();
    for (const auto& [handle, actor] : actors_) {
        picker->AddPickList(actor);
    }
    picker->SetTolerance(pick_tolerance(renderer_, actors_));
    if (picker->Pick(x, y, 0.0, renderer_) == 0 || picker->GetPointId() < 0) {
        return std::nullopt;
    }
    const auto owner = actor_tags::control_points_owner(picker->GetActor());
    // The tag alone is not enough: the hit counts only if the tagged entity is still registered
    // with this very actor.
    if (!owner || actor_of(*owner) != picker->GetActor()) {
        return std::nullopt;
    }
    // The picked point's id is used directly as the control-point index, so the actor's points
    // have to be in control-point order.
    return Id{*owner, static_cast<int>(picker->GetPointId())};
}

std::optional<Eigen::Vector3d> ViewportControlPoints::position(const Id& id) const
{
    return control_point_glyphs::position(actor_of(id.first), id.second);
}

bool ViewportControlPoints::move(const Id& id, const Eigen::Vector3d& position)
{
    return control_point_glyphs::move(actor_of(id.first), id.second, position);
}

int ViewportControlPoints::point_count(int entity_handle) const
{
    return static_cast<int>(control_point_glyphs::count(actor_of(entity_handle)));
}

void ViewportControlPoints::click(const Id& id, bool ctrl_held, bool shift_held)
{
    // The old selection is copied because a plain click drops points that then need repainting:
    // with A and B selected, clicking C repaints A, B and C. Ctrl wins when both keys are held.
    const std::set<Id> before = selected_;
    if (ctrl_held) {
        if (!selected_.erase(id)) {
            selected_.insert(id);
        }
    } else if (shift_held) {
        selected_.insert(id);
    } else {
        selected_ = {id};
    }
    // Only the points whose state changed are repainted.
    for (const Id& point : before) {
        colour(point);
    }
    // The clicked point may not have been selected before, in which case the loop above missed it.
    colour(id);
}

void ViewportControlPoints::clear_selection()
{
    // A moved-from set has unspecified contents, so it is cleared explicitly before colour
    // consults it.
    const std::set<Id> before = std::move(selected_);
    selected_.clear();
    for (const Id& point : before) {
        colour(point);
    }
}

void ViewportControlPoints::select(const std::set<Id>& ids)
{
    clear_selection();
    for (const Id& id : ids) {
        if (position(id)) {
            selected_.insert(id);
            colour(id);
        }
    }
}

void ViewportControlPoints::colour(const Id& id)
{
    control_point_glyphs::paint(actor_of(id.first), id.second,
                                selected_.contains(id) ? selected_colour : unselected_colour);
}

vtkActor* ViewportControlPoints::actor_of(int entity_handle) const
{
    const auto found = actors_.find(entity_handle);
    return found == actors_.end() ? nullptr : found->second.Get();
}
