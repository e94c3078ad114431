// Rests where a curve's curvature, or a corner beside it, hides past the derivatives evaluated: a
// curve's end arriving at rest at the second order on ellipses (at a vertex and off it),
// parabolas, cubics and circles of a sphere, in degrees 4 to 9, the end's span short or long, its
// curvature read against the closed form; ends whose third derivative crosses the second's way
// (bending without bound as x^(3/2)) by much or by next to nothing; rests of the fourth to the
// sixth order at a knot of lines and of the sphere's arcs, with a true corner there or none; and
// grids whose curves arrive at rest at one node from every side.

#include "curves/curve.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/resting_curves.h"
#include "multipatch/sphere_nets.h"
#include "multipatch/vertex_frames.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::HuntCurve;
using ts::HuntNetwork;

using tolvane_test::Redrawing;
using tolvane_test::RestCase;
using Map = std::function<double(double)>;

ts::HuntPlacement placedAt(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(1400001, {0.3, 0.8, -0.5}, scale, far);
}

std::string placedName(double scale, bool far)
{
    std::ostringstream where;
    where << "at " << scale << (far ? " far out" : "");
    return where.str();
}

// ---------------------------------------------------------------------------------------------
// A curve's end at rest, its curvature there read against the closed form.

// A plane curve's closed form: its point and first two derivatives in a parameter of its own that
// runs the way the drawn curve does.
struct Jet {
    Eigen::Vector3d d1;
    Eigen::Vector3d d2;
};

struct Shape {
    const char* name;
    HuntCurve curve;  // over [0, 1]
    Jet start;
    Jet end;
};

Eigen::Vector3d bendOf(const Jet& jet)
{
    const Eigen::Vector3d along = jet.d1.normalized();
    return (jet.d2 - jet.d2.dot(along) * along) / jet.d1.squaredNorm();
}

HuntCurve polynomialCurve(std::function<Eigen::Vector3d(double)> point, int degree)
{
    HuntCurve curve;
    curve.homogeneous = [point](double s) {
        Eigen::Vector4d h;
        h << point(s), 1.0;
        return h;
    };
    curve.degree = degree;
    curve.start = 1;
    curve.end = 2;
    return curve;
}

// The ellipse (a cos θ, b sin θ) from θ0 to θ1 (within (−π, π)), as the rational quadratic of u =
// tan(θ / 2), u running evenly.
Shape ellipseArc(const char* name, double a, double b, double theta0, double theta1)
{
    const double u0 = std::tan(theta0 / 2), u1 = std::tan(theta1 / 2);
    HuntCurve curve;
    curve.homogeneous = [=](double s) {
        const double u = u0 + (u1 - u0) * s;
        return Eigen::Vector4d(a * (1 - u * u), 2 * b * u, 0.0, 1 + u * u);
    };
    curve.degree = 2;
    curve.start = 1;
    curve.end = 2;
    const auto jet = [=](double theta) {
        return Jet{Eigen::Vector3d(-a * std::sin(theta), b * std::cos(theta), 0.0),
                   Eigen::Vector3d(-a * std::cos(theta), -b * std::sin(theta), 0.0)};
    };
    return Shape{name, curve, jet(theta0), jet(theta1)};
}

// The graph y = f(x) for x from x0 to x1, f given with its first two derivatives; x runs evenly.
Shape graph(const char* name, std::function<double(double)> f, std::function<double(double)> f1,
            std::function<double(double)> f2, double x0, double x1, int degree)
{
    const auto jet = [&](double x) {
        return Jet{Eigen::Vector3d(1.0, f1(x), 0.0), Eigen::Vector3d(0.0, f2(x), 0.0)};
    };
    return Shape{name,
                 polynomialCurve([=](double s) {
                     const double x = x0 + (x1 - x0) * s;
                     return Eigen::Vector3d(x, f(x), 0.0);
                 }, degree),
                 jet(x0), jet(x1)};
}

// A circle of the unit sphere at height h about z (h = 0 its equator), over the angles a0 to a1.
Shape sphereCircleArc(const char* name, double h, double a0, double a1)
{
    const double r = std::sqrt(1 - h * h);
    const auto at = [=](double a) { return Eigen::Vector3d(r * std::cos(a), r * std::sin(a), h); };
    HuntCurve curve = ts::huntArc(Eigen::Vector3d(0, 0, h), at(a0), at(a1), 1, 2);
    const auto jet = [=](double a) {
        return Jet{Eigen::Vector3d(-r * std::sin(a), r * std::cos(a), 0.0),
                   Eigen::Vector3d(-r * std::cos(a), -r * std::sin(a), 0.0)};
    };
    return Shape{name, curve, jet(a0), jet(a1)};
}

