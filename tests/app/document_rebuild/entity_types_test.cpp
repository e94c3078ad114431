// Each saved entity type comes back as the same kernel object: sampled points on the closed form,
// and degrees, knots and nets as saved.
#include "rebuild_test_support.h"

#include <algorithm>
#include <numbers>

namespace {

// Writes small saved documents as JSON, passes them to rebuild() and measures what the kernel made
// of them. A test keys its entries by handle, written as a string, and uses rebuilt(report,
// handle) to get from the saved handle to the one it samples. Shapes with a closed form are
// checked against their formula at sampled parameters, while degrees, knots and control nets are
// read back and compared number for number. Surfaces built on curves are saved together with those
// curves and name them by handle. half_cylinder_block() serves both net tests, once with its
// weights and once without.
constexpr double pi = std::numbers::pi;

class RebuiltTypes : public DocumentRebuildTest {};

// At a tilt of 30° the normal is (0, -0.5, 0.866) and the minor direction (0, 0.866, 0.5), so a
// rebuild that dropped the normal and stayed in z = 3 would fail at once. The minor direction is
// not part of the entry: the rebuild has to get it from the normal and the major direction.
TEST_F(RebuiltTypes, EllipseInATiltedPlaneKeepsItsMajorDirection)
{
    const double tilt = pi / 6;
    const Point n{0, -std::sin(tilt), std::cos(tilt)};
    const Point major{1, 0, 0};
    const Point minor{0, std::cos(tilt), std::sin(tilt)}; // n × major
    const Point c{1, 2, 3};
    const Json entities{{"20001", entry("ellipse", 20001,
                                        Json{{"center", json_point(c)}, {"semi_major_axis", 3.0},
                                             {"semi_minor_axis", 1.0}, {"major_axis_direction", json_point(major)},
                                             {"normal", json_point(n)}, {"start_angle", 0.0},
                                             {"end_angle", 2 * pi}})}};
    const auto report = rebuild(entities);
    const int handle = rebuilt(report, 20001);
    ASSERT_GT(handle, 0);
    for (double s : samples(16)) {
        // Taken from the centre, the offset must have no part along n, and its parts along the two
        // axes must satisfy (x / 3)² + (y / 1)² = 1. That holds for a point anywhere on the
        // ellipse, so it cannot tell where the parameter starts; the check of the start point
        // below does.
        const Point d = minus(curve_point(handle, s), c);
        EXPECT_NEAR(dot(d, n), 0.0, 1e-9);
        EXPECT_NEAR(std::pow(dot(d, major) / 3.0, 2) + std::pow(dot(d, minor) / 1.0, 2), 1.0, 1e-9) << s;
    }
    // With a saved start angle of 0 this is c + 3 · major = (1, 2, 3) + (3, 0, 0) = (4, 2, 3).
    const Point start = curve_point(handle, 0.0);
    EXPECT_NEAR(start[0], 4.0, 1e-9); // the major vertex, not a direction re-derived from the normal
    EXPECT_NEAR(start[1], 2.0, 1e-9);
    EXPECT_NEAR(start[2], 3.0, 1e-9);
}

TEST_F(RebuiltTypes, NurbsQuarterCircleStaysOnItsCircle)
{
    // The middle weight is cos 45°, which makes the quadratic an exact quarter circle: at the
    // middle parameter x = y = 1.2071 / 0.8536 = 1.4142, at radius 2. If the weights were lost the
    // same point would be (1.5, 1.5), at radius 2.12, so the radius check covers them.
    const double w = std::sqrt(0.5);
    const Json block{{"control_points", {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
                     {"degree", 2},
                     {"knots", {0, 0, 0, 1, 1, 1}},
                     {"weights", {1.0, w, 1.0}},
                     {"is_rational", true}};
    const auto report = rebuild({{"20002", entry("nurbs_curve", 20002, {{"curve_type", "NURBS"}, {"properties", block}})}});
    const int handle = rebuilt(report, 20002);
    ASSERT_GT(handle, 0);
    // The radius would also hold for the same circle raised to a higher degree, so the degree is
    // read separately.
    EXPECT_EQ(api().get_curve_degree(handle), 2);
    for (double s : samples(10)) {
        const Point p = curve_point(handle, s);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-12) << s;
        EXPECT_NEAR(p[2], 0.0, 1e-12);
    }
}

TEST_F(RebuiltTypes, CurvesKeepTheirSavedValues)
{
    // Five points of degree 3 need 5 + 3 + 1 = 9 knots. The inner knot 0.3 is off centre on
    // purpose: knots made up evenly from the counts would have 0.5 there and fail the comparison
    // below.
    const Json bspline{{"control_points", {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 0}, {4, 1, 0}}},
                       {"degree", 3},
                       {"knots", {0, 0, 0, 0, 0.3, 1, 1, 1, 1}}};
    // The point has an empty object as its third argument and carries its coordinates in the
    // fourth, while the three curves nest their values under "properties".
    const Json entities{
        {"2000", entry("point", 2000, Json::object(), {{"point_type", 1}, {"coordinates", {1.5, -2, 7}}})},
        {"20003", entry("bspline_curve", 20003, {{"curve_type", "BSpline"}, {"properties", bspline}})},
        {"20004", entry("line", 20004, {{"curve_type", "Line"},
                                        {"properties", {{"start_point", {0, 0, 0}}, {"end_point", {3, 4, 0}}}}})},
        {"20005", entry("arc", 20005, {{"curve_type", "Arc"},
                                       {"properties", {{"center", {0, 0, 1}}, {"radius", 2.0}, {"normal", {0, 0, 1}},
                                                       {"start_axis", {0, 1, 0}}, {"start_angle", 0.0},
                                                       {"end_angle", pi / 2}}}})},
    };
    const auto report = rebuild(entities);
    ASSERT_TRUE(report.ok()) << report.summary();
    EXPECT_EQ(report.rebuilt.size(), 4U);

    const VellaroSafeEntity* point = registry->get_entity(rebuilt(report, 2000));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->type, "point");

