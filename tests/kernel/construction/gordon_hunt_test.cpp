// Gordon surfaces over networks of iso-curves of closed-form sheets (a sphere zone, a cylinder, a
// torus, a saddle, z = 0.1 sin x sin y and a bicubic sheet the network's span holds exactly), each
// curve interpolated densely from the closed form at degrees 1 to 9, over even or crowded knots
// and other parameter intervals, plain or rational with uneven weights, some run backwards, the
// families spread unevenly (1 : 100 between neighbours, or at random over three decades), closed
// round a cylinder or a torus, nodes missing each other at the documented 1e-6, at sizes 1e-4 to
// 1e5 and far out. The truth is the sheet's: a made surface passes through every curve within
// 1e-6 over the whole curve, does not fold, and keeps to the sheet (exactly where the sheet lies
// in the network's span, else within the sag the network's gaps allow, falling when the network
// is drawn twice as dense); a refusal holds when its figure is the nodes' miss, measured here
// curve against curve, or that miss carried off the curves by a blend swinging between uneven
// nodes, within the swing. Curvature requests across a boundary, asked as
// add_g2_curvature_constraint or as records sampled from the sheet itself, are judged by the
// normal curvature measured here by differences of the result's points.

#include "foundation/spline_core.h"
#include "interface/registry_fixture.h"
#include "support/curved_sheets.h"
#include "support/hard_input_random.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/surface_grid.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using tolvane::test_support::Placement;
using tolvane::test_support::Sheet;
using tolvane_test::lastError;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNetworkTolerance = 1e-6; // the nodes' miss the calls accept, and the curves' passage

// The cylinder and the torus also all the way round in a, where the family of V curves closes.
enum class SheetKind { sphereZone, cylinder, cylinderRound, torus, torusRound, saddle, sine, bicubic };

// The bicubic sheet bends across x = 0 by 0.8 everywhere along it (it is flat there in y), so a
// constant curvature asked across that boundary is its own.
double bicubic(double x, double y) { return 0.4 * x * x + 0.3 * x * x * x - 0.5 * x * x * x * y * y + 0.3 * std::pow(x * y, 3); }

Sheet unitSheet(SheetKind kind)
{
    using tolvane::test_support::heightSheet;
    switch (kind) {
    case SheetKind::sphereZone:
        return {[](const Vec2& p) { return Vec3(std::cos(p.y()) * std::cos(p.x()), std::cos(p.y()) * std::sin(p.x()), std::sin(p.y())); },
                [](const Vec3& p) { return Vec2(std::atan2(p.y(), p.x()), std::asin(p.z() / p.norm())); },
                [](const Vec3& p) { return std::abs(p.norm() - 1.0); }, [](const Vec3& p) { return Vec3(p.normalized()); },
                1.0};
    case SheetKind::cylinder:
    case SheetKind::cylinderRound:
        return {[](const Vec2& p) { return Vec3(std::cos(p.x()), std::sin(p.x()), p.y()); },
                [](const Vec3& p) { return Vec2(std::atan2(p.y(), p.x()), p.z()); },
                [](const Vec3& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); },
                [](const Vec3& p) { return Vec3(Vec3(p.x(), p.y(), 0.0).normalized()); }, 1.0};
    case SheetKind::torus:
    case SheetKind::torusRound:
        return tolvane::test_support::torus();
    case SheetKind::saddle:
        return heightSheet([](double x, double y) { return 0.5 * (x * x - y * y); }, [](double x, double y) { return Vec2(x, -y); },
                           1.0);
    case SheetKind::sine:
        return heightSheet([](double x, double y) { return 0.1 * std::sin(x) * std::sin(y); },
                           [](double x, double y) { return Vec2(0.1 * std::cos(x) * std::sin(y), 0.1 * std::sin(x) * std::cos(y)); },
                           0.1);
    case SheetKind::bicubic:
        return heightSheet(bicubic,
                           [](double x, double y) {
                               return Vec2(0.8 * x + 0.9 * x * x - 1.5 * x * x * y * y + 0.9 * x * x * y * y * y,
                                           -x * x * x * y + 0.9 * std::pow(x, 3) * y * y);
                           },
                           3.0);
    }
    return {};
}

// The box of the sheet's parameters the network spans: (a0, a1) along u, (b0, b1) along v.
struct Box {
    Vec2 a, b;
};

Box boxOf(SheetKind kind)
{
    switch (kind) {
    case SheetKind::sphereZone: return {{0.2, 1.6}, {-0.7, 0.9}};
    case SheetKind::cylinder: return {{0.0, 2.5}, {-0.5, 1.0}};
    case SheetKind::cylinderRound: return {{0.0, 2 * kPi}, {0.0, 1.0}};
    case SheetKind::torus: return {{-1.0, 1.2}, {-1.2, 2.0}};
    case SheetKind::torusRound: return {{-0.5 * kPi, 1.5 * kPi}, {-0.5 * kPi, 1.5 * kPi}};
    case SheetKind::saddle: return {{-1.0, 1.0}, {-1.0, 1.0}};
    case SheetKind::sine: return {{-2.0, 2.0}, {-2.0, 2.0}};
    case SheetKind::bicubic: return {{0.0, 1.0}, {-1.0, 1.0}};
    }
    return {};
}

// How a family's curves are drawn: their degrees (cycled along the family), knots crowded towards
// their start (spans growing a hundredfold, over the interval [-3, 40] rather than [0, 1]),
// rational with weights swinging three times from 0.33 to 3 and back along it, and the curve of
// this index run backwards (-1 none).
struct Drawing {
    std::vector<int> degrees = {3};
    bool crowded = false;
    bool rational = false;
    int reversed = -1;
};

// The sheet's image of a family's line, as a function of the curve's own unit parameter.
using Line = std::function<Vec3(double)>;

// Enough control points that every curve keeps to its line within 1e-9 of the sheet's size (a
// rational curve matches the line's product with its weight, which bends more: three times as many).
int controlCount(int degree, bool rational)
{
    if (rational)
        return 3 * controlCount(degree, false);
    switch (degree) {
    case 1: return 2500;
    case 2: return 320;
    case 3: return 150;
    default: return 80;
    }
}

struct DrawnCurve {
    int handle = 0;
    double start = 0.0, end = 1.0;
};

