// Plates over rectangles whose straight sides are rational Bézier curves of degrees 2 to 5 with
// heavy inner weights (1 to 1e3), drawn forwards or backwards and reversed, at sizes 1e-4 to 1e5 and
// far out: each side runs hundreds of times faster near its ends than in its middle. The truth is
// the rectangle: the plate lies in its plane, faces one way over every cell, keeps to its outline,
// covers its area once, and its edges pass through every point of the sides.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::curvePoint;
using tolvane::test_support::Placement;

class PlateRationalSides : public tolvane_test::RegistryTest {};

struct Drawn {
    int degree;
    double weight; // of every inner control point; the end ones weigh 1
    bool reversed; // drawn from the side's end to its start, then reversed
};

struct Scene {
    const char* name;
    double height;
    double scale;
    double far;
};

// The side from a to b: inner control points crowding towards b (at 0.85 k / (degree - 1) of the
// way for k = 1 to degree - 1), every one of them weighing `weight`.
int rationalSide(const Placement& place, const Drawn& drawn, const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    const Eigen::Vector2d from = drawn.reversed ? b : a, to = drawn.reversed ? a : b;
    std::vector<Eigen::Vector2d> control{from};
    std::vector<double> weights{1.0};
    for (int k = 1; k < drawn.degree; ++k) {
        const double share = 0.85 * k / (drawn.degree - 1);
        control.push_back(drawn.reversed ? b + share * (a - b) : a + share * (b - a));
        weights.push_back(drawn.weight);
    }
    control.push_back(to);
    weights.push_back(1.0);
    std::vector<double> knots(static_cast<std::size_t>(drawn.degree + 1), 0.0);
    knots.insert(knots.end(), static_cast<std::size_t>(drawn.degree + 1), 1.0);
    const std::vector<double> points = tolvane::test_support::worldPoints(place, control);
    const int side = create_curve_nurbs(points.data(), static_cast<int>(control.size()), weights.data(), knots.data(),
                                        static_cast<int>(knots.size()), drawn.degree);
    EXPECT_GT(side, 0) << tolvane_test::lastError();
    return drawn.reversed ? reverse_curve(side) : side;
}

struct Rectangle {
    std::vector<Eigen::Vector2d> corners;
    Placement place;
    std::vector<int> sides;

    // What a far-out place leaves of a point's coordinates, in the rectangle's own units.
    double rounding() const { return 64 * std::numeric_limits<double>::epsilon() * (place.origin.norm() / place.scale + 2); }
};

Rectangle rectangle(const Drawn& drawn, const Scene& scene, std::uint64_t seed)
{
    Rectangle r{{{0, 0}, {1, 0}, {1, scene.height}, {0, scene.height}},
                tolvane::test_support::turnedPlacement(seed, scene.far * Eigen::Vector3d(1.0, -2.0, 3.0), scene.scale),
                {}};
    for (int k = 0; k < 4; ++k)
        r.sides.push_back(rationalSide(r.place, drawn, r.corners[k], r.corners[(k + 1) % 4]));
    return r;
}

double distanceToSegment(const Eigen::Vector2d& p, const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    const Eigen::Vector2d ab = b - a;
    const double t = ab.squaredNorm() > 0.0 ? std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0) : 0.0;
    return (p - (a + t * ab)).norm();
}

// The plate's boundary read densely in the rectangle's own coordinates, corner to corner round.
std::vector<Eigen::Vector2d> plateOutline(const Placement& place, int plate)
{
    constexpr int kSteps = 4000;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_plate_surface_bounds(plate, &u0, &u1, &v0, &v1), 1);
    const Eigen::Vector2d corners[] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    std::vector<Eigen::Vector2d> outline;
    for (int edge = 0; edge < 4; ++edge)
        for (int k = 0; k < kSteps; ++k) {
            const Eigen::Vector2d uv = corners[edge] + (corners[(edge + 1) % 4] - corners[edge]) * k / kSteps;
            const HostPoint3D p = evaluate_surface_at_parameter(plate, uv.x(), uv.y());
            outline.push_back(place.local(Eigen::Vector3d(p.x, p.y, p.z)));
        }
    return outline;
}

