#pragma once

#include "gui/viewport_tools.h"
#include "interaction/transformation_drag_mapping.h"

#include <QObject>

#include <vtkBoundingBox.h>
#include <vtkSmartPointer.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnhancedVTKWidget;
class EntityLifecycleManager;
class SafeTolvane;
class TransformationGizmo;
class vtkActor;

// Move, rotate and scale of whole entities. The user gathers entities into the selection
// (viewport clicks), picks a mode, and drags a gizmo part. During the drag only the actors
// (entity and overlays) carry the drag's matrix; at its end the matrix goes to the kernel, the
// actors lose it again and the registry redraws every entity from what the kernel now holds.
class EntityTransformationManager : public QObject, public ViewportTransformationTool {
    Q_OBJECT

public:
    EntityTransformationManager(EnhancedVTKWidget* vtk_widget, SafeTolvane* kernel,
                                EntityLifecycleManager* entity_manager);
    ~EntityTransformationManager() override;

    // --- Selection -----------------------------------------------------------------------------
    void add_entity_to_selection(int handle);
    // The selection replaced by `handles` (each once), shown and announced once: a whole model
    // selected at a stroke would otherwise redraw the outlines once per entity.
    void select_entities(const std::vector<int>& handles);
    void remove_entity_from_selection(int handle);
    void toggle_entity_selection(int handle);

    // --- Drag ------------------------------------------------------------------------------------
    // A press on a gizmo part: highlights its axis and starts a drag; whether a drag started.
    bool handle_gizmo_interaction(vtkActor* picked_actor, int x, int y);
    // Starts a drag at display position (x, y) along `axis` ("x", "y", "z" or "free"); false,
    // changing nothing, without a selection or a mode.
    bool start_transformation(std::pair<int, int> click_pos, const std::string& axis = "free") override;
    // The pointer at display position (x, y): the selection follows; false outside a drag.
    bool on_mouse_move(int x, int y) override;
    // The release: commits the drag to the kernel. Nothing outside a drag.
    void end_transformation() override;
    // The selection centre from the entities' drawn bounds; no value without a drawn entity.
    std::optional<Eigen::Vector3d> selection_center() const;
    bool has_transformation_mode() const override { return transformation_mode.has_value(); }
    bool is_dragging() const override { return is_transforming; }

    EnhancedVTKWidget* vtk_widget;
    SafeTolvane* kernel;
    EntityLifecycleManager* entity_manager;
    std::vector<int> selected_entities;
    std::optional<std::string> transformation_mode;
    bool is_transforming = false;
    std::optional<std::pair<int, int>> transform_start_pos;
    std::optional<std::string> transform_axis;
    std::unique_ptr<TransformationGizmo> gizmo;
    // The drag's world matrix so far (identity outside a drag).
    Eigen::Matrix4d drag_transform = Eigen::Matrix4d::Identity();
    // A yellow box outline around each selected entity that is drawn, by handle.
    std::map<int, vtkSmartPointer<vtkActor>> selection_outline_actors;

signals:
    void entities_transformed(const std::vector<int>& handles);
    void transformation_started(const std::string& mode, const std::vector<int>& handles);
    void transformation_ended(const std::string& mode, const std::vector<int>& handles);
    void selection_changed(int count);
    // Why entities kept their place after a refused commit, for the status bar.
    void transformation_refused(const std::string& message);

public slots:
    // No mode ends a running drag with its commit; the selection stays.
    void set_transformation_mode(const std::optional<std::string>& mode);
    // Commits a running drag, then empties the selection.
    void clear_selection();
    // Puts every actor back where the kernel has it; the kernel is not called.
    void cancel_transformation();
    // The reset for Escape and Clear Mode in one call: a running drag is undone (not committed),
    // the mode and the selection are dropped, and the view's clicks pick entities again.
    void force_entity_mode_restore();

private:
    // Gives the selected entities' actors (drawing and overlays) the drag's matrix, or none.
    void show_drag_transform(const std::optional<Eigen::Matrix4d>& matrix);
    // Sends the drag to the kernel and redraws; the handles it committed.
    std::vector<int> commit_drag();
    void finish_drag_state();
    // Shows the gizmo at the selection centre when a mode and a selection exist, else hides it;
    // outlines every selected entity as it is drawn now.
    void update_gizmo();
    void update_selection_outlines();
    void remove_selection_outlines();
    void render();
    // The drawn bounds of the selected entities' main actors (invalid when none is drawn).
    vtkBoundingBox selection_bounds() const;

    transformation_drag::DragFrame drag_frame_;
};
