/*
 * Checks that a function fitted to points and normals vanishes on the shape they came from, and
 * that the samplers, mesher, normal estimator and triangulator give that shape back. Input comes
 * from shapes with a known formula, such as spheres and curved sheets, so results are compared
 * with the formula and not with stored output. The Hrbf tests call the C++ code directly: points
 * become constraints, the interpolator is fitted, and the samplers then read the fitted object.
 * The HrbfApi tests pass flat arrays to functions that return a surface handle or allocated mesh
 * arrays, and query those afterwards.
 */
#include "construction/hrbf_interpolator.h"
#include "construction/hrbf_sampling.h"
#include "construction/marching_cubes.h"
#include "construction/normal_estimator.h"
#include "construction/uv_delaunay.h"
#include "interface/bad_input_support.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::HRBFInterpolator;
using orn::geometry::MarchingCubes;

// Evenly spread points on the sphere of the radius about the centre (a Fibonacci spiral).
std::vector<Point3D> spherePoints(int n, double radius, const Point3D& centre = Point3D(0, 0, 0))
{
    std::vector<Point3D> points;
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        // The half step keeps the points off the poles and the heights symmetric about the centre.
        // With n = 60 the first z is 1 - 1/60 = 0.9833 and the last is -0.9833, so r stays above
        // zero.
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double r = std::sqrt(1.0 - z * z);
        points.emplace_back(centre.asVector() + radius * Eigen::Vector3d(r * std::cos(golden * i), r * std::sin(golden * i), z));
    }
    return points;
}

std::vector<HRBFInterpolator::ConstraintPoint> sphereConstraints(int n)
{
    std::vector<HRBFInterpolator::ConstraintPoint> c;
    for (const Point3D& p : spherePoints(n, 1.0)) {
        // On the unit sphere about the origin the outward normal at a point is the point itself;
        // normalizing only takes off the rounding in its length.
        c.emplace_back(p, Vector3D(p.asVector().normalized()), 1.0);
    }
    return c;
}

// Every undirected edge of the triangles lies in exactly two of them.
bool everyEdgeInTwoTriangles(const std::vector<MarchingCubes::Triangle>& triangles)
{
    std::map<std::pair<int, int>, int> uses;
    for (const auto& t : triangles) {
        for (auto [a, b] : {std::pair{t.vertex0, t.vertex1}, std::pair{t.vertex1, t.vertex2}, std::pair{t.vertex2, t.vertex0}}) {
            // Sorting the two ends makes 3-7 and 7-3 the same key, so neighbours that run along an
            // edge in opposite directions count together. minmax returns references to a and b,
            // which the map copies into its key while both are still alive.
            ++uses[std::minmax(a, b)];
        }
    }
    // The emptiness check matters because all_of is true for an empty range, which would let a
    // mesh without triangles pass as closed. A tetrahedron passes: its 4 triangles give 6 edges,
    // each counted twice.
    return !uses.empty() && std::all_of(uses.begin(), uses.end(), [](const auto& e) { return e.second == 2; });
}

TEST(Hrbf, VanishesAtItsPointsWithGradientsAlongTheirNormals)
{
    const auto constraints = sphereConstraints(60);
    HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
    ASSERT_TRUE(hrbf.FitToConstraints(constraints, 1e-9));
    EXPECT_EQ(hrbf.GetConstraintCount(), 60u);
    for (const auto& c : constraints) {
        const auto e = hrbf.Evaluate(c.position);
        ASSERT_TRUE(e.valid);
        EXPECT_NEAR(e.value, 0.0, 1e-7);
        // The whole vectors are compared, so the gradient must have the unit length of the normal
        // as well as its direction.
        EXPECT_LT((e.gradient.asVector() - c.normal.asVector()).norm(), 1e-6);
        EXPECT_NEAR(hrbf.EvaluateValue(c.position), e.value, 1e-12);
    }
    // Inside negative, outside positive: the normals point outwards.
    EXPECT_LT(hrbf.EvaluateValue(Point3D(0, 0, 0)), 0.0);
    EXPECT_GT(hrbf.EvaluateValue(Point3D(2, 0, 0)), 0.0);
    // The gradient is the derivative of the value.
    const Point3D q(0.3, -0.7, 0.5);
    // The step serves a central difference, whose own error shrinks with h squared, about 1e-12
    // here. Dividing rounding noise of about 1e-16 by the step adds roughly 1e-10, so both stay
    // far below the 1e-5 allowed.
    const double h = 1e-6;
    const Vector3D g = hrbf.EvaluateGradient(q);
    for (int a = 0; a < 3; ++a) {
        Eigen::Vector3d d = Eigen::Vector3d::Zero();
        d[a] = h;
        EXPECT_NEAR(g.asVector()[a], (hrbf.EvaluateValue(Point3D(q.asVector() + d)) - hrbf.EvaluateValue(Point3D(q.asVector() - d))) / (2 * h), 1e-5);
    }
    // An empty constraint set must be refused without harming the earlier fit, which is why
    // IsValid is still expected to be true afterwards.
    EXPECT_FALSE(hrbf.FitToConstraints({}, 0.01));
    EXPECT_TRUE(hrbf.IsValid());
}