// The curve interpolating the line at the Greville abscissae of its knots (the numerator f·W of a
// rational curve, so that f itself is matched), its control points carried to the world.
DrawnCurve drawCurve(const Line& line, int degree, bool crowded, bool rational, const Placement& place, const Vec3& lift)
{
    const int n = controlCount(degree, rational);
    const double start = crowded ? -3.0 : 0.0, end = crowded ? 40.0 : 1.0;
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), start);
    for (int j = 1; j < n - degree; ++j) {
        const double s = static_cast<double>(j) / (n - degree);
        knots.push_back(start + (end - start) * (crowded ? std::expm1(std::log(100.0) * s) / 99.0 : s));
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), end);
    std::vector<double> weights(static_cast<std::size_t>(n), 1.0);
    for (int l = 0; rational && l < n; ++l)
        weights[static_cast<std::size_t>(l)] = std::exp(1.1 * std::sin(6.0 * kPi * l / n + 0.4));
    Eigen::MatrixXd collocation(n, n);
    Eigen::MatrixXd values(n, 3);
    for (int k = 0; k < n; ++k) {
        double greville = 0.0;
        for (int j = 1; j <= degree; ++j)
            greville += knots[static_cast<std::size_t>(k + j)];
        greville /= degree;
        const int span = orn::foundation::spline::findSpan(degree, greville, knots);
        double basis[orn::foundation::spline::kMaxDegree + 1];
        orn::foundation::spline::basisFunctions(span, greville, degree, knots, basis);
        collocation.row(k).setZero();
        double weight = 0.0;
        for (int j = 0; j <= degree; ++j) {
            collocation(k, span - degree + j) = basis[j];
            weight += basis[j] * weights[static_cast<std::size_t>(span - degree + j)];
        }
        values.row(k) = weight * line((greville - start) / (end - start)).transpose();
    }
    // Degree 1 collocates at the knots themselves: the matrix is the identity.
    const Eigen::MatrixXd numerators = degree == 1 ? values : Eigen::MatrixXd(collocation.partialPivLu().solve(values));
    std::vector<double> points;
    for (int l = 0; l < n; ++l) {
        const Vec3 w = tolvane::test_support::world3(place, numerators.row(l).transpose() / weights[static_cast<std::size_t>(l)]) + lift;
        points.insert(points.end(), {w.x(), w.y(), w.z()});
    }
    const int handle = rational ? create_curve_nurbs(points.data(), n, weights.data(), knots.data(), static_cast<int>(knots.size()), degree)
                                : create_curve_bspline(points.data(), n, knots.data(), static_cast<int>(knots.size()), degree);
    return {handle, start, end};
}

Vec3 curvePoint(const DrawnCurve& c, double s)
{
    double x = 0, y = 0, z = 0;
    evaluate_curve_position(c.handle, c.start + s * (c.end - c.start), &x, &y, &z);
    return {x, y, z};
}

Vec3 surfacePoint(int surface, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
    return {p.x, p.y, p.z};
}

// A network on a sheet: U curves at v = uAt[i] (the sheet's b line there), V curves at u = vAt[j].
struct NetworkCase {
    const char* name;
    SheetKind sheet;
    std::vector<double> uAt, vAt;
    Drawing uDrawing, vDrawing;
    double scale = 1.0;
    double far = 0.0;  // the origin's distance
    double miss = 0.0; // V curve 1 moved by this along the world's z: the nodes it holds miss by it
    bool missing = false; // the network's nodes miss by more than 1e-6, by its drawing
    bool carriedOff = false; // they miss within it, but the blend carries the miss beyond it
};

Placement placementOf(const NetworkCase& c)
{
    Placement place;
    place.scale = c.scale;
    place.origin = c.far * Vec3(0.6, -0.48, 0.64);
    return place;
}

// The network drawn: each family's curves, and the sheet where the placement puts it.
struct DrawnNetwork {
    Sheet sheet;
    std::vector<DrawnCurve> u, v;
    double size = 0.0;       // the span of the sheet's box in the world
    double bendWorld = 0.0;  // the most the sheet bends, in the world's units
};

Vec2 sheetParameters(SheetKind kind, double u, double v)
{
    const Box box = boxOf(kind);
    return {box.a.x() + u * (box.a.y() - box.a.x()), box.b.x() + v * (box.b.y() - box.b.x())};
}

DrawnNetwork drawNetwork(const NetworkCase& c)
{
    const Placement place = placementOf(c);
    const Sheet unit = unitSheet(c.sheet);
    DrawnNetwork net{tolvane::test_support::placedSheet(unit, place), {}, {}, 0.0, unit.bend / c.scale};
    const auto draw = [&](const std::vector<double>& at, const Drawing& d, bool uFamily, std::vector<DrawnCurve>& out) {
        for (std::size_t i = 0; i < at.size(); ++i) {
            const double fixed = at[i];
            const bool backwards = static_cast<int>(i) == d.reversed;
            const Line line = [&, fixed, backwards, uFamily](double s) {
                const double t = backwards ? 1.0 - s : s;
                return unit.at(uFamily ? sheetParameters(c.sheet, t, fixed) : sheetParameters(c.sheet, fixed, t));
            };
            const int degree = d.degrees[i % d.degrees.size()];
            const Vec3 lift(0.0, 0.0, !uFamily && i == 1 ? c.miss : 0.0);
            out.push_back(drawCurve(line, degree, d.crowded, d.rational, place, lift));
        }
    };
    draw(c.uAt, c.uDrawing, true, net.u);
    draw(c.vAt, c.vDrawing, false, net.v);
    Eigen::AlignedBox3d box;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
            box.extend(unit.at(sheetParameters(c.sheet, i / 8.0, j / 8.0)));
    net.size = c.scale * box.diagonal().norm();
    return net;
}

// The farthest the network's curves stand from the sheet, each at 201 of its parameters: what the
// drawing leaves, below which nothing can be judged.
double drawingError(const DrawnNetwork& net)
{
    double worst = 0.0;
    for (const auto* family : {&net.u, &net.v})
        for (const DrawnCurve& curve : *family)
            for (int k = 0; k <= 200; ++k)
                worst = std::max(worst, net.sheet.distance(curvePoint(curve, k / 200.0)));
    return worst;
}

// The largest distance between U curve i at u_j and V curve j at v_i, curve against curve.
double nodeMiss(const DrawnNetwork& net, const NetworkCase& c)
{
    double worst = 0.0;
    for (std::size_t i = 0; i < net.u.size(); ++i)
        for (std::size_t j = 0; j < net.v.size(); ++j)
            worst = std::max(worst, (curvePoint(net.u[i], c.vAt[j]) - curvePoint(net.v[j], c.uAt[i])).norm());
    return worst;
}

int makeGordon(const DrawnNetwork& net, NetworkCase c, bool advanced)
{
    std::vector<int> u, v;
    for (const auto& k : net.u)
        u.push_back(k.handle);
    for (const auto& k : net.v)
        v.push_back(k.handle);
    const int nu = static_cast<int>(u.size()), nv = static_cast<int>(v.size());
    return advanced ? create_advanced_gordon_surface(nu, nv, u.data(), v.data(), c.uAt.data(), c.vAt.data())
                    : create_basic_gordon_surface(nu, nv, u.data(), v.data(), c.uAt.data(), c.vAt.data());
}

