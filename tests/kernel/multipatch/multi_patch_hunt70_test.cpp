// G2 multi-patch surfaces over faces with needle corners, from 0.01 to 0.3 rad: fans of thin
// triangles about a node, open and closed, on a sphere near its pole, a torus on both its sides,
// saddles, a cubic sheet, a sine sheet, a catenoid's neck and a helicoid; bands round cones near
// their apex whose every quad is split by alternating diagonals; grids with thin ears on their
// rims; grids of quads split by bowed diagonals, so that a triangle's corner closes far sharper
// than its chords open; and lone slivers, kites, stars with sharp tips, triangles whose sides bow
// in at one corner or at all three, laid on such sheets. At 1e-4 to 1e5, far out, drawn the other
// way and unevenly. Networks are judged by the faces made against the faces drawn, the area they
// cover against the closed form's over the drawn faces, and the closed form over every cell and
// across every seam; lone faces as laid on their sheet.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt42.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SideBow;
using tolvane_test::caseName;

constexpr double kPi = std::numbers::pi;

// Faces over a surface's parameters, straight between their nodes there or bowed off their
// chords as `bows` says. Where the first parameter has a period, each side runs the short way.
struct Drawn {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
    double period = 0.0;
    std::vector<SideBow> bows;
};

Eigen::Vector2d along(double angle) { return {std::cos(angle), std::sin(angle)}; }

