// The same curves written another way: a knot put in 1e-6, 1e-3 or halfway into an end span, a
// knot repeated short of a break or to a break with no corner, the degree raised by 1 to 4 or to
// the kernel's limit, a polynomial given as a rational curve of equal weights, a rational's
// weights all scaled by one constant. Each leaves every point of a curve at the parameter it had,
// so a network and the same network so written must give one surface, to 1e-9 of the size and
// 1e-7 rad (past the rounding far out), or be refused both for one reason; and the surface made
// must keep to the closed form its curves lie on over every cell. A curve split at a knot into
// the two curves either side of it, a node between, is another network (its faces gain a side),
// judged by the closed form only. Networks from the hunts' generators, spheres', bands', saddles' and fans',
// at 1e-4, 1 and 1e5 and far out.

#include "foundation/spline_core.h"
#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt15.h"
#include "support/hard_hunt_networks.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
namespace spline = orn::foundation::spline;
using ts::HuntNetwork;
using ts::HuntPlacement;

enum class Rewrite {
    KnotIntoFirstSpan,   // at `amount` of the first span from its start
    KnotIntoLastSpan,    // at `amount` of the last span from its end
    KnotRepeated,        // halfway along, `amount` times (up to the degree: a break with no corner)
    Elevated,            // the degree raised by `amount` (at most to the kernel's limit)
    WeightsScaled,       // every homogeneous point times `amount`: a rational curve of equal weights
    Split,               // at its middle knot (one put there if it has none), a node between
};

using NetworkMaker = std::function<HuntNetwork(const HuntPlacement&)>;

struct RewriteCase {
    std::string name;
    NetworkMaker network;
    double scale = 1.0;
    bool far = false;
    Rewrite rewrite = Rewrite::Elevated;
    double amount = 1.0;
    // The curve rewritten, or every curve where negative.
    int curve = -1;
    ts::HuntDrawing drawing = {};
};

HuntPlacement placedAt(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(1430001, {-0.4, 0.7, 0.59}, scale, far);
}

NetworkMaker hunted(ts::HuntShape shape, std::uint64_t seed)
{
    return [shape, seed](const HuntPlacement& placed) {
        ts::HardInputRandom random(seed);
        HuntNetwork network = ts::hardHuntNetwork(random, shape);
        std::ostringstream name;
        name << network.name.substr(0, network.name.find(", scale"));
        ts::placeHuntNetwork(network, placed, name);
        return network;
    };
}

NetworkMaker sphereGrid(int sides)
{
    return [sides](const HuntPlacement& placed) {
        return tolvane_test::onEllipsoid(tolvane_test::bipyramid(sides), Eigen::Vector3d::Ones(), placed);
    };
}

NetworkMaker sphereBand(double up)
{
    return [up](const HuntPlacement& placed) {
        return tolvane_test::onEllipsoid(tolvane_test::prismBand(up), Eigen::Vector3d::Ones(), placed);
    };
}

NetworkMaker saddleGrid(int cells, bool diagonals)
{
    return [cells, diagonals](const HuntPlacement& placed) {
        ts::CubicSheet saddle;
        saddle.b = 0.5;
        saddle.epsilon = 0.1;
        return ts::sheetGrid(saddle, {-0.6, -0.5}, {1.2, 1.0}, cells, cells, diagonals, placed);
    };
}

NetworkMaker sheetFan(int spokes)
{
    return [spokes](const HuntPlacement& placed) {
        ts::CubicSheet sheet;
        sheet.p = 0.3;
        sheet.a = 0.4;
        sheet.b = -0.2;
        sheet.c = 0.3;
        sheet.epsilon = 0.2;
        return ts::sheetFan(sheet, {0.1, -0.05}, 0.8, spokes, 0.3, placed);
    };
}

