// Stitching over generated surface pairs, rational or not, judged along the seam itself: a
// stitch that succeeds leaves the two boundaries one curve (sampled far more densely than any
// knot span) and, at G1 and G2, one tangent plane; only the surfaces its mode names move; a
// refused stitch moves nothing.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::StitchPair;

class StitchingProperties : public tolvane_test::RegistryTest {};

// The control net and weights exactly as stored.
std::vector<double> netOf(int surface)
{
    std::vector<double> net(3 * 64);
    int nu = 0;
    int nv = 0;
    EXPECT_GT(get_surface_control_points(surface, net.data(), static_cast<int>(net.size()), &nu, &nv), 0);
    net.resize(static_cast<std::size_t>(3 * nu * nv));
    std::vector<double> weights(64);
    int count = 0;
    if (get_surface_weights(surface, weights.data(), static_cast<int>(weights.size()), &count) >= 0)
        net.insert(net.end(), weights.begin(), weights.begin() + count);
    return net;
}

// A boundary's point and unit normal at fraction t of its range (stitching numbering).
struct SeamPoint {
    Eigen::Vector3d point;
    Eigen::Vector3d normal;
};

SeamPoint seamPoint(int surface, int boundary, double t)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0);
    const double u = boundary < 2 ? u0 + t * (u1 - u0) : (boundary == 2 ? u0 : u1);
    const double v = boundary < 2 ? (boundary == 0 ? v0 : v1) : v0 + t * (v1 - v0);
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
    const HostPoint3D n = get_surface_normal_at_parameter(surface, u, v);
    return {{p.x, p.y, p.z}, Eigen::Vector3d(n.x, n.y, n.z).normalized()};
}

struct Seam {
    double gap = 0.0;
    double angle = 0.0; // between the normal lines
};

// Along the seam, each point of the first boundary with the one of the second that faces it.
Seam measureSeam(const StitchPair& pair)
{
    constexpr int kSamples = 500;
    Seam seam;
    // Off the knots, where a seam only C0 along itself has two tangents.
    for (int k = 0; k < kSamples; ++k) {
        const double t = (k + 0.5) / kSamples;
        const SeamPoint a = seamPoint(pair.first, pair.boundary1, t);
        const SeamPoint b = seamPoint(pair.second, pair.boundary2, pair.reversed_rows ? 1.0 - t : t);
        seam.gap = std::max(seam.gap, (a.point - b.point).norm());
        seam.angle = std::max(seam.angle, std::acos(std::min(1.0, std::abs(a.normal.dot(b.normal)))));
    }
    return seam;
}

// A surface sampled on a grid with points on every knot line, so that a crease at a knot is a
// crease of the mesh as well, relative to its first point (far from the origin the mesh's
// crossings are decided on differences of nearby points).
class SampledSurface {
public:
    explicit SampledSurface(int surface)
        : us_(onKnots(surface, true))
        , vs_(onKnots(surface, false))
    {
        for (double u : us_.parameters)
            for (double v : vs_.parameters) {
                const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
                points_.emplace_back(p.x, p.y, p.z);
            }
        const Eigen::Vector3d origin = points_.front();
        for (Eigen::Vector3d& p : points_)
            p -= origin;
    }
    int rows() const { return static_cast<int>(us_.parameters.size()); }
    int columns() const { return static_cast<int>(vs_.parameters.size()); }
    const Eigen::Vector3d& at(int i, int j) const { return points_[static_cast<std::size_t>(i * columns() + j)]; }
    // Whether samples a < b of a row (or column) lie in one closed knot span.
    bool sameUSpan(int a, int b) const { return us_.spanEnd[a] >= b; }
    bool sameVSpan(int a, int b) const { return vs_.spanEnd[a] >= b; }

private:
    struct Samples {
        std::vector<double> parameters;
        std::vector<int> spanEnd; // the last sample of the span a sample begins or lies in
    };
    static Samples onKnots(int surface, bool u)
    {
        constexpr int kSamples = 40;
        double knots[64];
        int count = 0;
        EXPECT_EQ((u ? get_surface_u_knot_vector : get_surface_v_knot_vector)(surface, knots, 64, &count), 0);
        std::vector<double> breaks;
        for (int k = 0; k < count; ++k)
            if (breaks.empty() || knots[k] > breaks.back())
                breaks.push_back(knots[k]);
        const int perSpan = std::max(4, kSamples / static_cast<int>(breaks.size() - 1));
        Samples samples{.parameters = {breaks.front()}, .spanEnd = {perSpan}};
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
            for (int c = 1; c <= perSpan; ++c) {
                samples.parameters.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * c / perSpan);
                samples.spanEnd.push_back(static_cast<int>(k + 1 + (c == perSpan)) * perSpan);
            }
        return samples;
    }
    Samples us_;
    Samples vs_;
    std::vector<Eigen::Vector3d> points_;
};

