// G2 multi-patch surfaces over networks whose outlines turn little in all but sharply at their
// corners, where the curves crossing the outline leave it: bands of quads round a cylinder, a
// cone, a hyperboloid's waist, a sphere's equator and the hole of a torus, their rims bowed
// between the nodes into the hole (each node a cusp of the rim pointing into the band) or out of
// it, or stepping up and down round teeth as a comb; fans of triangles covering about half a
// sphere whose rims bulge out as petals between notches; and on a saddle and a monkey saddle,
// fans whose outline zigzags. At 1e-4, 1 and 1e5, and drawn the other way round. Each is judged
// by the faces made against the faces drawn, by the area the patches cover against the area of
// the drawn faces (integrated over the parameters of the closed-form surface), and by the
// closed-form surface over every cell.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::SideBow;
using tolvane_test::caseName;

constexpr double kPi = std::numbers::pi;

enum class Place { Unit, Tiny, Huge };

HuntPlacement placement(Place place)
{
    const double scale = place == Place::Tiny ? 1e-4 : place == Place::Huge ? 1e5 : 1.0;
    return tolvane_test::turnedHuntPlacement(144000, Eigen::Vector3d(-0.3, 0.8, 0.5), scale, false);
}

// The faces drawn over the parameters of a closed-form surface, and the area they cover there:
// between `lower` and `upper` of the second parameter over [0, 2π) of the first, or (where
// `polar`) out to `upper` of the angle round the origin along each ray.
struct Drawn {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
    std::vector<SideBow> bows;
    double period = 0.0;
    bool polar = false;
    std::function<double(double)> lower;
    std::function<double(double)> upper;
};

// The offset across a side bowed by `bow` sin πt of its chord's length `chord`, at `t` along it.
double bowed(double bow, double chord, double t) { return bow * chord * std::sin(kPi * t); }

// `columns` quads round the first parameter between `v0` and `v1` of the second, the lower rim's
// sides bowed down by `low` and the upper's up by `high` (out of the band where positive, into
// the hole beyond the rim; into the band where negative).
Drawn band(int columns, double v0, double v1, double low, double high)
{
    Drawn d;
    const double chord = 2 * kPi / columns;
    for (const double v : {v0, v1})
        for (int k = 0; k < columns; ++k)
            d.nodes.emplace_back(chord * k, v);
    for (int k = 0; k < columns; ++k) {
        const int next = (k + 1) % columns;
        d.faces.push_back({k, next, columns + next, columns + k});
        // A side's left, from node to node along the first parameter, is up into the band.
        d.bows.push_back({k, next, -low});
        d.bows.push_back({columns + k, columns + next, high});
    }
    d.period = 2 * kPi;
    const auto at = [chord](double u) { return std::fmod(u, chord) / chord; };
    d.lower = [=](double u) { return v0 - bowed(low, chord, at(u)); };
    d.upper = [=](double u) { return v1 + bowed(high, chord, at(u)); };
    return d;
}

// A band of `columns` quads round the first parameter between `v0` and `v1` of the second, every
// other one with a tooth of a quad `tooth` higher on it: its upper rim a comb, stepping up and
// down at right angles in the parameters beside every tooth.
Drawn comb(int columns, double v0, double v1, double tooth)
{
    Drawn d = band(columns, v0, v1, 0.0, 0.0);
    for (int k = 0; k < columns; k += 2) {
        const int first = static_cast<int>(d.nodes.size()), next = (k + 1) % columns;
        d.nodes.emplace_back(d.nodes[static_cast<std::size_t>(columns + k)] + Eigen::Vector2d(0, tooth));
        d.nodes.emplace_back(d.nodes[static_cast<std::size_t>(columns + next)] + Eigen::Vector2d(0, tooth));
        d.faces.push_back({columns + k, columns + next, first + 1, first});
    }
    const double chord = 2 * kPi / columns;
    d.upper = [=](double u) { return static_cast<int>(std::floor(u / chord)) % 2 == 0 ? v1 + tooth : v1; };
    return d;
}