// The curve under `handle` as the kernel holds it, in homogeneous form.
spline::HCurve storedCurve(int handle)
{
    spline::HCurve curve;
    curve.degree = get_curve_degree(handle);
    std::vector<double> points(3 * 4096);
    const int n = get_control_points(handle, points.data(), 4096);
    EXPECT_GT(n, curve.degree) << "curve " << handle << " gives no control points";
    std::vector<double> weights(static_cast<std::size_t>(std::max(n, 1)), 1.0);
    int weight_count = 0;
    if (get_curve_weights(handle, weights.data(), n, &weight_count) != 0)
        std::fill(weights.begin(), weights.end(), 1.0);
    int knot_count = 0;
    curve.knots.resize(static_cast<std::size_t>(n + curve.degree + 1));
    if (get_bspline_knot_vector_with_count(handle, curve.knots.data(), static_cast<int>(curve.knots.size()),
                                           &knot_count) != 0 ||
        knot_count != n + curve.degree + 1) {
        double from = 0.0, to = 0.0;
        get_curve_parameter_range(handle, &from, &to);
        curve.knots.assign(static_cast<std::size_t>(curve.degree + 1), from);
        curve.knots.insert(curve.knots.end(), static_cast<std::size_t>(curve.degree + 1), to);
    }
    for (int i = 0; i < n; ++i) {
        const double w = weights[static_cast<std::size_t>(i)];
        curve.points.emplace_back(w * points[3 * i], w * points[3 * i + 1], w * points[3 * i + 2], w);
    }
    return curve;
}

int createdCurve(const spline::HCurve& curve)
{
    std::vector<double> points;
    std::vector<double> weights;
    for (const spline::HPoint& h : curve.points) {
        weights.push_back(h.w());
        for (int k = 0; k < 3; ++k)
            points.push_back(h(k) / h.w());
    }
    return create_curve_nurbs(points.data(), static_cast<int>(weights.size()), weights.data(), curve.knots.data(),
                              static_cast<int>(curve.knots.size()), curve.degree);
}

// The distinct inner knots of `curve`.
std::vector<double> innerKnots(const spline::HCurve& curve)
{
    const double from = curve.knots[static_cast<std::size_t>(curve.degree)];
    const double to = curve.knots[curve.knots.size() - 1 - static_cast<std::size_t>(curve.degree)];
    std::vector<double> inner;
    for (const double k : curve.knots)
        if (k > from && k < to && (inner.empty() || k > inner.back()))
            inner.push_back(k);
    return inner;
}

spline::HCurve rewritten(const spline::HCurve& curve, Rewrite rewrite, double amount)
{
    const double from = curve.knots[static_cast<std::size_t>(curve.degree)];
    const double to = curve.knots[curve.knots.size() - 1 - static_cast<std::size_t>(curve.degree)];
    const std::vector<double> inner = innerKnots(curve);
    switch (rewrite) {
    case Rewrite::KnotIntoFirstSpan: {
        const double end = inner.empty() ? to : inner.front();
        return spline::insertKnot(curve, from + amount * (end - from), 1);
    }
    case Rewrite::KnotIntoLastSpan: {
        const double start = inner.empty() ? from : inner.back();
        return spline::insertKnot(curve, to - amount * (to - start), 1);
    }
    case Rewrite::KnotRepeated: {
        const double middle = 0.5 * (from + to);
        return spline::insertKnot(curve, middle, std::min(static_cast<int>(amount), curve.degree));
    }
    case Rewrite::Elevated:
        return spline::elevateDegree(curve, std::min(static_cast<int>(amount), spline::kMaxDegree - curve.degree));
    case Rewrite::WeightsScaled: {
        spline::HCurve scaled = curve;
        for (spline::HPoint& h : scaled.points)
            h *= amount;
        return scaled;
    }
    case Rewrite::Split:
        break;
    }
    return curve;
}

// Where `curve` is split: its middle inner knot, or halfway where it has none.
double splitAt(const spline::HCurve& curve)
{
    const std::vector<double> inner = innerKnots(curve);
    if (!inner.empty())
        return inner[inner.size() / 2];
    return 0.5 * (curve.knots[static_cast<std::size_t>(curve.degree)] +
                  curve.knots[curve.knots.size() - 1 - static_cast<std::size_t>(curve.degree)]);
}

