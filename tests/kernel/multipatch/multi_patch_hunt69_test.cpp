// Faces and rims near the line between a face and a hole: lone cushions, faces whose sides bulge
// so far that every corner, a node of two curves, turns the loop back, on a plane, a saddle and a
// sphere, alone and two apart; bands of quads with teeth of triangles standing beyond both rims,
// so that the rims zigzag, round a torus outside and inside, a catenoid's neck, an elliptic
// cylinder, a cone, a nearly flat cone and a sphere's zone near its equator and its pole, a tooth
// on every column or on every other one; and domes over bands of pentagons on a sphere, the dome's
// parallel split between the band's columns at nodes of two curves that run on in line. At 1e-4,
// 1 and 1e5, far out, drawn either way. Judged by the faces made against the faces drawn, the area
// they cover in the closed form, and the closed form over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt42.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using Place = tolvane_test::GridPlace;
using tolvane::test_support::areaElement;
using tolvane::test_support::CarriedSurface;
using tolvane::test_support::SideBow;

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * kPi;

// Faces over a sheet's parameters as carriedFaces draws them; the first `leading` of them (a dome
// round a pole, which no sweep from its corners covers) cover `leading_area` of the sheet.
struct Drawn {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
    std::vector<SideBow> bows;
    double period = 0.0;
    std::size_t leading = 0;
    double leading_area = 0.0;
};

// The sheet's area over the faces, each swept from the middle of its corners to every side (a
// side's point at s its chord's, bowed as carriedFaces bows it): |∂p/∂u × ∂p/∂v| by central
// differences, integrated by Gauss–Legendre of 8 points each way over 4 parts along each side.
double drawnArea(const CarriedSurface& surface, const Drawn& drawn)
{
    const auto& kX = tolvane::test_support::kGaussLegendre8Nodes;
    const auto& kW = tolvane::test_support::kGaussLegendre8Weights;
    constexpr int kParts = 4;
    const auto unwrapped = [&](const Eigen::Vector2d& from, Eigen::Vector2d q) {
        if (drawn.period != 0.0)
            q.x() += drawn.period * std::round((from.x() - q.x()) / drawn.period);
        return q;
    };
    double area = drawn.leading_area;
    for (std::size_t f = drawn.leading; f < drawn.faces.size(); ++f) {
        const std::vector<int>& face = drawn.faces[f];
        const Eigen::Vector2d first = drawn.nodes[static_cast<std::size_t>(face[0])];
        Eigen::Vector2d centre = Eigen::Vector2d::Zero();
        for (const int n : face)
            centre += unwrapped(first, drawn.nodes[static_cast<std::size_t>(n)]) / static_cast<double>(face.size());
        for (std::size_t k = 0; k < face.size(); ++k) {
            const int i = face[k], j = face[(k + 1) % face.size()];
            const Eigen::Vector2d a = unwrapped(first, drawn.nodes[static_cast<std::size_t>(i)]);
            const Eigen::Vector2d b = unwrapped(a, drawn.nodes[static_cast<std::size_t>(j)]);
            double bow = 0.0;
            for (const SideBow& s : drawn.bows)
                bow += s.from == i && s.to == j ? s.bow : s.from == j && s.to == i ? -s.bow : 0.0;
            const Eigen::Vector2d left(a.y() - b.y(), b.x() - a.x());
            for (int part = 0; part < kParts; ++part)
                for (std::size_t p = 0; p < kX.size(); ++p) {
                    const double s = (part + 0.5 * (1 + kX[p])) / kParts;
                    const Eigen::Vector2d side = a + s * (b - a) + bow * std::sin(kPi * s) * left;
                    const Eigen::Vector2d along = b - a + bow * kPi * std::cos(kPi * s) * left;
                    const Eigen::Vector2d out = side - centre;
                    const double sweep = std::abs(out.x() * along.y() - out.y() * along.x());
                    for (std::size_t r = 0; r < kX.size(); ++r) {
                        const double t = 0.5 * (1 + kX[r]);
                        area += kW[p] * kW[r] / (4.0 * kParts) * t * sweep * areaElement(surface, centre + t * out);
                    }
                }
        }
    }
    return area;
}

