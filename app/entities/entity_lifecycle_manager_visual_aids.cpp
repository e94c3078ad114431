/*
 * Draws, replaces and removes the helper graphics on an entity: control points, the surface normal
 * arrow, curve direction markers and the U/V frame. An aid's actors are filed under a text key
 * made from the handle and a suffix, so one aid can change without touching the others. The
 * visibility methods find the record, clear or rebuild the actors from kernel data, and write back
 * whether something was drawn, not what was asked for. Curve markers and U/V frames live in
 * direction_actors, with centre_uv_frames recording which frames sit at the middle of the surface.
 * refresh_visual_aids later reads the record's flags to decide what to rebuild, so flags and
 * actors must stay in step.
 */
#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/vtk_geometry_factory.h"
#include "entities/entity_view.h"

#include <Eigen/Geometry>

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkVectorText.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// The suffix alone tells the aids of one handle apart, so no two may be equal. For handle 12 the
// keys read 12_control_points, 12_surface_normal and so on.
const std::string control_points_suffix = "_control_points";
const std::string polygon_suffix = "_control_polygon";
const std::string net_suffix = "_control_net";
const std::string normal_suffix = "_surface_normal";
const std::string direction_suffix = "_direction";
const std::string uv_suffix = "_uv_directions";

std::string key_of(int handle, const std::string& suffix) { return std::to_string(handle) + suffix; }

// Vectors shorter than this count as having no direction, since normalising them would only
// magnify rounding noise. The limit is absolute and does not scale with the model.
constexpr double degenerate_length = 1e-10;
// The frame size when the surface gives no usable extent (a torus' opposite corners coincide).
constexpr double fixed_frame_size = 0.5;

std::string vector_text(const Eigen::Vector3d& v)
{
    return "[" + text_format::format_real(v.x()) + ", " + text_format::format_real(v.y()) + ", " +
           text_format::format_real(v.z()) + "]";
}

vtkSmartPointer<vtkActor> actor_on(vtkAlgorithmOutput* output, const Color& color)
{
    // The mapper's input connection keeps the upstream source and filters alive, so callers may
    // let their local smart pointers go once they have the actor. Update runs the pipeline here
    // rather than at the first render.
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputConnection(output);
    mapper->Update();
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(color[0], color[1], color[2]);
    return actor;
}

struct ArrowShape {
    double shaft_radius;
    double tip_radius;
    int resolution;
};
constexpr ArrowShape direction_arrow{0.02, 0.05, 8};
constexpr ArrowShape frame_arrow{0.03, 0.08, 12};
constexpr ArrowShape normal_arrow{0.03, 0.1, 12};

// VTK's unit arrow along +X, scaled to `length`, turned onto the unit `direction` and moved to `origin`.
vtkSmartPointer<vtkActor> arrow_actor(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double length,
                                      const ArrowShape& shape, const Color& color)
{
    auto source = vtkSmartPointer<vtkArrowSource>::New();
    source->SetShaftRadius(shape.shaft_radius);
    source->SetTipRadius(shape.tip_radius);
    source->SetShaftResolution(shape.resolution);
    source->SetTipResolution(shape.resolution);
    auto transform = vtkSmartPointer<vtkTransform>::New();
    // vtkTransform premultiplies by default, so points meet these steps in reverse order of the
    // calls: scale, rotate, then translate. Moving the translation after the scale call would
    // multiply the origin by the length and put the arrow in the wrong place.
    transform->Translate(origin.data());
    const Eigen::Vector3d x_axis = Eigen::Vector3d::UnitX();
    // The cross product is perpendicular to both vectors, which makes it the turning axis, and its
    // length is the sine of the angle between them. Near zero the two are parallel and it gives no
    // axis, so that case is handled apart: no turn along +X, a half turn along -X.
    const Eigen::Vector3d axis = x_axis.cross(direction);
    if (axis.norm() > 1e-6) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos returns
        // NaN, hence the clamp. RotateWXYZ wants degrees. For direction (0,1,0) the dot product is
        // 0, the angle 90 and the axis (0,0,1).
        const double angle = std::acos(std::clamp(x_axis.dot(direction), -1.0, 1.0)) * 180.0 / std::numbers::pi;
        const Eigen::Vector3d unit_axis = axis.normalized();
        transform->RotateWXYZ(angle, unit_axis.x(), unit_axis.y(), unit_axis.z());
    } else if (x_axis.dot(direction) < 0) {
        // Along -X: a half turn about any axis across X.
        transform->RotateWXYZ(180.0, 0.0, 0.0, 1.0);
    }
    transform->Scale(length, length, length);
    auto filter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    filter->SetInputConnection(source->GetOutputPort());
    filter->SetTransform(transform);
    return actor_on(filter->GetOutputPort(), color);
}

