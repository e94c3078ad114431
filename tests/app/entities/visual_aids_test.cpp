// The registry's visual aids against the real kernel: control points, nets, normals, direction
// sets and U/V frames are drawn from the kernel's geometry, follow edits and leave with their entity.
#include "entities/entity_lifecycle_manager.h"

#include "registry_test_support.h"

#include "binding/safe_tolvane.h"
#include "entities/actor_tags.h"
#include "entities/control_point_glyphs.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <cmath>
#include <numbers>

namespace {

using Vec = Eigen::Vector3d;

// The cast gives null for input that is not polydata. The points are those of the mapper's input,
// before any transform of the actor, so comparing them with model coordinates requires geometry
// built in place.
vtkPolyData* polydata_of(vtkActor* actor) { return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput()); }

Vec bounds_centre(vtkActor* actor)
{
    // VTK orders bounds as min and max per axis, so (-1, 1, 2, 4, 0, 0) gives the centre (0, 3,
    // 0). For a sphere this is its centre, with no need for a vertex there.
    const double* b = actor->GetBounds();
    return {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
}

// The point of an arrow's geometry farthest from its base: the tip, at base + length * direction.
Vec arrow_tip(vtkActor* actor, const Vec& base)
{
    vtkPolyData* data = polydata_of(actor);
    // Starting from the base itself means that geometry without points returns the base, at
    // distance 0. A test expecting a tip elsewhere then fails.
    Vec tip = base;
    for (vtkIdType k = 0; k < data->GetNumberOfPoints(); ++k) {
        Vec p;
        // VTK writes three doubles straight into the vector's storage.
        data->GetPoint(k, p.data());
        if ((p - base).norm() > (tip - base).norm()) {
            tip = p;
        }
    }
    return tip;
}

// The point of an arrow's geometry nearest the given point: on the arrow's axis, its base.
double distance_to_nearest(vtkActor* actor, const Vec& at)
{
    vtkPolyData* data = polydata_of(actor);
    // Without any point the result stays infinite, so an upper bound on it fails instead of
    // passing by accident.
    double nearest = std::numeric_limits<double>::infinity();
    for (vtkIdType k = 0; k < data->GetNumberOfPoints(); ++k) {
        Vec p;
        data->GetPoint(k, p.data());
        nearest = std::min(nearest, (p - at).norm());
    }
    return nearest;
}

// The comparison is strict, and a NaN coordinate fails it because NaN is less than nothing. The
// expectation is not fatal, so loops over many points report each one that is off.
void expect_near(const Vec& actual, const Vec& expected, double tolerance)
{
    EXPECT_LT((actual - expected).norm(), tolerance) << actual.transpose() << " vs " << expected.transpose();
}

// Points are stored one per row, and the transpose turns a row into the column vector the
// comparisons use.
Vec row_of(const PointRows& rows, Eigen::Index i) { return rows.row(i).transpose(); }

// Its builders create geometry in the kernel and then announce it to the registry, so a handle
// they return is known on both sides.
class VisualAidsTest : public KernelRegistryTest {
protected:
    // The checks are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which a function returning int cannot do. The handle is therefore returned even when a check
    // has failed.
    int registered(int handle)
    {
        EXPECT_GT(handle, 0);
        EXPECT_TRUE(registry->on_entity_created(handle));
        return handle;
    }

    // Flattens the points to x0, y0, z0, x1 and so on, so five points become fifteen doubles. A
    // clamped curve needs at least degree + 1 points, hence four for the default degree; callers
    // with three points pass degree 2.
    int bspline_curve(const std::vector<Vec>& points, int degree = 3)
    {
        std::vector<double> xyz;
        for (const Vec& p : points) {
            xyz.insert(xyz.end(), p.data(), p.data() + 3);
        }
        return registered(api().create_curve_bspline_clamped(xyz.data(), static_cast<int>(points.size()), degree));
    }

    // A 4 x 3 net, uneven so that every point is told apart.
    int surface_4x3()
    {
        std::vector<double> grid;
        // The first index runs fastest. For k = 7, a is 3 and b is 1, since the division is done
        // on integers, which gives the point (3, 1.5, -0.3).
        for (int k = 0; k < 12; ++k) {
            const double a = k % 4;
            const double b = k / 4;
            grid.insert(grid.end(), {a, 1.5 * b, 0.2 * a * b - 0.1 * a * a});
        }
        return registered(api().create_surface_bspline_clamped(grid.data(), 4, 3, 3, 2));
    }

    // The plane through the origin along (1, 0, 0) and (0, cos 30°, sin 30°): tilted 30° about X.
    int tilted_plane()
    {
        const double c = std::cos(std::numbers::pi / 6);
        const double s = std::sin(std::numbers::pi / 6);
        // The cross product of the two directions is (0, -s, c), already of unit length. The
        // normal arrow test expects exactly this vector.
        return registered(api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, c, s));
    }

    // Aids are filed under the handle followed by a suffix: handle 7 with "_direction" is
    // "7_direction".
    std::string key(int handle, const std::string& suffix) const { return std::to_string(handle) + suffix; }

    bool in_renderer(const EntityLifecycleManager::ActorList& actors) const
    {
        // One actor in the view is enough for true, and an empty list gives false. A false answer
        // therefore proves that the whole set has left, while a true one proves only that some of
        // it is there.
        return std::ranges::any_of(actors, [&](const auto& actor) { return renderer_holds(renderer, actor); });
    }

};

