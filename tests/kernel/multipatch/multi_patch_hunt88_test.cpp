// G2 multi-patch surfaces over open networks of triangles with sides of their own on a quadric:
// pieces of pole fans (a few sectors of a dome, their rim and outer meridians open), zones of
// quads under a fan of triangles round the pole (open along the equator), lone octants, the same
// bumped off the ellipsoid by 1e-6 to 1e-4 of their size, and fans on an elliptic paraboloid,
// whose every side is a vertical section, and on a hyperboloid of two sheets. On the sphere,
// spheroids 1 : 1 : 1/3 to 1 : 1 : 6 and triaxial ellipsoids, at 1, 1e-4 far out, 1e5 and 1e5
// far out, drawn the other way and unevenly.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/nearly_ellipsoid_sheets.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;

// The arc about `centre` of the unit sphere's section through a and b stretched along the axes and
// pushed out from the origin by `bump` of the size times a wave of three crests round the axis and
// one up it: the ellipsoid's plane section, a rational quadratic, where `bump` is 0; drawn in its
// degree still, a conic through the bumped points otherwise.
HuntCurve sectionArc(const Eigen::Vector3d& centre, const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                     const Eigen::Vector3d& axes, double bump, int start, int end)
{
    HuntCurve arc = tolvane::test_support::huntArc(centre, a, b, start, end);
    const auto round = arc.homogeneous;
    const double size = axes.maxCoeff();
    arc.homogeneous = [round, axes, bump, size](double t) {
        Eigen::Vector4d h = round(t);
        h.head<3>() = h.head<3>().cwiseProduct(axes);
        if (bump != 0.0) {
            const Eigen::Vector3d p = h.head<3>() / h.w();
            const double wave = std::sin(3 * std::atan2(p.y(), p.x())) * std::cos(p.z() / size);
            h.head<3>() += h.w() * bump * size * wave * p.normalized();
        }
        return h;
    };
    return arc;
}

// The area the triangle of the unit sphere's great arcs through a, b and c encloses.
double sphericalTriangleArea(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c)
{
    return 2 * std::atan2(std::abs(a.dot(b.cross(c))), 1 + a.dot(b) + b.dot(c) + c.dot(a));
}

struct Drawn {
    HuntNetwork network;
    double area; // of the faces drawn, where known; NaN otherwise
};

Drawn finish(HuntNetwork network, int faces, double area, const HuntPlacement& placed, std::ostringstream& name)
{
    network.faces = faces;
    tolvane::test_support::placeHuntNetwork(network, placed, name);
    return {std::move(network), area};
}

Drawn onEllipsoid(HuntNetwork network, int faces, double sphere_area, const Eigen::Vector3d& axes, double bump,
                  const HuntPlacement& placed, std::ostringstream& name)
{
    tolvane_test::setEllipsoidTruth(network, axes);
    const bool sphere = axes.isApprox(Eigen::Vector3d::Ones()) && bump == 0.0;
    return finish(std::move(network), faces, sphere ? sphere_area : std::nan(""), placed, name);
}

// `count` of the `sectors` triangles fanned from the north pole to corners at latitude `up`, each
// side a central section: their rim, and the meridians at either end where they do not close round.
Drawn fanPiece(int sectors, int count, double up, const Eigen::Vector3d& axes, double bump,
               const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << count << " of " << sectors << " triangles fanned from the pole to latitude " << up << " on the ellipsoid "
         << axes.transpose() << " bumped by " << bump;
    const Eigen::Vector3d pole = Eigen::Vector3d::UnitZ();
    const auto corner = [&](int k) { return tolvane_test::onSphere(2 * kPi * k / sectors, up); };
    const auto node = [&](int k) { return k % sectors + 2; };
    const Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    double area = 0.0;
    for (int k = 0; k <= count; ++k) {
        if (k < sectors)
            network.curves.push_back(sectionArc(centre, pole, corner(k), axes, bump, 1, node(k)));
        if (k < count) {
            network.curves.push_back(sectionArc(centre, corner(k), corner(k + 1), axes, bump, node(k), node(k + 1)));
            area += sphericalTriangleArea(pole, corner(k), corner(k + 1));
        }
    }
    return onEllipsoid(std::move(network), count, area, axes, bump, placed, name);
}

