/*
 * Asks a real kernel, through the binding, about curves and surfaces that the tests create
 * themselves, and compares the answers with values known beforehand. Geometry is made with direct
 * kernel calls or the grid and wave helpers, and the returned integer handle is then passed to the
 * binding's queries. A query that has no answer gives an empty optional, an empty list, false or
 * an error text, so tests pair good handles with unknown or unsuitable ones. Curve handles start
 * at 20000 and surface handles at 40000, and the counting test relies on those exact numbers, so
 * it needs a kernel that holds nothing when it begins.
 */
#include "binding_test_support.h"

namespace {

class KernelQueries : public RealKernelTest {};

// Linear in x and y, so a spline over evenly spaced control points reproduces it exactly and
// results can be compared with a formula.
double affine_height(double x, double y) { return 2.0 * x + 3.0 * y; }
// Curved in both directions with a mixed term, so second derivatives, suv included, are not
// trivially zero.
double wavy_height(double x, double y) { return std::sin(3.0 * x) * std::cos(2.0 * y) + x * y; }

TEST_F(KernelQueries, CurveInformationControlPointsAndKnots)
{
    std::vector<double> points;
    const int curve = wave_curve(points);
    // Later steps all use this handle, so a failed creation has to stop the test here.
    ASSERT_GE(curve, 20000);

    const auto info = binding->get_curve_info(curve);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->handle, curve);
    EXPECT_FALSE(info->type.empty());
    EXPECT_EQ(info->status, "found");

    const auto control = binding->get_curve_control_points(curve);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->degree, 3);
    ASSERT_EQ(control->control_point_count, 7);
    for (int i = 0; i < 7; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The helper's points are a flat x, y, z list while the binding returns one row per
            // point, so row i, column k matches entry 3 * i + k; row 2, column 1 is entry 7.
            EXPECT_DOUBLE_EQ(control->control_points(i, k), points[static_cast<std::size_t>(3 * i + k)]);
        }
    }
    // A first read too small for the curve is read again, larger: the answer is never cut short.
    const auto from_small_read = binding->get_curve_control_points(curve, 3);
    // Room for 3 points was offered for a curve of 7, and the result must still equal the full
    // read.
    ASSERT_TRUE(from_small_read);
    EXPECT_EQ(from_small_read->control_point_count, 7);
    EXPECT_EQ(from_small_read->control_points, control->control_points);
    // A long curve read without naming a capacity must also arrive whole. The z entries stay at
    // the vector's initial zero.
    std::vector<double> many(3 * 1500);
    for (std::size_t i = 0; i < 1500; ++i) {
        many[3 * i] = static_cast<double>(i);
        many[3 * i + 1] = std::sin(0.01 * static_cast<double>(i));
    }
    const int long_curve = api().create_curve_bspline_clamped(many.data(), 1500, 3);
    const auto all = binding->get_curve_control_points(long_curve);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->control_point_count, 1500);
    // The last row is the one a shortened read would lose: i = 1499 gives x = 1499 and y =
    // sin(0.01 * 1499).
    EXPECT_EQ(all->control_points.row(1499), Eigen::RowVector3d(1499, std::sin(14.99), 0));

    EXPECT_EQ(binding->get_curve_degree(curve), 3);
    // Seven control points of degree 3 need 7 + 3 + 1 = 11 knots: four zeros, four ones, and three
    // interior knots that split the range into quarters.
    const std::vector<double> knots{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    const auto knot_vector = binding->get_curve_knot_vector(curve);
    ASSERT_TRUE(knot_vector);
    EXPECT_EQ(knot_vector->knot_count, 11);
    EXPECT_EQ(knot_vector->status, "success");
    ASSERT_EQ(knot_vector->knots.size(), knots.size());
    for (std::size_t i = 0; i < knots.size(); ++i) {
        EXPECT_NEAR(knot_vector->knots[i], knots[i], 1e-12);
    }
    const auto pair = binding->get_bspline_knot_vector_with_count(curve);
    EXPECT_EQ(pair.count, 11);
    EXPECT_EQ(pair.knots, knot_vector->knots);
    // rfind with position 0 can match only at the start, so this is a prefix test; a missing value
    // becomes an empty string and fails the expectation without throwing.
    EXPECT_EQ(binding->get_curve_detailed_info(curve).value_or("").rfind("DETAILED_CURVE_INFO:", 0), 0u);
}

