#pragma once

#include "support/json.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ControlPointInteractionManager;
class DockWidgetManager;
class EnhancedVTKWidget;
class EntityLifecycleManager;
class EntityTransformationManager;
class QTreeWidget;
class SafeTolvane;
class VellaroSafeEntity;
class vtkActor;

// What the selection reaches of the window that owns it. Each getter is asked at the moment of
// use, because the window builds, replaces or drops its managers after the selection exists.
struct SelectionHost {
    std::function<EnhancedVTKWidget*()> view;
    std::function<EntityLifecycleManager*()> registry;
    std::function<SafeTolvane*()> kernel;
    std::function<EntityTransformationManager*()> transformations;
    std::function<ControlPointInteractionManager*()> control_points;
    std::function<DockWidgetManager*()> docks;
    // The user log.
    std::function<void(const std::string& message)> log;
    // Marks the model as holding unsaved changes.
    std::function<void()> mark_modified;
    // Asked before a deletion takes every entity of the model (their count); deletes only on true.
    // Without it, nothing is asked.
    std::function<bool(std::size_t count)> confirm_delete_all;
};

// Selection and picking of the window: the picking modes of dialogs, the one entity selection kept
// in step between the view, the model tree and the transformation manager, the selection,
// visibility and delete commands, and the Control Points page that follows the selection. The
// view keeps the selected handles and draws their highlight; this class decides what they are.
class SelectionManager : public QObject {
    Q_OBJECT

public:
    explicit SelectionManager(SelectionHost host, QObject* parent = nullptr);

    // --- Picking modes for dialogs -------------------------------------------------------------
    // A dialog arms a mode with its callback; every pick in the view calls it until the mode is
    // stopped. The mode stops by itself when `dialog` is destroyed, so no pick ever reaches a
    // dialog that is gone.
    using EntityPickCallback = std::function<void(int handle)>;
    using PointPickCallback = std::function<void(double x, double y, double z)>;
    void start_curve_picking_mode(QObject* dialog, EntityPickCallback callback);
    void stop_curve_picking_mode();
    void start_surface_picking_mode(QObject* dialog, EntityPickCallback callback);
    void stop_surface_picking_mode();
    void start_point_picking_mode(QObject* dialog, PointPickCallback callback);
    void stop_point_picking_mode();
    void _handle_curve_pick(vtkActor* actor);
    void _handle_surface_pick(vtkActor* actor);
    void _handle_point_pick(double x, double y, double z);
    // Registers a kernel point at the position; no value when the kernel made none.
    std::optional<int> _create_point_entity(double x, double y, double z);
    // The handle of the curve (or surface) entity whose main actor this is.
    std::optional<int> _find_curve_handle_for_actor(vtkActor* actor) const;
    std::optional<int> _find_surface_handle_for_actor(vtkActor* actor) const;

    // Selected entities for dialogs: the records of the selected curves and surfaces, in
    // selection order.
    std::vector<const VellaroSafeEntity*> get_selected_curves();
    std::vector<const VellaroSafeEntity*> get_selected_surfaces();

    // --- View and model tree in step ------------------------------------------------------------
    // The tree is optional: without one only the view changes.
    void on_viewport_selection(std::optional<int> handle, bool ctrl_held);
    void _feed_transformation_selection(std::optional<int> handle, bool ctrl_held);
    void _set_transformation_selection(const std::vector<int>& handles);
    void _select_everywhere(const std::vector<int>& handles);
    void _schedule_delayed_sync();
    void _delayed_sync_to_explorer();
    // Runs a tree update that Ctrl-clicks left pending, so the tree shows the view's selection now.
    void _flush_delayed_sync();
    void _sync_viewport_multi_selection(const std::vector<int>& handles);
    // The model tree of the right panel, when the panel is there.
    QTreeWidget* _model_tree() const;
    // What the user has selected: the tree's selection when there is a tree, else the view's.
    std::vector<int> _selected_entity_handles();
    // An entity deleted by any route leaves the selection, so that a later entity under the
    // same handle does not come selected.
    void _forget_deleted_entity(int handle);

    // Panel-driven selection and visibility.
    void on_panel_entity_selected(int handle);
    void on_panel_entities_selected(const std::vector<int>& handles);
    void on_panel_visibility_changed(int handle, bool visible);

    // The start-up self-check of the view, registry and selection wiring, on the console.
    void verify_full_selection_system();

    // --- Selection commands; each returns whether it did its work ------------------------------
    bool select_all();
    bool deselect_all();
    bool invert_selection();
    bool show_all();
    bool isolate_selected();
    bool hide_selected();
    bool delete_selected();
    // Ends a pending transformation and empties every selection, so that nothing is committed to or
    // highlighted on entities about to be deleted.
    void release_selection_and_edits();

    // --- The Control Points page and the view's control-point selection -------------------------
    void on_control_points_selected(const Json& selection);
    // The Control Points page follows the selection: it loads the points of the one selected curve
    // or surface and is empty otherwise. Nothing happens before the Properties dock is built.
    void show_selection_in_control_point_panel();
    // The page's rows of the points the view has selected are highlighted, and only those.
    void highlight_control_point_rows();
    // Ties the Control Points page to the view's control points and the model, once the dock exists.
    void connect_control_point_panel();

    // Set while the tree's selection is written from the view, so that the panel's echo is ignored.
    bool _viewport_sync_in_progress = false;
    // Ctrl-clicks reach the tree once they pause: a single-shot timer restarted by each one.
    QTimer _sync_timer;

    // The picking modes' dialog side: the dialog's callback and whether the mode is on.
    EntityPickCallback _curve_picking_callback;
    bool _curve_picking_active = false;
    EntityPickCallback _surface_picking_callback;
    bool _surface_picking_active = false;
    PointPickCallback _point_picking_callback;
    bool _point_picking_active = false;

private:
    enum class PickingKind { curve, surface, point };
    // Arms (dialog set) or disarms (null) the viewport side of a mode and ties it to the dialog.
    void switch_picking(PickingKind kind, QObject* dialog, bool on);
    void handle_entity_pick(PickingKind kind, vtkActor* actor);
    // Writes the tree's selection with its signals blocked and the panel slots on hold.
    void write_tree_selection(const std::vector<int>& handles);
    void log(const std::string& message) const { host_.log(message); }
    EnhancedVTKWidget* view() const { return host_.view(); }
    EntityLifecycleManager* registry() const { return host_.registry(); }
    SafeTolvane* kernel() const { return host_.kernel(); }
    EntityTransformationManager* transformations() const { return host_.transformations(); }
    ControlPointInteractionManager* control_points() const { return host_.control_points(); }
    DockWidgetManager* docks() const { return host_.docks(); }

    SelectionHost host_;
    // The dialog that owns each picking mode: its destruction stops the mode.
    QMetaObject::Connection picking_owner_[3];
};