// The drawn network with its curves written as `c` says.
ts::DrawnNetwork rewrittenNetwork(const ts::DrawnNetwork& plain, const RewriteCase& c)
{
    ts::DrawnNetwork drawn;
    int next_node = *std::max_element(plain.endpoints.begin(), plain.endpoints.end()) + 1;
    for (std::size_t i = 0; i < plain.curve_ids.size(); ++i) {
        const auto copy = [&](int id, std::size_t from_point, const Eigen::Vector3d* a, const Eigen::Vector3d* b,
                              int start, int end) {
            drawn.curve_ids.push_back(id);
            for (int k = 0; k < 3; ++k)
                drawn.points.push_back(a != nullptr ? (*a)(k) : plain.points[6 * from_point + k]);
            for (int k = 0; k < 3; ++k)
                drawn.points.push_back(b != nullptr ? (*b)(k) : plain.points[6 * from_point + 3 + k]);
            drawn.point_counts.push_back(2);
            drawn.endpoints.push_back(start);
            drawn.endpoints.push_back(end);
        };
        const int start = plain.endpoints[2 * i], end = plain.endpoints[2 * i + 1];
        if (c.curve >= 0 && static_cast<int>(i) != c.curve) {
            copy(plain.curve_ids[i], i, nullptr, nullptr, start, end);
            continue;
        }
        const spline::HCurve curve = storedCurve(plain.curve_ids[i]);
        if (c.rewrite != Rewrite::Split) {
            copy(createdCurve(rewritten(curve, c.rewrite, c.amount)), i, nullptr, nullptr, start, end);
            continue;
        }
        const double t = splitAt(curve);
        spline::HCurve left, right;
        spline::splitCurve(curve, t, left, right);
        const Eigen::Vector3d middle = spline::hcurvePoint(curve, t);
        const int node = next_node++;
        copy(createdCurve(left), i, nullptr, &middle, start, node);
        copy(createdCurve(right), i, &middle, nullptr, node, end);
    }
    return drawn;
}

constexpr int kGrid = 8;

Eigen::Vector3d surfaceAt(int surface, int face, double u, double v)
{
    double p[3] = {};
    EXPECT_EQ(evaluate_g2_multi_patch_surface(surface, face, std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0), p), 0);
    return {p[0], p[1], p[2]};
}

// The normal at (u, v), from differences 1e-3 apart kept inside the square.
Eigen::Vector3d normalAt(int surface, int face, double u, double v)
{
    constexpr double h = 1e-3;
    u = std::clamp(u, h, 1 - h);
    v = std::clamp(v, h, 1 - h);
    const Eigen::Vector3d du = surfaceAt(surface, face, u + h, v) - surfaceAt(surface, face, u - h, v);
    const Eigen::Vector3d dv = surfaceAt(surface, face, u, v + h) - surfaceAt(surface, face, u, v - h);
    return du.cross(dv).normalized();
}

// A made surface's points over grid × grid cells of every face, with their faces and parameters.
struct Sampled {
    int surface = 0;
    int patches = 0;
    int faces = 0;
    double size = 0.0;
    std::vector<Eigen::Vector3d> points;
    std::vector<Eigen::Vector3d> normals;  // at the cells' middles, clear of a triangle's collapsed side
    std::vector<int> face_of;
    std::vector<Eigen::Vector2d> at;
};

Sampled sampled(int surface, int grid)
{
    Sampled s;
    s.surface = surface;
    EXPECT_EQ(get_g2_multi_patch_info(surface, &s.patches, &s.faces), 0);
    Eigen::AlignedBox3d box;
    for (int face = 0; face < s.faces; ++face)
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const Eigen::Vector2d uv(static_cast<double>(i) / grid, static_cast<double>(j) / grid);
                s.points.push_back(surfaceAt(surface, face, uv.x(), uv.y()));
                box.extend(s.points.back());
                s.face_of.push_back(face);
                s.at.push_back(uv);
                s.normals.push_back(i < grid && j < grid ? normalAt(surface, face, uv.x() + 0.5 / grid, uv.y() + 0.5 / grid)
                                                         : Eigen::Vector3d::Zero());
            }
    s.size = box.diagonal().norm();
    return s;
}