TEST_F(KernelQueries, UnknownAndUnsuitableCurvesGiveNoValue)
{
    const int line = api().create_curve_line(0, 0, 0, 1, 2, 3);
    EXPECT_FALSE(binding->get_curve_info(29999)); // the kernel names it "Not Found"
    EXPECT_FALSE(binding->get_curve_degree(29999));
    EXPECT_FALSE(binding->get_curve_degree(line)); // a line has no degree
    EXPECT_FALSE(binding->get_curve_knot_vector(line));
    // This query returns a plain pair for an unknown curve too, so the absence shows in its
    // optional knots member.
    EXPECT_FALSE(binding->get_bspline_knot_vector_with_count(29999).knots);
    EXPECT_FALSE(binding->get_curve_detailed_info(29999));
    EXPECT_FALSE(binding->get_curve_control_points(line));
    EXPECT_FALSE(binding->get_curve_control_points(line, -1));
}

TEST_F(KernelQueries, CountsHandleListsClearingAndDeleting)
{
    const std::vector<int> curves{api().create_curve_line(0, 0, 0, 1, 0, 0), api().create_curve_line(0, 0, 0, 0, 1, 0),
                                  api().create_curve_circle(0, 0, 0, 1, 0, 0, 1)};
    // The deletions below name 20001 literally, so the handles must be consecutive from 20000.
    EXPECT_EQ(curves, (std::vector<int>{20000, 20001, 20002}));
    EXPECT_EQ(binding->get_curves_count(), 3);
    auto listed = binding->get_all_curves();
    // The listing is compared as a set; sorting keeps the test independent of the order in which
    // handles are returned.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, curves);
    // For handle lists the argument is a hard limit: 2 of the 3 curves come back, with no larger
    // second read as for control points. Zero or negative limits give an empty list.
    EXPECT_EQ(binding->get_all_curves(2).size(), 2u);
    EXPECT_TRUE(binding->get_all_curves(0).empty());
    EXPECT_TRUE(binding->get_all_curves(-1).empty());

    EXPECT_TRUE(binding->delete_curve(20001));
    // The first call already removed the curve, so a repeated deletion must report false.
    EXPECT_FALSE(binding->delete_curve(20001));
    EXPECT_FALSE(binding->delete_curve(40000));
    // Clearing returns how many curves it removed: three were made and one was deleted, leaving 2.
    EXPECT_EQ(binding->clear_all_curves(), 2);
    EXPECT_EQ(binding->get_curves_count(), 0);
    // Numbering restarts after a clear, so an old handle value can come to mean a new curve.
    EXPECT_EQ(api().create_curve_line(0, 0, 0, 1, 1, 1), 20000);

    const int plane = api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int cylinder = api().create_surface_cylinder(0, 0, 0, 1, 0, 0, 1, 2);
    EXPECT_EQ(binding->get_surfaces_count(), 2);
    auto surfaces = binding->get_all_surfaces();
    std::sort(surfaces.begin(), surfaces.end());
    EXPECT_EQ(surfaces, (std::vector<int>{plane, cylinder}));
    EXPECT_TRUE(binding->delete_surface(cylinder));
    EXPECT_FALSE(binding->delete_surface(cylinder));
    // The expectation runs inside the captured call, so one clear yields both the return value and
    // the log text, whose result=1 is the single plane left after the cylinder's deletion.
    const std::string log = logged_by([&] { EXPECT_EQ(binding->clear_all_surfaces(), 1); });
    EXPECT_EQ(occurrences(log, "Cleared all surfaces from Native backend using cleanup_all_surfaces: result=1"), 1);
    EXPECT_EQ(binding->get_surfaces_count(), 0);
    EXPECT_EQ(api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0), 40000);
    EXPECT_TRUE(binding->test_integration());
    // One curve is the line made after the clear; the other is left behind by the integration
    // check.
    EXPECT_EQ(binding->get_curves_count(), 2);
}

TEST_F(KernelQueries, SurfaceStructure)
{
    const int surface = grid_surface(5, affine_height);
    ASSERT_GE(surface, 40000);
    const auto net = binding->get_surface_control_points(surface);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->u_count, 4);
    EXPECT_EQ(net->v_count, 5);
    EXPECT_EQ(net->total_points, 20);
    // Rows run through v fastest, so point (1, 1) is row 1 * 5 + 1 = 6. The grid has 4 by 5 points
    // on the unit square, which puts it at x = 1/3, y = 1/4.
    EXPECT_DOUBLE_EQ(net->control_points(6, 0), 1.0 / 3.0); // point (1, 1)
    EXPECT_DOUBLE_EQ(net->control_points(6, 1), 0.25);
    // One place short of the 20 points gives no value at all, not a partial net and not a larger
    // retry as for curves.
    EXPECT_FALSE(binding->get_surface_control_points(surface, 19));

    const auto degrees = binding->get_surface_degrees(surface);
    ASSERT_TRUE(degrees);
    EXPECT_EQ(degrees->u_degree, 3);
    EXPECT_EQ(degrees->v_degree, 3);
    const auto details = binding->get_bspline_surface_details(surface);
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->surface_info);
    EXPECT_EQ(details->property_count(), 5);
    EXPECT_EQ(binding->get_surface_info(surface)->type, *details->surface_info);

    const int cylinder = api().create_surface_cylinder(1, 2, 3, 4, 0, 0, 1, 2);
    EXPECT_EQ(binding->get_surface_type_from_handle(cylinder), "cylinder");
    // A cylinder is a valid surface but has no spline degrees, so only this query comes back
    // empty.
    EXPECT_FALSE(binding->get_surface_degrees(cylinder));
    EXPECT_FALSE(binding->get_surface_info(49999));

    const int plane = api().create_surface_plane(0, 0, 0, 2, 0, 0, 0, 3, 0);
    const auto ranges = binding->get_surface_parameter_ranges(plane);
    const auto domain = binding->get_surface_parameter_domain(plane);
    ASSERT_TRUE(ranges && domain);
    EXPECT_EQ(ranges->u_min, domain->u_min);
    EXPECT_EQ(ranges->u_max, domain->u_max);
    EXPECT_EQ(ranges->v_min, domain->v_min);
    EXPECT_EQ(ranges->v_max, domain->v_max);
    EXPECT_FALSE(binding->get_surface_parameter_ranges(49999));
    EXPECT_FALSE(binding->get_surface_parameter_domain(49999));
}

