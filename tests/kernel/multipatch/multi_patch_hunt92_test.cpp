// Faces passing through each other or resting on each other, drawn as the crossing tests do not:
// a square tilted through another at shallow angles, or resting on it along its lower side; a
// bowl (a sphere's cap of four triangles about its pole) resting on a square at its pole, or
// lowered through it; a triangle through a square's corner node, short and long; a sliver through
// a square; a square standing through a grid of squares, off its curves and along one, or
// through a closed sphere's top or within it; and discs tangent at a shared node, their planes
// turned about the tangent line. Judged against the planes
// and sphere they are drawn on, at 1e-4 and 1e5, turned, far out, drawn either way.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/plane_outlines.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kPi = std::numbers::pi;
constexpr HuntDrawing kOtherWay = {false, false, true};
constexpr HuntDrawing kUneven = {true, true, false};

enum class Place { Unit, TinyFar, Huge, HugeFar };

// A plane through `at` across `normal`, or a sphere about `at` of `radius`.
struct Sheet {
    Eigen::Vector3d at;
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    double radius = 0.0;

    double off(const Eigen::Vector3d& p) const
    {
        return radius > 0.0 ? std::abs((p - at).norm() - radius) : std::abs(normal.dot(p - at));
    }
    Eigen::Vector3d outward(const Eigen::Vector3d& p) const
    {
        return radius > 0.0 ? (p - at).normalized().eval() : normal;
    }
};

Sheet plane(const Eigen::Vector3d& at, const Eigen::Vector3d& normal) { return {at, normal.normalized(), 0.0}; }
Sheet sphere(const Eigen::Vector3d& centre, double radius) { return {centre, Eigen::Vector3d::Zero(), radius}; }

// Each point judged by the nearest of the sheets: where faces meet only at points or lines, the
// nearest is the one it was drawn on but beside the meeting.
void judgeBy(HuntNetwork& network, const std::vector<Sheet>& sheets)
{
    const auto nearest = [sheets](const Eigen::Vector3d& p) {
        std::size_t best = 0;
        for (std::size_t k = 1; k < sheets.size(); ++k)
            if (sheets[k].off(p) < sheets[best].off(p))
                best = k;
        return sheets[best];
    };
    network.off_surface = [nearest](const Eigen::Vector3d& p) { return nearest(p).off(p); };
    network.outward = [nearest](const Eigen::Vector3d& p) { return nearest(p).outward(p); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
}

HuntNetwork placed(HuntNetwork network, const std::string& name, int faces, Place place)
{
    const Eigen::Vector3d out(0.61, -0.27, 0.74);
    const double scale = place == Place::TinyFar ? 1e-4 : place == Place::Unit ? 1.0 : 1e5;
    const bool far = place == Place::TinyFar || place == Place::HugeFar;
    network.faces = faces;
    std::ostringstream text;
    text << name;
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(920001 + static_cast<int>(place), out, scale, far), text);
    return network;
}

// A closed polygon through `corners`, its nodes numbered from `first`.
void addPolygon(HuntNetwork& network, const std::vector<Eigen::Vector3d>& corners, int first)
{
    const int n = static_cast<int>(corners.size());
    for (int k = 0; k < n; ++k)
        network.curves.push_back(huntLine(corners[k], corners[(k + 1) % n], first + k, first + (k + 1) % n));
}

const Sheet kGround = plane(Eigen::Vector3d::Zero(), Eigen::Vector3d::UnitZ());

// The unit square on z = 0 and a square of side 0.6 about (0.47, `across_at`) tilted by `angle`
// about the line y = `across_at` through its middle, `lift` above it.
HuntNetwork tiltedSquare(double angle, double lift, Place place, double across_at = 0.53)
{
    HuntNetwork network;
    tolvane_test::addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    const Eigen::Vector3d middle(0.47, across_at, lift);
    const Eigen::Vector3d across(0.3, 0, 0), up(0, 0.3 * std::cos(angle), 0.3 * std::sin(angle));
    addPolygon(network, {middle - across - up, middle + across - up, middle + across + up, middle - across + up}, 11);
    judgeBy(network, {kGround, plane(middle, across.cross(up))});
    std::ostringstream name;
    name << "a unit square and one tilted by " << angle << " rad through it at y = " << across_at << ", " << lift
         << " up";
    return placed(std::move(network), name.str(), 2, place);
}