vtkSmartPointer<vtkActor> sphere_actor(const Eigen::Vector3d& centre, double radius, const Color& color)
{
    auto source = vtkSmartPointer<vtkSphereSource>::New();
    source->SetCenter(centre.data());
    source->SetRadius(radius);
    return actor_on(source->GetOutputPort(), color);
}

constexpr Color red{1.0, 0.0, 0.0};
constexpr Color green{0.0, 1.0, 0.0};
constexpr Color blue{0.0, 0.0, 1.0};
constexpr Color yellow{1.0, 1.0, 0.0};

// A U/V frame: origin, unit directions and size.
struct Frame {
    Eigen::Vector3d origin;
    Eigen::Vector3d u;
    Eigen::Vector3d v;
    // Unit normal u x v, so its sense follows the order of the two directions. It is perpendicular
    // to both, but u and v need not be perpendicular to each other.
    Eigen::Vector3d n;
    // Length of the arrows in model units, which also drives the placing and height of the
    // letters. The default holds until a creator sets a size from the surface.
    double size = fixed_frame_size;
};

// Unit u, v and n from two tangents; none when they are degenerate or parallel.
std::optional<Frame> frame_from_tangents(const Eigen::Vector3d& origin, const Eigen::Vector3d& su,
                                         const Eigen::Vector3d& sv)
{
    // Must come before normalising, because a tangent of no length has no direction to give the
    // frame.
    if (su.norm() < degenerate_length || sv.norm() < degenerate_length) {
        return std::nullopt;
    }
    Frame frame{origin, su.normalized(), sv.normalized(), Eigen::Vector3d::Zero()};
    // Both inputs are unit vectors, so the length of n is the sine of the angle between them. The
    // test below therefore measures the angle alone, whatever the speed of the parametrisation.
    const Eigen::Vector3d n = frame.u.cross(frame.v);
    if (n.norm() < degenerate_length) {
        debug_error("geometry", "Degenerate normal (U and V are parallel)");
        return std::nullopt;
    }
    frame.n = n.normalized();
    return frame;
}

// A size from a distance across the surface, or the fixed size when that distance is nil.
double frame_size_from(double distance) { return distance > degenerate_length ? 0.15 * distance : fixed_frame_size; }

EntityLifecycleManager::ActorList frame_actors(const Frame& f)
{
    EntityLifecycleManager::ActorList actors{arrow_actor(f.origin, f.u, f.size, frame_arrow, red),
                                             arrow_actor(f.origin, f.v, f.size, frame_arrow, green),
                                             arrow_actor(f.origin, f.n, f.size, frame_arrow, blue)};
    // The U and V letters start one size back along the other direction, which keeps them off the
    // arrows; _create_direction_label then pushes each 1.5 sizes along its own. With size 1 at the
    // origin, u along X and v along Y, U lands at (1.5,-1,0), V at (-1,1.5,0) and N at (0,0,1.5).
    const std::tuple<const char*, Eigen::Vector3d, Eigen::Vector3d, Color> letters[] = {
        {"U", f.origin - f.size * f.v, f.u, red},
        {"V", f.origin - f.size * f.u, f.v, green},
        {"N", f.origin, f.n, blue}};
    for (const auto& [text, base, direction, color] : letters) {
        // A label that could not be made comes back as a null pointer and is left out, so the
        // frame still appears with its arrows.
        if (auto label = EntityLifecycleManager::_create_direction_label(text, base, direction, f.size, color)) {
            actors.push_back(label);
        }
    }
    return actors;
}

} // namespace

// --- Control points ------------------------------------------------------------------------------

bool EntityLifecycleManager::update_control_points_visibility(int handle, bool visible)
{
    // The switch itself does not render, so a single change is rendered here while the bulk
    // methods render once after their loop.
    const bool done = switch_control_points(handle, visible);
    if (entities.contains(handle) && vtk_renderer != nullptr) {
        render_view();
        emit viewport_refresh_required();
    }
    return done;
}

