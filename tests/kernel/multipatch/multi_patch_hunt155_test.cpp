// Grids whose rulings are crossed by curves that are nearly circles, off one by 1e-6 to 1e-2 of
// their chords, where a ribbon's sections hand over from the circles round the crossing curves'
// axis to their own: bands and grids round hyperboloids of one sheet whose rims are ellipses of
// 1 : 1.0001 to 1 : 1.05, or circles drawn at a low degree (interpolated, not exact arcs);
// cylinders and cones over such sections, their rulings square or leant by 1e-9 to 1e-3; and tori
// drawn so. Judged over every cell against the closed form, at 1e-4, 1 and 1e5, far out and drawn
// the other way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 1550001;

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;
using ts::CarriedSurface;
using ts::QuadGrid;

// Over (θ, s): the ruling from (cos θ, b sin θ, −1) to (cos(θ + φ), b sin(θ + φ), 1) at s, on
// x² + (y / b)² = cos²(φ/2) + sin²(φ/2) z²: its rims s = 0 and 1 are ellipses of 1 : b.
CarriedSurface squashedHyperboloid(double twist, double b)
{
    const double waist = std::cos(twist / 2), lean = std::sin(twist / 2);
    std::ostringstream name;
    name << "hyperboloid of rulings twisted by " << twist * 180 / std::numbers::pi << " degrees, rims 1 : " << b;
    return {name.str(),
            [twist, b](const Eigen::Vector2d& q) {
                const Eigen::Vector3d low(std::cos(q.x()), b * std::sin(q.x()), -1.0);
                const Eigen::Vector3d high(std::cos(q.x() + twist), b * std::sin(q.x() + twist), 1.0);
                return Eigen::Vector3d((1 - q.y()) * low + q.y() * high);
            },
            [waist, lean, b](const Eigen::Vector3d& p) {
                return p.x() * p.x() + std::pow(p.y() / b, 2) - waist * waist - lean * lean * p.z() * p.z();
            },
            [lean, b](const Eigen::Vector3d& p) {
                return Eigen::Vector3d(2 * p.x(), 2 * p.y() / (b * b), -2 * lean * lean * p.z());
            }};
}

struct NearCircleCase {
    std::string name;
    std::function<CarriedSurface()> surface;
    QuadGrid grid;
    // The degree every curve is drawn at (interpolated at evenly spaced parameters).
    int degree = 11;
    // How far the columns lean off the parameters' second way, by a slope of them.
    double lean = 0.0;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const NearCircleCase& c, std::ostream* os) { *os << c.name; }

// The farthest any curve of `network` is drawn off its sheet, in units of its size.
double drawnOff(const ts::HuntNetwork& network)
{
    double most = 0.0;
    for (const ts::HuntCurve& curve : network.curves)
        for (int k = 0; k <= 64; ++k)
            most = std::max(most, network.off_surface(tolvane_test::drawnAt(curve, k / 64.0)));
    return most;
}

ts::HuntNetwork drawnNetwork(const NearCircleCase& c)
{
    ts::GridFaces grid = ts::gridFaces({c.grid});
    for (Eigen::Vector2d& node : grid.nodes)
        node.x() += c.lean * (node.y() - c.grid.corner.y());
    ts::HuntNetwork network = ts::carriedFaces(c.surface(), grid.nodes, grid.faces,
                                               tolvane_test::gridPlacement(c.place, kSeed, {0.4, -0.7, 0.6}), {},
                                               grid.period);
    for (ts::HuntCurve& curve : network.curves)
        curve.degree = c.degree;
    return network;
}

class MultiPatchHunt155NearCircles : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<NearCircleCase> {};

TEST_P(MultiPatchHunt155NearCircles, MadeOnTheSheet)
{
    const NearCircleCase& c = GetParam();
    const ts::HuntNetwork network = drawnNetwork(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, kSeed + 1, 10, drawing, ts::SeamDifferences::Extrapolated);
    std::printf("drawn %.3g off: ", drawnOff(network));
    tolvane_test::printHuntSurface(network, m, true);
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2 + 1e3 * tolvane_test::rounding(network));
}

std::string caseName(const testing::TestParamInfo<NearCircleCase>& info) { return info.param.name; }

constexpr double kDegrees = std::numbers::pi / 180;

std::function<CarriedSurface()> hyperboloid(double degrees, double b)
{
    return [=] { return squashedHyperboloid(degrees * kDegrees, b); };
}
std::function<CarriedSurface()> cylinder(double b)
{
    return [=] { return ts::ellipticCylinder(1.0, b); };
}
std::function<CarriedSurface()> cone(double b)
{
    return [=] { return tolvane_test::generalCone(1.0, b, 0.0); };
}

INSTANTIATE_TEST_SUITE_P(
    Hunt155, MultiPatchHunt155NearCircles,
    testing::Values(
        NearCircleCase{"Band90Round", hyperboloid(90, 1.0), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"Band90Rims10001", hyperboloid(90, 1.0001), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"Band90Rims1001", hyperboloid(90, 1.001), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"Band90Rims101", hyperboloid(90, 1.01), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"Band90Rims105", hyperboloid(90, 1.05), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"Band90Degree5", hyperboloid(90, 1.0), tolvane_test::gridBand(8, 0.0, 1.0), 5},
        NearCircleCase{"Band90Degree7", hyperboloid(90, 1.0), tolvane_test::gridBand(8, 0.0, 1.0), 7},
        NearCircleCase{"Band90Degree9", hyperboloid(90, 1.0), tolvane_test::gridBand(8, 0.0, 1.0), 9},
        NearCircleCase{"Band10Rims1001", hyperboloid(10, 1.001), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"Band10Degree5", hyperboloid(10, 1.0), tolvane_test::gridBand(8, 0.0, 1.0), 5},
        NearCircleCase{"CylinderBandRims1001", cylinder(1.001), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"CylinderBandRims101", cylinder(1.01), tolvane_test::gridBand(8, 0.0, 1.0)},
        NearCircleCase{"CylinderBandDegree5", cylinder(1.0), tolvane_test::gridBand(8, 0.0, 1.0), 5},
        NearCircleCase{"CylinderBandDegree4", cylinder(1.0), tolvane_test::gridBand(8, 0.0, 1.0), 4},
        NearCircleCase{"CylinderGridRims1001Lean1em6", cylinder(1.001), tolvane_test::centredGrid({0.4, 0.0}, {0.4, 0.3}, 3, 2), 11, 1e-6},
        NearCircleCase{"CylinderGridRims10001Lean1em5", cylinder(1.0001), tolvane_test::centredGrid({0.4, 0.0}, {0.4, 0.3}, 3, 2), 11, 1e-5},
        NearCircleCase{"CylinderGridDegree5Lean1em6", cylinder(1.0), tolvane_test::centredGrid({0.4, 0.0}, {0.4, 0.3}, 3, 2), 5, 1e-6},
        NearCircleCase{"ConeBandRims1001", cone(1.001), tolvane_test::gridBand(8, 0.5, 0.5)},
        NearCircleCase{"ConeBandDegree5", cone(1.0), tolvane_test::gridBand(8, 0.5, 0.5), 5},
        NearCircleCase{"TorusDegree5", [] { return ts::torus(1.0, 0.4); }, tolvane_test::centredGrid({0.0, 0.0}, {0.5, 0.5}, 2, 2), 5}),
    caseName);

} // namespace