TEST_F(KernelQueries, AnAffineBezierPatchEvaluatesToItsClosedForm)
{
    // Control points on z = 2x + 3y, evenly spaced: the patch is S(u, v) = (u, v, 2u + 3v).
    const int surface = grid_surface(4, affine_height);
    // The samples include a corner and a point on the edge u = 1, where an evaluator must still
    // find a valid knot span.
    for (const auto& [u, v] : std::vector<std::pair<double, double>>{{0, 0}, {0.3, 0.7}, {1, 0.5}, {0.9, 0.1}}) {
        const auto point = binding->evaluate_surface_at_parameter(surface, u, v);
        ASSERT_TRUE(point);
        EXPECT_LT((*point - Eigen::Vector3d(u, v, 2 * u + 3 * v)).norm(), 1e-12);
        const auto first = binding->get_surface_first_derivatives(surface, u, v);
        ASSERT_TRUE(first);
        EXPECT_LT((first->su - Eigen::Vector3d(1, 0, 2)).norm(), 1e-12);
        EXPECT_LT((first->sv - Eigen::Vector3d(0, 1, 3)).norm(), 1e-12);
        const auto second = binding->get_surface_second_derivatives(surface, u, v);
        ASSERT_TRUE(second);
        // The patch is linear in u and v, so all three second derivatives vanish; summing their
        // norms checks them together.
        EXPECT_LT(second->suu.norm() + second->svv.norm() + second->suv.norm(), 1e-10);
    }
}

TEST_F(KernelQueries, DerivativesAgreeWithCentralDifferences)
{
    const int surface = grid_surface(6, wavy_height);
    // The truncation error of a central difference shrinks with h squared, about 1e-10 here, and
    // rounding adds roughly 1e-16 / 1e-5 = 1e-11, both far below the tolerances. The samples keep
    // at least 0.15 from the edges, so stepping by h stays inside the domain.
    const double h = 1e-5;
    for (const auto& [u, v] : std::vector<std::pair<double, double>>{{0.3, 0.6}, {0.55, 0.2}, {0.8, 0.85}}) {
        const auto point = [&](double pu, double pv) { return *binding->evaluate_surface_at_parameter(surface, pu, pv); };
        const auto first = [&](double pu, double pv) { return *binding->get_surface_first_derivatives(surface, pu, pv); };
        const auto d1 = first(u, v);
        EXPECT_LT((d1.su - (point(u + h, v) - point(u - h, v)) / (2 * h)).norm(), 1e-6);
        EXPECT_LT((d1.sv - (point(u, v + h) - point(u, v - h)) / (2 * h)).norm(), 1e-6);
        const auto d2 = *binding->get_surface_second_derivatives(surface, u, v);
        // Second derivatives are checked against differences of first derivatives, which were
        // themselves checked just above. Differencing points twice would divide rounding by h
        // squared, giving errors near 1e-16 / 1e-10 = 1e-6.
        EXPECT_LT((d2.suu - (first(u + h, v).su - first(u - h, v).su) / (2 * h)).norm(), 1e-5);
        EXPECT_LT((d2.svv - (first(u, v + h).sv - first(u, v - h).sv) / (2 * h)).norm(), 1e-5);
        // The mixed derivative is the change of su along v, hence the step in v with su read on
        // both sides.
        EXPECT_LT((d2.suv - (first(u, v + h).su - first(u, v - h).su) / (2 * h)).norm(), 1e-5);
    }
}

