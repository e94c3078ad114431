/*
 * Tests how the binding builds surfaces, from primitives and control grids to sweeps, lofts,
 * Gordon networks, blends, hole patches and fits to points with normals. Most tests create a
 * surface, evaluate it through the fixture's helpers and compare it with a formula or with the
 * curves it came from. Bad input must give 0, an empty result or an unsuccessful one, and where
 * surface_count is checked the kernel must hold no extra surface. The last test calls the methods
 * on a binding without a library and checks their failure values.
 */
#include "binding_test_support.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

class SurfaceConstruction : public RealKernelTest {
protected:
    ParameterRanges domain_of(int surface) const
    {
        const auto domain = binding->get_surface_parameter_domain(surface);
        EXPECT_TRUE(domain) << "surface " << surface;
        // The failed expectation is already recorded, so a default range lets the test go on
        // without reading an empty optional.
        return domain.value_or(ParameterRanges{});
    }
    Eigen::Vector3d surface_point(int surface, double u, double v) const
    {
        const auto point = binding->evaluate_surface_at_parameter(surface, u, v);
        EXPECT_TRUE(point) << "surface " << surface << " at " << u << ", " << v;
        // NaN makes the comparisons that follow fail too, so a missing point can't pass for a real
        // one.
        return point.value_or(Eigen::Vector3d::Constant(std::nan("")));
    }
    // The point at the fractions (s, t) of the surface's domain.
    Eigen::Vector3d surface_point_at(int surface, double s, double t) const
    {
        // The fractions spare the tests from knowing each surface's parameters: on a u range from
        // 0 to 4, s = 0.25 reads u = 1. The domain is read again on each call.
        const ParameterRanges d = domain_of(surface);
        return surface_point(surface, d.u_min + s * (d.u_max - d.u_min), d.v_min + t * (d.v_max - d.v_min));
    }
    // Every point of an n x n grid over the surface's domain.
    std::vector<Eigen::Vector3d> samples(int surface, int n = 9) const
    {
        // n must be at least 2, because the step divides by n - 1. The borders are included: the
        // default 9 gives 81 points at steps of an eighth, with the second parameter changing
        // fastest.
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                points.push_back(surface_point_at(surface, i / double(n - 1), j / double(n - 1)));
            }
        }
        return points;
    }
    Eigen::Vector3d curve_point(int curve, double t) const
    {
        // The kernel writes straight into the vector's coordinates; if it writes nothing, they
        // stay NaN and later comparisons fail.
        Eigen::Vector3d p = Eigen::Vector3d::Constant(std::nan(""));
        EXPECT_EQ(api().evaluate_curve_position(curve, t, &p.x(), &p.y(), &p.z()), 0) << "curve " << curve;
        return p;
    }
    // This is the kernel's own count. Tests that expect 0 after a refusal rely on starting with no
    // surfaces.
    int surface_count() const { return api().get_surfaces_count(); }
    std::vector<double> knots(int surface, bool u) const
    {
        // The buffer takes up to 64 knots, far more than the small surfaces here have.
        std::vector<double> values(64, 0.0);
        int count = 0;
        const auto read = u ? api().get_surface_u_knot_vector : api().get_surface_v_knot_vector;
        EXPECT_GE(read(surface, values.data(), int(values.size()), &count), 0);
        // The count comes from the kernel, so it's held to 0 to 64 before it becomes a size; a
        // negative one would otherwise turn into a huge number.
        values.resize(std::size_t(std::clamp(count, 0, 64)));
        return values;
    }
    int line(const Eigen::Vector3d& a, const Eigen::Vector3d& b) const { return binding->create_curve_line(a, b); }
};

// --- Primitives --------------------------------------------------------------------------------

TEST_F(SurfaceConstruction, PrimitivesLieOnTheirImplicitSurfaces)
{
    const Eigen::Vector3d c(1.0, -2.0, 0.5);
    // The axis is tilted against x, y and z and c is off the origin, so a mixed-up axis or a
    // forgotten centre can't go unnoticed. The vector (1, 2, 2) has length 3.
    const Eigen::Vector3d axis = Eigen::Vector3d(1.0, 2.0, 2.0).normalized();

    const int sphere = binding->create_sphere(c, 2.5);
    ASSERT_GT(sphere, 0);
    for (const auto& p : samples(sphere)) {
        EXPECT_NEAR((p - c).norm(), 2.5, 1e-9);
    }

    // Distance from the axis through c, and the position along it.
    const auto radial = [&](const Eigen::Vector3d& p) { return ((p - c) - (p - c).dot(axis) * axis).norm(); };
    const auto along = [&](const Eigen::Vector3d& p) { return (p - c).dot(axis); };

    const int cylinder = binding->create_cylinder(c, axis, 1.5, 4.0);
    ASSERT_GT(cylinder, 0);
    for (const auto& p : samples(cylinder)) {
        EXPECT_NEAR(radial(p), 1.5, 1e-9);
        // The range from 0 to 4 means that c is the centre of the cylinder's base, not the middle
        // of its height.
        EXPECT_GE(along(p), -1e-9);
        EXPECT_LE(along(p), 4.0 + 1e-9);
    }

    // Apex at c: the radius grows with the distance along the axis, to 2 at height 3.
    const int cone = binding->create_cone(c, axis, 2.0, 3.0);
    ASSERT_GT(cone, 0);
    for (const auto& p : samples(cone)) {
        // The radius is proportional to the distance from the apex: halfway up, at 1.5, it must be
        // 1.5 * 2 / 3 = 1.
        EXPECT_NEAR(radial(p), along(p) * 2.0 / 3.0, 1e-9);
    }

    const int torus = binding->create_torus(c, axis, 3.0, 1.0);
    ASSERT_GT(torus, 0);
    for (const auto& p : samples(torus)) {
        // In a plane through the axis the torus is a circle of radius 1 whose centre lies 3 from
        // the axis, so the two squares must add up to 1.
        EXPECT_NEAR(std::pow(radial(p) - 3.0, 2) + std::pow(along(p), 2), 1.0, 1e-9);
    }
}

