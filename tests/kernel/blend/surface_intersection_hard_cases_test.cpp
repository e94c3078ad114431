// Intersections that defeat fixed-step tracing: sheets with many waves, distinct branches a few
// thousandths apart, analytic pairs whose branches are known in closed form, and circles far out
// traced to a tolerance of a few roundings of their coordinates.
#include "blend/surface_intersection.h"
#include "support/hard_input_random.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BoundingBox;
using orn::geometry::CylinderSurface;
using orn::geometry::ParameterDomain;
using orn::geometry::PlaneSurface;
using orn::geometry::SphereSurface;
using orn::geometry::Surface;
using orn::geometry::SurfaceEvaluation;
using orn::geometry::TorusSurface;
using orn::geometry::Transform3D;
using orn::geometry::blend::IntersectionCurve;
using orn::geometry::blend::SurfaceIntersectionConfig;
using orn::geometry::blend::SurfaceIntersectionGenerator;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// z = A·sin(2πk·x) over (x, y) = (u, v) in [0, 1]², evaluated exactly.
class CorrugatedSheet : public Surface {
public:
    CorrugatedSheet(double frequency, double amplitude) : k(frequency), a(amplitude) {}

    double height(double x) const { return a * std::sin(kTwoPi * k * x); }

    std::string getTypeIdentifier() const override { return "CorrugatedSheet"; }
    std::unique_ptr<Surface> clone() const override { return std::make_unique<CorrugatedSheet>(*this); }
    bool isValid() const override { return true; }
    ParameterDomain getParameterDomain() const override { return ParameterDomain(0.0, 1.0, 0.0, 1.0); }
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    Point3D evaluate(double u, double v) const override { return Point3D(u, v, height(u)); }
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override
    {
        const double w = kTwoPi * k;
        SurfaceEvaluation e;
        e.point = evaluate(u, v);
        e.du = Vector3D(1.0, 0.0, a * w * std::cos(w * u));
        e.dv = Vector3D(0.0, 1.0, 0.0);
        if (order >= 2) {
            e.duu = Vector3D(0.0, 0.0, -a * w * w * std::sin(w * u));
            e.dvv = Vector3D(0.0, 0.0, 0.0);
            e.duv = Vector3D(0.0, 0.0, 0.0);
        }
        e.normal = Vector3D(e.du.asVector().cross(e.dv.asVector()).normalized());
        e.valid = true;
        return e;
    }
    BoundingBox getBoundingBox() const override { return BoundingBox(Point3D(0, 0, -a), Point3D(1, 1, a)); }
    std::pair<double, double> getClosestParameter(const Point3D& p) const override { return {p.x(), p.y()}; }
    std::unique_ptr<Surface> transform(const Transform3D&) const override { return nullptr; }
    std::unique_ptr<Surface> trim(double, double, double, double) const override { return nullptr; }
    std::unique_ptr<Surface> reverseU() const override { return nullptr; }
    std::unique_ptr<Surface> reverseV() const override { return nullptr; }
    std::unique_ptr<Surface> swapUV() const override { return nullptr; }
    void applyTransformToGeometry(const Transform3D&) override { throw std::logic_error("not movable"); }

private:
    double k;
    double a;
};

// Points of every fitted curve, sampled far more densely than the traced points.
std::vector<Point3D> denseFittedPoints(const std::vector<IntersectionCurve>& curves, int perCurve)
{
    std::vector<Point3D> points;
    for (const auto& curve : curves) {
        const auto interval = curve.curve->getParameterInterval();
        for (int i = 0; i <= perCurve; ++i)
            points.push_back(curve.curve->evaluate(interval.start + (interval.end - interval.start) * i / perCurve));
    }
    return points;
}

SurfaceIntersectionConfig configWithTolerance(double tolerance)
{
    SurfaceIntersectionConfig config;
    config.tolerance = tolerance;
    return config;
}

struct WaveCase {
    double k;
    double amplitude;
    // The traced points' chord height in tolerances: the default, and the quality levels' extremes.
    double chordHeight = 4.0;
};

class CorrugatedSheetCut : public testing::TestWithParam<WaveCase> {};