TEST(Hrbf, SamplersFindTheSphere)
{
    const auto constraints = sphereConstraints(80);
    HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
    ASSERT_TRUE(hrbf.FitToConstraints(constraints, 1e-9));
    const auto spherical = orn::geometry::sampleHRBF_Spherical(hrbf, Point3D(0, 0, 0), 16, 9, 3.0);
    // The centre lies inside the sphere, so each of the 16 × 9 = 144 directions has to meet it and
    // the count can be exact. Lines along z may pass beside the sphere, so the planar sampler
    // below is held only to a lower bound.
    EXPECT_EQ(spherical.size(), 16u * 9u);
    const auto planar = orn::geometry::sampleHRBF_PlanarProjection(hrbf, constraints, 12, 12);
    const auto cubes = orn::geometry::sampleHRBF_MarchingCubes(hrbf, constraints, 12);
    EXPECT_GT(planar.size(), 50u);
    EXPECT_GT(cubes.size(), 100u);
    // Ray samples lie on the zero set; marching-cubes vertices on the chords of its grid.
    for (const auto& [samples, tolerance] : {std::pair{&spherical, 1e-2}, std::pair{&planar, 1e-2}, std::pair{&cubes, 5e-2}}) {
        for (const auto& s : *samples) {
            EXPECT_NEAR(s.position.asVector().norm(), 1.0, tolerance);
            // For unit normals a dot product above 0.95 means less than about 18 degrees from the
            // radial direction. A normal pointing inwards gives a negative value and fails.
            EXPECT_GT(s.normal.dot(Vector3D(s.position.asVector().normalized())), 0.95);
        }
    }
    for (const auto& s : spherical) {
        EXPECT_NEAR(hrbf.EvaluateValue(s.position), 0.0, 1e-9);
    }
}

// The sphere of 80 points and normals at sizes 1, 1e-6 and 1e5: the rays along z find it to a
// ten-billionth of its radius at every size (8.9e-12 of it). While the Newton steps stopped once
// the field, a distance near its zero set, fell below 1e-12 in the world, the sphere of 1e-6 was
// found to 9.8e-7 of its radius.
TEST(Hrbf, RaysFindASphereAlikeAtEverySize)
{
    for (const double size : {1.0, 1e-6, 1e5}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        std::vector<HRBFInterpolator::ConstraintPoint> constraints;
        // Only the positions are scaled. Scaling all axes alike turns no direction, so the unit
        // normals of the unit sphere hold at each size.
        for (const auto& c : sphereConstraints(80))
            constraints.emplace_back(Point3D(size * c.position.asVector()), c.normal, 1.0);
        HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
        ASSERT_TRUE(hrbf.FitToConstraints(constraints, 1e-9));
        const auto samples = orn::geometry::sampleHRBF_PlanarProjection(hrbf, constraints, 12, 12);
        // Without this guard an empty result would leave the largest deviation at 0 and pass the
        // check below.
        ASSERT_GT(samples.size(), 50u);
        double off = 0.0;
        for (const auto& sample : samples)
            off = std::max(off, std::abs(sample.position.asVector().norm() / size - 1.0));
        // The deviation was divided by the size, so the bound is a share of the radius: 1e-16 in
        // length for the sphere of 1e-6, and 1e-5 for the one of 1e5.
        EXPECT_LE(off, 1e-10);
    }
}

// A flat disc's rays run across a tenth of its size above and below it, whatever its size. While
// the box's size was floored at 1e-9, the rays of a disc of 1e-12 ran 83 times as high as it is wide.
TEST(Hrbf, TheRaysOfAFlatCloudRunAcrossAShareOfItsSize)
{
    for (const double size : {1.0, 1e-12, 1e5}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        std::vector<HRBFInterpolator::ConstraintPoint> constraints;
        // Twelve points round a circle include both ends of the x axis, k = 0 and k = 6, so the
        // cloud is exactly 2 × size wide in x while its height is zero.
        for (int k = 0; k < 12; ++k) {
            const double t = 2.0 * std::numbers::pi * k / 12;
            constraints.emplace_back(Point3D(size * std::cos(t), size * std::sin(t), 0.0), Vector3D(0, 0, 1), 1.0);
        }
        const auto rays = orn::geometry::hrbfRayBox(constraints);
        const Eigen::Vector3d span = rays.maxCorner.asVector() - rays.minCorner.asVector();
        // For size 1 a tenth of the width 2 is a margin of 0.2 on each side. The width becomes 2 +
        // 0.4 = 2.4 and the height 0 + 0.4 = 0.4. Taking the ratio cancels the size, so one
        // tolerance serves all three discs.
        EXPECT_NEAR(span.z() / span.x(), 0.4 / 2.4, 1e-12);
    }
}