TEST_F(SurfaceConstruction, APlaneIsCentredOnItsPointAcrossWidthAndHeight)
{
    const Eigen::Vector3d p0(2.0, 1.0, -1.0);
    for (const Eigen::Vector3d& normal :
         {Eigen::Vector3d(0, 0, 1), Eigen::Vector3d(0, 3, 4), Eigen::Vector3d(1, 1, 0)}) {
        const int plane = binding->create_plane(p0, normal, 4.0, 3.0);
        ASSERT_GT(plane, 0);
        // Two of the normals aren't of unit length; (0, 3, 4) has length 5. The sizes below must
        // still be 4 and 3, so the normal may give a direction but not a scale.
        const Eigen::Vector3d n = normal.normalized();
        for (const auto& p : samples(plane, 5)) {
            EXPECT_NEAR(n.dot(p - p0), 0.0, 1e-12);
        }
        const ParameterRanges d = domain_of(plane);
        // The parameters measure length: a width of 4 must give a u range of 4, not a range from 0
        // to 1.
        EXPECT_NEAR(d.u_max - d.u_min, 4.0, 1e-12);
        EXPECT_NEAR(d.v_max - d.v_min, 3.0, 1e-12);
        EXPECT_LT((surface_point_at(plane, 0.5, 0.5) - p0).norm(), 1e-12);
        // Each edge runs between corners of the domain, which checks the size in space as well as
        // in parameters.
        const Eigen::Vector3d u_edge = surface_point_at(plane, 1, 0) - surface_point_at(plane, 0, 0);
        const Eigen::Vector3d v_edge = surface_point_at(plane, 0, 1) - surface_point_at(plane, 0, 0);
        EXPECT_NEAR(u_edge.norm(), 4.0, 1e-12);
        EXPECT_NEAR(v_edge.norm(), 3.0, 1e-12);
        // The face's own orientation follows the normal.
        EXPECT_NEAR(u_edge.cross(v_edge).normalized().dot(n), 1.0, 1e-12);
    }
}

// One bad call and the text its log must contain. create takes the binding as an argument, so a
// case doesn't depend on how the test holds it.
struct RefusedPrimitive {
    std::string name;
    std::function<int(SafeTolvane&)> create;
    std::string said;
};

TEST_F(SurfaceConstruction, BadPrimitivesFailWithTheirReasonAndStoreNothing)
{
    const Eigen::Vector3d o = Eigen::Vector3d::Zero();
    const Eigen::Vector3d z = Eigen::Vector3d::UnitZ();
    const std::vector<RefusedPrimitive> cases = {
        {"zero normal", [&](SafeTolvane& b) { return b.create_plane(o, Eigen::Vector3d::Zero()); }, "has no direction"},
        {"flat plane", [&](SafeTolvane& b) { return b.create_plane(o, z, 0.0, 1.0); }, "must be positive"},
        {"minor >= major", [&](SafeTolvane& b) { return b.create_torus(o, z, 1.0, 1.0); }, "must be smaller"},
        {"sphere radius 0", [&](SafeTolvane& b) { return b.create_sphere(o, 0.0); }, "Sphere radius must be positive"},
        {"cylinder radius < 0", [&](SafeTolvane& b) { return b.create_cylinder(o, z, -1.0, 2.0); },
         "Cylinder radius and height must be positive"},
        {"cone radius 0", [&](SafeTolvane& b) { return b.create_cone(o, z, 0.0, 2.0); },
         "Cone base radius must be positive"},
        {"torus radius < 0", [&](SafeTolvane& b) { return b.create_torus(o, z, 2.0, -1.0); },
         "Torus major and minor radii must be positive"},
    };
    for (const auto& refused : cases) {
        // Starts at -1 so that the 0 expected below has to come from the call itself.
        int handle = -1;
        const std::string log = logged_by([&] { handle = refused.create(*binding); });
        EXPECT_EQ(handle, 0) << refused.name;
        EXPECT_NE(log.find(refused.said), std::string::npos) << refused.name << ": " << log;
        // The count is checked after each case, so a surface left behind is reported under the
        // case that made it.
        EXPECT_EQ(surface_count(), 0) << refused.name;
    }
}

TEST_F(SurfaceConstruction, ACubeHasSixFacesInTheirPlanesWithCornersAtHalfTheSide)
{
    const Eigen::Vector3d c(1.0, 2.0, 3.0);
    const auto faces = binding->create_cube(c, 2.0);
    ASSERT_EQ(faces.size(), 6u);
    // front +z, back -z, left -x, right +x, bottom -y, top +y: the fixed coordinate of each face.
    const std::array<std::pair<int, double>, 6> planes = {
        {{2, 4.0}, {2, 2.0}, {0, 0.0}, {0, 2.0}, {1, 1.0}, {1, 3.0}}};
    // In planes, first is the index of the fixed axis and second its value. With the centre (1, 2,
    // 3) and half a side of 1, the front lies at z = 3 + 1 = 4 and the left face at x = 1 - 1 = 0.
    for (std::size_t f = 0; f < 6; ++f) {
        ASSERT_GT(faces[f], 0);
        for (const auto& p : samples(faces[f], 4)) {
            EXPECT_NEAR(p[planes[f].first], planes[f].second, 1e-12) << "face " << f;
        }
        for (const auto& [s, t] : std::array<std::pair<double, double>, 4>{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}) {
            const Eigen::Vector3d offset = surface_point_at(faces[f], s, t) - c;
            // If the largest and the smallest absolute offset are both 1, all three offsets are 1
            // or -1, which is true of the cube's corners and of no other point.
            EXPECT_NEAR(offset.cwiseAbs().maxCoeff(), 1.0, 1e-12);
            EXPECT_NEAR(offset.cwiseAbs().minCoeff(), 1.0, 1e-12) << "face " << f << " corner " << s << ", " << t;
        }
    }
    EXPECT_TRUE(binding->create_cube(c, 0.0).empty());
    // A cube of side 0 gives an empty list and adds nothing, so the six faces made before it are
    // the whole count.
    EXPECT_EQ(surface_count(), 6);
}

// --- Grids -------------------------------------------------------------------------------------

// A 4 x 3 grid of distinct points, held U-outer: point (i, j) in row i * 3 + j.
PointRows grid_4x3()
{
    PointRows grid(12, 3);
    // j changes fastest: row 5 is i = 1, j = 2 and holds (1, 4.1, sin 5). The points aren't
    // symmetric in i and j, so a grid read the other way round gives a different surface.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            grid.row(i * 3 + j) << i, 2.0 * j + 0.1 * i, std::sin(i + 2.0 * j);
        }
    }
    return grid;
}

TEST_F(SurfaceConstruction, EveryGridCreatorReadsTheGridUOuter)
{
    const PointRows grid = grid_4x3();
    // Degree 2 needs the point count plus 3 knots: 4 + 3 = 7 in u and 3 + 3 = 6 in v. The inner
    // knot at 0.3 is off centre, so a vector made up by the kernel or read backwards would differ.
    const std::vector<double> u_knots = {0, 0, 0, 0.3, 1, 1, 1};
    const std::vector<double> v_knots = {0, 0, 0, 1, 1, 1};
    // The 4 x 3 grid fits all three calls; for the Bezier surface the degrees 3 and 2 ask for
    // exactly 4 by 3 points.
    const std::vector<std::pair<std::string, int>> surfaces = {
        {"bezier", binding->create_bezier_surface(grid, 3, 2)},
        {"clamped", binding->create_bspline_surface(grid, 4, 3, 2, 2)},
        {"knots", binding->create_bspline_surface_with_knots(grid, 4, 3, u_knots, v_knots, 2, 2)},
    };
    for (const auto& [name, surface] : surfaces) {
        ASSERT_GT(surface, 0) << name;
        // These surfaces pass through their corner points, which tells the two grid orders apart.
        // Row 9 is i = 3, j = 0, row 2 is i = 0, j = 2, and row 11 is i = 3, j = 2.
        EXPECT_LT((surface_point_at(surface, 0, 0) - grid.row(0).transpose()).norm(), 1e-12) << name;
        EXPECT_LT((surface_point_at(surface, 1, 0) - grid.row(9).transpose()).norm(), 1e-12) << name;
        EXPECT_LT((surface_point_at(surface, 0, 1) - grid.row(2).transpose()).norm(), 1e-12) << name;
        EXPECT_LT((surface_point_at(surface, 1, 1) - grid.row(11).transpose()).norm(), 1e-12) << name;
        const auto net = binding->get_surface_control_points(surface);
        ASSERT_TRUE(net) << name;
        EXPECT_EQ(net->u_count, 4) << name;
        EXPECT_EQ(net->v_count, 3) << name;
        EXPECT_TRUE(net->control_points.isApprox(grid, 1e-12)) << name;
    }
    // Entry 2 is the surface made from explicit knots, and they must come back unchanged, 0.3
    // included.
    EXPECT_EQ(knots(surfaces[2].second, true), u_knots);
}