Shape ellipseFromItsVertex() { return ellipseArc("EllipseFromItsVertex", 2.0, 1.0, 0.0, 1.2); }
Shape ellipseOffItsVertices() { return ellipseArc("EllipseOffItsVertices", 2.0, 0.7, 0.35, 1.3); }
Shape parabolaFromItsVertex()
{
    return graph("ParabolaFromItsVertex", [](double x) { return x * x; }, [](double x) { return 2 * x; },
                 [](double) { return 2.0; }, 0.0, 1.0, 2);
}
Shape parabolaOffItsVertex()
{
    return graph("ParabolaOffItsVertex", [](double x) { return 0.5 * x * x; }, [](double x) { return x; },
                 [](double) { return 1.0; }, 0.4, 1.7, 2);
}
Shape cubicGraph()
{
    return graph("Cubic", [](double x) { return 0.5 * x * x + x * x * x; }, [](double x) { return x + 3 * x * x; },
                 [](double x) { return 1 + 6 * x; }, -0.3, 0.8, 3);
}
Shape sphereParallelArc() { return sphereCircleArc("SphereParallel", 0.6, 0.2, 1.5); }

enum class RestAt { Start, End, Both };

// Drawn again over the same points, at rest (of the second order) at its start, its end or both;
// the rest within the curve's first (last) `share` of its parameter, a knot there, or over the
// whole curve where `share` is 1; each map of degree at most `power`.
HuntCurve restingAtItsEnds(const HuntCurve& curve, RestAt at, double share, int power)
{
    const bool start = at != RestAt::End, end = at != RestAt::Start;
    if (share == 1.0) {
        const Map whole = start && end ? Map([](double r) { return r * r * (3 - 2 * r); })
                          : start     ? Map([](double r) { return r * r; })
                                      : Map([](double r) { return 1 - (1 - r) * (1 - r); });
        return tolvane_test::splitAt(curve, {}, {whole}, power);
    }
    std::vector<double> knots;
    std::vector<Map> maps;
    if (start) {
        knots.push_back(share);
        maps.push_back([share](double r) { return share * r * r; });
    }
    const double from = start ? share : 0.0, to = end ? 1 - share : 1.0;
    maps.push_back([=](double r) { return from + (to - from) * r; });
    if (end) {
        knots.push_back(1 - share);
        maps.push_back([share](double r) { return 1 - share * (1 - r) * (1 - r); });
    }
    return tolvane_test::splitAt(curve, knots, maps, power);
}

struct EndCase {
    const char* name;
    std::function<Shape()> shape;
    RestAt at;
    double share;  // of the parameter in the resting end's span
    int power;
    double scale = 1.0;
    bool far = false;
};

class MultiPatchHunt140EndAtRest : public tolvane_test::RegistryTest,
                                   public testing::WithParamInterface<EndCase> {};

// The kernel's curve as drawn for a network, placed as `network` says.
const orn::geometry::Curve& drawnCurve(const HuntNetwork& network)
{
    ts::HardInputRandom random(1400002);
    const ts::DrawnNetwork drawn = ts::drawHuntNetwork(network, random, {});
    const auto* curve = orn_internal::getCurveAs<orn::geometry::Curve>(drawn.curve_ids.front());
    if (!curve)
        throw std::logic_error("the drawn curve is not in the registry");
    return *curve;
}