TEST_F(VisualAidsTest, CurveControlPointsAndPolygonAreTheKernels)
{
    const int curve = bspline_curve({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}, {6, 1, 0}});
    // Hiding first gives a known start, so the actors and flags checked further down come from the
    // call that shows them and not from registration.
    ASSERT_TRUE(registry->update_control_points_visibility(curve, false));
    EXPECT_TRUE(registry->actors_for(key(curve, "_control_points")).empty());
    EXPECT_FALSE(registry->get_entity(curve)->show_control_points);
    ASSERT_TRUE(registry->update_control_points_visibility(curve, true));
    // The expected positions are read back from the kernel, not taken from the literals above,
    // since the drawing has to agree with the kernel.
    const auto kernel_points = kernel->get_curve_control_points(curve);
    ASSERT_TRUE(kernel_points.has_value());
    const PointRows& rows = kernel_points->control_points;

    // One actor shows every point, point k at control point k.
    vtkActor* spheres = nullptr;
    // The key's list may hold other actors too. The tag tells which one carries the points, and
    // the null check before the assignment catches a second tagged actor.
    for (const auto& actor : registry->actors_for(key(curve, "_control_points"))) {
        if (const auto owner = actor_tags::control_points_owner(actor)) {
            EXPECT_EQ(*owner, curve);
            EXPECT_EQ(spheres, nullptr);
            spheres = actor;
        }
    }
    ASSERT_NE(spheres, nullptr);
    EXPECT_TRUE(renderer_holds(renderer, spheres));
    ASSERT_EQ(control_point_glyphs::count(spheres), rows.rows());
    for (vtkIdType index = 0; index < rows.rows(); ++index) {
        // The position comes as an optional. value() throws if an index has none, which ends the
        // test as failed.
        const Eigen::Vector3d at = control_point_glyphs::position(spheres, index).value();
        expect_near(Vec{at.x(), at.y(), at.z()}, row_of(rows, index), 1e-12);
    }
    const auto polygon = registry->actors_for(key(curve, "_control_polygon"));
    // The polygon has a key of its own and keeps the control points in order, so its point k can
    // be compared with row k directly.
    ASSERT_EQ(polygon.size(), 1U);
    vtkPolyData* line = polydata_of(polygon[0]);
    ASSERT_EQ(line->GetNumberOfPoints(), rows.rows());
    for (vtkIdType k = 0; k < line->GetNumberOfPoints(); ++k) {
        Vec p;
        line->GetPoint(k, p.data());
        expect_near(p, row_of(rows, k), 1e-12);
    }
    const VellaroSafeEntity& entity = *registry->get_entity(curve);
    EXPECT_TRUE(entity.show_control_points);
    // The shown state is held twice, as a field and as a property, and the two must agree.
    EXPECT_EQ(entity.properties["control_points_visible"], true);
}