TEST_F(SurfaceConstruction, UnclampedDirectionsGetUniformKnots)
{
    // The two flags are for u and v in turn, so here u is unclamped and v is clamped; the two knot
    // checks below tell them apart.
    const int surface = binding->create_bspline_surface(grid_4x3(), 4, 3, 2, 2, false, true);
    ASSERT_GT(surface, 0);
    const auto u = knots(surface, true);
    ASSERT_EQ(u.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        // Seven uniform knots from 0 to 1 have six gaps, so knot 3 is 3 / 6 = 0.5.
        EXPECT_NEAR(u[k], k / 6.0, 1e-15);
    }
    EXPECT_EQ(knots(surface, false), (std::vector<double>{0, 0, 0, 1, 1, 1}));
}

TEST_F(SurfaceConstruction, AGridOfTheWrongSizeNeverReachesTheKernel)
{
    const PointRows grid = grid_4x3();
    // One row fewer than the 4 * 3 = 12 that the counts promise. Passing it on would let the
    // kernel read beyond the data.
    const PointRows short_grid = grid.topRows(11);
    std::string log = logged_by([&] {
        EXPECT_EQ(binding->create_bspline_surface(short_grid, 4, 3, 2, 2), 0);
        // This call gets the full grid but claims 4 by 4 points, so 16 rows are asked for where
        // there are 12.
        EXPECT_EQ(binding->create_bspline_surface(grid, 4, 4, 2, 2), 0);
        EXPECT_EQ(binding->create_bezier_surface(short_grid, 3, 2), 0);
        EXPECT_EQ(binding->create_bspline_surface_with_knots(short_grid, 4, 3, {0, 0, 0, 0.5, 1, 1, 1},
                                                             {0, 0, 0, 1, 1, 1}, 2, 2),
                  0);
        // Knots that do not fit the grid and degrees.
        EXPECT_EQ(binding->create_bspline_surface_with_knots(grid, 4, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2, 2),
                  0);
    });
    // Each of the five calls has to log one refusal. The last one fails on its knots: 6 in u,
    // where 4 points of degree 2 need 7.
    EXPECT_EQ(occurrences(log, "refused"), 5) << log;
    EXPECT_EQ(surface_count(), 0);
}

// --- Extrusions, revolutions and lofts ---------------------------------------------------------------

TEST_F(SurfaceConstruction, AnExtrusionMovesItsProfileAlongTheDirection)
{
    std::vector<double> points;
    const int profile = wave_curve(points);
    // The direction has length 5, so it shows whether the distance is applied to the direction's
    // unit vector. The end must be moved by 2 * (0, 0.6, 0.8) = (0, 1.2, 1.6).
    const Eigen::Vector3d direction(0.0, 3.0, 4.0);
    const int surface = binding->create_extrude_surface(profile, direction, 2.0);
    ASSERT_GT(surface, 0);
    const ParameterRanges d = domain_of(surface);
    for (int i = 0; i <= 6; ++i) {
        const double u = d.u_min + i / 6.0 * (d.u_max - d.u_min);
        for (const double s : {0.0, 0.4, 1.0}) {
            // The profile is read at the surface's own u, so the extrusion must keep the profile's
            // parameters as well as its shape.
            const Eigen::Vector3d expected = curve_point(profile, u) + s * 2.0 * direction.normalized();
            EXPECT_LT((surface_point(surface, u, d.v_min + s * (d.v_max - d.v_min)) - expected).norm(), 1e-9);
        }
    }
}

TEST_F(SurfaceConstruction, ARevolutionKeepsEachProfilePointsDistanceFromTheAxis)
{
    std::vector<double> points;
    const int profile = wave_curve(points);
    const Eigen::Vector3d origin(0.0, -1.0, 0.0);
    const Eigen::Vector3d axis = Eigen::Vector3d(1.0, 0.0, 1.0).normalized();
    // The angle is in degrees: the 90.0 given here is compared with a turn by pi / 2 below.
    const int surface = binding->create_revolve_surface(profile, origin, axis, 90.0);
    ASSERT_GT(surface, 0);
    const ParameterRanges d = domain_of(surface);
    const auto radial = [&](const Eigen::Vector3d& p) { return ((p - origin) - (p - origin).dot(axis) * axis).norm(); };
    const auto along = [&](const Eigen::Vector3d& p) { return (p - origin).dot(axis); };
    for (int i = 0; i <= 6; ++i) {
        const double u = d.u_min + i / 6.0 * (d.u_max - d.u_min);
        const Eigen::Vector3d on_profile = curve_point(profile, u);
        // The section at the start of v has to be the profile itself, not yet turned.
        EXPECT_LT((surface_point(surface, u, d.v_min) - on_profile).norm(), 1e-9);
        // Distance from the axis and position along it don't depend on how v relates to the angle,
        // so these checks hold partway through the turn too.
        for (const double s : {0.3, 1.0}) {
            const Eigen::Vector3d p = surface_point(surface, u, d.v_min + s * (d.v_max - d.v_min));
            EXPECT_NEAR(radial(p), radial(on_profile), 1e-9);
            EXPECT_NEAR(along(p), along(on_profile), 1e-9);
        }
    }
    // A quarter turn: the end section is the profile turned by 90 degrees about the axis.
    const Eigen::Vector3d end = surface_point(surface, d.u_min, d.v_max) - origin;
    const Eigen::Vector3d start = curve_point(profile, d.u_min) - origin;
    // This check fixes the sense of the turn, which the distances above can't show: AngleAxisd
    // turns counter-clockwise seen from the tip of the axis.
    EXPECT_LT((end - Eigen::AngleAxisd(pi / 2, axis) * start).norm(), 1e-9);
}