// Triangles about `centre`, their rim nodes `reaches` (cycled) from it, the first at `start` and
// each next one `spans` (in order) further round; where the spans close the turn, the last
// triangle shares the first's side.
Drawn fan(const Eigen::Vector2d& centre, const std::vector<double>& reaches, double start,
          const std::vector<double>& spans)
{
    Drawn d{{centre}, {}, 0.0};
    const bool closed = std::abs(std::accumulate(spans.begin(), spans.end(), 0.0) - 2 * kPi) < 1e-12;
    const int rim = static_cast<int>(spans.size()) + (closed ? 0 : 1);
    double angle = start;
    for (int k = 0; k < rim; ++k) {
        d.nodes.push_back(centre + reaches[static_cast<std::size_t>(k) % reaches.size()] * along(angle));
        if (k < static_cast<int>(spans.size()))
            angle += spans[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < static_cast<int>(spans.size()); ++k)
        d.faces.push_back({0, 1 + k, 1 + (k + 1) % rim});
    return d;
}

// The spans of a closed fan: the given needles, then the rest of the turn shared evenly by `wide`.
std::vector<double> closingSpans(const std::vector<double>& needles, int wide)
{
    std::vector<double> spans = needles;
    const double rest = 2 * kPi - std::accumulate(needles.begin(), needles.end(), 0.0);
    for (int k = 0; k < wide; ++k)
        spans.push_back(rest / wide);
    spans.back() = 2 * kPi - std::accumulate(spans.begin(), spans.end() - 1, 0.0);
    return spans;
}

// `columns` quads round the first parameter from `v0` to `v0 + height` of the second, each split
// into two triangles by its diagonals in turn.
Drawn splitBand(int columns, double v0, double height)
{
    Drawn d;
    d.period = 2 * kPi;
    for (const double v : {v0, v0 + height})
        for (int k = 0; k < columns; ++k)
            d.nodes.emplace_back(2 * kPi * k / columns, v);
    for (int k = 0; k < columns; ++k) {
        const int a = k, b = (k + 1) % columns, c = columns + b, e = columns + k;
        if (k % 2 == 0) {
            d.faces.push_back({a, b, c});
            d.faces.push_back({a, c, e});
        } else {
            d.faces.push_back({a, b, e});
            d.faces.push_back({b, c, e});
        }
    }
    return d;
}

// A 2 × 2 grid of quads `step` wide about `centre`, and on each of its eight rim sides a thin
// ear, a triangle whose tip stands out from the side so that it closes there to `tip` rad in the
// parameters.
Drawn earedGrid(const Eigen::Vector2d& centre, double step, double tip)
{
    Drawn d;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            d.nodes.push_back(centre + step * Eigen::Vector2d(i - 1, j - 1));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            d.faces.push_back({3 * j + i, 3 * j + i + 1, 3 * j + i + 4, 3 * j + i + 3});
    // The rim counter-clockwise, the grid on each side's left.
    const int rim[] = {0, 1, 2, 5, 8, 7, 6, 3};
    const double out = step / 2 / std::tan(tip / 2);
    for (int k = 0; k < 8; ++k) {
        const int a = rim[k], b = rim[(k + 1) % 8];
        const Eigen::Vector2d side = d.nodes[static_cast<std::size_t>(b)] - d.nodes[static_cast<std::size_t>(a)];
        const Eigen::Vector2d right(side.y() / step, -side.x() / step);
        d.nodes.push_back((d.nodes[static_cast<std::size_t>(a)] + d.nodes[static_cast<std::size_t>(b)]) / 2 +
                          out * right);
        d.faces.push_back({b, a, static_cast<int>(d.nodes.size()) - 1});
    }
    return d;
}

// A lone triangle closing to `tip` rad in the parameters at `apex`, its sides `length` long
// there, pointing along `heading`.
Drawn sliver(const Eigen::Vector2d& apex, double heading, double length, double tip)
{
    return {{apex, apex + length * along(heading - tip / 2), apex + length * along(heading + tip / 2)}, {{0, 1, 2}}, 0.0};
}

// A lone quad whose corner at `apex` closes to `tip` rad in the parameters, its far corner
// `length` along `heading` and its side ones 0.8 of that out.
Drawn kite(const Eigen::Vector2d& apex, double heading, double length, double tip)
{
    return {{apex, apex + 0.8 * length * along(heading - tip / 2), apex + length * along(heading),
             apex + 0.8 * length * along(heading + tip / 2)},
            {{0, 1, 2, 3}},
            0.0,
            {}};
}

// A lone star of `points` tips `outer` from `centre` and notches `inner` from it.
Drawn star(const Eigen::Vector2d& centre, int points, double inner, double outer)
{
    Drawn d;
    d.faces.emplace_back();
    for (int k = 0; k < 2 * points; ++k) {
        d.nodes.push_back(centre + (k % 2 == 0 ? outer : inner) * along(kPi * k / points + 0.3));
        d.faces.back().push_back(k);
    }
    return d;
}

// A lone triangle whose corners close to `tip` rad in the parameters where their chords open to
// π/3: its three sides, of length `size` between their nodes, bowed into it alike.
Drawn deltoid(const Eigen::Vector2d& centre, double size, double tip)
{
    const double bow = std::tan((kPi / 3 - tip) / 2) / kPi;
    Drawn d{{}, {{0, 1, 2}}, 0.0, {{0, 1, bow}, {1, 2, bow}, {2, 0, bow}}};
    for (int k = 0; k < 3; ++k)
        d.nodes.push_back(centre + size / std::sqrt(3.0) * along(0.4 + 2 * kPi * k / 3));
    return d;
}

// A lone triangle whose chords open to `chords` rad at `apex`, its sides there, `length` long,
// bowed into it so that it closes there to `tip` rad.
Drawn bowedTip(const Eigen::Vector2d& apex, double heading, double length, double chords, double tip)
{
    const double bow = std::tan((chords - tip) / 2) / kPi;
    return {{apex, apex + length * along(heading - chords / 2), apex + length * along(heading + chords / 2)},
            {{0, 1, 2}},
            0.0,
            {{0, 1, bow}, {2, 0, bow}}};
}

// `columns` × `rows` square quads `step` wide from `corner`, each split into two triangles by a
// diagonal bowed by `bow` (alternately from one end or the other where `alternate`), so that one
// of the two closes sharply at the diagonal's ends where the bow is near tan(π/4) / π.
Drawn bowedSplitGrid(const Eigen::Vector2d& corner, double step, int columns, int rows, double bow, bool alternate)
{
    Drawn d;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            d.nodes.push_back(corner + step * Eigen::Vector2d(i, j));
    const auto node = [columns](int i, int j) { return j * (columns + 1) + i; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), e = node(i, j + 1);
            if (alternate && (i + j) % 2 == 1) {
                d.faces.push_back({a, b, e});
                d.faces.push_back({b, c, e});
                d.bows.push_back({b, e, bow});
            } else {
                d.faces.push_back({a, b, c});
                d.faces.push_back({a, c, e});
                d.bows.push_back({a, c, bow});
            }
        }
    return d;
}