TEST_F(VisualAidsTest, SurfaceNetJoinsGridNeighboursAndRecordStaysTheKernels)
{
    const int surface = surface_4x3();
    const auto net = kernel->get_surface_control_points(surface);
    ASSERT_TRUE(net.has_value());
    ASSERT_EQ(net->u_count * net->v_count, 12);
    // The net is kept under two keys; it enters the view when shown and leaves it when hidden.
    vtkSmartPointer<vtkActor> last_net;
    // The sequence covers hiding at the start, showing, hiding what was shown and showing again.
    // It ends with true because the net is examined after the loop.
    for (bool visible : {false, true, false, true}) {
        SCOPED_TRACE(visible);
        ASSERT_TRUE(registry->update_control_points_visibility(surface, visible));
        // Showing and hiding never write points of their own into the record.
        const Json stored = registry->get_entity(surface)->properties["control_points"];
        // The list is flat, so point k of the record is compared with row k of the kernel's net.
        ASSERT_EQ(stored.size(), 12U);
        for (std::size_t k = 0; k < 12; ++k) {
            expect_near(Vec(stored[k][0].get<double>(), stored[k][1].get<double>(), stored[k][2].get<double>()),
                        row_of(net->control_points, static_cast<Eigen::Index>(k)), 1e-12);
        }
        EXPECT_EQ(registry->actors_for(key(surface, "_control_net")).size(), visible ? 1U : 0U);
        // The smart pointer keeps the old actor alive after the registry lets go of it, so its
        // address cannot be reused by a new net. On the fourth pass this also demands that showing
        // again does not put the actor of the second pass back.
        if (last_net != nullptr) {
            EXPECT_FALSE(renderer_holds(renderer, last_net));
        }
        if (visible) {
            last_net = registry->actors_for(key(surface, "_control_net"))[0];
            EXPECT_TRUE(renderer_holds(renderer, last_net));
        }
    }
    vtkPolyData* drawn = polydata_of(registry->actors_for(key(surface, "_control_net"))[0]);
    ASSERT_EQ(drawn->GetNumberOfPoints(), 12);
    const int nv = net->v_count;
    // An id is i * nv + j. With nv = 3, ids 4 and 5 are (1, 1) and (1, 2), one step apart, while 2
    // and 3 are (0, 2) and (1, 0), three steps apart. Consecutive ids across a row's end are thus
    // refused.
    auto neighbours = [&](vtkIdType a, vtkIdType b) {
        const auto [ia, ja] = std::pair{a / nv, a % nv};
        const auto [ib, jb] = std::pair{b / nv, b % nv};
        return std::abs(ia - ib) + std::abs(ja - jb) == 1;
    };
    // A 4 by 3 net must come to 4 * 2 + 3 * 3 = 17, and swapping the two counts gives the same
    // sum.
    int segments = 0;
    vtkCellArray* lines = drawn->GetLines();
    auto ids = vtkSmartPointer<vtkIdList>::New();
    for (lines->InitTraversal(); lines->GetNextCell(ids) != 0;) {
        // A cell may be a polyline of any length, so its consecutive pairs are counted: four ids
        // make three segments. The test therefore does not depend on how the net is cut into
        // cells.
        for (vtkIdType k = 1; k < ids->GetNumberOfIds(); ++k) {
            EXPECT_TRUE(neighbours(ids->GetId(k - 1), ids->GetId(k))) << ids->GetId(k - 1) << "-" << ids->GetId(k);
            ++segments;
        }
    }
    // Every grid edge once: U rows and V columns.
    EXPECT_EQ(segments, net->u_count * (nv - 1) + (net->u_count - 1) * nv);
}

