#pragma once

#include "support/json.h"
#include "gui/viewport_control_point_drag.h"
#include "gui/viewport_tools.h"

#include <Eigen/Core>

#include <QObject>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <vtkSmartPointer.h>

class EnhancedVTKWidget;
class EntityLifecycleManager;
class SafeTolvane;
class vtkActor;
class vtkRenderer;

// Picking, selecting and dragging the control points of curves and surfaces in the 3-D view.
// The view keeps the one table of spheres and the one drag (`control_points`,
// `control_point_drag`); this manager decides what the user's presses do with them: it writes every
// drag step to the kernel and redraws the entity from the kernel's geometry, puts a refused point
// back where the kernel has it, drags along the X/Y/Z arrows it shows at the selected points, and
// selects by rectangle. Selection changes are reported on `control_points_selected`.
class ControlPointInteractionManager : public QObject, public ViewportControlPointTool {
    Q_OBJECT

public:
    using Id = ViewportControlPoints::Id;

    ControlPointInteractionManager(EnhancedVTKWidget* vtk_widget, SafeTolvane* kernel,
                                   EntityLifecycleManager* entity_manager);
    ~ControlPointInteractionManager() override;

    // --- Selection ---------------------------------------------------------------------------------
    // Replaces the selection (ids the view does not show are dropped) and reports it.
    void select_control_points(const std::vector<Id>& cp_ids);
    // Empties the selection, hides every arrow and reports the empty selection.
    void clear_selection();
    std::vector<Id> get_selected_control_points() const;
    bool is_control_point_selected(int entity_handle, int cp_index) const;

    // --- Presses the view hands over (display positions, origin at the bottom left) ---------------------
    // A click changed the selection of spheres: arrows follow and the selection is reported.
    void on_click_selection_changed() override;
    // A press on nothing in control-point mode: a plain press empties the selection, Shift opens a
    // rectangle, Ctrl alone changes nothing.
    void on_empty_press(int x, int y, bool ctrl_held, bool shift_held) override;
    // A press on an arrow actor: selects its point (keeping a selection it belongs to) and starts a
    // drag along the arrow's axis. False when the actor is not one of this manager's arrows.
    bool on_gizmo_press(vtkActor* arrow, int x, int y);
    // Escape: the selection empties and whatever runs stops; points already written stay.
    void _cancel_all_operations();

    // --- Rectangle selection -----------------------------------------------------------------------
    bool rectangle_selection_active() const override { return rectangle_start_.has_value(); }
    void update_rectangle(int x, int y) override;
    // Adds every shown point whose centre projects into the rectangle to the selection.
    void end_rectangle() override;
    // The shown points whose centres project into the rectangle with these opposite corners (edges
    // included).
    std::vector<Id> control_points_in_rectangle(int x0, int y0, int x1, int y1) const;

    // --- Arrows --------------------------------------------------------------------------------------
    // Shows arrows at every selected point (in control-point mode), each at the point's position now.
    void update_gizmos() override;
    // The arrow drawn at display position (x, y); null when none is. Needs the view's GL context.
    vtkActor* arrow_at(int x, int y) const override;
    // The arrow of a point along "x", "y" or "z"; null when none is shown.
    vtkActor* gizmo_arrow(const Id& cp_id, const std::string& axis) const;
    double gizmo_size = 1.0;

    EnhancedVTKWidget* vtk_widget;
    SafeTolvane* kernel;
    EntityLifecycleManager* entity_manager;

signals:
    void control_points_selected(const Json& selection);
    void control_point_moved(int entity_handle, int control_point_index, const Eigen::Vector3d& position);
    void control_points_batch_moved(const Json& moves);
    // After a drag: the points the kernel took, each [handle, index, [x, y, z]] where it ended.
    void control_points_written(const Json& moves);
    // Once per drag, when the kernel refused a position.
    void control_point_write_refused(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Arrow {
        Id cp_id;
        Eigen::Vector3d axis;
    };

    // Writes one step's moves, redraws the entities from the kernel, remembers what was taken and
    // reports the first refusal of the drag.
    void write_moves(const ViewportControlPointDrag::Moves& moves);
    void finish_drag(const ViewportControlPointDrag::Moves& moves);
    void hide_all_gizmos();
    void emit_selection();
    void render();

    ViewportControlPoints& control_points_;
    ViewportControlPointDrag& drag_;
    // The arrows are drawn in a layer over the model, with the model's camera, so that an arrow
    // inside or behind a surface stays in sight.
    vtkSmartPointer<vtkRenderer> gizmo_renderer_;
    std::map<vtkActor*, Arrow> arrows_;
    std::map<Id, std::array<vtkSmartPointer<vtkActor>, 3>> gizmo_actors_;
    std::optional<Eigen::Vector2i> rectangle_start_;
    Eigen::Vector2i rectangle_current_ = Eigen::Vector2i::Zero();
    // What the kernel took during the running drag, and whether a refusal was reported.
    std::map<Id, Eigen::Vector3d> written_;
    bool refusal_reported_ = false;
};