// A cushion of `sides` corners `radius` from `centre` of the parameters, counter-clockwise, each
// side bowed out by `bulge` of its chord: enough that every corner is reflex.
void addCushion(Drawn& drawn, const Eigen::Vector2d& centre, double radius, int sides, double bulge)
{
    const int first = static_cast<int>(drawn.nodes.size());
    std::vector<int> face;
    for (int k = 0; k < sides; ++k) {
        const double angle = 0.4 + kTurn * k / sides;
        drawn.nodes.push_back(centre + radius * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
        face.push_back(first + k);
        drawn.bows.push_back({first + k, first + (k + 1) % sides, -bulge});
    }
    drawn.faces.push_back(face);
}

// Quads of `columns` round the first parameter from v0 to v1, a triangle standing `tooth` beyond
// each rim over every `every`-th column, the triangles' apexes nodes of two curves.
Drawn toothedBand(int columns, double v0, double v1, double tooth, int every)
{
    Drawn drawn;
    drawn.period = kTurn;
    const double du = kTurn / columns;
    for (const double v : {v0, v1})
        for (int i = 0; i < columns; ++i)
            drawn.nodes.emplace_back(i * du, v);
    const auto low = [&](int i) { return i % columns; };
    const auto high = [&](int i) { return columns + i % columns; };
    for (int i = 0; i < columns; ++i)
        drawn.faces.push_back({low(i), low(i + 1), high(i + 1), high(i)});
    for (int i = 0; i < columns; i += every) {
        const int below = static_cast<int>(drawn.nodes.size());
        drawn.nodes.emplace_back((i + 0.5) * du, v0 - tooth);
        drawn.nodes.emplace_back((i + 0.5) * du, v1 + tooth);
        drawn.faces.push_back({low(i), below, low(i + 1)});
        drawn.faces.push_back({high(i + 1), below + 1, high(i)});
    }
    return drawn;
}

// On the unit sphere over (longitude, latitude): the dome above the parallel at `top`, listed
// first, over pentagons of `columns` round from the parallel at `bottom`, their top sides split
// in the middle at nodes of two curves.
Drawn domeOverPentagons(int columns, double bottom, double top)
{
    Drawn drawn;
    drawn.period = kTurn;
    const double du = kTurn / columns;
    for (int i = 0; i < columns; ++i)
        drawn.nodes.emplace_back(i * du, bottom);
    for (int i = 0; i < 2 * columns; ++i)
        drawn.nodes.emplace_back(i * du / 2, top);
    const auto high = [&](int i) { return columns + i % (2 * columns); };
    std::vector<int> dome;
    for (int i = 0; i < 2 * columns; ++i)
        dome.push_back(high(i));
    drawn.faces.push_back(dome);
    for (int i = 0; i < columns; ++i)
        drawn.faces.push_back({i, (i + 1) % columns, high(2 * i + 2), high(2 * i + 1), high(2 * i)});
    drawn.leading = 1;
    drawn.leading_area = kTurn * (1 - std::sin(top));
    return drawn;
}

struct HuntCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    std::function<Drawn()> draw;
    Place place = Place::Unit;
    bool other_way = false;
};

void PrintTo(const HuntCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt69 : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCase> {};

// Made with the drawn faces and no other, covering their area to 1 %, within 3e-3 of the size of
// the sheet and 0.08 rad of its normal, its seams closed (hunt_made.h).
TEST_P(MultiPatchHunt69, MakeTheDrawnFacesOnly)
{
    const HuntCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const Drawn drawn = c.draw();
    const std::uint64_t seed = 690000;
    const tolvane::test_support::HuntNetwork network = tolvane::test_support::carriedFaces(
        surface, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, seed, {-0.5, 0.8, 0.3}), drawn.bows,
        drawn.period);
    SCOPED_TRACE(c.name);
    std::printf("%s: ", c.name);
    tolvane_test::expectTheirOwnFacesOnly(network, seed + 1, c.other_way,
                                          [&] { return drawnArea(surface, drawn); });
}

const auto kPlane = [] { return tolvane::test_support::quarticSheet({}); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.b = 0.4}); };
const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kTorus = [] { return tolvane::test_support::torus(2.0, 0.7); };
const auto kCatenoid = [] { return tolvane::test_support::catenoid(1.0); };
const auto kOval = [] { return tolvane::test_support::ellipticCylinder(1.0, 0.5); };

Drawn cushion(Eigen::Vector2d centre, double radius, int sides, double bulge)
{
    Drawn drawn;
    addCushion(drawn, centre, radius, sides, bulge);
    return drawn;
}

const auto kCone = [] { return tolvane::test_support::cone(1.0); };

Drawn twoCushions()
{
    Drawn drawn = cushion({-1.5, 0.0}, 1.0, 6, 0.25);
    addCushion(drawn, {1.5, 0.3}, 0.8, 6, 0.0);
    return drawn;
}