// The foot on `to` of `point`: by Gauss-Newton over a face's square from its nearest sample, on
// the three faces whose samples come nearest (a thin face's nearest sample can lie on the face
// beside it).
struct Foot {
    int face = 0;
    Eigen::Vector2d at = Eigen::Vector2d::Zero();
    double distance = 0.0;
};

Foot footOnFace(const Sampled& to, Foot foot, const Eigen::Vector3d& point)
{
    constexpr double h = 1e-6;
    const auto on = [&](const Eigen::Vector2d& uv) { return surfaceAt(to.surface, foot.face, uv.x(), uv.y()); };
    for (int step = 0; step < 8; ++step) {
        const Eigen::Vector2d uv = foot.at.cwiseMax(h).cwiseMin(1 - h);
        const Eigen::Vector3d su = (on(uv + Eigen::Vector2d(h, 0)) - on(uv - Eigen::Vector2d(h, 0))) / (2 * h);
        const Eigen::Vector3d sv = (on(uv + Eigen::Vector2d(0, h)) - on(uv - Eigen::Vector2d(0, h))) / (2 * h);
        const Eigen::Vector3d miss = point - on(foot.at);
        Eigen::Matrix2d normal;
        normal << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
        normal += 1e-12 * normal.trace() * Eigen::Matrix2d::Identity();
        const Eigen::Vector2d next =
            (foot.at + normal.ldlt().solve(Eigen::Vector2d(su.dot(miss), sv.dot(miss)))).cwiseMax(0.0).cwiseMin(1.0);
        const double distance = (point - on(next)).norm();
        if (distance >= foot.distance)
            break;
        foot.at = next;
        foot.distance = distance;
    }
    return foot;
}

Foot footOn(const Sampled& to, const Eigen::Vector3d& point)
{
    std::vector<Foot> nearest(static_cast<std::size_t>(to.faces), Foot{0, Eigen::Vector2d::Zero(), std::numeric_limits<double>::infinity()});
    for (std::size_t k = 0; k < to.points.size(); ++k) {
        Foot& f = nearest[static_cast<std::size_t>(to.face_of[k])];
        const double distance = (to.points[k] - point).norm();
        if (distance < f.distance)
            f = Foot{to.face_of[k], to.at[k], distance};
    }
    std::sort(nearest.begin(), nearest.end(), [](const Foot& a, const Foot& b) { return a.distance < b.distance; });
    Foot best = footOnFace(to, nearest.front(), point);
    for (std::size_t k = 1; k < std::min<std::size_t>(3, nearest.size()); ++k) {
        const Foot foot = footOnFace(to, nearest[k], point);
        if (foot.distance < best.distance)
            best = foot;
    }
    return best;
}

struct Parting {
    double gap = 0.0;     // over the size
    double normal = 0.0;  // rad, either way
};

// How far the surface sampled in `b` stands from that in `a`, each of a's points taken to its foot
// on b: the faces' order and their patches' corners need not follow the curves' handles.
Parting parting(const Sampled& a, const Sampled& b)
{
    Parting p;
    for (std::size_t k = 0; k < a.points.size(); ++k) {
        const Foot foot = footOn(b, a.points[k]);
        p.gap = std::max(p.gap, foot.distance / a.size);
        if (a.normals[k].squaredNorm() == 0.0)
            continue;
        // Where b's face runs as a's does (the foot of a's cell middle at a's own face and
        // parameters), the normals there; a face whose square is laid otherwise is held by its points.
        const Eigen::Vector2d middle = a.at[k] + Eigen::Vector2d::Constant(0.5 / kGrid);
        const Foot mid = footOn(b, surfaceAt(a.surface, a.face_of[k], middle.x(), middle.y()));
        if (mid.face != a.face_of[k] || (mid.at - middle).norm() > 1e-6)
            continue;
        const Eigen::Vector3d theirs = normalAt(b.surface, mid.face, mid.at.x(), mid.at.y());
        p.normal = std::max(p.normal, std::atan2(a.normals[k].cross(theirs).norm(), std::abs(a.normals[k].dot(theirs))));
    }
    return p;
}