// `count` of `sectors` sectors of the northern half: quads from the equator up to the latitude
// `up`, its circle a plane section off the centre, and over them triangles to the pole.
Drawn zoneUnderFan(int sectors, int count, double up, const Eigen::Vector3d& axes, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << count << " of " << sectors << " sectors of quads to latitude " << up
         << " under triangles to the pole on the ellipsoid " << axes.transpose();
    const Eigen::Vector3d pole = Eigen::Vector3d::UnitZ();
    const Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    const Eigen::Vector3d circle_centre(0.0, 0.0, std::sin(up));
    const auto around = [&](int k) { return 2 * kPi * k / sectors; };
    const int closed = count == sectors ? 1 : 0;
    const auto node = [&](int row, int k) { return 2 + row * sectors + k % sectors; };
    for (int k = 0; k <= count - closed; ++k) {
        network.curves.push_back(sectionArc(centre, tolvane_test::onSphere(around(k), 0.0), tolvane_test::onSphere(around(k), up), axes, 0.0,
                                            node(0, k), node(1, k)));
        network.curves.push_back(sectionArc(centre, tolvane_test::onSphere(around(k), up), pole, axes, 0.0, node(1, k), 1));
    }
    for (int k = 0; k < count; ++k) {
        network.curves.push_back(sectionArc(centre, tolvane_test::onSphere(around(k), 0.0), tolvane_test::onSphere(around(k + 1), 0.0), axes,
                                            0.0, node(0, k), node(0, k + 1)));
        network.curves.push_back(sectionArc(circle_centre, tolvane_test::onSphere(around(k), up), tolvane_test::onSphere(around(k + 1), up),
                                            axes, 0.0, node(1, k), node(1, k + 1)));
    }
    return onEllipsoid(std::move(network), 2 * count, 2 * kPi * count / sectors, axes, 0.0, placed, name);
}

// The octant x, y, z ≥ 0 alone, its three sides quarter arcs of the principal sections.
Drawn loneOctant(const Eigen::Vector3d& axes, double bump, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "octant of the ellipsoid " << axes.transpose() << " bumped by " << bump;
    const Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    const Eigen::Vector3d x = Eigen::Vector3d::UnitX(), y = Eigen::Vector3d::UnitY(), z = Eigen::Vector3d::UnitZ();
    network.curves.push_back(sectionArc(centre, x, y, axes, bump, 1, 2));
    network.curves.push_back(sectionArc(centre, y, z, axes, bump, 2, 3));
    network.curves.push_back(sectionArc(centre, z, x, axes, bump, 3, 1));
    return onEllipsoid(std::move(network), 1, kPi / 2, axes, bump, placed, name);
}

// The section of z = (x / a)² + (y / b)² over the straight line from p to q: a parabola, drawn
// exactly as a quadratic.
HuntCurve paraboloidSection(const Eigen::Vector2d& p, const Eigen::Vector2d& q, const Eigen::Vector2d& axes,
                            int start, int end)
{
    return {[=](double t) {
                const Eigen::Vector2d xy = (1 - t) * p + t * q;
                return Eigen::Vector4d(xy.x(), xy.y(), xy.cwiseQuotient(axes).squaredNorm(), 1.0);
            },
            2, start, end, {}};
}

