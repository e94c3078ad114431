// The RBF patch of polygons of 3 to 8 sides lifted onto the harmonic saddle z = k (x² - y²) (and
// onto its plane, k = 0), their sides the saddle's exact parabolas over the polygon's edges, drawn
// in ways the earlier hunts did not: 200 knot spans at uneven steps, a span of 1e-9 of the side,
// halves that run off from a standstill (a zero-length derivative at the inner knot), weights 1 to
// 1e3 or 1 to 1e-3, and on the plane 200 uneven straight segments. The point set of every side is the
// same however it is drawn, so the patch is held, over every cell of the loop, to the evenly drawn
// loop's patch (within 1e-3 of the loop), to its sides at points of its own (its position
// tolerance, 1e-4 of the loop), to no fold, and, the saddle being harmonic, to heights within the
// loop's span. Also loops with one side a thousandth of the others. At unit size and at 1e-4 and
// 1e5 a thousand sizes out. Sampled by parameter, the weighted triangles were refused, missing
// their sides by 6.5e-3 to 6.7e-3 of the loop against a tolerance of 1e-4.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

namespace support = tolvane::test_support;
using support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using Vec4 = Eigen::Vector4d;

// A rational B-spline in the loop's own space by its homogeneous control points (w x, w y, w z, w).
struct Spline {
    int degree = 2;
    std::vector<Vec4> control;
    std::vector<double> knots;
};

Vec4 homogeneousAt(const Spline& s, double t)
{
    // De Boor over the span holding t.
    const int p = s.degree;
    std::size_t span = static_cast<std::size_t>(p);
    while (span + 1 < s.control.size() && s.knots[span + 1] <= t)
        ++span;
    std::vector<Vec4> d(s.control.begin() + static_cast<long>(span) - p, s.control.begin() + static_cast<long>(span) + 1);
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const std::size_t i = span - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
            const double a = (t - s.knots[i]) / (s.knots[i + static_cast<std::size_t>(p) + 1 - static_cast<std::size_t>(r)] - s.knots[i]);
            d[static_cast<std::size_t>(j)] = (1 - a) * d[static_cast<std::size_t>(j) - 1] + a * d[static_cast<std::size_t>(j)];
        }
    return d[static_cast<std::size_t>(p)];
}

// Boehm's insertion of one knot: the same curve over one more span.
void insertKnot(Spline& s, double t)
{
    const std::size_t p = static_cast<std::size_t>(s.degree);
    std::size_t span = p;
    while (span + 1 < s.control.size() && s.knots[span + 1] <= t)
        ++span;
    std::vector<Vec4> next;
    for (std::size_t i = 0; i <= span - p; ++i)
        next.push_back(s.control[i]);
    for (std::size_t i = span - p + 1; i <= span; ++i) {
        const double a = (t - s.knots[i]) / (s.knots[i + p] - s.knots[i]);
        next.push_back((1 - a) * s.control[i - 1] + a * s.control[i]);
    }
    for (std::size_t i = span; i < s.control.size(); ++i)
        next.push_back(s.control[i]);
    s.control = next;
    s.knots.insert(s.knots.begin() + static_cast<long>(span) + 1, t);
}

Spline bezier(std::vector<Vec4> control)
{
    Spline s;
    s.degree = static_cast<int>(control.size()) - 1;
    s.knots.assign(control.size(), 0.0);
    s.knots.insert(s.knots.end(), control.size(), 1.0);
    s.control = std::move(control);
    return s;
}

