// Two things a network and a Coons patch do with the surfaces round them, drawn where they can go
// wrong. First, which edges of a list of surfaces are paired as shared, now that the second edge is
// tried run backwards too: strips whose edges come near only when one is run backwards (a hairpin
// whose return leg stands off the outward one, a slit whose lips lie 0.5 to 20 tolerances apart),
// edges that overlap half way, the seams of a cylinder cut in three (the last seam closing the
// turn), the degenerate edges of two sphere pieces at the pole, and one surface listed twice. The
// truth is each pair's own gap, the most two points at the same share of the edges lie apart with
// the second run either way, read at 201 shares, and their tangent lines' angle: a pair is shared
// exactly when both are within the tolerances and neither edge is a point. Second, the Coons
// patch of a unit square held to one neighbour beside its south side that stands off it: lifted
// 0.5 to 2 tolerances, shorter or longer than the side, drawn the other way, or with a bump in it
// narrower than the spacing of 33 points along the side. The truth there is the farthest point of
// the side from the neighbour, read against 20001 points of the neighbour's edge (its nearest
// part); a patch made with the neighbour within the tolerance is judged through the loop and G1
// to it, a refusal by the gap it names. At unit size and at 1e-4 and 1e5 a thousand sizes out.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using SurfacePtr = std::shared_ptr<orn::geometry::Surface>;

constexpr double kPi = std::numbers::pi;
constexpr double kShare = 1e-3;       // the position tolerance as a share of the size
constexpr double kAngleShare = 1e-2;  // the angle tolerance of the pairing, radians

using tolvane::test_support::kLargeFarScene;
using tolvane::test_support::kSmallFarScene;
using tolvane::test_support::kUnitScene;

// A B-spline net [i along u][j along v] of points in the scene's own space, placed.
SurfacePtr netSurface(const Placement& place, const std::vector<std::vector<Vec3>>& net, std::vector<double> uKnots,
                      std::vector<double> vKnots, int uDegree, int vDegree) {
    std::vector<std::vector<orn::geometry::Point3D>> points(net.size(),
                                                            std::vector<orn::geometry::Point3D>(net.front().size()));
    for (std::size_t i = 0; i < net.size(); ++i)
        for (std::size_t j = 0; j < net[i].size(); ++j) {
            const Vec3 w = tolvane::test_support::world3(place, net[i][j]);
            points[i][j] = orn::geometry::Point3D(w.x(), w.y(), w.z());
        }
    const std::vector<std::vector<double>> weights(net.size(), std::vector<double>(net.front().size(), 1.0));
    return std::make_shared<orn::geometry::NurbsSurface>(points, weights, std::move(uKnots), std::move(vKnots),
                                                         uDegree, vDegree);
}

// The flat bilinear piece with corners p00 (u, v = 0, 0), p10, p01, p11.
SurfacePtr bilinear(const Placement& place, const Vec3& p00, const Vec3& p10, const Vec3& p01, const Vec3& p11) {
    return netSurface(place, {{p00, p01}, {p10, p11}}, {0, 0, 1, 1}, {0, 0, 1, 1}, 1, 1);
}

// The unit rectangle x in [x0, x1] (u, either way as given), y in [y0, y1] (v), at height z.
SurfacePtr strip(const Placement& place, double x0, double x1, double y0, double y1, double z = 0.0) {
    return bilinear(place, Vec3(x0, y0, z), Vec3(x1, y0, z), Vec3(x0, y1, z), Vec3(x1, y1, z));
}

// ---------------------------------------------------------------------------------------------
// Edge pairing.

// The point of an edge (0 u min, 1 u max, 2 v min, 3 v max) at share t.
Vec3 edgePoint(const orn::geometry::Surface& s, int edge, double t) {
    const auto d = s.getParameterDomain();
    const double u = edge == 0 ? d.uMin : edge == 1 ? d.uMax : d.uMin + d.uLength() * t;
    const double v = edge == 2 ? d.vMin : edge == 3 ? d.vMax : d.vMin + d.vLength() * t;
    return s.evaluate(u, v).asVector();
}

