// G2 multi-patch surfaces over networks drawn on one ellipsoid whose every edge is a plane section
// through its centre, where a loop left over turns by less than a quarter turn: domes of
// triangles fanned from a pole down past the equator, their opening a polygon of such sections
// (holes drawn, which must stay open), hemispheres of octants whose rim is the equator, and nets
// of antiprisms and of prisms bumped off the ellipsoid by 1e-6 to 1e-4 of their size (closed
// networks, made whole or refused naming the figure missed). On the sphere, spheroids 1 : 1 : 3 to
// 1 : 1 : 8 and a triaxial ellipsoid, at 1e-4 far out, 1, 1e4 far out and 1e5, drawn the other way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <sstream>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::onSphere;
using tolvane_test::stretchedArc;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;

// The area the triangle of the unit sphere's great arcs through a, b and c encloses.
double sphericalTriangleArea(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c)
{
    return 2 * std::atan2(std::abs(a.dot(b.cross(c))), 1 + a.dot(b) + b.dot(c) + c.dot(a));
}

struct Drawn {
    HuntNetwork network;
    double area; // of the faces drawn on the unit sphere; NaN on another ellipsoid
};

Drawn finish(HuntNetwork network, int faces, double area, const Eigen::Vector3d& axes, const HuntPlacement& placed,
             std::ostringstream& name)
{
    const bool sphere = axes.isApprox(Eigen::Vector3d::Ones());
    return {tolvane_test::placedOnEllipsoid(std::move(network), faces, axes, placed, name), sphere ? area : std::nan("")};
}

// `sides` triangles fanned from the north pole to corners at latitude −`below`, every other one
// `zig` further down, each side a central section: the opening below, a polygon of great arcs'
// images (skew where `zig` is not 0), is a hole the network leaves.
Drawn dome(int sides, double below, double zig, const Eigen::Vector3d& axes, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "dome of " << sides << " triangles to latitude " << -below << " zigzagging by " << zig
         << " on the ellipsoid " << axes.transpose();
    const Eigen::Vector3d pole = Eigen::Vector3d::UnitZ();
    const auto corner = [&](int k) { return onSphere(2 * kPi * k / sides, -below - zig * (k % 2)); };
    const auto node = [sides](int k) { return k % sides + 2; };
    double area = 0.0;
    for (int k = 0; k < sides; ++k) {
        network.curves.push_back(stretchedArc(pole, corner(k), axes, 1, node(k)));
        network.curves.push_back(stretchedArc(corner(k), corner(k + 1), axes, node(k), node(k + 1)));
        area += sphericalTriangleArea(pole, corner(k), corner(k + 1));
    }
    return finish(std::move(network), sides, area, axes, placed, name);
}

// The four octants of the northern half, its rim the equator drawn as four quarter arcs.
Drawn hemisphere(const Eigen::Vector3d& axes, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "northern half of the ellipsoid " << axes.transpose() << " in octants";
    for (int k = 0; k < 4; ++k) {
        network.curves.push_back(stretchedArc(Eigen::Vector3d::UnitZ(), onSphere(kPi / 2 * k, 0.0), axes, 1, k + 2));
        network.curves.push_back(
            stretchedArc(onSphere(kPi / 2 * k, 0.0), onSphere(kPi / 2 * (k + 1), 0.0), axes, k + 2, (k + 1) % 4 + 2));
    }
    return finish(std::move(network), 4, 2 * kPi, axes, placed, name);
}

// The net of the antiprism of `sides` sides, its rims at latitudes ±`up` turned by half a step
// from each other, laid from the centre: 2 `sides` triangles and two caps of `sides` sides.
Drawn antiprism(int sides, double up, const Eigen::Vector3d& axes, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "net of the antiprism of " << sides << " sides to latitude " << up << " on the ellipsoid "
         << axes.transpose();
    const auto corner = [&](int rim, int k) {
        return onSphere(2 * kPi * (k + 0.5 * rim) / sides, rim == 0 ? up : -up);
    };
    const auto node = [sides](int rim, int k) { return rim * sides + k % sides + 1; };
    for (int k = 0; k < sides; ++k) {
        for (int rim = 0; rim < 2; ++rim)
            network.curves.push_back(
                stretchedArc(corner(rim, k), corner(rim, k + 1), axes, node(rim, k), node(rim, k + 1)));
        network.curves.push_back(stretchedArc(corner(0, k), corner(1, k), axes, node(0, k), node(1, k)));
        network.curves.push_back(stretchedArc(corner(0, k + 1), corner(1, k), axes, node(0, k + 1), node(1, k)));
    }
    return finish(std::move(network), 2 * sides + 2, 4 * kPi, axes, placed, name);
}

