// Curves on surfaces through the flat interface: storing shared curves, their reports and the
// knots of their uv curves.

#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "surfaces/plane_surface.h"
#include "interface/registry_views.h"
#include "registry_fixture.h"
#include "support/hard_curves.h"
#include "support/hard_input_random.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point2D;
using orn::geometry::BSplineCurve2D;
using orn::geometry::CurveOnSurface;
using orn::geometry::LinearCurve2D;
using orn::geometry::ParametricCurve2D;
using tolvane_test::RegistryTest;

const std::vector<double> kUvKnots{0.0, 0.0, 0.0, 0.4, 1.0, 1.0, 1.0};

class CurveOnSurfaceApiTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        surfaceHandle = tolvane_test::createSaddle(4, 4, 3, 3);
        ASSERT_GE(surfaceHandle, 0);
        surface = getSurfaceFromHandle(surfaceHandle);
        ASSERT_NE(surface, nullptr);
    }

    std::shared_ptr<CurveOnSurface> onSurface(std::shared_ptr<ParametricCurve2D> domain) const
    {
        return std::make_shared<CurveOnSurface>(std::move(domain), surfaceHandle, surface);
    }

    static std::shared_ptr<ParametricCurve2D> splineDomain()
    {
        const std::vector<Point2D> points{{0.1, 0.2}, {0.3, 0.9}, {0.7, 0.6}, {0.95, 0.1}};
        return std::make_shared<BSplineCurve2D>(points, kUvKnots, 2);
    }

    static std::shared_ptr<ParametricCurve2D> lineDomain()
    {
        return std::make_shared<LinearCurve2D>(Point2D(0.0, 0.5), Point2D(1.0, 0.25));
    }

    static std::string report(int handle, int& code)
    {
        char buffer[2048] = {};
        code = get_curve_detailed_info(handle, buffer, sizeof buffer);
        return buffer;
    }

    int surfaceHandle = -1;
    std::shared_ptr<orn::geometry::Surface> surface;
};

TEST_F(CurveOnSurfaceApiTest, StoredAmongCurvesSharingSurfaceAndDomain)
{
    EXPECT_EQ(create_cos_handle(nullptr), -1);
    const auto source = onSurface(splineDomain());
    const int handle = create_cos_handle(source);
    ASSERT_GE(handle, 20000);
    EXPECT_TRUE(orn_internal::isValidCurveId(handle));
    EXPECT_FALSE(orn_internal::isValidCurveOnSurfaceId(handle));
    const auto* stored = orn_internal::getCurveAs<CurveOnSurface>(handle);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, source.get());
    EXPECT_EQ(stored->getDomainCurve(), source->getDomainCurve());
    EXPECT_EQ(stored->getSurface(), source->getSurface());
}

TEST_F(CurveOnSurfaceApiTest, StoredCurveLiesOnTheSaddleAtItsUvPoints)
{
    const auto domain = splineDomain();
    const int handle = create_cos_handle(onSurface(domain));
    ASSERT_GE(handle, 0);
    for (double t : {0.0, 0.2, 0.4, 0.65, 1.0}) {
        double x = 0.0, y = 0.0, z = 0.0;
        ASSERT_EQ(evaluate_curve_position(handle, t, &x, &y, &z), 0) << "t = " << t;
        const Point2D uv = domain->evaluate(t);
        // The saddle maps (u, v) to (u, v, uv).
        tolvane_test::expectNear3({x, y, z}, tolvane_test::saddle(uv.x(), uv.y()), 1e-12);
    }
}

TEST_F(CurveOnSurfaceApiTest, KnotVectorIsTheUvCurves)
{
    const int handle = create_cos_handle(onSurface(splineDomain()));
    ASSERT_GE(handle, 0);
    std::vector<double> knots(16, -7.0);
    int count = 0;
    ASSERT_EQ(get_bspline_knot_vector_with_count(handle, knots.data(), static_cast<int>(knots.size()), &count), 0);
    ASSERT_EQ(count, static_cast<int>(kUvKnots.size()));
    EXPECT_EQ(std::vector<double>(knots.begin(), knots.begin() + count), kUvKnots);

    std::vector<double> small(3, -7.0);
    count = 0;
    EXPECT_EQ(get_bspline_knot_vector_with_count(handle, small.data(), 3, &count), -2);
    EXPECT_EQ(count, static_cast<int>(kUvKnots.size()));
    EXPECT_EQ(small, std::vector<double>(3, -7.0));
}