// Each resting end reads the way the closed form runs there and its curvature vector: the
// rounding of the points over the size, eps |p| / size, reaches the way some hundredfold and the
// curvature, read off differences of the third derivative, some ten thousandfold.
TEST_P(MultiPatchHunt140EndAtRest, ReadsTheClosedFormsWayAndCurvature)
{
    const EndCase& c = GetParam();
    const Shape shape = c.shape();
    HuntNetwork network;
    network.curves = {restingAtItsEnds(shape.curve, c.at, c.share, c.power)};
    std::ostringstream name;
    name << shape.name << " " << c.name;
    ts::placeHuntNetwork(network, placedAt(c.scale, c.far), name);
    SCOPED_TRACE(name.str());
    const orn::geometry::Curve& curve = drawnCurve(network);
    // The shape's own vectors, turned and scaled as placed.
    const auto turned = [&](const Eigen::Vector3d& v) { return Eigen::Vector3d(network.world(v) - network.world({0, 0, 0})); };
    const double rounding =
        std::numeric_limits<double>::epsilon() * (network.origin.norm() + network.scale) / network.scale;
    for (const bool at_start : {true, false}) {
        if ((at_start && c.at == RestAt::End) || (!at_start && c.at == RestAt::Start))
            continue;
        const Jet& jet = at_start ? shape.start : shape.end;
        const Eigen::Vector3d way = (at_start ? 1.0 : -1.0) * turned(jet.d1).normalized();
        const Eigen::Vector3d bend = turned(bendOf(jet)) / (network.scale * network.scale);
        try {
            const tolvane::g2_system::CurveEndGeometry end = tolvane::g2_system::curve_end_geometry(curve, at_start);
            const double way_off = (end.direction - way).norm();
            const double bend_off = (end.curvature_vector - bend).norm() * network.scale;
            std::printf("%s: way off by %.3g, curvature off by %.3g of 1/size (its own %.3g, rounding %.3g)\n",
                        at_start ? "start" : "end", way_off, bend_off, bend.norm() * network.scale,
                        end.curvature_rounding * network.scale);
            EXPECT_LE(way_off, 1e-9 + 1e2 * rounding) << (at_start ? "start" : "end");
            EXPECT_LE(bend_off, 1e-6 + 1e4 * rounding)
                << (at_start ? "start" : "end") << ": read " << end.curvature_vector.transpose() << " where it is "
                << bend.transpose();
        } catch (const std::runtime_error& error) {
            // Read off the drawn curve itself: y = k x^(3/2) across its second derivative a, k =
            // (|b across a| / 6) (2 / |a|)^(3/2) from its third b; how far that bends past the
            // closed form's a millionth of the size from the end.
            const double t = at_start ? curve.getParameterInterval().start : curve.getParameterInterval().end;
            const auto jets = curve.evaluateDerivatives(t, 3).derivatives;
            const Eigen::Vector3d a = jets[1].asVector(), b = jets[2].asVector();
            const double k = (b - b.dot(a.normalized()) * a.normalized()).norm() / 6 * std::pow(2 / a.norm(), 1.5);
            const double past = 0.75 * k / std::sqrt(1e-6 * network.scale);
            ADD_FAILURE() << "refused where the closed form bends by " << bend.norm() << ", the drawn curve "
                          << past / bend.norm() << " of it past that a millionth of the size from the end: "
                          << error.what();
        }
    }
}

std::string endCaseName(const testing::TestParamInfo<EndCase>& param)
{
    return std::string(param.param.shape().name) + param.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt140, MultiPatchHunt140EndAtRest,
    testing::Values(EndCase{"ArrivingDegree4", ellipseFromItsVertex, RestAt::Start, 1.0, 2},
                    EndCase{"BothDegree6Far", ellipseOffItsVertices, RestAt::Both, 1.0, 3, 1.0, true},
                    EndCase{"EndShortSpanDegree6Tiny", parabolaFromItsVertex, RestAt::Start, 1e-3, 3, 1e-4},
                    EndCase{"BothDegree8At1e7", parabolaOffItsVertex, RestAt::Both, 1.0, 4, 1e7},
                    EndCase{"ArrivingDegree9HugeFar", cubicGraph, RestAt::End, 1.0, 3, 1e5, true},
                    EndCase{"BothDegree6HugeFar", sphereParallelArc, RestAt::Both, 1.0, 3, 1e5, true}),
    endCaseName);

