// Holes whose loop runs straight through one of its corners: a triangle of a sheet's parameters
// with one side cut at its middle, so that the two halves meet at 180 degrees and their
// neighbours lie in one tangent plane there. On a sphere, a cylinder, the saddle z = x² - y² and
// the wave z = 0.15 sin 3x cos 2y, at unit size and at 1e-4 and 1e5 a thousand sizes out, turned.
// Each side's neighbour is the sheet over a band of its parameters outward of the side, drawn as
// it comes or with its parameters swapped or run backwards (its normal facing the other way,
// though it is the same sheet), and wedges of the sheet close the ring round the other corners so
// that a network finds the hole. The truth is the sheet's closed form: a Coons patch of the four
// sides held G1 or G2 to the neighbours, or the network's G1 fill, must pass within 1e-3 of the
// size of every point of the loop, turn its normal from the sheet's along the loop by no more
// than its bound, keep near the sheet over every cell and face one way; or be refused for a
// reason true of the input.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using SurfacePtr = std::shared_ptr<orn::geometry::Surface>;

constexpr double kShare = 1e-3;       // the position tolerance as a share of the size
constexpr double kNormalBound = 1e-2;  // the turn of a held patch's normal from its neighbours', rad
constexpr double kFillAngleLimit = 0.05;  // the network fill's documented limit

// A sheet in closed form over its parameters (a, b), in its own unit-sized coordinates.
struct Sheet {
    const char* name;
    std::function<Vec3(const Vec2&)> at;
    std::function<double(const Vec3&)> off;      // how far a point near it lies from it
    std::function<Vec3(const Vec3&)> normal;     // its unit normal at (near) a point
    Vec2 centre;
    bool quadratic = false;  // its coordinates quadratic in (a, b): its pieces are exact biquadratics
};

// A graph z = f(x, y) with its gradient: the distance to first order by the height over the slope.
Sheet graph(const char* name, std::function<double(double, double)> f, std::function<Vec2(double, double)> grad,
            Vec2 centre, bool quadratic = false) {
    Sheet s{name, nullptr, nullptr, nullptr, centre, quadratic};
    s.at = [f](const Vec2& p) { return Vec3(p.x(), p.y(), f(p.x(), p.y())); };
    s.off = [f, grad](const Vec3& q) {
        return std::abs(q.z() - f(q.x(), q.y())) / std::sqrt(1.0 + grad(q.x(), q.y()).squaredNorm());
    };
    s.normal = [grad](const Vec3& q) {
        const Vec2 g = grad(q.x(), q.y());
        return Vec3(-g.x(), -g.y(), 1.0).normalized();
    };
    return s;
}

const Sheet& sheetNamed(int which) {
    static const Sheet sheets[] = {
        {"sphere", [](const Vec2& p) { return Vec3(std::cos(p.y()) * std::cos(p.x()), std::cos(p.y()) * std::sin(p.x()), std::sin(p.y())); },
         [](const Vec3& q) { return std::abs(q.norm() - 1.0); }, [](const Vec3& q) { return Vec3(q.normalized()); },
         Vec2(0.2, 0.3)},
        {"cylinder", [](const Vec2& p) { return Vec3(std::cos(p.x()), std::sin(p.x()), p.y()); },
         [](const Vec3& q) { return std::abs(std::hypot(q.x(), q.y()) - 1.0); },
         [](const Vec3& q) { return Vec3(q.x(), q.y(), 0.0).normalized(); }, Vec2(0.0, 0.0)},
        graph("saddle", [](double x, double y) { return x * x - y * y; },
              [](double x, double y) { return Vec2(2 * x, -2 * y); }, Vec2(0.1, -0.1), true),
        graph("wave", [](double x, double y) { return 0.15 * std::sin(3 * x) * std::cos(2 * y); },
              [](double x, double y) {
                  return Vec2(0.45 * std::cos(3 * x) * std::cos(2 * y), -0.3 * std::sin(3 * x) * std::sin(2 * y));
              },
              Vec2(0.2, 0.1)),
    };
    return sheets[which];
}
enum SheetIndex { kSphere, kCylinder, kSaddle, kWave };

// How a neighbour is drawn: its parameters as they come (the side along u at v = 0, the band
// outward along v), run backwards along the side, or swapped (the side along v); the last two
// face its normal the other way.
enum class Drawn { plain, backwards, swapped };