TEST_F(CurveOnSurfaceApiTest, KnotVectorBadInputs)
{
    const int spline = create_cos_handle(onSurface(splineDomain()));
    const int line = create_cos_handle(onSurface(lineDomain()));
    const int noDomain = create_cos_handle(onSurface(nullptr));
    const int circle = create_curve_circle(0, 0, 0, 1, 0, 0, 1);
    ASSERT_GE(spline, 0);
    ASSERT_GE(line, 0);
    ASSERT_GE(noDomain, 0);
    ASSERT_GE(circle, 0);

    double knots[16] = {};
    int count = 0;
    struct Row {
        const char* name;
        int handle;
        double* out;
        int* count;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"unknown handle", 29999, knots, &count, -3, "Invalid curve handle"},
        {"null array", spline, nullptr, &count, -1, "Output buffers cannot be null"},
        {"null count", spline, knots, nullptr, -1, "Output buffers cannot be null"},
        {"uv line", line, knots, &count, -7, "COS domain curve is not a B-spline (no knot vector)"},
        {"no uv curve", noDomain, knots, &count, -4, "COS curve has invalid domain curve"},
        {"circle", circle, knots, &count, -7, "Curve type does not have a knot vector"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(get_bspline_knot_vector_with_count(row.handle, row.out, 16, row.count), row.code) << row.name;
        EXPECT_EQ(tolvane_test::lastError(), row.message) << row.name;
    }
}

TEST_F(CurveOnSurfaceApiTest, DetailedInfoDescribesTheUvCurve)
{
    const auto source = onSurface(splineDomain());
    const int handle = create_cos_handle(source);
    ASSERT_GE(handle, 0);
    int code = 1;
    const std::string text = report(handle, code);
    ASSERT_EQ(code, 0);
    const auto box = source->getBoundingBox();
    char expectedBox[256];
    std::snprintf(expectedBox, sizeof expectedBox, "bbox_min: [%.6f, %.6f, %.6f]\nbbox_max: [%.6f, %.6f, %.6f]",
                  box.minPoint().x(), box.minPoint().y(), box.minPoint().z(), box.maxPoint().x(),
                  box.maxPoint().y(), box.maxPoint().z());
    const std::string expected = "DETAILED_CURVE_INFO:\nid: " + std::to_string(handle) + "\ntype: " +
                                 source->getTypeIdentifier() + "\ndomain_curve_type: " +
                                 source->getDomainCurve()->getTypeIdentifier() +
                                 "\nvalid: true\nclosed: false\nperiodic: false\ndomain_degree: 2\n"
                                 "domain_control_points_2d: 4\ndomain_knots: 7\nparameter_range: [0.000000, 1.000000]\n" +
                                 expectedBox;
    EXPECT_EQ(text, expected);
}