TEST_F(SurfaceConstruction, ALoftPassesThroughEverySection)
{
    // Straight sections in the planes z = 0, 1 and 3.
    const std::array<double, 3> heights = {0.0, 1.0, 3.0};
    std::vector<int> sections;
    std::vector<std::pair<Eigen::Vector3d, Eigen::Vector3d>> ends;
    for (std::size_t k = 0; k < heights.size(); ++k) {
        // The sections shift and grow with k, so no two are copies of each other: section 0 runs
        // from (0, 0, 0) to (2, 1, 0), section 2 from (0, 1, 3) to (4, 1, 3).
        const Eigen::Vector3d a(0.0, 0.5 * k, heights[k]);
        const Eigen::Vector3d b(2.0 + k, 1.0, heights[k]);
        sections.push_back(line(a, b));
        ends.emplace_back(a, b);
    }
    const int loft = binding->create_loft_surface(sections);
    ASSERT_GT(loft, 0);
    for (std::size_t k = 0; k < heights.size(); ++k) {
        for (const double s : {0.0, 0.25, 0.5, 1.0}) {
            // The point of the iso-u line at the section's height, by bisection over v.
            double low = 0.0;
            double high = 1.0;
            // The search needs z to rise along v between the sections. Sixty halvings shrink the
            // interval to about 1e-18, finer than a double can resolve near 1, so the step count
            // doesn't limit the accuracy.
            for (int step = 0; step < 60; ++step) {
                const double mid = 0.5 * (low + high);
                (surface_point_at(loft, s, mid).z() < heights[k] ? low : high) = mid;
            }
            const Eigen::Vector3d p = surface_point_at(loft, s, 0.5 * (low + high));
            const auto& [a, b] = ends[k];
            // This is the distance from the section's line, not from a given point on it, because
            // s on the loft needn't match the same fraction of the section.
            const double off_line = (p - a).cross((b - a).normalized()).norm();
            EXPECT_LT(off_line, 1e-7) << "section " << k << " at " << s;
            EXPECT_NEAR(p.z(), heights[k], 1e-9);
        }
    }
    // A single section leaves nothing to loft towards, so it's refused with 0.
    EXPECT_EQ(binding->create_loft_surface({sections[0]}), 0);
}

// --- Gordon surfaces and transposition ---------------------------------------------------------

TEST_F(SurfaceConstruction, AGordonSurfacePassesThroughItsNetwork)
{
    // The network of the saddle z = x y: straight lines at x, y = 0, 0.5, 1.
    std::vector<int> u_curves;
    std::vector<int> v_curves;
    for (const double c : {0.0, 0.5, 1.0}) {
        // The curves really meet: at y = 0.5 the u line ends at (1, 0.5, 0.5), which is also the
        // middle of the v line at x = 1.
        u_curves.push_back(line({0.0, c, 0.0}, {1.0, c, c}));
        v_curves.push_back(line({c, 0.0, 0.0}, {c, 1.0, c}));
    }
    // Both creators get the same network and must meet the same bounds.
    for (const bool advanced : {false, true}) {
        const int surface = advanced ? binding->create_advanced_gordon_surface(u_curves, v_curves)
                                     : binding->create_basic_gordon_surface(u_curves, v_curves);
        ASSERT_GT(surface, 0);
        for (int i = 0; i < 3; ++i) {
            for (const double s : {0.0, 0.3, 0.7, 1.0}) {
                // Curve i belongs at parameter i / 2 because the lines are evenly spaced at 0, 0.5
                // and 1.
                EXPECT_LT((surface_point_at(surface, s, i / 2.0) - curve_point(u_curves[i], s)).norm(), 1e-6);
                EXPECT_LT((surface_point_at(surface, i / 2.0, s) - curve_point(v_curves[i], s)).norm(), 1e-6);
            }
        }
    }
    // Two surfaces already exist, so the refusals below are measured against this count and not
    // against 0.
    const int before = surface_count();
    const std::string log = logged_by([&] {
        // Given parameters must match the curves in number. The third refused call passes a single
        // U curve, too few for a network.
        EXPECT_EQ(binding->create_basic_gordon_surface(u_curves, v_curves, std::vector<double>{0.0, 1.0}), 0);
        EXPECT_EQ(binding->create_advanced_gordon_surface(u_curves, v_curves, std::nullopt,
                                                          std::vector<double>{0.0, 0.5, 0.7, 1.0}),
                  0);
        EXPECT_EQ(binding->create_basic_gordon_surface({u_curves[0]}, v_curves), 0);
    });
    EXPECT_NE(log.find("2 U parameters for 3 U curves"), std::string::npos) << log;
    EXPECT_NE(log.find("4 V parameters for 3 V curves"), std::string::npos) << log;
    EXPECT_EQ(surface_count(), before);
}

TEST_F(SurfaceConstruction, ATransposedSurfaceSwapsItsParameters)
{
    // The two directions differ in point count and degree, so a transposition that swaps the
    // points but not the degrees or knots can't evaluate correctly.
    const int surface = binding->create_bspline_surface(grid_4x3(), 4, 3, 3, 2);
    ASSERT_GT(surface, 0);
    const auto transposed = binding->transpose_bspline_surface(surface);
    ASSERT_TRUE(transposed);
    for (const double u : {0.0, 0.2, 0.9}) {
        for (const double v : {0.1, 0.6, 1.0}) {
            // The transposed surface takes v first. The sampled pairs have unequal values, so an
            // unchanged surface wouldn't pass.
            EXPECT_LT((surface_point(*transposed, v, u) - surface_point(surface, u, v)).norm(), 1e-12);
        }
    }
    EXPECT_FALSE(binding->transpose_bspline_surface(49999));
}

// --- Blends and ribbons -----------------------------------------------------------------------------

TEST_F(SurfaceConstruction, BoundaryNumbersMeanUMinimumUMaximumVMinimumVMaximumForBlendsAndRibbons)
{
    // Two unit squares side by side along x, the second raised: u runs along x, v along y.
    const int left = api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int right = api().create_surface_plane(2, 0, 0.5, 1, 0, 0, 0, 1, 0);
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    // Boundary 1 of the left square is its u maximum at x = 1, and boundary 0 of the right one its
    // u minimum at x = 2, so the two edges face each other across the gap.
    const auto blend = binding->create_g2_blend_surface(left, 1, right, 0);
    ASSERT_TRUE(blend);
    double low = 1e9;
    double high = -1e9;
    for (const auto& p : samples(*blend)) {
        low = std::min(low, p.x());
        high = std::max(high, p.x());
        // The blend may not spread sideways beyond the y range that both squares share.
        EXPECT_GE(p.y(), -1e-9);
        EXPECT_LE(p.y(), 1.0 + 1e-9);
    }
    // The blend bridges the gap between the edge x = 1 of the left square and x = 2 of the right.
    EXPECT_NEAR(low, 1.0, 1e-6);
    EXPECT_NEAR(high, 2.0, 1e-6);
    // Boundaries are numbered 0 to 3, so 4 is the first number outside that range.
    EXPECT_FALSE(binding->create_g2_blend_surface(left, 4, right, 0));

    const std::array<std::pair<int, std::pair<int, double>>, 4> edges = {
        {{0, {0, 0.0}}, {1, {0, 1.0}}, {2, {1, 0.0}}, {3, {1, 1.0}}}};
    // edge holds the index of the fixed axis and its value: boundary 3 maps to {1, 1.0}, meaning y
    // = 1 along the whole curve.
    for (const auto& [boundary, edge] : edges) {
        const auto ribbon = binding->extract_surface_derivative_ribbon(left, boundary, 5);
        ASSERT_TRUE(ribbon) << "boundary " << boundary;
        const auto points = binding->get_curve_tessellation(ribbon->position_curve, 7);
        ASSERT_TRUE(points);
        for (Eigen::Index k = 0; k < points->rows(); ++k) {
            EXPECT_NEAR((*points)(k, edge.first), edge.second, 1e-9) << "boundary " << boundary;
        }
    }
}