// `count` of `sectors` triangles fanned from the vertex of z = (x / a)² + (y / b)² to corners
// round the ellipse of its level `height`.
Drawn paraboloidFan(int sectors, int count, double height, const Eigen::Vector2d& axes, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << count << " of " << sectors << " triangles fanned from the vertex of the paraboloid " << axes.transpose()
         << " to height " << height;
    const auto corner = [&](int k) {
        const double around = 2 * kPi * k / sectors;
        return Eigen::Vector2d(std::sqrt(height) * axes.cwiseProduct(Eigen::Vector2d(std::cos(around), std::sin(around))));
    };
    const auto node = [&](int k) { return k % sectors + 2; };
    for (int k = 0; k <= count; ++k) {
        if (k < sectors)
            network.curves.push_back(paraboloidSection(Eigen::Vector2d::Zero(), corner(k), axes, 1, node(k)));
        if (k < count)
            network.curves.push_back(paraboloidSection(corner(k), corner(k + 1), axes, node(k), node(k + 1)));
    }
    const Eigen::Vector2d inverse_squares = axes.cwiseProduct(axes).cwiseInverse();
    network.off_surface = [inverse_squares](const Eigen::Vector3d& p) {
        const Eigen::Vector2d xy = p.head<2>();
        const Eigen::Vector3d gradient(2 * xy.x() * inverse_squares.x(), 2 * xy.y() * inverse_squares.y(), -1.0);
        return std::abs(xy.cwiseProduct(xy).dot(inverse_squares) - p.z()) / gradient.norm();
    };
    network.outward = [inverse_squares](const Eigen::Vector3d& p) {
        return Eigen::Vector3d(-2 * p.x() * inverse_squares.x(), -2 * p.y() * inverse_squares.y(), 1.0)
            .normalized()
            .eval();
    };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    return finish(std::move(network), count, std::nan(""), placed, name);
}

// The meridian of z² − x² − y² = 1 from its vertex to the point `reach` out along it, round the
// axis by `around`: a hyperbola, its tangents meeting at 1 up, weighted by cosh(reach / 2).
HuntCurve hyperboloidMeridian(double around, double reach, int start, int end)
{
    const Eigen::Vector3d out(std::cos(around), std::sin(around), 0.0);
    const Eigen::Vector4d h0(0.0, 0.0, 1.0, 1.0);
    const double w = std::cosh(reach / 2);
    Eigen::Vector4d h1;
    h1 << w * (std::tanh(reach / 2) * out + Eigen::Vector3d::UnitZ()), w;
    Eigen::Vector4d h2;
    h2 << std::sinh(reach) * out + std::cosh(reach) * Eigen::Vector3d::UnitZ(), 1.0;
    return {[=](double t) { return Eigen::Vector4d((1 - t) * (1 - t) * h0 + 2 * t * (1 - t) * h1 + t * t * h2); }, 2,
            start, end, {}};
}

// `count` of `sectors` triangles fanned from the vertex of the upper sheet of z² − x² − y² = 1 along
// its meridians `reach` out, their rim arcs of the circle there.
Drawn hyperboloidFan(int sectors, int count, double reach, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << count << " of " << sectors << " triangles fanned from the vertex of the hyperboloid of two sheets "
         << reach << " out";
    const auto around = [&](int k) { return 2 * kPi * k / sectors; };
    const auto corner = [&](int k) {
        return Eigen::Vector3d(std::sinh(reach) * std::cos(around(k)), std::sinh(reach) * std::sin(around(k)),
                               std::cosh(reach));
    };
    const auto node = [&](int k) { return k % sectors + 2; };
    for (int k = 0; k <= count; ++k) {
        if (k < sectors)
            network.curves.push_back(hyperboloidMeridian(around(k), reach, 1, node(k)));
        if (k < count)
            network.curves.push_back(tolvane::test_support::huntArc(std::cosh(reach) * Eigen::Vector3d::UnitZ(),
                                                                    corner(k), corner(k + 1), node(k), node(k + 1)));
    }
    network.off_surface = [](const Eigen::Vector3d& p) {
        return std::abs(p.head<2>().squaredNorm() - p.z() * p.z() + 1.0) / (2 * p.norm());
    };
    network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(-p.x(), -p.y(), p.z()).normalized().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    return finish(std::move(network), count, std::nan(""), placed, name);
}

