// Curvature (G2) requests on advanced Gordon surfaces over generated networks (biquadratic height
// fields, families unevenly placed, of every size): a request is kept only when, measured on the
// result, every network curve stays and the normal curvature across the boundary is the one asked;
// a request the crossing curves contradict is refused with both figures and changes nothing.

#include "construction/advanced_gordon_surface.h"
#include "curves/bspline_curve.h"
#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using orn::geometry::AdvancedGordonSurface;
using orn::geometry::BoundaryType;
using tolvane::test_support::GordonNetwork;
using tolvane::test_support::HardInputRandom;

Eigen::Vector3d asVector(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

// The quadratic Bézier of three control points, its first and second derivative at s.
struct Bezier {
    Eigen::Vector3d p0, p1, p2;
    // Expects nine numbers, x, y and z of each control point in turn; the length is not checked.
    explicit Bezier(const std::vector<double>& points)
        : p0(points[0], points[1], points[2]), p1(points[3], points[4], points[5]), p2(points[6], points[7], points[8])
    {
    }
    Eigen::Vector3d first(double s) const { return 2.0 * ((1 - s) * (p1 - p0) + s * (p2 - p1)); }
    // Takes no parameter because a quadratic's second derivative is constant.
    Eigen::Vector3d second() const { return 2.0 * (p2 - 2.0 * p1 + p0); }
};

// Decides the roles of the two families throughout: along a u boundary the parameter t is v and
// the u curves cross it, along a v boundary the reverse.
bool runsInV(BoundaryType b) { return b == BoundaryType::UMin || b == BoundaryType::UMax; }

// The normal curvature across the boundary at t, by one-sided differences of points (second
// order) into the surface and central ones along the boundary.
template <typename PointAt>
double curvatureAcrossByDifferences(const PointAt& point, BoundaryType b, double t)
{
    // The second difference divides by h² = 1e-8, so rounding of 1e-16 in the points grows to
    // about 1e-8; a much smaller step would drown the result. The central differences reach t - h
    // and t + h, so t must stay at least h away from both ends.
    const double h = 1e-4;
    const auto [u, v] = orn::geometry::boundaryPoint(b, t);
    const double inward = (b == BoundaryType::UMax || b == BoundaryType::VMax) ? -1.0 : 1.0;
    const auto step = [&, u = u, v = v](double k) {
        return runsInV(b) ? point(u + inward * k * h, v) : point(u, v + inward * k * h);
    };
    const Eigen::Vector3d s0 = step(0), s1 = step(1), s2 = step(2), s3 = step(3);
    // The factor turns a derivative taken into the surface back into one for growing u or v. The
    // second derivative below needs none, as reversing the direction leaves it unchanged. For f =
    // x² at 0 the weights give (4h² - 4h²) / 2h = 0 here and (-5 + 16 - 9)h² / h² = 2 there, both
    // exact.
    const Eigen::Vector3d cross = inward * (-3.0 * s0 + 4.0 * s1 - s2) / (2.0 * h);
    const Eigen::Vector3d second = (2.0 * s0 - 5.0 * s1 + 4.0 * s2 - s3) / (h * h);
    const Eigen::Vector3d along = runsInV(b) ? Eigen::Vector3d((point(u, v + h) - point(u, v - h)) / (2 * h))
                                             : Eigen::Vector3d((point(u + h, v) - point(u - h, v)) / (2 * h));
    // The normal is always du x dv, whichever of the two runs across; exchanging them would flip
    // the curvature's sign on the v boundaries.
    const Eigen::Vector3d su = runsInV(b) ? cross : along;
    const Eigen::Vector3d sv = runsInV(b) ? along : cross;
    // Dividing by the squared speed removes the parametrisation: for points (u, v, u²) at u = 0
    // the second derivative along the normal is 2 and the speed 1, giving curvature 2.
    return second.dot(su.cross(sv).normalized()) / cross.squaredNorm();
}

// Largest distance of the surface from the network's curves, each at 41 of its parameters.
template <typename PointAt>
double networkDeviation(const PointAt& point, const GordonNetwork& network)
{
    double worst = 0.0;
    for (int k = 0; k <= 40; ++k) {
        const double s = k / 40.0;
        // The u curves run in u at fixed v, so their stations are v values, and those of the v
        // curves are u values. The result is an absolute distance, which callers must weigh
        // against the network's size.
        for (const double v : network.uCurvesAt)
            worst = std::max(worst, (point(s, v) - asVector(network.field(s, v))).norm());
        for (const double u : network.vCurvesAt)
            worst = std::max(worst, (point(u, s) - asVector(network.field(u, s))).norm());
    }
    return worst;
}

std::vector<std::shared_ptr<orn::geometry::Curve>> curvesOf(const std::vector<std::vector<double>>& family)
{
    std::vector<std::shared_ptr<orn::geometry::Curve>> curves;
    for (const auto& points : family) {
        std::vector<orn::foundation::Point3D> poles;
        for (std::size_t k = 0; k < 9; k += 3)
            poles.emplace_back(points[k], points[k + 1], points[k + 2]);
        // With these knots a degree 2 spline is the single Bézier segment of its three poles, so
        // the kernel's curves and the Bezier helper above describe the same shapes.
        curves.push_back(std::make_shared<orn::geometry::BSplineCurve>(poles, std::vector<double>{0, 0, 0, 1, 1, 1}, 2));
    }
    return curves;
}

// The network's normal curvature across the boundary where a crossing curve meets it, from the
// curves themselves: the crossing curve's second derivative along the normal of the tangent plane
// the two curves span.
double crossingCurvature(const GordonNetwork& network, BoundaryType b, std::size_t crossing)
{
    const bool endOfCrossing = b == BoundaryType::UMax || b == BoundaryType::VMax;
    const Bezier across(runsInV(b) ? network.uCurves[crossing] : network.vCurves[crossing]);
    // Relies on the first and last curves of a family lying on the boundaries. For VMax and
    // crossing 1, the crossing curve is the second v curve taken at its end, s = 1, and the
    // boundary is the last u curve taken at that v curve's station.
    const Bezier boundary(runsInV(b) ? network.vCurves[endOfCrossing ? network.vCurves.size() - 1 : 0]
                                     : network.uCurves[endOfCrossing ? network.uCurves.size() - 1 : 0]);
    const double s = endOfCrossing ? 1.0 : 0.0;
    const double t = runsInV(b) ? network.uCurvesAt[crossing] : network.vCurvesAt[crossing];
    const Eigen::Vector3d cross = across.first(s);
    const Eigen::Vector3d along = boundary.first(t);
    // Ordered as du x dv like the difference formula, so that both figures carry the same sign
    // convention.
    const Eigen::Vector3d normal = (runsInV(b) ? cross.cross(along) : along.cross(cross)).normalized();
    return across.second().dot(normal) / cross.squaredNorm();
}

TEST(GordonCurvatureRequestTest, ARequestTheCrossingCurvesAgreeWithIsMetAndKeepsEveryCurve)
{
    // A fixed seed repeats the same networks on each run; adding or reordering draws changes all
    // later cases.
    HardInputRandom random(7908);
    for (int c = 0; c < 30; ++c) {
        const int nV = random.integer(2, 6);
        const int nU = random.integer(2, 6);
        const GordonNetwork network = tolvane::test_support::biquadraticNetwork(random, nU, nV, false);
        AdvancedGordonSurface surface(curvesOf(network.uCurves), curvesOf(network.vCurves), 1e-6, network.uCurvesAt,
                                      network.vCurvesAt);
        ASSERT_TRUE(surface.isValid());
        const auto b = static_cast<BoundaryType>(random.integer(0, 3));
        const std::vector<double>& stations = runsInV(b) ? network.uCurvesAt : network.vCurvesAt;
        // The network's curvature where each curve crosses, and a free bump midway between.
        orn::geometry::BoundaryContinuityConstraint request(b, 0.0, 1.0);
        for (std::size_t k = 0; k < stations.size(); ++k) {
            request.curvature_profile.emplace_back(stations[k], crossingCurvature(network, b, k));
            // Records stay in ascending order and number 2n - 1 for n curves: stations 0, 0.4 and
            // 1 give records at 0, 0.2, 0.4, 0.7 and 1. The bump is divided by the size because
            // curvature is an inverse length.
            if (k + 1 < stations.size())
                request.curvature_profile.emplace_back(0.5 * (stations[k] + stations[k + 1]),
                                                       random.uniform(-2.0, 2.0) / network.size);
        }
        surface.addBoundaryConstraint(request);
        SCOPED_TRACE(::testing::Message() << "case " << c << ": boundary " << static_cast<int>(b) << ", size "
                                          << network.size << ", " << network.uCurvesAt.size() << " x "
                                          << network.vCurvesAt.size() << " curves");
        // An empty text means the request is met; it is asked after the constraint has been added.
        EXPECT_EQ(surface.curvatureRequestShortfall(b), "");
        const auto point = [&](double u, double v) { return surface.evaluate(u, v).asVector(); };
        EXPECT_LT(networkDeviation(point, network), 1e-9 * std::max(1.0, network.size));
        // Runs from 0.02 to 0.98, which leaves room for the central differences along the boundary
        // and also tests between the records.
        for (int k = 1; k < 50; ++k) {
            const double t = k / 50.0;
            const double asked = request.targetCurvatureAt(t);
            // Compared with the request's own reading at t, bumps included. The tolerance shrinks
            // as the network grows, as curvature does: at size 1 and an asked curvature of 1 it is
            // 2e-4.
            EXPECT_NEAR(curvatureAcrossByDifferences(point, b, t), asked, 1e-4 * (1.0 + std::abs(asked)) / network.size)
                << "t " << t;
        }
    }
}

class GordonCurvatureRequestApiTest : public tolvane_test::RegistryTest {};

// Returns 1, or the first handle that is not positive, which is also left as the last entry of the
// list; callers must check the result before using the handles.
int storeFamily(const std::vector<std::vector<double>>& family, std::vector<int>& handles)
{
    const double knots[] = {0, 0, 0, 1, 1, 1};
    for (const auto& points : family) {
        handles.push_back(create_curve_bspline(points.data(), 3, knots, 6, 2));
        if (handles.back() <= 0)
            return handles.back();
    }
    return 1;
}

TEST_F(GordonCurvatureRequestApiTest, ARequestIsKeptOnlyWhenMetWithEveryCurveAndElseRefusedWithBothFigures)
{
    HardInputRandom random(7909);
    int refused = 0;
    for (int c = 0; c < 40; ++c) {
        const int nV = random.integer(2, 6);
        const int nU = random.integer(2, 6);
        GordonNetwork network = tolvane::test_support::biquadraticNetwork(random, nU, nV, false);
        std::vector<int> u, v;
        ASSERT_GT(storeFamily(network.uCurves, u), 0) << tolvane_test::lastError();
        ASSERT_GT(storeFamily(network.vCurves, v), 0) << tolvane_test::lastError();
        const int surface = create_advanced_gordon_surface(static_cast<int>(u.size()), static_cast<int>(v.size()),
                                                           u.data(), v.data(), network.uCurvesAt.data(),
                                                           network.vCurvesAt.data());
        ASSERT_GT(surface, 0) << tolvane_test::lastError();
        // Evaluates through the handle on each call, so the same function sees the surface before
        // and after the request.
        const auto point = [&](double a, double b) {
            const HostPoint3D p = evaluate_surface_at_parameter(surface, a, b);
            return Eigen::Vector3d(p.x, p.y, p.z);
        };
        const int boundary = random.integer(0, 3);
        // Drawn without regard to the crossing curves, so some requests contradict them and reach
        // the refusal branch.
        const double target = random.uniform(-2.0, 2.0) / network.size;
        std::vector<Eigen::Vector3d> before;
        for (int k = 0; k <= 10; ++k)
            for (int l = 0; l <= 10; ++l)
                before.push_back(point(k / 10.0, l / 10.0));
        SCOPED_TRACE(::testing::Message() << "case " << c << ": boundary " << boundary << ", target " << target);
        const int code = add_g2_curvature_constraint(surface, boundary, 0.5, target, 1.0);
        // A refusal is an accepted outcome here, whereas any other code except 0 fails the
        // assertion further down.
        if (code == -3) {
            ++refused;
            // Copied before point() calls the kernel again.
            const std::string why = tolvane_test::lastError();
            EXPECT_NE(why.find("reaches"), std::string::npos) << why;
            EXPECT_NE(why.find("asked"), std::string::npos) << why;
            EXPECT_NE(why.find("stay within"), std::string::npos) << why;
            // Walks the saved points in the order they were stored. They are compared exactly, not
            // within a tolerance, since a refused request must leave the surface as it was.
            std::size_t k = 0;
            for (int a = 0; a <= 10; ++a)
                for (int b = 0; b <= 10; ++b)
                    EXPECT_EQ(point(a / 10.0, b / 10.0), before[k++]);
            continue;
        }
        ASSERT_EQ(code, 0) << tolvane_test::lastError();
        EXPECT_LT(networkDeviation(point, network), 1e-6);
        // The request is a single constant, so the same target holds along the whole edge, not
        // just at the parameter 0.5 passed with it.
        for (int k = 1; k < 50; ++k)
            EXPECT_NEAR(curvatureAcrossByDifferences(point, static_cast<BoundaryType>(boundary), k / 50.0), target,
                        1e-4 * (1.0 + std::abs(target)) / network.size);
    }
    // Without at least one refusal among the 40 cases the checks of the message and of the
    // unchanged surface would never have run.
    EXPECT_GT(refused, 0);
}

} // namespace
