// Multi-patch surfaces over networks whose truth is known: polyhedra on a sphere (great-circle
// edges; the sphere's normals and curvature 1/R along every curve) and a flat grid.

#include "interface/multipatch/multipatch_registry.h"
#include "curves/curve.h"
#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "multipatch/gregory_patch.h"
#include "multipatch/patch_check.h"
#include "multipatch/ribbon.h"
#include "multipatch/vertex_frames.h"
#include "network_fixtures.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::g2_system::MultiPatchSurface;
using tolvane_test::NetworkArrays;

constexpr double kRadius = 2.0;

class MultiPatchGeometry : public tolvane_test::MultiPatchTest {
protected:
    const MultiPatchSurface& surface(int handle) { return *orn_internal::findMultiPatchSurface(handle); }

    // The surface over the network, or none, with the kernel's reason for refusing it reported as
    // a failure.
    const MultiPatchSurface* madeOrReported(const NetworkArrays& network)
    {
        testing::internal::CaptureStderr();
        const int handle = make(network);
        const std::string reason = testing::internal::GetCapturedStderr();
        if (handle >= 40000)
            return &surface(handle);
        ADD_FAILURE() << reason;
        return nullptr;
    }

    // Every shared curve of the surface (there must be `count`) measured at `samples` points: no
    // gap, and normals and normal curvatures of the two patches within the bounds.
    static void expectSeamsMeet(const MultiPatchSurface& s, std::size_t count, int samples, double angle,
                                double curvature)
    {
        const auto boundaries = s.find_patch_boundaries();
        ASSERT_EQ(boundaries.size(), count);
        for (const auto& boundary : boundaries) {
            const auto measure = s.measure_boundary(boundary, samples);
            EXPECT_LT(measure.max_gap, 1e-12);
            EXPECT_LT(measure.max_normal_angle, angle);
            EXPECT_LT(measure.max_curvature_jump, curvature);
        }
    }

    // The jet of face a's patch at parameter s along the boundary's side, along and across it.
    static tolvane::g2_system::gregory_patch::PatchJet sideJet(const MultiPatchSurface& s,
                                                               const tolvane::g2_system::PatchBoundary& boundary,
                                                               double at)
    {
        const auto& patch = s.patch(boundary.face_a);
        const Eigen::Vector2d along =
            (patch.domain_corner((boundary.side_a + 1) % patch.num_sides()) - patch.domain_corner(boundary.side_a))
                .normalized();
        return patch.jet(patch.side_point(boundary.side_a, at), along, patch.inward_normal(boundary.side_a), 1e-4);
    }

    // Distance of a point from the nearest network curve: off the sphere or off the great circle's
    // plane (arcs of one polyhedron meet only at their ends, so the nearest plane is its arc's).
    static double distanceFromArcs(const NetworkArrays& network, const Eigen::Vector3d& p)
    {
        double nearest = 1e300;
        for (std::size_t k = 0; k < network.curve_ids.size(); ++k) {
            const Eigen::Vector3d a(&network.points[6 * k]);
            const Eigen::Vector3d b(&network.points[6 * k + 3]);
            const Eigen::Vector3d plane = a.cross(b).normalized();
            const bool between = a.cross(p).dot(plane) >= -1e-9 && p.cross(b).dot(plane) >= -1e-9;
            if (between)
                nearest = std::min(nearest, std::hypot(p.dot(plane), p.norm() - kRadius));
        }
        return nearest;
    }
};

struct SphereCase {
    const char* name;
    std::vector<Eigen::Vector3d> (*vertices)();
    int faces;
    int sides;
};

class SpherePolyhedra : public MultiPatchGeometry, public ::testing::WithParamInterface<SphereCase> {};

// The patches reproduce the curves exactly along their sides, stay near the sphere inside and meet
// along every shared curve with the sphere's normal and curvature on both sides: G2, measured.
TEST_P(SpherePolyhedra, ReproduceTheCurvesAndMeetG2)
{
    const NetworkArrays network = tolvane_test::sphericalPolyhedron(GetParam().vertices(), kRadius);
    const int handle = make(network);
    ASSERT_GE(handle, 40000);
    int patches = 0;
    int faces = 0;
    ASSERT_EQ(get_g2_multi_patch_info(handle, &patches, &faces), 0);
    EXPECT_EQ(patches, GetParam().faces);
    EXPECT_EQ(faces, GetParam().faces);

    const MultiPatchSurface& s = surface(handle);
    for (int face = 0; face < s.num_faces(); ++face) {
        ASSERT_EQ(s.face(face).num_sides(), GetParam().sides);
        const auto& patch = s.patch(face);
        for (int i = 0; i <= 16; ++i) {
            const double t = i / 16.0;
            for (const Eigen::Vector2d& uv : {Eigen::Vector2d(t, 0), Eigen::Vector2d(1, t), Eigen::Vector2d(1 - t, 1),
                                              Eigen::Vector2d(0, 1 - t)})
                EXPECT_LT(distanceFromArcs(network, patch.evaluate(uv.x(), uv.y())), 1e-9);
            for (int j = 1; j < 16; ++j) {
                const Eigen::Vector3d inside = patch.evaluate(t, j / 16.0);
                EXPECT_NEAR(inside.norm(), kRadius, 0.01 * kRadius);
            }
        }
    }

    expectSeamsMeet(s, static_cast<std::size_t>(GetParam().faces * GetParam().sides / 2), 12, 1e-6, 1e-5 / kRadius);
    for (const auto& boundary : s.find_patch_boundaries()) {
        // Both sides carry the sphere's own normal and curvature there.
        const auto jet = sideJet(s, boundary, 0.3);
        EXPECT_LT(std::acos(std::min(1.0, jet.normal().dot(jet.position.normalized()))), 1e-6);
        const Eigen::Vector3d across = jet.normal().cross(jet.along_a.normalized());
        EXPECT_NEAR(jet.normal_curvature(across), -1.0 / kRadius, 1e-5);
        EXPECT_NEAR(jet.normal_curvature(jet.along_a), -1.0 / kRadius, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(OnASphere, SpherePolyhedra,
                         ::testing::Values(SphereCase{"octahedron", tolvane_test::octahedronVertices, 8, 3},
                                           SphereCase{"cube", tolvane_test::cubeVertices, 6, 4},
                                           SphereCase{"dodecahedron", tolvane_test::dodecahedronVertices, 12, 5}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A flat grid of squares: the outer boundary is no face, every patch is the plane itself, and the
// tessellation's boundary vertices lie on the grid lines.
TEST_F(MultiPatchGeometry, FlatGridGivesPlanarPatches)
{
    const int handle = make(tolvane_test::flatGrid(2, 3));
    const MultiPatchSurface& s = surface(handle);
    ASSERT_EQ(s.num_faces(), 6);
    for (int face = 0; face < s.num_faces(); ++face)
        for (double u : {0.0, 0.25, 0.5, 1.0})
            for (double v : {0.0, 0.4, 1.0})
                EXPECT_NEAR(s.evaluate(face, u, v).z(), 0.0, 1e-12);
    expectSeamsMeet(s, 7, 8, 1e-9, 1e-6);
}

// The curves of a surface's network, as the surface's constructors take them.
tolvane::g2_system::CurveMap networkCurves(const MultiPatchSurface& s)
{
    tolvane::g2_system::CurveMap curves;
    for (int id : s.network().get_curve_ids())
        curves[id] = orn_internal::getCurveRegistry().at(id);
    return curves;
}

// Ribbons from the caller shape the patches: on the flat grid, ribbons that bend by κ across every
// curve lift the patches out of the plane while the two sides of each curve still meet G2 and bend
// by κ across it; the plane's own area grows. The node-frame ribbons keep the plane, whose
// triangulated area is exact.
TEST_F(MultiPatchGeometry, CallerRibbonsShapeThePatchesAndTheSeamsStayG2)
{
    const MultiPatchSurface& flat = surface(make(tolvane_test::flatGrid(2, 3)));
    ASSERT_TRUE(flat.is_valid()) << flat.error_message();
    EXPECT_NEAR(tolvane::g2_system::compute_surface_area(flat, 8), 6.0, 1e-9);
    EXPECT_TRUE(flat.verify_inter_patch_continuity(1e-6, 8));

    constexpr double kappa = 0.4;
    const auto curves = networkCurves(flat);
    tolvane::g2_system::CurveRibbons ribbons;
    for (const auto& entry : curves)
        ribbons[entry.first] = {Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitZ(), kappa, kappa};
    const MultiPatchSurface bent(flat.network(), curves, ribbons);
    ASSERT_TRUE(bent.is_valid()) << bent.error_message();
    ASSERT_EQ(bent.num_faces(), 6);
    for (int face = 0; face < bent.num_faces(); ++face) {
        EXPECT_GT(std::abs(bent.evaluate(face, 0.5, 0.5).z()), 1e-3);
        // The sides stay on the grid lines, with the ribbons' normal.
        for (double t : {0.2, 0.5, 0.8}) {
            EXPECT_NEAR(bent.evaluate(face, t, 0.0).z(), 0.0, 1e-12);
            EXPECT_NEAR(std::abs(bent.evaluate_normal(face, t, 0.0).z()), 1.0, 1e-9);
        }
    }
    for (const auto& boundary : bent.find_patch_boundaries()) {
        EXPECT_TRUE(bent.verify_boundary_continuity(boundary, 1e-5, 12)) << "curve " << boundary.curve_id;
        const auto jet = sideJet(bent, boundary, 0.4);
        EXPECT_NEAR(std::abs(jet.normal_curvature(jet.normal().cross(jet.along_a.normalized()))), kappa, 1e-5);
    }
    EXPECT_GT(tolvane::g2_system::compute_surface_area(bent, 16), 6.0 + 1e-3);
    EXPECT_EQ(tolvane::g2_system::compute_surface_area(bent, 0), 0.0);

}

// On the sphere the caller's ribbons are the sphere's own (outward normal, curvature −1/R across):
// the patches take its normals along the curves and its area as the resolution grows.
TEST_F(MultiPatchGeometry, TheSpheresRibbonsGiveItsNormalsAndArea)
{
    const MultiPatchSurface& cube = surface(make(tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), kRadius)));
    const auto curves = networkCurves(cube);
    tolvane::g2_system::CurveRibbons ribbons;
    for (const auto& [id, curve] : curves) {
        const auto interval = curve->getParameterInterval();
        ribbons[id] = {curve->evaluate(interval.start).asVector() / kRadius,
                       curve->evaluate(interval.end).asVector() / kRadius, -1.0 / kRadius, -1.0 / kRadius};
    }
    const MultiPatchSurface sphere(cube.network(), curves, ribbons);
    ASSERT_TRUE(sphere.is_valid()) << sphere.error_message();
    EXPECT_TRUE(sphere.verify_inter_patch_continuity(1e-5, 12));
    for (int face = 0; face < sphere.num_faces(); ++face)
        for (double t : {0.1, 0.5, 0.9}) {
            const Eigen::Vector3d p = sphere.evaluate(face, t, 0.0);
            EXPECT_NEAR(std::abs(sphere.evaluate_normal(face, t, 0.0).dot(p.normalized())), 1.0, 1e-9);
        }
    const double area = 4.0 * std::numbers::pi * kRadius * kRadius;
    EXPECT_NEAR(tolvane::g2_system::compute_surface_area(sphere, 48), area, 0.01 * area);

    auto missing = ribbons;
    const int first = missing.begin()->first;
    const int last = missing.rbegin()->first;
    missing.erase(first);
    missing.erase(last);
    const MultiPatchSurface refused(cube.network(), curves, missing);
    EXPECT_FALSE(refused.is_valid());
    EXPECT_EQ(refused.error_message(),
              "Missing ribbons for curves: " + std::to_string(first) + " " + std::to_string(last) + " ");
    EXPECT_EQ(refused.num_patches(), 0);
    EXPECT_EQ(tolvane::g2_system::compute_surface_area(refused, 8), 0.0);
}

// Two unit squares side by side whose common outer side y = 0 is split at x = 0.5 into two
// collinear lines: the node between them has no tangent plane of its own, the neighbours' is the
// plane z = 0. Every face stays in the plane, passes through its sides and meets its neighbour.
TEST_F(MultiPatchGeometry, ASideSplitIntoCollinearLinesKeepsThePlane)
{
    NetworkArrays network;
    const auto at = [](double x, double y) { return Eigen::Vector3d(x, y, 0); };
    const auto add = [&](double x0, double y0, double x1, double y1, int from, int to) {
        network.add(create_curve_line(x0, y0, 0, x1, y1, 0), at(x0, y0), at(x1, y1), from, to);
    };
    // Nodes: 1 (0, 0), 2 (0.5, 0), 3 (1, 0), 4 (2, 0), 5 (0, 1), 6 (1, 1), 7 (2, 1).
    add(0, 0, 0.5, 0, 1, 2);
    add(0.5, 0, 1, 0, 2, 3);
    add(1, 0, 2, 0, 3, 4);
    add(0, 1, 1, 1, 5, 6);
    add(1, 1, 2, 1, 6, 7);
    add(0, 0, 0, 1, 1, 5);
    add(1, 0, 1, 1, 3, 6);
    add(2, 0, 2, 1, 4, 7);
    const int handle = make(network);
    const MultiPatchSurface& s = surface(handle);
    ASSERT_EQ(s.num_faces(), 2);
    for (int face = 0; face < s.num_faces(); ++face) {
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const Eigen::Vector3d p = s.evaluate(face, i / 10.0, j / 10.0);
                EXPECT_NEAR(p.z(), 0.0, 1e-12);
                EXPECT_GE(p.y(), -1e-12);
                EXPECT_LE(p.y(), 1.0 + 1e-12);
            }
        }
    }
    expectSeamsMeet(s, 1, 8, 1e-9, 1e-6);
}

// A saddle, where the curvature differs with the direction: the patches keep the grid lines,
// stay close to the saddle and meet G2 along every interior line.
TEST_F(MultiPatchGeometry, SaddleGridMeetsG2)
{
    constexpr double c = 0.3;
    const int handle = make(tolvane_test::saddleGrid(c));
    const MultiPatchSurface& s = surface(handle);
    ASSERT_EQ(s.num_faces(), 4);
    for (int face = 0; face < 4; ++face)
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const Eigen::Vector3d p = s.evaluate(face, i / 10.0, j / 10.0);
                const double off_saddle = std::abs(p.z() - c * (p.x() * p.x() - p.y() * p.y()));
                if (i == 0 || i == 10 || j == 0 || j == 10) {
                    EXPECT_LT(off_saddle, 1e-12);
                    EXPECT_LT(std::min(std::abs(p.x() - std::round(p.x())), std::abs(p.y() - std::round(p.y()))),
                              1e-12);
                } else {
                    EXPECT_LT(off_saddle, 0.01);
                }
            }
    // The vertex curvature solver at the saddle point: normal ±z, principal curvatures ±2c along
    // the axes (signed against the normal).
    const auto& centre = s.network().get_node(5);
    EXPECT_NEAR(std::abs(centre.normal.z()), 1.0, 1e-12);
    EXPECT_NEAR(centre.curvature.kappa1, 2 * c, 1e-9);
    EXPECT_NEAR(centre.curvature.kappa2, -2 * c, 1e-9);
    const double sign = centre.normal.z();
    EXPECT_NEAR(centre.normal_curvature_towards(Eigen::Vector3d::UnitX()), sign * 2 * c, 1e-9);
    EXPECT_NEAR(centre.normal_curvature_towards(Eigen::Vector3d::UnitY()), -sign * 2 * c, 1e-9);

    expectSeamsMeet(s, 4, 12, 1e-7, 1e-5);
}