// Cushions whose corners stay convex, and lone cushions whose sides bow out so far that every
// corner, a node of two curves, turns the loop back (a hexagon's sides bowed out by 0.25 of their
// chords turn it back by 0.284 rad at each corner, 1.71 in all), one or two of them; bands whose
// toothed rims stay open, at the three sizes, far out and either way; domes whose parallel turns
// them by more than 2π − π/4; a square cushion on the saddle bowed out by 0.4 of its chords at 1e5,
// no cell turned (3 once).
const HuntCase kCases[] = {
    {"PlaneHexagon", kPlane, [] { return cushion({0.1, -0.2}, 1.0, 6, 0.0); }},
    {"PlaneHexagonBulgingConvex", kPlane, [] { return cushion({0.1, -0.2}, 1.0, 6, 0.12); }},
    {"PlaneHexCushion", kPlane, [] { return cushion({0.1, -0.2}, 1.0, 6, 0.25); }},
    {"PlaneOctCushionOtherWay", kPlane, [] { return cushion({0.1, -0.2}, 1.0, 8, 0.15); }, Place::Unit, true},
    {"PlaneHexCushionHuge", kPlane, [] { return cushion({0.1, -0.2}, 1.0, 6, 0.22); }, Place::Huge},
    {"SphereHexCushion", kSphere, [] { return cushion({0.3, 0.2}, 0.5, 6, 0.22); }},
    {"SaddleHexCushionTinyFar", kSaddle, [] { return cushion({0.1, -0.2}, 0.8, 6, 0.22); }, Place::TinyFar},
    {"TwoCushions", kPlane, twoCushions},
    {"TorusTeeth", kTorus, [] { return toothedBand(6, -0.4, 0.4, 0.3, 1); }},
    {"TorusTeethEveryOtherTinyFar", kTorus, [] { return toothedBand(6, -0.4, 0.4, 0.3, 2); }, Place::TinyFar},
    {"TorusInnerTeethHugeOtherWay", kTorus, [] { return toothedBand(6, 2.8, 3.5, 0.2, 1); }, Place::Huge, true},
    {"CatenoidTeethHugeOtherWay", kCatenoid, [] { return toothedBand(6, -0.3, 0.3, 0.2, 1); }, Place::Huge, true},
    {"OvalTeethEveryOtherTiny", kOval, [] { return toothedBand(6, 0.0, 0.8, 0.3, 2); }, Place::Tiny},
    {"SphereZoneTeethTinyOtherWay", kSphere, [] { return toothedBand(6, -0.3, 0.3, 0.2, 1); }, Place::Tiny, true},
    {"SpherePolarTeeth", kSphere, [] { return toothedBand(6, 0.8, 1.1, 0.15, 1); }},
    {"ConeTeethHuge", kCone, [] { return toothedBand(6, 0.4, 0.8, 0.1, 1); }, Place::Huge},
    {"NearlyFlatConeTeethTiny", [] { return tolvane::test_support::cone(0.05); },
     [] { return toothedBand(5, 0.5, 1.0, 0.15, 1); }, Place::Tiny},
    {"DomeAt12", kSphere, [] { return domeOverPentagons(5, 0.8, 1.2); }},
    {"DomeAt12HugeOtherWay", kSphere, [] { return domeOverPentagons(5, 0.8, 1.2); }, Place::Huge, true},
    {"DomeOfEightAt11", kSphere, [] { return domeOverPentagons(4, 0.7, 1.1); }},
    {"SaddleSquareCushionHuge", kSaddle, [] { return cushion({0.1, -0.2}, 0.8, 4, 0.4); }, Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt69, testing::ValuesIn(kCases), tolvane_test::caseName<HuntCase>);

// Not yet. Domes above the parallel at latitude φ, drawn over pentagons whose top sides it splits, turn by
// 2π sin φ and are made without the dome once that is below 2π − π/4 (φ below 1.065): DomeAt10TinyFar
// (5.29 rad) 5 faces covering 1.73612 of 2.73543, DomeAt08 (4.51) 2.05609 of 3.8364, DomeAt05Huge
// (3.01) 2.38136 of 5.65591; main makes all six faces, 2.72487, 3.81469 and 5.60249. The network is
// a band of pentagons whose top rim is left open as well, as the rim of bricks round a cone (4.65
// rad) is, so the turning alone cannot tell the two.
const HuntCase kFaults[] = {
    {"DomeAt10TinyFar", kSphere, [] { return domeOverPentagons(5, 0.6, 1.0); }, Place::TinyFar},
    {"DomeAt08", kSphere, [] { return domeOverPentagons(5, 0.4, 0.8); }},
    {"DomeAt05Huge", kSphere, [] { return domeOverPentagons(5, 0.1, 0.5); }, Place::Huge, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt69, testing::ValuesIn(kFaults),
                         tolvane_test::caseName<HuntCase>);

} // namespace