TEST_F(VisualAidsTest, ShowingWhatCannotBeDrawnLeavesFlagsFalse)
{
    // The line is a valid, registered entity, so the refusals that follow are about what can be
    // drawn for it and not about an unknown handle.
    const int line = registered(api().create_curve_line(0, 0, 0, 1, 1, 0));
    EXPECT_FALSE(registry->update_control_points_visibility(line, true));
    EXPECT_FALSE(registry->get_entity(line)->show_control_points);
    EXPECT_TRUE(registry->actors_for(key(line, "_control_points")).empty());
    EXPECT_FALSE(registry->update_surface_normal_visibility(line, true));
    EXPECT_FALSE(registry->update_surface_uv_directions_visibility(line, true));
    EXPECT_FALSE(registry->get_entity(line)->show_uv_directions);
    // Being a curve is not enough for a direction set. The sets are anchored on the first and last
    // control point, and the line has just been refused control points.
    EXPECT_FALSE(registry->update_curve_direction_visibility(line, true));
    EXPECT_FALSE(registry->get_entity(line)->show_direction);
    // Unknown handles answer false.
    EXPECT_FALSE(registry->update_control_points_visibility(99999, true));
    EXPECT_FALSE(registry->update_surface_normal_visibility(99999, true));
    EXPECT_FALSE(registry->update_curve_direction_visibility(99999, true));
    EXPECT_FALSE(registry->update_surface_uv_directions_visibility(99999, true));
    EXPECT_FALSE(registry->reverse_curve_direction(99999));
    // A refused call must not leave an empty entry under its key either.
    EXPECT_TRUE(registry->direction_actors.empty());
}

TEST_F(VisualAidsTest, ShowAndHideAllSwitchEveryEntityWithControlPoints)
{
    const int curve = bspline_curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    const int surface = surface_4x3();
    const int line = registered(api().create_curve_line(0, 0, 0, 1, 0, 0));
    // The state after registration is not assumed; hiding everything first makes the later results
    // the work of the show call.
    registry->hide_all_control_points();
    for (int handle : {curve, surface, line}) {
        EXPECT_TRUE(registry->actors_for(key(handle, "_control_points")).empty());
    }
    registry->show_all_control_points();
    EXPECT_FALSE(registry->actors_for(key(curve, "_control_points")).empty());
    // A surface is checked through its net and the curve through its points, because the two kinds
    // of aid sit under different keys.
    EXPECT_EQ(registry->actors_for(key(surface, "_control_net")).size(), 1U);
    // The line stays without points after the call for all entities, and its presence does not
    // keep the other two from being shown.
    EXPECT_TRUE(registry->actors_for(key(line, "_control_points")).empty());
}

TEST_F(VisualAidsTest, NormalArrowStartsAtTheCentreAlongThePlaneNormal)
{
    const int plane = tilted_plane();
    ASSERT_TRUE(registry->update_surface_normal_visibility(plane, true));
    const auto ranges = kernel->get_surface_parameter_ranges(plane);
    ASSERT_TRUE(ranges.has_value());
    // The expected centre is the surface point at the middle of both parameter ranges, evaluated
    // by the kernel independently of the arrow.
    const auto centre = kernel->evaluate_surface_at_parameter(plane, (ranges->u_min + ranges->u_max) / 2,
                                                              (ranges->v_min + ranges->v_max) / 2);
    ASSERT_TRUE(centre.has_value());
    const auto arrow = registry->actors_for(key(plane, "_surface_normal"));
    ASSERT_EQ(arrow.size(), 1U);
    EXPECT_TRUE(renderer_holds(renderer, arrow[0]));
    // This is (1, 0, 0) × (0, cos 30°, sin 30°) = (0, -0.5, 0.866). Swapping the plane's
    // directions would flip its sign.
    const Vec normal(0, -std::sin(std::numbers::pi / 6), std::cos(std::numbers::pi / 6));
    // The base is held only to 0.031 while the tip is held to 1e-6, which leaves room for an arrow
    // whose nearest points form a ring around the centre.
    EXPECT_LT(distance_to_nearest(arrow[0], *centre), 0.031);
    // This fixes direction, sense and a length of 1 together: an arrow pointing the other way
    // would end 2 units from the expected tip.
    expect_near(arrow_tip(arrow[0], *centre), *centre + normal, 1e-6);
    const VellaroSafeEntity& entity = *registry->get_entity(plane);
    EXPECT_TRUE(entity.show_normal);
    EXPECT_EQ(entity.properties["normal_visible"], true);

    ASSERT_TRUE(registry->update_surface_normal_visibility(plane, false));
    // The list was taken before hiding, so this looks for the very actor that was shown and not
    // for whatever the key holds now.
    EXPECT_FALSE(renderer_holds(renderer, arrow[0]));
    EXPECT_FALSE(registry->get_entity(plane)->show_normal);
}