// The rounded cube: its flat faces' lines run on into the corners' quarter arcs at every node, the
// lines bending by nothing across the cube's normal and the arcs by 1 / r, so no G2 surface passes
// through its curves (on one, the normal curvature along a tangent is one value). It is refused
// naming a node and the jump, 1 / r times the cube's diagonal 2√3.
TEST_F(MultiPatchGeometry, RoundedCubeIsRefusedNamingTheCurvatureItsFacesJumpBy)
{
    for (const double r : {0.1, 0.3, 0.6}) {
        SCOPED_TRACE("radius " + std::to_string(r));
        const tolvane_test::RoundedCube cube = tolvane_test::roundedCube(r);
        const tolvane_test::Made m = tolvane_test::made(cube.network);
        ASSERT_NE(m.code, 0) << "made, though no G2 surface passes through its curves";
        const std::string named = "No G2 surface passes node ";
        const std::size_t at = m.reason.find(named);
        ASSERT_NE(at, std::string::npos) << m.reason;
        const int node = std::stoi(m.reason.substr(at + named.size()));
        EXPECT_GE(node, 1);
        EXPECT_LE(node, 24);
        const std::size_t jump = m.reason.find("jumps by ");
        ASSERT_NE(jump, std::string::npos) << m.reason;
        EXPECT_NEAR(std::stod(m.reason.substr(jump + 9)), 2 * std::sqrt(3.0) / r, 5e-3 * 2 * std::sqrt(3.0) / r);
    }
}

// A fan of three triangles round the origin, its curves leaving it at 0°, 45°, 90° and 135° along
// the plane z = 0 to points of the sphere of radius ρ touching the plane there, closed by
// great-circle arcs between their far ends. Drawn as great-circle arcs, it is that sphere's cap and
// made on it. With the curves at 0° and 90° cubics that leave the origin straight (their first
// three control points on one line) and reach their far ends along the sphere, the four bend
// across the normal by 0, 1 / ρ, 0 and 1 / ρ, which no second form fits (Euler's formula gives
// κ(0) + κ(90°) = κ(45°) + κ(135°)): refused, naming the node at the origin.
TEST_F(MultiPatchGeometry, AFanWhoseCurvesFitNoOneSecondFormIsRefused)
{
    constexpr double rho = 2.0;
    constexpr double reach = 0.5; // the arcs' angle at the sphere's centre
    const Eigen::Vector3d centre(0, 0, rho);
    for (const bool on_sphere : {true, false}) {
        SCOPED_TRACE(on_sphere ? "on the sphere" : "two curves straight at the origin");
        NetworkArrays network;
        std::vector<Eigen::Vector3d> tips;
        const auto arc = [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b, int from, int to) {
            const Eigen::Vector3d normal = (a - centre).cross(b - centre);
            network.add(create_curve_arc_from_points(centre.x(), centre.y(), centre.z(), a.x(), a.y(), a.z(), b.x(),
                                                     b.y(), b.z(), normal.x(), normal.y(), normal.z()),
                        a, b, from, to);
        };
        for (int k = 0; k < 4; ++k) {
            const double bearing = k * std::numbers::pi / 4;
            const Eigen::Vector3d d(std::cos(bearing), std::sin(bearing), 0);
            const Eigen::Vector3d tip = rho * std::sin(reach) * d + rho * (1 - std::cos(reach)) * Eigen::Vector3d::UnitZ();
            tips.push_back(tip);
            if (on_sphere || k % 2 != 0) {
                arc(Eigen::Vector3d::Zero(), tip, 1, k + 2);
                continue;
            }
            // Where the great circle's tangent at the tip meets the plane.
            const Eigen::Vector3d meets = rho * (std::sin(reach) - std::tan(reach / 2) * std::cos(reach)) * d;
            const std::array<Eigen::Vector3d, 4> control{Eigen::Vector3d::Zero(), 0.5 * meets, meets, tip};
            std::vector<double> points;
            for (const Eigen::Vector3d& p : control)
                points.insert(points.end(), {p.x(), p.y(), p.z()});
            network.add(create_curve_bezier(points.data(), 4), Eigen::Vector3d::Zero(), tip, 1, k + 2);
        }
        for (int k = 0; k < 3; ++k)
            arc(tips[static_cast<std::size_t>(k)], tips[static_cast<std::size_t>(k) + 1], k + 2, k + 3);
        const tolvane_test::Made m = tolvane_test::made(network);
        if (on_sphere) {
            ASSERT_EQ(m.code, 0) << m.reason;
            const MultiPatchSurface& s = surface(m.surface);
            for (int face = 0; face < s.num_faces(); ++face)
                for (int i = 0; i <= 8; ++i)
                    for (int j = 0; j <= 8; ++j)
                        EXPECT_LT(std::abs((s.evaluate(face, i / 8.0, j / 8.0) - centre).norm() - rho), 1e-3 * rho);
            EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        } else {
            EXPECT_NE(m.code, 0) << "made, though no G2 surface passes through its curves";
            EXPECT_NE(m.reason.find("No G2 surface passes node 1: the normal curvatures of its curves fit no one second form"),
                      std::string::npos)
                << m.reason;
        }
    }
}

// Two flat quads side by side whose lower sides are arcs of radii r1 and r2 meeting tangentially
// at the middle node: the curvature jumps there, but within the plane, so both bend by nothing
// across its normal and the plane is a G2 surface through them. Made, and the plane.
TEST_F(MultiPatchGeometry, ArcsOfTwoRadiiRunningOnInOnePlaneAreMade)
{
    for (const auto& [r1, r2] : {std::pair{1.0, 3.0}, std::pair{0.7, 0.7}, std::pair{5.0, 0.8}}) {
        SCOPED_TRACE("radii " + std::to_string(r1) + " and " + std::to_string(r2));
        // Each arc leaves the middle node (the origin) along x on a circle above it.
        const auto onCircle = [](double r, double side) {
            const double angle = 0.6 / r;
            return Eigen::Vector3d(side * r * std::sin(angle), r - r * std::cos(angle), 0);
        };
        const Eigen::Vector3d middle = Eigen::Vector3d::Zero();
        const Eigen::Vector3d left = onCircle(r1, -1);
        const Eigen::Vector3d right = onCircle(r2, 1);
        const Eigen::Vector3d up(0, 1, 0);
        NetworkArrays network;
        const auto arc = [&](double r, const Eigen::Vector3d& a, const Eigen::Vector3d& b, int from, int to) {
            const Eigen::Vector3d centre(0, r, 0);
            const Eigen::Vector3d normal = (a - centre).cross(b - centre);
            network.add(create_curve_arc_from_points(centre.x(), centre.y(), centre.z(), a.x(), a.y(), a.z(), b.x(),
                                                     b.y(), b.z(), normal.x(), normal.y(), normal.z()),
                        a, b, from, to);
        };
        const auto line = [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b, int from, int to) {
            network.add(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()), a, b, from, to);
        };
        arc(r1, left, middle, 1, 2);
        arc(r2, middle, right, 2, 3);
        const std::array<Eigen::Vector3d, 3> bottom{left, middle, right};
        for (int k = 0; k < 3; ++k)
            line(bottom[static_cast<std::size_t>(k)], Eigen::Vector3d(bottom[static_cast<std::size_t>(k)].x(), 1, 0),
                 k + 1, k + 4);
        line(Eigen::Vector3d(left.x(), 1, 0), up, 4, 5);
        line(up, Eigen::Vector3d(right.x(), 1, 0), 5, 6);
        const MultiPatchSurface* s = madeOrReported(network);
        if (s == nullptr)
            continue;
        ASSERT_EQ(s->num_faces(), 2);
        for (int face = 0; face < 2; ++face)
            for (int i = 0; i <= 10; ++i)
                for (int j = 0; j <= 10; ++j)
                    EXPECT_LT(std::abs(s->evaluate(face, i / 10.0, j / 10.0).z()), 1e-12);
    }
}