TEST(Hrbf, MarchingCubesGivesAClosedOutwardMeshOfASphere)
{
    const auto value = [](const Point3D& p) { return p.asVector().squaredNorm() - 1.0; };
    const auto gradient = [](const Point3D& p) { return Vector3D(2.0 * p.asVector()); };
    // The box sides differ (2.6, 2.4 and 2.5), so the cells are not cubes and a mix-up of axes
    // would show. The unit sphere keeps at least 0.2 from every face; a surface cut by the box
    // would leave open edges.
    const auto [vertices, triangles] = MarchingCubes::ExtractMesh(value, gradient, Point3D(-1.3, -1.2, -1.25),
                                                                   Point3D(1.3, 1.2, 1.25), 17, 0.0);
    ASSERT_FALSE(triangles.empty());
    EXPECT_TRUE(everyEdgeInTwoTriangles(triangles));
    double volume = 0.0;
    for (const auto& t : triangles) {
        const Eigen::Vector3d a = vertices[t.vertex0].position.asVector();
        const Eigen::Vector3d b = vertices[t.vertex1].position.asVector();
        const Eigen::Vector3d c = vertices[t.vertex2].position.asVector();
        // Each term is the signed volume of the tetrahedron from the origin to one triangle.
        // Triangles wound outwards add and those wound inwards subtract, so a mesh turned inside
        // out would sum to about -4.19 instead of 4.19.
        volume += a.dot(b.cross(c)) / 6.0;
    }
    // Outward triangles enclose a positive volume close to the ball's.
    EXPECT_NEAR(volume, 4.0 / 3.0 * std::numbers::pi, 0.1);
    for (const auto& v : vertices) {
        EXPECT_NEAR(v.position.asVector().norm(), 1.0, 0.03);
        // The gradient handed in has length 2 on the unit sphere, so a length of 1 here shows that
        // the mesher normalizes it.
        EXPECT_NEAR(v.normal.magnitude(), 1.0, 1e-12);
    }
    // A field of 1 everywhere never crosses the level 0, so the expected result is a pair of empty
    // lists.
    const auto nothing = MarchingCubes::ExtractMesh([](const Point3D&) { return 1.0; }, gradient, Point3D(0, 0, 0),
                                                    Point3D(1, 1, 1), 4, 0.0);
    EXPECT_TRUE(nothing.first.empty());
    EXPECT_TRUE(nothing.second.empty());
}

// Generated closed surfaces whose functions are no distance, bending across each cell, at every
// size and far out: every vertex of the mesh lies on the zero set to a hundred-thousandth of a
// cell (its value over its gradient's length), where a vertex placed by the straight line through
// a cell edge's end values stands off it by a sizeable share of the cell, and the mesh is closed.
TEST(Hrbf, MarchingCubesVerticesLieOnTheZeroSet)
{
    tolvane::test_support::HardInputRandom random(8400);
    for (int k = 0; k < 12; ++k) {
        // The surface is drawn outside the resolution loop, so both grids mesh the same shape. The
        // generator is carried from one k to the next, so the order of the draws decides which
        // shapes are tested.
        const tolvane::test_support::ClosedImplicit surface = tolvane::test_support::closedImplicit(random);
        for (const int resolution : {9, 15}) {
            SCOPED_TRACE(testing::Message() << surface.family << ", " << resolution << " cells a side");
            const auto at = [](const Point3D& p) { return tolvane::test_support::Point{p.x(), p.y(), p.z()}; };
            const auto [vertices, triangles] = MarchingCubes::ExtractMesh(
                [&](const Point3D& p) { return surface.value(at(p)); },
                [&](const Point3D& p) {
                    const auto g = surface.gradient(at(p));
                    return Vector3D(g[0], g[1], g[2]);
                },
                Point3D(surface.low[0], surface.low[1], surface.low[2]),
                Point3D(surface.high[0], surface.high[1], surface.high[2]), resolution, 0.0);
            ASSERT_FALSE(triangles.empty());
            EXPECT_TRUE(everyEdgeInTwoTriangles(triangles));
            // Cells may have different sides along the axes. The shortest side is taken, which
            // makes the bound below the strictest of the three.
            double cell = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < 3; ++i)
                cell = std::min(cell, (surface.high[i] - surface.low[i]) / resolution);
            double off = 0.0;
            for (const auto& v : vertices) {
                const auto g = surface.gradient(at(v.position));
                // Dividing by the gradient's length turns a field value into a distance, to first
                // order. For x² - 1 at x = 1.001 the value is 0.002001 and the slope 2.002, which
                // gives 0.0009995 for a true distance of 0.001. The raw value would not compare
                // with a cell size.
                off = std::max(off, std::abs(surface.value(at(v.position))) / std::hypot(g[0], g[1], g[2]));
            }
            EXPECT_LE(off, 1e-5 * cell);
        }
    }
}