struct Triangle {
    int i = 0; // the grid cell it halves
    int j = 0;
    std::array<Eigen::Vector3d, 3> corners;
    Eigen::AlignedBox3d box;
};

bool segmentCrosses(const Eigen::Vector3d& p, const Eigen::Vector3d& q, const Triangle& t)
{
    const Eigen::Vector3d e1 = t.corners[1] - t.corners[0];
    const Eigen::Vector3d e2 = t.corners[2] - t.corners[0];
    const Eigen::Vector3d d = q - p;
    const Eigen::Vector3d h = d.cross(e2);
    const double det = e1.dot(h);
    if (!(std::abs(det) > 1e-14 * e1.norm() * e2.norm() * d.norm()))
        return false;
    const Eigen::Vector3d s = p - t.corners[0];
    const double a = s.dot(h) / det;
    const Eigen::Vector3d r = s.cross(e1);
    const double b = d.dot(r) / det;
    const double c = e2.dot(r) / det;
    return a >= 0.0 && b >= 0.0 && a + b <= 1.0 && c >= 0.0 && c <= 1.0;
}

// Whether the surface passes through itself: an edge of the sampled mesh pierces a triangle of a
// cell that does not touch its own. A fold's two sheets cross where they meet the unfolded part;
// a sharp crest or twist, however steep, keeps its sheets apart.
bool crossesItself(const SampledSurface& s)
{
    std::vector<Triangle> triangles;
    for (int i = 0; i + 1 < s.rows(); ++i)
        for (int j = 0; j + 1 < s.columns(); ++j)
            for (const auto& corners : {std::array{s.at(i, j), s.at(i + 1, j), s.at(i + 1, j + 1)},
                                        std::array{s.at(i, j), s.at(i + 1, j + 1), s.at(i, j + 1)}}) {
                Triangle t{.i = i, .j = j, .corners = corners, .box = {}};
                for (const Eigen::Vector3d& c : corners)
                    t.box.extend(c);
                triangles.push_back(t);
            }
    std::sort(triangles.begin(), triangles.end(),
              [](const Triangle& a, const Triangle& b) { return a.box.min().x() < b.box.min().x(); });
    const auto pierces = [](const Triangle& a, const Triangle& b) {
        for (int k = 0; k < 3; ++k)
            if (segmentCrosses(a.corners[k], a.corners[(k + 1) % 3], b))
                return true;
        return false;
    };
    for (std::size_t a = 0; a < triangles.size(); ++a)
        for (std::size_t b = a + 1; b < triangles.size() && triangles[b].box.min().x() <= triangles[a].box.max().x(); ++b) {
            const Triangle& ta = triangles[a];
            const Triangle& tb = triangles[b];
            const bool touching = std::abs(ta.i - tb.i) <= 1 && std::abs(ta.j - tb.j) <= 1;
            if (!touching && ta.box.intersects(tb.box) && (pierces(ta, tb) || pierces(tb, ta)))
                return true;
        }
    return false;
}

// The least ratio of chord to arc between two points, three or more samples apart, of one iso
// line of the sampled mesh within a knot span: a line that runs back on itself, as across a fold
// pressed flat, brings it near zero, where a crest of opening angle a keeps it near sin(a / 2).
// Across a knot a surface only C0 there may be creased as sharply as a move makes it.
double leastChordToArc(const SampledSurface& s)
{
    double least = 1.0;
    const auto line = [&](int count, auto point, auto sameSpan) {
        std::vector<double> arc{0.0};
        for (int k = 1; k < count; ++k)
            arc.push_back(arc.back() + (point(k) - point(k - 1)).norm());
        for (int a = 0; a < count; ++a)
            for (int b = a + 3; b < count && sameSpan(a, b); ++b)
                if (arc[b] > arc[a])
                    least = std::min(least, (point(b) - point(a)).norm() / (arc[b] - arc[a]));
    };
    for (int i = 0; i < s.rows(); ++i)
        line(s.columns(), [&](int k) { return s.at(i, k); }, [&](int a, int b) { return s.sameVSpan(a, b); });
    for (int j = 0; j < s.columns(); ++j)
        line(s.rows(), [&](int k) { return s.at(k, j); }, [&](int a, int b) { return s.sameUSpan(a, b); });
    return least;
}