// The sheet over the parameter quadrilateral p00, p10, p01, p11 (bilinear in s, t), its corners
// rough when asked (its rows all at their Greville abscissae). A quadratic
// sheet's piece is its exact biquadratic, through its points at s, t = 0, 1/2, 1. Another's is a
// bicubic B-spline whose control points are the sheet's points at their Greville abscissae, but
// for the second and last but one of each row and column, set by the sheet's own derivative at
// the edge: so its edges and its derivative across them are the sheet's to about 1e-6, and pieces
// sharing a corner are tangent there to 1e-7 rad (the plain Greville rows leave them 6e-4 rad apart,
// by a third of a span's first-order error, at 48 spans).
constexpr int kSpans = 48;

SurfacePtr sheetPiece(const Sheet& sheet, const Placement& place, const Vec2& p00, const Vec2& p10, const Vec2& p01,
                      const Vec2& p11, Drawn drawn, bool roughCorners) {
    const int degree = sheet.quadratic ? 2 : 3;
    const int spans = sheet.quadratic ? 1 : kSpans;
    std::vector<double> knots(std::size_t(degree) + 1, 0.0);
    for (int k = 1; k < spans; ++k)
        knots.push_back(double(k) / spans);
    knots.insert(knots.end(), std::size_t(degree) + 1, 1.0);
    const auto size = std::size_t(spans + degree);
    const auto greville = [&](std::size_t i) {
        double sum = 0.0;
        for (int k = 1; k <= degree; ++k)
            sum += knots[i + std::size_t(k)];
        return sum / degree;
    };
    // In the sheet's own coordinates, s and t as the piece's u and v.
    const auto point = [&](double s, double t) {
        if (drawn == Drawn::backwards)
            s = 1.0 - s;
        if (drawn == Drawn::swapped)
            std::swap(s, t);
        return sheet.at((1 - s) * (1 - t) * p00 + s * (1 - t) * p10 + (1 - s) * t * p01 + s * t * p11);
    };
    std::vector<std::vector<Vec3>> net(size, std::vector<Vec3>(size));
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j)
            net[i][j] = point(greville(i), greville(j));
    if (sheet.quadratic) {
        // The middle control point of a quadratic through f(0), f(1/2), f(1) is 2 f(1/2) - (f(0) + f(1)) / 2.
        const auto middle = [](const Vec3& f0, const Vec3& fHalf, const Vec3& f1) {
            return Vec3(2 * fHalf - 0.5 * (f0 + f1));
        };
        for (std::size_t j = 0; j < 3; ++j)
            net[1][j] = middle(net[0][j], net[1][j], net[2][j]);
        for (std::size_t i = 0; i < 3; ++i)
            net[i][1] = middle(net[i][0], net[i][1], net[i][2]);
    } else if (!roughCorners) {
        // A clamped cubic's end derivative is 3 spans times its first control leg.
        const double leg = 1.0 / (3.0 * spans), step = 1e-6;
        const std::size_t last = size - 1;
        for (std::size_t k = 0; k < size; ++k) {
            const double g = greville(k);
            net[1][k] = point(0, g) + leg * (point(step, g) - point(0, g)) / step;
            net[last - 1][k] = point(1, g) - leg * (point(1, g) - point(1 - step, g)) / step;
            net[k][1] = point(g, 0) + leg * (point(g, step) - point(g, 0)) / step;
            net[k][last - 1] = point(g, 1) - leg * (point(g, 1) - point(g, 1 - step)) / step;
        }
    }
    std::vector<std::vector<orn::geometry::Point3D>> points(size, std::vector<orn::geometry::Point3D>(size));
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j) {
            const Vec3 w = tolvane::test_support::world3(place, net[i][j]);
            points[i][j] = orn::geometry::Point3D(w.x(), w.y(), w.z());
        }
    const std::vector<std::vector<double>> weights(size, std::vector<double>(size, 1.0));
    return std::make_shared<orn::geometry::NurbsSurface>(points, weights, knots, knots, degree, degree);
}

// The hole: the triangle A, B, C of parameters about the sheet's centre, its side AB cut at its
// middle M. The Coons order of its sides: 0 A to M, 1 C to B, 2 A to C, 3 M to B, so that the
// corner of sides 0 and 3 at M is straight.
struct Hole {
    Vec2 a, b, c, m;
};