// The patch parameters of a five-sided face: the square's boundary lands on the pentagon's, its
// corners and the middle of its top side on the pentagon's corners, and side k's parameter runs
// from corner k to corner k + 1.
TEST_F(MultiPatchGeometry, FiveSidedDomainCoversThePentagon)
{
    const int handle = make(tolvane_test::sphericalPolyhedron(tolvane_test::dodecahedronVertices(), kRadius));
    const auto& patch = surface(handle).patch(0);
    const std::array<Eigen::Vector2d, 5> corners{Eigen::Vector2d(0, 0), Eigen::Vector2d(1, 0), Eigen::Vector2d(1, 1),
                                                 Eigen::Vector2d(0.5, 1), Eigen::Vector2d(0, 1)};
    for (int corner = 0; corner < 5; ++corner) {
        const Eigen::Vector2d& uv = corners[static_cast<std::size_t>(corner)];
        EXPECT_LT((patch.domain_point(uv.x(), uv.y()) - patch.domain_corner(corner)).norm(), 1e-14) << corner;
    }
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        for (const Eigen::Vector2d& uv : {Eigen::Vector2d(t, 0), Eigen::Vector2d(1, t), Eigen::Vector2d(t, 1),
                                          Eigen::Vector2d(0, t)}) {
            const Eigen::Vector2d p = patch.domain_point(uv.x(), uv.y());
            double nearest = 1e300;
            for (int side = 0; side < 5; ++side)
                nearest = std::min(nearest, std::abs((p - patch.domain_corner(side)).dot(patch.inward_normal(side))));
            EXPECT_LT(nearest, 1e-12);
        }
    }
    for (int side = 0; side < 5; ++side) {
        EXPECT_TRUE(patch.evaluate_domain(patch.side_point(side, 0.0)).isApprox(patch.ribbon(side).position(0.0), 1e-12));
        EXPECT_TRUE(patch.evaluate_domain(patch.side_point(side, 0.7)).isApprox(patch.ribbon(side).position(0.7), 1e-12));
    }
}

// A ribbon run the other way is the same strip: R'(1 − s, h) = R(s, −h).
TEST_F(MultiPatchGeometry, ReversedRibbonIsTheSameStrip)
{
    const int handle = make(tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), kRadius));
    const auto& ribbon = surface(handle).patch(0).ribbon(1);
    const auto reversed = ribbon.reversed();
    for (double s : {0.0, 0.3, 1.0})
        for (double h : {0.0, 0.2, -0.5})
            EXPECT_TRUE(reversed.evaluate(1 - s, h).isApprox(ribbon.evaluate(s, -h), 1e-12));
}

// The wavy top side of a unit panel, y = a sin(2π k x) drawn by 15 control points (on the plane
// z = 0, the panel below it, so the side bends into the panel at every other crest), and its ribbon.
std::shared_ptr<const orn::geometry::Curve> wavyCurve(double amplitude, int periods)
{
    std::vector<orn::foundation::Point3D> controls;
    for (int k = 0; k < 15; ++k) {
        const double x = 1.0 - k / 14.0;
        controls.emplace_back(x, amplitude * std::sin(2 * std::numbers::pi * periods * x), 0.0);
    }
    return std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 3));
}

tolvane::g2_system::Ribbon wavyRibbon(double amplitude, int periods)
{
    const auto curve = wavyCurve(amplitude, periods);
    const auto interval = curve->getParameterInterval();
    return {curve, interval.start, interval.end, Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitZ(), 0.0, 0.0};
}

// A ribbon whose ends carry the arc-length table of its own curve over its own span, run either
// way, is to the last bit the ribbon that reads the table itself; one whose ends carry another
// curve's table over the same parameters, or its own curve's over part of the span, reads its own.
TEST_F(MultiPatchGeometry, ARibbonTakesAnArcTableOfItsOwnCurveAndSpanOnly)
{
    using tolvane::g2_system::ArcTable;
    using tolvane::g2_system::Ribbon;
    const auto curve = wavyCurve(0.03, 3);
    const auto other = wavyCurve(0.04, 4);
    const auto interval = curve->getParameterInterval();
    ASSERT_EQ(other->getParameterInterval().start, interval.start);
    ASSERT_EQ(other->getParameterInterval().end, interval.end);
    const tolvane::g2_system::CurveRibbon ends{Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitZ(), 0.0, 0.0};
    for (const bool forward : {true, false}) {
        const double from = forward ? interval.start : interval.end;
        const double to = forward ? interval.end : interval.start;
        const Ribbon read(curve, from, to, ends);
        for (const auto& table : {ArcTable::of(curve, interval.start, interval.end),
                                  ArcTable::of(other, interval.start, interval.end),
                                  ArcTable::of(curve, interval.start, 0.5 * (interval.start + interval.end))}) {
            tolvane::g2_system::CurveRibbon carrying = ends;
            carrying.arc_table = table;
            const Ribbon given(curve, from, to, carrying);
            EXPECT_EQ(given.length(), read.length());
            for (const double s : {0.0, 0.13, 0.5, 0.91, 1.0}) {
                EXPECT_EQ(given.curve_parameter(s), read.curve_parameter(s)) << "s " << s;
                EXPECT_EQ(given.evaluate(s, 0.1), read.evaluate(s, 0.1)) << "s " << s;
            }
        }
    }
}

// The most a ribbon along `curve` with `ends`, run forward or backward, leaves `normal` by over
// 201 points along it (radians).
double mostNormalMiss(const std::shared_ptr<const orn::geometry::Curve>& curve, const tolvane::g2_system::CurveRibbon& ends,
                      bool forward, const std::function<Eigen::Vector3d(const Eigen::Vector3d&)>& normal)
{
    const auto interval = curve->getParameterInterval();
    const tolvane::g2_system::Ribbon ribbon = forward
                                                  ? tolvane::g2_system::Ribbon(curve, interval.start, interval.end, ends)
                                                  : tolvane::g2_system::Ribbon(curve, interval.end, interval.start, ends.reversed());
    double most = 0.0;
    for (int k = 0; k <= 200; ++k) {
        const auto frame = ribbon.frame(k / 200.0);
        most = std::max(most, std::acos(std::min(1.0, frame.normal.dot(normal(frame.position)))));
    }
    return most;
}

// Along the lift of a chord onto the saddle z = x² − y² (a parabola, neither a line of curvature
// nor a ruling), given the saddle's normals, curvatures across and twists at its ends, a ribbon's
// normal is the saddle's at every point, either way along it, to rounding: the saddle's normal
// turns about the lift at a twist that changes as it runs, here from 0.81 to 0.14 per unit of
// length along the sides of a triangle, and peaks between the ends along the long lifts that pass
// by the saddle point. The even turn between the end normals left it by 0.097 and 0.157 rad along
// two of the triangle's sides, the cubic turn at the ends' twists by 9e-3 there and by 0.31 and
// 0.21 rad along the long lifts (5.6 and 6.5 long); the ends' forms, read as the saddle's one
// Hessian over the plane square to its axis, give its normal everywhere.
TEST_F(MultiPatchGeometry, ARibbonAlongALiftOntoASaddleKeepsToTheSaddlesNormal)
{
    const auto lift = [](const Eigen::Vector2d& a) { return Eigen::Vector3d(a.x(), a.y(), a.x() * a.x() - a.y() * a.y()); };
    const auto normal = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(-2 * p.x(), 2 * p.y(), 1.0).normalized(); };
    // The saddle's second form on tangent vectors u and v at p.
    const auto form = [](const Eigen::Vector3d& p, const Eigen::Vector3d& u, const Eigen::Vector3d& v) {
        return 2 * (u.x() * v.x() - u.y() * v.y()) / std::sqrt(1 + 4 * p.head<2>().squaredNorm());
    };
    const std::array<std::pair<Eigen::Vector2d, Eigen::Vector2d>, 5> chords{
        {{{0.3, 0.2}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {0.3, 0.2}}, {{-1.5, 0.4}, {1.5, 0.2}}, {{-0.4, -1.6}, {0.2, 1.7}}}};
    for (std::size_t side = 0; side < chords.size(); ++side) {
        SCOPED_TRACE(::testing::Message() << "chord " << side);
        const Eigen::Vector2d& a = chords[side].first;
        const Eigen::Vector2d& b = chords[side].second;
        // Quadratic in the chord's parameter, the lift's middle control point lies over the chord's
        // middle at height a.x b.x − a.y b.y.
        const Eigen::Vector2d middle = 0.5 * (a + b);
        const std::vector<orn::foundation::Point3D> controls{{lift(a).x(), lift(a).y(), lift(a).z()},
                                                             {middle.x(), middle.y(), a.x() * b.x() - a.y() * b.y()},
                                                             {lift(b).x(), lift(b).y(), lift(b).z()}};
        const auto curve =
            std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 2));
        tolvane::g2_system::CurveRibbon ends;
        const auto set_end = [&](const Eigen::Vector2d& at, Eigen::Vector3d& n, double& kappa, double& twist) {
            const Eigen::Vector2d chord = b - a;
            const Eigen::Vector3d p = lift(at);
            const Eigen::Vector3d tangent =
                Eigen::Vector3d(chord.x(), chord.y(), 2 * (at.x() * chord.x() - at.y() * chord.y())).normalized();
            n = normal(p);
            const Eigen::Vector3d across = n.cross(tangent);
            kappa = form(p, across, across);
            twist = form(p, tangent, across);
        };
        set_end(a, ends.normal_start, ends.kappa_start, ends.twist_start);
        set_end(b, ends.normal_end, ends.kappa_end, ends.twist_end);
        ends.form_measured_start = ends.form_measured_end = true;
        for (const bool forward : {true, false})
            EXPECT_LE(mostNormalMiss(curve, ends, forward, normal), 1e-6) << (forward ? "forward" : "backward");
    }
}

