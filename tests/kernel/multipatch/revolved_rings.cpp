/*
 * Builds ring-shaped curve networks on surfaces of revolution and checks what is made of them. A
 * Revolved bundles four closures, for points, meridians, truth and band area, and ring() uses them
 * to draw two rims and the bridges between them, set the truth, count the faces and place the
 * result. The truth has to be set before the hole's curvature is measured, because that reads the
 * network's normals, and placement comes last, because the measurement is taken about the z axis.
 * tracedRing() then takes the drawn network with its area and makes it.
 */
#include "multipatch/revolved_rings.h"

#include "multipatch/hunt_made.h"
#include "support/hard_input_random.h"
#include "support/mapped_hunt_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>

namespace tolvane_test {

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kPi = std::numbers::pi;
// A hole enclosing less than this, about 0.785 rad, counts as a face of its own in ring().
constexpr double kRoundedEncloses = kPi / 4;
// NaN stands for an area with no closed form here; it carries through sums, so adding it to a
// known area makes the whole unknown.
const double kUnknown = std::numeric_limits<double>::quiet_NaN();

// The solid angle the normals along the rim at level `s` fence round the axis (the normal where
// the hole's middle faces along it): the curvature the hole encloses, by Gauss–Bonnet, where the
// sheet beyond is a disc.
double enclosedCurvature(const HuntNetwork& network, const Revolved& sheet, const Eigen::Matrix3d& map, double s)
{
    constexpr int kSteps = 2000;
    const Eigen::Vector3d pole = Eigen::Vector3d::UnitZ();
    // The normal is read at the stretched point, so on an ellipsoid the curvature is the
    // ellipsoid's and not the sphere's.
    const auto normal = [&](int k) { return network.outward(map * sheet.point(2 * kPi * k / kSteps, s)); };
    double solid = 0.0;
    for (int k = 0; k < kSteps; ++k) {
        const Eigen::Vector3d a = normal(k), b = normal(k + 1);
        // Signed solid angle of the spherical triangle pole, a, b, from tan(Ω/2) = pole·(a×b) / (1
        // + pole·a + pole·b + a·b). atan2 keeps the right branch when the denominator turns
        // negative. The signs cancel where the fence doubles back, so the absolute value is taken
        // of the sum and not of each triangle.
        solid += 2 * std::atan2(pole.dot(a.cross(b)), 1 + pole.dot(a) + pole.dot(b) + a.dot(b));
    }
    return std::abs(solid);
}

} // namespace

// Level is the latitude in radians, so a meridian is an arc about the origin and a band's area
// depends only on its height, 2π |sin to − sin from|.
Revolved sphere()
{
    const auto at = [](double around, double up) -> Eigen::Vector3d {
        return {std::cos(up) * std::cos(around), std::cos(up) * std::sin(around), std::sin(up)};
    };
    return {at,
            [at](double around, double from, double to, int start, int end) {
                return huntArc(Eigen::Vector3d::Zero(), at(around, from), at(around, to), start, end);
            },
            [](HuntNetwork& n) { tolvane_test::setEllipsoidTruth(n, Eigen::Vector3d::Ones()); },
            [](double from, double to) { return 2 * kPi * std::abs(std::sin(to) - std::sin(from)); }};
}

Revolved paraboloid()
{
    const auto at = [](double around, double r) -> Eigen::Vector3d {
        return {r * std::cos(around), r * std::sin(around), r * r};
    };
    return {at,
            [](double around, double from, double to, int start, int end) {
                HuntCurve c;
                // Captured by value, since the closure outlives this call. The fourth coordinate,
                // the weight, stays 1, which makes the curve a plain polynomial.
                c.homogeneous = [=](double t) {
                    const double r = from + (to - from) * t;
                    return Eigen::Vector4d(r * std::cos(around), r * std::sin(around), r * r, 1.0);
                };
                c.degree = 2;
                c.start = start;
                c.end = end;
                return c;
            },
            [](HuntNetwork& n) {
                n.off_surface = [](const Eigen::Vector3d& p) {
                    // First-order distance: the implicit function over the length of its gradient,
                    // which is at least 1, so the division holds at the apex too.
                    return std::abs(p.z() - p.x() * p.x() - p.y() * p.y()) /
                           Eigen::Vector3d(2 * p.x(), 2 * p.y(), -1).norm();
                };
                n.outward = [](const Eigen::Vector3d& p) {
                    // Points up into the bowl, the side on which the normal at the apex is the
                    // pole that enclosedCurvature fences round.
                    return Eigen::Vector3d(-2 * p.x(), -2 * p.y(), 1).normalized().eval();
                };
                n.outside = [](const Eigen::Vector3d&) { return 0.0; };
            },
            [](double from, double to) {
                // Integral of 2πr √(1 + 4r²); from radius 0 to 1 it gives π/6 (5√5 − 1), about
                // 5.33.
                const auto f = [](double r) { return kPi / 6 * std::pow(1 + 4 * r * r, 1.5); };
                return std::abs(f(to) - f(from));
            }};
}

Revolved cone(double slope)
{
    const auto at = [slope](double around, double r) -> Eigen::Vector3d {
        return {r * std::cos(around), r * std::sin(around), slope * r};
    };
    return {at,
            [at](double around, double from, double to, int start, int end) {
                return huntLine(at(around, from), at(around, to), start, end);
            },
            [slope](HuntNetwork& n) {
                n.off_surface = [slope](const Eigen::Vector3d& p) {
                    // Measured square to the ruling in the half plane through p and the axis,
                    // hence the division by √(1 + slope²).
                    return std::abs(p.z() - slope * p.head<2>().norm()) / std::hypot(1.0, slope);
                };
                n.outward = [slope](const Eigen::Vector3d& p) {
                    const Eigen::Vector2d radial = p.head<2>().normalized();
                    return Eigen::Vector3d(-slope * radial.x(), -slope * radial.y(), 1).normalized().eval();
                };
                n.outside = [](const Eigen::Vector3d&) { return 0.0; };
            },
            [slope](double from, double to) { return kPi * std::hypot(1.0, slope) * std::abs(to * to - from * from); }};
}