TEST_F(KernelQueries, AnUnknownSurfaceIsNotEvaluated)
{
    EXPECT_FALSE(binding->evaluate_surface_at_parameter(49999, 0.5, 0.5));
    EXPECT_FALSE(binding->get_surface_first_derivatives(49999, 0.5, 0.5));
    EXPECT_FALSE(binding->get_surface_second_derivatives(49999, 0.5, 0.5));
    const int plane = api().create_surface_plane(1, 2, 3, 2, 0, 0, 0, 3, 0);
    const auto domain = binding->get_surface_parameter_domain(plane);
    ASSERT_TRUE(domain);
    // The corners come from the reported domain, so the test assumes nothing about the plane's
    // parameter range. Both spanning vectors have z = 0, so z stays at the origin's 3.
    const auto point = binding->evaluate_surface_at_parameter(plane, domain->u_min, domain->v_min);
    const auto corner = binding->evaluate_surface_at_parameter(plane, domain->u_max, domain->v_max);
    ASSERT_TRUE(point && corner);
    EXPECT_NEAR(point->z(), 3.0, 1e-12);
    EXPECT_NEAR(corner->z(), 3.0, 1e-12);
    EXPECT_GT((*corner - *point).norm(), 1.0);
}

TEST_F(KernelQueries, SurfacesTessellateOnTheirGeometry)
{
    const int plane = api().create_surface_plane(0, 0, 1, 2, 0, 0, 0, 3, 0);
    const int surface = grid_surface(5, wavy_height);
    for (const int resolution : {5, 20}) {
        const auto mesh = binding->get_surface_tessellation(plane, resolution);
        ASSERT_TRUE(mesh);
        // The resolution counts samples per direction: 5 gives 25 vertices and 4 * 4 cells of two
        // triangles, 32 in all.
        EXPECT_EQ(mesh->vertices.rows(), resolution * resolution);
        EXPECT_EQ(mesh->triangles.rows(), 2 * (resolution - 1) * (resolution - 1));
        EXPECT_LT((mesh->vertices.col(2).array() - 1.0).abs().maxCoeff(), 1e-12);
        // Only the size of the z component is compared, so normals may point up or down.
        EXPECT_LT((mesh->normals.col(2).array().abs() - 1.0).abs().maxCoeff(), 1e-9);
        EXPECT_GE(mesh->triangles.minCoeff(), 0);
        EXPECT_LT(mesh->triangles.maxCoeff(), mesh->vertices.rows());
    }
    const auto mesh = binding->get_surface_tessellation(surface);
    ASSERT_TRUE(mesh);
    // With no resolution given, the mesh has 20 by 20 vertices.
    ASSERT_EQ(mesh->vertices.rows(), 400);
    // Every vertex is a surface point: it lies within the control net's box (convex hull).
    const auto net = binding->get_surface_control_points(surface)->control_points;
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(mesh->vertices.col(k).minCoeff(), net.col(k).minCoeff() - 1e-12);
        EXPECT_LE(mesh->vertices.col(k).maxCoeff(), net.col(k).maxCoeff() + 1e-12);
    }
    EXPECT_FALSE(binding->get_surface_tessellation(49999));
    // A single sample per direction spans no cell, so there is no triangle to return.
    EXPECT_FALSE(binding->get_surface_tessellation(surface, 1));
}

TEST_F(KernelQueries, BoundarySortingRefusesBadSelections)
{
    const auto answer = [&](const Json& curves) { return binding->auto_sort_boundary_curves_rbf(curves).error; };
    EXPECT_FALSE(binding->auto_sort_boundary_curves_rbf(Json::array({20000, 20001, 20002})).success);
    if (!binding->library()->has("auto_sort_boundary_curves_rbf")) {
        // The same list of three handles is used, so the error can only concern the absent
        // function and not the selection.
        EXPECT_EQ(answer(Json::array({20000, 20001, 20002})), "RBF curve sorting not available");
        return;
    }
    EXPECT_EQ(answer(Json::array({20000, 20001})), "Need at least 3 curves for sorting");
    // The index is zero-based and the message names the offending value; an empty list gets its
    // own message, not the one about too few curves.
    EXPECT_EQ(answer(Json::array({20000, 0, 20002})), "Invalid curve handle at index 1: 0");
    EXPECT_EQ(answer(Json::array()), "No boundary curves provided");
}

TEST_F(KernelQueries, DiagnosticsOfCurvesOnSurfaces)
{
    if (!binding->library()->has("inspect_cos_curve")) {
        EXPECT_FALSE(binding->inspect_cos_curve(20000));
        EXPECT_EQ(binding->print_all_cos_curves(), 0);
        return;
    }
    const int line = api().create_curve_line(0, 0, 0, 1, 1, 1);
    // The line exists as a curve but does not lie on a surface, so inspecting it gives no value.
    // The printed count is 0 here just as when the function is absent.
    EXPECT_FALSE(binding->inspect_cos_curve(line));
    EXPECT_EQ(binding->print_all_cos_curves(), 0);
}

} // namespace