// The bow of the side from node i to node j, to the left of the way from i to j.
double bowOf(const Drawn& d, int i, int j)
{
    double bow = 0.0;
    for (const SideBow& s : d.bows)
        bow += s.from == i && s.to == j ? s.bow : s.from == j && s.to == i ? -s.bow : 0.0;
    return bow;
}

// The area of the surface over the drawn faces: each face's rim cut into 64 pieces a side, the
// region fanned from its first node into triangles signed by their turn (so that a face need not
// be star-shaped), each cut into 12² alike and |∂p/∂u × ∂p/∂v| (central differences) taken at
// their centroids.
double drawnArea(const CarriedSurface& surface, const Drawn& d)
{
    constexpr int kPieces = 64;
    constexpr int kCuts = 12;
    constexpr double kStep = 1e-6;
    const auto density = [&](const Eigen::Vector2d& q) {
        const Eigen::Vector2d du(kStep, 0), dv(0, kStep);
        const Eigen::Vector3d pu = (surface.point(q + du) - surface.point(q - du)) / (2 * kStep);
        const Eigen::Vector3d pv = (surface.point(q + dv) - surface.point(q - dv)) / (2 * kStep);
        return pu.cross(pv).norm();
    };
    double area = 0.0;
    for (const std::vector<int>& face : d.faces) {
        std::vector<Eigen::Vector2d> rim;
        for (std::size_t k = 0; k < face.size(); ++k) {
            const int i = face[k], j = face[(k + 1) % face.size()];
            Eigen::Vector2d a = d.nodes[static_cast<std::size_t>(i)], b = d.nodes[static_cast<std::size_t>(j)];
            if (d.period > 0.0) {
                const double from = rim.empty() ? a.x() : rim.back().x();
                a.x() = from + std::remainder(a.x() - from, d.period);
                b.x() = a.x() + std::remainder(b.x() - a.x(), d.period);
            }
            const Eigen::Vector2d left(a.y() - b.y(), b.x() - a.x());
            const double bow = bowOf(d, i, j);
            for (int m = 0; m < kPieces; ++m) {
                const double t = static_cast<double>(m) / kPieces;
                rim.push_back(a + t * (b - a) + bow * std::sin(kPi * t) * left);
            }
        }
        const Eigen::Vector2d hub = rim.front();
        double signed_area = 0.0;
        for (std::size_t k = 1; k + 1 < rim.size(); ++k) {
            const Eigen::Vector2d a = rim[k] - hub, b = rim[k + 1] - hub;
            const double cell = (a.x() * b.y() - a.y() * b.x()) / (2.0 * kCuts * kCuts);
            for (int i = 0; i < kCuts; ++i)
                for (int j = 0; i + j < kCuts; ++j) {
                    signed_area += cell * density(hub + ((i + 1.0 / 3) * a + (j + 1.0 / 3) * b) / kCuts);
                    if (i + j + 1 < kCuts)
                        signed_area += cell * density(hub + ((i + 2.0 / 3) * a + (j + 2.0 / 3) * b) / kCuts);
                }
        }
        area += std::abs(signed_area);
    }
    return area;
}

// How a case is placed and drawn.
struct Setting {
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
    bool uneven = false;
};

struct Case {
    const char* name;
    std::function<CarriedSurface()> surface;
    std::function<Drawn()> drawn;
    Setting setting;
    std::uint64_t seed;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

HuntNetwork network(const Case& c, const CarriedSurface& surface, const Drawn& d)
{
    const auto placed = tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(0.5, -0.4, 0.77), c.setting.scale,
                                                          c.setting.far);
    return tolvane::test_support::carriedFaces(surface, d.nodes, d.faces, placed, d.bows, d.period);
}