// A pair of edges as read by brute force, the second run the nearer way.
struct PairTruth {
    double gap = 0.0;    // in the scene's units
    double angle = 0.0;  // between tangent lines, radians
    bool degenerate = false;
};

PairTruth pairTruth(const orn::geometry::Surface& a, int ea, const orn::geometry::Surface& b, int eb, double scale) {
    constexpr int kShares = 200;
    PairTruth best;
    best.gap = std::numeric_limits<double>::infinity();
    double lengthA = 0.0, lengthB = 0.0;
    for (const bool backwards : {false, true}) {
        PairTruth r;
        lengthA = lengthB = 0.0;
        for (int k = 0; k <= kShares; ++k) {
            const double t = double(k) / kShares, tb = backwards ? 1.0 - t : t;
            r.gap = std::max(r.gap, (edgePoint(a, ea, t) - edgePoint(b, eb, tb)).norm() / scale);
            if (k == kShares)
                continue;
            const double t1 = double(k + 1) / kShares, tb1 = backwards ? 1.0 - t1 : t1;
            const Vec3 da = edgePoint(a, ea, t1) - edgePoint(a, ea, t);
            const Vec3 db = edgePoint(b, eb, tb1) - edgePoint(b, eb, tb);
            lengthA += da.norm();
            lengthB += db.norm();
            if (da.norm() > 1e-9 * scale && db.norm() > 1e-9 * scale)
                r.angle = std::max(r.angle, std::acos(std::min(1.0, std::abs(da.normalized().dot(db.normalized())))));
        }
        if (r.gap < best.gap)
            best = r;
    }
    best.degenerate = std::min(lengthA, lengthB) < kShare * scale;
    return best;
}

struct PairingCase {
    const char* name;
    PlacedScene scene;
    // The surfaces drawn in the scene's own space.
    std::function<std::vector<SurfacePtr>(const Placement&)> draw;
    int shared;  // the edges truly shared as drawn
    bool listedTwice = false;
};

std::ostream& operator<<(std::ostream& out, const PairingCase& c) { return out << c.name; }

// A hairpin: the outward leg y in [0, 1] flat, the return leg drawn back from y = 1 to y = 0 and
// rising to `rise` tolerances over the outward leg's start, so that its start edge meets the
// outward leg's end and its other edges stand over the outward leg's, near only run backwards.
std::vector<SurfacePtr> hairpin(const Placement& place, double rise) {
    const double h = rise * kShare;
    return {strip(place, 0, 1, 0, 1),
            bilinear(place, Vec3(1, 1, 0), Vec3(0, 1, 0), Vec3(1, 0, h), Vec3(0, 0, h))};
}

// Two flat sheets either side of a slit `apart` tolerances wide along y = 0, the second's u run
// from x = 1 to 0, so that its lip is near the first's only run backwards.
std::vector<SurfacePtr> slit(const Placement& place, double apart) {
    return {strip(place, 0, 1, -1, 0), strip(place, 1, 0, apart * kShare, 1)};
}

// Two sheets whose edges along y = 0 overlap half way, the second's run backwards: either way
// paired, their points lie half the edge apart.
std::vector<SurfacePtr> halfOverlap(const Placement& place) {
    return {strip(place, 0, 1, -1, 0), strip(place, 1.5, 0.5, 0, 1)};
}

// The unit cylinder from z = 0 to 1 cut in three at angles 0, 2π/3 and 4π/3, the second piece's
// height run downwards, the third's angle run backwards: three seams, the last closing the turn.
std::vector<SurfacePtr> cylinderInThree(const Placement& place) {
    const auto cylinder = tolvane::test_support::revolved("cylinder", 1.0, 0.0, Vec2(0, 0), 0.2);
    const double third = 2 * kPi / 3;
    return {cylinder.piece(place, Vec2(0, third), Vec2(0, 1), true),
            cylinder.piece(place, Vec2(third, 2 * third), Vec2(1, 0), true),
            cylinder.piece(place, Vec2(2 * kPi, 2 * third), Vec2(0, 1), false)};
}