// The farthest the surface stands from its curves, each at 201 of its own parameters.
double passage(int surface, const DrawnNetwork& net, const NetworkCase& c)
{
    double worst = 0.0;
    for (int k = 0; k <= 200; ++k) {
        const double s = k / 200.0;
        for (std::size_t i = 0; i < net.u.size(); ++i)
            worst = std::max(worst, (surfacePoint(surface, s, c.uAt[i]) - curvePoint(net.u[i], s)).norm());
        for (std::size_t j = 0; j < net.v.size(); ++j)
            worst = std::max(worst, (surfacePoint(surface, c.vAt[j], s) - curvePoint(net.v[j], s)).norm());
    }
    return worst;
}

// How far the surface's points stand off the sheet (96 x 96 cells) and its cells turned against
// the sheet's way (by their diagonals; the sheet's way taken from its own parameters).
struct OnSheet {
    double off = 0.0;
    int turned = 0;
};

OnSheet onSheet(int surface, const DrawnNetwork& net, SheetKind kind)
{
    const Vec2 mid = sheetParameters(kind, 0.5, 0.5);
    const double h = 1e-5;
    const Vec3 su = net.sheet.at(mid + Vec2(h, 0)) - net.sheet.at(mid - Vec2(h, 0));
    const Vec3 sv = net.sheet.at(mid + Vec2(0, h)) - net.sheet.at(mid - Vec2(0, h));
    const double way = su.cross(sv).dot(net.sheet.normal(net.sheet.at(mid))) > 0 ? 1.0 : -1.0;
    OnSheet m;
    const auto fractions = tolvane::test_support::evenFractions(96);
    tolvane::test_support::forEveryCell({surface}, fractions, fractions, [&](const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        m.off = std::max(m.off, net.sheet.distance(a));
        const Vec3 middle = 0.25 * (a + b + c + d);
        if (way * (c - a).cross(d - b).dot(net.sheet.normal(middle)) <= 0.0)
            ++m.turned;
    });
    return m;
}

// The largest world gap between neighbouring curves of a family (at 9 points along them).
double largestGap(const NetworkCase& c, bool uFamily)
{
    const Sheet sheet = tolvane::test_support::placedSheet(unitSheet(c.sheet), placementOf(c));
    const auto& at = uFamily ? c.uAt : c.vAt;
    double gap = 0.0;
    for (std::size_t i = 0; i + 1 < at.size(); ++i)
        for (int k = 0; k <= 8; ++k) {
            const double s = k / 8.0;
            const auto p = [&](double f) { return sheet.at(uFamily ? sheetParameters(c.sheet, s, f) : sheetParameters(c.sheet, f, s)); };
            gap = std::max(gap, (p(at[i + 1]) - p(at[i])).norm());
        }
    return gap;
}

// The same network with a curve between every two neighbours of each family.
NetworkCase twiceAsDense(NetworkCase c)
{
    const auto denser = [](const std::vector<double>& at) {
        std::vector<double> out;
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (i > 0)
                out.push_back(0.5 * (at[i - 1] + at[i]));
            out.push_back(at[i]);
        }
        return out;
    };
    c.uAt = denser(c.uAt);
    c.vAt = denser(c.vAt);
    c.uDrawing.reversed = c.vDrawing.reversed = -1;
    return c;
}

// Whether the sheet lies in the network's span: a bicubic sheet drawn exactly (polynomial curves
// of degree 3 or more) with four curves or more in a family, whose cubic blend then holds it.
bool sheetInSpan(const NetworkCase& c)
{
    const auto exact = [](const Drawing& d) {
        return !d.rational && std::all_of(d.degrees.begin(), d.degrees.end(), [](int p) { return p >= 3; });
    };
    return c.sheet == SheetKind::bicubic && exact(c.uDrawing) && exact(c.vDrawing) && std::max(c.uAt.size(), c.vAt.size()) >= 4;
}

class GordonNetworkHunt : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<NetworkCase> {};

// Made where the curves meet within 1e-6 (measured here), then judged against the sheet; refused
// otherwise, the figure in the refusal the miss measured here.
TEST_P(GordonNetworkHunt, MakesTheSheetOrRefusesByTheNodesMiss)
{
    const NetworkCase& c = GetParam();
    const DrawnNetwork net = drawNetwork(c);
    const double miss = nodeMiss(net, c);
    const int surface = makeGordon(net, c, false);
    SCOPED_TRACE(testing::Message() << "nodes miss by " << miss << ", code " << surface << ": " << (surface > 0 ? "" : lastError()));
    ASSERT_EQ(miss > kNetworkTolerance, c.missing) << "the network is not drawn as its row says";
    if (c.missing || c.carriedOff) {
        ASSERT_EQ(surface, -4);
        const double named = tolvane::test_support::figureAfter(lastError(), "by up to ");
        EXPECT_NEAR(named, miss, 0.02 * miss) << "the figure named against the miss measured";
        if (c.carriedOff) {
            // Off a curve the surface stands by the blend of the nodes' half misses, at most half
            // the miss times the blend's swing.
            const double off = tolvane::test_support::figureAfter(lastError(), "carries to ");
            EXPECT_GT(off, kNetworkTolerance);
            EXPECT_LE(off, 0.5 * named * tolvane::test_support::figureAfter(lastError(), "summing to up to ") * 1.01);
        }
        return;
    }
    ASSERT_GT(surface, 0);
    EXPECT_LE(passage(surface, net, c), kNetworkTolerance);
    const OnSheet m = onSheet(surface, net, c.sheet);
    EXPECT_EQ(m.turned, 0);
    if (sheetInSpan(c)) {
        EXPECT_LE(m.off, 1e-9 * net.size + 1e-15 * c.far + c.miss) << "the sheet lies in the network's span";
        return;
    }
    // Between neighbouring curves a chord sags by bend * gap^2 / 8; the blend across the family
    // with the closer curves does no worse than twice that.
    const double gap = std::min(largestGap(c, true), largestGap(c, false));
    EXPECT_LE(m.off, 0.25 * net.bendWorld * gap * gap + 1e-9 * net.size + c.miss) << "gap " << gap;
    const NetworkCase dense = twiceAsDense(c);
    const DrawnNetwork denseNet = drawNetwork(dense);
    ASSERT_LE(nodeMiss(denseNet, dense), kNetworkTolerance) << "the denser network is not drawn closely enough";
    const int denser = makeGordon(denseNet, dense, false);
    ASSERT_GT(denser, 0) << lastError();
    const double denseOff = onSheet(denser, denseNet, c.sheet).off;
    SCOPED_TRACE(testing::Message() << "off " << m.off / net.size << " of the size, twice as dense " << denseOff / net.size);
    if (m.off > 2.0 * std::max(drawingError(net), drawingError(denseNet)) + 1e-9 * net.size + c.miss) {
        EXPECT_LT(denseOff, m.off) << "drawn twice as dense the network must keep closer to the sheet";
    }
}

// The row's name as a test name.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

