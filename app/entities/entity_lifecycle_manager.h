#pragma once

#include "binding/kernel_results.h"
#include "support/cad_entities.h"
#include "support/json.h"

#include <QObject>

#include <vtkSmartPointer.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ControlPointInteractionManager;
class EntityView;
class SafeTolvane;
class VTKGeometryFactory;
class vtkActor;
class vtkRenderer;

// The central registry of entities keyed by kernel handle, and the signals that keep the view
// and the panels in step with it.
//
// Control nets: every surface net the registry holds ("control_points" of properties and of
// geometry_data) is stored row by row with the U index outer: point (i, j) is entry i * v_count + j.
// This is the order in which the kernel reports nets, so reading needs no conversion.
class EntityLifecycleManager : public QObject {
    Q_OBJECT

public:
    using ActorList = std::vector<vtkSmartPointer<vtkActor>>;
    using EntityList = std::vector<std::pair<int, const VellaroSafeEntity*>>;

    explicit EntityLifecycleManager(SafeTolvane* safe_kernel, QObject* parent = nullptr);
    ~EntityLifecycleManager() override;

    // Where failures are shown to the user (the user log); without one they reach only the console.
    void set_user_log(std::function<void(const std::string& message)> log);
    void set_safe_kernel(SafeTolvane* kernel);
    void setup_vtk_integration(vtkRenderer* renderer, EntityView* widget);
    // Forgets every entity and its actors and announces `entities_cleared`; returns how many there were.
    std::size_t clear_all_entities();

    // --- Queries (never fail for an unknown handle) ----------------------------------------------
    const VellaroSafeEntity* get_entity(int handle) const;
    Json get_entity_properties(int handle) const;
    EntityList get_entities_by_type(const std::string& entity_type) const;
    EntityList get_bspline_entities() const;
    EntityList get_bezier_entities() const;
    // Sets the record's flag and the visibility of every actor of the entity, then asks for a render.
    void update_entity_visibility(int handle, bool visible);
    // Actors kept under a key ("20001", "20001_control_points", ...); empty when none.
    ActorList actors_for(const std::string& key) const;
    // Every actor kept for the handle, under any key.
    ActorList all_actors_of(int handle) const;

    // --- Type detection --------------------------------------------------------------------------
    void mark_handle_as_arc(int handle);
    std::string _determine_entity_type(int handle);
    std::string _get_entity_type_from_handle_range(int handle);
    std::optional<std::string> _entity_type_hint;
    // Whether an entity of this type is a surface (primitives, patches and every "...surface"
    // type). A curve lying on a surface is a curve, not a surface.
    static bool _is_surface_entity(std::string_view entity_type);
    // Gives a record of an analytic curve (line, circle, arc, ellipse) the kind the kernel now
    // holds under its handle, so that a circle an edit made an ellipse is recorded as one.
    void follow_kernel_curve_kind(int handle, VellaroSafeEntity& entity);

    // --- Pipelines -------------------------------------------------------------------------------
    // Registers a new kernel handle; returns whether an entity was registered.
    bool on_entity_created(int handle, const std::optional<std::string>& entity_type = std::nullopt,
                           const Json& original_data = nullptr);
    // Re-reads an entity rebuilt under its own handle (an unknown handle is taken in as new).
    bool on_entity_modified(int handle);
    // After a control-point edit or constraint application: re-reads and redraws the entity.
    bool notify_entity_modified(int handle, const std::string& modification_type = "control_point");
    // Moves control point `cp_index` (entry i * v_count + j of a net) in the kernel, then re-reads
    // and redraws the entity. False, with record and kernel as they were, when either step fails.
    bool update_control_point(int handle, int cp_index, const Eigen::Vector3d& new_position);
    // Writes one control point of a curve or surface to the kernel without re-reading the entity
    // (a drag writes several before one redraw); whether the kernel took it.
    bool write_control_point(int handle, const VellaroSafeEntity& entity, int cp_index, const Eigen::Vector3d& position);
    // Shows or hides the control points, with their polygon or net, of one entity.
    void set_control_points_visibility(int handle, bool visible);
    // Deletes the entity, its actors, its marks and its kernel object; false for an unknown handle.
    bool delete_entity(int handle);

    // Many entities made or removed at once (a document opened, an import undone): each is
    // registered, drawn and announced as usual, but the view draws one frame and the refresh
    // requests go out once, when the outermost batch ends. Batches nest. The names of the
    // entities registered in a batch are made unique when it ends (each as `unique_name` would), so
    // that they meet only the entities still there then.
    void begin_batch();
    void end_batch();
    // Whether a batch is open: listeners that count or list entities wait for its end, announced
    // by `entity_browser_update_required`.
    bool in_batch() const { return batch_depth_ > 0; }

    // A new record named after its type and handle ("Bspline Curve 20001"), or with " (2)", " (3)"
    // … after that when another entity has the name already; nothing is stored.
    VellaroSafeEntity _create_enhanced_entity(int handle, const std::string& entity_type) const;
    // `wanted`, or it with the first free " (k)" after it, so that no entity but `handle` has it:
    // names carry the handle they were given at creation, and handles change when a document is
    // opened again, so a new entity can meet an old one's name.
    std::string unique_name(const std::string& wanted, int handle) const;


