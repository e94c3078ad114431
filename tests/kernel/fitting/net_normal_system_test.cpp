// The normal system of a net on coarse knots, restricted from that of a net on knots refining them,
// against the system assembled from the same points on the coarse knots: the coarse basis is the
// fine one combined by knot insertion, so both are the same matrix and right-hand side.

#include "fitting/net_normal_system.h"
#include "foundation/spline_core.h"
#include "support/hard_input_random.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

namespace spline = orn::foundation::spline;
using orn::geometry::NetNormalSystem;
using tolvane::test_support::HardInputRandom;

// Clamped knots on [0, 1] with the given simple inner knots.
std::vector<double> clamped(int degree, std::vector<double> inner)
{
    std::vector<double> knots(static_cast<std::size_t>(degree) + 1, 0.0);
    std::sort(inner.begin(), inner.end());
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, 1.0);
    return knots;
}

// Column c: the control points on `fine` of the coarse basis function c, found by the kernel's own
// knot refinement of a curve whose x coordinates are that function's unit coefficients.
Eigen::MatrixXd insertion(const std::vector<double>& coarse, const std::vector<double>& fine, int degree)
{
    const int coarseCount = static_cast<int>(coarse.size()) - degree - 1;
    const int fineCount = static_cast<int>(fine.size()) - degree - 1;
    std::vector<double> added;
    std::set_difference(fine.begin(), fine.end(), coarse.begin(), coarse.end(), std::back_inserter(added));
    Eigen::MatrixXd T(fineCount, coarseCount);
    for (int c = 0; c < coarseCount; ++c) {
        spline::HCurve curve{degree, coarse, std::vector<spline::HPoint>(static_cast<std::size_t>(coarseCount), spline::HPoint(0, 0, 0, 1))};
        curve.points[static_cast<std::size_t>(c)].x() = 1.0;
        const spline::HCurve refined = spline::refineKnots(curve, added);
        for (int f = 0; f < fineCount; ++f)
            T(f, c) = refined.points[static_cast<std::size_t>(f)].x();
    }
    return T;
}

// The points' normal system on knots (uKnots, vKnots).
NetNormalSystem assembled(const std::vector<Eigen::Vector2d>& parameters, const std::vector<Eigen::Vector3d>& targets,
                          const std::vector<double>& uKnots, const std::vector<double>& vKnots, int du, int dv)
{
    NetNormalSystem system(static_cast<int>(uKnots.size()) - du - 1, static_cast<int>(vKnots.size()) - dv - 1, du, dv);
    double Nu[spline::kMaxDegree + 1];
    double Nv[spline::kMaxDegree + 1];
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int su = spline::findSpan(du, parameters[i].x(), uKnots);
        const int sv = spline::findSpan(dv, parameters[i].y(), vKnots);
        spline::basisFunctions(su, parameters[i].x(), du, uKnots, Nu);
        spline::basisFunctions(sv, parameters[i].y(), dv, vKnots, Nv);
        system.add_point(su - du, sv - dv, Nu, Nv, targets[i]);
    }
    return system;
}

struct RestrictionCase {
    int du;
    int dv;
    std::vector<double> uInner; // coarse inner knots
    std::vector<double> vInner;
    int fineDepthU; // fine knots: the coarse ones and every multiple of 2^-depth
    int fineDepthV;
};