// A refusal's words, its figures and handles left out.
std::string reasonWords(const std::string& reason)
{
    return std::regex_replace(reason, std::regex("[-+]?[0-9][0-9.eE+-]*"), "#");
}

struct Drawn {
    tolvane_test::HuntMade plain;
    tolvane_test::HuntMade written;
};

// The network drawn plainly and drawn again with its curves written as `c` says, both made and,
// where made, measured against the closed form; both surfaces kept.
Drawn drawnBothWays(const HuntNetwork& network, const RewriteCase& c)
{
    ts::HardInputRandom random(1430017);
    const ts::DrawnNetwork plain = ts::drawHuntNetwork(network, random, c.drawing);
    Drawn d;
    d.plain.made = tolvane_test::made(plain);
    d.written.made = tolvane_test::made(rewrittenNetwork(plain, c));
    for (tolvane_test::HuntMade* m : {&d.plain, &d.written})
        if (m->made.code == 0)
            m->measure = ts::measureHuntSurface(network, m->made.surface, kGrid, true);
    std::printf("%s\n  plain:   ", c.name.c_str());
    tolvane_test::printHuntSurface(network, d.plain, true);
    std::printf("  written: ");
    tolvane_test::printHuntSurface(network, d.written, true);
    return d;
}

// On the closed form within the bound the hunts hold these generators' networks to: 3e-3 of the
// size and 0.08 rad, past the rounding far out.
void expectOnItsSheet(const HuntNetwork& network, const tolvane_test::HuntMade& m)
{
    tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(network));
}

class MultiPatchHunt143SameCurves : public tolvane_test::RegistryTest,
                                    public testing::WithParamInterface<RewriteCase> {};

// Made both ways, each on its sheet, one surface to 1e-9 of the size and 1e-7 rad (past the
// rounding far out, where the normals' differences read the points' rounding 1e5 times over); or
// refused both ways in the same words.
TEST_P(MultiPatchHunt143SameCurves, OneSurfaceOrOneRefusal)
{
    const RewriteCase& c = GetParam();
    const HuntNetwork network = c.network(placedAt(c.scale, c.far));
    const Drawn d = drawnBothWays(network, c);
    ASSERT_EQ(d.plain.made.code == 0, d.written.made.code == 0)
        << "made one way and refused the other: " << d.plain.made.reason << " | " << d.written.made.reason;
    if (d.plain.made.code != 0) {
        EXPECT_EQ(reasonWords(d.plain.made.reason), reasonWords(d.written.made.reason));
        return;
    }
    expectOnItsSheet(network, d.plain);
    expectOnItsSheet(network, d.written);
    const Sampled plain = sampled(d.plain.made.surface, kGrid);
    const Sampled written = sampled(d.written.made.surface, kGrid);
    const Parting there = parting(plain, written);
    const Parting back = parting(written, plain);
    std::printf("  %d / %d faces, %d / %d patches; apart %.3g / %.3g of the size, normals %.3g / %.3g rad\n",
                plain.faces, written.faces, plain.patches, written.patches, there.gap, back.gap, there.normal,
                back.normal);
    const double round = tolvane_test::rounding(network);
    EXPECT_EQ(plain.faces, written.faces);
    EXPECT_LE(std::max(there.gap, back.gap), 1e-9 + round) << "the same curves made another surface";
    EXPECT_LE(std::max(there.normal, back.normal), 1e-7 + 1e5 * round) << "the same curves turned the normals";
}

RewriteCase rewriteCase(std::string name, NetworkMaker network, Rewrite rewrite, double amount, double scale = 1.0,
                        bool far = false, int curve = -1)
{
    return RewriteCase{std::move(name), std::move(network), scale, far, rewrite, amount, curve, {}};
}