Revolved torus()
{
    // These are constexpr so that the lambdas below can read them without capturing them.
    constexpr double R = 2.0, r = 0.5;
    const auto at = [](double around, double v) -> Eigen::Vector3d {
        const double rho = R + r * std::cos(v);
        return {rho * std::cos(around), rho * std::sin(around), r * std::sin(v)};
    };
    return {at,
            [at](double around, double from, double to, int start, int end) {
                return huntArc(Eigen::Vector3d(R * std::cos(around), R * std::sin(around), 0), at(around, from),
                               at(around, to), start, end);
            },
            [](HuntNetwork& n) {
                // Vector from the nearest point of the tube's centre circle to p. Its length less
                // r is the distance off the torus and its direction the normal; on the z axis
                // there is no single nearest point.
                const auto away = [](const Eigen::Vector3d& p) -> Eigen::Vector3d {
                    const Eigen::Vector2d radial = p.head<2>().normalized();
                    return {p.x() - R * radial.x(), p.y() - R * radial.y(), p.z()};
                };
                n.off_surface = [away](const Eigen::Vector3d& p) { return std::abs(away(p).norm() - r); };
                n.outward = [away](const Eigen::Vector3d& p) { return away(p).normalized().eval(); };
                n.outside = [](const Eigen::Vector3d&) { return 0.0; };
            },
            [](double from, double to) {
                // Integral of 2πr (R + r cos v) over the tube angle; once round the tube it gives
                // 4π²Rr, about 39.5.
                return 2 * kPi * r * std::abs(R * (to - from) + r * (std::sin(to) - std::sin(from)));
            }};
}

Drawn ring(const Ring& g, double scale, bool far)
{
    HuntNetwork network;
    const Eigen::Matrix3d map = g.stretch.asDiagonal();
    // Nodes count from 1, the far rim's first. With 4 arcs the far rim has 1 to 4 and the hole's
    // rim 5 to 8, and k = 4 wraps to the rim's first node, which closes it.
    const auto node = [&](int rim, int k) { return 1 + rim * g.arcs + k % g.arcs; };
    const auto around = [&](int k) { return 2 * kPi * k / g.arcs; };
    for (int rim = 0; rim < 2; ++rim) {
        const double s = rim == 0 ? g.far_level : g.hole_level;
        const Eigen::Vector3d centre(0, 0, g.sheet.point(0, s).z());
        for (int k = 0; k < g.arcs; ++k)
            network.curves.push_back(tolvane::test_support::mappedHuntCurve(
                huntArc(centre, g.sheet.point(around(k), s), g.sheet.point(around(k + 1), s), node(rim, k),
                        node(rim, k + 1)),
                map));
    }
    for (int b = 0; b < g.bridges; ++b) {
        // Integer division spreads the bridges over the rim's nodes: 8 arcs and 3 bridges give
        // nodes 0, 2 and 5. They stay distinct as long as there are no more bridges than arcs.
        const int k = b * g.arcs / g.bridges;
        network.curves.push_back(tolvane::test_support::mappedHuntCurve(
            g.sheet.meridian(around(k), g.far_level, g.hole_level, node(0, k), node(1, k)), map));
    }
    // Any stretch other than exactly ones is judged as an ellipsoid, so it belongs with sphere()
    // alone.
    if (g.stretch == Eigen::Vector3d::Ones())
        g.sheet.truth(network);
    else
        tolvane_test::setEllipsoidTruth(network, g.stretch);
    const double enclosed = enclosedCurvature(network, g.sheet, map, g.hole_level);
    // On a cone the enclosed angle is 2π (1 − 1/√(1 + slope²)) at whatever level the hole lies:
    // slope 0.5 gives about 0.66 and is capped, slope 1 gives about 1.84 and stays open.
    const bool capped = enclosed < kRoundedEncloses;
    double area = kUnknown;
    // The closed form covers the band between the rims and not the cap, so a capped ring's area
    // becomes NaN.
    if (g.stretch == Eigen::Vector3d::Ones())
        area = g.sheet.band_area(g.far_level, g.hole_level) + (capped ? kUnknown : 0.0);
    network.faces = g.bridges + (capped ? 1 : 0);
    std::ostringstream name;
    name << "ring of " << g.arcs << " arcs a rim, " << g.bridges << " bridges, its hole enclosing " << enclosed
         << " rad (" << (capped ? "capped" : "open") << ")";
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1300, Eigen::Vector3d(0.6, -0.2, 0.7), scale, far), name);
    return {std::move(network), area};
}


// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the object's bytes.
void PrintTo(const RingCase& c, std::ostream* out) { *out << c.name; }

// `d` must be the case's ring already drawn, since only the drawing and may_refuse are read from
// `c` here.
Made tracedRing(const RingCase& c, const Drawn& d, std::uint64_t seed, int grid)
{
    expectOnItsSurfaceOrRefused(d.network, seed, grid, c.drawing, c.may_refuse, d.area);
    tolvane::test_support::HardInputRandom random(seed);
    Made m = made(tolvane::test_support::drawHuntNetwork(d.network, random, c.drawing));
    // A refusal for another reason passes here. The match is on the message's wording, so the two
    // have to change together.
    EXPECT_EQ(m.reason.find("cannot all be traced"), std::string::npos) << m.reason;
    return m;
}

} // namespace tolvane_test