// The same tilted square, its lower side on the unit square's middle: resting on it.
HuntNetwork restingTiltedSquare(double angle, Place place)
{
    return tiltedSquare(angle, 0.3 * std::sin(angle), place);
}

// A bowl: the cap within `opening` rad of the pole of a sphere of radius 0.4, its pole at
// (0.43, 0.47, -depth), in four triangles about the pole, over the unit square on z = 0.
HuntNetwork bowlOnASquare(double depth, Place place)
{
    constexpr double radius = 0.4, opening = 0.8;
    HuntNetwork network;
    tolvane_test::addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    const Eigen::Vector3d centre(0.43, 0.47, radius - depth);
    const Eigen::Vector3d pole = centre - Eigen::Vector3d(0, 0, radius);
    const Eigen::Vector3d rim_centre = centre - Eigen::Vector3d(0, 0, radius * std::cos(opening));
    const auto rim = [&](int k) {
        const double turn = 0.3 + kPi / 2 * k;
        return Eigen::Vector3d(centre + radius * Eigen::Vector3d(std::sin(opening) * std::cos(turn),
                                                                 std::sin(opening) * std::sin(turn),
                                                                 -std::cos(opening)));
    };
    for (int k = 0; k < 4; ++k) {
        network.curves.push_back(huntArc(centre, pole, rim(k), 20, 21 + k));
        network.curves.push_back(huntArc(rim_centre, rim(k), rim(k + 1), 21 + k, 21 + (k + 1) % 4));
    }
    judgeBy(network, {kGround, sphere(centre, radius)});
    std::ostringstream name;
    name << "a bowl of radius 0.4 on a unit square, its pole " << depth << " below it";
    return placed(std::move(network), name.str(), 5, place);
}

// The unit square on z = 0 and a triangle on the plane x = y from its corner node (0, 0, 0) to
// (reach, reach, ±height), through the square along its diagonal.
HuntNetwork triangleThroughTheCorner(double reach, double height, Place place)
{
    HuntNetwork network;
    tolvane_test::addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    const Eigen::Vector3d low(reach, reach, -height), high(reach, reach, height);
    network.curves.push_back(huntLine(Eigen::Vector3d::Zero(), low, 1, 11));
    network.curves.push_back(huntLine(low, high, 11, 12));
    network.curves.push_back(huntLine(high, Eigen::Vector3d::Zero(), 12, 1));
    judgeBy(network, {kGround, plane(Eigen::Vector3d::Zero(), Eigen::Vector3d(1, -1, 0))});
    std::ostringstream name;
    name << "a unit square and a triangle from its corner through it to " << reach << " along its diagonal";
    return placed(std::move(network), name.str(), 2, place);
}

// The unit square on z = 0 and a sliver `wide` across on x = 0.41, standing through it.
HuntNetwork sliverThrough(double wide, Place place)
{
    HuntNetwork network;
    tolvane_test::addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    addPolygon(network, {{0.41, 0.3, -0.4}, {0.41, 0.3 + wide, -0.4}, {0.41, 0.3 + 0.5 * wide, 0.4}}, 11);
    judgeBy(network, {kGround, plane(Eigen::Vector3d(0.41, 0, 0), Eigen::Vector3d::UnitX())});
    std::ostringstream name;
    name << "a unit square and a sliver " << wide << " wide standing through it";
    return placed(std::move(network), name.str(), 2, place);
}