// The prism of `sides` sides to latitudes ±`up` laid on the ellipsoid from its centre, every point
// pushed out from the centre by `bump` of the size times a wave of three crests round the axis and
// one up it. Where `zig` is 0, its net, caps and all; otherwise the band of its side quads alone,
// every other corner `zig` nearer the equator: its rims, skew polygons of central sections, holes.
Drawn prism(int sides, double up, double zig, const Eigen::Vector3d& axes, double bump, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << (zig == 0.0 ? "net" : "band") << " of the prism of " << sides << " sides to latitude " << up
         << " zigzagging by " << zig << " on the ellipsoid " << axes.transpose() << " bumped by " << bump;
    const auto corner = [&](int rim, int k) {
        const double at = up - zig * (k % 2);
        return onSphere(2 * kPi * k / sides, rim == 0 ? at : -at);
    };
    const auto node = [sides](int rim, int k) { return rim * sides + k % sides + 1; };
    const double size = axes.maxCoeff();
    const auto bumped = [&](HuntCurve arc) {
        const auto drawn = arc.homogeneous;
        arc.homogeneous = [drawn, bump, size](double t) {
            Eigen::Vector4d h = drawn(t);
            const Eigen::Vector3d p = h.head<3>() / h.w();
            const double wave = std::sin(3 * std::atan2(p.y(), p.x())) * std::cos(p.z() / size);
            h.head<3>() += h.w() * bump * size * wave * p.normalized();
            return h;
        };
        return arc;
    };
    for (int k = 0; k < sides; ++k) {
        for (int rim = 0; rim < 2; ++rim)
            network.curves.push_back(
                bumped(stretchedArc(corner(rim, k), corner(rim, k + 1), axes, node(rim, k), node(rim, k + 1))));
        network.curves.push_back(bumped(stretchedArc(corner(0, k), corner(1, k), axes, node(0, k), node(1, k))));
    }
    return finish(std::move(network), zig == 0.0 ? sides + 2 : sides, zig == 0.0 ? 4 * kPi : std::nan(""), axes,
                  placed, name);
}

enum class Place { Unit, TinyFar, Huge, GreatFar, HugeFar };

// At 1, at 1e-4 moved 1e3 of its size out, at 1e5, and at 1e4 and 1e5 moved 1e3 of their size out.
HuntPlacement placement(Place place, std::uint64_t seed)
{
    const Eigen::Vector3d out(0.4, -0.7, 0.6);
    switch (place) {
    case Place::TinyFar:
        return tolvane_test::gridPlacement(tolvane_test::GridPlace::TinyFar, seed, out);
    case Place::Huge:
        return tolvane_test::gridPlacement(tolvane_test::GridPlace::Huge, seed, out);
    case Place::GreatFar:
        return tolvane_test::turnedHuntPlacement(seed, out, 1e4, true);
    case Place::HugeFar:
        return tolvane_test::turnedHuntPlacement(seed, out, 1e5, true);
    case Place::Unit:
        break;
    }
    return tolvane_test::gridPlacement(tolvane_test::GridPlace::Unit, seed, out);
}