// Along an arc of the helix (cos θ, sin θ, θ / 2), θ from 0 to 1.2, drawn either way, given only the
// cylinder's normals and curvatures across at its ends, a ribbon's normal is the cylinder's: the
// cylinder twists along a helix at one rate, which the even turn between the end normals keeps
// only in a frame that does not turn about the curve. The least turn of the tangent from one end,
// which carries the frame whole over a quarter turn of the tangent, turns about the helix as it
// winds, and the ribbon stands 0.0248 rad off the cylinder. Composed from entry to entry of the
// arc-length table and blended within each step between the least turns from its two ends, the
// frame keeps the ribbon within 2.515e-3 all four ways, and the sphere's grids and seams keep;
// but then every ribbon of a ring of quads round a cone keeps to it within 6.1e-4 rad (0.0262
// with the frame carried whole), so the ring is no longer read off the cone, and blended across
// it with its own ribbons its eight-sided face stands 0.185 rad off as sound (MultiPatchHunt34Rings
// Cone120TallEight; MultiPatchHunt40Faces ConeApexSix bends 1.71 over the size, ribbons within
// 5.3e-3 where they left by 0.0117). See the Dupin cyclide turned 40° in MultiPatchHunt131Sheets.
TEST_F(MultiPatchGeometry, DISABLED_ARibbonAlongAHelixKeepsTheCylindersNormalEitherWay)
{
    const auto helix = [](double theta) { return Eigen::Vector3d(std::cos(theta), std::sin(theta), 0.5 * theta); };
    const auto radial = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0.0).normalized(); };
    constexpr double kTurn = 1.2;
    for (const bool drawn_forward : {true, false}) {
        std::vector<orn::foundation::Point3D> points;
        for (int k = 0; k <= 40; ++k) {
            const Eigen::Vector3d p = helix(kTurn * (drawn_forward ? k : 40 - k) / 40.0);
            points.emplace_back(p.x(), p.y(), p.z());
        }
        const auto curve =
            std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::interpolatePoints(points, 5));
        const auto interval = curve->getParameterInterval();
        tolvane::g2_system::CurveRibbon ends;
        const auto set_end = [&](double t, Eigen::Vector3d& n, double& kappa) {
            const Eigen::Vector3d p = curve->evaluate(t).asVector();
            const Eigen::Vector3d tangent = curve->evaluateDerivatives(t, 1).derivatives[1].asVector().normalized();
            n = radial(p);
            // The cylinder of radius 1 bends by −1 round its axis (its normal outward) and not along it.
            const Eigen::Vector3d round = Eigen::Vector3d::UnitZ().cross(n);
            kappa = -std::pow(n.cross(tangent).dot(round), 2);
        };
        set_end(interval.start, ends.normal_start, ends.kappa_start);
        set_end(interval.end, ends.normal_end, ends.kappa_end);
        for (const bool forward : {true, false})
            EXPECT_LE(mostNormalMiss(curve, ends, forward, radial), 4e-3)
                << (drawn_forward ? "drawn forward, " : "drawn backward, ") << (forward ? "run forward" : "run backward");
    }
}

// A ribbon along a side that bends into the face keeps the strip P + h c to second order at the
// curve (its error falls at least as h³, so the patch keeps the ribbon's tangent plane and normal
// curvature), and the strip stays one to one across the face's whole width: every cell of a fine
// grid over (s, h) keeps its turn, where cross-sections along the curve's own cross direction
// would cross one another beyond the radius of curvature of each inward crest.
TEST_F(MultiPatchGeometry, ARibbonAlongAWavySideKeepsItsJetAndDoesNotFold)
{
    for (const auto& [amplitude, periods] : {std::pair{0.02, 3}, std::pair{0.04, 3}, std::pair{0.03, 4}}) {
        SCOPED_TRACE(::testing::Message() << "amplitude " << amplitude << ", " << periods << " periods");
        const auto ribbon = wavyRibbon(amplitude, periods);
        for (double s = 0.05; s < 1.0; s += 0.1) {
            const auto frame = ribbon.frame(s);
            const auto error = [&](double h) {
                return (ribbon.evaluate(s, h) - frame.position - h * frame.cross_tangent).norm();
            };
            for (double h = 1e-2; h > 2e-3; h /= 2)
                EXPECT_LE(error(h / 2), 0.2 * error(h) + 1e-15) << "s " << s << ", h " << h;
        }
        constexpr int kAlong = 600;
        constexpr int kAcross = 100;
        int turned = 0;
        for (int i = 0; i < kAlong; ++i)
            for (int j = 0; j < kAcross; ++j) {
                const auto at = [&](int a, int b) {
                    return ribbon.evaluate(static_cast<double>(a) / kAlong, static_cast<double>(b) / kAcross);
                };
                const Eigen::Vector3d p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
                turned += (p10 - p00).cross(p11 - p00).z() > 0.0 && (p11 - p00).cross(p01 - p00).z() > 0.0 ? 0 : 1;
            }
        EXPECT_EQ(turned, 0) << "cells of the strip turned over";
    }
}

// A straight side drawn as two quadratic pieces joined at a knot where the speed drops by
// `ratio` (its second piece 1 / ratio as long over as much of the parameter), and its ribbon
// either way along it: the ribbon's point at s lies s of the way along the side, and its tangent
// runs along it, at every one of 20,000 steps. A spline of the arc length's table through the
// knot overshot there, 1.4e-3 of the length at 10 to 1, and at 1000 to 1 ran back, turning the
// tangent over.
TEST_F(MultiPatchGeometry, ARibbonRunsEvenlyAcrossAKnotWhereItsCurvesSpeedJumps)
{
    for (const double ratio : {10.0, 40.0, 1000.0}) {
        const double second = 1.0 / ratio;
        const auto curve = std::make_shared<const orn::geometry::BSplineCurve>(
            std::vector<orn::foundation::Point3D>{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1 + second / 2, 0, 0}, {1 + second, 0, 0}},
            std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2);
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "speeds " << ratio << " to 1, " << (forward ? "forward" : "backward"));
            const tolvane::g2_system::Ribbon ribbon(curve, forward ? 0.0 : 1.0, forward ? 1.0 : 0.0,
                                                    Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitZ(), 0.0, 0.0);
            const double length = 1 + second;
            EXPECT_NEAR(ribbon.length(), length, 1e-12);
            double off = 0.0;
            int turned = 0;
            constexpr int kSteps = 20000;
            for (int i = 0; i <= kSteps; ++i) {
                const double s = static_cast<double>(i) / kSteps;
                const double along = forward ? s * length : (1 - s) * length;
                off = std::max(off, (ribbon.evaluate(s, 0.0) - Eigen::Vector3d(along, 0, 0)).norm());
                turned += ribbon.frame(s).tangent.x() * (forward ? 1 : -1) > 0.0 ? 0 : 1;
            }
            EXPECT_LE(off, 1e-9 * length) << "the ribbon runs unevenly along its side";
            EXPECT_EQ(turned, 0) << "steps at which the ribbon's tangent is turned over";
        }
    }
}

// A patch over the unit square whose straight sides carry ribbons that curl round tightly (cross
// curvatures up to 60 over a side of 1) under normals leant off the square's: where it folds,
// found by brute force as neighbouring points of a dense grid whose S_u × S_v turn against each
// other (away from the square's corners, where the blend is singular by construction), the check
// finds the fold at the grid the surfaces are made with and at the coarsest grid too, whose few
// samples miss most folds and only the bound over each cell finds them. The same patch moved 1e4
// and a million sizes out, where the check's differences take a longer step for the rounding of
// the place, folds as it does at the origin and is found to fold there too.
TEST_F(MultiPatchGeometry, AFoldingPatchIsFoundToFoldAtTheGridSurfacesUseAndAtACoarserOne)
{
    using tolvane::g2_system::gregory_patch::check_patch;
    tolvane::test_support::HardInputRandom random(2);
    const Eigen::Vector3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int folding = 0;
    for (int draw = 0; draw < 16; ++draw) {
        std::array<Eigen::Vector3d, 4> normals;
        for (Eigen::Vector3d& normal : normals) {
            const auto lean = random.unitVector();
            normal = (Eigen::Vector3d::UnitZ() + random.uniform(0.0, 0.5) * Eigen::Vector3d(lean[0], lean[1], lean[2]))
                         .normalized();
        }
        std::array<double, 4> curvatures;
        for (double& kappa : curvatures)
            kappa = random.uniform(-60.0, 60.0);
        const auto patchAt = [&](const Eigen::Vector3d& shift) {
            std::vector<tolvane::g2_system::Ribbon> ribbons;
            for (std::size_t i = 0; i < 4; ++i) {
                const Eigen::Vector3d a = corners[i] + shift;
                const Eigen::Vector3d b = corners[(i + 1) % 4] + shift;
                ribbons.emplace_back(std::make_shared<const orn::geometry::LineCurve>(
                                         orn::foundation::Point3D(a.x(), a.y(), a.z()),
                                         orn::foundation::Point3D(b.x(), b.y(), b.z())),
                                     0.0, 1.0, normals[i], normals[(i + 1) % 4], curvatures[i],
                                     curvatures[(i + 1) % 4]);
            }
            return tolvane::g2_system::gregory_patch::GregoryPatch(ribbons);
        };
        const tolvane::g2_system::gregory_patch::GregoryPatch patch = patchAt(Eigen::Vector3d::Zero());
        constexpr int kDense = 120;
        constexpr double kStep = 1e-6;
        std::vector<Eigen::Vector3d> below(kDense + 1);
        std::vector<Eigen::Vector3d> row(kDense + 1);
        int turned = 0;
        for (int j = 0; j <= kDense; ++j) {
            for (int i = 0; i <= kDense; ++i) {
                const double u = static_cast<double>(i) / kDense;
                const double v = static_cast<double>(j) / kDense;
                const double du = u + kStep <= 1.0 ? kStep : -kStep;
                const double dv = v + kStep <= 1.0 ? kStep : -kStep;
                const Eigen::Vector3d at = patch.evaluate(u, v);
                row[i] = ((patch.evaluate(u + du, v) - at) / du).cross((patch.evaluate(u, v + dv) - at) / dv);
                const bool offCorner =
                    std::min({std::hypot(u, v), std::hypot(1 - u, v), std::hypot(u, 1 - v), std::hypot(1 - u, 1 - v)}) >
                    0.02;
                turned += offCorner && i > 0 && !(row[i].dot(row[i - 1]) > 0.0) ? 1 : 0;
                turned += offCorner && j > 0 && !(row[i].dot(below[i]) > 0.0) ? 1 : 0;
            }
            std::swap(below, row);
        }
        if (turned == 0)
            continue;
        ++folding;
        for (const double out : {0.0, 1e4, 1e6})
            for (const int grid : {25, 5}) {
                const auto check = check_patch(patchAt(out * Eigen::Vector3d(0.6, -0.48, 0.64)), grid);
                EXPECT_GT(check.folded_samples + check.folded_cells, 0)
                    << "draw " << draw << ": a fold between " << turned << " pairs of points unfound at grid "
                    << grid << ", " << out << " sizes out (" << check.folded_samples << " of " << check.samples
                    << " samples, " << check.folded_cells << " of " << check.cells << " cells)";
            }
    }
    EXPECT_GT(folding, 0) << "no draw folds: the ribbons no longer reach a fold";
}