    const int curve = rebuilt(report, 20003);
    // The buffer is larger than the nine knots expected, and count tells how many were written.
    // Cutting the vector to count lets the one comparison check the length as well as the values.
    std::vector<double> knots(16);
    int count = 0;
    ASSERT_GE(api().get_bspline_knot_vector_with_count(curve, knots.data(), 16, &count), 0);
    knots.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 0.3, 1, 1, 1, 1}));
    EXPECT_EQ(api().get_curve_degree(curve), 3);

    const Point line_end = curve_point(rebuilt(report, 20004), 1.0);
    EXPECT_NEAR(line_end[0], 3.0, 1e-12);
    EXPECT_NEAR(line_end[1], 4.0, 1e-12);

    const int arc = rebuilt(report, 20005);
    // Centre plus radius times start axis: (0, 0, 1) + 2 · (0, 1, 0) = (0, 2, 1).
    const Point arc_start = curve_point(arc, 0.0); // the saved start axis, not (1, 0, 0)
    EXPECT_NEAR(arc_start[0], 0.0, 1e-9);
    EXPECT_NEAR(arc_start[1], 2.0, 1e-9);
    EXPECT_NEAR(arc_start[2], 1.0, 1e-9);
}

TEST_F(RebuiltTypes, TurnedPlaneKeepsItsEdges)
{
    // The edges have lengths 10 and 4 and stay perpendicular, turned by 0.4 radians about z. The
    // normal (0, 0, 1) says nothing of that turn, so a plane rebuilt from origin and normal alone
    // would put its corners elsewhere.
    const double turn = 0.4;
    const Point origin{1, 1, 1};
    const Point u{10 * std::cos(turn), 10 * std::sin(turn), 0};
    const Point v{-4 * std::sin(turn), 4 * std::cos(turn), 0};
    const auto report = rebuild({{"40001", parameter_entry("plane", 40001,
                                                           {{"origin", json_point(origin)}, {"normal", {0, 0, 1}},
                                                            {"u_vector", json_point(u)}, {"v_vector", json_point(v)}})}});
    const int handle = rebuilt(report, 40001);
    ASSERT_GT(handle, 0);
    std::vector<Point> expected{origin,
                                {origin[0] + u[0], origin[1] + u[1], 1},
                                {origin[0] + v[0], origin[1] + v[1], 1},
                                {origin[0] + u[0] + v[0], origin[1] + u[1] + v[1], 1}};
    // A corner may match whichever expected corner is within 1e-9 of it, so the test fixes where
    // the rectangle lies and not which parameter pair belongs to which corner.
    for (const Point& corner : {surface_point(handle, 0, 0), surface_point(handle, 1, 0), surface_point(handle, 0, 1),
                                surface_point(handle, 1, 1)}) {
        const bool found = std::any_of(expected.begin(), expected.end(), [&](const Point& e) {
            return std::hypot(corner[0] - e[0], corner[1] - e[1], corner[2] - e[2]) < 1e-9;
        });
        EXPECT_TRUE(found) << corner[0] << ", " << corner[1] << ", " << corner[2];
    }
}