TEST_F(VisualAidsTest, FailedNormalQueryDrawsNothing)
{
    const int plane = tilted_plane();
    // Deleting through the kernel goes past the registry. The record stays and can still be looked
    // up below, while queries about the surface have nothing to answer from.
    ASSERT_TRUE(kernel->delete_surface(plane));
    EXPECT_FALSE(registry->update_surface_normal_visibility(plane, true));
    EXPECT_TRUE(registry->actors_for(key(plane, "_surface_normal")).empty());
    const VellaroSafeEntity& entity = *registry->get_entity(plane);
    EXPECT_FALSE(entity.show_normal);
    // The property is compared with false, so the failed call has to leave a definite value and
    // not a null one.
    EXPECT_EQ(entity.properties["normal_visible"], false);
}

TEST_F(VisualAidsTest, DirectionSetMarksFirstAndLastControlPoint)
{
    struct Case {
        std::vector<Vec> points;
        Vec arrow_end;
    };
    // The arrow runs from the first point towards the last, not along the tangent: the first case
    // leaves the start towards (5, 5, 0), yet its arrow ends on the X axis. Its length is 0.5 for
    // end points 10, 2 and 5 apart but 0.3 for those 1 apart, so short curves get shorter arrows.
    // The last case runs towards negative X.
    const std::vector<Case> cases{
        {{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, {0.5, 0, 0}},
        {{{0, 0, 0}, {0.5, 1, 0}, {1, 0, 0}}, {0.3, 0, 0}},
        {{{0, 0, 0}, {1, 1, 0}, {0, 2, 0}}, {0, 0.5, 0}},
        {{{5, 0, 0}, {2.5, 1, 0}, {0, 0, 0}}, {4.5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow_end.transpose());
        const int curve = bspline_curve(c.points, 2);
        ASSERT_TRUE(registry->update_curve_direction_visibility(curve, true));
        EXPECT_TRUE(registry->get_entity(curve)->show_direction);
        const auto& set = registry->direction_actors.at(key(curve, "_direction"));
        ASSERT_EQ(set.size(), 3U);
        // The order within a set is fixed: start sphere, end sphere, arrow. Spheres are located by
        // the centre of their bounds, the arrow by its tip.
        expect_near(bounds_centre(set[0]), c.points.front(), 1e-6);
        expect_near(bounds_centre(set[1]), c.points.back(), 1e-6);
        expect_near(arrow_tip(set[2], c.points.front()), c.arrow_end, 1e-6);
    }
}

TEST_F(VisualAidsTest, DirectionSetsLeaveWithHidingDeletionAndClearing)
{
    const int curve = bspline_curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    ASSERT_TRUE(registry->update_curve_direction_visibility(curve, true));
    // A copy, not a reference: the next call replaces the entry, and the old actors are still
    // needed to check that they left the view.
    const auto first = registry->direction_actors.at(key(curve, "_direction"));
    ASSERT_TRUE(registry->update_curve_direction_visibility(curve, true));
    const auto second = registry->direction_actors.at(key(curve, "_direction"));
    // Showing again replaces the set rather than stranding the first one in the view.
    EXPECT_FALSE(in_renderer(first));
    EXPECT_TRUE(in_renderer(second));
    ASSERT_TRUE(registry->update_curve_direction_visibility(curve, false));
    EXPECT_FALSE(in_renderer(second));
    // Hiding removes the key itself, which sets hidden sets apart from the sets of a hidden
    // entity; those stay in the map.
    EXPECT_FALSE(registry->direction_actors.contains(key(curve, "_direction")));
    EXPECT_FALSE(registry->get_entity(curve)->show_direction);

    const int plane = tilted_plane();
    ASSERT_TRUE(registry->update_curve_direction_visibility(curve, true));
    // The plane's frame serves as a control: deleting the curve has to take the curve's set and
    // leave this one in the view, until everything is cleared.
    ASSERT_TRUE(registry->update_surface_uv_directions_visibility(plane, true));
    const auto curve_set = registry->direction_actors.at(key(curve, "_direction"));
    const auto frame = registry->direction_actors.at(key(plane, "_uv_directions"));
    ASSERT_TRUE(registry->delete_entity(curve));
    EXPECT_FALSE(in_renderer(curve_set));
    EXPECT_FALSE(registry->direction_actors.contains(key(curve, "_direction")));
    EXPECT_TRUE(in_renderer(frame));
    registry->clear_all_entities();
    EXPECT_FALSE(in_renderer(frame));
    EXPECT_TRUE(registry->direction_actors.empty());
}

TEST_F(VisualAidsTest, ReverseRunsTheCurveBackwardsUnderItsHandle)
{
    const std::vector<Vec> points{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}, {6, 1, 0}};
    const int curve = bspline_curve(points);
    double t0 = 0;
    double t1 = 0;
    // The two kernel calls report success differently: the range query is expected to answer 1,
    // the evaluation below 0.
    ASSERT_EQ(api().get_curve_parameter_range(curve, &t0, &t1), 1);
    auto at = [&](double t) {
        Vec p;
        EXPECT_EQ(api().evaluate_curve_position(curve, t, &p[0], &p[1], &p[2]), 0);
        return p;
    };
    std::vector<Vec> before;
    for (int k = 0; k <= 8; ++k) {
        // Nine evenly spaced samples, both ends included, are kept from before the reversal.
        before.push_back(at(t0 + (t1 - t0) * k / 8.0));
    }
    // The set has to be on display before the reversal, since the check at the end is that an
    // existing set is refreshed.
    ASSERT_TRUE(registry->update_curve_direction_visibility(curve, true));
    ASSERT_TRUE(registry->reverse_curve_direction(curve));

    const auto reversed = kernel->get_curve_control_points(curve);
    ASSERT_TRUE(reversed.has_value());
    // The tight tolerance says that the control points themselves are kept and only their order
    // changes.
    expect_near(row_of(reversed->control_points, 0), points.back(), 1e-12);
    // The range is read again, so the comparison holds even if reversing changes the parameter
    // interval.
    ASSERT_EQ(api().get_curve_parameter_range(curve, &t0, &t1), 1);
    for (int k = 0; k <= 8; ++k) {
        // Sample k must match the old sample 8 - k: the point a quarter of the way along, k = 2,
        // is the old one at three quarters, index 6.
        expect_near(at(t0 + (t1 - t0) * k / 8.0), before[static_cast<std::size_t>(8 - k)], 1e-9);
    }
    // Record and direction set follow: the start sphere now sits on the old last point.
    const Json stored = registry->get_entity(curve)->properties["control_points"];
    EXPECT_DOUBLE_EQ(stored[0][0].get<double>(), 6.0);
    const auto& set = registry->direction_actors.at(key(curve, "_direction"));
    expect_near(bounds_centre(set[0]), points.back(), 1e-6);

    // A surface is not reversed, and stays as it was.
    const int plane = tilted_plane();
    EXPECT_FALSE(registry->reverse_curve_direction(plane));
}

TEST_F(VisualAidsTest, CornerFrameOfAPlanePointsAlongItsAxes)
{
    // The plane's directions have lengths 2 and 3 on purpose. The arrows are expected along unit
    // axes with one common size, so these lengths must not show in them.
    const int plane = registered(api().create_surface_plane(1, 2, 3, 2, 0, 0, 0, 3, 0));
    ASSERT_TRUE(registry->update_surface_uv_directions_visibility(plane, true));
    EXPECT_TRUE(registry->get_entity(plane)->show_uv_directions);
    const auto ranges = kernel->get_surface_parameter_ranges(plane);
    ASSERT_TRUE(ranges.has_value());
    const auto corner = kernel->evaluate_surface_at_parameter(plane, ranges->u_min, ranges->v_min);
    const auto far = kernel->evaluate_surface_at_parameter(plane, ranges->u_max, ranges->v_max);
    ASSERT_TRUE(corner && far);
    // The frame is scaled to 15 % of the distance between opposite parameter corners; a distance
    // of 4 gives arrows of 0.6.
    const double size = 0.15 * (*far - *corner).norm();
    const auto& frame = registry->direction_actors.at(key(plane, "_uv_directions"));
    // The first three actors are the arrows along U, V and the normal, and the U letter comes
    // right after them at index 3.
    ASSERT_EQ(frame.size(), 6U);
    const Vec axes[] = {Vec::UnitX(), Vec::UnitY(), Vec::UnitZ()};
    for (int k = 0; k < 3; ++k) {
        expect_near(arrow_tip(frame[static_cast<std::size_t>(k)], *corner), *corner + size * axes[k], 1e-6);
    }
    // The U letter's glyphs (0.3 s high) start at P + (1.5 s, -s, 0).
    const Vec origin = *corner + Vec(1.5 * size, -size, 0);
    const double* b = frame[3]->GetBounds();
    // Only X and Y are checked. For axis 1 the bounds are b[2] and b[3]: the lower one is compared
    // with the origin, and their difference limits the letter's extent.
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_NEAR(b[2 * axis], origin[axis], 0.1 * size);
        EXPECT_LT(b[2 * axis + 1] - b[2 * axis], 0.4 * size);
    }
    ASSERT_TRUE(registry->update_surface_uv_directions_visibility(plane, false));
    EXPECT_FALSE(in_renderer(frame));
}