// Two quarters of the unit sphere's cap above latitude 0.6, meeting along the meridian at π/2 and
// at the pole, where each has an edge shrunk to a point.
std::vector<SurfacePtr> capAtThePole(const Placement& place) {
    const auto sphere = tolvane::test_support::revolved("sphere", 0.0, 1.0, Vec2(0, 0), 0.2);
    return {sphere.piece(place, Vec2(0, kPi / 2), Vec2(0.6, kPi / 2), true),
            sphere.piece(place, Vec2(kPi, kPi / 2), Vec2(0.6, kPi / 2), false)};
}

class EdgePairing : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<PairingCase> {};

// Every pair reported is shared by the brute-force truth and every pair so shared is reported.
TEST_P(EdgePairing, PairsExactlyTheEdgesShared) {
    const PairingCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 57000, Vec3(1, -0.7, 0.4));
    const double tolerance = kShare * place.scale;
    const std::vector<SurfacePtr> surfaces = c.draw(place);
    std::vector<int> handles;
    for (const auto& s : surfaces)
        handles.push_back(orn_internal::storeSurface(s));
    if (c.listedTwice)
        handles.push_back(handles.front());
    constexpr int kMost = 64;
    int s1[kMost], s2[kMost], e1[kMost], e2[kMost];
    double scores[kMost];
    const int found =
        find_compatible_edges(handles.data(), int(handles.size()), tolerance, kAngleShare, kMost, s1, s2, e1, e2, scores);
    ASSERT_GE(found, 0) << tolvane_test::lastError();
    const auto surfaceOf = [&](int handle) {
        return surfaces[std::size_t(std::find(handles.begin(), handles.end(), handle) - handles.begin())];
    };
    std::set<std::tuple<int, int, int, int>> reported;
    for (int k = 0; k < found; ++k) {
        EXPECT_NE(s1[k], s2[k]) << "surface " << s1[k] << " paired with itself, edges " << e1[k] << " and " << e2[k];
        const bool inOrder = s1[k] < s2[k];
        reported.insert({std::min(s1[k], s2[k]), std::max(s1[k], s2[k]), inOrder ? e1[k] : e2[k], inOrder ? e2[k] : e1[k]});
        const PairTruth t = pairTruth(*surfaceOf(s1[k]), e1[k], *surfaceOf(s2[k]), e2[k], place.scale);
        EXPECT_TRUE(t.gap <= kShare && t.angle <= kAngleShare && !t.degenerate)
            << "paired edges " << e1[k] << " and " << e2[k] << " of surfaces " << s1[k] << " and " << s2[k]
            << " lie " << t.gap << " apart (tolerance " << kShare << "), their lines " << t.angle << " rad"
            << (t.degenerate ? ", one edge a point" : "");
    }
    int shared = 0;
    for (std::size_t i = 0; i < handles.size(); ++i)
        for (std::size_t j = i + 1; j < handles.size(); ++j) {
            const int hi = std::min(handles[i], handles[j]), hj = std::max(handles[i], handles[j]);
            if (hi == hj)
                continue;  // a surface is not its own neighbour
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) {
                    const PairTruth t = pairTruth(*surfaceOf(hi), a, *surfaceOf(hj), b, place.scale);
                    if (t.gap > kShare || t.angle > kAngleShare || t.degenerate)
                        continue;
                    ++shared;
                    EXPECT_TRUE(reported.count({hi, hj, a, b}))
                        << "edges " << a << " and " << b << " of surfaces " << hi << " and " << hj << " lie " << t.gap
                        << " apart, their lines " << t.angle << " rad, yet they are not paired";
                }
        }
    EXPECT_EQ(shared, c.shared) << "the drawing's truth is not what was drawn";
}

