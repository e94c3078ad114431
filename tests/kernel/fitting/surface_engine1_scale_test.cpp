// Surface engine 1 at the sizes scan data have: 10³ and 10⁴ points of planes, quadrics and waves,
// on grids and scattered, in any orientation and far from the origin. Each fit is judged by the
// least-squares condition written here (the residual is orthogonal to every basis function, and a
// dense solve of the same problem reaches the same residual), by the closed form of the field,
// and by the distances measured on the stored surface.

#include "fitting/surface_basis_utilities.h"
#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"
#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
namespace spline = orn::foundation::spline;
using tolvane::test_support::CloudLayout;
using tolvane::test_support::FieldCloud;
using tolvane::test_support::fieldClouds;
using tolvane::test_support::outlinedFieldClouds;
using tolvane::test_support::describe;
using tolvane::test_support::Point;

// A fitted engine's stored surface with the parameters it gave the points.
struct Fit {
    int engine = -1;
    int handle = -1;
    const BSplineSurface* surface = nullptr;
    std::vector<double> u;
    std::vector<double> v;
};

class SurfaceEngine1AtScale : public tolvane_test::RegistryTest {
protected:
    void TearDown() override
    {
        for (const int id : engines)
            cleanup_surface_engine1(id);
        RegistryTest::TearDown();
    }

    // Fits through the engine the creator made; no surface when the fit is refused.
    Fit fitWith(const FieldCloud& cloud, int engine)
    {
        Fit fit;
        fit.engine = engine;
        engines.push_back(engine);
        if (engine < 0)
            return fit;
        fit.handle = test_surface_engine1_fitting(engine);
        if (fit.handle <= 0)
            return fit;
        fit.surface = orn_internal::getSurfaceAs<BSplineSurface>(fit.handle);
        const int n = cloud.count();
        fit.u.resize(static_cast<std::size_t>(n));
        fit.v.resize(static_cast<std::size_t>(n));
        get_surface_engine1_u_parameters(engine, fit.u.data(), n);
        get_surface_engine1_v_parameters(engine, fit.v.data(), n);
        return fit;
    }

    // The fits of both default creators, each held to the least-squares condition.
    std::vector<Fit> leastSquaresFitsOf(const FieldCloud& cloud);

    std::vector<int> engines;
};

Eigen::Vector3d pointOf(const FieldCloud& cloud, int i)
{
    return {cloud.points[3 * static_cast<std::size_t>(i)], cloud.points[3 * static_cast<std::size_t>(i) + 1],
            cloud.points[3 * static_cast<std::size_t>(i) + 2]};
}

// The residual of every point at its parameters, measured from the points' centre so that far
// from the origin it keeps the digits of the fit and not those of the shift.
std::vector<Eigen::Vector3d> residuals(const FieldCloud& cloud, const Fit& fit)
{
    std::vector<Eigen::Vector3d> r;
    for (int i = 0; i < cloud.count(); ++i) {
        const auto p = fit.surface->evaluate(fit.u[static_cast<std::size_t>(i)], fit.v[static_cast<std::size_t>(i)]);
        r.push_back(p.asVector() - pointOf(cloud, i));
    }
    return r;
}