// The plane y = 0.5 cuts the sheet in the single branch (x, 0.5, A·sin(2πkx)), x in [0, 1]: the
// fitted curve stays within ten tolerances of it everywhere, and covers all of it that densely.
TEST_P(CorrugatedSheetCut, OneBranchFollowsEveryWave)
{
    const double tolerance = 1e-3;
    const CorrugatedSheet sheet(GetParam().k, GetParam().amplitude);
    const PlaneSurface plane(Point3D(-0.1, 0.5, -1.0), Vector3D(1, 0, 0), Vector3D(0, 0, 1), 1.2, 2.0);
    SurfaceIntersectionConfig config = configWithTolerance(tolerance);
    config.chord_height = GetParam().chordHeight * tolerance;
    const auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(sheet, plane, config);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_TRUE(curves[0].curve);
    for (const auto& p : curves[0].points) {
        EXPECT_NEAR(p.point.y(), 0.5, 1e-8);
        EXPECT_NEAR(p.point.z(), sheet.height(p.point.x()), 1e-8);
    }

    // Distance to the true branch: the nearest of its points over a fine scan around x.
    const auto distanceToBranch = [&](const Point3D& q) {
        double best = std::numeric_limits<double>::infinity();
        for (int i = -400; i <= 400; ++i) {
            const double x = std::clamp(q.x() + 0.02 * i / 400.0, 0.0, 1.0);
            best = std::min(best, q.distanceTo(Point3D(x, 0.5, sheet.height(x))));
        }
        return best;
    };
    const std::vector<Point3D> fitted = denseFittedPoints(curves, 20000);
    double farthest = 0.0;
    for (const auto& q : fitted)
        farthest = std::max(farthest, distanceToBranch(q));
    EXPECT_LT(farthest, 10.0 * tolerance);

    double uncovered = 0.0;
    for (int i = 0; i <= 2000; ++i) {
        const double x = i / 2000.0;
        const Point3D truth(x, 0.5, sheet.height(x));
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& q : fitted)
            nearest = std::min(nearest, q.distanceTo(truth));
        uncovered = std::max(uncovered, nearest);
    }
    EXPECT_LT(uncovered, 10.0 * tolerance);
}

INSTANTIATE_TEST_SUITE_P(Waves, CorrugatedSheetCut,
                         testing::Values(WaveCase{30.0, 0.01}, WaveCase{15.0, 0.05}, WaveCase{20.0, 0.05},
                                         WaveCase{5.0, 0.05}, WaveCase{30.0, 0.01, 8.0}, WaveCase{20.0, 0.05, 1.0}));

// Each expected branch is a straight segment; one curve must run along each, from end to end.
void expectStraightBranches(const std::vector<IntersectionCurve>& curves,
                            const std::vector<std::pair<Point3D, Point3D>>& segments, double tolerance)
{
    ASSERT_EQ(curves.size(), segments.size());
    std::vector<bool> matched(segments.size(), false);
    for (const auto& curve : curves) {
        ASSERT_TRUE(curve.curve);
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const Point3D& a = segments[s].first;
            const Point3D& b = segments[s].second;
            const Eigen::Vector3d axis = (b - a).normalized();
            const auto offLine = [&](const Point3D& p) {
                const Eigen::Vector3d d = p - a;
                return (d - d.dot(axis) * axis).norm();
            };
            const bool onThis = std::all_of(curve.points.begin(), curve.points.end(),
                                            [&](const auto& p) { return offLine(p.point) < 1e-7; });
            if (!onThis)
                continue;
            matched[s] = true;
            const auto interval = curve.curve->getParameterInterval();
            for (int i = 0; i <= 200; ++i)
                EXPECT_LT(offLine(curve.curve->evaluate(interval.start + (interval.end - interval.start) * i / 200)),
                          tolerance);
            const Point3D first = curve.points.front().point;
            const Point3D last = curve.points.back().point;
            const double reach =
                std::min(first.distanceTo(a) + last.distanceTo(b), first.distanceTo(b) + last.distanceTo(a));
            EXPECT_LT(reach, 1e-6);
        }
    }
    for (std::size_t s = 0; s < segments.size(); ++s)
        EXPECT_TRUE(matched[s]) << "branch " << s << " missing";
}

class CutRod : public testing::TestWithParam<double> {};