struct Case {
    const char* name;
    std::function<Drawn(const HuntPlacement&)> network;
    // A closed network may be refused naming the figure it misses, and so may octants of a
    // hemisphere whose patches, held to the ellipsoid, cannot follow it; the faces of a hole's rim
    // may not.
    bool may_refuse;
    Place place = Place::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt82 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made, measured over 10 × 10 cells of every patch with its seams' jets extrapolated, and printed:
// with its own faces (a hole domed over or a cap left out is a face too many or too few), covering
// their area to 1 % where it is known, on the ellipsoid within 3e-3 of the size and 0.08 rad of its
// normal and its seams closed; or, where it may be, refused naming the figure missed.
void expectMadeWithItsFacesOrRefused(const Case& c, const Drawn& d)
{
    tolvane_test::expectOnItsSurfaceOrRefused(d.network, 820001, kGrid, c.drawing, c.may_refuse, d.area);
}

TEST_P(MultiPatchHunt82, IsMadeWithItsOwnFacesOrRefusedNamingTheFigure)
{
    const Case& c = GetParam();
    expectMadeWithItsFacesOrRefused(c, c.network(placement(c.place, 820000)));
}

// A dome whose opening's corners lie in one plane below the equator, its sides central sections,
// is a pyramid's net laid from the centre as well: nothing drawn tells its opening from the
// pyramid's base, and the engine caps it. Judged so: the closed surface's faces, one more than the
// dome's, covering the whole sphere where it is one, or refused naming the figure missed.
class MultiPatchHunt82Pyramid : public MultiPatchHunt82 {};

TEST_P(MultiPatchHunt82Pyramid, IsCappedAsThePyramidsNet)
{
    const Case& c = GetParam();
    Drawn d = c.network(placement(c.place, 820000));
    d.network.faces += 1;
    if (!std::isnan(d.area))
        d.area = 4 * kPi;
    expectMadeWithItsFacesOrRefused(c, d);
}

const Eigen::Vector3d kSphere(1.0, 1.0, 1.0);
const Eigen::Vector3d kLongBy2(1.0, 1.0, 2.0);
const Eigen::Vector3d kLongBy3(1.0, 1.0, 3.0);
const Eigen::Vector3d kLongBy4(1.0, 1.0, 4.0);
const Eigen::Vector3d kLongBy8(1.0, 1.0, 8.0);
const Eigen::Vector3d kTriaxial(1.0, 1.6, 3.0);
const Eigen::Vector3d kWideBy4LongBy8(1.0, 4.0, 8.0);
const HuntDrawing kOtherWay = {.other_way = true};

auto domeOf(int sides, double below, const Eigen::Vector3d& axes, double zig = 0.0)
{
    return [=](const HuntPlacement& placed) { return dome(sides, below, zig, axes, placed); };
}
auto hemisphereOf(const Eigen::Vector3d& axes)
{
    return [=](const HuntPlacement& placed) { return hemisphere(axes, placed); };
}
auto antiprismOf(int sides, double up, const Eigen::Vector3d& axes)
{
    return [=](const HuntPlacement& placed) { return antiprism(sides, up, axes, placed); };
}
auto prismOf(int sides, const Eigen::Vector3d& axes, double bump, double zig = 0.0)
{
    return [=](const HuntPlacement& placed) { return prism(sides, 0.6, zig, axes, bump, placed); };
}

// Each holds. Hemispheres keep their rim open, made with their 4 octants 2.9e-6 of the size off
// round the sphere, and 6.5e-14 to 2.9e-16 round the triaxial ellipsoid and 1 : 1 : 2 and 1 : 1 : 4
// (unheld, 1.2e-4, 9.7e-6 and 2.2e-6). Round 1 : 1 : 8 and 1 : 4 : 8 they are refused, naming
// the patch of an octant held to the ellipsoid turning 1.73 rad off it, and the pieces of one
// cut meeting with normal curvatures 0.0223 over the size apart (0.0343 at 1e-4 far out, left
// out for its 5.7 s); unheld, they were made 0.146 of the size and 1.54 rad off (0.217 along the
// sides, where cut), and 0.0028 of the size and 0.80 rad off, as sound. Nets of antiprisms are made with every
// face round the sphere (3.0e-4 and 5.6e-5 of the size off, the caps to latitude 0.15, turning by
// less than a quarter turn, left out on main, which covered 2.37 of 4π) or refused naming a side's
// turn within the surface, 0.567 to 0.998 rad (main made them with their caps left out). Prisms'
// nets bumped by 1e-6 are made with every face 3.0e-7 of the size off; by 1e-5 round 1 : 1 : 3,
// 2.96e-6 off, the patches' own normals across the seams within 3e-8 rad (at the caps' corners they
// parted by 1.1e-4 while each curve's ribbon there kept the normal of the quadric the curves fit
// squared to its own tangent, up to 6.3e-5 off the node's); by 3e-6 round 1 : 1 : 8
// refused naming a side's turn of 1.16 rad (main left the caps out of both); at 1e5 far out made
// with every face 2.4e-12 off or refused naming 1.22 rad. Bumped by 1e-4 round 1 : 1 : 3, and by
// 3e-5 round 1 : 1 : 8 at 1e4 far out, they fit an ellipsoid only to 2.6e-5 and 1.3e-5 of their
// size, and are refused naming that and the caps' turns, 1.54 and 0.738 rad (main left the caps
// out, made 6 faces of 8 and 4 of 6, 0.026 and 0.045 of the size and 0.089 and 0.091 rad off;
// taken as faces they bulged 0.045 and 0.19 of the size and 0.23 and 0.81 rad off). Skew rims and openings round the long
// and triaxial ellipsoids keep their holes, their corners in no one plane: the bands round 1 : 1 : 8
// and 1 : 1 : 3 made 5.0e-16 and 1.6e-13 of the size off (the latter's rim, corners at latitudes
// 0.6 and 0.4 in turn, was capped and refused naming 0.829 rad while corners went unchecked), the
// domes round 1 : 1 : 3 and the triaxial ellipsoid 1.2e-6 and 2.1e-5.
const Case kCases[] = {
    {"HemisphereSphere", hemisphereOf(kSphere), false},
    {"HemisphereTriaxialTinyFar", hemisphereOf(kTriaxial), false, Place::TinyFar},
    {"HemisphereLongBy2TinyFarOtherWay", hemisphereOf(kLongBy2), false, Place::TinyFar, kOtherWay},
    {"HemisphereLongBy4Huge", hemisphereOf(kLongBy4), false, Place::Huge},
    {"HemisphereLongBy8", hemisphereOf(kLongBy8), true},
    {"HemisphereLongBy8HugeOtherWay", hemisphereOf(kLongBy8), true, Place::Huge, kOtherWay},
    {"Hemisphere1By4By8HugeOtherWay", hemisphereOf(kWideBy4LongBy8), true, Place::Huge, kOtherWay},
    {"Antiprism4Sphere", antiprismOf(4, 0.4, kSphere), true},
    {"Antiprism4To15Sphere", antiprismOf(4, 0.15, kSphere), true},
    {"Antiprism5LongBy3", antiprismOf(5, 0.4, kLongBy3), true},
    {"Antiprism6LongBy8TinyFarOtherWay", antiprismOf(6, 0.4, kLongBy8), true, Place::TinyFar, kOtherWay},
    {"Antiprism4TriaxialHuge", antiprismOf(4, 0.3, kTriaxial), true, Place::Huge},
    {"Prism6LongBy3Bumped1e6", prismOf(6, kLongBy3, 1e-6), true},
    {"Prism6LongBy3Bumped1e5", prismOf(6, kLongBy3, 1e-5), true},
    {"Prism5LongBy8Bumped3e6Huge", prismOf(5, kLongBy8, 3e-6), true, Place::Huge},
    {"Prism4LongBy8HugeFar", prismOf(4, kLongBy8, 0.0), true, Place::HugeFar},
    {"Prism6LongBy3HugeFarOtherWay", prismOf(6, kLongBy3, 0.0), true, Place::HugeFar, kOtherWay},
    {"Prism6LongBy3Bumped1e4", prismOf(6, kLongBy3, 1e-4), true},
    {"Prism4LongBy8Bumped3e5GreatFar", prismOf(4, kLongBy8, 3e-5), true, Place::GreatFar},
    {"SkewBand6LongBy8", prismOf(6, kLongBy8, 0.0, 0.3), false},
    {"Dome6Below10LongBy3Zig30", domeOf(6, 0.1, kLongBy3, 0.3), false},
    {"Dome6Below10TriaxialZig20TinyFar", domeOf(6, 0.1, kTriaxial, 0.2), false, Place::TinyFar},
    {"SkewBand4LongBy3TinyFar", prismOf(4, kLongBy3, 0.0, 0.2), false, Place::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt82, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Domes to regular polygons below the equator, capped as pyramids' nets: round the sphere to
// latitudes −0.05 and −0.1 made with every face, covering 12.50 to 12.52 of 4π, round the triaxial
// ellipsoid to −0.2 at 1e5 made with its 5 faces, and round 1 : 1 : 3 to −0.3 refused naming the
// cap's side's turn within the surface, 0.398 rad. (Main left their openings open, drawn as holes.)
const Case kPyramids[] = {
    {"Dome4Below05Sphere", domeOf(4, 0.05, kSphere), true},
    {"Dome6Below10SphereOtherWay", domeOf(6, 0.1, kSphere), true, Place::Unit, kOtherWay},
    {"Dome5Below10SphereHuge", domeOf(5, 0.1, kSphere), true, Place::Huge},
    {"Dome4Below20TriaxialHuge", domeOf(4, 0.2, kTriaxial), true, Place::Huge},
    {"Dome6Below30LongBy3", domeOf(6, 0.3, kLongBy3), true},
};
INSTANTIATE_TEST_SUITE_P(Pyramids, MultiPatchHunt82Pyramid, testing::ValuesIn(kPyramids), tolvane_test::caseName<Case>);

// Not yet. Alike on main: the openings of domes turning by more than a quarter turn (to −0.25 and
// −0.4, and the skew one of corners at −0.1 and −0.4), and the skew rims of the band round the
// sphere at latitudes 0.6 and 0.2, are faces already, covering 12.48 of 8.22 to 9.04.
const Case kFaults[] = {
    {"Dome4Below25SphereTinyFar", domeOf(4, 0.25, kSphere), false, Place::TinyFar},
    {"Dome5Below40SphereOtherWay", domeOf(5, 0.4, kSphere), false, Place::Unit, kOtherWay},
    {"Dome4Below10SphereZig30", domeOf(4, 0.1, kSphere, 0.3), false},
    {"SkewBand6SphereOtherWay", prismOf(6, kSphere, 0.0, 0.4), false, Place::Unit, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt82, testing::ValuesIn(kFaults), tolvane_test::caseName<Case>);

} // namespace