// A grid of 3 × 3 unit squares on z = 0 and a square upright on x = `at`, y from `from` to `to`,
// z from `low` to 0.4, standing through the middle one (or along the curve x = 1 between two), or
// on the middle one from a `low` of 0.
HuntNetwork gridWithAnUpright(double at, double from, double to, Place place, double low = -0.4)
{
    HuntNetwork network;
    const auto node = [](int i, int j) { return 100 + 4 * i + j; };
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j < 3; ++j) {
            network.curves.push_back(huntLine(Eigen::Vector3d(i, j, 0), Eigen::Vector3d(i, j + 1, 0), node(i, j),
                                              node(i, j + 1)));
            network.curves.push_back(huntLine(Eigen::Vector3d(j, i, 0), Eigen::Vector3d(j + 1, i, 0), node(j, i),
                                              node(j + 1, i)));
        }
    addPolygon(network, {{at, from, low}, {at, to, low}, {at, to, 0.4}, {at, from, 0.4}}, 11);
    judgeBy(network, {kGround, plane(Eigen::Vector3d(at, 0, 0), Eigen::Vector3d::UnitX())});
    std::ostringstream name;
    name << "a grid of 3 x 3 unit squares and a square upright through it at x = " << at << ", y from " << from
         << " to " << to << ", z from " << low;
    return placed(std::move(network), name.str(), 10, place);
}

// Unit discs tangent at (1, 0, 0), a node of both, the second's plane turned by `turn` about the
// tangent line there: each disc's curves bend towards its own centre.
HuntNetwork turnedDiscs(double turn, Place place)
{
    HuntNetwork network;
    tolvane_test::addCircle(network, Eigen::Vector3d::Zero(), 0.0, 1);
    HuntNetwork second;
    tolvane_test::addCircle(second, Eigen::Vector3d::Zero(), kPi, 4);
    const Eigen::Vector3d tangent_point(1, 0, 0);
    const Eigen::AngleAxisd turned(turn, Eigen::Vector3d::UnitY());
    const auto moved = [tangent_point, turned](const Eigen::Vector3d& p) {
        return Eigen::Vector3d(tangent_point + turned * (p + Eigen::Vector3d(2, 0, 0) - tangent_point));
    };
    for (tolvane::test_support::HuntCurve curve : second.curves) {
        const auto drawn = curve.homogeneous;
        curve.homogeneous = [drawn, moved](double t) {
            const Eigen::Vector4d h = drawn(t);
            Eigen::Vector4d out;
            out << h.w() * moved(h.head<3>() / h.w()), h.w();
            return out;
        };
        curve.start = curve.start == 4 ? 1 : curve.start;
        curve.end = curve.end == 4 ? 1 : curve.end;
        network.curves.push_back(curve);
    }
    judgeBy(network, {kGround, plane(tangent_point, turned * Eigen::Vector3d::UnitZ())});
    std::ostringstream name;
    name << "two unit discs tangent at a shared node, the second turned by " << turn << " rad";
    return placed(std::move(network), name.str(), 2, place);
}

// A unit sphere in eight triangles between its points on the axes, and a square upright on
// x = 0.3, y from -0.3 to 0.3, z from `low` to `high`: through the sphere's top or within it.
HuntNetwork sphereWithAnUpright(double low, double high, Place place)
{
    HuntNetwork network;
    const Eigen::Vector3d axes[] = {Eigen::Vector3d::UnitX(),  -Eigen::Vector3d::UnitX(), Eigen::Vector3d::UnitY(),
                                    -Eigen::Vector3d::UnitY(), Eigen::Vector3d::UnitZ(),  -Eigen::Vector3d::UnitZ()};
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            if (axes[a].dot(axes[b]) == 0.0)
                network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), axes[a], axes[b], 1 + a, 1 + b));
    addPolygon(network, {{0.3, -0.3, low}, {0.3, 0.3, low}, {0.3, 0.3, high}, {0.3, -0.3, high}}, 11);
    judgeBy(network, {sphere(Eigen::Vector3d::Zero(), 1.0), plane(Eigen::Vector3d(0.3, 0, 0), Eigen::Vector3d::UnitX())});
    std::ostringstream name;
    name << "a unit sphere of eight triangles and a square upright in it from z = " << low << " to " << high;
    return placed(std::move(network), name.str(), 9, place);
}