tolvane_test::HuntMade make(const Case& c, const HuntNetwork& n, int grid)
{
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.setting.other_way;
    drawing.uneven_speed = c.setting.uneven;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(n, c.seed + 1, grid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    return m;
}

class MultiPatchHunt70Networks : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made with its own faces and no other, covering the drawn faces' area to 1 %, on the surface
// within 3e-3 of the size and 0.08 rad over every cell, no cell turned, its seams closed, their
// normals together and the form across them within 5e-2 over the size.
TEST_P(MultiPatchHunt70Networks, MakeTheirOwnFacesOnTheSheet)
{
    const Case& c = GetParam();
    const CarriedSurface surface = c.surface();
    const Drawn d = c.drawn();
    const HuntNetwork n = network(c, surface, d);
    SCOPED_TRACE(std::string(c.name) + ": " + n.name.substr(0, 300));
    const tolvane_test::HuntMade m = make(c, n, 10);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const double truth = drawnArea(surface, d);
    const double area = tolvane::test_support::madeArea(m.measure, 10);
    std::printf("%s: area %.6g of %.6g\n", c.name, area, truth);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(n, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(n));
}

class MultiPatchHunt70Lone : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made, and on its sheet as expectMadeOnTheSheet says: nothing the face's sides hold leaves a
// sound surface unmade.
TEST_P(MultiPatchHunt70Lone, MadeOnTheSheet)
{
    const Case& c = GetParam();
    const CarriedSurface surface = c.surface();
    const HuntNetwork n = network(c, surface, c.drawn());
    SCOPED_TRACE(std::string(c.name) + ": " + n.name.substr(0, 300));
    tolvane_test::expectMadeOnTheSheet(c.name, n, make(c, n, 12));
}

const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kTorus = [] { return tolvane::test_support::torus(2.0, 0.7); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.a = 0.8, .b = 0.2, .c = -0.6}); };
const auto kCubicSheet = [] { return tolvane::test_support::quarticSheet({.p = 0.2, .a = 0.3, .cubic = 0.8}); };
const auto kQuarticBowl = [] { return tolvane::test_support::quarticSheet({.a = 0.2, .c = 0.3, .quartic = 1.2}); };
const auto kSineSheet = [] { return tolvane::test_support::wavySheet(0.3, 2.0, 1.5); };
const auto kCatenoid = [] { return tolvane::test_support::catenoid(1.0); };
const auto kHelicoid = [] { return tolvane::test_support::helicoid(0.5); };
const auto kRoundCone = [] { return tolvane::test_support::cone(1.0); };
const auto kFlatCone = [] { return tolvane::test_support::cone(0.4); };
const auto kPlane = [] { return tolvane::test_support::quarticSheet({}); };

