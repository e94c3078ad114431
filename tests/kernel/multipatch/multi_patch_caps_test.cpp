// G2 multi-patch surfaces over the nets of prisms of 3 to 8 sides laid round ellipsoids from their
// centres (every edge a plane section through the centre), their caps over the tips of long
// ellipsoids enclosing more than 3π/2 of the sheet's curvature, so that the caps' loops turn by
// less than a quarter turn; and bands of the same quads whose rims are the circles the band is
// cut off by, round a sphere, a cylinder and a cone, which leave holes. At 1e-4 far out, 1 and
// 1e5, and drawn the other way. A net is made round the whole ellipsoid, every face of it, or
// refused naming the figure missed, never made with its caps left out; a band is made as its own
// faces, covering the band's area and no cap.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::ellipsoidArea;
using tolvane_test::GridPlace;
using tolvane_test::onSphere;
using tolvane_test::stretchedArc;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;

// The net of the prism of `sides` sides whose corners stand at the latitudes ±`up` of the unit
// sphere, laid on it from its centre and stretched along the axes: its side quads and two caps of
// `sides` sides about the z axis, every edge a great arc's image.
HuntNetwork prismNet(int sides, double up, const Eigen::Vector3d& axes, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "net of the prism of " << sides << " sides to latitude " << up << " on the ellipsoid of axes "
         << axes.transpose();
    const auto node = [sides](int rim, int k) { return rim * sides + k % sides + 1; };
    const auto corner = [sides, up](int rim, int k) { return onSphere(2 * kPi * k / sides, rim == 0 ? up : -up); };
    for (int k = 0; k < sides; ++k) {
        for (int rim = 0; rim < 2; ++rim)
            network.curves.push_back(
                stretchedArc(corner(rim, k), corner(rim, k + 1), axes, node(rim, k), node(rim, k + 1)));
        network.curves.push_back(stretchedArc(corner(0, k), corner(1, k), axes, node(0, k), node(1, k)));
    }
    return tolvane_test::placedOnEllipsoid(std::move(network), sides + 2, axes, placed, name);
}

// Drawn as `drawing` says, made, measured over 10 × 10 cells of every patch with its seams' jets
// extrapolated, and printed; where made, with its own faces, covering `truth_area` to 1 % (caps
// left out or added fall far outside), on the surface within 3e-3 of the size and 0.08 rad of its
// normal and its seams closed; where refused, only where `may_refuse`, naming the figure missed.
void expectWholeOrRefused(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing,
                          double truth_area, bool may_refuse)
{
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, seed, kGrid, drawing,
                                                                   tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code != 0) {
        EXPECT_TRUE(may_refuse) << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    const double area = tolvane::test_support::madeArea(m.measure, kGrid);
    std::printf("area %.6g of %.6g\n", area, truth_area);
    EXPECT_NEAR(area, truth_area, 1e-2 * truth_area) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(network));
}

const HuntDrawing kOtherWay = {.other_way = true};

// The latitude of a cube's corners: the prism of 4 sides there is the cube.
const double kCubeCorner = std::atan(1 / std::sqrt(2.0));