TEST(Hrbf, NormalsOfAPlaneAreOrientedFromTheReference)
{
    std::vector<Point3D> points;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // The points lie exactly on z = 0.3x + 0.2y, with x in steps of 0.2 and y in steps of
            // 0.25, so one normal is right for all 36.
            points.emplace_back(i * 0.2, j * 0.25, 0.3 * i * 0.2 + 0.2 * j * 0.25);
        }
    }
    auto normals = orn::geometry::NormalEstimator::EstimateNormals(points, 8);
    ASSERT_EQ(normals.size(), points.size());
    // A fitted plane leaves the sign of its normal open, and this call settles it from a reference
    // point and direction. Index 14 is i = 2, j = 2, the point (0.4, 0.5, 0.22) inside the grid.
    orn::geometry::NormalEstimator::OrientNormals(normals, points, points[14], Vector3D(0, 0, -1));
    const Eigen::Vector3d truth = Eigen::Vector3d(0.3, 0.2, -1).normalized();
    for (const auto& n : normals) {
        // The dot product is signed on purpose: a normal left pointing up would give -1 and fail.
        EXPECT_NEAR(n.asVector().dot(truth), 1.0, 1e-9);
    }
    // Two points do not determine a plane, so no normals are expected at all, rather than one per
    // point.
    EXPECT_TRUE(orn::geometry::NormalEstimator::EstimateNormals({Point3D(0, 0, 0), Point3D(1, 0, 0)}, 8).empty());
}

TEST(Hrbf, DelaunayTriangulatesParameterPoints)
{
    using orn::foundation::Point2D;
    EXPECT_EQ(orn::geometry::delaunayTriangulation({Point2D(0, 0), Point2D(1, 0), Point2D(0, 1)}).size(), 1u);
    // Points on one line span no area, so there is no triangle to return.
    EXPECT_TRUE(orn::geometry::delaunayTriangulation({Point2D(0, 0), Point2D(1, 0), Point2D(2, 0)}).empty());
    std::vector<Point2D> grid;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The small shears keep the cells from being rectangles. The four corners of a
            // rectangle lie on one circle and either diagonal is then a valid Delaunay edge; in a
            // slanted cell only one is, so the result does not hang on a tie.
            grid.emplace_back(i + 0.01 * j, j + 0.013 * i);
        }
    }
    const auto triangles = orn::geometry::delaunayTriangulation(grid);
    // 5 × 4 points enclose 4 × 3 cells, and each is split into two triangles, 24 in all.
    EXPECT_EQ(triangles.size(), 2u * 4u * 3u);
    for (const auto& t : triangles) {
        const Eigen::Vector2d a = grid[t[0]].asVector(), b = grid[t[1]].asVector(), c = grid[t[2]].asVector();
        const Eigen::Vector2d ab = b - a, ac = c - a;
        // This is twice the signed area, so a positive value requires counterclockwise order and
        // rules out triangles of zero area.
        EXPECT_GT(ab.x() * ac.y() - ab.y() * ac.x(), 0.0);
    }
}

class HrbfApi : public tolvane_test::RegistryTest {
protected:
    // Writes x, y, z in turn for each point. The functions under test take a count of points and
    // not of doubles, so 60 points make 180 numbers that are passed with the count 60.
    static std::vector<double> flatten(const std::vector<Point3D>& points)
    {
        std::vector<double> out;
        for (const auto& p : points) {
            out.insert(out.end(), {p.x(), p.y(), p.z()});
        }
        return out;
    }
};

TEST_F(HrbfApi, MeshesAndSurfacesFromPointsAndNormals)
{
    const std::vector<double> fit = flatten(spherePoints(60, 1.0));
    // A normal record has seven numbers: position, normal, and one more. The position is the pole
    // (0, 0, 1), which spherePoints never produces, so this adds a point to the 60 and says with
    // one normal which side is outside.
    const std::vector<double> normal = {0, 0, 1, 0, 0, 1, 1.0};
    double* vertices = nullptr;
    int* triangles = nullptr;
    int vertexCount = 0, triangleCount = 0;
    ASSERT_EQ(create_hrbf_mesh_from_samples(fit.data(), 60, normal.data(), 1, 2, &vertices, &vertexCount, &triangles,
                                            &triangleCount),
              1)
        << tolvane_test::lastError();
    std::vector<MarchingCubes::Triangle> closed;
    for (int t = 0; t < triangleCount; ++t) {
        closed.push_back({triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]});
    }
    EXPECT_TRUE(everyEdgeInTwoTriangles(closed));
    for (int v = 0; v < vertexCount; ++v) {
        EXPECT_NEAR(Eigen::Vector3d(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]).norm(), 1.0, 0.05);
    }
    // The caller owns both arrays and releases them with std::free. This has to happen before the
    // next call, which overwrites the two pointers.
    std::free(vertices);
    std::free(triangles);

    ASSERT_EQ(create_hrbf_mesh_from_samples(fit.data(), 60, normal.data(), 1, 0, &vertices, &vertexCount, &triangles,
                                            &triangleCount),
              1);
    EXPECT_GT(triangleCount, 100);
    std::free(vertices);
    std::free(triangles);

    // A gently curved sheet sampled along z.
    std::vector<Point3D> sheet;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const double x = i / 6.0, y = j / 6.0;
            sheet.emplace_back(x, y, 0.2 * x * x - 0.1 * y);
        }
    }
    const std::vector<double> sheetPoints = flatten(sheet);
    // The position lies on the sheet: 0.2 × 0.25 - 0.1 × 0.5 = 0. The normal is (-dz/dx, -dz/dy,
    // 1) with slopes 0.4 × 0.5 = 0.2 and -0.1. Its length is about 1.025, so normals need not be
    // of unit length.
    const std::vector<double> up = {0.5, 0.5, 0.05 - 0.05, -0.2, 0.1, 1, 1.0};
    const int surface = create_hrbf_surface_from_points_and_normals(sheetPoints.data(), 49, up.data(), 1, 1);
    ASSERT_GT(surface, 0) << tolvane_test::lastError();
    const HostPoint3D p = evaluate_surface_at_parameter(surface, 0.5, 0.5);
    // The height is compared at the x and y that came back, because parameter (0.5, 0.5) need not
    // fall on x = y = 0.5.
    EXPECT_NEAR(p.z, 0.2 * p.x * p.x - 0.1 * p.y, 0.05);
}