    // --- Properties and display geometry ---------------------------------------------------------
    // Reads the record's properties from the kernel; false when the kernel could not give them.
    bool _extract_and_populate_properties(int handle, VellaroSafeEntity& entity);
    // Fills the record's display geometry from the kernel; false when it could not be read. A
    // surface's mesh for the view goes to `surface_mesh`, not into the record: the view is its only
    // reader, and a document's worth of meshes as JSON costs more than all else the record holds.
    bool _extract_geometry_data(int handle, VellaroSafeEntity& entity, std::optional<SurfaceTessellation>& surface_mesh,
                                const Json& original_data = nullptr);
    void _apply_dialog_properties(VellaroSafeEntity& entity, const Json& dialog_properties) const;
    // No component keeps imported originals of kernel objects, so this only says so.
    void _preserve_original_entity_data(int handle, const VellaroSafeEntity& entity) const;
    // Re-reads the properties and announces them; false for an unknown handle or a failed read.
    bool refresh_entity_properties(int handle);
    // Renames and tags an entity: `name` when not empty, then each named value onto the record's
    // field of that name, or into its properties. Announces the properties; false for an unknown
    // handle or a value that does not fit its field.
    bool update_entity_properties(int handle, const std::optional<std::string>& name = std::nullopt,
                                  const Json& named_values = Json::object());
    // Flat information for the model tree's properties view; empty for an unknown handle.
    Json get_entity_info_dict(int handle) const;
    // Control points kept in the record's display geometry; empty when none.
    Json get_control_points(int handle) const;

    // --- Actors ------------------------------------------------------------------------------------
    // Draws the entity anew; a surface from `surface_mesh` when given, else from a mesh made for it.
    void _create_vtk_actor(int handle, VellaroSafeEntity& entity, const SurfaceTessellation* surface_mesh = nullptr);
    void update_vtk_actor(int handle);
    // Takes every actor of the handle out of the view and out of `vtk_actors`.
    void remove_entity_actors(int handle);

    // --- Debug copies ----------------------------------------------------------------------------
    // With debug output and its category "geometry_save" on, writes a copy of a new entity of the
    // saved kinds to "part/debug".
    void _save_entity_for_debugging(int handle, const VellaroSafeEntity& entity, const std::string& entity_type);
    void _fallback_local_save(int handle, const VellaroSafeEntity& entity, const std::string& entity_type,
                              const std::filesystem::path& filename) const;

    // --- NURBS overlay -----------------------------------------------------------------------------
    // Whether the kernel holds a NURBS form of the entity (a B-spline, Bezier or NURBS object).
    bool has_nurbs_form(int handle) const;
    // Records in the properties that the entity has a NURBS form ("nurbs_representation",
    // "nurbs_cached", "nurbs_tolerance" of the first rebuild); false, recording nothing, for an
    // unknown handle or an entity whose kernel object has no NURBS form.
    bool rebuild_geometry_with_tolerance(int handle, double tolerance);
    // Shows the entity's control structure as the NURBS overlay; false (and a log line) when the
    // entity has no NURBS form. The tolerance is only reported: the form is the kernel's own.
    bool show_nurbs_representation(int handle, double tolerance = 1e-6);
    void hide_nurbs_representation(int handle);

    // --- Visual aids --------------------------------------------------------------------------------
    // Shows the entity's control points with its control polygon or net, drawn from the control
    // points read from the kernel, or takes them out of the view. True when what was asked is what
    // the view shows; a show request for an entity without readable control points draws nothing,
    // leaves the flags false and answers false.
    bool update_control_points_visibility(int handle, bool visible);
    // The same switch for every entity with control points; one render at the end.
    void show_all_control_points();
    void hide_all_control_points();
    // A red arrow from the surface point at the parameter centre along the true normal there.
    // False, with nothing drawn and the flags false, when there is no real normal to show.
    bool update_surface_normal_visibility(int handle, bool visible);
    // Green start and red end sphere on the first and last control point, and a yellow arrow
    // between them. False for an unknown handle, or for a show request that could draw nothing.
    bool update_curve_direction_visibility(int handle, bool show_direction);
    // Reverses the curve in place: the kernel's reversed copy takes over the handle, then the
    // record, its actors and its direction set follow. False, the curve unchanged, on any failure.
    bool reverse_curve_direction(int handle);
    // A red U, green V and blue N arrow with their letters at the parameter corner (u_min, v_min).
    // False for an unknown handle, a non-surface, or a show request that could draw nothing.
    bool update_surface_uv_directions_visibility(int handle, bool show_uv_directions);
    // Builders (each removes the set it replaces) and removers; a builder answers whether it drew.
    bool _create_curve_direction_visualization(int handle);
    void _remove_curve_direction_visualization(int handle);
    bool _create_surface_uv_direction_visualization(int handle);
    // The frame at the parameter centre, from the kernel's first derivatives there.
    bool _create_surface_uv_direction_visualization_derivatives(int handle);
    void _remove_surface_uv_direction_visualization(int handle);
    // One letter of a frame at position + 1.5 * scale * direction, glyphs 0.3 * scale high.
    static vtkSmartPointer<vtkActor> _create_direction_label(const std::string& text, const Eigen::Vector3d& position,
                                                             const Eigen::Vector3d& direction, double scale,
                                                             const Color& color);
    // Every record's information, by handle.
    std::map<int, Json> get_all_entities_info() const;