TEST_F(VisualAidsTest, CentreFrameOfACylinderFollowsItsDerivatives)
{
    const int cylinder = registered(api().create_surface_cylinder(0, 0, 0, 2, 0, 0, 1, 5));
    // Called directly, not through the visibility switch, so that the frame built from derivatives
    // at the centre is the one tested. It has to set the entity's flag as well.
    ASSERT_TRUE(registry->_create_surface_uv_direction_visualization_derivatives(cylinder));
    const auto ranges = kernel->get_surface_parameter_ranges(cylinder);
    ASSERT_TRUE(ranges.has_value());
    const double u = (ranges->u_min + ranges->u_max) / 2;
    const double v = (ranges->v_min + ranges->v_max) / 2;
    const auto centre = kernel->evaluate_surface_at_parameter(cylinder, u, v);
    ASSERT_TRUE(centre.has_value());
    // Directions by central differences of the surface itself.
    const double h = 1e-6;
    // The middle of the ranges leaves room for a step of h to either side. The differences are
    // normalised afterwards because only their directions are compared.
    const Vec su = (*kernel->evaluate_surface_at_parameter(cylinder, u + h, v) -
                    *kernel->evaluate_surface_at_parameter(cylinder, u - h, v)) / (2 * h);
    const Vec sv = (*kernel->evaluate_surface_at_parameter(cylinder, u, v + h) -
                    *kernel->evaluate_surface_at_parameter(cylinder, u, v - h)) / (2 * h);
    const auto& frame = registry->direction_actors.at(key(cylinder, "_uv_directions"));
    ASSERT_GE(frame.size(), 3U);
    const Vec directions[] = {su.normalized(), sv.normalized(), su.cross(sv).normalized()};
    const Vec u_tip = arrow_tip(frame[0], *centre);
    // The size is measured on the U arrow and not prescribed. For k = 0 the loop therefore tests
    // direction alone, while V and the normal must also match this length.
    const double size = (u_tip - *centre).norm();
    EXPECT_GT(size, 0.0);
    for (int k = 0; k < 3; ++k) {
        expect_near(arrow_tip(frame[static_cast<std::size_t>(k)], *centre), *centre + size * directions[k], 1e-5);
    }
    EXPECT_TRUE(registry->get_entity(cylinder)->show_uv_directions);
}