// The profile is a line parallel to the z axis at x = 2, so the surface is part of a cylinder of
// radius 2. "angle_degrees" is the sweep and not the end angle: 30 + 90 = 120, where reading it as
// the end would stop at 90.
TEST_F(RebuiltTypes, RevolveSpansItsSavedAngles)
{
    const Json entities{
        {"20010", entry("line", 20010, {{"properties", {{"start_point", {2, 0, 0}}, {"end_point", {2, 0, 1}}}}})},
        {"40002", parameter_entry("revolve_surface", 40002,
                                  {{"profile_curve_handle", 20010}, {"axis_origin", {0, 0, 0}},
                                   {"axis_direction", {0, 0, 1}}, {"start_angle_degrees", 30.0},
                                   {"angle_degrees", 90.0}})}};
    const auto report = rebuild(entities);
    const int handle = rebuilt(report, 40002);
    ASSERT_GT(handle, 0);
    // The starting values lie outside the range of atan2 in degrees, -180 to 180, so the first
    // sample replaces both. The expected span from 30 to 120 stays clear of the jump at 180, which
    // would upset a plain minimum and maximum.
    double lowest = 360, highest = -360;
    for (double s : samples(12)) {
        for (double t : samples(3)) {
            const Point p = surface_point(handle, s, t);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-9);
            const double angle = std::atan2(p[1], p[0]) * 180 / pi;
            lowest = std::min(lowest, angle);
            highest = std::max(highest, angle);
        }
    }
    EXPECT_NEAR(lowest, 30.0, 1e-6);
    EXPECT_NEAR(highest, 120.0, 1e-6);
}

// A half cylinder of radius 2 as a 5 × 4 rational net (U index outer).
Json half_cylinder_block()
{
    // Two quarter arcs of degree 2 share the point (0, 1), and the double knot 0.5 in U is where
    // they join. The corner points (1, 1) and (-1, 1) carry the weight cos 45° that keeps the arcs
    // circular.
    const double w = std::sqrt(0.5);
    const double xy[5][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    const double weight[5] = {1, w, 1, w, 1};
    Json points = Json::array();
    Json weights = Json::array();
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            // V runs fastest, so point (i, j) has index 4 · i + j, and its weight is pushed in the
            // same pass to keep both lists in step. The heights are 0, 3, 6 and 9.
            points.push_back({2 * xy[i][0], 2 * xy[i][1], 3.0 * j});
            weights.push_back(weight[i]);
        }
    }
    return {{"control_points", points}, {"u_count", 5},  {"v_count", 4},
            {"u_degree", 2},            {"v_degree", 3}, {"u_knots", {0, 0, 0, 0.5, 0.5, 1, 1, 1}},
            {"v_knots", {0, 0, 0, 0, 1, 1, 1, 1}},       {"weights", weights}, {"is_rational", true}};
}

TEST_F(RebuiltTypes, NurbsSurfaceKeepsWeightsKnotsAndNet)
{
    const Json block = half_cylinder_block();
    const auto report = rebuild({{"40003", entry("nurbs_surface", 40003, {{"properties", block}})}});
    const int handle = rebuilt(report, 40003);
    ASSERT_GT(handle, 0);
    for (double s : samples(10)) {
        for (double t : samples(4)) {
            const Point p = surface_point(handle, s, t);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-12) << s << ", " << t;
        }
    }
    // The flag picks the direction, true for U and false for V. Knots are compared without a
    // tolerance, as they should come back unchanged.
    EXPECT_EQ(surface_knots(handle, true), block["u_knots"].get<std::vector<double>>());
    EXPECT_EQ(surface_knots(handle, false), block["v_knots"].get<std::vector<double>>());
}