PairingCase pairing(const char* name, const PlacedScene& scene,
                    std::function<std::vector<SurfacePtr>(const Placement&)> draw, int shared, bool twice = false) {
    return {name, scene, std::move(draw), shared, twice};
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt57, EdgePairing,
    ::testing::Values(
        pairing("hairpin_rising_3_unit", kUnitScene, [](const Placement& p) { return hairpin(p, 3.0); }, 1),
        pairing("hairpin_rising_20_1e5_far", kLargeFarScene, [](const Placement& p) { return hairpin(p, 20.0); }, 1),
        pairing("hairpin_rising_half_unit", kUnitScene, [](const Placement& p) { return hairpin(p, 0.5); }, 4),
        pairing("slit_half_unit", kUnitScene, [](const Placement& p) { return slit(p, 0.5); }, 1),
        pairing("slit_1_1_1e4_small_far", kSmallFarScene, [](const Placement& p) { return slit(p, 1.1); }, 0),
        pairing("slit_20_1e5_far", kLargeFarScene, [](const Placement& p) { return slit(p, 20.0); }, 0),
        pairing("half_overlap_backwards_1e5_far", kLargeFarScene,
                halfOverlap, 0),
        pairing("cylinder_in_three_unit", kUnitScene, cylinderInThree, 3),
        pairing("cylinder_in_three_1e4_small_far", kSmallFarScene, cylinderInThree, 3),
        pairing("cap_at_the_pole_unit", kUnitScene, capAtThePole, 1)),
    ::testing::PrintToStringParamName());

// One surface listed twice beside its neighbour across a slit half a tolerance wide: none of its
// edges is paired with itself (the same handle as both surfaces, gap 0); the pair with the
// neighbour is found.
INSTANTIATE_TEST_SUITE_P(
    FillHunt57Twice, EdgePairing,
    ::testing::Values(pairing("slit_half_listed_twice_unit", kUnitScene,
                              [](const Placement& p) { return slit(p, 0.5); }, 2, true)),
    ::testing::PrintToStringParamName());

// ---------------------------------------------------------------------------------------------
// The Coons patch held to a neighbour off its side.

// How the south neighbour (the sheet z = 0, y in [-1, 0]) is drawn.
struct Neighbour {
    double lift = 0.0;   // tolerances up, z
    double from = 0.0;   // its x range
    double to = 1.0;
    bool backwards = false;  // its u run from x = to down to from
    double bump = 0.0;       // tolerances: the height of a cubic bump across it at x = 0.515625
    bool narrowBump = true;  // the bump 1/64 wide, between two of 33 points along the side; else 1/4
};

// The neighbour: cubic along x over uniform knots, linear across y, the bump one control point up.
SurfacePtr southNeighbour(const Placement& place, const Neighbour& n) {
    const int spans = n.narrowBump ? 256 : 16;
    std::vector<double> knots(4, 0.0);
    for (int k = 1; k < spans; ++k)
        knots.push_back(double(k) / spans);
    knots.insert(knots.end(), 4, 1.0);
    // The control point whose basis peaks (at 2/3 of its height) at 33/64 = 0.515625.
    const int peak = int(std::lround(0.515625 * spans)) + 1;
    std::vector<std::vector<Vec3>> net;
    for (int i = 0; i < spans + 3; ++i) {
        // Greville abscissa of control point i.
        const double g = (knots[std::size_t(i) + 1] + knots[std::size_t(i) + 2] + knots[std::size_t(i) + 3]) / 3.0;
        const double x = n.backwards ? n.to + (n.from - n.to) * g : n.from + (n.to - n.from) * g;
        const double z = kShare * (n.lift + (i == peak ? 1.5 * n.bump : 0.0));
        net.push_back({Vec3(x, -1, z), Vec3(x, 0, z)});
    }
    return netSurface(place, net, knots, {0, 0, 1, 1}, 3, 1);
}

struct CoonsCase {
    const char* name;
    PlacedScene scene;
    Neighbour neighbour;
};

std::ostream& operator<<(std::ostream& out, const CoonsCase& c) { return out << c.name; }

class CoonsNeighbourOff : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<CoonsCase> {};

// Points along the side the truth reads: 4097, so that a sixty-fourth of it is a whole number of
// steps and the point under the bump's peak (at 33/64, where the gap has its corner) is read.
constexpr int kSideSteps = 4096;