// Σ N_jk(u_i, v_i) r_i for every control point: zero for the least-squares fit, up to the light
// bending that settles control points the points leave free. Judged against Σ N_jk |r_i| and the
// size of the data.
void expectLeastSquaresCondition(const FieldCloud& cloud, const Fit& fit)
{
    const BSplineSurface& s = *fit.surface;
    const int nu = s.getUControlPointCount();
    const int nv = s.getVControlPointCount();
    const auto uKnots = s.getUKnotVector();
    const auto vKnots = s.getVKnotVector();
    const int du = static_cast<int>(uKnots.size()) - nu - 1;
    const int dv = static_cast<int>(vKnots.size()) - nv - 1;
    const auto r = residuals(cloud, fit);
    std::vector<Eigen::Vector3d> gradient(static_cast<std::size_t>(nu * nv), Eigen::Vector3d::Zero());
    std::vector<double> reach(static_cast<std::size_t>(nu * nv), 0.0);
    std::vector<double> scale(static_cast<std::size_t>(nu * nv), 0.0);
    for (int i = 0; i < cloud.count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int su = spline::findSpan(du, fit.u[k], uKnots);
        const int sv = spline::findSpan(dv, fit.v[k], vKnots);
        double Nu[spline::kMaxDegree + 1];
        double Nv[spline::kMaxDegree + 1];
        spline::basisFunctions(su, fit.u[k], du, uKnots, Nu);
        spline::basisFunctions(sv, fit.v[k], dv, vKnots, Nv);
        for (int a = 0; a <= du; ++a) {
            for (int b = 0; b <= dv; ++b) {
                const double N = Nu[a] * Nv[b];
                const auto c = static_cast<std::size_t>((su - du + a) * nv + sv - dv + b);
                gradient[c] += N * r[k];
                reach[c] += N * N;
                scale[c] += N * r[k].norm();
            }
        }
    }
    const double largestReach = *std::max_element(reach.begin(), reach.end());
    const double rounding = 1e-13 * (cloud.size + cloud.shift);
    for (std::size_t c = 0; c < gradient.size(); ++c) {
        const double allowance = 1e-7 * scale[c] + 1e-4 * largestReach * cloud.size + rounding * reach[c] + rounding;
        ASSERT_LE(gradient[c].norm(), allowance) << describe(cloud) << ", control point " << c;
    }
}

double largestDistance(const FieldCloud& cloud, const Fit& fit)
{
    double largest = 0.0;
    for (const auto& r : residuals(cloud, fit))
        largest = std::max(largest, r.norm());
    return largest;
}

std::vector<Fit> SurfaceEngine1AtScale::leastSquaresFitsOf(const FieldCloud& cloud)
{
    const double* xyz = cloud.points.data();
    const int count = cloud.count();
    std::vector<Fit> fits;
    for (const int engine : {create_surface_engine1(xyz, count), create_surface_engine1_with_degrees(xyz, count, 3, 3)}) {
        const Fit fit = fitWith(cloud, engine);
        EXPECT_NE(fit.surface, nullptr) << describe(cloud) << ": " << tolvane_test::lastError();
        if (fit.surface == nullptr)
            continue;
        expectLeastSquaresCondition(cloud, fit);
        fits.push_back(fit);
    }
    return fits;
}

double offPlane(const FieldCloud& cloud, const Point3D& p) { return std::abs(cloud.offset({p.x(), p.y(), p.z()})); }

double largestControlPointOffPlane(const FieldCloud& cloud, const Fit& fit)
{
    double largest = 0.0;
    for (const auto& row : fit.surface->getControlPoints())
        for (const auto& c : row)
            largest = std::max(largest, offPlane(cloud, c));
    return largest;
}

double largestOffPlaneAtThePoints(const FieldCloud& cloud, const Fit& fit)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < fit.u.size(); ++i)
        largest = std::max(largest, offPlane(cloud, fit.surface->evaluate(fit.u[i], fit.v[i])));
    return largest;
}

// The largest offset from the plane of a fit to a plane's points over every knot cell that holds
// points, each sampled 6 x 6.
double largestOffPlaneOverTheData(const FieldCloud& cloud, const Fit& fit)
{
    const auto uKnots = fit.surface->getUKnotVector();
    const auto vKnots = fit.surface->getVKnotVector();
    const int du = static_cast<int>(uKnots.size()) - fit.surface->getUControlPointCount() - 1;
    const int dv = static_cast<int>(vKnots.size()) - fit.surface->getVControlPointCount() - 1;
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < cloud.count(); ++i)
        cells.emplace_back(spline::findSpan(du, fit.u[static_cast<std::size_t>(i)], uKnots),
                           spline::findSpan(dv, fit.v[static_cast<std::size_t>(i)], vKnots));
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    double largest = 0.0;
    for (const auto& [su, sv] : cells) {
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                const double u = uKnots[su] + (uKnots[su + 1] - uKnots[su]) * a / 5.0;
                const double v = vKnots[sv] + (vKnots[sv + 1] - vKnots[sv]) * b / 5.0;
                largest = std::max(largest, offPlane(cloud, fit.surface->evaluate(u, v)));
            }
        }
    }
    return largest;
}