// Returns whether the final state matches the request, not whether points are shown: hiding an
// entity that had none shown succeeds. The show-all and hide-all loops call this while walking
// entities, so it must change the found record only and never add or erase entries in the map.
bool EntityLifecycleManager::switch_control_points(int handle, bool visible)
{
    const std::string h = std::to_string(handle);
    debug_print("kernel", "🔘 CONTROL POINTS VISIBILITY: Handle " + h + ", Visible: " + text_format::format_bool(visible));
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity handle " + h + " not found");
        return false;
    }
    VellaroSafeEntity& entity = found->second;
    // The same state is held in three places, so it is set through this one helper to keep them
    // from drifting apart.
    auto record = [&](bool shown) {
        entity.show_control_points = shown;
        entity.render_properties.show_control_points = shown;
        entity.properties["control_points_visible"] = shown;
    };
    if (vtk_renderer == nullptr) {
        // With no renderer nothing can be on screen, so the state is recorded as hidden. A request
        // to hide is thereby met and returns true, while a request to show returns false.
        record(false);
        debug_error("geometry", "VTK renderer not available");
        return !visible;
    }
    // Hidden aids leave the view: a shown aid is always drawn from the current record.
    // The control-points key holds the net and polygon too: they leave the renderer with it once.
    remove_actors(key_of(handle, control_points_suffix));
    vtk_actors.erase(key_of(handle, polygon_suffix));
    vtk_actors.erase(key_of(handle, net_suffix));
    if (vtk_widget != nullptr) {
        vtk_widget->unregister_control_point_actors(handle);
    }
    bool drawn = false;
    if (visible) {
        // The record's points are the kernel's, read when the entity was registered or last modified.
        record(true);
        // The record and the point lookup must both have points. If either has none, the list
        // stays empty and is treated below like a factory that produced nothing.
        const ActorList controls = entity.has_control_points() && !get_control_points(handle).empty()
                                       ? VTKGeometryFactory::create_control_point_actors(entity)
                                       : ActorList{};
        if (controls.empty()) {
            debug_warn("kernel", "No control points available to create spheres for entity " + h);
        } else {
            add_control_actors(handle, controls);
            // The points of a hidden entity are created but kept invisible. They still count as
            // drawn, so the call succeeds and the flags stay on.
            for (const auto& actor : controls) {
                actor->SetVisibility(entity.visible);
            }
            drawn = true;
            debug_success("kernel", "Created and showed control points for entity " + h);
        }
    }
    // Replaces the provisional true set before drawing. When no actors came out, the flags fall
    // back to false, and the signal below carries that outcome rather than the request.
    record(drawn);
    emit control_points_updated(handle, drawn);
    debug_success("kernel", "Control points visibility updated for handle " + h);
    return drawn == visible;
}

void EntityLifecycleManager::show_all_control_points()
{
    debug_print("geometry", "🔘 SHOW ALL CONTROL POINTS - Starting...");
    debug_print("geometry", "   📊 Total entities: " + std::to_string(entities.size()));
    if (entities.empty()) {
        debug_error("surface", "No entities found! Create some Bezier/B-spline curves or surfaces first.");
        return;
    }
    // Counts the entities asked, not those drawn: the result of the switch is not looked at, so an
    // entity whose points failed to appear is included.
    int count = 0;
    for (const auto& [handle, entity] : entities) {
        if (!entity.has_control_points()) {
            debug_print("geometry", "   ⚫ Skipping non-parametric entity: " + entity.name);
            continue;
        }
        switch_control_points(handle, true);
        ++count;
    }
    debug_print("geometry", "🔘 Processed " + std::to_string(count) + " parametric entities");
    if (count == 0) {
        debug_error("surface", "No parametric entities found! Create Bezier/B-spline curves or surfaces first.");
    } else {
        debug_success("geometry", "Show control points requested for " + std::to_string(count) + " entities");
    }
    // One render for the whole pass.
    render_view();
    emit viewport_refresh_required();
}

void EntityLifecycleManager::hide_all_control_points()
{
    debug_print("geometry", "🔘 HIDE ALL CONTROL POINTS - Starting...");
    int count = 0;
    // Entities without control points are passed over, leaving their flags as they were. The view
    // is rendered once after the loop, even if nothing was switched.
    for (const auto& [handle, entity] : entities) {
        if (entity.has_control_points()) {
            switch_control_points(handle, false);
            ++count;
        }
    }
    debug_print("geometry", "🔘 Hidden control points for " + std::to_string(count) + " parametric entities");
    render_view();
    emit viewport_refresh_required();
}