const std::vector<double> kEven4 = {0.0, 1.0 / 3, 2.0 / 3, 1.0};
const std::vector<double> kEven6 = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
// Neighbouring gaps 1 : 100 and back.
const std::vector<double> kUneven5 = {0.0, 0.004, 0.404, 0.408, 1.0};
const std::vector<double> kUneven7 = {0.0, 0.002, 0.202, 0.204, 0.404, 0.406, 1.0};
const std::vector<double> kAlternating12 = {0.0, 0.0005, 0.0505, 0.051, 0.101, 0.1015, 0.6, 0.6005, 0.6505, 0.651, 0.9995, 1.0};
const std::vector<double> kAlternating23 = {0.0,    0.00025, 0.0005, 0.0255, 0.0505,  0.05075, 0.051,   0.076,
                                            0.101,  0.10125, 0.1015, 0.35075, 0.6,    0.60025, 0.6005,  0.6255,
                                            0.6505, 0.65075, 0.651,  0.82525, 0.9995, 0.99975, 1.0};
std::vector<double> evenly(int n) { return tolvane::test_support::evenFractions(n - 1); }

const NetworkCase kMade[] = {
    {"bicubic_4x4_cubic", SheetKind::bicubic, kEven4, kEven4, {}, {}},
    {"bicubic_2x4_degrees_3_to_9", SheetKind::bicubic, {0.0, 1.0}, kEven4, {{3, 5, 9}}, {{4, 7, 3, 6}}},
    {"bicubic_12x3_crowded_knots", SheetKind::bicubic, evenly(12), {0.0, 0.3, 1.0}, {{3}, true}, {{5}, true}},
    {"bicubic_uneven_5x7", SheetKind::bicubic, kUneven5, kUneven7, {{3, 4}}, {{6}}},
    {"bicubic_at_1e-4", SheetKind::bicubic, kEven4, {0.0, 0.5, 1.0}, {}, {}, 1e-4},
    {"bicubic_at_1e5", SheetKind::bicubic, kEven4, kEven4, {}, {}, 1e5},
    {"bicubic_far_out", SheetKind::bicubic, kEven4, kEven4, {}, {}, 1.0, 1e6},
    {"sphere_zone_3x3", SheetKind::sphereZone, {0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}, {}, {}},
    {"sphere_zone_6x6_rational", SheetKind::sphereZone, kEven6, kEven6, {{3}, false, true}, {{4}, true, true}},
    {"sphere_zone_degrees_1_to_9", SheetKind::sphereZone, kEven4, kEven6, {{1, 2, 9}}, {{2, 1, 8, 3}}},
    {"cylinder_lines_and_arcs", SheetKind::cylinder, kEven4, kEven6, {{3}}, {{1}}},
    {"torus_6x6", SheetKind::torus, kEven6, kEven6, {}, {}},
    {"torus_uneven_5x7", SheetKind::torus, kUneven5, kUneven7, {{5}}, {{3}}},
    {"saddle_2x2", SheetKind::saddle, {0.0, 1.0}, {0.0, 1.0}, {}, {}},
    {"saddle_uneven_7x5", SheetKind::saddle, kUneven7, kUneven5, {{2}}, {{7}, true}},
    {"sine_12x12", SheetKind::sine, evenly(12), evenly(12), {{3, 6}}, {{4}}},
    {"sine_at_1e-4", SheetKind::sine, kEven6, kEven6, {}, {}, 1e-4},
    {"sine_far_out", SheetKind::sine, kEven6, kEven6, {}, {}, 1.0, 1e5},
    {"cylinder_closed_round_with_its_seam_twice", SheetKind::cylinderRound, kEven4, evenly(9), {}, {{1}}},
    {"cylinder_round_open_at_the_seam", SheetKind::cylinderRound, kEven4, {0.0, 0.15, 0.3, 0.5, 0.7, 0.85}, {}, {{1}}},
    {"torus_closed_round_both_ways", SheetKind::torusRound, evenly(9), evenly(9), {{3}, false, true}, {{4}}},
    {"torus_nodes_miss_by_0.5e-6", SheetKind::torus, kEven4, kEven4, {}, {}, 1.0, 0.0, 0.5e-6},
    {"bicubic_nodes_miss_by_0.9e-6", SheetKind::bicubic, kEven4, kEven6, {}, {}, 1.0, 0.0, 0.9e-6},
};

// Networks whose nodes miss: moved apart, a curve run backwards (each curve is read along its own
// parameter), or a torus at 1e5 drawn as polylines, whose nodes miss by their sag (0.095).
const NetworkCase kMissing[] = {
    {"sphere_nodes_miss_by_2e-6", SheetKind::sphereZone, kEven4, kEven4, {}, {}, 1.0, 0.0, 2e-6, true},
    {"saddle_nodes_miss_by_1e-3", SheetKind::saddle, kEven4, kEven4, {}, {}, 1.0, 0.0, 1e-3, true},
    {"bicubic_one_u_curve_backwards", SheetKind::bicubic, kEven4, kEven4, {{3}, false, false, 1}, {}, 1.0, 0.0, 0.0, true},
    {"sphere_one_v_curve_backwards", SheetKind::sphereZone, kEven4, kEven6, {}, {{4}, false, true, 2}, 1.0, 0.0, 0.0, true},
    {"torus_polylines_at_1e5", SheetKind::torus, kEven4, kEven4, {{1}, true}, {{1}, true}, 1e5, 0.0, 0.0, true},
};

// Misses just past the tolerance, named to three significant digits: 1.4e-6 would read 0.000001
// at six decimals, no miss at all against the tolerance; a torus at 1e5 drawn within 3e-11 of its
// size misses by 3.20e-6.
const NetworkCase kMissingJustPast[] = {
    {"torus_nodes_miss_by_1.4e-6", SheetKind::torus, kEven4, kEven4, {}, {}, 1.0, 0.0, 1.4e-6, true},
    {"torus_at_1e5", SheetKind::torus, kEven4, kEven4, {{2}}, {{2}}, 1e5, 0.0, 0.0, true},
};

// Families of twelve whose gaps alternate 1 : 100, and drawn twice as dense (a curve between
// every two, the gaps then 1 : 1000 beside the widest): the torus 8.5e-6 of its size off at twelve
// curves a family, 1.0e-7 at 23; the sphere 6.4e-7, then 1.8e-8. With the blend's knots averaged
// from the nodes the torus stood 1.79e-3 off at 23, its cardinal functions swinging to 6e4.
const NetworkCase kSwinging[] = {
    {"torus_12x12_gaps_alternating_1_to_100", SheetKind::torus, kAlternating12, kAlternating12, {{3, 4}}, {{5, 3}}},
    {"sphere_12x5_gaps_alternating_1_to_100", SheetKind::sphereZone, kAlternating12, kUneven5, {{2}}, {{9}}},
};