TEST_F(SurfaceConstruction, AHermiteSurfaceFromFourRibbonsKeepsTheCornersAndArithmeticCancels)
{
    const int surface = grid_surface(4, [](double x, double y) { return 0.3 * x * x - 0.2 * x * y + 0.1 * y; });
    ASSERT_GT(surface, 0);
    std::array<DerivativeRibbon, 4> ribbons;
    // The index in ribbons is the boundary's number, so the order is u minimum, u maximum, v
    // minimum, v maximum.
    for (int boundary = 0; boundary < 4; ++boundary) {
        const auto ribbon = binding->extract_surface_derivative_ribbon(surface, boundary, 12);
        ASSERT_TRUE(ribbon);
        ribbons[std::size_t(boundary)] = *ribbon;
    }
    const auto hermite = binding->create_hermite_surface_4sided(ribbons, 8, 8);
    ASSERT_TRUE(hermite);
    // Only the four corners are compared; the Hermite surface isn't held to the original in
    // between.
    for (const double s : {0.0, 1.0}) {
        for (const double t : {0.0, 1.0}) {
            EXPECT_LT((surface_point_at(*hermite, s, t) - surface_point_at(surface, s, t)).norm(), 1e-6);
        }
    }
    // The same ribbons with 5 in place of the first 8 must be refused, so the failure is due to
    // that argument alone.
    EXPECT_FALSE(binding->create_hermite_surface_4sided(ribbons, 5, 8));

    // S + S - S is S again; operation 1 gives S - S, a surface of no area, which is refused.
    const auto same = binding->surface_arithmetic_operation(surface, surface, surface, 2);
    ASSERT_TRUE(same);
    // The samples run along the diagonal from (0, 1) to (1, 0), which varies both parameters in
    // one loop.
    for (const double s : {0.0, 0.35, 1.0}) {
        EXPECT_LT((surface_point_at(*same, s, 1 - s) - surface_point_at(surface, s, 1 - s)).norm(), 1e-12);
    }
    EXPECT_FALSE(binding->surface_arithmetic_operation(surface, surface, surface, 1));
    // One unknown handle is enough to refuse the operation; the next line shows that 3 isn't a
    // known operation.
    EXPECT_FALSE(binding->surface_arithmetic_operation(surface, 49999, surface, 0));
    EXPECT_FALSE(binding->surface_arithmetic_operation(surface, surface, surface, 3));
}

// --- Curves from surfaces, handle kinds ----------------------------------------------------------

TEST_F(SurfaceConstruction, ASphereCutThroughItsCentreGivesAGreatCircle)
{
    const Eigen::Vector3d c(0.5, 0.0, -1.0);
    const int sphere = binding->create_sphere(c, 2.0);
    // The plane's normal has length 3, so the cut must depend on its direction and not on its
    // length.
    const auto section = binding->create_section_curve_single(sphere, c, Eigen::Vector3d(0, 0, 3), 1e-6);
    ASSERT_TRUE(section.success) << section.error;
    EXPECT_EQ(section.type, "section_curve");
    const auto points = binding->get_curve_tessellation(section.curve_handle, 50);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->rows(), 50);
    for (Eigen::Index k = 0; k < points->rows(); ++k) {
        const Eigen::Vector3d p = points->row(k);
        // Distance 2 from the centre together with the centre's z holds just for the great circle.
        // The 1e-5 allowed here is wider than the 1e-6 asked of the cut.
        EXPECT_NEAR((p - c).norm(), 2.0, 1e-5);
        EXPECT_NEAR(p.z(), c.z(), 1e-5);
    }
    // The plane lies 5 above the centre of a sphere of radius 2 and so misses it. That's an error
    // with a code, not an empty success.
    const auto missed = binding->create_section_curve_single(sphere, c + Eigen::Vector3d(0, 0, 5), {0, 0, 1}, 1e-6);
    EXPECT_FALSE(missed.success);
    EXPECT_NE(missed.error.find("Failed to create section curve (code -2)"), std::string::npos) << missed.error;
}

TEST_F(SurfaceConstruction, TessellationOfADeletedCurveFailsAndKindsComeFromTheKernel)
{
    const int curve = line({0, 0, 0}, {1, 2, 3});
    const auto points = binding->get_curve_tessellation(curve, 10);
    ASSERT_TRUE(points);
    // Ten points include both ends, so row 9 must be the end of the line.
    EXPECT_LT((points->row(9) - Eigen::RowVector3d(1, 2, 3)).norm(), 1e-12);
    EXPECT_EQ(binding->get_entity_type_from_handle(curve), "curve");
    ASSERT_TRUE(binding->delete_curve(curve));
    EXPECT_FALSE(binding->get_curve_tessellation(curve, 10));
    // The number is the same as before, so an answer taken from the handle's range would still say
    // curve.
    EXPECT_EQ(binding->get_entity_type_from_handle(curve), "unknown");

    // A surface made by a fitting engine, the patches of an N-sided hole and a curve on a surface.
    std::vector<double> grid;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Sixteen points as flat x, y, z triples, 48 numbers in all.
            grid.insert(grid.end(), {double(i), double(j), 0.1 * i * j});
        }
    }
    const int engine = api().create_surface_engine2_with_grid(grid.data(), 4, 4, 3, 3);
    ASSERT_GT(engine, 0);
    // The engine and the surface it fits have separate handles, and it's the second one whose kind
    // is asked.
    const int engine_surface = api().test_surface_engine2_fitting(engine);
    ASSERT_GT(engine_surface, 0);
    EXPECT_EQ(binding->get_entity_type_from_handle(engine_surface), "surface");

    // These edges run head to tail around the square, unlike the paired edges that the Coons and
    // plate creators take.
    const std::vector<int> square = {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0}),
                                     line({1, 1, 0}, {0, 1, 0}), line({0, 1, 0}, {0, 0, 0})};
    const auto patches = binding->create_nsided_triangular_patches(square, {0.5, 0.5, 0.2});
    // The four boundary curves give four patches.
    ASSERT_EQ(patches.size(), 4u);
    EXPECT_EQ(binding->get_entity_type_from_handle(patches[0]), "surface");
    // Deleting asks the kernel, whatever the handle's number.
    for (const int surface : {engine_surface, patches[0]}) {
        EXPECT_TRUE(binding->delete_surface(surface));
        EXPECT_EQ(binding->get_entity_type_from_handle(surface), "unknown");
    }

    const auto iso = binding->create_cos_iso_curve_v(binding->create_sphere({0, 0, 0}, 1.0), 0.5);
    ASSERT_TRUE(iso.success) << iso.error;
    EXPECT_EQ(binding->get_entity_type_from_handle(iso.curve_handle), "curve");
    EXPECT_EQ(binding->get_entity_type_from_handle(-1), "unknown");
}