// A fan of `petals` triangles round the origin of the parameters, its rim through nodes `reach`
// from it, each rim side bowed out of the fan by `bow`: where the rim bulges, the nodes between
// the petals are notches, their corners reflex.
Drawn flower(int petals, double reach, double bow)
{
    Drawn d;
    d.nodes.emplace_back(0.0, 0.0);
    for (int k = 0; k < petals; ++k) {
        const double angle = 2 * kPi * k / petals;
        d.nodes.emplace_back(reach * std::cos(angle), reach * std::sin(angle));
    }
    for (int k = 0; k < petals; ++k) {
        const int a = 1 + k, b = 1 + (k + 1) % petals;
        d.faces.push_back({0, a, b});
        // A rim side's left, counter-clockwise round the fan, is into it.
        d.bows.push_back({a, b, -bow});
    }
    d.polar = true;
    const double step = 2 * kPi / petals, chord = 2 * reach * std::sin(step / 2);
    d.upper = [=](double angle) {
        // Where the ray meets the bowed rim side: along it from the side's chord by bisection
        // of the side's parameter.
        const double start = step * std::floor(angle / step);
        const Eigen::Vector2d a(reach * std::cos(start), reach * std::sin(start));
        const Eigen::Vector2d b(reach * std::cos(start + step), reach * std::sin(start + step));
        const Eigen::Vector2d out = Eigen::Vector2d((b - a).y(), -(b - a).x()).normalized();
        const auto side = [&](double t) { return Eigen::Vector2d(a + t * (b - a) + bowed(bow, chord, t) * out); };
        const auto past = [&](double t) {
            const Eigen::Vector2d p = side(t);
            return std::remainder(std::atan2(p.y(), p.x()) - angle, 2 * kPi);
        };
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < 60; ++i)
            (past((lo + hi) / 2) < 0 ? lo : hi) = (lo + hi) / 2;
        return side((lo + hi) / 2).norm();
    };
    return d;
}

// A fan of `spokes` triangles round the origin whose rim's nodes stand alternately `inner` and
// `outer` from it: its outline zigzags, every corner of it turning the other way from the last.
Drawn zigzag(int spokes, double inner, double outer)
{
    Drawn d;
    d.nodes.emplace_back(0.0, 0.0);
    for (int k = 0; k < spokes; ++k) {
        const double angle = 2 * kPi * k / spokes, reach = k % 2 == 0 ? outer : inner;
        d.nodes.emplace_back(reach * std::cos(angle), reach * std::sin(angle));
    }
    for (int k = 0; k < spokes; ++k)
        d.faces.push_back({0, 1 + k, 1 + (k + 1) % spokes});
    d.polar = true;
    const double step = 2 * kPi / spokes;
    d.upper = [=](double angle) {
        const int k = static_cast<int>(std::floor(angle / step));
        const double a = k % 2 == 0 ? outer : inner, b = k % 2 == 0 ? inner : outer, t = angle - k * step;
        // The distance along a ray at t past the first node to the chord between the two.
        return a * b * std::sin(step) / (b * std::sin(step - t) + a * std::sin(t));
    };
    return d;
}

// The area of the surface over the drawn faces: |∂p/∂u × ∂p/∂v| by central differences,
// integrated by the midpoint rule in the second parameter and Simpson's across the first (in the
// plane, the angle's and the reach's).
double drawnArea(const CarriedSurface& surface, const Drawn& d)
{
    constexpr int kAcross = 2048, kAlong = 256;
    const auto element = [&](const Eigen::Vector2d& q) {
        const double h = 1e-6;
        const Eigen::Vector3d su = (surface.point(q + Eigen::Vector2d(h, 0)) - surface.point(q - Eigen::Vector2d(h, 0))) / (2 * h);
        const Eigen::Vector3d sv = (surface.point(q + Eigen::Vector2d(0, h)) - surface.point(q - Eigen::Vector2d(0, h))) / (2 * h);
        return su.cross(sv).norm();
    };
    double area = 0.0;
    for (int i = 0; i <= kAcross; ++i) {
        const double s = 2 * kPi * i / kAcross, weight = i == 0 || i == kAcross ? 1.0 : i % 2 == 1 ? 4.0 : 2.0;
        const double from = d.polar ? 0.0 : d.lower(s), to = d.upper(s);
        double strip = 0.0;
        for (int j = 0; j < kAlong; ++j) {
            const double r = from + (to - from) * (j + 0.5) / kAlong;
            strip += d.polar ? element(Eigen::Vector2d(r * std::cos(s), r * std::sin(s))) * r : element(Eigen::Vector2d(s, r));
        }
        area += weight * strip * (to - from) / kAlong * (2 * kPi / kAcross) / 3;
    }
    return area;
}