// Records of the point-normal form: normal constraints of the sheet z = 0.2x² - 0.1y first, then
// its 7 × 7 grid points as fit points (zero normal, weight 0.5).
std::vector<double> sheetRecords(const std::vector<Point3D>& constrained)
{
    std::vector<double> records;
    // Constraints must come first: PointNormalRecordsRefuseBadInput edits and cuts records by
    // position and relies on record 0 being the constraint.
    for (const Point3D& p : constrained) {
        const Eigen::Vector3d n(-0.4 * p.x(), 0.1, 1.0);
        records.insert(records.end(), {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), 1.0});
    }
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const double x = i / 6.0, y = j / 6.0;
            records.insert(records.end(), {x, y, 0.2 * x * x - 0.1 * y, 0, 0, 0, 0.5});
        }
    }
    return records;
}

TEST_F(HrbfApi, PointNormalRecordsGiveASurfaceThroughTheConstraintsAlongTheirNormals)
{
    // The first constraint sits at the grid point i = j = 3, so that position is given twice, once
    // with a normal and once as a fit point. The second, at height 0.0125 - 0.075 = -0.0625, falls
    // between grid points.
    const std::vector<Point3D> constrained = {Point3D(0.5, 0.5, 0.0), Point3D(0.25, 0.75, 0.2 * 0.0625 - 0.075)};
    const std::vector<double> records = sheetRecords(constrained);
    const int surface = create_rbf_surface_with_point_normal_constraints(records.data(), int(records.size() / 7));
    ASSERT_GT(surface, 0) << tolvane_test::lastError();
    for (const Point3D& p : constrained) {
        SCOPED_TRACE(testing::Message() << p.x() << ", " << p.y());
        double x = 0, y = 0, z = 0, u = 0, v = 0;
        // The projection also yields the parameters u and v of the nearest surface point, which
        // the normal query below needs, so it has to run first.
        ASSERT_EQ(project_point_to_surface_unified(p.x(), p.y(), p.z(), surface, "closest_point", 0, 0, 0, 1e-9, &x,
                                                  &y, &z, &u, &v),
                  1)
            << tolvane_test::lastError();
        // The same accuracy as the builder's own fit of the sheet.
        EXPECT_LT((Eigen::Vector3d(x, y, z) - p.asVector()).norm(), 0.05);
        const HostPoint3D n = get_surface_normal_at_parameter(surface, u, v);
        const Eigen::Vector3d expected = Eigen::Vector3d(-0.4 * p.x(), 0.1, 1.0).normalized();
        // The absolute value accepts a surface normal on either side. The limit is cos 5° =
        // 0.9962.
        EXPECT_GT(std::abs(Eigen::Vector3d(n.x, n.y, n.z).normalized().dot(expected)), std::cos(5.0 * std::numbers::pi / 180));
    }
}

