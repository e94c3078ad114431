#include "gui/viewport_control_points.h"

#include "entities/actor_tags.h"

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

ViewportControlPoints::ViewportControlPoints(vtkRenderer* renderer)
    : renderer_(renderer)
{
}

void ViewportControlPoints::register_actor(const Id& id, vtkSmartPointer<vtkActor> actor)
{
    if (const auto found = actors_.find(id); found != actors_.end()) {
        renderer_->RemoveActor(found->second);
        actors_.erase(found);
    }
    if (actor == nullptr) {
        selected_.erase(id);
        return;
    }
    // Tagged here too, so that whoever holds the sphere can tell which point it shows.
    actor_tags::tag_control_point(actor, id.first, id.second);
    actors_.emplace(id, actor);
    renderer_->AddActor(actor);
    // Only the new sphere needs its colour: recolouring every point here would make registering
    // an entity's net cost the square of the points shown.
    colour(id, *actor);
}

void ViewportControlPoints::unregister_entity(int entity_handle)
{
    for (auto it = actors_.begin(); it != actors_.end();) {
        if (it->first.first == entity_handle) {
            renderer_->RemoveActor(it->second);
            selected_.erase(it->first);
            it = actors_.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<ViewportControlPoints::Id> ViewportControlPoints::id_of_actor(vtkActor* actor) const
{
    const auto id = actor_tags::control_point_id(actor);
    if (!id) {
        return std::nullopt;
    }
    const auto found = actors_.find(*id);
    return found != actors_.end() && found->second.GetPointer() == actor ? id : std::nullopt;
}

void ViewportControlPoints::click(const Id& id, bool ctrl_held, bool shift_held)
{
    if (ctrl_held) {
        if (!selected_.erase(id)) {
            selected_.insert(id);
        }
    } else if (shift_held) {
        selected_.insert(id);
    } else {
        selected_ = {id};
    }
    update_colours();
}

void ViewportControlPoints::clear_selection()
{
    selected_.clear();
    update_colours();
}

void ViewportControlPoints::update_colours()
{
    for (const auto& [id, actor] : actors_) {
        colour(id, *actor);
    }
}

void ViewportControlPoints::colour(const Id& id, vtkActor& actor) const
{
    vtkProperty* property = actor.GetProperty();
    const bool selected = selected_.contains(id);
    property->SetColor(1.0, selected ? 0.0 : 0.8, 0.0);
    property->SetSpecular(selected ? 1.0 : 0.8);
}