using Place = tolvane_test::SheetPlace;

// At 1, at 1e-4 moved 1e3 of its size out, at 1e5, and at 1e5 moved 1e3 of its size out.
HuntPlacement placement(Place place, std::uint64_t seed)
{
    return tolvane_test::sheetPlacement(place, seed, {-0.3, 0.8, 0.5});
}

struct Case {
    const char* name;
    std::function<Drawn(const HuntPlacement&)> network;
    // Whether its patches, held to a long ellipsoid, may be refused naming the figure they miss.
    bool may_refuse;
    Place place = Place::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt88 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made, measured over 10 × 10 cells of every patch with its seams' jets extrapolated, and printed:
// with its own faces, covering their area to 1 % where it is known, on the sheet within 3e-3 of
// the size and 0.08 rad of its normal and its seams closed; or, where it may be, refused naming
// the figure missed.
TEST_P(MultiPatchHunt88, IsMadeOnTheSheetWithItsOwnFacesOrRefusedNamingTheFigure)
{
    const Case& c = GetParam();
    const Drawn d = c.network(placement(c.place, 880000));
    tolvane_test::expectOnItsSurfaceOrRefused(d.network, 880001, kGrid, c.drawing, c.may_refuse, d.area);
}

const Eigen::Vector3d kSphere(1.0, 1.0, 1.0);
const Eigen::Vector3d kLongBy2(1.0, 1.0, 2.0);
const Eigen::Vector3d kLongBy3(1.0, 1.0, 3.0);
const Eigen::Vector3d kLongBy6(1.0, 1.0, 6.0);
const Eigen::Vector3d kFlatBy3(1.0, 1.0, 1.0 / 3.0);
const Eigen::Vector3d kTriaxial(1.0, 1.4, 2.2);
const Eigen::Vector3d kTriaxialFlat(2.0, 1.3, 0.7);
const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUneven = {.uneven_speed = true};

auto fanPieceOf(int sectors, int count, double up, const Eigen::Vector3d& axes, double bump = 0.0)
{
    return [=](const HuntPlacement& placed) { return fanPiece(sectors, count, up, axes, bump, placed); };
}
auto zoneUnderFanOf(int sectors, int count, double up, const Eigen::Vector3d& axes)
{
    return [=](const HuntPlacement& placed) { return zoneUnderFan(sectors, count, up, axes, placed); };
}
auto loneOctantOf(const Eigen::Vector3d& axes, double bump = 0.0)
{
    return [=](const HuntPlacement& placed) { return loneOctant(axes, bump, placed); };
}
auto hyperboloidFanOf(int sectors, int count, double reach)
{
    return [=](const HuntPlacement& placed) { return hyperboloidFan(sectors, count, reach, placed); };
}
auto paraboloidFanOf(int sectors, int count, double height, const Eigen::Vector2d& axes)
{
    return [=](const HuntPlacement& placed) { return paraboloidFan(sectors, count, height, axes, placed); };
}

// Each holds. Pieces of fans and zones under fans are made with their own faces on the sphere,
// on 1 : 1 : 2, 1 : 1 : 1/3, 2 : 1.3 : 0.7 and 1 : 1.4 : 2.2 within 2.2e-16 to 9.3e-5 of the size
// (main made 2 of 4 triangles on 1 : 1.4 : 2.2 1.0e-4 off, 3 of 4 on 1 : 1 : 1/3 at 1e5 7.6e-3 and
// 0.106 rad off, the zone under the fan on 1 : 1 : 2 4.1e-3 and on 1 : 1 : 1/3 8.2e-3 off, the
// fan on 1 : 1 : 2 bumped by 1e-5 6.4e-3 and 0.071 rad off). On 1 : 1 : 3 and 1 : 1 : 6, drawn
// evenly or not, and on 1 : 1.4 : 2.2 bumped by 1e-5 (at 1e5 far out), they are refused naming the turn
// of a patch held to the quadric, 0.149 to 2.41 rad (main made them 0.0094 to 0.057 of the size
// and 0.147 to 1.34 rad off as sound). Lone octants are made on the sphere 4.9e-6 off, bumped
// by 1e-4 on 1 : 1 : 2 1.0e-4 off, on 1 : 1 : 1/3 at 1e5 1.9e-4 off, or refused naming their
// patch's turn off the quadric, 0.0101 to 0.0459 rad, alike on main (2 : 1.3 : 0.7 at 0.0138
// rad, sound though it is). Fans on paraboloids are made 1.2e-6 to 3.8e-4 of the size off, and on
// the hyperboloid of two sheets 3.8e-7 to 1.3e-5.
const Case kCases[] = {
    {"FanPiece6Of3To20Sphere", fanPieceOf(6, 3, 0.2, kSphere), false},
    {"FanPiece5Of2To0LongBy2OtherWay", fanPieceOf(5, 2, 0.0, kLongBy2), false, Place::Unit, kOtherWay},
    {"FanPiece6Of4To30TriaxialTinyFar", fanPieceOf(6, 4, 0.3, kTriaxial), false, Place::TinyFar},
    {"FanPiece4Of3To0FlatBy3Huge", fanPieceOf(4, 3, 0.0, kFlatBy3), false, Place::Huge},
    {"FanPiece8Of5To10LongBy3HugeFar", fanPieceOf(8, 5, 0.1, kLongBy3), true, Place::HugeFar},
    {"FanPiece6Of2To0LongBy6", fanPieceOf(6, 2, 0.0, kLongBy6), true},
    {"FanPiece6Of6To40Triaxial", fanPieceOf(6, 6, 0.4, kTriaxial), false},
    {"FanPiece4Of2To0TriaxialFlatUneven", fanPieceOf(4, 2, 0.0, kTriaxialFlat), true, Place::Unit, kUneven},
    {"FanPiece6Of3To20LongBy2Bumped1e5", fanPieceOf(6, 3, 0.2, kLongBy2, 1e-5), true},
    {"Zone4Of4To50Sphere", zoneUnderFanOf(4, 4, 0.5, kSphere), false},
    {"Zone4Of2To50LongBy2OtherWay", zoneUnderFanOf(4, 2, 0.5, kLongBy2), false, Place::Unit, kOtherWay},
    {"Zone6Of3To40TriaxialHuge", zoneUnderFanOf(6, 3, 0.4, kTriaxial), false, Place::Huge},
    {"Zone4Of1To60FlatBy3TinyFar", zoneUnderFanOf(4, 1, 0.6, kFlatBy3), false, Place::TinyFar},
    {"OctantSphere", loneOctantOf(kSphere), false},
    {"OctantLongBy3HugeFar", loneOctantOf(kLongBy3), true, Place::HugeFar},
    {"OctantTriaxialFlatOtherWay", loneOctantOf(kTriaxialFlat), true, Place::Unit, kOtherWay},
    {"OctantTriaxialBumped1e5TinyFar", loneOctantOf(kTriaxial, 1e-5), true, Place::TinyFar},
    {"FanPiece5Of3To10SphereBumped1e4Huge", fanPieceOf(5, 3, 0.1, kSphere, 1e-4), true, Place::Huge},
    {"FanPiece4Of4To0LongBy3Uneven", fanPieceOf(4, 4, 0.0, kLongBy3), true, Place::Unit, kUneven},
    {"Zone4Of2To50LongBy6HugeFar", zoneUnderFanOf(4, 2, 0.5, kLongBy6), true, Place::HugeFar},
    {"Zone6Of6To30TriaxialFlatOtherWay", zoneUnderFanOf(6, 6, 0.3, kTriaxialFlat), true, Place::Unit, kOtherWay},
    {"Zone5Of2To40LongBy3Uneven", zoneUnderFanOf(5, 2, 0.4, kLongBy3), true, Place::Unit, kUneven},
    {"OctantLongBy2Bumped1e4", loneOctantOf(kLongBy2, 1e-4), true},
    {"OctantFlatBy3Huge", loneOctantOf(kFlatBy3), true, Place::Huge},
    {"FanPiece4Of2To0Triaxial", fanPieceOf(4, 2, 0.0, kTriaxial), true},
    {"FanPiece6Of3To20LongBy3", fanPieceOf(6, 3, 0.2, kLongBy3), true},
    {"FanPiece6Of3To20LongBy3Bumped1e6TinyFarOtherWay", fanPieceOf(6, 3, 0.2, kLongBy3, 1e-6), true, Place::TinyFar,
     kOtherWay},
    {"FanPiece4Of2To0TriaxialBumped1e5HugeFar", fanPieceOf(4, 2, 0.0, kTriaxial, 1e-5), true, Place::HugeFar},
    {"HyperboloidFan6Of3", hyperboloidFanOf(6, 3, 1.0), false},
    {"HyperboloidFan5Of5Reach06Huge", hyperboloidFanOf(5, 5, 0.6), false, Place::Huge},
    {"HyperboloidFan4Of2Reach15TinyFarOtherWay", hyperboloidFanOf(4, 2, 1.5), false, Place::TinyFar, kOtherWay},
    {"ParaboloidFan6Of3", paraboloidFanOf(6, 3, 1.0, Eigen::Vector2d(1.0, 1.0)), false},
    {"ParaboloidFan5Of5EllipticHuge", paraboloidFanOf(5, 5, 0.5, Eigen::Vector2d(1.0, 2.0)), false, Place::Huge},
    {"ParaboloidFan4Of2SteepTinyFarOtherWay", paraboloidFanOf(4, 2, 4.0, Eigen::Vector2d(1.0, 1.5)), false,
     Place::TinyFar, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt88, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Not yet, alike on main. Triangles in a network bumped off an ellipsoid by 1e-4 of its size are
// made far off it as sound: two of four octants of 1 : 1.4 : 2.2 0.0197 of the size and 0.147
// rad off (now refused instead, naming the corners' tangent planes at a node 9.98e-4 rad apart,
// untrue: the curves' own tangents keep within 9.8e-8 rad of one plane at every node, so it stays
// here though the test takes the refusal), three of six triangles of 1 : 1 : 3 to latitude 0.2 0.0167 and 0.233 rad off (their
// normals along the sides within 8e-4 rad). Their curves fit no quadric within 1e-5, so
// networkQuadric (facing_quadric) finds none, the triangles sharing sides bound nothing alone and
// take no near sheet (readNearSheet is for lone faces), and they keep their plain blend, which
// nothing measures against any surface. Bumped by 1e-5 to 3e-5, the network's quadric is found
// and they are refused naming a turn of 0.149 rad; main made those 0.0197 off too. Blended
// across the ellipsoid they pin (to 2.3e-5 and 2.8e-5), their ribbons read off it and held to it,
// they were made within 8e-5 of the size and 1.5e-3 rad; but so taken the outside of a torus
// pins one too, and its seams turned by 2.5e-4 rad at its nodes, so an open network is not.
const Case kFaults[] = {
    {"FanPiece4Of2To0TriaxialBumped1e4", fanPieceOf(4, 2, 0.0, kTriaxial, 1e-4), true},
    {"FanPiece6Of3To20LongBy3Bumped1e4", fanPieceOf(6, 3, 0.2, kLongBy3, 1e-4), true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt88, testing::ValuesIn(kFaults), tolvane_test::caseName<Case>);

} // namespace
