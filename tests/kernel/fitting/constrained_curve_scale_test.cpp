// The constrained curve fit at the sizes measured data have: a helix of 10³ and 10⁴ points, far
// from the origin some of the time, held at both ends and approximated in between. Judged by the
// closed form of the helix and by the least-squares condition written here: away from the held
// ends, the residuals are orthogonal to every basis function. And, on nets the points determine,
// the weighted fit under its held points against the same problem solved densely here.

#include "fitting/constrained_bspline_engine.h"
#include "foundation/spline_core.h"
#include "support/hard_input_random.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::ConstrainedBSplineEngine;
namespace spline = orn::foundation::spline;

// A helix drawn from the source: radius 0.1 to 100, a rise of 0.05 to 0.5 of it per radian, a
// number of turns in the range given, about the z axis through the shift (far out now and then).
struct Helix {
    double radius = 1.0;
    double pitch = 0.1;
    double turns = 1.0;
    std::array<double, 3> shift{};
    Point3D at(double s) const
    {
        const double angle = 2.0 * M_PI * turns * s;
        return Point3D(shift[0] + radius * std::cos(angle), shift[1] + radius * std::sin(angle), shift[2] + pitch * angle);
    }
};

Helix drawHelix(tolvane::test_support::HardInputRandom& random, double fewestTurns, double mostTurns, bool shifted)
{
    Helix helix;
    helix.radius = random.logUniform(0.1, 100.0);
    helix.pitch = helix.radius * random.uniform(0.05, 0.5);
    helix.turns = random.uniform(fewestTurns, mostTurns);
    if (shifted)
        helix.shift = random.farShift();
    return helix;
}

TEST(ConstrainedCurveFitAtScale, AHelixHeldAtItsEndsIsItsLeastSquaresFit)
{
    for (const int n : {1000, 10000}) {
        for (const std::uint64_t seed : {1u, 2u}) {
            tolvane::test_support::HardInputRandom random(seed * 31u + static_cast<std::uint64_t>(n));
            const Helix drawn = drawHelix(random, 1.0, 4.0, true);
            const double radius = drawn.radius;
            const double pitch = drawn.pitch;
            const auto shift = drawn.shift;
            const auto helix = [&](double s) { return drawn.at(s); };
            std::vector<Point3D> ends{helix(0.0), helix(1.0)};
            std::vector<Point3D> inner;
            for (int i = 1; i + 1 < n; ++i)
                inner.push_back(helix(i / (n - 1.0)));
            SCOPED_TRACE(::testing::Message() << n << " points, seed " << seed << ", radius " << radius << ", shift "
                                              << shift[0]);
            const auto constraints = ConstrainedBSplineEngine::create_mixed_constraints(ends, inner);
            ConstrainedBSplineEngine engine(constraints);
            const auto result = engine.fit_with_detailed_info();
            ASSERT_TRUE(result.success) << result.error_message;
            const double rounding = 1e-12 * (radius + std::abs(shift[0]) + std::abs(shift[1]) + std::abs(shift[2]));
            EXPECT_LE(result.max_interpolation_error, 1e-9 * radius + rounding);

            // On the helix: at its radius about the axis, and at the height its angle gives.
            const auto& curve = *result.curve;
            const auto interval = curve.getParameterInterval();
            double unwrapped = 0.0;
            double previous = 0.0;
            for (int k = 0; k <= 4 * n; ++k) {
                const Point3D p = curve.evaluate(interval.start + interval.length() * k / (4.0 * n));
                const double x = p.x() - shift[0];
                const double y = p.y() - shift[1];
                const double angle = std::atan2(y, x);
                unwrapped = k == 0 ? angle : unwrapped + std::remainder(angle - previous, 2.0 * M_PI);
                previous = angle;
                ASSERT_LE(std::abs(std::hypot(x, y) - radius), 1e-6 * radius + rounding) << k;
                ASSERT_LE(std::abs(p.z() - shift[2] - pitch * unwrapped), 1e-6 * radius + rounding) << k;
            }

            // Least squares: Σ N_j(t_i) r_i vanishes for every control point the held ends do not reach.
            const auto view = curve.splineView();
            const int m = curve.getControlPointCount();
            std::vector<Eigen::Vector3d> gradient(static_cast<std::size_t>(m), Eigen::Vector3d::Zero());
            std::vector<double> reach(static_cast<std::size_t>(m), 0.0);
            double N[spline::kMaxDegree + 1];
            const auto knots = curve.getKnotVector();
            for (std::size_t i = 0; i < constraints.size(); ++i) {
                if (constraints[i].type != ConstrainedBSplineEngine::APPROXIMATION)
                    continue;
                const double t = result.parameters[i];
                const int span = spline::findSpan(view.degree, t, knots);
                spline::basisFunctions(span, t, view.degree, knots, N);
                const Eigen::Vector3d r = spline::curvePoint(view, t) - constraints[i].position.asVector();
                for (int a = 0; a <= view.degree; ++a) {
                    gradient[static_cast<std::size_t>(span - view.degree + a)] += N[a] * r;
                    reach[static_cast<std::size_t>(span - view.degree + a)] += N[a];
                }
            }
            for (int j = view.degree + 1; j + view.degree + 1 < m; ++j)
                ASSERT_LE(gradient[static_cast<std::size_t>(j)].norm(), 1e-9 * radius * reach[static_cast<std::size_t>(j)] + rounding)
                    << "control point " << j;
        }
    }
}