// The Bezier of degree 2 d whose homogeneous points at s are those of `b` over [from, to]
// entered at s², so that it leaves `from` at zero speed: the Bernstein system solved over 2 d + 1
// points, which holds exactly, the composition being a polynomial of that degree.
std::vector<Vec4> fromStandstill(const Spline& b, double from, double to)
{
    const int n = 2 * b.degree;
    Eigen::MatrixXd bernstein(n + 1, n + 1);
    Eigen::MatrixXd values(n + 1, 4);
    for (int r = 0; r <= n; ++r) {
        const double s = double(r) / n;
        for (int i = 0; i <= n; ++i)
            bernstein(r, i) = std::tgamma(n + 1.0) / (std::tgamma(i + 1.0) * std::tgamma(n - i + 1.0)) *
                              std::pow(s, i) * std::pow(1 - s, n - i);
        values.row(r) = homogeneousAt(b, from + (to - from) * s * s).transpose();
    }
    const Eigen::MatrixXd solved = bernstein.fullPivLu().solve(values);
    std::vector<Vec4> control(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        control[static_cast<std::size_t>(i)] = solved.row(i).transpose();
    control.front() = homogeneousAt(b, from);
    control.back() = homogeneousAt(b, to);
    return control;
}

enum class Drawing { even, manySpans, tinySpan, standstill, weighted, polyline };

const char* wordOf(Drawing d)
{
    switch (d) {
    case Drawing::even: return "even";
    case Drawing::manySpans: return "spans200";
    case Drawing::tinySpan: return "span1e_9";
    case Drawing::standstill: return "standstill";
    case Drawing::weighted: return "weights";
    case Drawing::polyline: return "polyline200";
    }
    return "";
}

// The side's Bezier (degree 2) drawn one way; `value` is the weights' ratio for `weighted`.
Spline drawn(const Spline& side, Drawing drawing, double value)
{
    switch (drawing) {
    case Drawing::even:
        return side;
    case Drawing::manySpans: {
        Spline s = side;
        for (int k = 1; k < 200; ++k)
            insertKnot(s, std::pow(double(k) / 200.0, 1.7));
        return s;
    }
    case Drawing::tinySpan: {
        Spline s = side;
        insertKnot(s, 0.5);
        insertKnot(s, 0.5 + 1e-9);
        return s;
    }
    case Drawing::standstill: {
        // Both halves start from rest: zero speed at the start and just after the inner knot.
        std::vector<Vec4> first = fromStandstill(side, 0.0, 0.5), second = fromStandstill(side, 0.5, 1.0);
        const double scale = first.back().w() / second.front().w();
        Spline s;
        s.degree = 4;
        s.control = first;
        for (std::size_t i = 1; i < second.size(); ++i)
            s.control.push_back(scale * second[i]);
        s.knots = {0, 0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1};
        return s;
    }
    case Drawing::weighted: {
        // The rational change of parameter that scales weight i by c^i: weights 1, c, c².
        Spline s = side;
        const double c = std::sqrt(value);
        for (std::size_t i = 0; i < s.control.size(); ++i)
            s.control[i] *= std::pow(c, static_cast<double>(i));
        return s;
    }
    case Drawing::polyline: {
        // A straight side only: 200 segments at uneven steps.
        Spline s;
        s.degree = 1;
        s.knots = {0.0};
        for (int k = 0; k <= 200; ++k) {
            const double t = std::pow(double(k) / 200.0, 2.3);
            const Vec4 h = homogeneousAt(side, t);
            s.control.push_back(h / h.w());
            s.knots.push_back(double(k) / 200.0);
        }
        s.knots.push_back(1.0);
        return s;
    }
    }
    return side;
}

int placedSpline(const Placement& place, const Spline& s)
{
    std::vector<Vec3> points;
    std::vector<double> weights;
    for (const Vec4& h : s.control) {
        points.push_back(h.head<3>() / h.w());
        weights.push_back(h.w());
    }
    return support::placedNurbs3(place, points, weights, s.knots, s.degree);
}

struct LoopCase {
    std::string name;
    int sides;
    bool shortSide;  // one side a thousandth of the others
    double bend;     // k of z = k (x² - y²)
    support::PlacedScene scene;
    Drawing drawing;
    double value;
};

std::ostream& operator<<(std::ostream& out, const LoopCase& c) { return out << c.name; }

std::string caseName(const ::testing::TestParamInfo<LoopCase>& info) { return info.param.name; }

// The polygon's corners: a regular one on the unit circle turned off the axes, or, with a short
// side, a regular one of a side fewer whose first corner is split into two 1e-3 apart.
std::vector<Vec2> cornersOf(const LoopCase& c)
{
    std::vector<Vec2> corners;
    const int n = c.shortSide ? c.sides - 1 : c.sides;
    for (int k = 0; k < n; ++k) {
        const double a = 0.3 + 2 * kPi * k / n;
        corners.emplace_back(std::cos(a), std::sin(a));
    }
    if (c.shortSide) {
        const Vec2 along = (corners[1] - corners[0]).normalized(), back = (corners[n - 1] - corners[0]).normalized();
        const Vec2 split = corners[0];
        corners[0] = split + 1e-3 * along;
        corners.insert(corners.begin(), split + 1e-3 * back);
    }
    return corners;
}

Vec3 lifted(const Vec2& p, double bend) { return {p.x(), p.y(), bend * (p.x() * p.x() - p.y() * p.y())}; }

// The saddle's parabola over the edge from a to b: exact as a quadratic Bezier.
Spline sideOver(const Vec2& a, const Vec2& b, double bend)
{
    const Vec3 p0 = lifted(a, bend), p2 = lifted(b, bend), mid = lifted(0.5 * (a + b), bend);
    const Vec3 p1 = 2 * mid - 0.5 * (p0 + p2);
    return bezier({Vec4(p0.x(), p0.y(), p0.z(), 1), Vec4(p1.x(), p1.y(), p1.z(), 1), Vec4(p2.x(), p2.y(), p2.z(), 1)});
}

struct Loop {
    Placement place;
    std::vector<Vec2> corners;
    std::vector<Spline> sides;
};

Loop loopOf(const LoopCase& c)
{
    Loop loop;
    loop.place = support::scenePlacement(c.scene, 75000 + static_cast<unsigned>(c.sides), Vec3(0.4, -0.6, 0.7));
    loop.corners = cornersOf(c);
    for (std::size_t i = 0; i < loop.corners.size(); ++i)
        loop.sides.push_back(sideOver(loop.corners[i], loop.corners[(i + 1) % loop.corners.size()], c.bend));
    return loop;
}

struct Made {
    support::RbfPatch rbf;
    std::vector<int> curves;
};

Made patchOf(const Loop& loop, Drawing drawing, double value)
{
    Made made;
    for (const Spline& side : loop.sides)
        made.curves.push_back(placedSpline(loop.place, drawn(side, drawing, value)));
    const double size = 2 * loop.place.scale;
    made.rbf = support::rbfPatchOf(made.curves, 1e-4 * size, 1e-6 * size);
    return made;
}

// What the patch does over the cells of its domain whose middles lie inside the loop, in the
// loop's units: the least facing against the loop's normal (relative, of the sign most cells
// take), how far its heights leave the loop's span and how far it lies from the other patch.
struct Measure {
    double leastFacing = 1.0;
    double outOfSpan = 0.0;
    double apart = 0.0;
};

Measure measureOf(const orn::geometry::Surface& patch, const orn::geometry::Surface* other, const Loop& loop,
                  double low, double high)
{
    constexpr int cells = 30;
    const auto domain = patch.getParameterDomain();
    const support::Outside outside = support::outsideOf(loop.corners);
    Measure m;
    double facingSign = 0.0;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const double u = domain.uMin + (i + 0.5) / cells * (domain.uMax - domain.uMin);
            const double v = domain.vMin + (j + 0.5) / cells * (domain.vMax - domain.vMin);
            const Vec3 w = patch.evaluate(u, v).asVector();
            if (outside(loop.place.local(w)) > 0.0)
                continue;
            const Vec3 cross = patch.derivative_u(u, v).asVector().cross(patch.derivative_v(u, v).asVector());
            const double facing = cross.dot(loop.place.normal()) / cross.norm();
            if (facingSign == 0.0)
                facingSign = facing < 0 ? -1.0 : 1.0;
            m.leastFacing = std::min(m.leastFacing, facingSign * facing);
            const double height = loop.place.height(w);
            m.outOfSpan = std::max({m.outOfSpan, low - height, height - high});
            if (other != nullptr)
                m.apart = std::max(m.apart, support::nearestOn(*other, w, 24).distance / loop.place.scale);
        }
    return m;
}