// --- Surface normal ------------------------------------------------------------------------------

bool EntityLifecycleManager::update_surface_normal_visibility(int handle, bool visible)
{
    const std::string h = std::to_string(handle);
    debug_print("kernel", "🔘 SURFACE NORMAL VISIBILITY: Handle " + h + ", Visible: " + text_format::format_bool(visible));
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity handle " + h + " not found");
        return false;
    }
    VellaroSafeEntity& entity = found->second;
    if (!_is_surface_entity(entity.type)) {
        debug_error("kernel", "Entity " + h + " is not a surface");
        return false;
    }
    // Taking the old arrow away first serves both directions: it is all that hiding needs, and
    // showing twice does not stack a second arrow on the first.
    remove_actors(key_of(handle, normal_suffix));
    const bool drawn = visible && vtk_renderer != nullptr && build_surface_normal_arrow(handle);
    if (visible && vtk_renderer == nullptr) {
        debug_error("geometry", "VTK renderer not available");
    }
    // Holds the outcome, because refresh_visual_aids takes this flag as the order to rebuild. A
    // failed arrow is stored as false and is not tried again on the next refresh.
    entity.show_normal = drawn;
    entity.properties["normal_visible"] = drawn;
    render_view();
    emit viewport_refresh_required();
    debug_success("kernel", "Surface normal visibility updated for handle " + h);
    return drawn == visible;
}

bool EntityLifecycleManager::build_surface_normal_arrow(int handle)
{
    const std::string h = std::to_string(handle);
    if (kernel_interface == nullptr) {
        debug_error("kernel", "Safe kernel not available");
        return false;
    }
    // The true normal at the centre of the parameter domain: Su x Sv there.
    const auto ranges = kernel_interface->get_surface_parameter_ranges(handle);
    // Halfway along each range: u from 0 to 4 and v from 1 to 3 give (2, 2). The zeros without
    // ranges are mere fillers, since nothing is evaluated in that case.
    const double u = ranges ? (ranges->u_min + ranges->u_max) / 2.0 : 0.0;
    const double v = ranges ? (ranges->v_min + ranges->v_max) / 2.0 : 0.0;
    // Each step runs only if the one before gave a value, and a break anywhere leaves no centre or
    // a zero normal. One test below then covers missing ranges, a failed evaluation and a
    // degenerate surface point alike.
    const auto centre = ranges ? kernel_interface->evaluate_surface_at_parameter(handle, u, v) : std::nullopt;
    const auto derivatives = centre ? kernel_interface->get_surface_first_derivatives(handle, u, v) : std::nullopt;
    const Eigen::Vector3d normal = derivatives ? Eigen::Vector3d(derivatives->su.cross(derivatives->sv))
                                               : Eigen::Vector3d::Zero();
    // The finite checks are needed beside the length test: a NaN length compares false with any
    // limit and would otherwise pass as a good normal.
    if (!centre || !centre->allFinite() || !normal.allFinite() || normal.norm() < degenerate_length) {
        debug_error("kernel", "Could not get surface normal data for handle " + h);
        return false;
    }
    debug_print("geometry", "🎯 Creating normal arrow at center: " + vector_text(*centre) + ", normal: " +
                                vector_text(normal.normalized()));
    return guarded::run_guarded(
        [&] {
            // The arrow is 1.0 long whatever the size of the surface, unlike the U/V frame, which
            // takes its size from the corners.
            auto arrow = arrow_actor(*centre, normal.normalized(), 1.0, normal_arrow, red);
            arrow->GetProperty()->SetOpacity(0.8);
            const VellaroSafeEntity* entity = get_entity(handle);
            arrow->SetVisibility(entity == nullptr || entity->visible);
            add_actors(key_of(handle, normal_suffix), {arrow});
            debug_success("kernel", "Created surface normal arrow for entity " + h);
            return true;
        },
        [](const std::string& error) { debug_error("surface", "Error creating surface normal arrow: " + error); },
        false);
}

// --- Direction sets ------------------------------------------------------------------------------