std::string stitchingError()
{
    char reason[512];
    get_stitching_error_message(reason, sizeof reason);
    return reason;
}

// Whether the stitch may refuse the pair: G1 and G2 take B-spline surfaces only, a rational
// seam row cannot be given to a non-rational surface that must move, and a stitch that would fold
// a moved surface (a wide gap closed at G2 pushes rows through each other) is refused.
bool mayRefuse(const StitchPair& pair, int mode, int continuity, int code)
{
    if (code == TOLVANE_STITCH_FOLDS)
        return stitchingError().find("would fold: its normal turns by") != std::string::npos;
    if (continuity >= 1 && (pair.first_rational || pair.second_rational))
        return true;
    const bool firstMoves = mode == 1 || mode == 2;
    const bool secondMoves = mode == 0 || mode == 2;
    return (firstMoves && !pair.first_rational && pair.second_rational) ||
           (secondMoves && !pair.second_rational && pair.first_rational) || mode == 3;
}

TEST_F(StitchingProperties, AStitchedSeamIsClosedAndOnlyTheNamedSurfacesMove)
{
    // Among the pairs 37805 draws (as the clang build draws them) is one linear along the seam that
    // a G2 stitch twists sharply, its normals turning by 105 degrees between close samples, without
    // folding it.
    for (const std::uint64_t seed : {7805u, 37805u}) {
        HardInputRandom random(seed);
        int stitched = 0;
        int refused = 0;
        for (int k = 0; k < 240; ++k) {
            const int mode = k % 4;
            const int continuity = (k / 4) % 3;
            const bool first_rational = (k / 12) % 2 == 1;
            const bool second_rational = (k / 24) % 2 == 1;
            tolvane::test_support::SeamShape shape;
            shape.reversed_rows = (k / 48) % 2 == 1;
            const StitchPair pair = tolvane::test_support::hardStitchPair(random, first_rational, second_rational, shape);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + pair.name + ", mode " + std::to_string(mode) + " G" + std::to_string(continuity));
            ASSERT_GT(pair.first, 0);
            ASSERT_GT(pair.second, 0);
            const std::vector<double> before1 = netOf(pair.first);
            const std::vector<double> before2 = netOf(pair.second);
            const double tolerance = 1e-9 * pair.size;
            const int code =
                stitch_surfaces(pair.first, pair.boundary1, pair.second, pair.boundary2, mode, continuity, tolerance, 0.01);
            const bool firstSame = netOf(pair.first) == before1;
            const bool secondSame = netOf(pair.second) == before2;
            if (code != 0) {
                ++refused;
                EXPECT_TRUE(mayRefuse(pair, mode, continuity, code)) << "refused with " << code << ": " << stitchingError();
                EXPECT_TRUE(firstSame && secondSame) << "a refused stitch moved a surface";
                continue;
            }
            ++stitched;
            EXPECT_NE(mode, 3) << "nothing moves in mode 3, and the generated seams are open";
            EXPECT_TRUE(mode != 0 || firstSame) << "mode 0 moved the first surface";
            EXPECT_TRUE(mode != 1 || secondSame) << "mode 1 moved the second surface";
            const Seam seam = measureSeam(pair);
            // Round-off of evaluating one curve on two domains of their own, far out, aside.
            EXPECT_LE(seam.gap, tolerance + 1e-12 * pair.extent) << "the seam stays open";
            if (continuity >= 1) {
                EXPECT_LE(seam.angle, 1e-6) << "the normals turn across the seam";
            }
            for (const int moved : {pair.first, pair.second}) {
                const SampledSurface sampled(moved);
                EXPECT_FALSE(crossesItself(sampled)) << "surface " << moved << " folds through itself";
                EXPECT_GT(leastChordToArc(sampled), 0.05) << "surface " << moved << " folds back on itself";
            }
        }
        EXPECT_GT(stitched, 60);
        EXPECT_GT(refused, 30);
    }
}