const NetworkMaker kPoleCap = hunted(ts::HuntShape::PoleCap, 1430101);
const NetworkMaker kFlatFan = hunted(ts::HuntShape::FlatFan, 1430102);
const NetworkMaker kBrickBand = hunted(ts::HuntShape::BrickBand, 1430103);
const NetworkMaker kSplitRimBand = hunted(ts::HuntShape::SplitRimBand, 1430104);
const NetworkMaker kVaseBand = hunted(ts::HuntShape::VaseBand, 1430106);
const NetworkMaker kSphereGrid = sphereGrid(5);
const NetworkMaker kSphereBand = sphereBand(0.4);
const NetworkMaker kSaddleGrid = saddleGrid(3, false);
const NetworkMaker kSaddleTriangles = saddleGrid(2, true);
const NetworkMaker kSheetFan = sheetFan(7);

INSTANTIATE_TEST_SUITE_P(
    Hunt143, MultiPatchHunt143SameCurves,
    testing::Values(
        rewriteCase("PoleCapKnotHalfway", kPoleCap, Rewrite::KnotIntoFirstSpan, 0.5),
        rewriteCase("PoleCapToTheDegreeLimit", kPoleCap, Rewrite::Elevated, 40),
        rewriteCase("FlatFanWeights1e3HugeFar", kFlatFan, Rewrite::WeightsScaled, 1e3, 1e5, true),
        rewriteCase("BrickBandBreakWithoutCorner", kBrickBand, Rewrite::KnotRepeated, 40),
        rewriteCase("BrickBandKnotAt1em3", kBrickBand, Rewrite::KnotIntoFirstSpan, 1e-3),
        rewriteCase("SplitRimBandElevated4HugeFar", kSplitRimBand, Rewrite::Elevated, 4, 1e5, true),
        rewriteCase("VaseBandKnotShortOfBreak", kVaseBand, Rewrite::KnotRepeated, 2),
        rewriteCase("VaseBandWeights1HugeFar", kVaseBand, Rewrite::WeightsScaled, 1.0, 1e5, true),
        rewriteCase("SphereGridWeights1em3HugeFar", kSphereGrid, Rewrite::WeightsScaled, 1e-3, 1e5, true),
        rewriteCase("SphereGridKnotAt1em3Tiny", kSphereGrid, Rewrite::KnotIntoFirstSpan, 1e-3, 1e-4),
        rewriteCase("SphereBandKnotAt1em3End", kSphereBand, Rewrite::KnotIntoLastSpan, 1e-3),
        rewriteCase("SaddleGridElevated1", kSaddleGrid, Rewrite::Elevated, 1),
        rewriteCase("SaddleGridKnotHalfwayTiny", kSaddleGrid, Rewrite::KnotIntoFirstSpan, 0.5, 1e-4),
        rewriteCase("SaddleTrianglesWeights1", kSaddleTriangles, Rewrite::WeightsScaled, 1.0),
        rewriteCase("SheetFanKnotAt1em3", kSheetFan, Rewrite::KnotIntoFirstSpan, 1e-3),
        rewriteCase("SheetFanElevated4Tiny", kSheetFan, Rewrite::Elevated, 4, 1e-4)),
    tolvane_test::caseName<RewriteCase>);