void EntityLifecycleManager::store_direction_set(int handle, const std::string& suffix, const ActorList& actors)
{
    const std::string key = key_of(handle, suffix);
    // The old actors must leave the renderer before the entry is overwritten. Otherwise they would
    // stay in the scene with no key left to find them by.
    remove_direction_set(key);
    direction_actors[key] = actors;
    // A hidden entity keeps its aids hidden until it is shown again.
    const VellaroSafeEntity* entity = get_entity(handle);
    // The renderer is used here without a test, so a caller must have checked it first. The curve
    // creator does so itself, and the U/V creators do it through frame_ranges.
    for (const auto& actor : actors) {
        actor->SetVisibility(entity == nullptr || entity->visible);
        vtk_renderer->AddActor(actor);
    }
}

void EntityLifecycleManager::remove_direction_set(const std::string& key)
{
    // An unknown key is not an error and does nothing, which lets store_direction_set call this
    // without looking first.
    const auto found = direction_actors.find(key);
    if (found == direction_actors.end()) {
        return;
    }
    // Without a renderer there is no scene to clear, but the entry is still dropped below.
    if (vtk_renderer != nullptr) {
        for (const auto& actor : found->second) {
            vtk_renderer->RemoveActor(actor);
        }
    }
    direction_actors.erase(found);
}

void EntityLifecycleManager::remove_direction_sets(int handle)
{
    remove_direction_set(key_of(handle, direction_suffix));
    remove_direction_set(key_of(handle, uv_suffix));
    // The centre mark goes with the actors. Left behind, it would claim a centre frame for a
    // handle that no longer has one.
    centre_uv_frames.erase(handle);
}

bool EntityLifecycleManager::update_curve_direction_visibility(int handle, bool show_direction)
{
    const std::string h = std::to_string(handle);
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity " + h + " not found for direction visualization");
        return false;
    }
    bool drawn = false;
    if (show_direction) {
        drawn = _create_curve_direction_visualization(handle);
        debug_print("kernel", "🧭 Showing direction visualization for curve " + h);
    } else {
        _remove_curve_direction_visualization(handle);
        debug_print("kernel", "🧭 Hiding direction visualization for curve " + h);
    }
    // Stores what was drawn. The entity type is not tested in this method; the creator asks the
    // kernel whether the handle is a curve, and a refusal ends here as false.
    found->second.show_direction = drawn;
    render_view();
    return drawn == show_direction;
}

bool EntityLifecycleManager::_create_curve_direction_visualization(int handle)
{
    const std::string h = std::to_string(handle);
    if (vtk_renderer == nullptr || kernel_interface == nullptr) {
        return false;
    }
    // Cleared before the points are read, so that a curve which can no longer supply them does not
    // keep markers from its earlier shape.
    _remove_curve_direction_visualization(handle);
    // The kind is asked first so that control points are requested for curves only. Any other
    // handle takes the same path as a curve without points.
    const auto points = kernel_interface->handle_kind(handle) == kernel_handles::HandleKind::curve
                            ? kernel_interface->get_curve_control_points(handle)
                            : std::nullopt;
    if (!points || points->control_points.rows() == 0) {
        debug_error("kernel", "No control points available for curve " + h);
        return false;
    }
    const PointRows& rows = points->control_points;
    if (rows.rows() < 2) {
        debug_error("geometry", "Need at least 2 control points for direction visualization");
        return false;
    }
    return guarded::run_guarded(
        [&] {
            // The ends are the first and last control points, not points evaluated on the curve.
            // On a clamped curve these coincide with its ends; on an unclamped one they can lie
            // away from it.
            const Eigen::Vector3d first = rows.row(0).transpose();
            const Eigen::Vector3d last = rows.row(rows.rows() - 1).transpose();
            // Green marks the start and red the end, which is how the direction can still be read
            // when no arrow is drawn.
            ActorList actors{sphere_actor(first, 0.1, green), sphere_actor(last, 0.1, red)};
            const Eigen::Vector3d chord = last - first;
            // A closed curve (first and last point together) shows its two spheres only.
            if (chord.norm() > 0) {
                // The arrow covers 30 percent of the chord but at most 0.5: a chord of 1 gives
                // 0.3, while a chord of 4 would give 1.2 and is cut to 0.5.
                actors.push_back(
                    arrow_actor(first, chord.normalized(), std::min(0.3 * chord.norm(), 0.5), direction_arrow, yellow));
            }
            store_direction_set(handle, direction_suffix, actors);
            debug_success("kernel", "Created direction visualization for curve " + h);
            return true;
        },
        [](const std::string& error) { debug_error("curve", "Error creating curve direction visualization: " + error); },
        false);
}