TEST_F(RebuiltTypes, BsplineNetComesBackInItsSavedOrder)
{
    Json block = half_cylinder_block();
    // Without weights the shape is no longer a cylinder, so this test compares the control net
    // itself and not a radius.
    block.erase("weights");
    block["is_rational"] = false;
    // Index 6 is 4 · 1 + 2. In a net stored the other way round, point (1, 2) would sit at 5 · 2 +
    // 1 = 11, so a swap of U and V moves this point and shows up.
    block["control_points"][6] = {0.5, 7.0, 1.0}; // point (1, 2): not symmetric in U and V
    const auto report = rebuild({{"40004", entry("bspline_surface", 40004, {{"properties", block}})}});
    const int handle = rebuilt(report, 40004);
    ASSERT_GT(handle, 0);
    // 20 points of three coordinates, packed as x, y, z, so coordinate c of point k is at 3 · k +
    // c.
    std::vector<double> net(60);
    int nu = 0, nv = 0;
    ASSERT_EQ(api().get_surface_control_points(handle, net.data(), 20, &nu, &nv), 20);
    EXPECT_EQ(nu, 5);
    EXPECT_EQ(nv, 4);
    for (std::size_t k = 0; k < 20; ++k) {
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(net[3 * k + c], block["control_points"][k][c].get<double>()) << k;
        }
    }
    EXPECT_EQ(surface_knots(handle, true), block["u_knots"].get<std::vector<double>>());
}

TEST_F(RebuiltTypes, PrimitivesLieOnTheirClosedForms)
{
    // The cone's axis has length 2 and serves as a direction only: the top must be at 1 + 3 = 4,
    // where scaling the height by the axis would put it at 7.
    const Json entities{
        {"40005", parameter_entry("cone", 40005,
                                  {{"center", {0, 0, 1}}, {"axis", {0, 0, 2}}, {"base_radius", 1.5},
                                   {"top_radius", 0.0}, {"height", 3.0}})},
        {"40006", parameter_entry("torus", 40006,
                                  {{"center", {1, 0, 0}}, {"axis", {0, 0, 1}}, {"major_radius", 3.0},
                                   {"minor_radius", 0.75}})},
        {"40007", parameter_entry("sphere", 40007, {{"center", {0, 1, 0}}, {"radius", 2.5}})},
        {"40008", parameter_entry("cylinder", 40008,
                                  {{"center", {0, 0, 0}}, {"axis", {0, 0, 1}}, {"radius", 0.5}, {"height", 4.0}})}};
    const auto report = rebuild(entities);
    // Stops here if one of the four did not come back, since the loop below samples all of them
    // together.
    ASSERT_EQ(report.rebuilt.size(), 4U) << report.summary();
    const int cone = rebuilt(report, 40005), torus = rebuilt(report, 40006);
    const int sphere = rebuilt(report, 40007), cylinder = rebuilt(report, 40008);
    double cone_low = 10, cone_high = -10;
    for (double s : samples(8)) {
        for (double t : samples(4)) {
            const Point c = surface_point(cone, s, t);
            EXPECT_GE(c[2], 1.0 - 1e-9);
            EXPECT_LE(c[2], 4.0 + 1e-9);
            // The radius shrinks from 1.5 at z = 1 to 0 at z = 4; halfway, at z = 2.5, it is 1.5 ·
            // 1.5 / 3 = 0.75.
            EXPECT_NEAR(std::hypot(c[0], c[1]), 1.5 * (4.0 - c[2]) / 3.0, 1e-9);
            cone_low = std::min(cone_low, c[2]);
            cone_high = std::max(cone_high, c[2]);
            const Point q = surface_point(torus, s, t);
            // The distance from the torus axis, which passes through x = 1, less the major radius
            // 3 gives the offset across the tube. Together with z it must make the minor radius
            // 0.75.
            EXPECT_NEAR(std::pow(std::hypot(q[0] - 1, q[1]) - 3.0, 2) + q[2] * q[2], 0.75 * 0.75, 1e-9);
            const Point b = surface_point(sphere, s, t);
            EXPECT_NEAR(std::hypot(b[0], b[1] - 1, b[2]), 2.5, 1e-9);
            const Point y = surface_point(cylinder, s, t);
            EXPECT_NEAR(std::hypot(y[0], y[1]), 0.5, 1e-9);
        }
    }
    EXPECT_NEAR(cone_low, 1.0, 1e-9); // base circle at the saved centre
    EXPECT_NEAR(cone_high, 4.0, 1e-9);
}