// Nodes that miss by 0.5e-6, within the tolerance, across families whose gaps alternate 1 : 100
// (1 : 1000 twice as dense): the blend carries the miss 3.8e-6 off the curves at twelve curves a
// family (3.6e-6 with the knots averaged), 5.6e-6 at 23 (1.5e-4 averaged), made and reported
// sound before; an even family carries it no farther than the miss itself.
const NetworkCase kCarriedOff[] = {
    {"torus_12x12_alternating_nodes_miss_by_0.5e-6", SheetKind::torus, kAlternating12, kAlternating12, {}, {}, 1.0, 0.0, 0.5e-6, false, true},
    {"torus_23x23_alternating_nodes_miss_by_0.5e-6", SheetKind::torus, kAlternating23, kAlternating23, {}, {}, 1.0, 0.0, 0.5e-6, false, true},
};

INSTANTIATE_TEST_SUITE_P(AlternatingGaps, GordonNetworkHunt, testing::ValuesIn(kSwinging), caseName<NetworkCase>);
INSTANTIATE_TEST_SUITE_P(MissCarriedOff, GordonNetworkHunt, testing::ValuesIn(kCarriedOff), caseName<NetworkCase>);
// Families spread at random, each gap drawn over three decades before the family is scaled to
// [0, 1], so that close pairs stand beside wide gaps in every order, five to thirteen curves each.
std::vector<double> unevenNodes(tolvane::test_support::HardInputRandom& random, int count)
{
    std::vector<double> gaps(count - 1);
    for (double& gap : gaps)
        gap = random.logUniform(1e-3, 1.0);
    const double total = std::accumulate(gaps.begin(), gaps.end(), 0.0);
    std::vector<double> nodes{0.0};
    for (int k = 0; k + 2 < count; ++k)
        nodes.push_back(nodes.back() + gaps[k] / total);
    nodes.push_back(1.0);
    return nodes;
}

using Spread = std::vector<double> (*)(tolvane::test_support::HardInputRandom&, int);

// A network on the sheet whose families hold `low` to `high` curves each, spread as `spread` draws.
NetworkCase networkAtRandom(tolvane::test_support::HardInputRandom& random, SheetKind sheet, int low, int high, Spread spread)
{
    const int uCount = random.integer(low, high);
    const int vCount = random.integer(low, high);
    return {"", sheet, spread(random, uCount), spread(random, vCount), {}, {}};
}

std::vector<NetworkCase> randomlySpreadFamilies()
{
    static std::deque<std::string> names;
    tolvane::test_support::HardInputRandom random(146);
    std::vector<NetworkCase> cases;
    for (const SheetKind sheet : {SheetKind::torus, SheetKind::sphereZone, SheetKind::sine, SheetKind::saddle}) {
        for (int k = 0; k < 3; ++k) {
            names.push_back("spread_at_random_" + std::to_string(cases.size()));
            cases.push_back(networkAtRandom(random, sheet, 5, 13, unevenNodes));
            cases.back().name = names.back().c_str();
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RandomlySpreadFamilies, GordonNetworkHunt, testing::ValuesIn(randomlySpreadFamilies()), caseName<NetworkCase>);
INSTANTIATE_TEST_SUITE_P(Networks, GordonNetworkHunt, testing::ValuesIn(kMade), caseName<NetworkCase>);
INSTANTIATE_TEST_SUITE_P(MissingNodes, GordonNetworkHunt, testing::ValuesIn(kMissing), caseName<NetworkCase>);
INSTANTIATE_TEST_SUITE_P(MissingNodesJustPast, GordonNetworkHunt, testing::ValuesIn(kMissingJustPast), caseName<NetworkCase>);

// The normal curvature across boundary b (0 u = 0, 1 u = 1, 2 v = 0, 3 v = 1) at t along it, of a
// surface given by its points: second-order differences, one-sided inward and along the boundary
// at its ends, the normal along S_u x S_v, at steps h and h / 2 extrapolated (Richardson). Steps
// of 2e-3 and 1e-3: below them the points' rounding (near 1e-14 on a network of degree-9 curves)
// outweighs what the extrapolation leaves.
// The first and second derivatives across boundary b at t along it and the normal, by those
// differences at step h.
struct BoundaryFrame {
    Vec3 cross, second, normal;
};

BoundaryFrame boundaryFrame(const std::function<Vec3(double, double)>& point, int b, double t, double h)
{
    const bool runsInV = b < 2;
    const double start = (b == 0 || b == 2) ? 0.0 : 1.0, inward = start == 0.0 ? 1.0 : -1.0;
    const auto at = [&](double across, double along) { return runsInV ? point(across, along) : point(along, across); };
    const auto step = [&](int k) { return at(start + inward * k * h, t); };
    const Vec3 s0 = step(0), s1 = step(1), s2 = step(2), s3 = step(3);
    const Vec3 cross = inward * (-3.0 * s0 + 4.0 * s1 - s2) / (2.0 * h);
    const Vec3 second = (2.0 * s0 - 5.0 * s1 + 4.0 * s2 - s3) / (h * h);
    const double ahead = t + 2 * h <= 1.0 ? 1.0 : -1.0;
    const Vec3 along = t - h >= 0.0 && t + h <= 1.0
                           ? Vec3((at(start, t + h) - at(start, t - h)) / (2 * h))
                           : Vec3(ahead * (-3.0 * at(start, t) + 4.0 * at(start, t + ahead * h) - at(start, t + 2 * ahead * h)) / (2 * h));
    const Vec3 su = runsInV ? cross : along, sv = runsInV ? along : cross;
    return {cross, second, su.cross(sv).normalized()};
}

double curvatureAcrossAtStep(const std::function<Vec3(double, double)>& point, int b, double t, double h)
{
    const BoundaryFrame f = boundaryFrame(point, b, t, h);
    return f.second.dot(f.normal) / f.cross.squaredNorm();
}

double curvatureAcross(const std::function<Vec3(double, double)>& point, int b, double t)
{
    const double h = 2e-3;
    return (4.0 * curvatureAcrossAtStep(point, b, t, 0.5 * h) - curvatureAcrossAtStep(point, b, t, h)) / 3.0;
}

// The sheet's own curvature across the boundary, and the surface's.
double sheetCurvatureAcross(const NetworkCase& c, int b, double t)
{
    const Sheet sheet = tolvane::test_support::placedSheet(unitSheet(c.sheet), placementOf(c));
    return curvatureAcross([&](double u, double v) { return sheet.at(sheetParameters(c.sheet, u, v)); }, b, t);
}

double surfaceCurvatureAcross(int surface, int b, double t)
{
    return curvatureAcross([surface](double u, double v) { return surfacePoint(surface, u, v); }, b, t);
}

// Where the other family's curves cross the boundary (its corners among them).
const std::vector<double>& crossings(const NetworkCase& c, int b) { return b < 2 ? c.uAt : c.vAt; }

// The most the curvature measured across the boundary misses `asked`, at 201 points along it or at
// the given ones, and where.
struct CurvatureMiss {
    double miss = 0.0, at = 0.0, reached = 0.0;
};

CurvatureMiss curvatureMiss(const std::function<double(double)>& curvature, const std::function<double(double)>& asked,
                            const std::vector<double>& ts)
{
    CurvatureMiss worst;
    for (const double t : ts) {
        const double k = curvature(t);
        if (std::abs(k - asked(t)) >= worst.miss)
            worst = {std::abs(k - asked(t)), t, k};
    }
    return worst;
}

// The request's allowance (1e-6 of the curvature beyond 1, add_g2_curvature_constraint's) and
// what the differences measuring it may err by (5e-7 of it, found on the bicubic sheet the
// network holds exactly).
double curvatureAllowance(double asked) { return 1e-6 * std::max(1.0, std::abs(asked)); }
double measuringError(double asked) { return 5e-7 * std::max(1.0, std::abs(asked)); }

struct CurvatureCase {
    const char* name;
    NetworkCase network;
    int boundary;
    double offset = 0.0; // asked: the sheet's own curvature at the boundary's middle, and this
};

class GordonCurvatureHunt : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<CurvatureCase> {};

// A constant curvature asked across a boundary: met where the curves crossing it (measured on the
// surface before the request) have it, the result's curvature measured along the whole boundary
// and its curves kept within 1e-6; refused otherwise, with the curvature a crossing curve fixes.
TEST_P(GordonCurvatureHunt, MeetsTheCurvatureTheCrossingCurvesAllowOrNamesTheOneTheyFix)
{
    const CurvatureCase& q = GetParam();
    const NetworkCase& c = q.network;
    const DrawnNetwork net = drawNetwork(c);
    const int surface = makeGordon(net, c, true);
    ASSERT_GT(surface, 0) << lastError();
    const double asked = sheetCurvatureAcross(c, q.boundary, 0.5) + q.offset;
    const auto constant = [asked](double) { return asked; };
    const auto on = [surface, b = q.boundary](double t) { return surfaceCurvatureAcross(surface, b, t); };
    const CurvatureMiss fixed = curvatureMiss(on, constant, crossings(c, q.boundary));
    const bool meetable = fixed.miss <= curvatureAllowance(asked) - measuringError(asked);
    const bool unmeetable = fixed.miss > curvatureAllowance(asked) + measuringError(asked);
    const int code = add_g2_curvature_constraint(surface, q.boundary, 0.0, asked, 1.0);
    const std::string reason = code == 0 ? "" : lastError();
    SCOPED_TRACE(testing::Message() << "asked " << asked << ", the crossing curves miss it by " << fixed.miss << " at t = " << fixed.at
                                    << "; code " << code << " " << reason);
    // Between the two the measure cannot tell; the call is judged by what it answers.
    if (unmeetable || (!meetable && code != 0)) {
        ASSERT_EQ(code, TOLVANE_G2_REQUEST_REFUSED);
        const double reached = tolvane::test_support::figureAfter(reason, "reaches ");
        const double at = tolvane::test_support::figureAfter(reason, "asked at t = ");
        EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "against the "), asked, 1e-5 * std::max(1.0, std::abs(asked)));
        EXPECT_GT(std::abs(reached - asked), curvatureAllowance(asked)) << "the curvature named as reached meets the request";
        EXPECT_NEAR(reached, on(at), 1e-4 * std::max(1.0, std::abs(asked))) << "the curvature named is not the surface's there";
        return;
    }
    ASSERT_EQ(code, 0) << "the crossing curves allow the request";
    const CurvatureMiss met = curvatureMiss(on, constant, tolvane::test_support::evenFractions(200));
    EXPECT_LE(met.miss, curvatureAllowance(asked) + measuringError(asked)) << "at t = " << met.at;
    EXPECT_LE(passage(surface, net, c), kNetworkTolerance);
    double worst = 0.0, mean = 0.0;
    int allMet = 0;
    ASSERT_EQ(get_gordon_constraint_quality(surface, &worst, &mean, &allMet), 0);
    EXPECT_EQ(allMet, 1) << "largest violation " << worst;
    EXPECT_EQ(onSheet(surface, net, c.sheet).turned, 0);
}