// The farthest of 40 points along each exact side, between the fit's own stations, from the patch.
double farthestOffTheSides(const orn::geometry::Surface& patch, const Loop& loop)
{
    double farthest = 0.0;
    for (const Spline& side : loop.sides)
        for (int k = 0; k < 40; ++k) {
            const Vec4 h = homogeneousAt(side, (k + 0.37) / 40.0);
            const Vec3 w = support::world3(loop.place, h.head<3>() / h.w());
            farthest = std::max(farthest, support::nearestOn(patch, w, 24).distance / loop.place.scale);
        }
    return farthest;
}

class RedrawnSidesRbf : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(RedrawnSidesRbf, IsTheEvenLoopsPatchAndKeepsToTheSaddle)
{
    const LoopCase& c = GetParam();
    const Loop loop = loopOf(c);
    const Made even = patchOf(loop, Drawing::even, 1.0);
    ASSERT_EQ(even.rbf.code, 0) << "the even loop refused: " << even.rbf.error;
    const Made redrawn = patchOf(loop, c.drawing, c.value);
    ASSERT_EQ(redrawn.rbf.code, 0) << "refused the same point set the even loop's patch fills: " << redrawn.rbf.error;

    const auto surfaces = support::patchSurfaces({even.rbf.surface, redrawn.rbf.surface});
    ASSERT_EQ(surfaces.size(), 2u);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const Spline& side : loop.sides)
        for (int k = 0; k <= 200; ++k) {
            const Vec4 h = homogeneousAt(side, k / 200.0);
            low = std::min(low, h.z() / h.w());
            high = std::max(high, h.z() / h.w());
        }
    const double size = 2.0, rounding = support::farRounding(loop.place);
    const Measure m = measureOf(*surfaces[1], surfaces[0], loop, low, high);
    EXPECT_GT(m.leastFacing, 0.0) << "a cell folds over";
    EXPECT_LE(m.outOfSpan, 1e-3 * size + rounding) << "heights leave the loop's span [" << low << ", " << high << "]";
    EXPECT_LE(m.apart, 1e-3 * size + rounding) << "apart from the even loop's patch";
    EXPECT_LE(farthestOffTheSides(*surfaces[1], loop), 1e-4 * size + rounding) << "leaves its sides";
}