// The farthest point of the south side from the neighbour, in the scene's units: 4097 points of the
// side, each against 20001 points of the neighbour's edge y = 0 (the neighbour is a sheet ruled
// along y from that edge, so its nearest point to the side is on it).
double sideGap(const orn::geometry::Surface& neighbour, int side, double scale) {
    std::vector<Vec3> edge;
    for (int k = 0; k <= 20000; ++k)
        edge.push_back(edgePoint(neighbour, 3, k / 20000.0));
    double farthest = 0.0;
    for (int i = 0; i <= kSideSteps; ++i) {
        const Vec3 p = tolvane::test_support::curveAt(side, double(i) / kSideSteps);
        double nearest = std::numeric_limits<double>::infinity();
        for (const Vec3& q : edge)
            nearest = std::min(nearest, (q - p).norm());
        farthest = std::max(farthest, nearest / scale);
    }
    return farthest;
}

// The cardinal cubic B-spline, peaking at 2/3 at 0, nothing beyond 2.
double cardinalCubic(double s) {
    s = std::abs(s);
    return s < 1.0 ? 2.0 / 3.0 - s * s + 0.5 * s * s * s : s < 2.0 ? std::pow(2.0 - s, 3) / 6.0 : 0.0;
}

// The same gap from the neighbour's edge in closed form: x over [from, to], its height the lift and
// the bump's basis about its peak, against the side (t, 0, 0), in the scene's own units.
double closedFormGap(const Neighbour& n) {
    const int spans = n.narrowBump ? 256 : 16;
    const double centre = std::lround(0.515625 * spans) / double(spans);
    std::vector<Vec3> edge;
    for (int k = 0; k <= 20000; ++k) {
        const double x = n.from + (n.to - n.from) * k / 20000.0;
        edge.emplace_back(x, 0.0, kShare * (n.lift + 1.5 * n.bump * cardinalCubic((x - centre) * spans)));
    }
    double farthest = 0.0;
    for (int i = 0; i <= kSideSteps; ++i) {
        const Vec3 p(double(i) / kSideSteps, 0.0, 0.0);
        double nearest = std::numeric_limits<double>::infinity();
        for (const Vec3& q : edge)
            nearest = std::min(nearest, (q - p).norm());
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// Made only with the neighbour within the tolerance of the side, and then through the loop and
// G1 to it along the side; refused otherwise, naming the gap the neighbour stands off.
TEST_P(CoonsNeighbourOff, IsHeldOrRefusedByTheTrueGap) {
    const CoonsCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 57100, Vec3(1, -0.7, 0.4));
    const double tolerance = kShare * place.scale;
    std::vector<int> sides = {tolvane::test_support::placedLine3(place, Vec3(0, 0, 0), Vec3(1, 0, 0)),
                              tolvane::test_support::placedLine3(place, Vec3(0, 1, 0), Vec3(1, 1, 0)),
                              tolvane::test_support::placedLine3(place, Vec3(0, 0, 0), Vec3(0, 1, 0)),
                              tolvane::test_support::placedLine3(place, Vec3(1, 0, 0), Vec3(1, 1, 0))};
    const SurfacePtr neighbour = southNeighbour(place, c.neighbour);
    int neighbours[4] = {orn_internal::storeSurface(neighbour), -1, -1, -1};
    int extract[4] = {1, 0, 0, 0};
    const double gap = sideGap(*neighbour, sides[0], place.scale);
    // A second reading of the gap, from the neighbour's own closed form.
    const double closedGap = closedFormGap(c.neighbour);
    EXPECT_NEAR(closedGap, gap, 0.02 * gap + 1e-9) << "the two readings of the gap disagree";
    const int patch = create_coons_patch_surface_with_constraints(sides.data(), tolerance, 1, 4, nullptr, nullptr,
                                                                  extract, neighbours, nullptr, nullptr, nullptr,
                                                                  nullptr, nullptr);
    if (patch <= 0) {
        const std::string error = tolvane_test::lastError();
        EXPECT_GT(gap, 1.01 * kShare) << "a neighbour " << gap << " off its side (tolerance " << kShare
                                      << ") refused: " << error;
        EXPECT_NEAR(tolvane::test_support::figureAfter(error, "stands ") / place.scale, gap, 0.02 * gap) << error;
        return;
    }
    EXPECT_LE(gap, kShare) << "made with its neighbour standing " << gap << " off its side (tolerance " << kShare
                           << ")";
    const auto* s = tolvane::test_support::patchSurfaces({patch}).front();
    double loopGap = 0.0, turn = 0.0;
    for (const int side : sides)
        for (int k = 0; k <= 32; ++k)
            loopGap = std::max(loopGap, tolvane::test_support::nearestOn(
                                            *s, tolvane::test_support::curveAt(side, k / 32.0), 16)
                                                .distance /
                                            place.scale);
    for (int k = 0; k <= 64; ++k) {
        const Vec3 p = tolvane::test_support::curveAt(sides[0], k / 64.0);
        const auto onPatch = tolvane::test_support::nearestOn(*s, p, 16);
        const auto onNeighbour = tolvane::test_support::nearestOn(*neighbour, p, 256);
        const auto ep = s->evaluateDerivatives(onPatch.u, onPatch.v, 1);
        const auto en = neighbour->evaluateDerivatives(onNeighbour.u, onNeighbour.v, 1);
        const Vec3 np = ep.du.asVector().cross(ep.dv.asVector()).normalized();
        const Vec3 nn = en.du.asVector().cross(en.dv.asVector()).normalized();
        turn = std::max(turn, std::acos(std::min(1.0, std::abs(np.dot(nn)))));
    }
    EXPECT_LE(loopGap, kShare) << "the patch misses its sides";
    EXPECT_LE(turn, 1e-3) << "the patch turns from its neighbour along the side";
}

Neighbour lifted(double by, bool backwards = false) {
    Neighbour n;
    n.lift = by;
    n.backwards = backwards;
    return n;
}
Neighbour spanning(double from, double to, bool backwards = false) {
    Neighbour n;
    n.from = from;
    n.to = to;
    n.backwards = backwards;
    return n;
}
Neighbour bumped(double by, bool narrow) {
    Neighbour n;
    n.bump = by;
    n.narrowBump = narrow;
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt57, CoonsNeighbourOff,
    ::testing::Values(CoonsCase{"lifted_half_unit", kUnitScene, lifted(0.5)},
                      CoonsCase{"lifted_0_9_1e5_far", kLargeFarScene, lifted(0.9)},
                      CoonsCase{"lifted_1_1_unit", kUnitScene, lifted(1.1)},
                      CoonsCase{"lifted_1_1_1e4_small_far", kSmallFarScene, lifted(1.1, true)},
                      CoonsCase{"lifted_2_backwards_1e5_far", kLargeFarScene, lifted(2.0, true)},
                      CoonsCase{"lifted_0_9_backwards_unit", kUnitScene, lifted(0.9, true)},
                      CoonsCase{"longer_both_ways_unit", kUnitScene, spanning(-0.5, 1.5)},
                      CoonsCase{"longer_backwards_1e5_far", kLargeFarScene, spanning(-0.5, 1.5, true)},
                      CoonsCase{"shorter_by_a_tenth_unit", kUnitScene, spanning(0.1, 0.9)},
                      CoonsCase{"shorter_by_2_tolerances_backwards_unit", kUnitScene, spanning(0.002, 1.0, true)},
                      CoonsCase{"wide_bump_5_unit", kUnitScene, bumped(5.0, false)}),
    ::testing::PrintToStringParamName());

// A bump 5 tolerances high and 1/64 wide, between the 17th and 18th of 33 points along the side:
// the side stands 3.76e-3 off the neighbour there (the tolerance 1e-3, read alike against the
// neighbour's edge and its closed form), where the neighbour rises the flat patch's normal 0.90
// rad from its; refused by that gap.
INSTANTIATE_TEST_SUITE_P(
    FillHunt57Between, CoonsNeighbourOff,
    ::testing::Values(CoonsCase{"narrow_bump_5_unit", kUnitScene, bumped(5.0, true)},
                      CoonsCase{"narrow_bump_5_1e5_far", kLargeFarScene, bumped(5.0, true)}),
    ::testing::PrintToStringParamName());

}  // namespace