// Patches over plane outlines of lines, wherever they lie: over a convex outline the patch is not
// found to fold, and over one with a reflex corner, or one whose sides cross, it is. The truth is
// the corners' turns: where two corners' sides turn opposite ways the patch's S_u × S_v, the
// cross of those sides' tangents at each corner, changes sign inside the square, so it folds.
// A million sizes out the check's differences take a longer step; they still see the fold.
TEST_F(MultiPatchGeometry, PatchesOverOutlinesWithAReflexOrCrossingCornerAreFoundToFoldWhereverTheyLie)
{
    using tolvane::g2_system::gregory_patch::check_patch;
    struct Outline {
        const char* name;
        std::vector<Eigen::Vector2d> corners;
    };
    for (const Outline& outline :
         {Outline{"convex quad", {{0, 0}, {1, 0}, {1.2, 0.9}, {0.1, 1}}},
          Outline{"thin convex quad", {{0, 0}, {1, 0}, {0.98, 0.02}, {0.03, 0.015}}},
          Outline{"convex pentagon", {{0, 0}, {1, 0}, {1.3, 0.6}, {0.5, 1.1}, {-0.2, 0.7}}},
          Outline{"dart", {{0, 0}, {1, 0}, {0.35, 0.3}, {0, 1}}},
          Outline{"crossing quad", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
          Outline{"pentagon with a reflex corner", {{0, 0}, {1, 0}, {1, 1}, {0.5, 0.3}, {0, 1}}}}) {
        const std::size_t n = outline.corners.size();
        bool left = false;
        bool right = false;
        for (std::size_t k = 0; k < n; ++k) {
            const Eigen::Vector2d out = outline.corners[(k + 1) % n] - outline.corners[k];
            const Eigen::Vector2d back = outline.corners[(k + n - 1) % n] - outline.corners[k];
            (out.x() * back.y() - out.y() * back.x() > 0.0 ? left : right) = true;
        }
        const bool folds = left && right;
        for (const double out : {0.0, 1e4, 1e6}) {
            const Eigen::Vector3d shift = out * Eigen::Vector3d(0.6, -0.48, 0.64);
            std::vector<tolvane::g2_system::Ribbon> ribbons;
            for (std::size_t k = 0; k < n; ++k) {
                const Eigen::Vector3d a = Eigen::Vector3d(outline.corners[k].x(), outline.corners[k].y(), 0) + shift;
                const Eigen::Vector2d& next = outline.corners[(k + 1) % n];
                const Eigen::Vector3d b = Eigen::Vector3d(next.x(), next.y(), 0) + shift;
                ribbons.emplace_back(std::make_shared<const orn::geometry::LineCurve>(
                                         orn::foundation::Point3D(a.x(), a.y(), a.z()),
                                         orn::foundation::Point3D(b.x(), b.y(), b.z())),
                                     0.0, 1.0, Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitZ(), 0.0, 0.0);
            }
            const auto check = check_patch(tolvane::g2_system::gregory_patch::GregoryPatch(ribbons), 25);
            EXPECT_EQ(check.folded_samples + check.folded_cells > 0, folds)
                << outline.name << ", " << out << " sizes out: " << check.folded_samples << " of " << check.samples
                << " samples, " << check.folded_cells << " of " << check.cells << " cells fold";
        }
    }
}

} // namespace

namespace {

// A graph surface of third degree whose exact curves over straight segments of the plane are
// cubics: a face of them has a G1 surface, the graph itself.
double bicubicHeight(double x, double y)
{
    const double a = x - 5.0;
    return 0.05 * a * a * a + 0.1 * a * a * y - 0.08 * y * y * y + 0.1 * a * y;
}

Eigen::Vector3d onBicubic(const Eigen::Vector2d& p)
{
    return {p.x(), p.y(), bicubicHeight(p.x(), p.y())};
}

Eigen::Vector3d bicubicNormal(const Eigen::Vector2d& p)
{
    const double a = p.x() - 5.0;
    const double y = p.y();
    const double fx = 0.15 * a * a + 0.2 * a * y + 0.1 * y;
    const double fy = 0.1 * a * a - 0.24 * y * y + 0.1 * a;
    return Eigen::Vector3d(-fx, -fy, 1.0).normalized();
}

// The graph's curve over the segment a-b, a cubic, as the Bezier curve through its values at
// t = 0, 1/3, 2/3 and 1.
int cubicOnBicubic(const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    const Eigen::Vector3d p0 = onBicubic(a), p1 = onBicubic(a + (b - a) / 3.0), p2 = onBicubic(a + 2.0 * (b - a) / 3.0),
                          p3 = onBicubic(b);
    const Eigen::Vector3d b1 = (-5.0 * p0 + 18.0 * p1 - 9.0 * p2 + 2.0 * p3) / 6.0;
    const Eigen::Vector3d b2 = (2.0 * p0 - 9.0 * p1 + 18.0 * p2 - 5.0 * p3) / 6.0;
    const double points[] = {p0.x(), p0.y(), p0.z(), b1.x(), b1.y(), b1.z(), b2.x(), b2.y(), b2.z(), p3.x(), p3.y(), p3.z()};
    return create_curve_bspline_clamped(points, 4, 3);
}

// Triangles of the plane, counter-clockwise: a right-angled one and others drawn with no angle
// below 25°. Their sides lifted onto the bicubic are a face with a G1 surface, the graph itself.
std::vector<std::array<Eigen::Vector2d, 3>> drawnTriangles()
{
    std::vector<std::array<Eigen::Vector2d, 3>> triangles{{Eigen::Vector2d(5, 0), Eigen::Vector2d(7, 0), Eigen::Vector2d(5, 2)}};
    tolvane::test_support::HardInputRandom random(7831);
    while (triangles.size() < 48) {
        std::array<Eigen::Vector2d, 3> t;
        for (auto& p : t)
            p = Eigen::Vector2d{random.uniform(4.0, 8.0), random.uniform(-1.0, 3.0)};
        double smallest = std::numbers::pi;
        for (int k = 0; k < 3; ++k) {
            const Eigen::Vector2d u = t[(k + 1) % 3] - t[k], w = t[(k + 2) % 3] - t[k];
            smallest = std::min(smallest, std::acos(std::clamp(u.normalized().dot(w.normalized()), -1.0, 1.0)));
        }
        if (smallest < 25.0 * std::numbers::pi / 180)
            continue;
        if ((t[1] - t[0]).x() * (t[2] - t[0]).y() - (t[1] - t[0]).y() * (t[2] - t[0]).x() < 0)
            std::swap(t[1], t[2]);
        triangles.push_back(t);
    }
    return triangles;
}

NetworkArrays liftedTriangle(const std::array<Eigen::Vector2d, 3>& t)
{
    NetworkArrays network;
    for (int k = 0; k < 3; ++k)
        network.add(cubicOnBicubic(t[k], t[(k + 1) % 3]), onBicubic(t[k]), onBicubic(t[(k + 1) % 3]), k + 1, (k + 1) % 3 + 1);
    return network;
}

// The lifted triangles are each made, facing one way within 45° of the graph's normal and near
// the graph (the patch approximates it from its boundary and the node frames), none turned over.
// Steep corners twist the graph's normal by more than a right angle along a curve, which once
// flipped a node's normal.
TEST_F(MultiPatchGeometry, TrianglesOfCubicsOnABicubicAreMade)
{
    for (const auto& t : drawnTriangles()) {
        SCOPED_TRACE(::testing::Message() << t[0].transpose() << " / " << t[1].transpose() << " / " << t[2].transpose());
        const MultiPatchSurface* made = madeOrReported(liftedTriangle(t));
        ASSERT_NE(made, nullptr);
        const MultiPatchSurface& s = *made;
        double size = 0.0;
        for (int k = 0; k < 3; ++k)
            size = std::max(size, (t[(k + 1) % 3] - t[k]).norm());
        // An open face may face either way; the graph's normal is taken the way the patch faces
        // at its middle.
        const double way = s.evaluate_normal(0, 0.5, 0.5).dot(bicubicNormal(s.evaluate(0, 0.5, 0.5).head<2>())) < 0 ? -1 : 1;
        double off = 0.0;
        double turn = 0.0;
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; j <= 12; ++j) {
                const Eigen::Vector3d p = s.evaluate(0, i / 12.0, j / 12.0);
                const Eigen::Vector3d n = s.evaluate_normal(0, i / 12.0, j / 12.0);
                off = std::max(off, std::abs(p.z() - bicubicHeight(p.x(), p.y())));
                const Eigen::Vector3d g = way * bicubicNormal(p.head<2>());
                turn = std::max(turn, std::atan2(n.cross(g).norm(), n.dot(g)));
            }
        EXPECT_LE(off, 0.1 * size);
        EXPECT_LE(turn, std::numbers::pi / 4);
        const auto mesh = s.tessellate(15);
        int turned = 0;
        for (const auto& corners : mesh.triangles) {
            const Eigen::Vector3d &a = mesh.vertices[corners[0]], &b = mesh.vertices[corners[1]],
                                  &c = mesh.vertices[corners[2]];
            turned += (b - a).cross(c - a).dot(way * bicubicNormal(((a + b + c) / 3).head<2>())) > 0 ? 0 : 1;
        }
        EXPECT_EQ(turned, 0);
    }
}

// At each corner of a lifted triangle the patch takes the graph's tangent plane from every
// direction inside the corner: near it, along rays spread across the corner, the patch's normal
// is the graph's there. The face's corner angles on a steep graph are far from the domain's; where
// the two ribbons meeting at a corner carried the domain differently, the blend between them
// creased into the corner and turned the normal over along the way between them, however near.
TEST_F(MultiPatchGeometry, LiftedTrianglesTakeTheGraphsTangentPlaneAtTheirCorners)
{
    for (const auto& t : drawnTriangles()) {
        SCOPED_TRACE(::testing::Message() << t[0].transpose() << " / " << t[1].transpose() << " / " << t[2].transpose());
        const MultiPatchSurface* made = madeOrReported(liftedTriangle(t));
        ASSERT_NE(made, nullptr);
        const auto& patch = made->patch(0);
        const double way =
            patch.evaluate_normal(0.5, 0.5).dot(bicubicNormal(patch.evaluate(0.5, 0.5).head<2>())) < 0 ? -1 : 1;
        double worst = 0.0;
        for (int corner = 0; corner < 3; ++corner) {
            const Eigen::Vector2d at = patch.domain_corner(corner);
            const Eigen::Vector2d first = (patch.domain_corner((corner + 1) % 3) - at).normalized();
            const Eigen::Vector2d last = (patch.domain_corner((corner + 2) % 3) - at).normalized();
            const Eigen::Vector3d graph = way * bicubicNormal(patch.ribbon(corner).position(0.0).head<2>());
            for (double f : {0.2, 0.35, 0.5, 0.65, 0.8}) {
                constexpr double kNear = 1e-4; // of the domain's unit size
                const Eigen::Vector2d ray = ((1 - f) * first + f * last).normalized();
                const auto jet = patch.jet(at + kNear * ray, Eigen::Vector2d(ray.y(), -ray.x()), ray, kNear / 100);
                worst = std::max(worst, std::atan2(jet.normal().cross(graph).norm(), jet.normal().dot(graph)));
            }
        }
        EXPECT_LT(worst, 1e-2);
    }
}

namespace {

using tolvane::test_support::HardInputRandom;

// The draws here take a statement each, last coordinate first: the order of two draws in one
// expression is the compiler's to pick, and this is the order the cases were first drawn in.
Eigen::Vector3d randomDirection(HardInputRandom& random)
{
    const double z = random.uniform(-1, 1);
    const double y = random.uniform(-1, 1);
    const double x = random.uniform(-1, 1);
    return Eigen::Vector3d(x, y, z).normalized();
}

// A turn by a drawn angle about a drawn axis, the axis drawn first.
Eigen::Matrix3d randomTurn(HardInputRandom& random)
{
    const Eigen::Vector3d axis = randomDirection(random);
    return Eigen::AngleAxisd(random.uniform(0, 6.28), axis).toRotationMatrix();
}

// A point of the held surface stood off it by up to a tenth of the scale, along a line at least
// 0.3 from its tangent plane, steps back along that line to where it stood within 1e-9 of the scale.
void expectStepsBackAlongALine(const tolvane::g2_system::gregory_patch::HeldSurface& held, const Eigen::Vector3d& on,
                               const Eigen::Vector3d& normal, double scale, HardInputRandom& random)
{
    Eigen::Vector3d direction = randomDirection(random);
    while (std::abs(direction.dot(normal)) < 0.3)
        direction = randomDirection(random);
    const double off = random.uniform(-0.1, 0.1) * scale;
    const Eigen::Vector3d step = held.step_along(on + off * direction, direction);
    EXPECT_LE((step + off * direction).norm(), 1e-9 * scale) << "stepped " << step.transpose();
}

} // namespace