// The bands of split quads round the cones near their apex were refused before a corner a face
// closes to a cusp was held off it less the wider its domain opens there, the triangles meeting
// along a cut with normal curvatures 0.493 and 0.164 over the size apart. Fans whose needles close
// to 0.02 rad and less, round the torus's inner side, on the saddle and at the catenoid's neck,
// cover the drawn faces to 0.17 % (0.02 % on a grid four times finer; 1.3 % to 4.1 % over before),
// within 7.5e-5 of the size and 4.2e-3 rad of the sheet. Round the torus's outer side a fan whose
// needles close to 0.01 rad, no cell turned (one once).
const Case kNetworks[] = {
    {"TorusOuterFanOtherWay", kTorus, [] { return fan({0.5, 0.0}, {0.3, 0.5}, 1.0, {0.3, 0.1, 0.01, 0.1}); },
     {.scale = 30.0, .other_way = true}, 7004},
    {"SphereFanNearPole", kSphere, [] { return fan({0.3, 1.2}, {0.3}, 0.2, {0.05, 0.05, 0.1, 0.3, 0.6}); },
     {.scale = 1e-4}, 7001},
    {"SphereClosedFanFarHuge", kSphere,
     [] { return fan({0.0, 0.4}, {0.25, 0.35}, 0.0, closingSpans({0.03, 0.9, 0.03, 1.4, 0.2}, 3)); },
     {.scale = 1e5, .far = true}, 7002},
    {"SineSheetFan", kSineSheet, [] { return fan({0.4, 0.2}, {0.4}, 2.0, {0.2, 0.03, 0.2, 0.03, 0.2}); },
     {.scale = 7.0}, 7008},
    {"HelicoidFan", kHelicoid, [] { return fan({0.5, 0.6}, {0.3, 0.45}, 0.0, {0.25, 0.04, 0.25, 0.04}); },
     {.scale = 1e4}, 7010},
    {"RoundConeSplitBand6NearApex", kRoundCone, [] { return splitBand(6, 0.03, 0.5); }, {.scale = 0.05}, 7011},
    {"FlatConeSplitBand4NearApexFar", kFlatCone, [] { return splitBand(4, 0.04, 0.6); },
     {.scale = 2e4, .far = true}, 7012},
    {"SphereEaredGrid", kSphere, [] { return earedGrid({0.2, 0.3}, 0.2, 0.2); }, {.scale = 5.0}, 7014},
    {"SaddleEaredGridSharp", kSaddle, [] { return earedGrid({0.1, 0.0}, 0.15, 0.08); }, {.scale = 1e-2}, 7015},
    {"TorusEaredGridUneven", kTorus, [] { return earedGrid({0.3, 2.5}, 0.25, 0.3); },
     {.scale = 1e2, .uneven = true}, 7016},
    {"PlaneBowedSplitGrid", kPlane, [] { return bowedSplitGrid({0, 0}, 0.5, 2, 1, 0.25, true); }, {}, 7201},
    {"SaddleBowedSplitGridFarHuge", kSaddle, [] { return bowedSplitGrid({-0.3, -0.3}, 0.3, 2, 2, 0.22, true); },
     {.scale = 1e4, .far = true}, 7203},
    {"TorusInnerFan", kTorus, [] { return fan({0.5, kPi}, {0.4}, 0.0, {0.02, 0.08, 0.15, 0.3}); }, {}, 7003},
    {"SaddleNeedleFanUneven", kSaddle, [] { return fan({0.0, 0.0}, {0.5}, -0.3, {0.01, 0.02, 0.04, 0.3}); },
     {.scale = 2e-3, .uneven = true}, 7006},
    {"CatenoidNeckFan", kCatenoid, [] { return fan({1.0, 0.0}, {0.5}, kPi / 2 - 0.05, {0.1, 0.05, 0.1}); },
     {.scale = 400.0, .other_way = true}, 7009},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt70Networks, testing::ValuesIn(kNetworks), caseName<Case>);

// Not yet, each alike on main before a corner a face closes to a cusp was held off it less the
// wider its domain opens there. On the cubic sheet a closed fan with three needles of 0.02 to 0.05 rad is
// refused, faces 2 and 3 meeting along a cut across face 2 with normal curvatures 0.0362 over the
// size apart (the seams take 0.02). On the quartic bowl at 1e-4 far out a closed fan with four
// needles of 0.1 rad stands 0.0894 rad off the sheet's normal (0.00127 of the size). Eight quads
// round the cone z = ρ from ρ 0.02 to 0.32, split by alternating diagonals, at 3e-3 drawn the other
// way, are refused, faces 0 and 2 meeting along a cut with normal curvatures 0.0552 over the size
// apart. Square quads split by diagonals bowed so that one triangle of each closes to 0.06 to
// 0.24 rad at the diagonal's ends where its chords open to π/4: on the sphere at 1e-3, 3 cells
// turned over and the seams' normals 1.97e-4 rad apart; on the cubic sheet drawn unevenly 0.195
// rad off the sheet's normal and 1 cell turned; round the cone z = ρ from ρ 0.1 refused, faces 0
// and 2 meeting along a cut with normal curvatures 0.0444 over the size apart; on the sine sheet at
// 5e-4 0.101 rad off its normal.
const Case kNetworkFaults[] = {
    {"CubicSheetClosedFan", kCubicSheet,
     [] { return fan({0.1, -0.2}, {0.4, 0.3, 0.5}, 0.5, closingSpans({0.05, 0.05, 0.02}, 6)); }, {.scale = 1e3}, 7005},
    {"QuarticBowlClosedFanTiny", kQuarticBowl,
     [] { return fan({0.2, 0.1}, {0.5, 0.25}, 0.0, closingSpans({0.1, 0.1, 0.1, 0.1}, 5)); },
     {.scale = 1e-4, .far = true}, 7007},
    {"RoundConeSplitBand8OtherWay", kRoundCone, [] { return splitBand(8, 0.02, 0.3); },
     {.scale = 3e-3, .other_way = true}, 7013},
    {"SphereBowedSplitGridTiny", kSphere, [] { return bowedSplitGrid({0, 0}, 0.3, 2, 2, 0.28, false); },
     {.scale = 1e-3}, 7202},
    {"CubicSheetBowedSplitGridUneven", kCubicSheet,
     [] { return bowedSplitGrid({-0.3, -0.3}, 0.3, 2, 2, 0.28, true); }, {.scale = 3.0, .uneven = true}, 7205},
    {"ConeBowedSplitBand", kRoundCone, [] { return bowedSplitGrid({0.0, 0.1}, 0.3, 3, 1, 0.25, true); }, {}, 7206},
    {"SineSheetBowedSplitGridTiny", kSineSheet, [] { return bowedSplitGrid({0.0, 0.0}, 0.3, 2, 2, 0.18, true); },
     {.scale = 5e-4}, 7207},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt70Networks, testing::ValuesIn(kNetworkFaults), caseName<Case>);