TEST_F(CurveOnSurfaceApiTest, DetailedInfoShortFormsForOtherUvCurves)
{
    const auto line = onSurface(lineDomain());
    const int lineHandle = create_cos_handle(line);
    const int noDomain = create_cos_handle(onSurface(nullptr));
    ASSERT_GE(lineHandle, 0);
    ASSERT_GE(noDomain, 0);
    int code = 1;
    EXPECT_EQ(report(lineHandle, code),
              "DETAILED_CURVE_INFO:\nid: " + std::to_string(lineHandle) + "\ntype: " + line->getTypeIdentifier() +
                  "\ndomain_curve_type: " + line->getDomainCurve()->getTypeIdentifier() +
                  "\nvalid: true\nclosed: false\nperiodic: false\nparameter_range: [0.000000, 1.000000]");
    EXPECT_EQ(code, 0);

    const std::string invalid = report(noDomain, code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(invalid.find("\ndomain_curve_type: INVALID\nvalid: false\nparameter_range: "), std::string::npos)
        << invalid;
    EXPECT_EQ(invalid.find("closed"), std::string::npos);
}

// The uv spline runs over its own knot range, which for a piece of an earlier cut is no longer
// [0, 1]: the ranges of the cases are the odd domains of hard input and such pieces.
std::vector<std::array<double, 2>> oddKnotRanges()
{
    std::vector<std::array<double, 2>> ranges{{0.0, 1.0}, {2.0, 5.0}, {0.0, 0.613}, {0.387, 1.0}};
    tolvane::test_support::HardInputRandom random(6121);
    for (int k = 0; k < 8; ++k)
        ranges.push_back(random.domain());
    return ranges;
}

// A cubic across the unit square, from near (0.1, 0.15) to near (0.9, 0.85), over the knot range.
std::shared_ptr<ParametricCurve2D> diagonalOver(const std::array<double, 2>& range)
{
    const auto [a, b] = range;
    const double middle = a + 0.45 * (b - a);
    return std::make_shared<BSplineCurve2D>(
        std::vector<Point2D>{{0.1, 0.15}, {0.3, 0.55}, {0.5, 0.42}, {0.7, 0.6}, {0.9, 0.85}},
        std::vector<double>{a, a, a, a, middle, b, b, b, b}, 3);
}

std::array<double, 3> positionOf(int handle, double t)
{
    std::array<double, 3> p{};
    EXPECT_EQ(evaluate_curve_position(handle, t, &p[0], &p[1], &p[2]), 0);
    return p;
}

std::array<double, 2> rangeOf(int handle)
{
    std::array<double, 2> range{};
    EXPECT_EQ(get_curve_parameter_range(handle, &range[0], &range[1]), 1);
    return range;
}

double distance3(const std::array<double, 3>& p, const std::array<double, 3>& q)
{
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Split at a fraction of the range, both halves meet at the source's point there, and each
// follows the source: its parameters are the source's own.
TEST_F(CurveOnSurfaceApiTest, SplitHalvesMeetWhereTheFractionFallsWhateverTheKnotRange)
{
    for (const auto& range : oddKnotRanges()) {
        for (const double fraction : {0.07, 0.3, 0.5, 0.91}) {
            SCOPED_TRACE("knots over [" + std::to_string(range[0]) + ", " + std::to_string(range[1]) +
                         "], fraction " + std::to_string(fraction));
            const int source = create_cos_handle(onSurface(diagonalOver(range)));
            ASSERT_GE(source, 0);
            const double cut = range[0] + fraction * (range[1] - range[0]);
            int halves[2] = {-1, -1};
            ASSERT_EQ(split_curve(source, &fraction, 1, halves), 2) << tolvane_test::lastError();
            const std::array<double, 2> first = rangeOf(halves[0]);
            const std::array<double, 2> second = rangeOf(halves[1]);
            const double scale = 1e-12 * (1.0 + std::abs(range[0]) + std::abs(range[1]));
            EXPECT_NEAR(first[0], range[0], scale);
            EXPECT_NEAR(first[1], cut, scale);
            EXPECT_NEAR(second[0], cut, scale);
            EXPECT_NEAR(second[1], range[1], scale);
            const auto meeting = positionOf(source, cut);
            EXPECT_LT(distance3(positionOf(halves[0], first[1]), meeting), 1e-10);
            EXPECT_LT(distance3(positionOf(halves[1], second[0]), meeting), 1e-10);
            for (int k = 0; k <= 8; ++k) {
                for (const int half : {halves[0], halves[1]}) {
                    const std::array<double, 2> own = rangeOf(half);
                    const double t = own[0] + (own[1] - own[0]) * k / 8.0;
                    EXPECT_LT(distance3(positionOf(half, t), positionOf(source, t)), 1e-10) << "t = " << t;
                }
            }
        }
    }
}

// Trimmed by a loop of the same surface (a uv circle, so that the curves meet in space), the
// kept piece is the stretch inside the circle: its ends lie on the circle and its points inside.
TEST_F(CurveOnSurfaceApiTest, TrimByALoopOnTheSurfaceKeepsTheStretchInsideWhateverTheKnotRange)
{
    const Point2D centre(0.5, 0.5);
    const double radius = 0.3;
    const int circle =
        create_cos_handle(onSurface(std::make_shared<CircularCurve2D>(centre, radius, 0.0, 2.0 * std::acos(-1.0))));
    ASSERT_GE(circle, 0);
    // The saddle keeps u and v as x and y, so that a point's uv is its x and y.
    const auto offCircle = [&](const std::array<double, 3>& p) { return std::hypot(p[0] - 0.5, p[1] - 0.5) - radius; };
    for (const auto& range : oddKnotRanges()) {
        SCOPED_TRACE("knots over [" + std::to_string(range[0]) + ", " + std::to_string(range[1]) + "]");
        const int source = create_cos_handle(onSurface(diagonalOver(range)));
        ASSERT_GE(source, 0);
        const int kept = trim_curve_with_boundaries_c(source, &circle, 1, 0, 1e-6);
        ASSERT_GT(kept, 0) << tolvane_test::lastError();
        const std::array<double, 2> own = rangeOf(kept);
        EXPECT_LT(std::abs(offCircle(positionOf(kept, own[0]))), 1e-5);
        EXPECT_LT(std::abs(offCircle(positionOf(kept, own[1]))), 1e-5);
        for (int k = 1; k < 16; ++k)
            EXPECT_LT(offCircle(positionOf(kept, own[0] + (own[1] - own[0]) * k / 16.0)), 0.0) << "k = " << k;
    }
}

namespace support = tolvane::test_support;

// The planar splines of the hard curves (degrees 1 to 7, rational ones with weights up to 1e3
// apart, exact rational circles and ellipses, odd knot ranges) laid into the saddle's square by a
// similarity of their own plane, which a rational spline follows exactly; periodic splines of
// degrees 1 to 5 round the middle, on unclamped even knots; and each again with its knots moved
// by 1e4, and shrunk to 1e-3 of its size, where a speed per unit parameter is tiny. Every case
// lies in z = 0 as u, v, so that its own evaluator is the truth.
std::vector<support::CurveCase> uvSplines()
{
    support::HardCurveOptions options;
    options.planarOnly = true;
    options.farShifts = false;
    options.analytic = false;
    std::vector<support::CurveCase> cases;
    for (support::CurveCase c : support::hardCurves(3817, 40, options)) {
        if (c.kind == support::CurveKind::Bezier) {
            c.kind = support::CurveKind::BSpline;
            c.degree = static_cast<int>(c.points.size()) - 1;
            c.knots.assign(c.points.size(), 0.0);
            c.knots.resize(2 * c.points.size(), 1.0);
        }
        const support::Vec3 chord = support::sub(c.points.back(), c.points.front());
        support::Vec3 normal = support::orientedPlaneNormal(c);
        if (support::norm(normal) == 0.0)
            normal = support::unit(support::cross(chord, std::abs(chord[2]) < 0.9 * support::norm(chord)
                                                             ? support::Vec3{0, 0, 1}
                                                             : support::Vec3{1, 0, 0}));
        const support::Vec3 x = support::unit(support::cross(normal, std::abs(normal[0]) < 0.9 ? support::Vec3{1, 0, 0}
                                                                                               : support::Vec3{0, 1, 0}));
        const support::Vec3 y = support::cross(normal, x);
        double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
        for (support::Vec3& p : c.points) {
            const support::Vec3 d = support::sub(p, c.points.front());
            p = {support::dot(d, x), support::dot(d, y), 0.0};
        }
        for (const support::Vec3& p : c.points)
            for (int k = 0; k < 2; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
        const double factor = 0.8 / std::max(high[0] - low[0], high[1] - low[1]);
        for (support::Vec3& p : c.points)
            p = {0.1 + factor * (p[0] - low[0]), 0.1 + factor * (p[1] - low[1]), 0.0};
        cases.push_back(std::move(c));
    }
    support::HardInputRandom random(5521);
    for (int degree = 1; degree <= 5; ++degree) {
        support::CurveCase c;
        c.kind = support::CurveKind::BSpline;
        c.degree = degree;
        c.closed = true;
        const int distinct = degree + 2 + random.integer(0, 5);
        for (int i = 0; i < distinct; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / distinct, radius = random.uniform(0.2, 0.38);
            c.points.push_back({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle), 0.0});
        }
        for (int i = 0; i < degree; ++i)
            c.points.push_back(c.points[static_cast<std::size_t>(i)]);
        const auto [a, b] = random.domain();
        const double step = (b - a) / distinct;
        for (int j = 0; j < distinct + 2 * degree + 1; ++j)
            c.knots.push_back(a + (j - degree) * step);
        c.label = "periodic of degree " + std::to_string(degree) + " over [" + std::to_string(a) + ", " +
                  std::to_string(b) + "]";
        cases.push_back(std::move(c));
    }
    const std::size_t drawn = cases.size();
    for (std::size_t k = 0; k < drawn; ++k) {
        support::CurveCase moved = cases[k];
        for (double& knot : moved.knots)
            knot += 1e4;
        moved.label += ", knots moved by 1e4";
        support::CurveCase shrunk = cases[k];
        for (support::Vec3& p : shrunk.points)
            p = {0.5 + 1e-3 * (p[0] - 0.5), 0.5 + 1e-3 * (p[1] - 0.5), 0.0};
        shrunk.label += ", shrunk to 1e-3";
        cases.push_back(std::move(moved));
        cases.push_back(std::move(shrunk));
    }
    return cases;
}

std::shared_ptr<ParametricCurve2D> uvCurveOf(const support::CurveCase& c)
{
    std::vector<Point2D> points;
    for (const support::Vec3& p : c.points)
        points.emplace_back(p[0], p[1]);
    return std::make_shared<BSplineCurve2D>(points, c.knots, c.degree, c.weights);
}

std::array<double, 2> knotRangeOf(const support::CurveCase& c)
{
    return {c.knots[static_cast<std::size_t>(c.degree)], c.knots[c.points.size()]};
}

// The saddle's point over the case's uv point at the fraction s of its knot range.
std::array<double, 3> truthAt(const support::CurveCase& c, double s)
{
    const support::Vec3 uv = support::pointAt(c, s);
    return tolvane_test::saddle(uv[0], uv[1]);
}

// Weights drawn up to 1e3 apart rather than within 0.5 to 2: the curve crosses the spans between
// heavy control points in slivers of its parameter.
bool wildlyWeighted(const support::CurveCase& c)
{
    return !c.weights.empty() &&
           *std::max_element(c.weights.begin(), c.weights.end()) > 4.0 * *std::min_element(c.weights.begin(), c.weights.end());
}

using CaseCheck = std::function<void(const support::CurveCase&, int, const std::array<double, 2>&)>;

class UvSplineCases : public CurveOnSurfaceApiTest {
protected:
    // Runs the check on every case, stored as a curve on the saddle, among the wildly weighted
    // ones or the others.
    void forEachCase(const CaseCheck& check, bool wild = false)
    {
        for (const support::CurveCase& c : uvSplines()) {
            if (wildlyWeighted(c) != wild)
                continue;
            SCOPED_TRACE(c.label);
            const int handle = create_cos_handle(onSurface(uvCurveOf(c)));
            ASSERT_GE(handle, 0) << tolvane_test::lastError();
            check(c, handle, knotRangeOf(c));
        }
    }
};

// Every point and unit tangent follow the uv spline at its own knot values, the tangent against
// the chain rule over the saddle's closed-form derivatives, and the nearest point of each sample
// is the sample.
void followsAtItsKnotValues(const support::CurveCase& c, int handle, const std::array<double, 2>& range)
{
    const std::array<double, 2> own = rangeOf(handle);
    EXPECT_EQ(own[0], range[0]);
    EXPECT_EQ(own[1], range[1]);
    const auto* stored = orn_internal::getCurveAs<CurveOnSurface>(handle);
    ASSERT_NE(stored, nullptr);
    const double size = support::size(c);
    for (int k = 0; k < 32; ++k) {
        const double s = (k + 0.37) / 32.0;
        const double t = range[0] + s * (range[1] - range[0]);
        const std::array<double, 3> truth = truthAt(c, s);
        EXPECT_LT(distance3(positionOf(handle, t), truth), 1e-9) << "s = " << s;
        const support::CurveJet j = support::jet(c, s);
        const support::Vec3 along = {j.first[0], j.first[1], j.first[0] * j.point[1] + j.point[0] * j.first[1]};
        std::array<double, 3> tangent{};
        ASSERT_EQ(get_curve_tangent(handle, t, &tangent[0], &tangent[1], &tangent[2]), 0);
        if (support::norm(along) > 1e-6) {
            EXPECT_LT(distance3(tangent, support::unit(along)), 1e-7) << "s = " << s;
        }
        const double foot = stored->getClosestParameter(orn::foundation::Point3D(truth[0], truth[1], truth[2]));
        EXPECT_LT(distance3(positionOf(handle, foot), truth), 1e-7 * size) << "s = " << s << ", foot " << foot;
    }
}

// The length against Gauss–Legendre sums of the truth's speed over every knot span, in the
// logistic parameter ln(x / (1 - x)) of the span's fraction x, which opens out the slivers where
// one weight hands over to the next; the tails beyond 60 are shorter than rounding. A length does
// not change when the knots move together: the truth counts them from the range's start, where
// the rounding of knots far from zero does not close the slivers up again. Cut inside a span, the
// lengths of the two stretches add up to the whole.
void lengthFollows(const support::CurveCase& drawn, int handle, const std::array<double, 2>& range)
{
    support::CurveCase c = drawn;
    for (double& knot : c.knots)
        knot -= range[0];
    constexpr int kPieces = 2048;
    constexpr double kReach = 60.0;
    static constexpr double kNodes[] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                        0.9061798459386640};
    static constexpr double kWeights[] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                          0.4786286704993665, 0.2369268850561891};
    const std::vector<double> breaks = support::breaks(c);
    double length = 0.0;
    for (std::size_t b = 0; b + 1 < breaks.size(); ++b) {
        const double span = breaks[b + 1] - breaks[b];
        const double width = 2.0 * kReach / kPieces;
        for (int piece = 0; piece < kPieces; ++piece)
            for (int n = 0; n < 5; ++n) {
                const double x = 1.0 / (1.0 + std::exp(kReach - width * (piece + 0.5 + 0.5 * kNodes[n])));
                const support::CurveJet j = support::jet(c, breaks[b] + span * x);
                const double speed =
                    support::norm({j.first[0], j.first[1], j.first[0] * j.point[1] + j.point[0] * j.first[1]});
                length += 0.5 * width * kWeights[n] * speed * span * x * (1.0 - x);
            }
    }
    double measured = 0.0;
    ASSERT_EQ(get_total_length(handle, &measured), 0) << tolvane_test::lastError();
    EXPECT_NEAR(measured, length, 1e-9 * length);
    const auto* stored = orn_internal::getCurveAs<CurveOnSurface>(handle);
    ASSERT_NE(stored, nullptr);
    const double cut = range[0] + 0.37 * (range[1] - range[0]);
    EXPECT_NEAR(stored->getArcLength(range[0], cut) + stored->getArcLength(cut, range[1]), measured, 1e-11 * measured);
}