// A face's held quadric stepped onto along a line, against surface points of closed form: an
// elliptic cylinder 1:0.4, a hyperboloid of one sheet and a cone, each in a frame turned at
// random about a middle 1e3 of its size out, its points stood off by up to a tenth of the
// quadric's scale along a random direction at least 0.3 from the tangent plane; stepped back to
// the point they stood off from within 1e-9 of the scale, the nearer of the line's two roots.
TEST(HeldSurface, StepsAlongALineOntoItsNearestPoint)
{
    using tolvane::g2_system::gregory_patch::HeldSurface;
    struct Quadric {
        const char* name;
        Eigen::Vector3d diagonal; // of A in the quadric's own frame, b = 0
        double c;
        // A point of the quadric at two parameters.
        Eigen::Vector3d (*point)(double, double);
    };
    const Quadric quadrics[] = {
        {"elliptic cylinder", {1.0, 1.0 / 0.16, 0.0}, -1.0,
         [](double t, double h) { return Eigen::Vector3d(std::cos(t), 0.4 * std::sin(t), h); }},
        {"hyperboloid", {1.0, 1.0, -1.0}, -1.0,
         [](double t, double h) { return Eigen::Vector3d(std::cosh(h) * std::cos(t), std::cosh(h) * std::sin(t), std::sinh(h)); }},
        {"cone", {1.0, 1.0, -1.0}, 0.0,
         [](double t, double h) { return Eigen::Vector3d((1.5 + h) * std::cos(t), (1.5 + h) * std::sin(t), 1.5 + h); }},
    };
    HardInputRandom random(9561);
    const auto unit = [&] { return randomDirection(random); };
    for (const Quadric& quadric : quadrics)
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE(::testing::Message() << quadric.name << ", trial " << trial);
            const double scale = random.logUniform(1e-4, 1e4);
            const Eigen::Matrix3d turn = randomTurn(random);
            HeldSurface held;
            held.kind = "quadric";
            held.middle = 1e3 * scale * unit();
            held.scale = scale;
            held.a = turn * quadric.diagonal.asDiagonal() * turn.transpose();
            held.c = quadric.c;
            const double height = random.uniform(-0.5, 0.5);
            const Eigen::Vector3d own = quadric.point(random.uniform(0, 6.28), height);
            const Eigen::Vector3d on = held.middle + scale * (turn * own);
            const Eigen::Vector3d normal = held.normal(on).normalized();
            expectStepsBackAlongALine(held, on, normal, scale, random);
        }
}

// A held height of higher degree, z = h(x, y) over a plane turned at random about a middle 1e3 of
// its size out, at scales 1e-4 to 1e4, against its graph's closed form: the monkey saddle, a
// quartic flat point, and a tilted bowl with cubic and quartic terms. At points of the graph its
// normal is the graph's (by central differences of step 1e-4) to 1e-6 rad, its second form the graph's second derivatives along the
// normal, read by central differences of h, to 1e-5 of the curvatures' size, and points stood off
// the graph by up to a tenth of the scale along a direction at least 0.3 from the tangent plane
// step back onto it within 1e-9 of the scale.
TEST(HeldSurface, AHeightOfHigherDegreeHasItsGraphsNormalFormAndPoints)
{
    using tolvane::g2_system::gregory_patch::HeldSurface;
    struct Height {
        const char* name;
        // 1, x, y, x², x y, y², x³, x² y, x y², y³, x⁴, x³ y, x² y², x y³, y⁴
        Eigen::Matrix<double, 15, 1> terms;
    };
    const auto terms = [](std::initializer_list<double> values) {
        Eigen::Matrix<double, 15, 1> t = Eigen::Matrix<double, 15, 1>::Zero();
        int k = 0;
        for (double value : values)
            t(k++) = value;
        return t;
    };
    const Height heights[] = {
        {"monkey saddle", terms({0, 0, 0, 0, 0, 0, 0.3, 0, -0.9, 0})},
        {"quartic flat point", terms({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, -0.3, 0, 0.4})},
        {"tilted bowl", terms({0.05, 0.2, -0.3, 0.4, -0.25, 0.3, 0.2, -0.1, 0.15, 0.3, -0.2, 0.1, 0.3, -0.15, 0.25})},
    };
    const auto value = [](const Eigen::Matrix<double, 15, 1>& t, double x, double y) {
        Eigen::Matrix<double, 15, 1> m;
        m << 1, x, y, x * x, x * y, y * y, x * x * x, x * x * y, x * y * y, y * y * y, x * x * x * x, x * x * x * y,
            x * x * y * y, x * y * y * y, y * y * y * y;
        return t.dot(m);
    };
    tolvane::test_support::HardInputRandom random(9571);
    const auto unit = [&] { return randomDirection(random); };
    for (const Height& height : heights)
        for (int trial = 0; trial < 30; ++trial) {
            SCOPED_TRACE(::testing::Message() << height.name << ", trial " << trial);
            const double scale = random.logUniform(1e-4, 1e4);
            const Eigen::Matrix3d turn = randomTurn(random);
            const Eigen::Vector3d u = turn.col(0), v = turn.col(1), w = turn.col(2);
            const Eigen::Matrix<double, 15, 1>& h = height.terms;
            Eigen::Matrix<double, 2, 3> plane;
            plane << u.transpose(), v.transpose();
            HeldSurface held = HeldSurface::height(1e3 * scale * unit(), scale, plane, h);
            held.facing = trial % 2 == 0 ? 1.0 : -1.0;
            const double x = random.uniform(-0.5, 0.5);
            const double y = random.uniform(-0.5, 0.5);
            const auto graph = [&](double s, double t) {
                return Eigen::Vector3d(held.middle + scale * (s * u + t * v + value(h, s, t) * w));
            };
            const double d = 1e-4;
            const Eigen::Vector3d along_x = (graph(x + d, y) - graph(x - d, y)) / (2 * d);
            const Eigen::Vector3d along_y = (graph(x, y + d) - graph(x, y - d)) / (2 * d);
            const Eigen::Vector3d on = graph(x, y);
            const Eigen::Vector3d normal = along_x.cross(along_y).normalized();
            const Eigen::Vector3d own = held.normal(on).normalized();
            EXPECT_LE(std::atan2(own.cross(normal).norm(), std::abs(own.dot(normal))), 1e-6);
            // The graph's second derivatives by central differences, in units of the scale.
            const double e = 1e-3;
            const double hxx = (value(h, x + e, y) - 2 * value(h, x, y) + value(h, x - e, y)) / (e * e);
            const double hyy = (value(h, x, y + e) - 2 * value(h, x, y) + value(h, x, y - e)) / (e * e);
            const double hxy = (value(h, x + e, y + e) - value(h, x + e, y - e) - value(h, x - e, y + e) +
                                value(h, x - e, y - e)) / (4 * e * e);
            // II(p_i, p_j) = p_ij · n, with p_ij = scale h_ij w and the normal turned as the surface's.
            const double toward = scale * w.dot(own);
            const double curvatures = 1.0 / scale;
            EXPECT_NEAR(held.form(on, along_x, along_x), hxx * toward, 1e-5 * curvatures * along_x.squaredNorm());
            EXPECT_NEAR(held.form(on, along_y, along_y), hyy * toward, 1e-5 * curvatures * along_y.squaredNorm());
            EXPECT_NEAR(held.form(on, along_x, along_y), hxy * toward, 1e-5 * curvatures * along_x.norm() * along_y.norm());
            expectStepsBackAlongALine(held, on, normal, scale, random);
        }
}