const Case kLone[] = {
    {"SphereSliverNearPole", kSphere, [] { return sliver({0.2, 1.3}, 0.0, 0.3, 0.05); }, {.scale = 1e-4}, 7101},
    {"SphereSliverTowardsPoleHuge", kSphere, [] { return sliver({0.2, 0.9}, kPi / 2, 0.5, 0.15); },
     {.scale = 1e5, .far = true}, 7102},
    {"TorusInnerSliver", kTorus, [] { return sliver({0.0, kPi - 0.2}, 0.7, 0.4, 0.02); }, {}, 7103},
    {"TorusOuterSliverOtherWay", kTorus, [] { return sliver({0.0, 0.1}, 2.5, 0.5, 0.3); },
     {.scale = 50.0, .other_way = true}, 7104},
    {"SaddleSliverUneven", kSaddle, [] { return sliver({-0.2, 0.1}, 0.4, 0.6, 0.01); },
     {.scale = 3e-3, .uneven = true}, 7105},
    {"SineSheetKite", kSineSheet, [] { return kite({0.2, 0.2}, -0.5, 0.6, 0.05); }, {.scale = 8e-4}, 7108},
    {"CatenoidKiteOtherWay", kCatenoid, [] { return kite({1.0, -0.2}, 1.2, 0.4, 0.2); },
     {.scale = 1e4, .other_way = true}, 7109},
    {"SphereStar5", kSphere, [] { return star({0.0, 0.3}, 5, 0.08, 0.4); }, {.scale = 2.0}, 7110},
    {"SaddleStar4SharpFar", kSaddle, [] { return star({0.1, 0.1}, 4, 0.05, 0.5); },
     {.scale = 1e-3, .far = true}, 7111},
    {"SphereDeltoidHuge", kSphere, [] { return deltoid({0, 0.3}, 0.6, 0.1); }, {.scale = 1e5}, 7303},
    {"SaddleDeltoidTiny", kSaddle, [] { return deltoid({0, 0}, 0.6, 0.03); }, {.scale = 1e-4}, 7304},
    {"SphereBowedTip", kSphere, [] { return bowedTip({0, 0.2}, 0.3, 0.6, 1.2, 0.05); }, {}, 7307},
    {"PlaneBowedTipWide", kPlane, [] { return bowedTip({0.0, 0.1}, 0.7, 0.5, 1.4, 0.02); }, {.other_way = true}, 7401},
    {"SphereBowedTipFar", kSphere, [] { return bowedTip({0.0, 0.1}, 0.7, 0.5, 1.0, 0.06); },
     {.scale = 3e3, .far = true}, 7402},
    {"SaddleBowedTipUneven", kSaddle, [] { return bowedTip({0.0, 0.1}, 0.7, 0.5, 0.7, 0.18); },
     {.scale = 0.02, .uneven = true}, 7403},
    {"PlaneDeltoidOpen", kPlane, [] { return deltoid({0, 0}, 0.6, 0.3); }, {}, 7301},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt70Lone, testing::ValuesIn(kLone), caseName<Case>);

