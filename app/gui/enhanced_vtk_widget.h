#pragma once

#include "entities/entity_view.h"
#include "gui/viewport_control_point_drag.h"
#include "gui/viewport_control_points.h"
#include "gui/viewport_display_modes.h"
#include "gui/viewport_tools.h"
#include "gui/vtk_view_widget.h"

#include <Eigen/Core>

#include <vtkSmartPointer.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ControlPointInteractorStyle;
class vtkActor;

// The 3-D viewport: the VTK view with the application's camera and background, the registry of
// every entity's main actor, left-click picking and selection highlight, and the display modes.
class EnhancedVTKWidget : public VtkViewWidget, public EntityView {
    Q_OBJECT

public:
    // Called with the picked handle (empty for a click on nothing) and whether Ctrl was held.
    using SelectionCallback = std::function<void(std::optional<int> handle, bool ctrl_held)>;
    using ActorPickCallback = std::function<void(vtkActor* actor)>;
    using PointPickCallback = std::function<void(double x, double y, double z)>;
    // Called with a picked gizmo part and the press position; true when it started a drag.
    using GizmoPickCallback = std::function<bool(vtkActor* actor, int x, int y)>;

    explicit EnhancedVTKWidget(QWidget* parent = nullptr);

    // Looks along the direction from (x, y, z) to the origin, with the visible model framed as a
    // fit frames it; with nothing visible the camera stands at (x, y, z).
    void place_camera(double x, double y, double z);
    // Brings the selection highlight in step with `selected_handles` and asks for one frame.
    void render() override;
    // While frames are held (calls nest), `render` only notes that a frame is wanted: a model
    // built entity by entity is drawn once, when the last hold is released, not once per entity.
    void hold_frames() override;
    void release_frames() override;

    // --- Entity actors -------------------------------------------------------------------------
    // Shows the actor as the handle's display, taking any earlier actor of the handle out of the
    // view. A null actor means the entity cannot be drawn: that is reported and nothing is shown.
    void register_entity_actor(int handle, vtkSmartPointer<vtkActor> actor) override;
    void unregister_entity_actor(int handle) override;
    // The handle whose registered actor is this very actor.
    std::optional<int> handle_of_actor(const vtkActor* actor) const;

    // --- Temporary actors ----------------------------------------------------------------------
    // Highlights and previews of dialogs: shown in the view, never entities, never picked as
    // one; the dialog that adds one removes it.
    void add_temporary_actor(vtkSmartPointer<vtkActor> actor);
    void remove_temporary_actor(vtkActor* actor);
    bool shows_temporary_actor(const vtkActor* actor) const;

    // --- Control points ------------------------------------------------------------------------
    // Shows the actor as the entity's control points (one sphere per point, point k being control
    // point k), replacing an earlier one of the entity.
    void register_control_point_actors(int entity_handle, vtkSmartPointer<vtkActor> actor) override;
    void unregister_control_point_actors(int entity_handle) override;
    void _clear_control_point_selections();

    // --- Picking and selection -----------------------------------------------------------------
    // Serves a left press at a display position (VTK's, from the bottom left), in order: the
    // point, curve and surface picking modes of dialogs, the transformation gizmo, control-point
    // gizmo arrows, control points (arming a drag in control-point mode), then entity
    // selection. True when the press was taken, so that the camera stays put; presses during a
    // transformation drag are all taken.
    bool on_left_click(int x, int y, bool ctrl_held, bool shift_held);
    // Switches between "entity" and "control_point_interactive"; a control-point drag in progress
    // ends first where it is.
    void on_right_click();
    // Pointer moves and left releases: they drive and end control-point drags. A move is true when
    // a drag took it.
    bool on_mouse_move(int x, int y);
    void on_left_release();
    vtkActor* _pick_actor_at_position(int x, int y);
    std::optional<Eigen::Vector3d> _screen_to_world(int x, int y);
    void apply_selection_visual_feedback(int handle, bool selected = true);
    void clear_selection_visual_feedback();
    void _clear_all_selections();
    bool is_highlighted(int handle) const { return highlighted_.contains(handle); }

    // --- Display modes -------------------------------------------------------------------------
    // Restyles every actor and announces the mode on `display_mode_changed`.
    void set_display_mode(DisplayMode mode);

    ControlPointInteractorStyle* interactor_style() const { return style_; }

    // Where the view's reports go (the user log); without one they go to the console.
    std::function<void(const std::string& message)> user_log;
    // The transformation manager whose drags the view drives, when there is one.
    std::function<ViewportTransformationTool*()> transformation_manager;
    SelectionCallback selection_callback;
    std::string interaction_mode = "entity";
    std::vector<int> selected_handles;
    std::map<int, vtkSmartPointer<vtkActor>> entity_actors;

    ViewportControlPoints control_points;
    ViewportControlPointDrag control_point_drag;
    // Set by the transformation manager and the control-point editing for their gizmos' parts.
    GizmoPickCallback transform_gizmo_callback;
    GizmoPickCallback control_point_gizmo_callback;
    // The control-point editing, when there is one: it hears of selection clicks, takes presses on
    // empty space in control-point mode (clearing, rectangles) and writes drags to the model.
    ViewportControlPointTool* control_point_manager = nullptr;

    bool point_picking_mode = false;
    PointPickCallback point_picking_callback;
    bool curve_picking_mode = false;
    ActorPickCallback curve_picking_callback;
    bool surface_picking_mode = false;
    ActorPickCallback surface_picking_callback;

signals:
    void display_mode_changed(DisplayMode mode);

private:
    int frames_held_ = 0;
    bool frame_wanted_ = false;
    // An actor's own look, kept while it wears the highlight and given back when it loses it.
    struct OwnLook {
        vtkSmartPointer<vtkActor> actor;
        std::array<double, 3> color;
        float line_width;
    };

    void sync_selection_highlight();
    void highlight(int handle, vtkActor* actor);
    void restore_look(int handle);
    bool serve_picking_modes(int x, int y);
    bool start_free_transformation(int x, int y);
    // Whether Move, Rotate or Scale is chosen, a drag running or not.
    bool in_transformation_mode() const;
    bool serve_gizmos(vtkActor* picked, int x, int y);
    // A press on a control-point arrow in control-point mode; true when it started a drag.
    bool serve_control_point_arrows(int x, int y);
    ViewportTransformationTool* transformations() const;
    bool transformation_in_progress() const;
    void report(const std::string& message) const;

    ControlPointInteractorStyle* style_ = nullptr;
    std::map<int, OwnLook> highlighted_;
    std::vector<vtkSmartPointer<vtkActor>> temporary_actors_;
    // The mode last chosen; none until the user chooses one.
    std::optional<DisplayMode> display_mode_;
};