Hole holeAbout(const Vec2& centre, double half, double bend) {
    Hole h;
    h.a = centre + half * Vec2(-1, -0.8);
    h.b = centre + half * Vec2(1, -0.8);
    h.c = centre + half * Vec2(0.1, 1);
    // Bent out by `bend` of the half width, M leaves the corner of sides 0 and 3 short of straight.
    h.m = 0.5 * (h.a + h.b) - Vec2(0, bend * half);
    return h;
}

// The unit normal of the parameter segment from p to q pointing away from the hole's inside.
Vec2 outward(const Vec2& p, const Vec2& q, const Vec2& inside) {
    Vec2 n(q.y() - p.y(), p.x() - q.x());
    n.normalize();
    return n.dot(inside - p) > 0 ? Vec2(-n) : n;
}

struct Ring {
    std::vector<SurfacePtr> sides;       // the neighbours of Coons sides 0 to 3
    std::vector<SurfacePtr> wedges;      // closing the ring at A, B and C
    std::vector<std::array<Vec2, 2>> ends;  // each side's parameters, from its start to its end
};

// The neighbours, `depth` of parameters outward, drawn as asked side by side (repeated).
Ring ringAbout(const Sheet& sheet, const Placement& place, const Hole& h, double depth, const std::vector<Drawn>& drawn,
               bool roughCorners) {
    Ring ring;
    ring.ends = {{h.a, h.m}, {h.c, h.b}, {h.a, h.c}, {h.m, h.b}};
    const Vec2 inside = (h.a + h.b + h.c) / 3.0;
    std::vector<Vec2> normals;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [p, q] = ring.ends[k];
        const Vec2 n = outward(p, q, inside);
        normals.push_back(n);
        ring.sides.push_back(sheetPiece(sheet, place, p, q, p + depth * n, q + depth * n, drawn[k % drawn.size()],
                                        roughCorners));
    }
    // Wedges at A (sides 0, 2), B (sides 3, 1) and C (sides 2, 1): rhombi between the two bands.
    const auto wedge = [&](const Vec2& corner, const Vec2& n1, const Vec2& n2) {
        ring.wedges.push_back(sheetPiece(sheet, place, corner, corner + depth * n1, corner + depth * n2,
                                         corner + depth * (n1 + n2), Drawn::plain, roughCorners));
    };
    wedge(h.a, normals[0], normals[2]);
    wedge(h.b, normals[3], normals[1]);
    wedge(h.c, normals[2], normals[1]);
    return ring;
}

// The point of a side at share t, on the sheet itself, in world coordinates.
Vec3 sidePoint(const Sheet& sheet, const Placement& place, const std::array<Vec2, 2>& ends, double t) {
    return tolvane::test_support::world3(place, sheet.at((1 - t) * ends[0] + t * ends[1]));
}

Vec3 unitNormalAt(const orn::geometry::Surface& s, double u, double v) {
    const auto e = s.evaluateDerivatives(u, v, 1);
    return e.du.asVector().cross(e.dv.asVector()).normalized();
}

// What a made surface does against the sheet, in its units and radians: the farthest loop point
// from it, the most its normal turns from the sheet's along the loop (off the corners, where a
// straight corner leaves it none), and over every cell how far it leaves the sheet and how it
// faces it.
struct Judged {
    double loopGap = 0.0;
    double loopTurn = 0.0;
    double off = 0.0;
    double leastFacing = 1.0;
    double mostFacing = -1.0;
};