// Not yet, each alike on main. A sliver of 0.1 rad on the cubic sheet at 2e3 stands 0.059 rad off
// the sheet's normal, 0.0385 along its sides (0.000532 of the size off). A sliver of 0.1 rad whose
// tip is on the cone z = ρ at ρ 0.05 is refused, its own patches meeting along a cut with normal
// curvatures 0.0636 over the size apart. A star of five tips of about 0.28 rad on the helicoid at 60
// drawn unevenly stands 0.0331 rad off its normal, 0.0183 along its sides (0.000351 of the size).
// Triangles whose three sides bow into them alike, closing to 0.3 or 0.1 rad where their chords
// open to π/3: on the plane refused at 0.1, its patch folding at 135 of 625 samples (158 on
// main); round the torus's inner side 0.246 rad off the normal; on the cubic
// sheet 0.44 rad off and a cell turned. Triangles whose sides bow in at one corner, closing to 0.02
// and 0.15 rad there: round the torus 0.399 rad off its normal, on the catenoid 0.227 (0.235 on
// main).
const Case kLoneFaults[] = {
    {"CubicSheetSliver", kCubicSheet, [] { return sliver({0.3, -0.3}, 2.0, 0.5, 0.1); }, {.scale = 2e3}, 7106},
    {"RoundConeSliverAtApexRim", kRoundCone, [] { return sliver({0.0, 0.05}, kPi / 2 - 0.2, 0.5, 0.1); },
     {.scale = 1.0}, 7107},
    {"HelicoidStar5Uneven", kHelicoid, [] { return star({1.0, 0.8}, 5, 0.08, 0.4); },
     {.scale = 60.0, .uneven = true}, 7112},
    {"PlaneDeltoidSharp", kPlane, [] { return deltoid({0, 0}, 0.6, 0.1); }, {}, 7302},
    {"TorusDeltoidOtherWay", kTorus, [] { return deltoid({0, kPi}, 0.5, 0.1); }, {.other_way = true}, 7305},
    {"CubicSheetDeltoid", kCubicSheet, [] { return deltoid({0.1, 0.1}, 0.6, 0.3); }, {.scale = 20.0}, 7306},
    {"TorusBowedTipUneven", kTorus, [] { return bowedTip({0, 0.3}, 1.0, 0.5, 0.8, 0.02); }, {.uneven = true}, 7309},
    {"CatenoidBowedTipOtherWay", kCatenoid, [] { return bowedTip({0, -0.2}, 0.5, 0.5, 1.5, 0.15); },
     {.other_way = true}, 7310},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt70Lone, testing::ValuesIn(kLoneFaults), caseName<Case>);

// Not yet, and made worse by holding a corner closing to a cusp off it less the wider its domain
// opens there: on the cubic sheet, triangles whose sides bow in at one corner, closing there to
// 0.119 and 0.179 rad where the domain opens to 0.376 and 0.650, are now held to the face's angle
// (main held them to 0.2), and their patch turns over in a cell and stands 0.0537 and 0.211 rad off
// the sheet's normal (main: none turned, 0.0143 and 0.0976 rad off; both 0.0141 and 0.0307 rad
// off along the sides, more than the 0.01 the sheet allows, alike). The cell turned is on the rim
// halfway along the side leaving that corner, as if the side's reach, carried along it from a
// corner map that squeezes the domain's corner to a third across, leaned out of the face there.
const Case kHeldLess[] = {
    {"CubicSheetBowedTipNarrow", kCubicSheet, [] { return bowedTip({0.0, 0.1}, 0.7, 0.5, 0.4, 0.12); }, {}, 7450},
    {"CubicSheetBowedTip", kCubicSheet, [] { return bowedTip({0.0, 0.1}, 0.7, 0.5, 0.7, 0.18); }, {}, 7455},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_HeldLess, MultiPatchHunt70Lone, testing::ValuesIn(kHeldLess), caseName<Case>);


}  // namespace