// Pairs that share their seam row, creased across it or bent out of one ruled surface, their rows
// running either way: a check moves nothing and answers 0 exactly when the continuity asked holds
// by construction (a crease breaks G1, a bend only G2), else names the figure it missed; the
// test's own measure of the normals along the seam agrees with the construction.
TEST_F(StitchingProperties, ACheckOfASharedSeamAnswersForTheContinuityAsked)
{
    HardInputRandom random(1405);
    for (int k = 0; k < 72; ++k) {
        tolvane::test_support::SeamShape shape;
        shape.creased = true;
        shape.reversed_rows = k % 2 == 1;
        shape.crease = (k / 2) % 3 == 0 ? 0.0 : random.uniform(0.05, 0.6);
        shape.bend = (k / 6) % 2 == 0 ? 0.0 : random.uniform(0.2, 0.5);
        const int continuity = (k / 12) % 3;
        const StitchPair pair = tolvane::test_support::hardStitchPair(random, false, false, shape);
        SCOPED_TRACE(pair.name + ", G" + std::to_string(continuity));
        const std::vector<double> before1 = netOf(pair.first);
        const std::vector<double> before2 = netOf(pair.second);
        const Seam seam = measureSeam(pair);
        EXPECT_EQ(seam.angle > 1e-2, shape.crease > 0.0) << "the generated crease";
        const bool holds = continuity == 0 || (shape.crease == 0.0 && (continuity == 1 || shape.bend == 0.0));
        const int code = stitch_surfaces(pair.first, pair.boundary1, pair.second, pair.boundary2, 3, continuity,
                                         1e-9 * pair.size, 1e-3);
        EXPECT_EQ(code, holds ? 0 : TOLVANE_STITCH_NOT_SMOOTH) << stitchingError();
        if (!holds) {
            const char* figure = shape.crease > 0.0 ? "normals across the seam differ by" : "normal curvature across";
            EXPECT_NE(stitchingError().find(figure), std::string::npos) << stitchingError();
        }
        EXPECT_TRUE(netOf(pair.first) == before1 && netOf(pair.second) == before2) << "a check moved a surface";
    }
}

// The normal curvature across a boundary at fraction t, in the direction of the tangent plane
// square to the boundary, from the surface's own fundamental forms.
double curvatureAcross(int surface, int boundary, double t)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0);
    const double u = boundary < 2 ? u0 + t * (u1 - u0) : (boundary == 2 ? u0 : u1);
    const double v = boundary < 2 ? (boundary == 0 ? v0 : v1) : v0 + t * (v1 - v0);
    double d[6] = {};
    double e[9] = {};
    EXPECT_EQ(get_surface_first_derivatives(surface, u, v, d, d + 1, d + 2, d + 3, d + 4, d + 5), 0);
    EXPECT_EQ(get_surface_second_derivatives(surface, u, v, e, e + 1, e + 2, e + 3, e + 4, e + 5, e + 6, e + 7, e + 8), 0);
    const Eigen::Vector3d su(d[0], d[1], d[2]), sv(d[3], d[4], d[5]);
    const Eigen::Vector3d suu(e[0], e[1], e[2]), svv(e[3], e[4], e[5]), suv(e[6], e[7], e[8]);
    const Eigen::Vector3d n = su.cross(sv).normalized();
    const Eigen::Vector3d across = n.cross(boundary < 2 ? su : sv).normalized();
    Eigen::Matrix2d first;
    first << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
    const Eigen::Vector2d w = first.ldlt().solve(Eigen::Vector2d(across.dot(su), across.dot(sv)));
    return w[0] * w[0] * n.dot(suu) + 2 * w[0] * w[1] * n.dot(suv) + w[1] * w[1] * n.dot(svv);
}