struct Case {
    const char* name;
    std::function<CarriedSurface()> surface;
    std::function<Drawn()> drawn;
    Place place = Place::Unit;
    bool other_way = false;
};

HuntNetwork network(const Case& c)
{
    const Drawn d = c.drawn();
    return tolvane::test_support::carriedFaces(c.surface(), d.nodes, d.faces, placement(c.place), d.bows, d.period);
}

class MultiPatchHunt44SharpOutlines : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made with its own faces and no other, covering their area, on the surface over every cell, no
// cell turned over and every seam closed, as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt44SharpOutlines, MakeTheirOwnFacesOnly)
{
    const Case& c = GetParam();
    const HuntNetwork n = network(c);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(n, 144999, c.other_way, [&c] { return drawnArea(c.surface(), c.drawn()); });
}

const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
// Its half-angle's sine 0.24: the rim nearer the apex turns by 1.5 rad, less than a quarter turn.
const auto kCone = [] { return tolvane::test_support::cone(4.0); };
const auto kSteepCone = [] { return tolvane::test_support::cone(5.0); };
const auto kHyperboloid = [] { return tolvane::test_support::hyperboloid(); };
const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kSpheroid = [] { return tolvane::test_support::spheroid(0.6); };
const auto kTorus = [] { return tolvane::test_support::torus(2.0, 1.0); };
const auto kStereographic = [] { return tolvane::test_support::stereographicSphere(); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.a = 0.8, .c = -0.8}); };
const auto kMonkeySaddle = [] { return tolvane::test_support::quarticSheet({.cubic = 0.9}); };
const auto kMildMonkeySaddle = [] { return tolvane::test_support::quarticSheet({.cubic = 0.4}); };