TEST(NetNormalSystem, RestrictionFromRefinedKnotsIsTheCoarseAssembly)
{
    const std::vector<RestrictionCase> cases{
        {3, 3, {}, {}, 3, 2},
        {3, 3, {0.5}, {0.25, 0.5, 0.625}, 4, 4},
        {2, 3, {0.125, 0.75}, {0.5}, 3, 3},
        {1, 2, {0.5, 0.75}, {}, 2, 3},
        {4, 1, {0.375}, {0.25, 0.5}, 3, 2},
    };
    for (const std::uint64_t seed : {3u, 4u, 5u}) {
        for (const auto& c : cases) {
            HardInputRandom random(seed);
            const double shift = random.farShift()[1];
            std::vector<Eigen::Vector2d> parameters;
            std::vector<Eigen::Vector3d> targets;
            for (int i = 0; i < 3000; ++i) {
                // Some points on the knots themselves, where a point changes its interval.
                const double u = random.chance(0.1) ? std::round(random.uniform(0, 8)) / 8 : random.uniform(0, 1);
                const double v = random.chance(0.1) ? std::round(random.uniform(0, 8)) / 8 : random.uniform(0, 1);
                parameters.emplace_back(u, v);
                const double y = random.uniform(-1, 1);
                const double x = random.uniform(-1, 1);
                targets.emplace_back(x, y + shift, std::sin(5 * u) * std::cos(3 * v));
            }
            const auto refinedInner = [](std::vector<double> inner, int depth) {
                for (int k = 1; k < (1 << depth); ++k)
                    inner.push_back(std::ldexp(k, -depth));
                std::sort(inner.begin(), inner.end());
                inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
                return inner;
            };
            const auto uCoarse = clamped(c.du, c.uInner);
            const auto vCoarse = clamped(c.dv, c.vInner);
            const auto uFine = clamped(c.du, refinedInner(c.uInner, c.fineDepthU));
            const auto vFine = clamped(c.dv, refinedInner(c.vInner, c.fineDepthV));
            NetNormalSystem direct = assembled(parameters, targets, uCoarse, vCoarse, c.du, c.dv);
            NetNormalSystem fine = assembled(parameters, targets, uFine, vFine, c.du, c.dv);
            NetNormalSystem restricted = fine.restricted(insertion(uCoarse, uFine, c.du), insertion(vCoarse, vFine, c.dv));

            const Eigen::MatrixXd expected = Eigen::MatrixXd(direct.lower());
            const Eigen::MatrixXd actual = Eigen::MatrixXd(restricted.lower());
            ASSERT_EQ(actual.rows(), expected.rows());
            // Sums of the same 3000 products in another order: rounding of the largest entry.
            const double allowance = 1e-13 * expected.cwiseAbs().maxCoeff();
            EXPECT_LE((actual - expected).cwiseAbs().maxCoeff(), allowance) << "degrees " << c.du << ", " << c.dv << ", seed " << seed;
            // The right-hand sides, through the solutions of the same matrix.
            ASSERT_TRUE(direct.factor(1e-12));
            ASSERT_TRUE(restricted.factor(1e-12));
            const Eigen::MatrixX3d x = direct.solve();
            const double scale = 1.0 + std::abs(shift);
            EXPECT_LE((restricted.solve() - x).cwiseAbs().maxCoeff(), 1e-10 * scale)
                << "degrees " << c.du << ", " << c.dv << ", seed " << seed;
        }
    }
}

// The bending is the sum of the squared second differences of the net along u and along v, built
// here one difference at a time; degree 1 included, whose cells tie fewer neighbours than a second
// difference does.
TEST(NetNormalSystem, BendingIsTheSumOfSquaredSecondDifferences)
{
    for (const auto& [du, dv] : std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {2, 1}, {3, 3}}) {
        const int nu = 6;
        const int nv = 5;
        NetNormalSystem system(nu, nv, du, dv);
        system.add_bending(2.5);
        Eigen::MatrixXd expected = Eigen::MatrixXd::Zero(nu * nv, nu * nv);
        const auto addDifference = [&](int first, int step) {
            Eigen::VectorXd d = Eigen::VectorXd::Zero(nu * nv);
            d(first) = 1.0;
            d(first + step) = -2.0;
            d(first + 2 * step) = 1.0;
            expected += 2.5 * d * d.transpose();
        };
        for (int k = 0; k < nv; ++k) {
            for (int j = 0; j + 2 < nu; ++j)
                addDifference(j + k * nu, 1);
        }
        for (int k = 0; k + 2 < nv; ++k) {
            for (int j = 0; j < nu; ++j)
                addDifference(j + k * nu, nu);
        }
        const Eigen::MatrixXd lower = Eigen::MatrixXd(system.lower());
        EXPECT_EQ((lower - Eigen::MatrixXd(expected.triangularView<Eigen::Lower>())).cwiseAbs().maxCoeff(), 0.0)
            << "degrees " << du << ", " << dv;
    }
}

} // namespace