// A bicubic pair across the seam x = 0 (A over x in [-1, 0], rows along y) whose second sheet is
// drawn with a twist of its rows about the seam direction, a crease up to the sheet lying back
// over the first, a width from a hundredth to a hundred times the first's, a seam bowed in its
// plane, its rows running the other way in v or in u and v both, far from the origin or not.
struct DrawnPair {
    std::vector<double> first; // 4 x 4 control nets, u index outer
    std::vector<double> second;
    int boundary2 = 2;
    bool reversedV = false;
    bool flipsNormals = false; // the second's du x dv points against the first's
    std::string name;
};

DrawnPair drawPair(HardInputRandom& random)
{
    const double pi = std::numbers::pi;
    const double twist = random.uniform(0.0, pi);
    const double crease = random.integer(0, 1) == 0 ? random.uniform(0.0, 0.6) : random.uniform(150.0, 179.0) * pi / 180.0;
    const double width = random.logUniform(0.01, 100.0);
    const double bow = random.uniform(0.0, 0.3);
    const int reversal = random.integer(0, 2); // none, v, u and v
    const double offset = random.integer(0, 1) == 0 ? 0.0 : 1e5;
    const double gap = 0.05 * std::min(1.0, width);
    // The bow follows the seam's own parameter, so that it shifts each column as a whole.
    const auto bowed = [&](double x, double y, double z, double along) {
        return std::array{x + bow * std::sin(pi * along) + offset, y + offset, z + offset};
    };
    std::vector<double> a;
    std::vector<double> b;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = -1.0 + i / 3.0;
            const double y = j / 3.0;
            for (double c : bowed(x, y, 0.2 * x * x + 0.1 * y * (1.0 - y), y))
                a.push_back(c);
            const int bi = reversal == 2 ? 3 - i : i;
            const double yb = reversal >= 1 ? 1.0 - y : y;
            const double along = width * bi / 3.0;
            const double turn = twist * bi / 3.0;
            const double dy = yb - 0.5;
            const double dz = 0.1 * yb * (1.0 - yb);
            for (double c : bowed(gap + along * std::cos(crease), 0.5 + std::cos(turn) * dy - std::sin(turn) * dz,
                                  along * std::sin(crease) + std::sin(turn) * dy + std::cos(turn) * dz, yb))
                b.push_back(c);
        }
    char name[160];
    std::snprintf(name, sizeof name, "twist %.2f, crease %.1f deg, width %.3g, bow %.2f, reversal %d, offset %g", twist,
                  crease * 180.0 / pi, width, bow, reversal, offset);
    return {.first = a,
            .second = b,
            .boundary2 = reversal == 2 ? 3 : 2,
            .reversedV = reversal >= 1,
            .flipsNormals = reversal == 1,
            .name = name};
}

// A stitch of such a pair that is made closes the seam, meets the continuity asked across it (at G2
// the normal curvature across, the sign read through each sheet's own normal) and leaves both
// sheets unfolded by the mesh measures; one that is refused is refused as folding, with its
// figure, and moves nothing.
TEST_F(StitchingProperties, StitchesOfTwistedCreasedBowedAndLopsidedPairsAreMadeUnfoldedOrRefusedAsFolding)
{
    for (const std::uint64_t seed : {105u, 2105u}) {
        HardInputRandom random(seed);
        int stitched = 0;
        for (int k = 0; k < 12; ++k) {
            const DrawnPair drawn = drawPair(random);
            for (const int mode : {0, 2})
                for (int continuity = 0; continuity <= 2; ++continuity) {
                    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + drawn.name + ", mode " + std::to_string(mode) +
                                 " G" + std::to_string(continuity));
                    const int first = create_surface_bspline_clamped(drawn.first.data(), 4, 4, 3, 3);
                    const int second = create_surface_bspline_clamped(drawn.second.data(), 4, 4, 3, 3);
                    ASSERT_GT(first, 0);
                    ASSERT_GT(second, 0);
                    const std::vector<double> before1 = netOf(first);
                    const std::vector<double> before2 = netOf(second);
                    const int code = stitch_surfaces_c(first, 3, second, drawn.boundary2, mode, continuity, 1e-6, 1e-3);
                    if (code != 0) {
                        EXPECT_EQ(code, TOLVANE_STITCH_FOLDS) << stitchingError();
                        EXPECT_NE(stitchingError().find("would fold: its normal turns by"), std::string::npos);
                        EXPECT_TRUE(netOf(first) == before1 && netOf(second) == before2) << "a refused stitch moved a surface";
                        continue;
                    }
                    ++stitched;
                    const StitchPair pair{.first = first, .second = second, .boundary1 = 3, .boundary2 = drawn.boundary2,
                                          .reversed_rows = drawn.reversedV};
                    const Seam seam = measureSeam(pair);
                    EXPECT_LE(seam.gap, 1e-6);
                    if (continuity >= 1) {
                        EXPECT_LE(seam.angle, 1e-6);
                    }
                    if (continuity == 2) {
                        for (int s = 0; s <= 20; ++s) {
                            const double t = (s + 0.5) / 21.0;
                            const double kappa = curvatureAcross(first, 3, t);
                            const double facing = curvatureAcross(second, drawn.boundary2, drawn.reversedV ? 1.0 - t : t);
                            EXPECT_NEAR(drawn.flipsNormals ? -facing : facing, kappa,
                                        2e-3 * std::max({std::abs(kappa), std::abs(facing), 1.0}))
                                << "at " << t;
                        }
                    }
                    for (const int moved : {first, second}) {
                        const SampledSurface sampled(moved);
                        EXPECT_FALSE(crossesItself(sampled)) << "surface " << moved << " folds through itself";
                        EXPECT_GT(leastChordToArc(sampled), 0.05) << "surface " << moved << " folds back on itself";
                    }
                }
        }
        EXPECT_GT(stitched, 24);
    }
}