// --- N-sided holes and plate patches -------------------------------------------------------------------

TEST_F(SurfaceConstruction, AClosedSquareIsAValidQuadHoleAndAnOpenOneIsNot)
{
    // Each line starts where the one before it ends and the last returns to the origin, so the
    // loop has no gap.
    const std::vector<int> square = {line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {2, 2, 0}),
                                     line({2, 2, 0}, {0, 2, 0}), line({0, 2, 0}, {0, 0, 0})};
    const auto analysis = binding->analyze_nsided_hole_geometry(square);
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->hole_type, "4-sided");
    EXPECT_EQ(analysis->recommended_strategy, "Quad");
    EXPECT_TRUE(analysis->quality_estimate);
    EXPECT_EQ(analysis->validation_status, "Valid");

    const auto closed = binding->validate_nsided_boundary_loop(square);
    EXPECT_TRUE(closed.valid);
    EXPECT_NEAR(closed.max_gap, 0.0, 1e-12);
    EXPECT_EQ(closed.curve_count, 4);

    std::vector<int> open = square;
    // The last line stops at (0, 0.5, 0), half a unit short of the first line's start. That gap of
    // 0.5 is above the tolerance of 0.1.
    open[3] = line({0, 2, 0}, {0, 0.5, 0});
    const auto gap = binding->validate_nsided_boundary_loop(open, 0.1);
    EXPECT_FALSE(gap.valid);
    EXPECT_NEAR(gap.max_gap, 0.5, 1e-9);
    // The application side measures the same gap from the curves' ends.
    const auto measured = binding->_fallback_validate_boundary(open, 0.1);
    EXPECT_FALSE(measured.valid);
    EXPECT_NEAR(measured.max_gap, 0.5, 1e-9);

    // Two curves are too few to bound a hole, even though these two do meet at a corner.
    EXPECT_FALSE(binding->validate_nsided_boundary_loop({square[0], square[1]}).valid);
    EXPECT_FALSE(binding->analyze_nsided_hole_geometry({square[0], square[1]}));

    const auto quads = binding->create_nsided_quad_dominant_patches(square, {1, 1, 0});
    ASSERT_EQ(quads.size(), 1u);
    // All four edges lie in z = 0, so the one quad patch that fills them must be flat as well.
    for (const auto& p : samples(quads[0], 5)) {
        EXPECT_NEAR(p.z(), 0.0, 1e-12);
    }
    const auto centre = binding->optimize_center_point_energy(square, {1, 1, 1}, 50);
    ASSERT_TRUE(centre);
    // Just a finite point is asked for; this test sets no bound on where the optimum lies.
    EXPECT_TRUE(centre->allFinite());
    // A triangular patch doesn't accept four boundary curves.
    EXPECT_EQ(binding->create_triangular_patch(square, {1, 1, 0}), 0);
}

TEST_F(SurfaceConstruction, APlatePatchFillsItsFourCurvesAndIsMeasured)
{
    // Four edges of the saddle z = x y over the unit square: bottom, top, left, right.
    const std::vector<int> edges = {line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 1}), line({0, 0, 0}, {0, 1, 0}),
                                    line({1, 0, 0}, {1, 1, 1})};
    // The order here is bottom, top, left, right, with opposite edges running the same way.
    // Head-to-tail edges such as those of the square hole would describe a different boundary.
    const int plate = binding->create_enhanced_surface(edges);
    ASSERT_GT(plate, 0);
    for (const auto& [s, corner] : std::vector<std::pair<Eigen::Vector2d, Eigen::Vector3d>>{
             {{0, 0}, {0, 0, 0}}, {{1, 1}, {1, 1, 1}}}) {
        // The corners (0, 0) and (1, 1) lie at heights 0 and 1, so edges put in the wrong place
        // would be noticed here.
        EXPECT_LT((surface_point_at(plate, s.x(), s.y()) - corner).norm(), 1e-6);
    }
    const auto quality = binding->analyze_surface_quality(plate);
    ASSERT_TRUE(quality.success) << quality.error;
    EXPECT_LT(quality.max_position_error, 1e-6);
    EXPECT_GE(quality.bending_energy, 0.0);

    EXPECT_GT(binding->create_g2_coons_patch(edges[0], edges[1], edges[2], edges[3]), 0);
    // A plate needs four edges; three give 0.
    EXPECT_EQ(binding->create_enhanced_surface({edges[0], edges[1], edges[2]}), 0);
    // The sphere is a valid surface, but quality can be measured only for surfaces the plate
    // module knows.
    const auto not_a_plate = binding->analyze_surface_quality(binding->create_sphere({0, 0, 0}, 1.0));
    EXPECT_FALSE(not_a_plate.success);
    EXPECT_NE(not_a_plate.error.find("Quality analysis failed"), std::string::npos);

    // Naming the same plate twice is accepted, while a single one is refused because there is
    // nothing to join it to.
    const auto enforced = binding->enforce_g2_continuity({plate, plate});
    EXPECT_TRUE(enforced.success) << enforced.error;
    EXPECT_EQ(enforced.tolerance, 1e-06);
    EXPECT_FALSE(binding->enforce_g2_continuity({plate}).success);
}