// Three sides with a short one leave a flat triangle: a regular polygon of two corners, the first
// split in two along the diameter, so that the long sides run back over each other. The refusal
// is true where it names the sides meeting at a point of that diameter.
class FlatTriangleRbfInBoundedTime : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(FlatTriangleRbfInBoundedTime, IsRefusedWhereItsSidesMeet)
{
    const Loop loop = loopOf(GetParam());
    const Made made = patchOf(loop, Drawing::even, 1.0);
    ASSERT_NE(made.rbf.code, 0) << "filled a loop whose sides run back over each other";
    const std::size_t at = made.rbf.error.find("intersections: curve");
    ASSERT_NE(at, std::string::npos) << made.rbf.error;
    Vec3 met;
    ASSERT_EQ(std::sscanf(made.rbf.error.c_str() + made.rbf.error.find(" at (", at), " at (%lf, %lf, %lf)", &met.x(),
                          &met.y(), &met.z()),
              3)
        << made.rbf.error;
    const Vec2 p = loop.place.local(met), along = (loop.corners[2] - loop.corners[1]).normalized();
    const Vec2 off = (p - loop.corners[1]) - (p - loop.corners[1]).dot(along) * along;
    EXPECT_LE(off.norm(), 1e-6 + support::farRounding(loop.place)) << "the point named lies off the diameter";
}

// At unit size and a thousand and a million sizes out. The short side is a point, whose
// polyline far out grew to thousands of points of its rounding and whose stretches were each
// halved 24 times over for crossings: the refusal took some 200 s there, against 19 ms at unit
// size. CTest stops this suite at a fixed time.
INSTANTIATE_TEST_SUITE_P(
    Refused, FlatTriangleRbfInBoundedTime,
    ::testing::Values(LoopCase{"unit", 3, true, 0.3, support::kUnitScene, Drawing::even, 1.0},
                      LoopCase{"small_far", 3, true, 0.3, support::kSmallFarScene, Drawing::even, 1.0},
                      LoopCase{"large_far", 3, true, 0.3, support::kLargeFarScene, Drawing::even, 1.0},
                      LoopCase{"small_a_million_out", 3, true, 0.3, {"1e-4 a million out", 1e-4, 1e6}, Drawing::even,
                               1.0}),
    caseName);

std::vector<LoopCase> casesOf(std::initializer_list<Drawing> drawings, std::initializer_list<double> values,
                              double bend, bool shortSide)
{
    std::vector<LoopCase> cases;
    for (const support::PlacedScene& scene : support::kPlateScenes)
        for (const int sides : shortSide ? std::vector<int>{4, 6, 8} : std::vector<int>{3, 4, 6, 8})
            for (const Drawing d : drawings)
                for (const double value : values) {
                    std::string name = support::identifier(std::string(wordOf(d)) + "_" + std::to_string(sides) +
                                                           (shortSide ? "_short_" : "_") + scene.name);
                    if (d == Drawing::weighted)
                        name += value > 1 ? "_up" : "_down";
                    cases.push_back({name, sides, shortSide, bend, scene, d, value});
                }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Saddle, RedrawnSidesRbf,
                         ::testing::ValuesIn(casesOf({Drawing::manySpans, Drawing::tinySpan, Drawing::standstill},
                                                     {1.0}, 0.3, false)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(SaddleWeighted, RedrawnSidesRbf,
                         ::testing::ValuesIn(casesOf({Drawing::weighted}, {1e3, 1e-3}, 0.3, false)), caseName);
INSTANTIATE_TEST_SUITE_P(FlatPolylines, RedrawnSidesRbf,
                         ::testing::ValuesIn(casesOf({Drawing::polyline, Drawing::manySpans}, {1.0}, 0.0, false)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(ShortSideSaddle, RedrawnSidesRbf,
                         ::testing::ValuesIn(casesOf({Drawing::manySpans, Drawing::standstill}, {1.0}, 0.3, true)),
                         caseName);

} // namespace