TEST_F(UvSplineCases, PointsTangentsAndFeetFollowTheUvSplineAtItsKnotValues)
{
    forEachCase(followsAtItsKnotValues);
    forEachCase(followsAtItsKnotValues, true);
}

TEST_F(UvSplineCases, LengthsFollowTheUvSpline)
{
    forEachCase(lengthFollows);
}

TEST_F(UvSplineCases, LengthsFollowAWildlyWeightedUvSpline)
{
    forEachCase(lengthFollows, true);
}

// A uv spline that waits at a heavy control point, on the plane z = 0 with unit axes: its length
// is that of the same spline in space, by Gauss–Legendre rules in the logistic parameter of every
// span; the span that barely moves still settles.
TEST(UvSplineOnAPlane, WaitingAtAHeavyPointHasTheSplinesLength)
{
    const auto plane = std::make_shared<orn::geometry::PlaneSurface>(
        orn::foundation::Point3D(0, 0, 0), orn::foundation::Vector3D(1, 0, 0), orn::foundation::Vector3D(0, 1, 0), 1.0,
        1.0);
    for (const std::uint64_t seed : {10731u, 10732u})
        for (support::TurningBackCurve drawn : support::heavilyWeightedSplines(seed, 30, 4.0)) {
            support::CurveCase& c = drawn.curve;
            SCOPED_TRACE(c.label);
            std::vector<Point2D> uv;
            for (support::Vec3& p : c.points) {
                p[2] = 0.0;
                uv.emplace_back(p[0], p[1]);
            }
            const double truth = support::logisticLength(c);
            const CurveOnSurface onPlane(std::make_shared<BSplineCurve2D>(uv, c.knots, c.degree, c.weights), 0, plane);
            EXPECT_NEAR(onPlane.getTotalLength(), truth, 1e-8 * truth + 1e3 * std::numeric_limits<double>::epsilon() *
                                                                          support::reach(c));
        }
}