TEST_F(VisualAidsTest, SurfaceClosedBothWaysGetsTheFixedFrameSize)
{
    // On a torus the corners at minimum and maximum parameters are the same point. A size of 0.15
    // times their distance would be 0, so a fixed arrow length of 0.5 is expected instead.
    const int torus = registered(api().create_surface_torus(0, 0, 0, 0, 0, 1, 3, 1));
    ASSERT_TRUE(registry->update_surface_uv_directions_visibility(torus, true));
    const auto ranges = kernel->get_surface_parameter_ranges(torus);
    const auto corner = kernel->evaluate_surface_at_parameter(torus, ranges->u_min, ranges->v_min);
    ASSERT_TRUE(corner.has_value());
    const auto& frame = registry->direction_actors.at(key(torus, "_uv_directions"));
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR((arrow_tip(frame[k], *corner) - *corner).norm(), 0.5, 1e-6);
    }
}

TEST_F(VisualAidsTest, AidsFollowEditsOfTheirEntity)
{
    const int curve = bspline_curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    ASSERT_TRUE(registry->update_curve_direction_visibility(curve, true));
    // Index 3 is the last of the four points, counting from 0, so the end sphere, second in the
    // set, has to move.
    ASSERT_TRUE(registry->update_control_point(curve, 3, {7, 0, 0}));
    const auto& set = registry->direction_actors.at(key(curve, "_direction"));
    expect_near(bounds_centre(set[1]), {7, 0, 0}, 1e-6);
    // The rebuilt set replaces the old one under the same key and adds no second entry.
    EXPECT_EQ(registry->direction_actors.size(), 1U);
    // Hiding the entity hides its aids, and aids built while it is hidden stay hidden.
    registry->update_entity_visibility(curve, false);
    // The actors stay listed with their visibility switched off, which lets them return with the
    // entity.
    for (const auto& actor : registry->direction_actors.at(key(curve, "_direction"))) {
        EXPECT_FALSE(actor->GetVisibility());
    }
    // The call succeeds on a hidden entity, but the new actors must take over its hidden state.
    ASSERT_TRUE(registry->update_curve_direction_visibility(curve, true));
    for (const auto& actor : registry->direction_actors.at(key(curve, "_direction"))) {
        EXPECT_FALSE(actor->GetVisibility());
    }
    registry->update_entity_visibility(curve, true);

    const int plane = tilted_plane();
    ASSERT_TRUE(registry->update_surface_normal_visibility(plane, true));
    registry->update_vtk_actor(plane);
    // Exactly one arrow after the redraw: it is neither lost nor doubled.
    EXPECT_EQ(registry->actors_for(key(plane, "_surface_normal")).size(), 1U);
    EXPECT_TRUE(registry->get_entity(plane)->show_normal);
}