void EntityLifecycleManager::_remove_curve_direction_visualization(int handle)
{
    const std::string key = key_of(handle, direction_suffix);
    // The check is there for the message, which should appear only when something was really
    // removed.
    if (direction_actors.contains(key)) {
        remove_direction_set(key);
        debug_success("kernel", "Removed direction visualization for curve " + std::to_string(handle));
    }
}

bool EntityLifecycleManager::reverse_curve_direction(int handle)
{
    const std::string h = std::to_string(handle);
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity " + h + " not found for direction reversal");
        return false;
    }
    if (kernel_interface == nullptr || kernel_interface->handle_kind(handle) != kernel_handles::HandleKind::curve) {
        report_failure("Curve " + h + " could not be reversed: the kernel holds no curve under it");
        return false;
    }
    // The reversed copy takes the old handle, so that everything referring to the curve follows it.
    const int reversed = kernel_interface->reverse_curve(handle);
    // A handle of zero or less means that the kernel made no copy. The original curve has not been
    // touched yet, so there is nothing to undo.
    if (reversed <= 0) {
        report_failure("Curve " + h + " could not be reversed");
        return false;
    }
    // If the swap fails, the copy still exists under its own handle with nothing referring to it,
    // so it is deleted before returning.
    if (!kernel_interface->replace_curve_handle(handle, reversed)) {
        kernel_interface->delete_curve(reversed);
        report_failure("Curve " + h + " could not be reversed: its handle could not take the reversed curve");
        return false;
    }
    // Comes after the swap, when the old handle already leads to the reversed curve that the
    // record has to match.
    if (!notify_entity_modified(handle, "reverse")) {
        // The record could not follow: reverse back so that kernel and record agree again.
        const int restored = kernel_interface->reverse_curve(handle);
        if (restored > 0 && !kernel_interface->replace_curve_handle(handle, restored)) {
            kernel_interface->delete_curve(restored);
        }
        return false;
    }
    debug_success("kernel", "Reversed curve " + h);
    return true;
}

// --- U/V frames ----------------------------------------------------------------------------------

bool EntityLifecycleManager::update_surface_uv_directions_visibility(int handle, bool show_uv_directions)
{
    const std::string h = std::to_string(handle);
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity " + h + " not found for UV direction visualization");
        return false;
    }
    VellaroSafeEntity& entity = found->second;
    if (!_is_surface_entity(entity.type)) {
        debug_error("kernel", "Entity " + h + " is not a surface - cannot show U/V directions (detected type: " +
                                  entity.type + ")");
        return false;
    }
    bool drawn = false;
    if (show_uv_directions) {
        drawn = _create_surface_uv_direction_visualization(handle);
        debug_print("kernel", "🧭 Showing U/V direction visualization for surface " + h);
    } else {
        _remove_surface_uv_direction_visualization(handle);
        debug_print("kernel", "🧭 Hiding U/V direction visualization for surface " + h);
    }
    // On success store_uv_frame has already set this flag, which serves callers that go straight
    // to a creator. This line adds the other outcomes: hidden on request, or failed.
    entity.show_uv_directions = drawn;
    render_view();
    return drawn == show_uv_directions;
}

namespace {

// A surface point with its first derivatives, as the kernel gives them.
struct SurfaceSample {
    Eigen::Vector3d point;
    Eigen::Vector3d su;
    Eigen::Vector3d sv;
};

std::optional<SurfaceSample> sample_surface(SafeTolvane& kernel, int handle, double u, double v)
{
    const auto point = kernel.evaluate_surface_at_parameter(handle, u, v);
    // All or nothing: derivatives are requested only once the point exists, and a caller never
    // receives a point without its tangents.
    const auto derivatives = point ? kernel.get_surface_first_derivatives(handle, u, v) : std::nullopt;
    if (!point || !derivatives) {
        debug_error("geometry", "Could not evaluate derivatives at UV=(" + text_format::format_real(u) + ", " +
                                    text_format::format_real(v) + ")");
        return std::nullopt;
    }
    return SurfaceSample{*point, derivatives->su, derivatives->sv};
}

} // namespace

std::optional<ParameterRanges> EntityLifecycleManager::frame_ranges(int handle) const
{
    // Doubles as the shared precondition of both frame creators. A returned value proves that
    // renderer and kernel are present, so they may dereference kernel_interface and store actors
    // without testing again.
    if (vtk_renderer == nullptr || kernel_interface == nullptr) {
        return std::nullopt;
    }
    auto ranges = kernel_interface->get_surface_parameter_ranges(handle);
    if (!ranges) {
        debug_error("kernel", "Could not get parameter ranges for surface " + std::to_string(handle));
    }
    return ranges;
}