TEST_F(HrbfApi, PointNormalRecordsRefuseBadInput)
{
    const std::vector<double> good = sheetRecords({Point3D(0.5, 0.5, 0.0)});
    const int count = int(good.size() / 7);
    // The index counts single numbers: field f of record r is at 7r + f. Thus 7 × 3 + 1 is the y
    // of the fourth record, a fit point, while 3 and 6 are the normal's x and the weight of the
    // constraint.
    auto changed = [&](int index, double value) {
        std::vector<double> records = good;
        records[index] = value;
        return records;
    };
    const std::vector<double> nan = changed(7 * 3 + 1, std::nan(""));
    const std::vector<double> axisNormal = changed(3, 0.0); // normal (0, 0.1, 1): still a constraint
    const std::vector<double> weightless = changed(6, 0.0);
    const std::vector<double> infinite = changed(6, INFINITY);
    std::vector<double> zeroNormal = good;
    zeroNormal[3] = zeroNormal[4] = zeroNormal[5] = 0.0; // the constraint loses its normal, keeps weight 1
    std::vector<double> tinyNormal = good;
    tinyNormal[3] = tinyNormal[4] = 0.0;
    // This is not equal to zero, but its square underflows to zero in double precision, so a
    // length computed from squares is 0 although the component is not.
    tinyNormal[5] = 1e-300;
    const std::vector<double> onlyFitPoints(good.begin() + 7, good.end());
    std::vector<double> twoFitPoints(good.begin(), good.begin() + 21);
    // The slice holds the constraint and two fit points; putting the constraint in front once more
    // makes four records. The total is then above the three refused on their own, which leaves the
    // shortage of fit points as the reason.
    twoFitPoints.insert(twoFitPoints.begin(), good.begin(), good.begin() + 7);
    // Each row holds a label, a call and the result expected of it. The row with 5000 names far
    // more records than the array's 50, so the count has to be refused before the records are
    // read.
    tolvane_test::expectAllRejected({
        {"null records", [&] { return create_rbf_surface_with_point_normal_constraints(nullptr, count); }, 0},
        {"three records", [&] { return create_rbf_surface_with_point_normal_constraints(good.data(), 3); }, 0},
        {"negative count", [&] { return create_rbf_surface_with_point_normal_constraints(good.data(), -4); }, 0},
        {"too many records", [&] { return create_rbf_surface_with_point_normal_constraints(good.data(), 5000); }, 0},
        {"NaN", [&] { return create_rbf_surface_with_point_normal_constraints(nan.data(), count); }, 0},
        {"infinite weight", [&] { return create_rbf_surface_with_point_normal_constraints(infinite.data(), count); }, 0},
        {"zero weight", [&] { return create_rbf_surface_with_point_normal_constraints(weightless.data(), count); }, 0},
        {"zero normal with a constraint weight",
         [&] { return create_rbf_surface_with_point_normal_constraints(zeroNormal.data(), count); }, 0},
        {"near-zero normal", [&] { return create_rbf_surface_with_point_normal_constraints(tinyNormal.data(), count); }, 0},
        {"no normal constraint",
         [&] { return create_rbf_surface_with_point_normal_constraints(onlyFitPoints.data(), count - 1); }, 0},
        {"two fit points", [&] { return create_rbf_surface_with_point_normal_constraints(twoFitPoints.data(), 4); }, 0},
    });
    // The counterpart to the refusals: one zero component does not make a normal zero, so this
    // input must still give a surface.
    EXPECT_GT(create_rbf_surface_with_point_normal_constraints(axisNormal.data(), count), 0)
        << tolvane_test::lastError();
}

TEST_F(HrbfApi, RefusesBadInput)
{
    const std::vector<double> fit = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.1};
    const std::vector<double> normal = {0, 0, 0, 0, 0, 1, 1.0};
    const std::vector<double> zeroNormal = {0, 0, 0, 0, 0, 0, 1.0};
    std::vector<double> nanFit = fit;
    nanFit[4] = std::nan("");
    double* v = nullptr;
    int* t = nullptr;
    // The nulls and the -7 are marks that a refused call must leave alone; the checks after the
    // table look for them in v and vc.
    int vc = -7, tc = -7;
    tolvane_test::expectAllRejected({
        {"null fit points", [&] { return create_hrbf_surface_from_points_and_normals(nullptr, 4, normal.data(), 1, 1); }, 0},
        {"two fit points", [&] { return create_hrbf_surface_from_points_and_normals(fit.data(), 2, normal.data(), 1, 1); }, 0},
        {"no normal", [&] { return create_hrbf_surface_from_points_and_normals(fit.data(), 4, normal.data(), 0, 1); }, 0},
        {"null normals", [&] { return create_hrbf_mesh_from_samples(fit.data(), 4, nullptr, 1, 1, &v, &vc, &t, &tc); }, 0},
        {"zero-length normal", [&] { return create_hrbf_surface_from_points_and_normals(fit.data(), 4, zeroNormal.data(), 1, 1); }, 0},
        {"NaN point", [&] { return create_hrbf_mesh_from_samples(nanFit.data(), 4, normal.data(), 1, 2, &v, &vc, &t, &tc); }, 0},
        {"too many points", [&] { return create_hrbf_surface_from_points_and_normals(fit.data(), 5000, normal.data(), 1, 1); }, 0},
        {"null outputs", [&] { return create_hrbf_mesh_from_samples(fit.data(), 4, normal.data(), 1, 1, nullptr, &vc, &t, &tc); }, 0},
    });
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(vc, -7);
}