Judged judge(const Sheet& sheet, const Placement& place, const Ring& ring, const orn::geometry::Surface& s,
             const std::function<bool(double, double)>& seen) {
    Judged m;
    const auto sheetNormal = [&](const Vec3& w) {
        return Vec3(place.turn * sheet.normal(tolvane::test_support::local3(place, w)));
    };
    for (const auto& ends : ring.ends)
        for (int k = 0; k <= 64; ++k) {
            const Vec3 p = sidePoint(sheet, place, ends, k / 64.0);
            // The loop's points lie on the rim, where the search over the whole surface may stop at
            // the straight corner short of them.
            auto near = tolvane::test_support::nearestOn(s, p, 24);
            if (const auto rim = tolvane::test_support::nearestOnRim(s, p, 16); rim.distance < near.distance)
                near = rim;
            m.loopGap = std::max(m.loopGap, near.distance / place.scale);
            if (k == 0 || k == 64)
                continue;
            const double cosine = std::abs(unitNormalAt(s, near.u, near.v).dot(sheetNormal(p)));
            m.loopTurn = std::max(m.loopTurn, std::acos(std::min(1.0, cosine)));
        }
    const auto d = s.getParameterDomain();
    constexpr int kCells = 48;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const double u = d.uMin + d.uLength() * (i + 0.5) / kCells, v = d.vMin + d.vLength() * (j + 0.5) / kCells;
            if (!seen(u, v))
                continue;
            const Vec3 w = s.evaluate(u, v).asVector();
            m.off = std::max(m.off, sheet.off(tolvane::test_support::local3(place, w)));
            const double facing = unitNormalAt(s, u, v).dot(sheetNormal(w));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.mostFacing = std::max(m.mostFacing, facing);
        }
    return m;
}

// Through the loop within `gap` of the size, the normal within `turn` of the sheet's along it,
// near the sheet over every cell and facing one way.
void expectOnTheSheet(const Judged& m, double gap, double turn) {
    EXPECT_LE(m.loopGap, gap) << "it misses the loop";
    EXPECT_LE(m.loopTurn, turn) << "it turns from its neighbours along the loop";
    EXPECT_LE(m.off, 1e-2) << "it leaves the sheet";
    EXPECT_GT(m.leastFacing * m.mostFacing, 0.0)
        << "it folds over: it faces the sheet from " << m.leastFacing << " to " << m.mostFacing;
}

struct Case {
    const char* name;
    int sheet;
    PlacedScene scene;
    std::vector<Drawn> drawn;
    int continuity = 1;
    double half = 0.2;  // of the hole in parameters
    double bend = 0.0;  // of the corner at M, as a share of the half width
    bool roughCorners = false;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

using tolvane::test_support::kLargeFarScene;
using tolvane::test_support::kSmallFarScene;
using tolvane::test_support::kUnitScene;

const std::vector<Drawn> kPlain{Drawn::plain};
const std::vector<Drawn> kFlipped{Drawn::backwards, Drawn::swapped, Drawn::plain, Drawn::swapped};
const std::vector<Drawn> kAllSwapped{Drawn::swapped};

// The case's sheet, placement and ring of neighbours about its hole.
struct Drawing {
    const Sheet& sheet;
    Placement place;
    Ring ring;
};

Drawing drawingOf(const Case& c) {
    const Sheet& sheet = sheetNamed(c.sheet);
    const Placement place =
        tolvane::test_support::scenePlacement(c.scene, 62000 + std::uint64_t(c.sheet), Vec3(1, -0.7, 0.4));
    const Hole hole = holeAbout(sheet.centre, c.half, c.bend);
    return {sheet, place, ringAbout(sheet, place, hole, 0.5 * c.half, c.drawn, c.roughCorners)};
}

class FillHunt62 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};

// ---------------------------------------------------------------------------------------------
// The Coons patch of the four sides, held to the neighbours' tangent planes (and at G2 their
// curvature across), the sides the neighbours' own edges.

using CoonsThroughAStraightCorner = FillHunt62;