// Every degree, held points at the ends and inside (two in one knot interval among them), weighted
// points between, far from the origin some of the time: the net is the one the dense Lagrange
// system of the weighted least squares under the held points gives.
TEST(ConstrainedCurveFit, MatchesTheDenseWeightedLeastSquaresUnderItsHeldPoints)
{
    struct Case {
        int degree;
        int controlPoints;
        std::vector<double> held; // parameters of the held points
    };
    const std::vector<Case> cases{{1, 9, {0.0, 1.0}},
                                  {1, 14, {0.0, 0.31, 0.33, 0.7, 1.0}},
                                  {2, 11, {0.0, 0.5, 1.0}},
                                  {3, 12, {0.0, 0.41, 0.43, 1.0}},
                                  {3, 30, {0.0, 0.2, 0.6, 1.0}},
                                  {4, 16, {0.0, 0.12, 0.13, 0.9, 1.0}},
                                  {5, 13, {0.0, 0.55, 1.0}}};
    for (const Case& c : cases) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            tolvane::test_support::HardInputRandom random(seed * 97u + static_cast<std::uint64_t>(c.controlPoints));
            const double size = random.logUniform(0.01, 100.0);
            const auto shift = seed == 1u ? std::array<double, 3>{0.0, 0.0, 0.0} : random.farShift();
            const auto field = [&](double s) {
                return Point3D(shift[0] + size * s, shift[1] + size * std::sin(5.0 * s) + size * random.uniform(-1e-2, 1e-2),
                               shift[2] + size * s * s);
            };
            std::vector<ConstrainedBSplineEngine::PointConstraint> constraints;
            for (const double t : c.held) {
                constraints.emplace_back(field(t), ConstrainedBSplineEngine::INTERPOLATION, 1.0);
                constraints.back().parameter = t;
            }
            const int approximated = 25 * c.controlPoints;
            for (int i = 0; i < approximated; ++i) {
                const double t = (i + random.uniform(0.1, 0.9)) / approximated;
                constraints.emplace_back(field(t), ConstrainedBSplineEngine::APPROXIMATION, random.uniform(0.5, 2.0));
                constraints.back().parameter = t;
            }
            ConstrainedBSplineEngine::ConstrainedFittingOptions options;
            options.degree = c.degree;
            options.control_point_count = c.controlPoints;
            options.auto_parameterize = false;
            ConstrainedBSplineEngine engine(constraints, options);
            const auto result = engine.fit_with_detailed_info();
            SCOPED_TRACE(::testing::Message() << "degree " << c.degree << ", " << c.controlPoints
                                              << " control points, seed " << seed);
            ASSERT_TRUE(result.success) << result.error_message;

            // [AᵀWA Cᵀ; C 0] [P; λ] = [AᵀWq; d], about the first point so the shift does not swamp it.
            const int m = c.controlPoints;
            const int held = static_cast<int>(c.held.size());
            Eigen::MatrixXd lagrange = Eigen::MatrixXd::Zero(m + held, m + held);
            Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(m + held, 3);
            const Eigen::Vector3d origin = constraints.front().position.asVector();
            double N[spline::kMaxDegree + 1];
            int row = 0;
            for (const auto& constraint : constraints) {
                const int span = spline::findSpan(c.degree, constraint.parameter, result.knot_vector);
                spline::basisFunctions(span, constraint.parameter, c.degree, result.knot_vector, N);
                Eigen::RowVectorXd basis = Eigen::RowVectorXd::Zero(m);
                for (int a = 0; a <= c.degree; ++a)
                    basis(span - c.degree + a) = N[a];
                const Eigen::RowVector3d target = (constraint.position.asVector() - origin).transpose();
                if (constraint.type == ConstrainedBSplineEngine::INTERPOLATION) {
                    lagrange.block(m + row, 0, 1, m) = basis;
                    lagrange.block(0, m + row, m, 1) = basis.transpose();
                    rhs.row(m + row) = target;
                    ++row;
                } else {
                    const double w2 = constraint.weight * constraint.weight;
                    lagrange.topLeftCorner(m, m) += w2 * basis.transpose() * basis;
                    rhs.topRows(m) += w2 * basis.transpose() * target;
                }
            }
            const Eigen::MatrixXd expected = lagrange.fullPivLu().solve(rhs);
            const double rounding = 1e-13 * (std::abs(shift[0]) + std::abs(shift[1]) + std::abs(shift[2]));
            for (int j = 0; j < m; ++j) {
                const Eigen::Vector3d fitted = result.curve->getControlPoint(j).asVector() - origin;
                ASSERT_LE((fitted - expected.row(j).transpose()).norm(), 1e-9 * size + rounding) << "control point " << j;
            }
        }
    }
}

