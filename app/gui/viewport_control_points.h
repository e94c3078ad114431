#pragma once

#include <Eigen/Core>

#include <vtkSmartPointer.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

class vtkActor;
class vtkRenderer;

// The control points shown in the viewport: one actor of spheres per entity (see
// control_point_glyphs), a point known by (entity handle, control-point index), and which points
// are selected. Selected points are red, the others orange-yellow.
class ViewportControlPoints {
public:
    using Id = std::pair<int, int>;

    explicit ViewportControlPoints(vtkRenderer* renderer);

    // Shows the actor as the entity's control points, taking an earlier actor of the entity out of
    // the view; a null actor only takes the earlier one away. The selection keeps the entity's
    // points the new actor still has.
    void register_entity(int entity_handle, vtkSmartPointer<vtkActor> actor);
    // Takes the entity's points out of the view and out of the selection.
    void unregister_entity(int entity_handle);
    void unregister_all();

    // The visible control point drawn under the pointer at display position (x, y) (within its
    // drawn size), the nearest to the pointer's line among several.
    std::optional<Id> pick(int x, int y) const;
    // Where the point is drawn (its actor's own transform not applied); no value for an unknown point.
    std::optional<Eigen::Vector3d> position(const Id& id) const;
    // Moves the drawn point; false for an unknown point.
    bool move(const Id& id, const Eigen::Vector3d& position);
    // How many points the entity shows.
    int point_count(int entity_handle) const;

    // Ctrl toggles the point, Shift adds it, a plain click makes it the only selected one.
    void click(const Id& id, bool ctrl_held, bool shift_held);
    void clear_selection();
    // Makes these the selected points; points the view does not show are left out.
    void select(const std::set<Id>& ids);
    const std::set<Id>& selected() const { return selected_; }
    // The control-point actor of each entity shown.
    const std::map<int, vtkSmartPointer<vtkActor>>& actors() const { return actors_; }

private:
    void colour(const Id& id);
    vtkActor* actor_of(int entity_handle) const;

    vtkRenderer* renderer_;
    std::map<int, vtkSmartPointer<vtkActor>> actors_;
    std::set<Id> selected_;
};