TEST_F(SurfaceEngine1AtScale, EveryCreatorFitsThousandsOfPointsByLeastSquares)
{
    for (const int n : {1000, 10000}) {
        for (const std::uint64_t seed : {11u, 12u}) {
            for (const auto& cloud : fieldClouds(seed, n)) {
                for (const Fit& fit : leastSquaresFitsOf(cloud)) {
                    // Each patch lies in the hull of its control points: on the plane they put
                    // the whole surface on it, empty corners of the parameters included.
                    if (cloud.family == "plane") {
                        EXPECT_LE(largestControlPointOffPlane(cloud, fit), 1e-9 * cloud.size + 1e-13 * cloud.shift)
                            << describe(cloud);
                    }
                }
            }
        }
    }
}

// Over a disc, an L or a slot the parameter square has corners without points: the net is bent
// there, lightly, and brought back to the least-squares fit wherever the points hold it. A plane's
// fit passes through its points, and bending a flat net does not lift it off the plane, over the
// cells the points reach or in the empty corners: there it carries only the rounding of the
// points' coordinates far from the origin, spread by the bending over cells that hold none.
TEST_F(SurfaceEngine1AtScale, FitsOverRoundedAndInwardTurningOutlinesByLeastSquares)
{
    for (const int n : {1000, 10000}) {
        for (const std::uint64_t seed : {21u, 22u}) {
            for (const auto& cloud : outlinedFieldClouds(seed, n)) {
                for (const Fit& fit : leastSquaresFitsOf(cloud)) {
                    if (cloud.family != "plane")
                        continue;
                    EXPECT_LE(largestOffPlaneAtThePoints(cloud, fit), 1e-9 * cloud.size + 1e-13 * cloud.shift)
                        << describe(cloud);
                    EXPECT_LE(largestOffPlaneOverTheData(cloud, fit), 1e-9 * cloud.size + 1e-11 * cloud.shift)
                        << describe(cloud);
                    EXPECT_LE(largestControlPointOffPlane(cloud, fit), 1e-9 * cloud.size + 1e-11 * cloud.shift)
                        << describe(cloud);
                }
            }
        }
    }
}

TEST_F(SurfaceEngine1AtScale, AThousandPointsReachTheResidualOfADenseSolve)
{
    for (const auto& cloud : fieldClouds(21, 1000)) {
        const Fit fit = fitWith(cloud, create_surface_engine1_with_degrees(cloud.points.data(), cloud.count(), 3, 3));
        ASSERT_NE(fit.surface, nullptr) << describe(cloud);
        const BSplineSurface& s = *fit.surface;
        const int nu = s.getUControlPointCount();
        const int nv = s.getVControlPointCount();
        const auto uKnots = s.getUKnotVector();
        const auto vKnots = s.getVKnotVector();
        Eigen::MatrixXd A(cloud.count(), nu * nv);
        Eigen::MatrixXd b(cloud.count(), 3);
        const Eigen::Vector3d centre = pointOf(cloud, 0);
        for (int i = 0; i < cloud.count(); ++i) {
            for (int a = 0; a < nu; ++a)
                for (int c = 0; c < nv; ++c)
                    A(i, a * nv + c) = orn::geometry::cox_deboor_basis_function(a, 3, fit.u[static_cast<std::size_t>(i)], uKnots) *
                                       orn::geometry::cox_deboor_basis_function(c, 3, fit.v[static_cast<std::size_t>(i)], vKnots);
            b.row(i) = (pointOf(cloud, i) - centre).transpose();
        }
        const Eigen::MatrixXd best = A.completeOrthogonalDecomposition().solve(b);
        const double dense = (A * best - b).squaredNorm();
        double engine = 0.0;
        for (const auto& r : residuals(cloud, fit))
            engine += r.squaredNorm();
        // Control points that hardly any point reaches are settled by a light bending, which may
        // move the net by some 1e-5 of its size.
        const double bending = cloud.count() * std::pow(1e-5 * cloud.size, 2);
        const double rounding = cloud.count() * std::pow(1e-12 * (cloud.size + cloud.shift), 2);
        EXPECT_LE(engine, dense * 1.05 + bending + rounding) << describe(cloud);
    }
}