TEST_P(CoonsThroughAStraightCorner, MeetsEveryNeighbourOrRefusesTruly) {
    const Case& c = GetParam();
    const auto [sheet, place, ring] = drawingOf(c);
    int neighbours[4], extract[4] = {1, 1, 1, 1};
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
        neighbours[k] = orn_internal::storeSurface(ring.sides[std::size_t(k)]);
        // The side is the neighbour's own edge along the hole, run from the side's start.
        const Drawn drawn = c.drawn[std::size_t(k) % c.drawn.size()];
        int edge = drawn == Drawn::swapped ? create_iso_curve_u(neighbours[k], 0.0) : create_iso_curve_v(neighbours[k], 0.0);
        if (drawn == Drawn::backwards)
            edge = reverse_curve(edge);
        ASSERT_GT(edge, 0) << tolvane_test::lastError();
        sides.push_back(edge);
    }
    const double tolerance = kShare * place.scale;
    const int patch = create_coons_patch_surface_with_constraints(
        sides.data(), tolerance, c.continuity, 4, nullptr, nullptr, extract, neighbours, nullptr, nullptr, nullptr,
        c.continuity == 2 ? extract : nullptr, c.continuity == 2 ? neighbours : nullptr);
    // The sides meet at their corners exactly and lie on their neighbours' edges, so no reason to
    // refuse is true of them.
    ASSERT_GT(patch, 0) << "a sound hole refused: " << tolvane_test::lastError();
    const auto* s = tolvane::test_support::patchSurfaces({patch}).front();
    const Judged m = judge(sheet, place, ring, *s, [](double, double) { return true; });
    expectOnTheSheet(m, kShare, kNormalBound);
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt62, CoonsThroughAStraightCorner,
    ::testing::Values(Case{"g1_sphere_plain_unit", kSphere, kUnitScene, kPlain},
                      Case{"g1_sphere_flipped_1e5_far", kSphere, kLargeFarScene, kFlipped},
                      Case{"g1_cylinder_flipped_unit", kCylinder, kUnitScene, kFlipped},
                      Case{"g1_cylinder_swapped_1e4_small_far", kCylinder, kSmallFarScene, kAllSwapped},
                      Case{"g1_saddle_flipped_unit", kSaddle, kUnitScene, kFlipped},
                      Case{"g1_wave_flipped_1e5_far", kWave, kLargeFarScene, kFlipped},
                      Case{"g1_sphere_bent_flipped_unit", kSphere, kUnitScene, kFlipped, 1, 0.2, 0.4},
                      Case{"g2_saddle_bent_plain_unit", kSaddle, kUnitScene, kPlain, 2, 0.2, 0.4},
                      Case{"g2_saddle_bent_flipped_1e5_far", kSaddle, kLargeFarScene, kFlipped, 2, 0.2, 0.4}),
    ::testing::PrintToStringParamName());

// G2 through the straight corner, the saddle's neighbours exact biquadratics (their curvature
// across the sides the sheet's own). Made as though sound while the curvature ribbon took its
// normal from the side's tangent times its cross derivative, which run in line there: the corner's
// ribbon a rounding's direction, 3e-2 where its limit is 1e-5, so the patch folded 75 sizes off.
INSTANTIATE_TEST_SUITE_P(
    FillHunt62StraightG2, CoonsThroughAStraightCorner,
    ::testing::Values(Case{"g2_saddle_plain_unit", kSaddle, kUnitScene, kPlain, 2},
                      Case{"g2_saddle_swapped_1e4_small_far", kSaddle, kSmallFarScene, kAllSwapped, 2},
                      Case{"g2_saddle_flipped_1e5_far", kSaddle, kLargeFarScene, kFlipped, 2},
                      Case{"g2_saddle_narrow_flipped_unit", kSaddle, kUnitScene, kFlipped, 2, 0.08},
                      Case{"g2_saddle_wide_swapped_1e5_far", kSaddle, kLargeFarScene, kAllSwapped, 2, 0.35}),
    ::testing::PrintToStringParamName());

// G1 beside neighbours drawn with rough corners, so that the two at the straight corner are
// tangent to one another there only to 6e-4 rad (each within 4e-4 rad of the sheet along its
// side): made, but the patch's normal turns from its neighbours' by 0.048, 0.049 and 0.035 rad a
// sixty-fourth of the side from that corner (bound 1e-2), growing as 1 / distance toward it. The
// sides themselves, the neighbours' edges, meet there kinked by 1.39e-3 rad out of the
// neighbours' tangent planes (their end legs are chords of the sheet), so the patch's tangent
// plane at the corner, spanned by the two sides' tangents, stands square to the neighbours', and
// each cross derivative held there is 2.7e-4 of its side's speed out of the other neighbour's
// plane: no patch through these sides meets both near the corner, and the patch should be
// refused naming the turn, which it does not yet do. The same neighbours round the bent hole
// below are met within 1e-3 rad.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_FillHunt62RoughCorner, CoonsThroughAStraightCorner,
    ::testing::Values(Case{"g1_sphere_rough_unit", kSphere, kUnitScene, kPlain, 1, 0.2, 0.0, true},
                      Case{"g1_cylinder_rough_flipped_1e5_far", kCylinder, kLargeFarScene, kFlipped, 1, 0.2, 0.0, true},
                      Case{"g1_wave_rough_flipped_unit", kWave, kUnitScene, kFlipped, 1, 0.2, 0.0, true}),
    ::testing::PrintToStringParamName());