// The plate is the rectangle (see the top) to its tolerance, in the rectangle's own units.
void expectTheRectangle(const Rectangle& r, int plate, double tolerance)
{
    const auto measure = tolvane::test_support::measureFill(r.place, tolvane::test_support::outsideOf(r.corners), {plate}, 60);
    const double bound = tolerance + r.rounding();
    EXPECT_GT(measure.least_facing, 0.0) << "a cell turns over: facing " << measure.least_facing;
    EXPECT_LE(measure.off, bound) << "the plate leaves the plane";
    EXPECT_LE(measure.outside, bound) << "the plate leaves the outline";
    const std::vector<Eigen::Vector2d> outline = plateOutline(r.place, plate);
    const double area = tolvane::test_support::shoelace(r.corners);
    EXPECT_NEAR(std::abs(tolvane::test_support::shoelace(outline)), area, 1e-6 * area) << "the plate overlaps or leaves gaps";
    const std::vector<tolvane::test_support::SideRun> runs = tolvane::test_support::sideRuns(outline);
    double farthest = 0.0;
    for (const int side : r.sides)
        for (int k = 0; k <= 100; ++k) {
            const Eigen::Vector2d p = curvePoint(side, r.place, k / 100.0);
            farthest = std::max(farthest, tolvane::test_support::nearestSide(outline, runs, p, [&](std::size_t i) {
                return distanceToSegment(p, outline[(i + outline.size() - 1) % outline.size()], outline[i]);
            }));
        }
    EXPECT_LE(farthest, bound) << "a point of a side lies off the plate's edges";
}

std::string plateError()
{
    char buffer[512] = {};
    get_plate_last_error(buffer, sizeof buffer);
    return buffer;
}

const Drawn kDrawn[] = {{2, 1.0, false},  {2, 30.0, false}, {2, 1e3, true},  {3, 30.0, true},
                        {3, 1e3, false},  {4, 100.0, false}, {5, 30.0, true}, {5, 1e3, false}};
const Scene kScenes[] = {{"square", 1.0, 1.0, 0.0},
                         {"square_1em4_far", 1.0, 1e-4, 10.0},
                         {"square_1e5_far", 1.0, 1e5, 1e7},
                         {"sliver_1e3", 1e-3, 1.0, 0.0}};

std::string named(const Drawn& drawn, const Scene& scene)
{
    return "degree " + std::to_string(drawn.degree) + ", weight " + std::to_string(drawn.weight) +
           (drawn.reversed ? ", reversed, " : ", ") + scene.name;
}

// The faired plate at G0 and G1 of every drawing over every scene is the rectangle.
TEST_F(PlateRationalSides, FairedPlatesAreTheRectangle)
{
    std::uint64_t seed = 1500;
    for (const Drawn& drawn : kDrawn)
        for (const Scene& scene : kScenes) {
            const Rectangle r = rectangle(drawn, scene, ++seed);
            for (const int order : {0, 1}) {
                SCOPED_TRACE(named(drawn, scene) + ", G" + std::to_string(order));
                PlateSurfaceParams p{{r.sides[0], r.sides[1], r.sides[2], r.sides[3]}, order, 1e-6 * scene.scale, 1e-3,
                                     50, 1, 3, 1.0};
                const int plate = create_enhanced_surface(&p);
                ASSERT_GT(plate, 0) << plateError();
                expectTheRectangle(r, plate, 1e-6);
            }
        }
}

// The Coons patch's own interpolant, which is not faired, is the rectangle too, to the preset's
// tolerance of 1e-6 in the world's units.
TEST_F(PlateRationalSides, UnfairedCoonsPatchesAreTheRectangle)
{
    std::uint64_t seed = 1600;
    for (const Drawn& drawn : kDrawn)
        for (const Scene& scene : kScenes) {
            SCOPED_TRACE(named(drawn, scene));
            const Rectangle r = rectangle(drawn, scene, ++seed);
            const int plate = create_g0_coons_patch(r.sides[0], r.sides[1], r.sides[2], r.sides[3]);
            ASSERT_GT(plate, 0) << plateError();
            expectTheRectangle(r, plate, 1e-6 / scene.scale);
        }
}

} // namespace