const Drawing kNinth = {{9}};

const CurvatureCase kCurvatures[] = {
    {"bicubic_its_own_across_x_0", {"", SheetKind::bicubic, kEven4, kEven4, {}, {}}, 0},
    {"bicubic_uneven_its_own_across_x_0", {"", SheetKind::bicubic, kUneven5, kUneven7, {{3, 5}}, {{4}, true}}, 0},
    {"bicubic_at_1e-4_its_own", {"", SheetKind::bicubic, kEven4, kEven6, {}, {}, 1e-4}, 0},
    {"bicubic_asked_more_than_its_own", {"", SheetKind::bicubic, kEven4, kEven4, {}, {}}, 0, 0.5},
    {"sphere_zone_its_own_u_0", {"", SheetKind::sphereZone, kEven6, kEven6, kNinth, kNinth}, 0},
    {"sphere_zone_3x3_its_own_v_0", {"", SheetKind::sphereZone, {0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}, kNinth, kNinth}, 2},
    {"sphere_zone_uneven_its_own_v_1", {"", SheetKind::sphereZone, kUneven5, kUneven7, kNinth, {{9, 7}}}, 3},
    {"sphere_zone_at_1e3_its_own", {"", SheetKind::sphereZone, kEven4, kEven6, kNinth, kNinth, 1e3}, 1},
    // Cubics over 150 control points bend 1e-5 off the sphere's curvature.
    {"sphere_zone_cubics_its_own_u_0", {"", SheetKind::sphereZone, kEven6, kEven6, {}, {}}, 0},
    {"cylinder_its_own_across_a_line", {"", SheetKind::cylinder, kEven4, kEven6, kNinth, {{1}}}, 0},
    {"cylinder_its_own_across_a_circle", {"", SheetKind::cylinder, kUneven5, kEven6, kNinth, {{1}}}, 3},
    {"cylinder_round_its_own_across_a_circle", {"", SheetKind::cylinderRound, kEven4, evenly(9), kNinth, {{1}}}, 2},
    {"torus_its_own_round_the_tube", {"", SheetKind::torus, kEven6, kEven6, kNinth, kNinth}, 2},
    {"torus_its_own_at_the_middle_round_z", {"", SheetKind::torus, kEven6, kEven6, kNinth, kNinth}, 0},
    {"saddle_its_own_at_the_middle", {"", SheetKind::saddle, kEven4, kEven4, {}, {}}, 1},
    {"sine_12x12_its_own_at_the_middle", {"", SheetKind::sine, evenly(12), evenly(12), {}, {}}, 2},
};

INSTANTIATE_TEST_SUITE_P(Requests, GordonCurvatureHunt, testing::ValuesIn(kCurvatures), caseName<CurvatureCase>);

// A sphere at 1e-5 (curvature 1e5): the request is met (2.9e-4 off, against the 0.1 allowed
// relative to the curvature), and get_gordon_constraint_quality must judge it as the request did,
// not its largest violation, 3.2e-5, against the unscaled 1e-6.
const CurvatureCase kTightBend[] = {
    {"sphere_zone_at_1e-5_its_own", {"", SheetKind::sphereZone, kEven4, kEven4, kNinth, kNinth, 1e-5}, 2},
};