// A flat neighbour stitched at G2 to a sheet that bends up sharply away from their seam must rise
// into a steep crest to take the sheet's curvature; it stays a graph over the seam's plane, so
// it does not fold, and the stitch is made with the curvature matched along the whole seam.
TEST_F(StitchingProperties, AG2StitchToAFarMoreCurvedSheetRisesIntoACrestWithoutFolding)
{
    for (const std::uint64_t seed : {7u, 1105u, 90210u}) {
        HardInputRandom random(seed);
        for (int k = 0; k < 6; ++k) {
            const double bend = random.uniform(8.0, 25.0); // the sheet's curvature at the seam is twice it
            const double wave = random.uniform(0.0, 0.3);
            const double droop = random.uniform(-1.0, 0.5);
            std::vector<double> sheet;
            std::vector<double> flat;
            const double sheetZ[4] = {bend, bend / 3.0, 0.0, 0.0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const double y = i / 3.0;
                    sheet.insert(sheet.end(), {-1.0 + j / 3.0, y, sheetZ[j] * (1.0 + wave * y)});
                    flat.insert(flat.end(), {j / 3.0, y, droop * j * j / 9.0});
                }
            const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
            const int first = create_surface_bspline(sheet.data(), 4, 4, knots, 8, knots, 8, 3, 3);
            const int second = create_surface_bspline(flat.data(), 4, 4, knots, 8, knots, 8, 3, 3);
            ASSERT_GT(first, 0);
            ASSERT_GT(second, 0);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", curvature " + std::to_string(2 * bend));
            ASSERT_EQ(stitch_surfaces_c(first, 1, second, 0, 0, 2, 1e-6, 1e-3), 0) << stitchingError();
            const StitchPair pair{.name = "crest", .first = first, .second = second, .boundary1 = 1, .boundary2 = 0};
            const Seam seam = measureSeam(pair);
            EXPECT_LE(seam.gap, 1e-9);
            EXPECT_LE(seam.angle, 1e-6);
            for (int s = 0; s <= 50; ++s) {
                const double kappa = curvatureAcross(first, 1, s / 50.0);
                EXPECT_NEAR(curvatureAcross(second, 0, s / 50.0), kappa, 1e-3 * std::abs(kappa)) << "at " << s / 50.0;
            }
            // Its normals keep the side of the seam's plane they face along the seam.
            const double side = get_surface_normal_at_parameter(second, 0.5, 0.0).z;
            double leastAlike = 1.0;
            for (int i = 0; i <= 200; ++i)
                for (int j = 0; j <= 200; ++j)
                    leastAlike = std::min(leastAlike, side * get_surface_normal_at_parameter(second, i / 200.0, j / 200.0).z);
            EXPECT_GT(leastAlike, 0.0) << "the moved surface turns over";
        }
    }
}

} // namespace