TEST_F(SurfaceEngine1AtScale, ToleranceIsReachedWhereAskedNetsReachIt)
{
    for (const std::uint64_t seed : {31u, 32u}) {
        for (const auto& cloud : fieldClouds(seed, 10000)) {
            for (const double share : {1e-3, 1e-4}) {
                const double tolerance = share * cloud.size;
                const Fit fit = fitWith(cloud, create_surface_engine1_to_tolerance(cloud.points.data(), cloud.count(), 3, 3, tolerance));
                ASSERT_NE(fit.surface, nullptr) << describe(cloud) << " to " << tolerance << ": " << tolvane_test::lastError();
                EXPECT_LE(largestDistance(cloud, fit), tolerance) << describe(cloud);
                // The net the knots end with is the points' least-squares fit on them, however
                // its system was found on the way.
                expectLeastSquaresCondition(cloud, fit);
            }
        }
    }
}

// Other degrees than the cubic the other cases take, to tolerances they reach: each within its
// tolerance and the least-squares fit on the knots it ends with.
TEST_F(SurfaceEngine1AtScale, ToleranceIsReachedAtOtherDegrees)
{
    const std::vector<std::pair<int, int>> degrees{{1, 1}, {2, 2}, {2, 4}, {5, 3}};
    for (const auto& cloud : fieldClouds(41, 3000)) {
        for (const auto& [du, dv] : degrees) {
            const double tolerance = 1e-3 * cloud.size;
            const Fit fit = fitWith(cloud, create_surface_engine1_to_tolerance(cloud.points.data(), cloud.count(), du, dv, tolerance));
            ASSERT_NE(fit.surface, nullptr) << describe(cloud) << ", degrees " << du << ", " << dv << ": " << tolvane_test::lastError();
            EXPECT_LE(largestDistance(cloud, fit), tolerance) << describe(cloud) << ", degrees " << du << ", " << dv;
            expectLeastSquaresCondition(cloud, fit);
        }
    }
}

// The field that stopped the engine: exact points at 1000 to 10000, which every asked net from
// 10 x 10 fits, fitted by the defaults and to tolerances those nets reach.
TEST_F(SurfaceEngine1AtScale, ScatteredWaveFitsByDefaultAndToTolerance)
{
    for (const int n : {1000, 2000, 10000}) {
        FieldCloud cloud;
        cloud.family = "wave";
        cloud.layout = CloudLayout::scattered;
        cloud.size = 2.0;
        cloud.offset = [](const Point& q) {
            return q[2] - (0.3 * std::sin(2 * q[0]) * std::cos(1.5 * q[1]) + 0.1 * q[0] * q[1]);
        };
        tolvane::test_support::HardInputRandom random(static_cast<std::uint64_t>(n));
        for (int k = 0; k < n; ++k) {
            const double x = random.uniform(0.0, 2.0);
            const double y = random.uniform(0.0, 2.0);
            cloud.points.insert(cloud.points.end(), {x, y, 0.3 * std::sin(2 * x) * std::cos(1.5 * y) + 0.1 * x * y});
        }
        for (const int engine : {create_surface_engine1(cloud.points.data(), n),
                                 create_surface_engine1_with_degrees(cloud.points.data(), n, 3, 3)}) {
            const Fit fit = fitWith(cloud, engine);
            ASSERT_NE(fit.surface, nullptr) << n << ": " << tolvane_test::lastError();
            expectLeastSquaresCondition(cloud, fit);
        }
        if (n < 10000)
            continue;
        for (const double tolerance : {1e-3, 1e-4}) {
            const Fit fit = fitWith(cloud, create_surface_engine1_to_tolerance(cloud.points.data(), n, 3, 3, tolerance));
            ASSERT_NE(fit.surface, nullptr) << tolerance << ": " << tolvane_test::lastError();
            EXPECT_LE(largestDistance(cloud, fit), tolerance);
        }
    }
}