INSTANTIATE_TEST_SUITE_P(TightBend, GordonCurvatureHunt, testing::ValuesIn(kTightBend), caseName<CurvatureCase>);

// Records sampled from the sheet itself along a boundary of the network, at these points along it.
struct RecordCase {
    const char* name;
    NetworkCase network;
    int boundary;
    std::vector<double> at;
};

Vec2 boundaryPoint(int b, double t)
{
    return b < 2 ? Vec2(b == 0 ? 0.0 : 1.0, t) : Vec2(t, b == 2 ? 0.0 : 1.0);
}

// The sheet's record at (u, v) of the network's parameters: its point, derivatives by central
// differences of its closed form, and normal.
torvex::BoundaryConstraint sheetRecord(const Sheet& sheet, SheetKind kind, const Vec2& uv)
{
    const double h = 1e-4;
    const auto p = [&](double du, double dv) { return sheet.at(sheetParameters(kind, uv.x() + du, uv.y() + dv)); };
    const Vec3 s = p(0, 0), su = (p(h, 0) - p(-h, 0)) / (2 * h), sv = (p(0, h) - p(0, -h)) / (2 * h);
    const Vec3 suu = (p(h, 0) - 2 * s + p(-h, 0)) / (h * h), svv = (p(0, h) - 2 * s + p(0, -h)) / (h * h);
    const Vec3 suv = (p(h, h) - p(h, -h) - p(-h, h) + p(-h, -h)) / (4 * h * h);
    const Vec3 n = su.cross(sv).normalized();
    torvex::BoundaryConstraint r{};
    const auto put = [](double* to, const Vec3& v) { to[0] = v.x(), to[1] = v.y(), to[2] = v.z(); };
    put(r.position, s), put(r.tangent_u, su), put(r.tangent_v, sv), put(r.normal, n);
    put(r.second_u, suu), put(r.second_v, svv), put(r.mixed_uv, suv);
    r.g0_valid = r.g1_valid = r.g2_valid = 1;
    return r;
}

// The sheet's curvature across the boundary read linearly between the records.
double linearBetween(const std::vector<double>& at, const std::vector<double>& values, double t)
{
    const auto after = static_cast<std::size_t>(std::upper_bound(at.begin(), at.end(), t) - at.begin());
    const std::size_t k = std::clamp<std::size_t>(after, 1, at.size() - 1);
    const double share = std::clamp((t - at[k - 1]) / (at[k] - at[k - 1]), 0.0, 1.0);
    return values[k - 1] + share * (values[k] - values[k - 1]);
}

class GordonRecordHunt : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<RecordCase> {};

// A record case made: the sheet's records, the records' curvature read linearly between them, the
// network's surface before the request and the call's answer.
struct RecordRun {
    DrawnNetwork net;
    std::vector<torvex::BoundaryConstraint> records;
    std::vector<double> own;
    int plain = 0, surface = 0;
    std::string reason;

    double read(const RecordCase& q, double t) const { return linearBetween(q.at, own, t); }
};

RecordRun runRecords(const RecordCase& q)
{
    const NetworkCase& c = q.network;
    RecordRun run{drawNetwork(c)};
    std::vector<torvex::BoundaryConstraint>& records = run.records;
    for (const double t : q.at) {
        records.push_back(sheetRecord(run.net.sheet, c.sheet, boundaryPoint(q.boundary, t)));
        run.own.push_back(sheetCurvatureAcross(c, q.boundary, t));
    }
    run.plain = makeGordon(run.net, c, true);
    std::vector<int> u, v;
    for (const auto& k : run.net.u)
        u.push_back(k.handle);
    for (const auto& k : run.net.v)
        v.push_back(k.handle);
    std::vector<double> uAt = c.uAt, vAt = c.vAt;
    run.surface = create_cos_enhanced_gordon_surface_c(static_cast<int>(u.size()), static_cast<int>(v.size()), u.data(), v.data(),
                                                       uAt.data(), vAt.data(), records.data(), static_cast<int>(records.size()), 2, 1.0);
    run.reason = run.surface > 0 ? "" : lastError();
    return run;
}

// Records of the sheet's own curvature across a boundary, at level 2 and full weight: the result
// bends across it as the sheet does, to the request's allowance and the chord error of reading the
// records linearly between them (measured here against the sheet at 201 points), its curves kept;
// or refused where the crossing curves, measured here, fix another curvature than that reading.
TEST_P(GordonRecordHunt, BendsAsTheSheetTheRecordsCameFromOrNamesTheCurvatureTheCurvesFix)
{
    const RecordCase& q = GetParam();
    const NetworkCase& c = q.network;
    const RecordRun run = runRecords(q);
    const auto sheetCurvature = [&](double t) { return sheetCurvatureAcross(c, q.boundary, t); };
    const auto read = [&](double t) { return run.read(q, t); };
    const auto fractions = tolvane::test_support::evenFractions(200);
    const double chord = curvatureMiss(sheetCurvature, read, fractions).miss;
    const double scale = std::abs(sheetCurvature(0.5)) + chord;
    ASSERT_GT(run.plain, 0) << lastError();
    const auto onPlain = [plain = run.plain, b = q.boundary](double t) { return surfaceCurvatureAcross(plain, b, t); };
    const CurvatureMiss fixed = curvatureMiss(onPlain, read, crossings(c, q.boundary));
    SCOPED_TRACE(testing::Message() << "chord error " << chord << ", the crossing curves miss the records' reading by " << fixed.miss
                                    << " at t = " << fixed.at << "; code " << run.surface << " " << run.reason);
    const double allowed = curvatureAllowance(scale) + chord;
    if (fixed.miss > allowed + measuringError(scale) || run.surface <= 0) {
        ASSERT_EQ(run.surface, -1);
        EXPECT_GT(fixed.miss, allowed - measuringError(scale)) << "the crossing curves allow the records' curvature";
        const double reached = tolvane::test_support::figureAfter(run.reason, "reaches ");
        const double at = tolvane::test_support::figureAfter(run.reason, "asked at t = ");
        EXPECT_NEAR(reached, onPlain(at), 1e-4 * std::max(1.0, scale)) << "the curvature named is not the network's there";
        return;
    }
    const auto on = [surface = run.surface, b = q.boundary](double t) { return surfaceCurvatureAcross(surface, b, t); };
    const CurvatureMiss met = curvatureMiss(on, sheetCurvature, fractions);
    EXPECT_LE(met.miss, allowed + measuringError(scale)) << "at t = " << met.at;
    EXPECT_LE(passage(run.surface, run.net, c), kNetworkTolerance);
    EXPECT_EQ(onSheet(run.surface, run.net, c.sheet).turned, 0);
}