enum class Judged { Made, Refused, MadeOrRefused };

struct Case {
    const char* name;
    std::function<HuntNetwork()> network;
    Judged judged;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt92 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Faces crossing through each other bound nothing: refused naming a figure. Faces resting on each
// other, or apart, are made on their sheets; where it is doubtful whether one surface can hold the
// node, made on the sheets or refused naming the figure missed.
TEST_P(MultiPatchHunt92, IsRefusedOnlyWhereFacesCrossThroughEachOther)
{
    const Case& c = GetParam();
    const HuntNetwork network = c.network();
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 920101, 4, c.drawing);
    tolvane_test::printHuntSurface(network, m, true);
    if (c.judged == Judged::Refused || (c.judged == Judged::MadeOrRefused && m.made.code != 0)) {
        ASSERT_NE(m.made.code, 0) << "made as sound, though its faces cross";
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2 + 1e3 * tolvane_test::rounding(network));
}

const Case kCases[] = {
    {"TiltedTenthThrough", [] { return tiltedSquare(0.1, 0.0, Place::Unit); }, Judged::Refused},
    {"TiltedHundredthThroughHugeFar", [] { return tiltedSquare(0.01, 0.0, Place::HugeFar); }, Judged::Refused},
    {"TiltedHundredthThroughTinyFarOtherWay", [] { return tiltedSquare(0.01, 0.0, Place::TinyFar); },
     Judged::Refused, kOtherWay},
    {"TiltedThousandthThroughUneven", [] { return tiltedSquare(1e-3, 0.0, Place::Huge); }, Judged::Refused,
     kUneven},
    {"TiltedTenthResting", [] { return restingTiltedSquare(0.1, Place::Unit); }, Judged::Made},
    {"TiltedHundredthRestingTinyFar", [] { return restingTiltedSquare(0.01, Place::TinyFar); }, Judged::Made},
    {"TiltedTenthAboveHugeFarOtherWay", [] { return tiltedSquare(0.1, 0.05, Place::HugeFar); }, Judged::Made,
     kOtherWay},
    {"BowlResting", [] { return bowlOnASquare(0.0, Place::Unit); }, Judged::Made},
    {"BowlRestingHugeFarOtherWay", [] { return bowlOnASquare(0.0, Place::HugeFar); }, Judged::Made, kOtherWay},
    {"BowlAboveTinyFar", [] { return bowlOnASquare(-0.02, Place::TinyFar); }, Judged::Made},
    {"BowlLoweredThrough", [] { return bowlOnASquare(0.05, Place::Unit); }, Judged::Refused},
    {"BowlLoweredThroughTinyFarOtherWay", [] { return bowlOnASquare(0.05, Place::TinyFar); }, Judged::Refused,
     kOtherWay},
    {"LongTriangleThroughTheCorner", [] { return triangleThroughTheCorner(0.6, 0.3, Place::Unit); },
     Judged::Refused},
    {"LongTriangleThroughTheCornerHugeFar", [] { return triangleThroughTheCorner(0.6, 0.3, Place::HugeFar); },
     Judged::Refused},
    {"SliverThrough", [] { return sliverThrough(0.02, Place::Unit); }, Judged::Refused},
    {"SliverThroughHugeFarOtherWay", [] { return sliverThrough(0.02, Place::HugeFar); }, Judged::Refused,
     kOtherWay},
    {"GridWithAnUprightInside", [] { return gridWithAnUpright(1.43, 1.2, 1.8, Place::Unit); }, Judged::Refused},
    {"GridWithAnUprightInsideTinyFarOtherWay", [] { return gridWithAnUpright(1.43, 1.2, 1.8, Place::TinyFar); },
     Judged::Refused, kOtherWay},
    {"GridWithAnUprightBesideACurve", [] { return gridWithAnUpright(1.02, 1.2, 1.8, Place::Huge); }, Judged::Refused},
    {"SphereWithAnUprightThroughItsTop", [] { return sphereWithAnUpright(0.6, 1.3, Place::Unit); }, Judged::Refused},
    {"SphereWithAnUprightThroughItsTopHugeFarOtherWay", [] { return sphereWithAnUpright(0.6, 1.3, Place::HugeFar); },
     Judged::Refused, kOtherWay},
    {"SphereWithAnUprightWithin", [] { return sphereWithAnUpright(-0.3, 0.6, Place::Unit); }, Judged::Made},
    {"SphereWithAnUprightWithinTinyFar", [] { return sphereWithAnUpright(-0.3, 0.6, Place::TinyFar); }, Judged::Made},
    {"GridWithAnUprightAcrossTheGrid", [] { return gridWithAnUpright(1.43, -0.5, 3.5, Place::Unit); },
     Judged::Refused},
    {"ShortTriangleThroughTheCorner", [] { return triangleThroughTheCorner(0.05, 0.05, Place::Unit); },
     Judged::Refused},
    {"BowlLoweredAHundredthHugeFar", [] { return bowlOnASquare(1e-2, Place::HugeFar); }, Judged::Refused},
    {"DiscsTurnedThousandthHugeFar", [] { return turnedDiscs(1e-3, Place::HugeFar); }, Judged::MadeOrRefused},
    // No one tangent plane holds both discs' planes at their node: before, each was bent onto
    // their bisector, 1.9e-3 and 1.1e-2 of the size off its plane.
    {"DiscsTurnedTenth", [] { return turnedDiscs(0.1, Place::Unit); }, Judged::Refused},
    {"DiscsTurnedHalfTinyFarOtherWay", [] { return turnedDiscs(0.5, Place::TinyFar); }, Judged::Refused, kOtherWay},
    // Each made before, its faces crossing: the upright along the grid's curve x = 1 keeps to
    // one side of each grid face; the tilted square crossing 2.3e-4 and 4.8e-6 beside the unit
    // square's sample line y = 0.5, or tilted 1e-4 rad passing 3e-5 through (20 times the
    // tolerance), and the bowl dipping 1e-3 through, stood within the samples' sag of 3.08e-6
    // and 3.4e-3 of the other's triangles.
    {"GridWithAnUprightAlongACurve", [] { return gridWithAnUpright(1.0, -0.5, 3.5, Place::Unit); }, Judged::Refused},
    {"GridWithAnUprightAlongACurveTinyFar", [] { return gridWithAnUpright(1.0, -0.5, 3.5, Place::TinyFar); },
     Judged::Refused},
    {"TiltedHundredthJustOffTheGrid", [] { return tiltedSquare(0.01, 0.0, Place::Unit, 0.50023); }, Judged::Refused},
    {"TiltedHalfJustOffTheGrid", [] { return tiltedSquare(0.5, 0.0, Place::Unit, 0.5000048); }, Judged::Refused},
    {"TiltedTenThousandthThrough", [] { return tiltedSquare(1e-4, 0.0, Place::Unit); }, Judged::Refused},
    {"BowlLoweredAThousandth", [] { return bowlOnASquare(1e-3, Place::Unit); }, Judged::Refused},
    // Resting, within the tolerance, as the crossings above do not.
    {"TiltedTenThousandthResting", [] { return restingTiltedSquare(1e-4, Place::Unit); }, Judged::Made},
    {"BowlDippingWithinTheTolerance", [] { return bowlOnASquare(5e-7, Place::Unit); }, Judged::Made},
    {"GridWithAnUprightStandingOnAFaceTinyFar", [] { return gridWithAnUpright(1.43, 1.2, 1.8, Place::TinyFar, 0.0); },
     Judged::Made},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt92, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

} // namespace