// A face's sides on the ellipsoid 1:1.3:2, turned and placed at the origin and 1e3 of its size
// out, at scales 1e-3 to 1e3: arcs of small circles of the unit sphere carried onto it, whose
// ribbons' end normals stand 0.05 rad off its own. Their points fit it, though their ribbons are
// too far off it to be held; ribbons taking it as their surface have its normal, its normal
// curvature across and its twist (to 1e-9 rad and 1e-6 of the curvatures' size), judged by
// second differences along curves of the ellipsoid; their strips lie on it with its normal
// (1e-9 of the size and 1e-8 rad) as far across as half a side, and leave the side along the
// cross tangent with the curvature across (read by differences at 1e-3 of a side, to 1e-5).
TEST(HeldSurface, RibbonsOnItTakeItsNormalAndFormAndTheirStripsLieOnIt)
{
    using orn::foundation::Point3D;
    using tolvane::g2_system::CurveRibbon;
    using tolvane::g2_system::Ribbon;
    struct Place {
        const char* name;
        double scale;
        bool far;
    };
    const Place places[] = {{"unit", 1.0, false}, {"small, far out", 1e-3, true}, {"large", 1e3, false}};
    tolvane::test_support::HardInputRandom random(9563);
    const auto unit = [&] { return randomDirection(random); };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const Eigen::Matrix3d turn = randomTurn(random);
        const Eigen::Matrix3d map = place.scale * turn * Eigen::Vector3d(1.0, 1.3, 2.0).asDiagonal();
        const Eigen::Vector3d centre = place.far ? Eigen::Vector3d(1e3 * place.scale * unit()) : Eigen::Vector3d::Zero();
        const Eigen::Matrix3d inverse = map.inverse();
        const auto normalAt = [&](const Eigen::Vector3d& p) {
            return Eigen::Vector3d((inverse.transpose() * inverse * (p - centre)).normalized());
        };
        // II(v, v) at p for a tangent v: the curve through p along v, the sphere's curve through
        // its preimage carried on, read from the centre.
        const auto secondForm = [&](const Eigen::Vector3d& p, const Eigen::Vector3d& v) {
            const Eigen::Vector3d u = inverse * (p - centre);
            const Eigen::Vector3d w = inverse * v;
            const double h = 1e-4 * place.scale;
            const auto carried = [&](const Eigen::Vector3d& x) { return Eigen::Vector3d(map * x.normalized()); };
            const Eigen::Vector3d bend = (carried(u + h * w) - 2 * carried(u) + carried(u - h * w)) / (h * h);
            return bend.dot(normalAt(p));
        };
        // Three arcs of small circles of the sphere, each a conic and so carried by the map.
        std::vector<std::shared_ptr<const orn::geometry::Curve>> arcs;
        for (int k = 0; k < 3; ++k) {
            const Eigen::Vector3d axis = unit();
            const Eigen::Vector3d e1 = axis.unitOrthogonal();
            const Eigen::Vector3d e2 = axis.cross(e1);
            const double polar = random.uniform(0.5, 1.2);
            const double from = random.uniform(0, 6.28);
            const double span = random.uniform(0.6, 1.4);
            const auto round = [&](double angle) {
                return Eigen::Vector3d(std::cos(polar) * axis +
                                       std::sin(polar) * (std::cos(angle) * e1 + std::sin(angle) * e2));
            };
            const Eigen::Vector3d middle = round(from + span / 2);
            const Eigen::Vector3d control =
                std::cos(polar) * axis + (middle - std::cos(polar) * axis) / std::cos(span / 2);
            const auto point = [&](const Eigen::Vector3d& u) {
                const Eigen::Vector3d p = centre + map * u;
                return Point3D(p.x(), p.y(), p.z());
            };
            arcs.push_back(std::make_shared<const orn::geometry::NurbsCurve>(orn::geometry::NurbsCurve::createConicArc(
                point(round(from)), point(round(from + span)), point(control), std::cos(span / 2))));
        }
        const auto ribbonsOf = [&](const std::shared_ptr<const tolvane::g2_system::gregory_patch::HeldSurface>& surface) {
            std::vector<Ribbon> ribbons;
            for (const auto& arc : arcs) {
                const orn::geometry::ParameterInterval interval = arc->getParameterInterval();
                const auto tilted = [&](double t) {
                    const Eigen::Vector3d p = arc->evaluate(t).asVector();
                    return Eigen::Vector3d(Eigen::AngleAxisd(0.05, normalAt(p).unitOrthogonal()) * normalAt(p));
                };
                CurveRibbon ends{tilted(interval.start), tilted(interval.end), 0.0, 0.0};
                ends.surface = surface;
                ribbons.emplace_back(arc, interval.start, interval.end, ends);
            }
            return ribbons;
        };
        const std::vector<Ribbon> drawn = ribbonsOf(nullptr);
        EXPECT_FALSE(tolvane::g2_system::gregory_patch::drawn_quadric(drawn).has_value());
        const auto fitted = tolvane::g2_system::gregory_patch::fitted_quadric(drawn);
        ASSERT_TRUE(fitted.has_value());
        const auto surface = std::make_shared<const tolvane::g2_system::gregory_patch::HeldSurface>(*fitted);
        for (const Ribbon& ribbon : ribbonsOf(surface)) {
            const double size = ribbon.length();
            const double curvatures = 1.0 / place.scale;
            for (int k = 0; k <= 10; ++k) {
                const double s = k / 10.0;
                SCOPED_TRACE(::testing::Message() << "s " << s);
                const tolvane::g2_system::RibbonFrame at = ribbon.frame(s);
                const Eigen::Vector3d normal = normalAt(at.position);
                EXPECT_LE(std::atan2(normal.cross(at.normal).norm(), normal.dot(at.normal)), 1e-9);
                const Eigen::Vector3d& t = at.tangent;
                const Eigen::Vector3d& c = at.cross_tangent;
                EXPECT_NEAR(at.cross_curvature, secondForm(at.position, c), 1e-6 * curvatures);
                EXPECT_NEAR(at.twist, (secondForm(at.position, t + c) - secondForm(at.position, t - c)) / 4,
                            1e-6 * curvatures);
                for (const double across : {-0.5, -0.2, 0.05, 0.5}) {
                    const tolvane::g2_system::StripPoint strip = ribbon.evaluate_with_normal(s, across * size);
                    const Eigen::Vector3d from_origin = ribbon.evaluate_from_origin(s, across * size) + ribbon.origin();
                    for (const Eigen::Vector3d& p : {strip.position, from_origin})
                        EXPECT_LE(std::abs((inverse * (p - centre)).norm() - 1.0), 1e-9 * size / place.scale)
                            << "across " << across;
                    const Eigen::Vector3d own = normalAt(strip.position);
                    EXPECT_LE(std::atan2(own.cross(strip.normal).norm(), own.dot(strip.normal)), 1e-8) << "across " << across;
                }
                const double step = 1e-3 * size;
                const Eigen::Vector3d ahead = ribbon.evaluate(s, step);
                const Eigen::Vector3d behind = ribbon.evaluate(s, -step);
                EXPECT_LE(((ahead - behind) / (2 * step) - c).norm(), 1e-5);
                EXPECT_NEAR((ahead - 2 * at.position + behind).dot(at.normal) / (step * step), at.cross_curvature,
                            1e-5 * curvatures);
            }
        }
    }
}

// Four lines bounding a skew quad on z = k x y lie on every quadric of a pencil, so their points
// alone pin none (drawn_quadric), but along the lines each member turns its normal otherwise, and
// ribbons that are the sheet's pick it: off-centre, 1e-3 small 1e3 sizes out, turned, the quadric
// taken stands within 1e-9 of the size of the sheet at points inside the quad, its normal within
// 1e-7 rad of the closed form's (−k y, −k x, 1). Ribbons whose end normals are turned 0.05 rad
// about their lines keep to no member (all take the plane of the two lines at a corner): none.
TEST(HeldSurface, FourLinesOfAPencilTakeTheQuadricTheirRibbonsPick)
{
    using tolvane::g2_system::CurveRibbon;
    using tolvane::g2_system::Ribbon;
    using tolvane::g2_system::gregory_patch::HeldSurface;
    struct Quad {
        const char* name;
        double k;
        Eigen::Vector2d from;
        Eigen::Vector2d to;
        double scale = 1.0;
        bool far = false;
    };
    const Quad quads[] = {
        {"centred", 0.5, {-2.0, -2.0}, {2.0, 2.0}},
        {"off centre", 1.3, {-1.0, -2.5}, {2.0, 1.0}},
        {"small, far out", 0.8, {0.2, -0.7}, {1.1, 0.9}, 1e-3, true},
    };
    tolvane::test_support::HardInputRandom random(9571);
    for (const Quad& quad : quads) {
        SCOPED_TRACE(quad.name);
        const double axis_y = random.uniform(-1, 1);
        const double axis_x = random.uniform(-1, 1);
        const Eigen::Vector3d axis = Eigen::Vector3d(axis_x, axis_y, 1.0).normalized();
        const Eigen::Matrix3d turn = Eigen::AngleAxisd(random.uniform(0, 6.28), axis).toRotationMatrix();
        const Eigen::Vector3d origin = quad.far ? Eigen::Vector3d(1e3 * quad.scale, -7e2 * quad.scale, 4e2 * quad.scale)
                                                : Eigen::Vector3d::Zero();
        const auto at = [&](double x, double y) {
            return Eigen::Vector3d(origin + quad.scale * turn * Eigen::Vector3d(x, y, quad.k * x * y));
        };
        const auto normalAt = [&](double x, double y) {
            return Eigen::Vector3d(turn * Eigen::Vector3d(-quad.k * y, -quad.k * x, 1.0).normalized());
        };
        // The sheet z − k x y = 0 as a held surface, which ribbons on it read their frames off.
        HeldSurface sheet;
        sheet.kind = "quadric";
        sheet.middle = origin;
        sheet.scale = quad.scale;
        Eigen::Matrix3d a = Eigen::Matrix3d::Zero();
        a(0, 1) = a(1, 0) = -0.5 * quad.k;
        sheet.a = turn * a * turn.transpose();
        sheet.b = turn * Eigen::Vector3d(0.0, 0.0, 0.5);
        sheet.c = 0.0;
        const std::array<Eigen::Vector2d, 4> corners = {
            quad.from, Eigen::Vector2d(quad.to.x(), quad.from.y()), quad.to, Eigen::Vector2d(quad.from.x(), quad.to.y())};
        const auto ribbonsOf = [&](bool on_the_sheet) {
            std::vector<Ribbon> ribbons;
            for (std::size_t i = 0; i < 4; ++i) {
                const Eigen::Vector2d& u = corners[i];
                const Eigen::Vector2d& v = corners[(i + 1) % 4];
                const Eigen::Vector3d p = at(u.x(), u.y());
                const Eigen::Vector3d q = at(v.x(), v.y());
                const Eigen::AngleAxisd tilt(on_the_sheet ? 0.0 : 0.05, (q - p).normalized());
                CurveRibbon ends{tilt * normalAt(u.x(), u.y()), tilt * normalAt(v.x(), v.y()), 0.0, 0.0};
                if (on_the_sheet)
                    ends.surface = std::make_shared<const HeldSurface>(sheet);
                ribbons.emplace_back(std::make_shared<const orn::geometry::LineCurve>(
                                         orn::foundation::Point3D(p.x(), p.y(), p.z()),
                                         orn::foundation::Point3D(q.x(), q.y(), q.z())),
                                     0.0, 1.0, ends);
            }
            return ribbons;
        };
        const std::vector<Ribbon> sides = ribbonsOf(true);
        EXPECT_FALSE(tolvane::g2_system::gregory_patch::drawn_quadric(sides).has_value());
        const auto picked = tolvane::g2_system::gregory_patch::ruled_quadric(sides);
        ASSERT_TRUE(picked.has_value());
        const double size = quad.scale * (quad.to - quad.from).norm();
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const double x = quad.from.x() + (quad.to.x() - quad.from.x()) * i / 8.0;
                const double y = quad.from.y() + (quad.to.y() - quad.from.y()) * j / 8.0;
                SCOPED_TRACE(::testing::Message() << "x " << x << ", y " << y);
                const Eigen::Vector3d p = at(x, y);
                const Eigen::Vector3d normal = picked->normal(p).normalized();
                EXPECT_LE(picked->step_along(p, normal).norm(), 1e-9 * size);
                EXPECT_LE(std::atan2(normal.cross(normalAt(x, y)).norm(), normal.dot(normalAt(x, y))), 1e-7);
            }
        EXPECT_FALSE(tolvane::g2_system::gregory_patch::ruled_quadric(ribbonsOf(false)).has_value());
    }
}