struct NetCase {
    const char* name;
    int sides;
    double up;
    Eigen::Vector3d axes;
    GridPlace place = GridPlace::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const NetCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchCapsOfNets : public tolvane_test::RegistryTest, public testing::WithParamInterface<NetCase> {};

TEST_P(MultiPatchCapsOfNets, AreMadeRoundTheWholeEllipsoidOrRefusedNamingTheFigure)
{
    const NetCase& c = GetParam();
    const HuntNetwork n = prismNet(c.sides, c.up, c.axes, tolvane_test::gridPlacement(c.place, 790000, {0.3, -0.8, 0.5}));
    SCOPED_TRACE(n.name.substr(0, 300));
    expectWholeOrRefused(n, 790001, c.drawing, ellipsoidArea(c.axes), true);
}

const Eigen::Vector3d kLongBy2(1.0, 1.0, 2.0);
const Eigen::Vector3d kLongBy4(1.0, 1.0, 4.0);
const Eigen::Vector3d kLongBy10(1.0, 1.0, 10.0);
const Eigen::Vector3d kTriaxial(1.0, 2.0, 4.0);

// Each holds. Made with every face: the cube round the sphere 1.9e-5 of the size and 5.3e-4 rad
// off, round 1 : 1 : 2 7.3e-16, the prism of 5 sides there 2.5e-15, of 6 at 1e-4 far out 1.2e-12
// and 1.5e-7 rad, of 8 8.4e-5 and 3.8e-3 rad, and of 6 round 1 : 2 : 4 drawn the other way 9.0e-15
// and 1.2e-7 rad. Refused naming a side's turn within the surface where a face wraps round more
// than a right angle from its mean normal, 0.37 to 1.77 rad (the cube round 1 : 1 : 4 and
// 1 : 1 : 10 0.917 and 1.29): the nets of 3 to 8 sides round 1 : 1 : 4, 1 : 1 : 10 and 1 : 2 : 4,
// but 6 round 1 : 2 : 4. Their caps turning by less than a quarter turn, the nets round the long
// ellipsoids were made as their bands alone, nothing refused; with the caps read as faces, those
// of 5 to 8 sides, unheld, were made 0.023 to 0.175 of the size and 0.32 to 0.72 rad off as sound,
// and so was the prism of 8 sides round 1 : 2 : 4, whose caps were faces before, 0.0261 and 0.262.
// The prism of 3 sides round 1 : 1 : 2 is made with its 5 faces, no cell turned (2 once).
const NetCase kNetCases[] = {
    {"Cube", 4, kCubeCorner, {1.0, 1.0, 1.0}},
    {"CubeLongBy2", 4, kCubeCorner, kLongBy2},
    {"CubeLongBy4", 4, kCubeCorner, kLongBy4},
    {"CubeLongBy10", 4, kCubeCorner, kLongBy10},
    {"CubeTriaxial", 4, kCubeCorner, kTriaxial},
    {"CubeLongBy4TinyFarOtherWay", 4, kCubeCorner, kLongBy4, GridPlace::TinyFar, kOtherWay},
    {"CubeLongBy10Huge", 4, kCubeCorner, kLongBy10, GridPlace::Huge},
    {"Prism3LongBy2", 3, 0.5, kLongBy2},
    {"Prism3LongBy4", 3, 0.5, kLongBy4},
    {"Prism3LongBy10OtherWay", 3, 0.5, kLongBy10, GridPlace::Unit, kOtherWay},
    {"Prism3Triaxial", 3, 0.5, kTriaxial},
    {"Prism5LongBy2", 5, 0.5, kLongBy2},
    {"Prism5LongBy4Huge", 5, 0.5, kLongBy4, GridPlace::Huge},
    {"Prism5LongBy10", 5, 0.5, kLongBy10},
    {"Prism5Triaxial", 5, 0.5, kTriaxial},
    {"Prism6LongBy2TinyFar", 6, 0.6, kLongBy2, GridPlace::TinyFar},
    {"Prism6LongBy4", 6, 0.6, kLongBy4},
    {"Prism6LongBy10", 6, 0.6, kLongBy10},
    {"Prism6TriaxialOtherWay", 6, 0.6, kTriaxial, GridPlace::Unit, kOtherWay},
    {"Prism8LongBy2", 8, 0.6, kLongBy2},
    {"Prism8LongBy4", 8, 0.6, kLongBy4},
    {"Prism8LongBy10HugeOtherWay", 8, 0.6, kLongBy10, GridPlace::Huge, kOtherWay},
    {"Prism8Triaxial", 8, 0.6, kTriaxial},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchCapsOfNets, testing::ValuesIn(kNetCases), tolvane_test::caseName<NetCase>);

// A band of `columns` quads round a surface of revolution about the z axis between two circles of
// it, through the points `rim(k, 0)` and `rim(k, 1)` at longitude 2πk / columns: each rim drawn as
// arcs of its circle about its centre on the axis, the quads' other sides as `ruling` draws them.
HuntNetwork ringedBand(const std::string& surface, int columns, const std::function<Eigen::Vector3d(int, int)>& rim,
                       const std::function<HuntCurve(const Eigen::Vector3d&, const Eigen::Vector3d&, int, int)>& ruling,
                       const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "band of " << columns << " quads round " << surface;
    const auto node = [columns](int side, int k) { return side * columns + k % columns + 1; };
    for (int k = 0; k < columns; ++k) {
        for (int side = 0; side < 2; ++side) {
            const Eigen::Vector3d at = rim(k, side);
            network.curves.push_back(tolvane::test_support::huntArc(Eigen::Vector3d(0.0, 0.0, at.z()), at,
                                                                    rim(k + 1, side), node(side, k), node(side, k + 1)));
        }
        network.curves.push_back(ruling(rim(k, 0), rim(k, 1), node(0, k), node(1, k)));
    }
    network.faces = columns;
    tolvane::test_support::placeHuntNetwork(network, placed, name);
    return network;
}

HuntCurve greatArc(const Eigen::Vector3d& a, const Eigen::Vector3d& b, int start, int end)
{
    return tolvane::test_support::huntArc(Eigen::Vector3d::Zero(), a, b, start, end);
}

// The band round the unit sphere between the latitudes ±`up`, its other sides meridians; the
// caps beyond ±`up` left holes. Its area 4π sin `up`.
HuntNetwork sphereBand(int columns, double up, const HuntPlacement& placed)
{
    HuntNetwork network = ringedBand(
        "the unit sphere to latitude " + std::to_string(up), columns,
        [=](int k, int side) { return onSphere(2 * kPi * k / columns, side == 0 ? up : -up); }, greatArc, placed);
    tolvane_test::setEllipsoidTruth(network, Eigen::Vector3d(1.0, 1.0, 1.0));
    return network;
}

// The band round the surface over (u, v) between v = `v0` and `v1`, its other sides its rulings.
HuntNetwork ruledBand(const tolvane::test_support::CarriedSurface& surface, int columns, double v0, double v1,
                      const HuntPlacement& placed)
{
    HuntNetwork network = ringedBand(
        surface.name, columns,
        [&](int k, int side) { return surface.point(Eigen::Vector2d(2 * kPi * k / columns, side == 0 ? v1 : v0)); },
        tolvane::test_support::huntLine, placed);
    tolvane::test_support::setCarriedTruth(network, surface);
    return network;
}

struct BandCase {
    const char* name;
    std::function<HuntNetwork(const HuntPlacement&)> network;
    double area;
    GridPlace place = GridPlace::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchCapsBandsKeepTheirHoles : public tolvane_test::RegistryTest,
                                          public testing::WithParamInterface<BandCase> {};

TEST_P(MultiPatchCapsBandsKeepTheirHoles, AreMadeAsTheirOwnFacesOnly)
{
    const BandCase& c = GetParam();
    const HuntNetwork n = c.network(tolvane_test::gridPlacement(c.place, 790100, {-0.6, 0.2, 0.7}));
    SCOPED_TRACE(n.name.substr(0, 300));
    expectWholeOrRefused(n, 790101, c.drawing, c.area, false);
}

auto sphereTo(int columns, double up)
{
    return [=](const HuntPlacement& placed) { return sphereBand(columns, up, placed); };
}
auto cylinderBand(int columns)
{
    return [=](const HuntPlacement& placed) {
        return ruledBand(tolvane::test_support::unitCylinder(), columns, 0.0, 1.0, placed);
    };
}
auto coneBand(int columns, double k)
{
    return [=](const HuntPlacement& placed) {
        return ruledBand(tolvane::test_support::cone(k), columns, 1.0, 1.5, placed);
    };
}
// The cone z = k ρ between ρ = 1 and 1.5.
double coneArea(double k) { return kPi * (1.5 * 1.5 - 1.0) * std::hypot(1.0, k); }

const double kThirty = kPi / 6;
const double kSixty = kPi / 3;

// Each holds, made with the band's own faces only and covering its area to 0.7 %: round the
// sphere 2.3e-8 to 2.1e-5 of the size and 2.8e-4 rad off at most, round the cylinder 1.1e-14 and
// the cone 7.5e-14.
const BandCase kBandCases[] = {
    {"SphereTo30", sphereTo(6, kThirty), 4 * kPi * std::sin(kThirty)},
    {"SphereTo30OtherWay", sphereTo(4, kThirty), 4 * kPi * std::sin(kThirty), GridPlace::Unit, kOtherWay},
    {"SphereTo60", sphereTo(6, kSixty), 4 * kPi * std::sin(kSixty)},
    {"SphereTo60TinyFar", sphereTo(8, kSixty), 4 * kPi * std::sin(kSixty), GridPlace::TinyFar},
    {"SphereTo60HugeOtherWay", sphereTo(5, kSixty), 4 * kPi * std::sin(kSixty), GridPlace::Huge, kOtherWay},
    {"Cylinder", cylinderBand(6), 2 * kPi},
    {"CylinderHugeOtherWay", cylinderBand(8), 2 * kPi, GridPlace::Huge, kOtherWay},
    {"Cone", coneBand(8, 1.0), coneArea(1.0)},
    {"ConeTinyFarOtherWay", coneBand(8, 1.0), coneArea(1.0), GridPlace::TinyFar, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchCapsBandsKeepTheirHoles, testing::ValuesIn(kBandCases),
                         tolvane_test::caseName<BandCase>);

} // namespace