// A Gaussian bump z = zShift + height · exp(-|p - centre|² / (2 width²)) over the unit square
// shifted by (shift, shift), its points scattered uniformly and moved along z by Gaussian noise.
struct Bump {
    double width = 0.04;
    double height = 0.2;
    double shift = 0.0;
    double zShift = 0.0;
    double cx = 0.5;
    double cy = 0.5;
    double at(double x, double y) const
    {
        const double dx = x - shift - cx;
        const double dy = y - shift - cy;
        return zShift + height * std::exp(-(dx * dx + dy * dy) / (2.0 * width * width));
    }
};

FieldCloud bumpCloud(const Bump& bump, std::uint64_t seed, int n, double sigma)
{
    FieldCloud cloud;
    cloud.family = "bump of width " + std::to_string(bump.width) + ", height " + std::to_string(bump.height);
    cloud.layout = CloudLayout::scattered;
    cloud.shift = bump.shift;
    tolvane::test_support::HardInputRandom random(seed);
    std::normal_distribution<double> scatter(0.0, sigma);
    for (int k = 0; k < n; ++k) {
        const double x = bump.shift + random.uniform(0.0, 1.0);
        const double y = bump.shift + random.uniform(0.0, 1.0);
        const double noise = sigma > 0.0 ? scatter(random.engine()) : 0.0;
        cloud.points.insert(cloud.points.end(), {x, y, bump.at(x, y) + noise});
    }
    return cloud;
}

// The largest vertical distance of the surface from the bump over one knot cell, where the
// surface lies over the points' square: a dense grid of the cell, its edges included.
double largestOverCell(const BSplineSurface& s, const Bump& bump, double u0, double u1, double v0, double v1)
{
    constexpr int kSamples = 8;
    double largest = 0.0;
    for (int a = 0; a <= kSamples; ++a) {
        for (int b = 0; b <= kSamples; ++b) {
            const auto p = s.evaluate(u0 + (u1 - u0) * a / kSamples, v0 + (v1 - v0) * b / kSamples);
            const double x = p.x() - bump.shift;
            const double y = p.y() - bump.shift;
            if (x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0)
                continue;
            largest = std::max(largest, std::abs(p.z() - bump.at(p.x(), p.y())));
        }
    }
    return largest;
}