// Dense held points: one helix point in ten held, the rest approximated, 10⁴ and 3·10⁴ in all.
// Every held point lies on the curve at its parameter, and the curve keeps to the helix.
TEST(ConstrainedCurveFitAtScale, AHelixHeldAtEveryTenthPointPassesThroughThem)
{
    for (const int n : {10000, 30000}) {
        for (const std::uint64_t seed : {3u, 4u}) {
            tolvane::test_support::HardInputRandom random(seed * 37u + static_cast<std::uint64_t>(n));
            const Helix drawn = drawHelix(random, 2.0, 6.0, false);
            const double radius = drawn.radius;
            const auto helix = [&](double s) { return drawn.at(s); };
            std::vector<Point3D> held;
            std::vector<Point3D> inner;
            for (int i = 0; i < n; ++i)
                (i % 10 == 0 || i + 1 == n ? held : inner).push_back(helix(i / (n - 1.0)));
            SCOPED_TRACE(::testing::Message() << n << " points, seed " << seed << ", radius " << radius);
            const auto constraints = ConstrainedBSplineEngine::create_mixed_constraints(held, inner);
            ConstrainedBSplineEngine engine(constraints);
            const auto result = engine.fit_with_detailed_info();
            ASSERT_TRUE(result.success) << result.error_message;
            const auto& curve = *result.curve;
            for (std::size_t i = 0; i < constraints.size(); ++i) {
                if (constraints[i].type == ConstrainedBSplineEngine::APPROXIMATION)
                    continue;
                ASSERT_LE(curve.evaluate(result.parameters[i]).distanceTo(constraints[i].position), 1e-9 * radius) << i;
            }
            const auto interval = curve.getParameterInterval();
            for (int k = 0; k <= 2 * n; ++k) {
                const Point3D p = curve.evaluate(interval.start + interval.length() * k / (2.0 * n));
                ASSERT_LE(std::abs(std::hypot(p.x(), p.y()) - radius), 1e-6 * radius) << k;
            }
        }
    }
}

} // namespace