// The loft has no simple closed form, so it is compared with one made by a direct kernel call,
// while the Coons patch of a rectangle can be checked against its formula.
TEST_F(RebuiltTypes, LoftAndCoonsPatchUseTheirRebuiltCurves)
{
    const auto circle = [](int handle, double z, double r) {
        return entry("circle", handle, {{"properties", {{"center", {0, 0, z}}, {"radius", r}, {"normal", {0, 0, 1}}}}});
    };
    const auto line = [](int handle, const Point& a, const Point& b) {
        return entry("line", handle, {{"properties", {{"start_point", json_point(a)}, {"end_point", json_point(b)}}}});
    };
    const Json entities{
        {"20020", circle(20020, 0, 1)},
        {"20021", circle(20021, 1, 2)},
        {"20022", circle(20022, 2, 1)},
        {"40010", parameter_entry("loft_surface", 40010,
                                  {{"profile_curve_handles", {20020, 20021, 20022}}, {"continuity_type", "C2"},
                                   {"method_type", "smooth"}, {"is_closed", false}, {"twist_angle", 0.0},
                                   {"scale_factor", 1.0}})},
        // Edges v = 0 and v = 1 running in u, then u = 0 and u = 1 running in v.
        {"20030", line(20030, {0, 0, 0}, {2, 0, 0})},
        {"20031", line(20031, {0, 1, 0}, {2, 1, 0})},
        {"20032", line(20032, {0, 0, 0}, {0, 1, 0})},
        {"20033", line(20033, {2, 0, 0}, {2, 1, 0})},
        {"40011", parameter_entry("coons_patch", 40011, {{"boundary_curve_handles", {20030, 20031, 20032, 20033}}})}};
    const auto report = rebuild(entities);
    ASSERT_TRUE(report.failed.empty()) << report.summary();

    // The same loft built straight from the rebuilt curves with the saved options.
    std::array<int, 3> sections{rebuilt(report, 20020), rebuilt(report, 20021), rebuilt(report, 20022)};
    // After the section count 3, the arguments repeat the saved options in kernel form: C2 as 2,
    // smooth as 1, not closed as 0, then twist 0 and scale 1. They must be changed together with
    // the saved entry above, or the two lofts would differ for no fault of the rebuild.
    const int direct = api().create_loft_surface_c(sections.data(), 3, 2, 1, 0, 0.0, 1.0);
    ASSERT_GT(direct, 0);
    const int loft = rebuilt(report, 40010);
    for (double s : samples(6)) {
        for (double t : samples(6)) {
            const Point a = surface_point(loft, s, t), b = surface_point(direct, s, t);
            EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 0.0, 1e-12);
        }
    }
    // This surface was made here and not by the rebuild, so the test deletes it itself.
    api().delete_surface(direct);

    // Four straight edges of a rectangle: the patch is the bilinear rectangle itself.
    const int patch = rebuilt(report, 40011);
    // u runs along the side of length 2 and v along the side of length 1, so (s, t) must land on
    // (2s, t, 0). Mixing up the two pairs of edges would swap the directions and fail, for
    // instance at (1, 0), which belongs at (2, 0, 0).
    for (double s : samples(5)) {
        for (double t : samples(5)) {
            const Point p = surface_point(patch, s, t);
            EXPECT_NEAR(p[0], 2 * s, 1e-9);
            EXPECT_NEAR(p[1], t, 1e-9);
            EXPECT_NEAR(p[2], 0.0, 1e-9);
        }
    }
}

} // namespace