bool EntityLifecycleManager::store_uv_frame(int handle, const ActorList& actors, bool at_centre)
{
    return guarded::run_guarded(
        [&] {
            store_direction_set(handle, uv_suffix, actors);
            // Remembers where the frame sits, so that a refresh rebuilds it in the same place.
            // Storing a corner frame clears the mark left by an earlier centre frame.
            if (at_centre) {
                centre_uv_frames.insert(handle);
            } else {
                centre_uv_frames.erase(handle);
            }
            if (const auto found = entities.find(handle); found != entities.end()) {
                found->second.show_uv_directions = true;
            }
            debug_success("kernel", std::string(at_centre ? "Created derivative-based" : "Created") +
                                        " U/V direction visualization for surface " + std::to_string(handle));
            return true;
        },
        [](const std::string& error) { debug_error("surface", "Error creating surface UV direction visualization: " + error); },
        false);
}

bool EntityLifecycleManager::_create_surface_uv_direction_visualization(int handle)
{
    const auto ranges = frame_ranges(handle);
    if (!ranges) {
        return false;
    }
    // The names bind by position, so they depend on ParameterRanges declaring its members in the
    // order u_min, u_max, v_min, v_max.
    const auto& [u_min, u_max, v_min, v_max] = *ranges;
    const auto corner = sample_surface(*kernel_interface, handle, u_min, v_min);
    if (!corner) {
        return false;
    }
    Eigen::Vector3d su = corner->su;
    Eigen::Vector3d sv = corner->sv;
    if (su.norm() < degenerate_length || sv.norm() < degenerate_length) {
        // A collapsed edge at the corner: differences a little inside the domain give the directions.
        debug_warn("geometry", "Degenerate derivatives from backend - using finite difference fallback");
        // The step is a tenth of the range, at most 0.01, which keeps it inside the domain: a
        // range of 1 gives 0.01, a range of 0.05 gives 0.005. An empty range gives no positive
        // step and ends in the failure below.
        const double hu = std::min(0.01, 0.1 * (u_max - u_min));
        const double hv = std::min(0.01, 0.1 * (v_max - v_min));
        const auto pu = hu > 0 ? kernel_interface->evaluate_surface_at_parameter(handle, u_min + hu, v_min) : std::nullopt;
        const auto pv = hv > 0 ? kernel_interface->evaluate_surface_at_parameter(handle, u_min, v_min + hv) : std::nullopt;
        if (!pu || !pv) {
            debug_error("geometry", "Finite difference fallback failed");
            return false;
        }
        // Both tangents are replaced even if just one was degenerate. Their lengths do not matter
        // afterwards, since the frame keeps directions only.
        su = (*pu - corner->point) / hu;
        sv = (*pv - corner->point) / hv;
    }
    auto frame = frame_from_tangents(corner->point, su, sv);
    if (!frame) {
        debug_error("geometry", "Degenerate derivatives at corner of surface " + std::to_string(handle));
        return false;
    }
    const auto far_corner = kernel_interface->evaluate_surface_at_parameter(handle, u_max, v_max);
    // The size comes from the distance between opposite corners: 10 apart gives arrows of 1.5.
    // Where the corners meet, as on a torus, or the far one does not evaluate, it is 0.5.
    frame->size = far_corner ? frame_size_from((*far_corner - corner->point).norm()) : fixed_frame_size;
    return store_uv_frame(handle, frame_actors(*frame), false);
}