// Narrow bumps that a coarse net misses almost whole: each pass gains little until the net
// resolves them, and the points resolve them well before that. Fitted to 1e-3, the surface holds
// the bump itself over every cell of the points' footprint, not only at the points: within a
// small multiple of the tolerance, which binds only at the points while a cell spans several.
TEST_F(SurfaceEngine1AtScale, ToleranceReachesNarrowBumpsThePointsResolve)
{
    const std::vector<Bump> bumps{{0.04, 0.2, 0.0, 0.0}, {0.035, 0.4, 0.0, 0.0}, {0.06, 0.3, 1e4, 250.0}};
    constexpr double kTolerance = 1e-3;
    for (const std::uint64_t seed : {51u, 52u}) {
        tolvane::test_support::HardInputRandom place(seed);
        for (Bump bump : bumps) {
            bump.cx = place.uniform(0.25, 0.75);
            bump.cy = place.uniform(0.25, 0.75);
            const FieldCloud cloud = bumpCloud(bump, seed, 10000, 0.0);
            const Fit fit = fitWith(cloud, create_surface_engine1_to_tolerance(cloud.points.data(), cloud.count(), 3, 3, kTolerance));
            ASSERT_NE(fit.surface, nullptr) << describe(cloud) << ": " << tolvane_test::lastError();
            EXPECT_LE(largestDistance(cloud, fit), kTolerance) << describe(cloud);
            const auto uKnots = fit.surface->getUKnotVector();
            const auto vKnots = fit.surface->getVKnotVector();
            double worst = 0.0;
            for (std::size_t i = 0; i + 1 < uKnots.size(); ++i) {
                for (std::size_t j = 0; j + 1 < vKnots.size(); ++j) {
                    if (uKnots[i + 1] > uKnots[i] && vKnots[j + 1] > vKnots[j])
                        worst = std::max(worst, largestOverCell(*fit.surface, bump, uKnots[i], uKnots[i + 1], vKnots[j], vKnots[j + 1]));
                }
            }
            EXPECT_LE(worst, 4.0 * kTolerance) << describe(cloud);
        }
    }
}

// Scatter above the tolerance: no net honestly reaches it, so the fit is refused, and the
// refusal names the net the engine holds and that net's own largest distance from the points,
// a net that resolves the bump (its figure is of the scatter's size, far below the bump's).
TEST_F(SurfaceEngine1AtScale, ToleranceBelowTheScatterIsRefusedWithTheNetReached)
{
    constexpr double kSigma = 3e-3;
    for (const std::uint64_t seed : {61u, 62u}) {
        const Bump bump{0.05, 0.3, seed == 62u ? 1e4 : 0.0, 0.0, 0.45, 0.55};
        const FieldCloud cloud = bumpCloud(bump, seed, 10000, kSigma);
        const int id = create_surface_engine1_to_tolerance(cloud.points.data(), cloud.count(), 3, 3, 1e-3);
        engines.push_back(id);
        ASSERT_GE(id, 0) << tolvane_test::lastError();
        EXPECT_EQ(test_surface_engine1_fitting(id), -1) << describe(cloud);
        const std::string refusal = tolvane_test::lastError();
        int cu = 0;
        int cv = 0;
        ASSERT_EQ(get_surface_engine1_control_point_counts(id, &cu, &cv), 1);
        const int n = cloud.count();
        std::vector<double> us(static_cast<std::size_t>(n));
        std::vector<double> vs(static_cast<std::size_t>(n));
        ASSERT_EQ(get_surface_engine1_u_parameters(id, us.data(), n), n);
        ASSERT_EQ(get_surface_engine1_v_parameters(id, vs.data(), n), n);
        double largest = 0.0;
        for (int k = 0; k < n; ++k) {
            double out[3];
            ASSERT_EQ(evaluate_surface_engine1(id, us[k], vs[k], out), 1) << tolvane_test::lastError();
            const Eigen::Vector3d offset = Eigen::Vector3d(out[0], out[1], out[2]) - pointOf(cloud, k);
            largest = std::max(largest, offset.norm());
        }
        char named[64];
        std::snprintf(named, sizeof named, "%.3g", largest);
        EXPECT_NE(refusal.find("Deviation 0.001 not reached: " + std::string(named)), std::string::npos)
            << refusal << " (held net: " << named << ")";
        EXPECT_NE(refusal.find(std::to_string(cu) + " x " + std::to_string(cv) + " control points"), std::string::npos) << refusal;
        EXPECT_LT(largest, 8.0 * kSigma) << refusal;
        // Several points to each control point: the net was not bent through the scatter.
        EXPECT_LE(4 * cu * cv, n) << refusal;
    }
}

} // namespace