    SafeTolvane* kernel_interface;
    SafeTolvane* safe_kernel;
    std::map<int, VellaroSafeEntity> entities;
    // Actors by key: the handle's text for the main actor, or the text followed by a suffix.
    std::map<std::string, ActorList> vtk_actors;
    // Curve direction sets (handle + "_direction") and surface U/V frames (handle + "_uv_directions").
    std::map<std::string, ActorList> direction_actors;
    std::set<int> _arc_handles;
    vtkRenderer* vtk_renderer = nullptr;
    EntityView* vtk_widget = nullptr;
    std::unique_ptr<VTKGeometryFactory> vtk_geometry_factory;
    std::function<void(const std::string& message)> user_log;
    ControlPointInteractionManager* control_point_interaction = nullptr;

signals:
    void entity_registered(int handle, const std::string& entity_type);
    void entity_deleted(int handle);
    void entities_cleared();
    void properties_updated(int handle, const Json& properties);
    void viewport_refresh_required();
    void entity_browser_update_required();
    void control_points_updated(int handle, bool visible);
    // Declared for listeners of other components; the registry announces entities through
    // `entity_registered` and emits neither of these two.
    void entity_added(const VellaroSafeEntity& entity);
    void selection_changed(const std::vector<int>& handles);

private:
    void _register_entity(int handle, VellaroSafeEntity entity);
    void add_actors(const std::string& key, const ActorList& actors);
    // Takes the actors out of the view, each once though it is kept under several keys.
    void take_out_of_view(const ActorList& actors);
    // Takes the actors kept under one key out of the view and out of `vtk_actors`.
    void remove_actors(const std::string& key);
    // Keeps the control-point display under its keys and registers the spheres for picking.
    void add_control_actors(int handle, const ActorList& controls);
    void render_view();
    // Shows or hides every actor of the handle: its drawing and its overlays.
    void set_actors_visibility(int handle, bool visible);
    // Shows a failure in the application's status line.
    void show_failure(const std::string& message);
    // Logs a failure and shows it in the application's status line.
    void report_failure(const std::string& message);
    // For a pipeline's error guard: the log line, the stack trace, then the error shown.
    std::function<void(const std::string&)> shown_error_reporter(const std::string& log_prefix,
                                                                 const std::string& shown_prefix);
    // What deleting an entity's kernel object did: whether it is gone, and what it was ("curve
    // 20001"; empty when the kernel held nothing under the handle).
    struct KernelDeletion {
        bool deleted = false;
        std::string object;
    };
    KernelDeletion delete_kernel_object(int handle, const std::string& entity_type);
    // Control points of a new entity start shown.
    void _setup_default_control_points_visibility(int handle, VellaroSafeEntity& entity);
    // Re-reads geometry and redraws; shared by both modification entry points.
    bool reread_entity(int handle, VellaroSafeEntity& entity);
    // Asks the view to render and the entity browser to refresh.
    void _trigger_ui_updates(int handle, const VellaroSafeEntity& entity);
    // Rebuilds the normal arrow, direction set and U/V frame the record asks for, after a redraw.
    void refresh_visual_aids(int handle, VellaroSafeEntity& entity);
    // Takes the entity's direction set and U/V frame out of the view (deletion, clearing).
    void remove_direction_sets(int handle);
    // The control-point switch without the render, so that a pass over many entities renders once.
    bool switch_control_points(int handle, bool visible);
    bool build_surface_normal_arrow(int handle);
    void store_direction_set(int handle, const std::string& suffix, const ActorList& actors);
    void remove_direction_set(const std::string& key);
    // The surface's parameter ranges for a U/V frame; none (logged) when there is nothing to draw with.
    std::optional<ParameterRanges> frame_ranges(int handle) const;
    // Stores a built U/V frame, shows it and records it on the entity.
    bool store_uv_frame(int handle, const ActorList& actors, bool at_centre);
    // Surfaces whose U/V frame is the centre frame, so that a rebuild keeps its kind.
    std::set<int> centre_uv_frames;
    int batch_depth_ = 0;
    // The entities registered in the open batch, in order.
    std::vector<int> named_in_batch_;
    // "Bspline Curve 20001" for a bspline_curve of handle 20001.
    static std::string default_name(int handle, const std::string& entity_type);
    // Renames each of the entities that another one shares its name with, as `unique_name`
    // would, in the order given.
    void make_names_unique(const std::vector<int>& handles);
    EntityList entities_matching(const std::set<std::string, std::less<>>& types) const;
};