// Heights of a sheet 2 wide fitted far from the origin are those fitted at it, shifted: the
// largest distance of the data from the surface stays what it is at the origin, for several
// sheets, under both sheet samplers.
TEST_F(HrbfApi, ASheetFarFromTheOriginIsFittedAsNearAsAtIt)
{
    const auto height = [](double x, double y, double tilt) { return 0.15 * x * x - tilt * x * y + 0.1 * y; };
    for (const double tilt : {0.0, 0.1, 0.25}) {
        for (int method : {1, 2}) {
            // A distance cannot be negative, so -1 means that no reference has been taken yet. It
            // is reset for each tilt and method.
            double atOrigin = -1.0;
            for (const double shift : {0.0, 1e3, 1e4, 1e5}) {
                SCOPED_TRACE(testing::Message() << "tilt " << tilt << " method " << method << " shift " << shift);
                // The direction has unit length (0.36 + 0.2304 + 0.4096 = 1), so the shift is the
                // true distance from the origin. It has parts along all three axes.
                const Eigen::Vector3d offset = shift * Eigen::Vector3d(0.6, -0.48, 0.64);
                std::vector<Point3D> sheet;
                for (int i = 0; i < 8; ++i)
                    for (int j = 0; j < 8; ++j) {
                        const double x = -1 + 2 * i / 7.0, y = -1 + 2 * j / 7.0;
                        sheet.emplace_back(Eigen::Vector3d(x, y, height(x, y, tilt)) + offset);
                    }
                const std::vector<double> points = flatten(sheet);
                const Eigen::Vector3d at = Eigen::Vector3d(0.1, 0.2, height(0.1, 0.2, tilt)) + offset;
                // The slopes of the height at (0.1, 0.2) are 0.3x - tilt × y and -tilt × x + 0.1.
                // For tilt 0.1 they are 0.01 and 0.09, so the normal points along (-0.01, -0.09,
                // 1). Moving the sheet does not change it.
                const Eigen::Vector3d n =
                    Eigen::Vector3d(-(0.3 * 0.1 - tilt * 0.2), -(-tilt * 0.1 + 0.1), 1.0).normalized();
                const std::vector<double> normal = {at.x(), at.y(), at.z(), n.x(), n.y(), n.z(), 1.0};
                const int surface = create_hrbf_surface_from_points_and_normals(points.data(), 64, normal.data(), 1,
                                                                                method);
                ASSERT_GT(surface, 0) << tolvane_test::lastError();
                double worst = 0.0;
                for (const Point3D& p : sheet) {
                    double x = 0, y = 0, z = 0, u = 0, v = 0;
                    ASSERT_EQ(project_point_to_surface_unified(p.x(), p.y(), p.z(), surface, "closest_point", 0, 0, 0,
                                                              1e-12, &x, &y, &z, &u, &v),
                              1);
                    worst = std::max(worst, (Eigen::Vector3d(x, y, z) - p.asVector()).norm());
                }
                // Shift 0 must stay first in its list, since the first surface sets the reference
                // for the later ones. At shift 1e5 the last term of the bound adds only 1e-7, well
                // above the spacing of doubles there, about 1.5e-11.
                if (atOrigin < 0.0)
                    atOrigin = worst;
                // The rounding of coordinates of the shift's size is all that may differ.
                EXPECT_LE(worst, atOrigin * 1.01 + 1e-6 + 1e-12 * shift) << "at the origin " << atOrigin;
            }
        }
    }
}

// The surface is a height sheet over the x-y plane: points round a sphere are refused under
// every sampling method, saying so, and nothing is stored; the marching-cubes mesh still closes
// round them.
TEST_F(HrbfApi, AClosedSurfaceIsRefusedAsNoHeightSheet)
{
    // These are the same points and normal that MeshesAndSurfacesFromPointsAndNormals turns into a
    // closed mesh, so the refusal concerns the surface form and not the data.
    const std::vector<double> fit = flatten(spherePoints(60, 1.0));
    const std::vector<double> normal = {0, 0, 1, 0, 0, 1, 1.0};
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        // The count is taken anew for each method, so a surface left behind by one method is not
        // charged to the next.
        const int before = get_surfaces_count();
        EXPECT_EQ(create_hrbf_surface_from_points_and_normals(fit.data(), 60, normal.data(), 1, method), 0);
        EXPECT_NE(tolvane_test::lastError().find("height sheet z = h(x, y)"), std::string::npos)
            << tolvane_test::lastError();
        EXPECT_NE(tolvane_test::lastError().find("both up and down"), std::string::npos);
        EXPECT_EQ(get_surfaces_count(), before);
    }
}