// A rod along x cut lengthwise by the plane y = 0 through its axis: two lines z = ±ρ, crossing
// the plane at right angles.
TEST_P(CutRod, GivesBothLines)
{
    const double rho = GetParam();
    const CylinderSurface rod(Point3D(0, 0, 0), Vector3D(1, 0, 0), rho, 1.0);
    const PlaneSurface plane(Point3D(-0.5, 0, -0.5), Vector3D(1, 0, 0), Vector3D(0, 0, 1), 2.0, 1.0);
    const auto curves =
        SurfaceIntersectionGenerator::computeIntersectionCurves(rod, plane, configWithTolerance(1e-4));
    expectStraightBranches(
        curves, {{Point3D(0, 0, rho), Point3D(1, 0, rho)}, {Point3D(0, 0, -rho), Point3D(1, 0, -rho)}}, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Radii, CutRod, testing::Values(0.005, 0.01, 0.02, 0.05));

class CylinderPushedIntoAPlane : public testing::TestWithParam<double> {};

// A cylinder of radius 1 along x pushed `depth` into the plane z = 0 meets it in the two lines
// y = ±√(1 − (1 − depth)²): 0.028, 2.8e-3 and 2.8e-4 apart here, all beyond the tolerance 1e-4.
TEST_P(CylinderPushedIntoAPlane, GivesTwoLines)
{
    const double depth = GetParam();
    const CylinderSurface cylinder(Point3D(0, 0, 1.0 - depth), Vector3D(1, 0, 0), 1.0, 1.0);
    const PlaneSurface plane(Point3D(-0.5, -1.5, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 2.0, 3.0);
    const double y = std::sqrt(1.0 - (1.0 - depth) * (1.0 - depth));
    const auto curves =
        SurfaceIntersectionGenerator::computeIntersectionCurves(cylinder, plane, configWithTolerance(1e-4));
    expectStraightBranches(curves, {{Point3D(0, y, 0), Point3D(1, y, 0)}, {Point3D(0, -y, 0), Point3D(1, -y, 0)}},
                           1e-4);
}

INSTANTIATE_TEST_SUITE_P(Depths, CylinderPushedIntoAPlane, testing::Values(1e-4, 1e-6, 1e-8));

// Resting on the plane, the cylinder touches it along one line: one branch, within the tolerance
// of it, and not two copies of it.
TEST(SurfaceIntersectionTangentContact, CylinderOnAPlaneGivesItsLineOnce)
{
    const double tolerance = 1e-4;
    const CylinderSurface cylinder(Point3D(0, 0, 1.0), Vector3D(1, 0, 0), 1.0, 1.0);
    const PlaneSurface plane(Point3D(-0.5, -1.5, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 2.0, 3.0);
    const auto curves =
        SurfaceIntersectionGenerator::computeIntersectionCurves(cylinder, plane, configWithTolerance(tolerance));
    ASSERT_EQ(curves.size(), 1u);
    const auto interval = curves[0].curve->getParameterInterval();
    for (int i = 0; i <= 200; ++i) {
        const Point3D p = curves[0].curve->evaluate(interval.start + (interval.end - interval.start) * i / 200);
        EXPECT_LT(std::hypot(p.y(), p.z()), tolerance);
    }
    const double reach = curves[0].points.front().point.distanceTo(curves[0].points.back().point);
    EXPECT_NEAR(reach, 1.0, tolerance);
}

// Analytic pairs whose branches are circles: each traced point on its circle, the fitted curve
// within the tolerance of it between the traced points, and the number of circles right.
struct CircleCase {
    const char* name;
    std::function<std::unique_ptr<Surface>()> first;
    std::function<std::unique_ptr<Surface>()> second;
    // Circles about the z axis: (height, radius).
    std::vector<std::pair<double, double>> circles;
};

class AnalyticCircles : public testing::TestWithParam<CircleCase> {};

TEST_P(AnalyticCircles, EveryCircleOnce)
{
    const double tolerance = 1e-4;
    const auto first = GetParam().first();
    const auto second = GetParam().second();
    const auto curves =
        SurfaceIntersectionGenerator::computeIntersectionCurves(*first, *second, configWithTolerance(tolerance));
    const auto& circles = GetParam().circles;
    ASSERT_EQ(curves.size(), circles.size());
    const auto offCircle = [](const Point3D& p, const std::pair<double, double>& circle) {
        return std::hypot(p.z() - circle.first, std::hypot(p.x(), p.y()) - circle.second);
    };
    std::vector<int> hits(circles.size(), 0);
    for (const auto& curve : curves) {
        ASSERT_TRUE(curve.curve);
        EXPECT_TRUE(curve.is_closed);
        std::size_t which = 0;
        for (std::size_t c = 1; c < circles.size(); ++c) {
            if (offCircle(curve.points[0].point, circles[c]) < offCircle(curve.points[0].point, circles[which]))
                which = c;
        }
        ++hits[which];
        for (const auto& p : curve.points)
            EXPECT_LT(offCircle(p.point, circles[which]), 1e-7);
        const auto interval = curve.curve->getParameterInterval();
        for (int i = 0; i <= 2000; ++i)
            EXPECT_LT(offCircle(curve.curve->evaluate(interval.start + (interval.end - interval.start) * i / 2000),
                                circles[which]),
                      tolerance);
    }
    for (std::size_t c = 0; c < circles.size(); ++c)
        EXPECT_EQ(hits[c], 1) << "circle " << c;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, AnalyticCircles,
    testing::Values(
        CircleCase{"TorusAndItsMidPlane",
                   [] { return std::make_unique<TorusSurface>(Point3D(0, 0, 0), Vector3D(0, 0, 1), 2.0, 0.5); },
                   [] {
                       return std::make_unique<PlaneSurface>(Point3D(-4, -4, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0),
                                                             8.0, 8.0);
                   },
                   {{0.0, 1.5}, {0.0, 2.5}}},
        CircleCase{"SphereAndCoaxialCylinder",
                   [] { return std::make_unique<SphereSurface>(Point3D(0, 0, 0), 2.0); },
                   [] { return std::make_unique<CylinderSurface>(Point3D(0, 0, -3), Vector3D(0, 0, 1), 1.0, 6.0); },
                   {{std::sqrt(3.0), 1.0}, {-std::sqrt(3.0), 1.0}}},
        CircleCase{"SphereThroughTheTorusTube",
                   [] { return std::make_unique<SphereSurface>(Point3D(0, 0, 0), 2.0); },
                   [] { return std::make_unique<TorusSurface>(Point3D(0, 0, 0), Vector3D(0, 0, 1), 2.0, 0.5); },
                   // |p|² = 4 and (ρ − 2)² + z² = 0.25 give ρ = 2 − 0.0625 = 1.9375.
                   {{std::sqrt(4.0 - 1.9375 * 1.9375), 1.9375}, {-std::sqrt(4.0 - 1.9375 * 1.9375), 1.9375}}}),
    [](const testing::TestParamInfo<CircleCase>& row) { return std::string(row.param.name); });

// A sphere cut by a plane 1e6 from the origin, traced to 1e-8 as a fillet's spine of a ball of 0.1
// asks of its offsets there: a few units of the rounding of the coordinates, where two tracings of
// one branch differ by about as much. Each seed on the circle finds it traced already, in either
// order: one branch, on the circle.
TEST(FarCircle, IsTracedOnceToAToleranceNearTheRounding)
{
    constexpr double kTolerance = 1e-8;
    tolvane::test_support::HardInputRandom random(9482);
    const auto direction = random.unitVector();
    const Point3D centre(1e6 * direction[0], 1e6 * direction[1], 1e6 * direction[2]);
    const double radius = random.uniform(0.5, 3.0);
    const double height = random.uniform(-0.5, 0.5) * radius;
    const SphereSurface sphere(centre, radius);
    const PlaneSurface plane(Point3D(centre.x() - 2.0 * radius, centre.y() - 2.0 * radius, centre.z() + height),
                             Vector3D(1, 0, 0), Vector3D(0, 1, 0), 4.0 * radius, 4.0 * radius);
    const double rho = std::sqrt(radius * radius - height * height);
    for (const bool sphereFirst : {true, false}) {
        const auto curves =
            sphereFirst
                ? SurfaceIntersectionGenerator::computeIntersectionCurves(sphere, plane, configWithTolerance(kTolerance))
                : SurfaceIntersectionGenerator::computeIntersectionCurves(plane, sphere, configWithTolerance(kTolerance));
        ASSERT_EQ(curves.size(), 1u) << "sphere first " << sphereFirst;
        for (const auto& p : curves[0].points) {
            const Eigen::Vector3d d = p.point - centre;
            EXPECT_LT(std::hypot(d.z() - height, std::hypot(d.x(), d.y()) - rho), kTolerance);
        }
    }
}

} // namespace