// A caller's ribbon along an arc of a small circle on the unit sphere, given normals turned off
// the sphere's by different angles about the arc at its ends, and curvatures across and twists
// off its own: at every point the ribbon is the sphere's own turned, bent and twisted by those
// differences blended along the arc, the caller's exactly at the ends, its strip keeps that
// tangent plane and curvature across, and the same ribbon run the other way is the same strip.
// The turn meets the twists too: its slope along the arc at each end, the rate its normal turns
// about the tangent there, is the caller's twist, the sphere having none.
TEST(HeldSurface, RibbonsGivenOnItTurnOffItByTheCallersDifferences)
{
    using orn::foundation::Point3D;
    using tolvane::g2_system::CurveRibbon;
    using tolvane::g2_system::Ribbon;
    const double polar = 1.0;
    const double span = 1.2;
    const auto round = [&](double angle) {
        return Eigen::Vector3d(std::sin(polar) * std::cos(angle), std::sin(polar) * std::sin(angle), std::cos(polar));
    };
    const Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
    const Eigen::Vector3d control = std::cos(polar) * axis + (round(span / 2) - std::cos(polar) * axis) / std::cos(span / 2);
    const auto point = [](const Eigen::Vector3d& p) { return Point3D(p.x(), p.y(), p.z()); };
    const std::shared_ptr<const orn::geometry::Curve> arc = std::make_shared<const orn::geometry::NurbsCurve>(
        orn::geometry::NurbsCurve::createConicArc(point(round(0.0)), point(round(span)), point(control), std::cos(span / 2)));
    const orn::geometry::ParameterInterval interval = arc->getParameterInterval();
    // On the unit sphere, facing out, the normal is the point, every normal curvature −1 and no
    // twist.
    CurveRibbon ends{round(0.0), round(span), -1.0, -1.0};
    ends.surface = std::make_shared<const tolvane::g2_system::gregory_patch::HeldSurface>();
    const Ribbon own(arc, interval.start, interval.end, ends);
    const std::array<double, 2> turn{0.05, -0.03};
    const std::array<double, 2> kappa{-0.8, -1.3};
    const std::array<double, 2> twist{0.2, -0.1};
    ends.given = CurveRibbon::GivenEnds{Eigen::AngleAxisd(turn[0], own.frame(0.0).tangent) * round(0.0),
                                        Eigen::AngleAxisd(turn[1], own.frame(1.0).tangent) * round(span),
                                        kappa[0], kappa[1], twist[0], twist[1]};
    const Ribbon given(arc, interval.start, interval.end, ends);
    const Ribbon reversed = given.reversed();
    const double length = std::sin(polar) * span;
    // The turn's slopes at the ends beyond the blend's, the cubic terms that take them on
    // vanishing at both ends.
    const std::array<double, 2> slope{twist[0] * length - (turn[1] - turn[0]), twist[1] * length - (turn[1] - turn[0])};
    for (int k = 0; k <= 10; ++k) {
        const double s = k / 10.0;
        SCOPED_TRACE(::testing::Message() << "s " << s);
        const auto blend = [&](const std::array<double, 2>& at) { return (1.0 - s) * at[0] + s * at[1]; };
        const tolvane::g2_system::RibbonFrame at = given.frame(s);
        const double turned = blend(turn) + s * (1.0 - s) * ((1.0 - s) * slope[0] - s * slope[1]);
        const Eigen::Vector3d normal = Eigen::AngleAxisd(turned, at.tangent) * at.position.normalized();
        EXPECT_LE((at.normal - normal).norm(), 1e-9);
        EXPECT_NEAR(at.cross_curvature, blend(kappa), 1e-9);
        EXPECT_NEAR(at.twist, blend(twist), 1e-9);
        EXPECT_LE((reversed.frame(1.0 - s).normal - at.normal).norm(), 1e-12);
        const double step = 1e-3;
        const Eigen::Vector3d ahead = given.evaluate(s, step);
        const Eigen::Vector3d behind = given.evaluate(s, -step);
        EXPECT_LE(((ahead - behind) / (2 * step) - at.cross_tangent).norm(), 1e-5);
        EXPECT_NEAR((ahead - 2 * at.position + behind).dot(at.normal) / (step * step), at.cross_curvature, 1e-4);
        EXPECT_LE((given.evaluate_with_normal(s, 0.0).normal - at.normal).norm(), 1e-12);
        EXPECT_LE((given.evaluate_from_origin(s, step) + given.origin() - ahead).norm(), 1e-12);
    }
    EXPECT_LE((given.frame(0.0).normal - ends.given->normal_start).norm(), 1e-12);
    EXPECT_LE((given.frame(1.0).normal - ends.given->normal_end).norm(), 1e-12);
    // The strip's twist at the ends by one-sided differences of its normal along the arc, of
    // second order.
    for (const double end : {0.0, 1.0}) {
        constexpr double kStep = 1e-5;
        const double way = end == 0.0 ? kStep : -kStep;
        const tolvane::g2_system::RibbonFrame at = given.frame(end);
        const tolvane::g2_system::RibbonFrame near = given.frame(end + way);
        const tolvane::g2_system::RibbonFrame next = given.frame(end + 2.0 * way);
        const Eigen::Vector3d turning = (-3.0 * at.normal + 4.0 * near.normal - next.normal) /
                                        (-3.0 * at.position + 4.0 * near.position - next.position).dot(at.tangent);
        EXPECT_NEAR(-turning.dot(at.cross_tangent), twist[end == 0.0 ? 0 : 1], 1e-6) << "at " << end;
    }
}

// What a network curve's end tells of its bending, against closed forms, as far out as 1e4 (a
// million sizes of a face 0.01 across): a straight side drawn as a rational quadratic, its middle
// control anywhere along it and of any weight, 1e-6 to 1e-4 of its place long, reads no
// curvature at either end, where its second derivative's rounding once read up to 0.3 over its
// length's reciprocal and lifted a face a million of its sizes out 4e-5 of its size off its
// plane; a circular arc of a quarter turn, its radius 1e-6 to 1 of its place, reads 1 / r.
TEST(CurveEnds, StraightSidesFarOutReadNoBendingAndArcsTheirOwn)
{
    using orn::foundation::Point3D;
    tolvane::test_support::HardInputRandom random(9557);
    for (int trial = 0; trial < 40; ++trial) {
        const Eigen::Vector3d place = 1e4 * randomDirection(random);
        const Eigen::Vector3d along = randomDirection(random);
        const Eigen::Vector3d across = along.unitOrthogonal();
        const auto point = [](const Eigen::Vector3d& p) { return Point3D(p.x(), p.y(), p.z()); };
        const double length = random.logUniform(1e-10, 1e-8) * place.norm();
        const Eigen::Vector3d end = place + length * along;
        const double weight = random.logUniform(0.2, 5.0);
        const double share = random.uniform(0.2, 0.8);
        const orn::geometry::NurbsCurve straight = orn::geometry::NurbsCurve::createConicArc(
            point(place), point(end), point(place + share * (end - place)), weight);
        const double radius = random.logUniform(1e-6, 1.0) * place.norm();
        const orn::geometry::NurbsCurve arc = orn::geometry::NurbsCurve::createConicArc(
            point(place + radius * along), point(place + radius * across), point(place + radius * (along + across)),
            std::sqrt(0.5));
        for (const bool at_start : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "trial " << trial << (at_start ? " start" : " end") << ", length "
                                              << length << ", radius " << radius);
            EXPECT_EQ(tolvane::g2_system::curve_end_geometry(straight, at_start).curvature_vector.norm(), 0.0);
            EXPECT_NEAR(tolvane::g2_system::curve_end_geometry(arc, at_start).curvature_vector.norm() * radius, 1.0, 1e-6);
        }
    }
}

// The Bézier curve, rational where its weights differ, through the homogeneous polynomial `h`
// (w x, w y, w z, w) of `degree` over [0, 1]: its control points solved from its values at evenly
// spaced parameters.
orn::geometry::NurbsCurve bezierThrough(const std::function<Eigen::Vector4d(double)>& h, int degree)
{
    Eigen::MatrixXd bernstein(degree + 1, degree + 1);
    Eigen::MatrixXd values(degree + 1, 4);
    for (int i = 0; i <= degree; ++i) {
        const double r = static_cast<double>(i) / degree;
        double choose = 1.0;
        for (int j = 0; j <= degree; ++j) {
            bernstein(i, j) = choose * std::pow(r, j) * std::pow(1.0 - r, degree - j);
            choose = choose * (degree - j) / (j + 1);
        }
        values.row(i) = h(r).transpose();
    }
    const Eigen::MatrixXd control = bernstein.partialPivLu().solve(values);
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    for (int j = 0; j <= degree; ++j) {
        const Eigen::Vector3d p = control.row(j).head<3>().transpose() / control(j, 3);
        points.emplace_back(p.x(), p.y(), p.z());
        weights.push_back(control(j, 3));
    }
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    knots.resize(static_cast<std::size_t>(2 * degree + 2), 1.0);
    return orn::geometry::NurbsCurve(points, weights, knots, degree);
}

struct RestingEndCase {
    const char* name;
    double radius;
    double out;     // how far from the origin the arc's centre stands
    bool at_start;  // the arc rests at its start (else at its end)
};

class CurveEndsAtRest : public testing::TestWithParam<RestingEndCase> {};

// A quarter of a circle arriving at (or setting off from) rest at the second order, its parameter
// u = r² (or 1 − (1 − r)²) in the circle's rational quadratic: its end still bends as the circle,
// 1 / r towards the centre, which the curve's first three derivatives there cannot tell (its
// curvature lies in its fourth), and runs along the circle's tangent.
TEST_P(CurveEndsAtRest, ReadTheCirclesCurvatureAndTangent)
{
    const RestingEndCase& c = GetParam();
    const Eigen::Vector3d centre = c.out * Eigen::Vector3d(0.6, -0.8, 0.0).normalized() + Eigen::Vector3d(0, 0, 0.3 * c.out);
    const Eigen::Vector3d e1 = Eigen::Vector3d(1.0, 2.0, 2.0) / 3.0;
    const Eigen::Vector3d e2 = Eigen::Vector3d(2.0, 1.0, -2.0) / 3.0;
    const auto share = [&c](double r) { return c.at_start ? r * r : 1.0 - (1.0 - r) * (1.0 - r); };
    const orn::geometry::NurbsCurve arc = bezierThrough(
        [&](double r) {
            const double u = share(r), w = 1.0 + u * u;
            Eigen::Vector4d h;
            h << w * centre + c.radius * ((1.0 - u * u) * e1 + 2.0 * u * e2), w;
            return h;
        },
        4);
    const double u = c.at_start ? 0.0 : 1.0;
    const Eigen::Vector3d point = centre + c.radius * ((1.0 - u * u) * e1 + 2.0 * u * e2) / (1.0 + u * u);
    const Eigen::Vector3d inward = (centre - point) / c.radius;
    const Eigen::Vector3d into_curve = c.at_start ? e2 : e1;
    const tolvane::g2_system::CurveEndGeometry end = tolvane::g2_system::curve_end_geometry(arc, c.at_start);
    // The points' rounding over the radius, eps |p| / r, reaches the second derivative's way some
    // hundredfold (9.2e-9 a million radii out), and the fourth derivative, a difference of the
    // third's over a thousandth of the parameter, a thousand times more again (1.6e-6 there).
    const double rounding = std::numeric_limits<double>::epsilon() * (c.out + c.radius) / c.radius;
    EXPECT_LE((end.direction - into_curve).norm(), 1e-9 + 1e2 * rounding);
    EXPECT_LE((end.curvature_vector * c.radius - inward).norm(), 1e-6 + 1e4 * rounding)
        << "read " << end.curvature_vector.transpose() << " where the circle's is " << inward.transpose() / c.radius;
}

INSTANTIATE_TEST_SUITE_P(CurveEnds, CurveEndsAtRest,
                         testing::Values(RestingEndCase{"UnitAtTheOriginArriving", 1.0, 0.0, false},
                                         RestingEndCase{"UnitAtTheOriginSettingOff", 1.0, 0.0, true},
                                         RestingEndCase{"SmallFarOutArriving", 1e-2, 1e4, false},
                                         RestingEndCase{"LargeFarOutSettingOff", 1e3, 1e5, true}),
                         [](const testing::TestParamInfo<RestingEndCase>& info) { return std::string(info.param.name); });

// A cubic setting off from rest as (r², r³): its third derivative leaves its second's way, so near
// its start it runs as y = x^(3/2) and bends without bound; refused naming that, not read as some
// curvature.
TEST(CurveEnds, ARestWhoseThirdDerivativeCrossesRefusesAsUnboundedBending)
{
    const orn::geometry::NurbsCurve cusp = bezierThrough(
        [](double r) { return Eigen::Vector4d(r * r, r * r * r, 0.0, 1.0); }, 3);
    try {
        tolvane::g2_system::curve_end_geometry(cusp, true);
        ADD_FAILURE() << "read a curvature at a rest that bends without bound";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("bends without bound"), std::string::npos) << error.what();
    }
    EXPECT_NO_THROW(tolvane::g2_system::curve_end_geometry(cusp, false));
}

} // namespace