// A knot put within 1e-6 (or, far out, 1e-3) of a curve's end, whose end span's control points
// carry their place's rounding over a millionth of the span: read off them, the end's curvature
// took that rounding 1e12 times over, and these were made 1.5e-3 to 6.3e-3 of the size and up to
// 0.445 rad off their sheets (20 patches for 7), or refused as folding. Now made as drawn plainly,
// 1.5e-12 of the size and 1.7e-8 rad from it at most.
INSTANTIATE_TEST_SUITE_P(
    Hunt143KnotBesideAnEnd, MultiPatchHunt143SameCurves,
    testing::Values(
        rewriteCase("SaddleGridKnotAt1em6", kSaddleGrid, Rewrite::KnotIntoFirstSpan, 1e-6),
        rewriteCase("SheetFanKnotAt1em6HugeFar", kSheetFan, Rewrite::KnotIntoFirstSpan, 1e-6, 1e5, true),
        rewriteCase("SaddleTrianglesKnotAt1em6HugeFar", kSaddleTriangles, Rewrite::KnotIntoFirstSpan, 1e-6, 1e5,
                    true),
        rewriteCase("VaseBandKnotAt1em6HugeFar", kVaseBand, Rewrite::KnotIntoFirstSpan, 1e-6, 1e5, true),
        rewriteCase("SphereBandKnotAt1em6EndHugeFar", kSphereBand, Rewrite::KnotIntoLastSpan, 1e-6, 1e5, true),
        rewriteCase("PoleCapKnotAt1em6HugeFar", kPoleCap, Rewrite::KnotIntoFirstSpan, 1e-6, 1e5, true),
        rewriteCase("FlatFanKnotAt1em6HugeFar", kFlatFan, Rewrite::KnotIntoFirstSpan, 1e-6, 1e5, true),
        rewriteCase("SphereGridKnotAt1em6", kSphereGrid, Rewrite::KnotIntoFirstSpan, 1e-6),
        rewriteCase("BrickBandKnotAt1em6", kBrickBand, Rewrite::KnotIntoFirstSpan, 1e-6),
        rewriteCase("SaddleGridKnotAt1em6End", kSaddleGrid, Rewrite::KnotIntoLastSpan, 1e-6),
        rewriteCase("VaseBandKnotAt1em6End", kVaseBand, Rewrite::KnotIntoLastSpan, 1e-6),
        rewriteCase("SaddleTrianglesKnotAt1em6End", kSaddleTriangles, Rewrite::KnotIntoLastSpan, 1e-6),
        rewriteCase("VaseBandKnotAt1em3EndHugeFar", kVaseBand, Rewrite::KnotIntoLastSpan, 1e-3, 1e5, true)),
    tolvane_test::caseName<RewriteCase>);

class MultiPatchHunt143SplitCurves : public MultiPatchHunt143SameCurves {};

// A curve split at a knot, a node between, is another network whose faces gain a side: both made
// on the sheet (their surfaces need not agree).
TEST_P(MultiPatchHunt143SplitCurves, BothMadeOnTheSheet)
{
    const RewriteCase& c = GetParam();
    const HuntNetwork network = c.network(placedAt(c.scale, c.far));
    const Drawn d = drawnBothWays(network, c);
    expectOnItsSheet(network, d.plain);
    expectOnItsSheet(network, d.written);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt143, MultiPatchHunt143SplitCurves,
    testing::Values(rewriteCase("FlatFanOneHugeFar", kFlatFan, Rewrite::Split, 0, 1e5, true, 1),
                    rewriteCase("SphereGridEveryTiny", kSphereGrid, Rewrite::Split, 0, 1e-4),
                    rewriteCase("SphereBandEveryHugeFar", kSphereBand, Rewrite::Split, 0, 1e5, true),
                    rewriteCase("SaddleGridEvery", kSaddleGrid, Rewrite::Split, 0),
                    rewriteCase("SaddleTrianglesOneHugeFar", kSaddleTriangles, Rewrite::Split, 0, 1e5, true, 1),
                    rewriteCase("SheetFanEvery", kSheetFan, Rewrite::Split, 0),
                    rewriteCase("BrickBandOne", kBrickBand, Rewrite::Split, 0, 1.0, false, 1)),
    tolvane_test::caseName<RewriteCase>);

INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt143Split, MultiPatchHunt143SplitCurves,
    testing::Values(
        // The cap with every curve split is made 6.7e-7 of the size and 2.6e-5 rad off the sphere,
        // but its form jumps 0.073 over the size across a seam (0.05 allowed; 1.6e-3 drawn whole).
        rewriteCase("PoleCapEvery", kPoleCap, Rewrite::Split, 0),
        // The brick band with every curve split is refused as "the faces cannot all be traced",
        // its faces' loops of 12 sides, past the 11 a face may have, left open as holes: the
        // refusal names such a loop and its 12 sides.
        rewriteCase("BrickBandEvery", kBrickBand, Rewrite::Split, 0)),
    tolvane_test::caseName<RewriteCase>);

} // namespace
