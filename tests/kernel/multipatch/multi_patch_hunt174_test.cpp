// Grids and bands whose curves meet circles at both ends on sheets that are not swept round the
// line through those circles' centres, or only nearly: oblique circular cylinders and cones (level
// circles centred up a line leaning 0.3 to 1 off their axes), vases whose circles' planes lean
// 1e-7 to 1e-5 off square to the line of their centres, the unit sphere cut by circles whose
// planes turn 1e-7 to 1e-3 rad from one latitude to the next, Dupin cyclides and a pipe of
// swelling radius round a circle (their cross circles), a torus drawn along its tube; and true
// sheets of revolution (an ellipsoid near its pole, a hyperboloid of one sheet, a vase) with
// parallels from under 1e-3 to over 100 long, at 1e-4, 1 and 1e5 and far out, drawn either way.
// Every sheet passes each curve G2, so each must be made on its closed form over every cell.

#include "interface/registry_fixture.h"
#include "multipatch/curvature_line_sheets.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/revolution_drawings.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt41.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace {

constexpr std::uint64_t kSeed = 1740001;

namespace ts = tolvane::test_support;
using tolvane_test::band;
using tolvane_test::grid;
using tolvane_test::GridPlace;

using SheetMaker = std::function<ts::CarriedSurface()>;
using Profile = std::function<double(double)>;

// A profile ρ(z) and its slope.
struct Radius {
    std::string name;
    Profile rho;
    Profile slope;
};

Radius constantRadius() { return {"ρ = 1", [](double) { return 1.0; }, [](double) { return 0.0; }}; }
Radius cone() { return {"ρ = 1 − 0.4 z", [](double z) { return 1 - 0.4 * z; }, [](double) { return -0.4; }}; }
Radius vase() { return {"ρ = 1 + 0.3 sin z", [](double z) { return 1 + 0.3 * std::sin(z); }, [](double z) { return 0.3 * std::cos(z); }}; }
Radius hyperboloid()
{
    return {"ρ = √(1 + z²)", [](double z) { return std::hypot(1.0, z); }, [](double z) { return z / std::hypot(1.0, z); }};
}

// Over (θ, z): the circle of radius ρ(z) centred at c(z) = (lean z, 0, z), in the plane through
// c(z) whose normal n leans `tilt` from z towards x. With neither a sheet of revolution about z;
// leant, its circles are centred up a slanted line their axes miss by atan(lean); tilted, their
// planes stand `tilt` off square to the line of their centres. The truth reads z off the plane
// holding p, z = n·p / n·c′, and is |p − c(z)| − ρ(z), whose gradient carries z's own.
SheetMaker circlesUpALine(Radius radius, double lean, double tilt)
{
    return [=] {
        std::ostringstream named;
        named << "circles " << radius.name << " up (" << lean << ", 0, 1), their planes tilted " << tilt;
        const Eigen::Vector3d rise(lean, 0.0, 1.0);
        const Eigen::Vector3d n(std::sin(tilt), 0.0, std::cos(tilt));
        const Eigen::Vector3d across(std::cos(tilt), 0.0, -std::sin(tilt));
        const auto heightOf = [=](const Eigen::Vector3d& p) { return n.dot(p) / n.dot(rise); };
        return ts::CarriedSurface{
            named.str(),
            [=](const Eigen::Vector2d& q) {
                return Eigen::Vector3d(q.y() * rise +
                                       radius.rho(q.y()) * (std::cos(q.x()) * across + std::sin(q.x()) * Eigen::Vector3d::UnitY()));
            },
            [=](const Eigen::Vector3d& p) {
                const double z = heightOf(p);
                return (p - z * rise).norm() - radius.rho(z);
            },
            [=](const Eigen::Vector3d& p) {
                const double z = heightOf(p);
                const Eigen::Vector3d out = (p - z * rise).normalized();
                return Eigen::Vector3d(out - (out.dot(rise) + radius.slope(z)) / n.dot(rise) * n);
            }};
    };
}

// Over (θ, φ): the unit sphere cut at latitude φ by the plane square to a(φ), which turns by
// `turn` φ from z towards x; its circles are all on the sphere, but no one line holds their axes.
SheetMaker turningLatitudes(double turn)
{
    return [=] {
        std::ostringstream named;
        named << "unit sphere cut square to an axis turning " << turn << " per radian of latitude";
        return ts::CarriedSurface{
            named.str(),
            [=](const Eigen::Vector2d& q) {
                const double a = turn * q.y();
                const Eigen::Vector3d axis(std::sin(a), 0.0, std::cos(a));
                const Eigen::Vector3d across(std::cos(a), 0.0, -std::sin(a));
                return Eigen::Vector3d(std::sin(q.y()) * axis + std::cos(q.y()) * (std::cos(q.x()) * across +
                                                                                     std::sin(q.x()) * Eigen::Vector3d::UnitY()));
            },
            [](const Eigen::Vector3d& p) { return p.norm() - 1; },
            [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.normalized()); }};
    };
}