TEST_F(VisualAidsTest, UpdateWithAFailingFactoryKeepsTheOldActors)
{
    const int curve = bspline_curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    const auto before = registry->all_actors_of(curve);
    vtkActor* main_actor = registry->get_entity(curve)->vtk_actor;
    ASSERT_NE(main_actor, nullptr);
    // The kernel no longer holds the curve, so nothing new can be drawn.
    ASSERT_TRUE(kernel->delete_curve(curve));
    registry->update_vtk_actor(curve);
    EXPECT_EQ(registry->get_entity(curve)->vtk_actor, main_actor);
    // The lists are compared by actor, so the same objects must still be there in the same order;
    // equal-looking new ones would not do.
    EXPECT_EQ(registry->all_actors_of(curve), before);
    EXPECT_TRUE(renderer_holds(renderer, main_actor));
    // An unknown handle changes nothing.
    registry->update_vtk_actor(99999);
    EXPECT_EQ(registry->all_actors_of(curve), before);
}

TEST_F(VisualAidsTest, AllEntitiesInfoHasOneEntryPerRecord)
{
    // The registry is new for each test, so it reports nothing even if the shared kernel still
    // holds geometry from earlier tests.
    EXPECT_TRUE(registry->get_all_entities_info().empty());
    const int curve = bspline_curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    const int plane = tilted_plane();
    const auto info = registry->get_all_entities_info();
    ASSERT_EQ(info.size(), 2U);
    // Each entry must equal the answer of the query for a single entity, so the two cannot drift
    // apart.
    EXPECT_EQ(info.at(curve), registry->get_entity_info_dict(curve));
    EXPECT_EQ(info.at(plane), registry->get_entity_info_dict(plane));
}

} // namespace