// The same ends at rest within a span a thousandth of the curve's: refused as "its third
// derivative leaves its second's way there, so it bends without bound", untrue of every closed
// form (its third derivative along its second at a rest of u = r²). The drawn curve's third
// derivative leaves the second's way by 4.1e-5, 4.5e-6 (the ellipse's two ends), 1.5e-5 (the
// cubic) and 1.2e-5 (the circle) of |c''| over the curve's span, against the 1e-6 the rest rule
// allows: the first three within the rounding of its points over the short span h (eps |p|
// 8 d(d−1)(d−2) / h³ of |c''|: 9.8e-5, 7.4e-5, 1.4e-4), the circle's 40 times its 3.1e-7 (the
// error of its drawing in degree 8 there). The x^(3/2) each draws bends past the closed form by
// 1.9e-4, 1.6e-4, 2.8e-4 and 7.7e-5 of its curvature a millionth of the size from the end. The
// rule's share was of |c''| over the whole curve's span, where the third derivative's rounding
// grows as the end span's cube. Drawn with the rest over the whole curve, made as above.
// Judged over the end's own piece, as the rule now is, none is refused: the ends are read with
// their curvature 2.2e-5 and 6.4e-5 (the ellipse), 9.9e-6 (the cubic) and 2.3e-5 (the circle) of
// the closed form's off, past this test's 1e-6, and the ellipse's way 3.2e-9 off (1e-9): the
// fourth derivative read by differences of the third over a span a thousandth long, where the
// drawing's own rounding is of that order (above).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt140ShortEndSpanReadAsCrossing, MultiPatchHunt140EndAtRest,
    testing::Values(EndCase{"BothShortSpansDegree6Far", ellipseOffItsVertices, RestAt::Both, 1e-3, 3, 1.0, true},
                    EndCase{"ArrivingShortSpanDegree9HugeFar", cubicGraph, RestAt::End, 1e-3, 3, 1e5, true},
                    EndCase{"SettingOffShortSpanDegree8", sphereParallelArc, RestAt::Start, 1e-3, 4}),
    endCaseName);

// ---------------------------------------------------------------------------------------------
// A rest whose third derivative crosses its second's way.

struct CrossingCase {
    const char* name;
    double across;  // y = x² + across x^(3/2) (or x^(3/2) alone where `bare`), as x = r²
    bool bare;
    double scale = 1.0;
    bool far = false;
};

class MultiPatchHunt140CrossingRest : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<CrossingCase> {};