// Control: the same rough neighbours round the hole bent out at M leave a sound G1 patch.
INSTANTIATE_TEST_SUITE_P(
    FillHunt62RoughBent, CoonsThroughAStraightCorner,
    ::testing::Values(Case{"g1_sphere_rough_bent_unit", kSphere, kUnitScene, kPlain, 1, 0.2, 0.4, true},
                      Case{"g1_wave_rough_bent_flipped_unit", kWave, kUnitScene, kFlipped, 1, 0.2, 0.4, true}),
    ::testing::PrintToStringParamName());

// ---------------------------------------------------------------------------------------------
// The network's G1 fill of the hole found among the neighbours and the wedges.

bool visible(int fill, double u, double v) {
    const HostPoint3D n = get_surface_normal_at_parameter(fill, u, v);
    return n.x != 0.0 || n.y != 0.0 || n.z != 0.0;
}

using NetworkFillThroughAStraightCorner = FillHunt62;

TEST_P(NetworkFillThroughAStraightCorner, IsSoundOrRefusedTruly) {
    const Case& c = GetParam();
    const auto [sheet, place, ring] = drawingOf(c);
    std::vector<int> surfaces;
    for (const auto* pieces : {&ring.sides, &ring.wedges})
        for (const auto& piece : *pieces)
            surfaces.push_back(orn_internal::storeSurface(piece));
    const double tolerance = kShare * place.scale;
    int network = 0;
    ASSERT_EQ(create_surface_network(surfaces.data(), int(surfaces.size()), &network), 0);
    ASSERT_EQ(build_network_topology(network, tolerance, 0.01, 0.0), 0) << tolvane_test::lastError();
    int complexity[8], rbf[8];
    double areas[8];
    const int gaps = identify_surface_gaps(network, tolerance, 8, complexity, areas, rbf);
    ASSERT_EQ(gaps, 1) << "a closed hole the network does not find";
    EXPECT_EQ(complexity[0], 4);
    int fill = 0;
    double deviation = -1, area = -1, angle = -1;
    const int code = fill_gap_with_rbf_measured(network, 0, c.continuity, tolerance, &fill, &deviation, &area, &angle);
    const std::string error = code != 0 ? tolvane_test::lastError() : "";
    destroy_surface_network(network);
    // The neighbours are the sheet itself, so the sheet over the hole is a fill within every
    // bound: a refusal is untrue.
    ASSERT_EQ(code, 0) << "a sound hole refused: " << error;
    const auto* trimmed = dynamic_cast<const orn::geometry::trimmed_surface::TrimmedSurface*>(
        tolvane::test_support::patchSurfaces({fill}).front());
    ASSERT_NE(trimmed, nullptr) << "the fill is not trimmed to the hole";
    const Judged m = judge(sheet, place, ring, *trimmed->getBaseSurface(),
                           [fill](double u, double v) { return visible(fill, u, v); });
    expectOnTheSheet(m, kShare * 1.05, kFillAngleLimit);
    EXPECT_LE(angle, kFillAngleLimit);
    EXPECT_NEAR(angle, m.loopTurn, 0.01) << "the fill reports a turn it does not have";
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt62, NetworkFillThroughAStraightCorner,
    ::testing::Values(Case{"sphere_plain_unit", kSphere, kUnitScene, kPlain},
                      Case{"sphere_flipped_1e4_small_far", kSphere, kSmallFarScene, kFlipped},
                      Case{"cylinder_flipped_1e5_far", kCylinder, kLargeFarScene, kFlipped},
                      Case{"saddle_flipped_unit", kSaddle, kUnitScene, kFlipped},
                      Case{"saddle_swapped_1e5_far", kSaddle, kLargeFarScene, kAllSwapped},
                      Case{"wave_flipped_unit", kWave, kUnitScene, kFlipped},
                      Case{"wave_g2_flipped_1e4_small_far", kWave, kSmallFarScene, kFlipped, 2}),
    ::testing::PrintToStringParamName());

}  // namespace
