#pragma once

#include <vtkSmartPointer.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

class vtkActor;
class vtkRenderer;

// The control-point spheres shown in the viewport, by (entity handle, control-point index), and
// which of them are selected. Selected spheres are red, the others orange-yellow.
class ViewportControlPoints {
public:
    using Id = std::pair<int, int>;

    explicit ViewportControlPoints(vtkRenderer* renderer);

    // Shows the sphere as that control point, taking an earlier sphere of the same id out of the view.
    void register_actor(const Id& id, vtkSmartPointer<vtkActor> actor);
    // Takes every sphere of the entity out of the view and out of the selection.
    void unregister_entity(int entity_handle);
    std::optional<Id> id_of_actor(vtkActor* actor) const;

    // Ctrl toggles the point, Shift adds it, a plain click makes it the only selected one.
    void click(const Id& id, bool ctrl_held, bool shift_held);
    void clear_selection();
    const std::set<Id>& selected() const { return selected_; }
    const std::map<Id, vtkSmartPointer<vtkActor>>& actors() const { return actors_; }

private:
    void update_colours();
    void colour(const Id& id, vtkActor& actor) const;

    vtkRenderer* renderer_;
    std::map<Id, vtkSmartPointer<vtkActor>> actors_;
    std::set<Id> selected_;
};