TEST_F(HrbfApi, AFlatCloudEndsQuickly)
{
    // All points at one height: the rays along z still march over a range of their own.
    std::vector<double> flat;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            flat.insert(flat.end(), {i * 0.25, j * 0.25, 0.0});
        }
    }
    // The normal sits on the grid point i = j = 2 and points straight up, so the plane z = 0
    // satisfies all the data, and every vertex is held to it.
    const std::vector<double> up = {0.5, 0.5, 0, 0, 0, 1, 1.0};
    double* v = nullptr;
    int* t = nullptr;
    int vc = 0, tc = 0;
    ASSERT_EQ(create_hrbf_mesh_from_samples(flat.data(), 25, up.data(), 1, 1, &v, &vc, &t, &tc), 1) << tolvane_test::lastError();
    for (int i = 0; i < vc; ++i) {
        EXPECT_NEAR(v[3 * i + 2], 0.0, 1e-6);
    }
    std::free(v);
    std::free(t);
}

} // namespace

// The surface meets every point, is normal at the points from givenFrom on to the sphere of the
// radius about the centre, and lies near that sphere between the points.
void expectOnSphere(int surface, const std::vector<Point3D>& all, std::size_t givenFrom, const Eigen::Vector3d& centre,
                    double radius)
{
    // The list must hold the plain points first and those with normals from givenFrom on. A failed
    // ASSERT leaves only this function, so the caller's loop still goes on to its next method.
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Point3D& p = all[k];
        SCOPED_TRACE(testing::Message() << p.x() << ", " << p.y());
        double x = 0, y = 0, z = 0, u = 0, v = 0;
        ASSERT_EQ(project_point_to_surface_unified(p.x(), p.y(), p.z(), surface, "closest_point", 0, 0, 0, 1e-12, &x,
                                                  &y, &z, &u, &v),
                  1)
            << tolvane_test::lastError();
        EXPECT_LT((Eigen::Vector3d(x, y, z) - p.asVector()).norm(), 1e-6);
        if (k >= givenFrom) {
            const HostPoint3D n = get_surface_normal_at_parameter(surface, u, v);
            const Eigen::Vector3d normal = Eigen::Vector3d(n.x, n.y, n.z).normalized();
            const Eigen::Vector3d given = (p.asVector() - centre).normalized();
            // The angle is taken from sine and cosine together, because acos loses digits when the
            // directions almost agree. The absolute value lets the normal point to either side;
            // the limit of 1e-4 radians is about 0.006 degrees.
            EXPECT_LT(std::atan2(normal.cross(given).norm(), std::abs(normal.dot(given))), 1e-4);
        }
    }
    // The bound 0.95 lies half a step past 0.9, so rounding in the repeated additions cannot add
    // or drop a step and there are nine values.
    for (double u = 0.1; u < 0.95; u += 0.1) {
        for (double v = 0.1; v < 0.95; v += 0.1) {
            const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
            // The data cover only the square from -0.5 to 0.5. Where the surface reaches beyond
            // it, nothing was given to hold it to the sphere.
            if (std::abs(p.x) <= 0.5 && std::abs(p.y) <= 0.5) {
                EXPECT_NEAR((Eigen::Vector3d(p.x, p.y, p.z) - centre).norm(), radius, 5e-3) << u << ", " << v;
            }
        }
    }
}

// A dome: the cap of the sphere of radius 2 about (0, 0, -1.5) over the unit square, sampled on a
// 7 × 7 grid, with exact normals given at three of its points. The surface meets every point,
// is tangent to the given normals' planes, and lies near the sphere between the points.
TEST_F(HrbfApi, SurfaceMeetsItsPointsWithTheGivenNormals)
{
    const Eigen::Vector3d centre(0, 0, -1.5);
    const double radius = 2.0;
    const auto onDome = [&](double x, double y) {
        // The positive root picks the upper half of the sphere, so there is one height for each x,
        // y. It runs from 0.5 at the middle to -1.5 + sqrt(3.5) = 0.371 at the corners.
        return Point3D(x, y, centre.z() + std::sqrt(radius * radius - x * x - y * y));
    };
    std::vector<Point3D> grid;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            grid.push_back(onDome(-0.5 + i / 6.0, -0.5 + j / 6.0));
    // None of these three falls on a grid point, so the surface has 52 separate points to meet.
    const std::vector<Point3D> constrained = {onDome(0.1, -0.05), onDome(-0.3, 0.25), onDome(0.35, 0.4)};
    std::vector<double> normals;
    for (const Point3D& p : constrained) {
        const Eigen::Vector3d n = (p.asVector() - centre).normalized();
        normals.insert(normals.end(), {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), 1.0});
    }
    const std::vector<double> fit = flatten(grid);
    std::vector<Point3D> all = grid;
    // Appended after the grid so that grid.size(), 49, is the index of the first point with a
    // normal, as expectOnSphere requires.
    all.insert(all.end(), constrained.begin(), constrained.end());
    // Rays along z, marching-cubes vertices.
    for (int method : {1, 2}) {
        SCOPED_TRACE(method);
        const int surface = create_hrbf_surface_from_points_and_normals(fit.data(), 49, normals.data(), 3, method);
        ASSERT_GT(surface, 0) << tolvane_test::lastError();
        expectOnSphere(surface, all, grid.size(), centre, radius);
    }
}