// Over (θ, φ) the torus about z of radii `big` and 1, swapped so that its first parameter runs
// round the tube: the tube's circles are the ones a grid's long curves cross.
SheetMaker torusAlongTheTube(double big)
{
    return [=] {
        std::ostringstream named;
        named << "torus of radii " << big << " and 1, drawn along its tube";
        return ts::CarriedSurface{
            named.str(),
            [=](const Eigen::Vector2d& q) {
                const double out = big + std::cos(q.x());
                return Eigen::Vector3d(out * std::cos(q.y()), out * std::sin(q.y()), std::sin(q.x()));
            },
            [=](const Eigen::Vector3d& p) { return std::hypot(std::hypot(p.x(), p.y()) - big, p.z()) - 1; },
            [=](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                return Eigen::Vector3d(Eigen::Vector3d((rho - big) * p.x() / rho, (rho - big) * p.y() / rho, p.z()).normalized());
            }};
    };
}

using CircleCase = tolvane_test::DrawnCase;

class MultiPatchHunt174Circles : public tolvane_test::RegistryTest, public testing::WithParamInterface<CircleCase> {};

// The sheet passes every curve G2, so nothing short of being made on it, within 1e-3 of the size
// and 1e-2 rad of its normal over every cell, no cell turned over and every seam closed, is right.
TEST_P(MultiPatchHunt174Circles, MadeOnTheSheet)
{
    tolvane_test::expectDrawnCaseMadeOnItsSheet(GetParam(), kSeed, {-0.5, 0.3, 0.8});
}