// Split, trimmed and reversed, every piece follows the source at the source's own knot values,
// and its range is the stretch asked for.
TEST_F(UvSplineCases, SplitTrimmedAndReversedPiecesFollowTheUvSplineAtItsKnotValues)
{
    forEachCase([&](const support::CurveCase& c, int handle, const std::array<double, 2>& range) {
        const double length = range[1] - range[0];
        const double slack = 1e-12 * (std::abs(range[0]) + std::abs(range[1]));
        const auto at = [&](double s) { return range[0] + s * length; };
        // Every piece's point at the source's parameter t (for the reversed one, a + b - t).
        const auto follows = [&](int piece, double s0, double s1, bool reversed) {
            const std::array<double, 2> own = rangeOf(piece);
            EXPECT_NEAR(own[0], at(s0), slack);
            EXPECT_NEAR(own[1], at(s1), slack);
            for (int k = 0; k <= 16; ++k) {
                const double s = s0 + (s1 - s0) * k / 16.0;
                const double t = reversed ? range[0] + range[1] - at(s) : at(s);
                EXPECT_LT(distance3(positionOf(piece, t), truthAt(c, s)), 1e-9) << "s = " << s;
            }
        };
        for (const double fraction : {0.3, 0.77}) {
            SCOPED_TRACE("split at " + std::to_string(fraction));
            int halves[2] = {-1, -1};
            ASSERT_EQ(split_curve(handle, &fraction, 1, halves), 2) << tolvane_test::lastError();
            follows(halves[0], 0.0, fraction, false);
            follows(halves[1], fraction, 1.0, false);
        }
        const auto* stored = orn_internal::getCurveAs<CurveOnSurface>(handle);
        ASSERT_NE(stored, nullptr);
        const int piece = create_cos_handle(std::dynamic_pointer_cast<CurveOnSurface>(
            std::shared_ptr<orn::geometry::Curve>(stored->trim(at(0.2), at(0.65)))));
        ASSERT_GT(piece, 0) << tolvane_test::lastError();
        follows(piece, 0.2, 0.65, false);
        const int reversed = reverse_curve(handle);
        ASSERT_GT(reversed, 0) << tolvane_test::lastError();
        follows(reversed, 0.0, 1.0, true);
    });
}

} // namespace