// The COS-enhanced Gordon surface reaches the kernel with its records: the twisted network
// z = x y is built, records on its boundary with its own tangent plane are taken, and a record
// off every boundary is refused with nothing stored.
TEST_F(SurfaceConstruction, CosEnhancedGordonSurfacesTakeTheirBoundaryRecords)
{
    const std::vector<int> u = {line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 1})};
    const std::vector<int> v = {line({0, 0, 0}, {0, 1, 0}), line({1, 0, 0}, {1, 1, 1})};
    const auto plain = binding->create_cos_enhanced_gordon_surface(u, v);
    ASSERT_TRUE(plain);
    // The surface has to be z = x y, so its middle lies at 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(binding->evaluate_surface_at_parameter(*plain, 0.5, 0.5)->z(), 0.25, 1e-12);

    // Along x = 0 the surface z = x y has Su = (1, 0, y), Sv = (0, 1, 0) and normal (−y, 0, 1) / |…|.
    std::vector<GordonBoundaryConstraint> records;
    // The records sit on the boundary x = 0. At y = 1 the cross product of (1, 0, 1) and (0, 1, 0)
    // is (-1, 0, 1), which is the normal before it's scaled to length 1.
    for (double y : {0.0, 0.5, 1.0}) {
        GordonBoundaryConstraint r;
        r.position = Eigen::Vector3d(0, y, 0);
        r.tangent_u = Eigen::Vector3d(1, 0, y);
        r.tangent_v = Eigen::Vector3d(0, 1, 0);
        r.normal = Eigen::Vector3d(-y, 0, 1).normalized();
        records.push_back(r);
    }
    const auto shaped = binding->create_cos_enhanced_gordon_surface(u, v, records, std::nullopt, std::nullopt, 1, 1.0);
    ASSERT_TRUE(shaped);
    // The records ask for the tangent planes the surface already has, so taking them mustn't
    // change it: z is still 0.3 * 0.6 = 0.18.
    EXPECT_NEAR(binding->evaluate_surface_at_parameter(*shaped, 0.3, 0.6)->z(), 0.18, 1e-12);

    const int before = surface_count();
    // The point (0.5, 0.5, 0.25) lies on the surface but on none of its boundaries. The other two
    // records stay good, so one bad record is enough to refuse the call.
    records.back().position = Eigen::Vector3d(0.5, 0.5, 0.25);
    EXPECT_FALSE(binding->create_cos_enhanced_gordon_surface(u, v, records, std::nullopt, std::nullopt, 1, 1.0));
    EXPECT_EQ(surface_count(), before);
}

TEST_F(SurfaceConstruction, HrbfRequestsNeedThreePointsAndOneNormal)
{
    const PointList two = {{0, 0, 1}, {0, 1, 0}};
    const std::string log = logged_by([&] {
        // Each call breaks one rule: this one has a normal but two points, the next has three
        // points but no normal.
        EXPECT_EQ(binding->create_surface_from_hrbf_constraints(two, {{{0, 0, 1}, {0, 0, 1}, 1.0}}), 0);
        EXPECT_EQ(binding->create_surface_from_hrbf_constraints({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {}), 0);
    });
    EXPECT_NE(log.find("Need at least 3 fit points (got 2)"), std::string::npos) << log;
    EXPECT_NE(log.find("Need at least 1 G1 normal constraint (got 0)"), std::string::npos) << log;
    EXPECT_EQ(surface_count(), 0);
}

// The 7 x 7 grid of the sheet z = 0.2x² - 0.1y over the unit square, and its unit normal.
PointList sheet_points()
{
    PointList points;
    // Steps of a sixth in both directions give 49 points that cover the unit square with its
    // borders.
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const double x = i / 6.0, y = j / 6.0;
            points.emplace_back(x, y, 0.2 * x * x - 0.1 * y);
        }
    }
    return points;
}
// The slopes of the sheet are 0.4x along x and -0.1 along y, so its upward normal is (-0.4x, 0.1,
// 1) before scaling.
Eigen::Vector3d sheet_normal(const Eigen::Vector3d& p) { return Eigen::Vector3d(-0.4 * p.x(), 0.1, 1.0).normalized(); }

TEST_F(SurfaceConstruction, TheRbfRoadFitsASurfaceThroughItsConstraintsAlongTheirNormals)
{
    // Both points lie on the sheet: 0.2 * 0.25 - 0.1 * 0.5 = 0 for the first and 0.2 * 0.5625 -
    // 0.1 * 0.25 = 0.0875 for the second.
    const std::vector<Eigen::Vector3d> at = {{0.5, 0.5, 0.0}, {0.75, 0.25, 0.2 * 0.5625 - 0.025}};
    std::vector<NormalConstraint> constraints;
    for (const auto& p : at) {
        constraints.push_back({p, 3.0 * sheet_normal(p), 1.0}); // the kernel takes the normal's direction
    }
    int surface = 0;
    const std::string log = logged_by([&] { surface = binding->_create_hrbf_via_rbf_nsided(sheet_points(), constraints); });
    ASSERT_GT(surface, 0) << log;
    // The total counts the 49 sheet points and the 2 constraints together.
    EXPECT_NE(log.find("   Total constraints: 51"), std::string::npos) << log;
    // The surface point nearest each constraint, searched over a fine grid of parameters.
    for (const auto& p : at) {
        SCOPED_TRACE(testing::Message() << p.transpose());
        SurfacePointDerivatives nearest;
        double distance = 1e9;
        // The fit doesn't say which parameters belong to a constraint, so 61 x 61 = 3721 points
        // are searched, taking the surface's parameters to run from 0 to 1.
        for (int i = 0; i <= 60; ++i) {
            for (int j = 0; j <= 60; ++j) {
                const auto d = binding->evaluate_surface_derivatives_at_uv(surface, i / 60.0, j / 60.0);
                ASSERT_TRUE(d.success) << d.error;
                if ((d.position - p).norm() < distance) {
                    distance = (d.position - p).norm();
                    nearest = d;
                }
            }
        }
        // The bound has to cover the spacing of the search grid, about 1/60 of the surface in each
        // direction, as well as the error of the fit.
        EXPECT_LT(distance, 0.05);
        const Eigen::Vector3d normal = nearest.du_tangent.cross(nearest.dv_tangent).normalized();
        // The absolute value accepts a normal on either side, since u and v may run either way;
        // the direction must agree within 5 degrees.
        EXPECT_GT(std::abs(normal.dot(sheet_normal(p))), std::cos(5.0 * std::numbers::pi / 180));
    }
}

TEST_F(SurfaceConstruction, TheRbfRoadRefusesBadConstraintsAndMakesNothing)
{
    const Eigen::Vector3d up = Eigen::Vector3d::UnitZ();
    const Eigen::Vector3d nan = Eigen::Vector3d::Constant(std::nan(""));
    // Each case spoils one field of a single constraint and uses the same sheet points, which the
    // fit above accepts.
    const std::vector<std::pair<std::string, std::vector<NormalConstraint>>> cases = {
        {"zero normal", {{{0.5, 0.5, 0}, Eigen::Vector3d::Zero(), 1.0}}},
        {"NaN position", {{nan, up, 1.0}}},
        {"negative weight", {{{0.5, 0.5, 0}, up, -1.0}}},
    };
    for (const auto& [name, constraints] : cases) {
        const std::string log =
            logged_by([&] { EXPECT_EQ(binding->_create_hrbf_via_rbf_nsided(sheet_points(), constraints), 0) << name; });
        EXPECT_NE(log.find("Fallback HRBF creation failed (returned 0)"), std::string::npos) << name << log;
    }
    // One point without constraints is too little to fit, and like the bad constraints it must
    // leave no surface behind.
    EXPECT_EQ(binding->_create_hrbf_via_rbf_nsided({{0, 0, 0}}, {}), 0);
    EXPECT_EQ(surface_count(), 0);
}