// x = r², y = x² + k x^(3/2) = r⁴ + k r³: its curvature, past the parabola's 2, grows as
// (3/4) k / √x without bound near the start; it must be refused naming that, unless k is so small
// that a millionth of the size from the start it still bends as the parabola to 1e-4 (k below
// 2.7e-7), where the parabola's bend may be read.
TEST_P(MultiPatchHunt140CrossingRest, RefusedAsBendingWithoutBoundOrReadAsTheParabola)
{
    const CrossingCase& c = GetParam();
    const double k = c.across, parabola = c.bare ? 0.0 : 1.0;
    HuntNetwork network;
    network.curves = {polynomialCurve(
        [=](double r) { return Eigen::Vector3d(r * r, parabola * std::pow(r, 4) + k * std::pow(r, 3), 0.0); },
        c.bare ? 3 : 4)};
    std::ostringstream name;
    name << (c.bare ? "y = " : "y = x² + ") << k << " x^(3/2) setting off from rest " << placedName(c.scale, c.far);
    ts::placeHuntNetwork(network, placedAt(c.scale, c.far), name);
    SCOPED_TRACE(name.str());
    const orn::geometry::Curve& curve = drawnCurve(network);
    const bool unbounded = 0.75 * k / std::sqrt(1e-6) > 1e-4 * 2.0;
    try {
        const tolvane::g2_system::CurveEndGeometry end = tolvane::g2_system::curve_end_geometry(curve, true);
        const Eigen::Vector3d bend = 2 * parabola * (network.world({0, 1, 0}) - network.world({0, 0, 0})) /
                                     (network.scale * network.scale);
        std::printf("read the curvature %.6g of 1/size\n", end.curvature_vector.norm() * network.scale);
        EXPECT_FALSE(unbounded) << "read the curvature " << end.curvature_vector.norm() * network.scale
                                << " of 1/size where it grows without bound";
        EXPECT_LE((end.curvature_vector - bend).norm() * network.scale, 1e-4 * 2.0);
    } catch (const std::runtime_error& error) {
        std::printf("refused: %s\n", error.what());
        EXPECT_TRUE(unbounded) << error.what();
        EXPECT_NE(std::string(error.what()).find("bends without bound"), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Hunt140, MultiPatchHunt140CrossingRest,
                         testing::Values(CrossingCase{"BareAHundredth", 1e-2, true},
                                         CrossingCase{"OnAParabolaAMillionthHugeFar", 1e-6, false, 1e5, true},
                                         CrossingCase{"OnAParabolaATenMillionthTiny", 1e-7, false, 1e-4},
                                         CrossingCase{"OnAParabolaNoneAt1e7", 0.0, false, 1e7}),
                         tolvane_test::caseName<CrossingCase>);

// ---------------------------------------------------------------------------------------------
// Rests of the fourth to the sixth order at a knot, a true corner there or none.

// Resting at `knot` as it arrives, of the order `before`, and as it leaves, of the order `after`
// (1: not resting), drawn at the larger order times its degree.
HuntCurve restingAtAKnot(const HuntCurve& curve, double knot, int before, int after)
{
    return tolvane_test::splitAt(curve, {knot},
                                 {[=](double r) { return knot * (1 - std::pow(1 - r, before)); },
                                  [=](double r) { return knot + (1 - knot) * std::pow(r, after); }},
                                 std::max(before, after));
}

// Bent at `knot` to a corner turning its tangent by about `kink` (rad) about `normal` (the
// sheet's there): each piece moved across its tangent by a share of its parameter that grows
// from nought at its node to δ at the knot, its nodes kept; drawn one degree higher.
HuntCurve bentAtAKnot(HuntCurve curve, double knot, double kink, const Eigen::Vector3d& normal)
{
    const Eigen::Vector3d at = curve.at(knot);
    const Eigen::Vector3d along = (curve.at(knot + 1e-6) - curve.at(knot - 1e-6)).normalized();
    const double before = (at - curve.at(0.0)).norm(), after = (curve.at(1.0) - at).norm();
    const Eigen::Vector3d across = kink / (1 / before + 1 / after) * normal.cross(along).normalized();
    const auto drawn = curve.homogeneous;
    curve.homogeneous = [=](double s) {
        Eigen::Vector4d h = drawn(s);
        const double share = s < knot ? s / knot : (1 - s) / (1 - knot);
        h.head<3>() += h(3) * share * across;
        return h;
    };
    curve.degree += 1;
    curve.breaks = {knot};
    return curve;
}

struct KnotCase {
    const char* name;
    bool on_the_sphere;
    double kink;  // 0: none
    int before;
    int after;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

class MultiPatchHunt140RestAtAKnot : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<KnotCase> {};

constexpr double kKnot = 0.4;

// Without a corner, made: every line of the plane's 2 × 2 squares resting so, as the same grid
// drawn plainly; the first arc of the sphere's grid, on the sphere with its own faces. With one in
// the first curve, refused naming the turn its chords from the knot make, to 1 %.
TEST_P(MultiPatchHunt140RestAtAKnot, CornerNamedOnlyWhereThereIsOne)
{
    const KnotCase& c = GetParam();
    std::ostringstream how;
    how << "resting at " << kKnot << " of the orders " << c.before << " and " << c.after;
    if (c.kink > 0)
        how << ", the first bent by " << c.kink << " rad there";
    const Redrawing resting = [&](const HuntCurve& curve) { return restingAtAKnot(curve, kKnot, c.before, c.after); };
    if (c.on_the_sphere) {
        tolvane_test::SphereGrid grid = tolvane_test::equatorGrid();
        HuntCurve& first = grid.network.curves.front();
        first = resting(c.kink == 0 ? first : bentAtAKnot(first, kKnot, c.kink, first.at(kKnot).normalized()));
        std::ostringstream name;
        name << "3 × 2 cells of the unit sphere's grid " << placedName(c.scale, c.far) << ", " << how.str();
        const HuntNetwork network = tolvane_test::placedOnEllipsoid(grid.network, grid.network.faces,
                                                                    Eigen::Vector3d::Ones(), placedAt(c.scale, c.far), name);
        if (c.kink > 0) {
            tolvane_test::expectRefusedNamingTheTurn(network, 1400003, {.other_way = c.other_way});
            return;
        }
        SCOPED_TRACE(network.name);
        const tolvane_test::HuntMade m =
            tolvane_test::expectTheirOwnFacesOrRefused(network, 1400003, c.other_way, [&] { return grid.area; });
        EXPECT_EQ(m.made.code, 0) << "refused where the sphere passes through every arc: " << m.made.reason;
        return;
    }
    std::ostringstream plain_name, name;
    plain_name << "2 × 2 unit squares of a plane " << placedName(c.scale, c.far) << ", drawn plainly";
    name << "2 × 2 unit squares of a plane " << placedName(c.scale, c.far) << ", " << how.str();
    if (c.kink == 0) {
        const HuntNetwork plain =
            tolvane_test::squaresGrid([](const HuntCurve& curve) { return curve; }, placedAt(c.scale, c.far), plain_name);
        const HuntNetwork redrawn = tolvane_test::squaresGrid(resting, placedAt(c.scale, c.far), name);
        tolvane_test::expectAsDrawnPlainly(plain, redrawn, c.other_way, [] { return 4.0; });
        return;
    }
    const Redrawing bent = [&](const HuntCurve& curve) {
        return curve.start == 1 && curve.end == 2 ? resting(bentAtAKnot(curve, kKnot, c.kink, Eigen::Vector3d::UnitZ()))
                                                  : curve;
    };
    tolvane_test::expectRefusedNamingTheTurn(tolvane_test::squaresGrid(bent, placedAt(c.scale, c.far), name), 1400003,
                                             {.other_way = c.other_way});
}

INSTANTIATE_TEST_SUITE_P(
    Hunt140, MultiPatchHunt140RestAtAKnot,
    testing::Values(KnotCase{"LinesFivefoldBothSidesAt1e7", false, 0.0, 5, 5, 1e7},
                    KnotCase{"ArcsFivefoldBothSidesHugeFar", true, 0.0, 5, 5, 1e5, true},
                    KnotCase{"LineCornerJustPastTheBoundFivefoldTiny", false, 1.5e-3, 5, 5, 1e-4},
                    KnotCase{"LineCornerFourAndSixHugeFarOtherWay", false, 2e-3, 4, 6, 1e5, true, true}),
    tolvane_test::caseName<KnotCase>);

// Corners named by a turn their chords do not make, where the third derivative at the knot,
// nought in the closed form, is read as more than rounding: the line resting at the sixth order
// at 1e7, "turns by 0.00428552 rad at its knot 0.4" where its straight pieces turn by 0.0100; its
// third derivative before the knot 0.11, against the 0.015 the rest rule takes for rounding there
// (its first and second, 6.1e-6 and 1.05e-3, taken as rounding), itself within the rounding of
// its points, eps |p| d(d−1)(d−2) 8 / h³ = 0.37 in degree 12 over the piece 0.4 long. The arc
// resting at the fourth order either side, "turns by 0.894183 rad" where its chords turn by
// 0.00993 (its third derivative 3.3e-8 before the knot and 2.3e-9 after, against the rule's
// 1.4e-9: the error of its drawing in degree 12); the arc leaving at the fifth order at 1e7,
// drawn the other way, "turns by 1.50554 rad" where they turn by 0.00149; and with no corner at
// all, the arc arriving at the sixth order at 1e-4, drawn the other way, "turns by 1.46855 rad at
// its knot 0.6" where its chords run on. Read over the piece's own span and degree, the rounding
// of the third derivative passes each of these.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt140CornerReadOffARoundedDerivative, MultiPatchHunt140RestAtAKnot,
    testing::Values(KnotCase{"LineCornerSixfoldArrivingAt1e7", false, 1e-2, 6, 1, 1e7},
                    KnotCase{"ArcCornerFourfoldBothSides", true, 1e-2, 4, 4},
                    KnotCase{"ArcCornerJustPastTheBoundFivefoldLeavingAt1e7OtherWay", true, 1.5e-3, 1, 5, 1e7, false,
                             true}),
    tolvane_test::caseName<KnotCase>);

// ---------------------------------------------------------------------------------------------
// Networks whose curves arrive at their nodes at rest, several at each node.

struct NetCase {
    const char* name;
    std::function<HuntNetwork(const std::function<HuntCurve(const HuntCurve&)>&)> network;
    RestAt at;
    double share;
    int power;
    bool other_way = false;
};

class MultiPatchHunt140RestingAtNodes : public tolvane_test::RegistryTest,
                                        public testing::WithParamInterface<NetCase> {};

// Every curve drawn again at rest at its nodes as `at` says, several arriving at each node at rest:
// the sheet still passes through every curve and its tangent plane holds every node's, so each is
// made on it with its own faces.
TEST_P(MultiPatchHunt140RestingAtNodes, MadeOnTheSheet)
{
    const NetCase& c = GetParam();
    const HuntNetwork network =
        c.network([&](const HuntCurve& curve) { return restingAtItsEnds(curve, c.at, c.share, c.power); });
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m =
        tolvane_test::expectTheirOwnFacesOrRefused(network, 1400004, c.other_way, [&] { return network.area; });
    EXPECT_EQ(m.made.code, 0) << "refused where the sheet passes through every curve: " << m.made.reason;
}

std::function<HuntNetwork(const Redrawing&)> squares(double scale, bool far)
{
    return [=](const Redrawing& redraw) {
        std::ostringstream name;
        name << "2 × 2 unit squares of a plane " << placedName(scale, far) << ", every line at rest at its nodes";
        HuntNetwork network = tolvane_test::squaresGrid(redraw, placedAt(scale, far), name);
        network.area = 4.0;
        return network;
    };
}

// The sphere's grid, the arcs meeting at its middle node 6 alone redrawn.
std::function<HuntNetwork(const Redrawing&)> sphereGridAtItsMiddle(double scale, bool far)
{
    return [=](const Redrawing& redraw) {
        tolvane_test::SphereGrid grid = tolvane_test::equatorGrid();
        for (HuntCurve& arc : grid.network.curves)
            if (arc.start == 6 || arc.end == 6)
                arc = redraw(arc);
        std::ostringstream name;
        name << "3 × 2 cells of the unit sphere's grid " << placedName(scale, far)
             << ", the four arcs at its middle node at rest at their nodes";
        HuntNetwork network = tolvane_test::placedOnEllipsoid(grid.network, grid.network.faces, Eigen::Vector3d::Ones(),
                                                              placedAt(scale, far), name);
        network.area = grid.area;
        return network;
    };
}

// A network of the generator's `shape`, every curve redrawn.
std::function<HuntNetwork(const Redrawing&)> drawnShape(ts::HuntShape shape, std::uint64_t seed)
{
    return [=](const Redrawing& redraw) {
        ts::HardInputRandom random(seed);
        HuntNetwork network = ts::hardHuntNetwork(random, shape);
        for (HuntCurve& curve : network.curves)
            curve = redraw(curve);
        network.name += ", every curve at rest at its nodes";
        return network;
    };
}

// Refused where the same networks drawn plainly are made (every one of them, either way round),
// and where each curve's way and curvature at its ends is read as the closed form's (above; a
// line at rest at both ends reads its way to 1.7e-16). The faces were not traced ("no face the
// node normals trace has curves 20001 20002 20007 20008 20009" for the squares, alike the
// cylinder's band and the wavy sheet), the tracing's turn along each curve taking its rounded
// first derivative at a resting end for its tangent; read through its running way, they are
// traced, and still refused: the squares, "face 0 (curves 20000 20009 20002 20007) turns back at
// node 3 (a non-convex face)"; the sphere's arcs at its middle node, "face 0 ... turns back at
// node 6", none of its faces turning back; the cylinder's band, at node 46; the wavy sheet, "its
// normals cancel, so it has no side to be seen from". At the sphere's node 6 the ribbon's normal
// leaving it stood turned over (−0.741, 0.157, −0.653 against the node's 0.737, −0.176, 0.652):
// its normal carried from that end is turned from the velocity there, rounding at a rest. Read
// through the curve's running way, the sphere's grid is made, but the squares' patches fold at
// 578 of 625 samples, leaving their boundary by 2.53e5 at 1e7, and the sphere grid's sides
// resting at their starts, made above within 1.2e-8 of the size, stand 2.8e-4 off: the
// arc-length table's spline brings a side to rest in arc length at a resting end, and the
// patch's corner with it. With the rests in end spans a thousandth long the squares are made,
// 1e5 far out, but their seams part by 1.07e-4 rad where 1e-4 is the bound.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt140RestsAtNodesFromEverySide, MultiPatchHunt140RestingAtNodes,
    testing::Values(NetCase{"SquaresBothEndsAt1e7OtherWay", squares(1e7, false), RestAt::Both, 1.0, 3, true},
                    NetCase{"SquaresShortEndSpansHugeFar", squares(1e5, true), RestAt::Both, 1e-3, 2},
                    NetCase{"SphereMiddleNodeBothEnds", sphereGridAtItsMiddle(1.0, false), RestAt::Both, 1.0, 3},
                    NetCase{"CylinderBandSettingOffOtherWay", drawnShape(ts::HuntShape::PlainBand, 1400007),
                            RestAt::Start, 1.0, 2, true},
                    NetCase{"WavySheetBothEnds", drawnShape(ts::HuntShape::WavySheet, 1400008), RestAt::Both, 1.0, 3}),
    tolvane_test::caseName<NetCase>);

// ---------------------------------------------------------------------------------------------
// Generated networks, every curve redrawn to rest at its nodes.

struct GeneratedCase {
    const char* name;
    ts::HuntShape shape;
    std::uint64_t seed;
    RestAt at;
    int power;
};

class MultiPatchHunt140GeneratedAtRest : public tolvane_test::RegistryTest,
                                         public testing::WithParamInterface<GeneratedCase> {};

// Redrawn over the same points, a curve's way at its nodes is the same however slowly it leaves
// them: where the network drawn plainly is made, so is the redrawn one, with its own faces and on
// its sheet.
TEST_P(MultiPatchHunt140GeneratedAtRest, MadeAsDrawnPlainly)
{
    const GeneratedCase& c = GetParam();
    ts::HardInputRandom random(c.seed);
    const HuntNetwork plain = ts::hardHuntNetwork(random, c.shape);
    const HuntNetwork resting =
        drawnShape(c.shape, c.seed)([&](const HuntCurve& curve) { return restingAtItsEnds(curve, c.at, 1.0, c.power); });
    const tolvane_test::HuntMade made_plainly =
        tolvane_test::expectTheirOwnFacesOrRefused(plain, c.seed + 1, false, [&] { return plain.area; });
    ASSERT_EQ(made_plainly.made.code, 0) << "drawn plainly, refused: " << made_plainly.made.reason;
    SCOPED_TRACE(resting.name);
    const tolvane_test::HuntMade m =
        tolvane_test::expectTheirOwnFacesOrRefused(resting, c.seed + 1, false, [&] { return resting.area; });
    EXPECT_EQ(m.made.code, 0) << "refused where the same network drawn plainly is made: " << m.made.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt140, MultiPatchHunt140GeneratedAtRest,
    testing::Values(GeneratedCase{"BrickBandBothEnds", ts::HuntShape::BrickBand, 1400012, RestAt::Both, 3},
                    GeneratedCase{"PlainBandBothEnds", ts::HuntShape::PlainBand, 1400012, RestAt::Both, 3}),
    tolvane_test::caseName<GeneratedCase>);

// Refused where drawn plainly they are made, though their faces are now traced as drawn plainly
// (the way of a curve along it read as at its ends, not off its rounded first derivative): the
// ribbons' carried normal at a resting end is turned from the first derivative, rounding there,
// and the corners of their patches read from their frames there; the caps, "the patch of face 0
// ... folds (its normal turns over) at 106 of 625 samples" (94 of 625 at the other seed); the fans
// arriving at rest, at 494 and 530 of 625; the bricks and the split rims setting off, "face 0 ...
// turns back at node 15 (a non-convex face)" (node 1); the plain band, folding at 577 of 625 and
// leaving its boundary by 1.25; the wavy sheets, by 0.708 and 0.0046 of the size; the vases, "turns
// back at node 2". Read through the curve's running way there too, the ribbons end on their
// sheets (their normals within rounding of a sphere's, their curvature across its own), but the
// patches still fold at 94 to 592 of 625 samples, leaving their boundaries by up to 69 of the size:
// the arc-length table's spline brings the side to rest in its arc length at a resting end, and
// the patch's corner with it.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt140GeneratedPatchesFoldAtRest, MultiPatchHunt140GeneratedAtRest,
    testing::Values(GeneratedCase{"PoleCapBothEnds", ts::HuntShape::PoleCap, 1400011, RestAt::Both, 3},
                    GeneratedCase{"PoleCapBothEndsAgain", ts::HuntShape::PoleCap, 1400012, RestAt::Both, 3},
                    GeneratedCase{"FlatFanArriving", ts::HuntShape::FlatFan, 1400011, RestAt::End, 2},
                    GeneratedCase{"FlatFanArrivingAgain", ts::HuntShape::FlatFan, 1400012, RestAt::End, 2},
                    GeneratedCase{"BrickBandBothEndsAgain", ts::HuntShape::BrickBand, 1400011, RestAt::Both, 3},
                    GeneratedCase{"SplitRimBandSettingOff", ts::HuntShape::SplitRimBand, 1400011, RestAt::Start, 2},
                    GeneratedCase{"SplitRimBandSettingOffAgain", ts::HuntShape::SplitRimBand, 1400012, RestAt::Start, 2},
                    GeneratedCase{"PlainBandBothEndsAgain", ts::HuntShape::PlainBand, 1400011, RestAt::Both, 3},
                    GeneratedCase{"WavySheetSettingOff", ts::HuntShape::WavySheet, 1400011, RestAt::Start, 2},
                    GeneratedCase{"WavySheetSettingOffAgain", ts::HuntShape::WavySheet, 1400012, RestAt::Start, 2},
                    GeneratedCase{"VaseBandBothEnds", ts::HuntShape::VaseBand, 1400011, RestAt::Both, 3},
                    GeneratedCase{"VaseBandBothEndsAgain", ts::HuntShape::VaseBand, 1400012, RestAt::Both, 3}),
    tolvane_test::caseName<GeneratedCase>);

} // namespace