// Each holds: the rims bowed into the band (their corners turning the loop back), rims left
// straight or stepping round teeth (their corners turning the loop round as much as back), fans
// covering about half a sphere whose rims run straight or bulge as petals whose notches turn the
// outline back by 4.37 rad at its corners (less than three quarters of a turn), zigzag outlines on
// the saddles, and rims bowed into the holes at a hyperboloid's waist (turning by 1.81 rad, more
// than a quarter turn). So do rims bowed into their holes that turn by less than a quarter turn
// in all while their cusps turn them round by three quarters of a turn or more, read as the holes
// they are (reading such a loop as a face by its corners was tried and not kept: it capped these):
// round a sphere's equator both rims (1.30 rad, 6.20 at their corners), round the cylinder one rim
// (0.0095 rad, 7.05 at its corners) or both drawn the other way, round the torus's hole both
// (−1.33 rad, 6.92), the steeper cone's rim nearest its apex (1.29 rad, 16.2; at 1e5 with 10
// quads too), and petals round half the sphere (the outline −0.58 rad, 5.81 at its corners; ten
// drawn the other way, −0.94 and 8.83). Each is made with its own faces only, covering their area
// to 0.7 % at most (the mild monkey saddle's), within 2e-3 of the size and 0.063 rad of the
// surface (the steeper cone's rim nearest its apex).
const Case kCases[] = {
    {"CylinderRimsIntoBand", kCylinder, [] { return band(8, 0.0, 1.0, -0.15, -0.15); }},
    {"ConeStraightRimsOtherWay", kCone, [] { return band(8, 1.0, 1.5, 0.0, 0.0); }, Place::Unit, true},
    {"HyperboloidWaistStraight", kHyperboloid, [] { return band(8, -0.3, 0.3, 0.0, 0.0); }},
    {"HyperboloidWaistRimsIntoHolesTiny", kHyperboloid, [] { return band(8, -0.3, 0.3, 0.08, 0.08); }, Place::Tiny},
    {"EquatorRimsIntoBandHuge", kSphere, [] { return band(10, -0.2, 0.2, -0.1, -0.1); }, Place::Huge},
    {"HalfSphereFanStraightRim", kStereographic, [] { return flower(8, 1.0, 0.0); }},
    {"SpherePetalsTiny", kStereographic, [] { return flower(8, 1.0, 0.25); }, Place::Tiny},
    {"CylinderCombHuge", kCylinder, [] { return comb(8, 0.0, 0.6, 0.4); }, Place::Huge},
    {"EquatorCombOtherWay", kSphere, [] { return comb(10, -0.3, 0.0, 0.3); }, Place::Unit, true},
    {"SaddleZigzagTiny", kSaddle, [] { return zigzag(10, 0.5, 1.0); }, Place::Tiny},
    {"MildMonkeySaddleZigzag", kMildMonkeySaddle, [] { return zigzag(12, 0.45, 1.0); }},
    {"EquatorRimsIntoHoles", kSphere, [] { return band(10, -0.2, 0.2, 0.1, 0.1); }},
    {"HalfSpherePetals", kStereographic, [] { return flower(8, 0.9, 0.3); }},
    {"SteepConeApexRimIntoHole", kSteepCone, [] { return band(8, 1.0, 1.5, 0.1, 0.0); }},
    {"SteepConeApexRimIntoHoleHuge", kSteepCone, [] { return band(10, 1.0, 1.5, 0.06, 0.0); }, Place::Huge},
    {"CylinderRimIntoHole", kCylinder, [] { return band(8, 0.0, 1.0, 0.15, 0.0); }},
    {"CylinderRimsIntoHolesOtherWay", kCylinder, [] { return band(8, 0.0, 1.0, 0.15, 0.15); }, Place::Unit, true},
    {"TorusHoleRimsIntoHoles", kTorus, [] { return band(8, kPi - 0.2, kPi + 0.2, 0.15, 0.15); }},
    {"HalfSpherePetalsOtherWay", kStereographic, [] { return flower(10, 0.85, 0.3); }, Place::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt44SharpOutlines, testing::ValuesIn(kCases), caseName<Case>);

// Not yet: made and reported sound, but wrong, or refused.
// - The cone's rim nearest its apex, turning 1.59 rad (more than a quarter turn) with 14.6 rad at
//   its corners, is capped, and the cap, its ribbons read off the cone every curve lies on, is
//   refused as its patch "folds (its normal turns over) at 4 of 625 samples" (with the ribbons
//   estimated between nodes, made as 9 faces of 8, 0.118 of the size and 1.29 rad off, covering
//   23.0 where the band covers 17.4); the flattened spheroid's lower rim round its equator (2.08
//   rad), at 1e5: 11 faces of 10, covering 5.41 where the band covers 1.67. The cone's band with
//   rims bowed slightly into it, drawn the other way, is refused as a quad's patch "turns its
//   normal 0.0947 rad from the quadric its sides lie on, more than 0.01". On the strong monkey
//   saddle the zigzag fan drawn the other way is made with its 12 faces but 0.160 rad off the
//   saddle's normal (bound 0.08), covering 1.6 % more than its area.
const Case kFaults[] = {
    {"ConeApexRimIntoHole", kCone, [] { return band(8, 1.0, 1.5, 0.1, 0.0); }},
    {"SpheroidEquatorRimIntoHoleHuge", kSpheroid, [] { return band(10, -0.2, 0.2, 0.1, 0.0); }, Place::Huge},
    {"ConeRimsIntoBandOtherWay", kCone, [] { return band(8, 1.0, 1.5, -0.04, -0.04); }, Place::Unit, true},
    {"MonkeySaddleZigzagOtherWay", kMonkeySaddle, [] { return zigzag(12, 0.45, 1.0); }, Place::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt44SharpOutlines, testing::ValuesIn(kFaults), caseName<Case>);

}  // namespace