TEST_F(PartialKernel, WithoutThePointNormalFunctionTheRbfRoadSaysSoAndReadsNothing)
{
    // The test means something only if the loaded library really lacks this function, so that is
    // asserted first.
    ASSERT_FALSE(binding->library()->has("create_rbf_surface_with_point_normal_constraints"));
    int result = -1;
    const std::string log = logged_by([&] { result = binding->_create_hrbf_via_rbf_nsided(sheet_points(), {}); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(log.find("Fallback function 'create_rbf_surface_with_point_normal_constraints' not available"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("IMPLEMENTATION NEEDED:"), std::string::npos) << log;
    // The count of constraints would be logged once the input had been read; its absence shows
    // that the method stopped before that.
    EXPECT_EQ(log.find("Total constraints"), std::string::npos) << log;
}

// --- Without a kernel ------------------------------------------------------------------------------

TEST(SurfaceConstructionWithoutKernel, EveryMethodGivesItsFailureValueAndStoresNothing)
{
    SafeTolvane b({"/nonexistent/libtolvane.so"});
    const Eigen::Vector3d o = Eigen::Vector3d::Zero();
    const Eigen::Vector3d z = Eigen::Vector3d::UnitZ();
    const PointRows grid = grid_4x3();
    // These handles name nothing, as no library is loaded; they serve only to make the calls
    // complete.
    const std::vector<int> four = {20000, 20001, 20002, 20003};
    // Each function returns true if its method gave the failure value, which is 0, an empty
    // optional, an empty list, "unknown" or an unsuccessful result depending on the method. The
    // fallback for triangular patches must return a list that is present but empty: a missing one
    // would become four through value_or and fail.
    const std::vector<std::pair<std::string, std::function<bool()>>> methods = {
        {"create_plane", [&] { return b.create_plane(o, z) == 0; }},
        {"create_sphere", [&] { return b.create_sphere(o, 1.0) == 0; }},
        {"create_cylinder", [&] { return b.create_cylinder(o, z, 1.0, 1.0) == 0; }},
        {"create_cone", [&] { return b.create_cone(o, z, 1.0, 1.0) == 0; }},
        {"create_torus", [&] { return b.create_torus(o, z, 2.0, 1.0) == 0; }},
        {"create_cube", [&] { return b.create_cube(o, 1.0).empty(); }},
        {"get_curve_tessellation", [&] { return !b.get_curve_tessellation(20000); }},
        {"get_entity_type_from_handle", [&] { return b.get_entity_type_from_handle(40000) == "unknown"; }},
        {"create_bezier_surface", [&] { return b.create_bezier_surface(grid, 3, 2) == 0; }},
        {"create_bspline_surface", [&] { return b.create_bspline_surface(grid, 4, 3, 2, 2) == 0; }},
        {"create_bspline_surface unclamped", [&] { return b.create_bspline_surface(grid, 4, 3, 2, 2, false) == 0; }},
        {"create_bspline_surface_with_knots",
         [&] {
             // The knots fit the grid, 7 in u and 6 in v, so the 0 is due to the missing kernel
             // and not to the knot check.
             const std::vector<double> u_knots = {0, 0, 0, 0.5, 1, 1, 1};
             return b.create_bspline_surface_with_knots(grid, 4, 3, u_knots, {0, 0, 0, 1, 1, 1}, 2, 2) == 0;
         }},
        {"create_extrude_surface", [&] { return b.create_extrude_surface(20000, z, 1.0) == 0; }},
        {"create_revolve_surface", [&] { return b.create_revolve_surface(20000, o, z) == 0; }},
        {"create_loft_surface", [&] { return b.create_loft_surface({20000, 20001}) == 0; }},
        {"create_g2_blend_surface", [&] { return !b.create_g2_blend_surface(40000, 0, 40001, 1); }},
        {"extract_surface_derivative_ribbon", [&] { return !b.extract_surface_derivative_ribbon(40000, 0); }},
        {"create_hermite_surface_4sided", [&] { return !b.create_hermite_surface_4sided({}); }},
        {"transpose_bspline_surface", [&] { return !b.transpose_bspline_surface(40000); }},
        {"surface_arithmetic_operation", [&] { return !b.surface_arithmetic_operation(40000, 40001, 40002); }},
        {"replace_surface_handle", [&] { return !b.replace_surface_handle(40000, 40001); }},
        {"create_basic_gordon_surface",
         [&] { return b.create_basic_gordon_surface({20000, 20001}, {20002, 20003}) == 0; }},
        {"create_advanced_gordon_surface",
         [&] { return b.create_advanced_gordon_surface({20000, 20001}, {20002, 20003}) == 0; }},
        {"create_cos_enhanced_gordon_surface",
         [&] { return !b.create_cos_enhanced_gordon_surface({20000, 20001}, {20002, 20003}); }},
        {"create_rbf_nsided_patch_with_cos",
         [&] { return b.create_rbf_nsided_patch_with_cos(four, Json::array(), 1e-3, 1, 0.0) == 0; }},
        {"analyze_nsided_hole_geometry",
         [&] {
             // This method still answers without a kernel: for four curves it recommends "Quad",
             // but it has no quality estimate and mustn't call the hole valid.
             const auto hole = b.analyze_nsided_hole_geometry(four);
             return hole && hole->recommended_strategy == "Quad" && !hole->quality_estimate &&
                    hole->validation_status != "Valid";
         }},
        {"validate_nsided_boundary_loop", [&] { return !b.validate_nsided_boundary_loop(four).valid; }},
        {"create_triangular_patch", [&] { return b.create_triangular_patch(four, o) == 0; }},
        {"create_nsided_triangular_patches", [&] { return b.create_nsided_triangular_patches(four, o).empty(); }},
        {"_fallback_create_triangular_patches",
         [&] { return b._fallback_create_triangular_patches(four, o).value_or(four).empty(); }},
        {"create_nsided_quad_dominant_patches", [&] { return b.create_nsided_quad_dominant_patches(four, o).empty(); }},
        {"optimize_center_point_energy", [&] { return !b.optimize_center_point_energy(four, o, 50); }},
        {"create_enhanced_surface", [&] { return b.create_enhanced_surface(four) == 0; }},
        {"create_g2_coons_patch", [&] { return b.create_g2_coons_patch(20000, 20001, 20002, 20003) == 0; }},
        {"analyze_surface_quality", [&] { return !b.analyze_surface_quality(40000).success; }},
        {"check_surface_g2_continuity", [&] { return !b.check_surface_g2_continuity(40000); }},
        {"enforce_g2_continuity", [&] { return !b.enforce_g2_continuity({40000, 40001}).success; }},
        {"create_section_curve_single", [&] { return !b.create_section_curve_single(40000, o, z, 1e-6).success; }},
        {"create_surface_from_hrbf_constraints",
         [&] { return b.create_surface_from_hrbf_constraints({o, z, {1, 0, 0}}, {{o, z, 1.0}}) == 0; }},
    };
    for (const auto& [name, fails] : methods) {
        EXPECT_TRUE(fails()) << name;
    }
    // After all the failed calls the binding's own stores must be empty too, so no failure left a
    // record on the application side.
    EXPECT_TRUE(b.curves_storage.empty());
    EXPECT_TRUE(b.point_storage.empty());
}

} // namespace