bool EntityLifecycleManager::_create_surface_uv_direction_visualization_derivatives(int handle)
{
    const auto ranges = frame_ranges(handle);
    if (!ranges) {
        return false;
    }
    const auto& [u_min, u_max, v_min, v_max] = *ranges;
    const auto centre = sample_surface(*kernel_interface, handle, (u_min + u_max) / 2.0, (v_min + v_max) / 2.0);
    if (!centre) {
        return false;
    }
    auto frame = frame_from_tangents(centre->point, centre->su, centre->sv);
    if (!frame) {
        debug_error("geometry", "Degenerate derivatives at center point");
        return false;
    }
    // The size runs across the corners that evaluate: first to last of (u_min, v_min), (u_max, v_min),
    // (u_min, v_max), (u_max, v_max).
    std::vector<Eigen::Vector3d> corners;
    // A corner that fails to evaluate is skipped and the order kept, so first to last is the full
    // diagonal when all four succeed. Corners (0,0), (4,0), (0,3) and (4,3) in a plane give a
    // distance of 5 and a size of 0.75.
    for (const auto& [u, v] : {std::pair{u_min, v_min}, {u_max, v_min}, {u_min, v_max}, {u_max, v_max}}) {
        if (const auto point = kernel_interface->evaluate_surface_at_parameter(handle, u, v)) {
            corners.push_back(*point);
        }
    }
    // With fewer than two corners there is no distance to measure, so half the longer tangent is
    // used. It cannot be zero, because frame_from_tangents has already refused tangents that
    // short.
    frame->size = corners.size() >= 2 ? frame_size_from((corners.back() - corners.front()).norm())
                                      : 0.5 * std::max(centre->su.norm(), centre->sv.norm());
    return store_uv_frame(handle, frame_actors(*frame), true);
}

void EntityLifecycleManager::_remove_surface_uv_direction_visualization(int handle)
{
    const std::string key = key_of(handle, uv_suffix);
    // Erased before the key is checked, so the mark goes even when no actors are stored for the
    // handle.
    centre_uv_frames.erase(handle);
    if (direction_actors.contains(key)) {
        remove_direction_set(key);
        debug_success("kernel", "Removed U/V direction visualization for surface " + std::to_string(handle));
    }
}

vtkSmartPointer<vtkActor> EntityLifecycleManager::_create_direction_label(const std::string& text,
                                                                          const Eigen::Vector3d& position,
                                                                          const Eigen::Vector3d& direction,
                                                                          double scale, const Color& color)
{
    return guarded::run_guarded(
        [&] {
            auto source = vtkSmartPointer<vtkVectorText>::New();
            source->SetText(text.c_str());
            // An arrow of the frame is one scale long, so 1.5 scales places the letter beyond the
            // tip.
            const Eigen::Vector3d origin = position + direction * scale * 1.5;
            auto transform = vtkSmartPointer<vtkTransform>::New();
            transform->Translate(origin.data());
            // Letters are 0.3 of the arrow length: a scale of 0.5 gives a factor of 0.15. There is
            // no rotation, so the text stays parallel to the world XY plane and turns neither with
            // the surface nor towards the camera.
            transform->Scale(0.3 * scale, 0.3 * scale, 0.3 * scale);
            auto filter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
            filter->SetInputConnection(source->GetOutputPort());
            filter->SetTransform(transform);
            return actor_on(filter->GetOutputPort(), color);
        },
        [](const std::string& error) { debug_error("geometry", "Error creating direction label: " + error); },
        vtkSmartPointer<vtkActor>());
}

// --- Following redraws, deletion and clearing ----------------------------------------------------

void EntityLifecycleManager::refresh_visual_aids(int handle, VellaroSafeEntity& entity)
{
    if (entity.show_normal) {
        // build_surface_normal_arrow only adds, so the old arrow has to be removed here. The curve
        // and U/V creators replace their own set and need no such step.
        remove_actors(key_of(handle, normal_suffix));
        entity.show_normal = build_surface_normal_arrow(handle);
        entity.properties["normal_visible"] = entity.show_normal;
    }
    if (entity.show_direction) {
        entity.show_direction = _create_curve_direction_visualization(handle);
    }
    if (entity.show_uv_directions) {
        // The mark is read before either creator runs, because storing a frame rewrites it.
        entity.show_uv_directions = centre_uv_frames.contains(handle)
                                        ? _create_surface_uv_direction_visualization_derivatives(handle)
                                        : _create_surface_uv_direction_visualization(handle);
    }
    // A rebuild can fail before it reaches store_uv_frame, which leaves the former frame in the
    // scene. Testing the flag again after the attempt clears that leftover, and also covers an aid
    // that was switched off from the start.
    if (!entity.show_uv_directions) {
        _remove_surface_uv_direction_visualization(handle);
    }
    if (!entity.show_direction) {
        _remove_curve_direction_visualization(handle);
    }
}

std::map<int, Json> EntityLifecycleManager::get_all_entities_info() const
{
    // Keyed by handle, so the result is in ascending handle order whatever order the entities are
    // visited in.
    std::map<int, Json> info;
    for (const auto& [handle, entity] : entities) {
        info.emplace(handle, get_entity_info_dict(handle));
    }
    return info;
}