// The curvature a record gives in `direction` taken into its tangent plane, signed against `normal`.
double recordCurvature(const torvex::BoundaryConstraint& r, const Vec3& direction, const Vec3& normal)
{
    const Vec3 su(r.tangent_u), sv(r.tangent_v), n(r.normal);
    Eigen::Matrix2d first;
    first << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
    const Vec2 ab = first.ldlt().solve(Vec2(su.dot(direction), sv.dot(direction)));
    const double second = ab[0] * ab[0] * Vec3(r.second_u).dot(n) + 2 * ab[0] * ab[1] * Vec3(r.mixed_uv).dot(n) +
                          ab[1] * ab[1] * Vec3(r.second_v).dot(n);
    const double k = second / ab.dot(first * ab);
    return n.dot(normal) < 0.0 ? -k : k;
}

// Where the crossing curves fix the curvature, the request cannot follow the records everywhere;
// what it adds must still keep the curvature between the network's own and the records' reading at
// every point of the boundary, never past the reading nor turned away from it, so that a network
// that already bends as the records do is left as it is. The records are read in the network's
// direction across the boundary (the one its curvature is measured in), at 201 points; on networks
// whose nearest curve stands far enough from the boundary for the differences here to see the
// correction whole (not the uneven tables above, with curves 2e-3 from it).
class GordonRecordReading : public GordonRecordHunt {};

TEST_P(GordonRecordReading, BendsBetweenItsCurvesAndTheRecordsReading)
{
    const RecordCase& q = GetParam();
    const RecordRun run = runRecords(q);
    ASSERT_GT(run.plain, 0) << lastError();
    if (run.surface <= 0) {
        ASSERT_EQ(run.surface, -1) << run.reason;
        return;
    }
    const auto plainPoint = [plain = run.plain](double u, double v) { return surfacePoint(plain, u, v); };
    std::vector<double> acrossTheNetwork;
    for (std::size_t k = 0; k < q.at.size(); ++k) {
        const BoundaryFrame f = boundaryFrame(plainPoint, q.boundary, q.at[k], 1e-3);
        acrossTheNetwork.push_back(recordCurvature(run.records[k], f.cross, f.normal));
    }
    double worst = 0.0, at = 0.0, scale = 0.0;
    for (const double t : tolvane::test_support::evenFractions(200)) {
        const double network = surfaceCurvatureAcross(run.plain, q.boundary, t);
        const double read = linearBetween(q.at, acrossTheNetwork, t);
        const double reached = surfaceCurvatureAcross(run.surface, q.boundary, t);
        const double beyond = std::max({0.0, std::min(network, read) - reached, reached - std::max(network, read)});
        scale = std::max({scale, std::abs(network), std::abs(read)});
        if (beyond > worst)
            worst = beyond, at = t;
    }
    EXPECT_LE(worst, curvatureAllowance(scale) + 2 * measuringError(scale)) << "at t = " << at;
}

const std::vector<double> kNineRecords = tolvane::test_support::evenFractions(8);

const RecordCase kRecords[] = {
    {"torus_round_z_bending_along_it", {"", SheetKind::torus, kEven6, kEven6, kNinth, kNinth}, 0, kNineRecords},
    {"torus_round_the_tube_five_records", {"", SheetKind::torus, kEven6, kEven6, kNinth, kNinth}, 2, tolvane::test_support::evenFractions(4)},
    {"sine_12x12_seventeen_records", {"", SheetKind::sine, evenly(12), evenly(12), kNinth, kNinth}, 2, tolvane::test_support::evenFractions(16)},
    {"sphere_three_records", {"", SheetKind::sphereZone, kEven4, kEven4, kNinth, kNinth}, 1, {0.0, 0.5, 1.0}},
    {"saddle_uneven_records", {"", SheetKind::saddle, kUneven5, kUneven7, kNinth, kNinth}, 0, {0.0, 0.01, 0.3, 0.31, 0.8, 1.0}},
    {"cylinder_round_across_its_circle", {"", SheetKind::cylinderRound, kEven4, evenly(9), kNinth, {{1}}}, 3, kNineRecords},
};

INSTANTIATE_TEST_SUITE_P(Records, GordonRecordHunt, testing::ValuesIn(kRecords), caseName<RecordCase>);

// Records at random along a random boundary of networks spread at random, four to eight curves a
// family, five to eleven records with gaps over three decades, the ends among them (two records give
// the request no chord error to allow). The gaps at a family's ends are kept to 0.1 at least: the
// correction reaches no farther than the nearest curve, and the differences measuring the
// curvature here span 6e-3 inward.
std::vector<double> unevenInside(tolvane::test_support::HardInputRandom& random, int count)
{
    std::vector<double> nodes = unevenNodes(random, count - 2);
    for (double& node : nodes)
        node = 0.1 + 0.8 * node;
    nodes.insert(nodes.begin(), 0.0);
    nodes.push_back(1.0);
    return nodes;
}

std::vector<RecordCase> recordsAtRandom()
{
    static std::deque<std::string> names;
    tolvane::test_support::HardInputRandom random(2);
    std::vector<RecordCase> cases;
    for (const SheetKind sheet : {SheetKind::bicubic, SheetKind::torus, SheetKind::sphereZone, SheetKind::sine, SheetKind::saddle}) {
        for (int k = 0; k < 3; ++k) {
            names.push_back("records_at_random_" + std::to_string(cases.size()));
            const NetworkCase network = networkAtRandom(random, sheet, 4, 8, unevenInside);
            const int boundary = random.integer(0, 3);
            cases.push_back({names.back().c_str(), network, boundary, unevenNodes(random, random.integer(5, 11))});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RecordsAtRandom, GordonRecordHunt, testing::ValuesIn(recordsAtRandom()), caseName<RecordCase>);
INSTANTIATE_TEST_SUITE_P(RecordsAtRandom, GordonRecordReading, testing::ValuesIn(recordsAtRandom()), caseName<RecordCase>);

// The bicubic sheet lies in the network's span, so the network already bends across x = 1 as the
// sheet does; nine records of it read linearly stray from the sheet's curvature by up to 0.2163.
// The correction, less the straight-line interpolant of its values at the crossing curves, once
// pushed the result past that reading, 0.2167 off the sheet at t = 0.045 beside the corner (the
// same 0.17% beyond at 1e-4), reported made; kept between the network's curvature and the reading,
// it now strays no farther than the reading itself (0.216301 against the 0.216304 chord error).
const RecordCase kStrayingRecords[] = {
    {"bicubic_across_x_1", {"", SheetKind::bicubic, kEven4, kEven6, {}, {}}, 1, kNineRecords},
    {"bicubic_at_1e-4", {"", SheetKind::bicubic, kEven4, kEven6, {}, {}, 1e-4}, 1, kNineRecords},
};

INSTANTIATE_TEST_SUITE_P(WithinTheChord, GordonRecordHunt, testing::ValuesIn(kStrayingRecords), caseName<RecordCase>);
INSTANTIATE_TEST_SUITE_P(WithinTheChord, GordonRecordReading, testing::ValuesIn(kStrayingRecords), caseName<RecordCase>);

} // namespace