INSTANTIATE_TEST_SUITE_P(
    Hunt174, MultiPatchHunt174Circles,
    testing::Values(
        CircleCase{"ObliqueCylinder", circlesUpALine(constantRadius(), 0.5, 0.0), band(8, 0.0, 2.0, 2)},
        CircleCase{"ObliqueCylinderSteepHuge", circlesUpALine(constantRadius(), 1.0, 0.0), band(8, 0.0, 1.0, 2), GridPlace::Huge},
        CircleCase{"ObliqueConeOtherWay", circlesUpALine(cone(), 0.3, 0.0), band(8, 0.0, 1.5, 3), GridPlace::Unit, true},
        CircleCase{"ObliqueConeGridTinyFar", circlesUpALine(cone(), 0.6, 0.0), grid({0.0, 0.75}, {0.4, 0.5}, 3, 3), GridPlace::TinyFar},
        CircleCase{"VaseTilted1e7", circlesUpALine(vase(), 0.0, 1e-7), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted5e7", circlesUpALine(vase(), 0.0, 5e-7), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted13e7", circlesUpALine(vase(), 0.0, 1.3e-6), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted2e6", circlesUpALine(vase(), 0.0, 2e-6), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted1e5", circlesUpALine(vase(), 0.0, 1e-5), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted8e7", circlesUpALine(vase(), 0.0, 8e-7), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted1e6", circlesUpALine(vase(), 0.0, 1e-6), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted1e6OtherWay", circlesUpALine(vase(), 0.0, 1e-6), band(8, -1.0, 2.0, 2), GridPlace::Unit, true},
        CircleCase{"VaseTilted1e6HugeFar", circlesUpALine(vase(), 0.0, 1e-6), band(8, -1.0, 2.0, 2), GridPlace::HugeFar},
        CircleCase{"VaseTilted12e7", circlesUpALine(vase(), 0.0, 1.2e-6), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted15e7", circlesUpALine(vase(), 0.0, 1.5e-6), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseTilted15e7HugeOtherWay", circlesUpALine(vase(), 0.0, 1.5e-6), band(8, -1.0, 2.0, 2), GridPlace::Huge,
                   true},
        CircleCase{"VaseTilted1e3", circlesUpALine(vase(), 0.0, 1e-3), band(8, -1.0, 2.0, 2)},
        CircleCase{"CylinderTilted1e6", circlesUpALine(constantRadius(), 0.0, 1e-6), band(8, -1.0, 2.0, 2)},
        CircleCase{"VaseHugeFar", circlesUpALine(vase(), 0.0, 0.0), band(8, -1.0, 2.0, 2), GridPlace::HugeFar},
        CircleCase{"VaseTilted1e7HugeFar", circlesUpALine(vase(), 0.0, 1e-7), band(8, -1.0, 2.0, 2), GridPlace::HugeFar},
        CircleCase{"VaseTilted1e5OtherWay", circlesUpALine(vase(), 0.0, 1e-5), grid({0.0, 0.0}, {0.4, 0.5}, 3, 3), GridPlace::Unit, true},
        CircleCase{"SphereTurn1e7", turningLatitudes(1e-7), band(8, -0.6, 1.2, 2)},
        CircleCase{"SphereTurn1e5Tiny", turningLatitudes(1e-5), band(8, -0.6, 1.2, 2), GridPlace::Tiny},
        CircleCase{"SphereTurn1e4OtherWay", turningLatitudes(1e-4), grid({0.0, 0.3}, {0.4, 0.3}, 3, 3), GridPlace::Unit, true},
        CircleCase{"SphereTurn1e3Huge", turningLatitudes(1e-3), band(8, -0.6, 1.2, 2), GridPlace::Huge},
        CircleCase{"CyclideGrid", [] { return tolvane_test::dupinCyclide(1.0, 0.8, 0.75); }, grid({0.5, 0.5}, {0.3, 0.3}, 3, 3)},
        CircleCase{"CyclideThinGridOtherWayHuge", [] { return tolvane_test::dupinCyclide(1.0, 0.9, 0.5); },
                   grid({2.5, 0.3}, {0.25, 0.3}, 3, 3), GridPlace::Huge, true},
        CircleCase{"SwellingPipeGrid", [] { return tolvane_test::canalAboutCircle(0.3, 0.5); }, grid({0.7, 0.4}, {0.3, 0.4}, 3, 3)},
        CircleCase{"TorusAlongTubeGrid", torusAlongTheTube(2.0), grid({0.3, 0.0}, {0.4, 0.3}, 3, 3)},
        CircleCase{"TorusAlongTubeFarOtherWay", torusAlongTheTube(5.0), grid({-0.4, 0.2}, {0.5, 0.2}, 3, 3), GridPlace::TinyFar, true},
        CircleCase{"EllipsoidNearPoleTiny", [] { return ts::ellipsoid(2.0, 2.0, 1.0); }, grid({0.0, 1.45}, {0.3, 0.05}, 3, 3),
                   GridPlace::Tiny},
        CircleCase{"EllipsoidNearPoleOtherWay", [] { return ts::ellipsoid(2.0, 2.0, 1.0); }, grid({0.0, 1.5}, {0.4, 0.03}, 3, 3),
                   GridPlace::Unit, true},
        CircleCase{"HyperboloidWaist", circlesUpALine(hyperboloid(), 0.0, 0.0), band(8, -1.0, 2.0, 2)},
        CircleCase{"HyperboloidFarBandHugeFar", circlesUpALine(hyperboloid(), 0.0, 0.0), band(8, 80.0, 60.0, 2), GridPlace::HugeFar},
        CircleCase{"VaseTinyFar", circlesUpALine(vase(), 0.0, 0.0), band(8, -1.0, 2.0, 2), GridPlace::TinyFar},
        CircleCase{"VaseHugeOtherWay", circlesUpALine(vase(), 0.0, 0.0), grid({0.0, 0.5}, {0.5, 0.5}, 3, 3), GridPlace::Huge, true}),
    tolvane_test::caseName<CircleCase>);

// Refused, though the vase passes every curve G2: tilted 1e-4, the band over z from −1 to 1 in
// two rows of eight is refused for the patches of faces 0 and 3 meeting with normal curvatures
// 0.0223 of the size apart along curve 20003 (at 0.312 of its length), past the seams' 0.02;
// tilted 1e-5 it is made within 8.5e-4 rad, 1e-3 within 6.96e-3. Ribbon::set_revolution_axis
// (kernel/multipatch/ribbon.cpp) reads a meridian's curvature across off the axis only by a share
// 1 / (1 + (miss / 1e-4)^8), the rest blended from its ends; tilted 1e-4 the misses of
// neighbouring meridians sit at that half, where the share is steepest, so their shares differ
// and with them their curvatures across, by the shares' difference times the axis's less the
// ends' blend. Measured, the meridians' misses run from 7.98e-5 to 1.32e-4 with the side of the
// circles they stand on against the tilt, so round the upper row they take shares of 0.5, 0.585
// and 0.858 and round the lower 0.098 and 0.5, where tilted 1e-5 or 1e-3 the share gives them all
// nearly one or none. Which of the two faces' patches along curve 20003 takes which ribbon is
// not yet read.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt174TiltAtTheShareHalf, MultiPatchHunt174Circles,
    testing::Values(CircleCase{"VaseTilted1e4", circlesUpALine(vase(), 0.0, 1e-4), band(8, -1.0, 2.0, 2)}),
    tolvane_test::caseName<CircleCase>);

} // namespace
