// Surface engine 1 judged by how far its surface strays from the points it takes. Ordinary clouds
// (grids and scattered points over squares, discs, Ls, slots, squares with holes, and squares
// whose points crowd into one corner) are made, passing near their points and staying within
// their reach over the whole surface, the parts over no points included. Clouds with gross
// outliers, which stand the least-squares plane upright across the rest, are refused with the
// figures missed and store nothing, unless the fit still comes near the points that are no
// outliers.

#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using orn::geometry::BSplineSurface;
using tolvane::test_support::describe;
using tolvane::test_support::FieldCloud;

class SurfaceEngine1Reach : public tolvane_test::RegistryTest {
protected:
    void TearDown() override
    {
        for (const int id : engines)
            cleanup_surface_engine1(id);
        RegistryTest::TearDown();
    }

    // The engine's fit of the cloud, stored; null when refused.
    const BSplineSurface* fit(const FieldCloud& cloud) { return fitted(kept(create_surface_engine1(cloud.points.data(), cloud.count()))); }
    int kept(int engine)
    {
        engines.push_back(engine);
        return engine;
    }
    static const BSplineSurface* fitted(int engine)
    {
        const int handle = test_surface_engine1_fitting(engine);
        return handle > 0 ? orn_internal::getSurfaceAs<BSplineSurface>(handle) : nullptr;
    }
    // The last engine kept fits its cloud, refused naming the figure missed, or coming within
    // `allowance` sizes of the points that are no outliers.
    void expectRefusedOrTheRestNear(const FieldCloud& cloud, double allowance);

    // The parameters the last engine gave the points.
    std::vector<std::pair<double, double>> parameters(const FieldCloud& cloud) const
    {
        const auto n = static_cast<std::size_t>(cloud.count());
        std::vector<double> u(n), v(n);
        get_surface_engine1_u_parameters(engines.back(), u.data(), cloud.count());
        get_surface_engine1_v_parameters(engines.back(), v.data(), cloud.count());
        std::vector<std::pair<double, double>> uv;
        for (std::size_t i = 0; i < n; ++i)
            uv.emplace_back(u[i], v[i]);
        return uv;
    }

    // The last fit was refused naming the figure it missed, and stored nothing.
    void expectRefusedWithTheFigureMissed(const FieldCloud& cloud, int surfacesBefore)
    {
        const std::string error = tolvane_test::lastError();
        const bool named = error.find("leaves the data's reach: it comes up to ") != std::string::npos ||
                           error.find("stands across the bulk of the points: the middle half of them spreads ") !=
                               std::string::npos ||
                           error.find("Points lie far off the fitted surface: ") != std::string::npos ||
                           error.find("Points far off the fitted surface pull it from the rest: half of the points lie over ") !=
                               std::string::npos ||
                           error.find("The parameters are stretched by points far from the rest: the middle nine tenths") !=
                               std::string::npos ||
                           error.find("Control point solving failed") != std::string::npos;
        EXPECT_TRUE(named) << tolvane::test_support::describe(cloud) << ": " << error;
        EXPECT_EQ(get_surfaces_count(), surfacesBefore) << tolvane::test_support::describe(cloud);
        EXPECT_EQ(surface_engine1_has_surface(engines.back()), 0) << tolvane::test_support::describe(cloud);
    }

    std::vector<int> engines;
};

Eigen::Vector3d pointOf(const FieldCloud& cloud, int i)
{
    return {cloud.points[3 * static_cast<std::size_t>(i)], cloud.points[3 * static_cast<std::size_t>(i) + 1],
            cloud.points[3 * static_cast<std::size_t>(i) + 2]};
}

Eigen::AlignedBox3d boxOf(const FieldCloud& cloud)
{
    Eigen::AlignedBox3d box;
    for (int i = 0; i < cloud.count(); ++i)
        box.extend(pointOf(cloud, i));
    return box;
}

// The farthest the surface comes beyond the box, over every knot cell sampled 9 x 9, edges included.
double farthestBeyond(const BSplineSurface& surface, const Eigen::AlignedBox3d& box)
{
    const auto uKnots = surface.getUKnotVector();
    const auto vKnots = surface.getVKnotVector();
    double farthest = 0.0;
    for (std::size_t su = 0; su + 1 < uKnots.size(); ++su) {
        for (std::size_t sv = 0; sv + 1 < vKnots.size(); ++sv) {
            if (!(uKnots[su + 1] > uKnots[su]) || !(vKnots[sv + 1] > vKnots[sv]))
                continue;
            for (int a = 0; a <= 8; ++a) {
                for (int b = 0; b <= 8; ++b) {
                    const double u = uKnots[su] + (uKnots[su + 1] - uKnots[su]) * a / 8.0;
                    const double v = vKnots[sv] + (vKnots[sv + 1] - vKnots[sv]) * b / 8.0;
                    farthest = std::max(farthest, box.exteriorDistance(surface.evaluate(u, v).asVector()));
                }
            }
        }
    }
    return farthest;
}

// The largest distance of the points that are no outliers from the surface at their parameters.
double farthestInlier(const FieldCloud& cloud, const BSplineSurface& surface,
                      const std::vector<std::pair<double, double>>& uv)
{
    double farthest = 0.0;
    for (int i = 0; i < cloud.count(); ++i) {
        if (std::binary_search(cloud.outliers.begin(), cloud.outliers.end(), i))
            continue;
        const auto& [u, v] = uv[static_cast<std::size_t>(i)];
        farthest = std::max(farthest, (surface.evaluate(u, v).asVector() - pointOf(cloud, i)).norm());
    }
    return farthest;
}

void SurfaceEngine1Reach::expectRefusedOrTheRestNear(const FieldCloud& cloud, double allowance)
{
    const int surfaces = get_surfaces_count();
    if (const BSplineSurface* surface = fitted(engines.back())) {
        EXPECT_LE(farthestInlier(cloud, *surface, parameters(cloud)), allowance * cloud.size) << describe(cloud);
        return;
    }
    expectRefusedWithTheFigureMissed(cloud, surfaces);
}

// The engine holds control points that its points barely reach (over a hole, the missing quarter
// of an L, the corners beyond a disc) so that the surface runs on there as the points leave it,
// instead of swinging out on the faint pull of a few points at the edge.
TEST_F(SurfaceEngine1Reach, OrdinaryCloudsAreMadeNearTheirPointsAndWithinTheirReach)
{
    for (const auto& [n, seed] : {std::pair{1000, 12u}, std::pair{1000, 72u}, std::pair{10000, 73u}}) {
        std::vector<FieldCloud> clouds = tolvane::test_support::fieldClouds(seed, n);
        for (auto& cloud : tolvane::test_support::outlinedFieldClouds(seed, n))
            clouds.push_back(std::move(cloud));
        for (auto& cloud : tolvane::test_support::unevenFieldClouds(seed, n))
            clouds.push_back(std::move(cloud));

        for (const FieldCloud& cloud : clouds) {
            const BSplineSurface* surface = fit(cloud);
            ASSERT_NE(surface, nullptr) << describe(cloud) << ": " << tolvane_test::lastError();
            const Eigen::AlignedBox3d box = boxOf(cloud);
            EXPECT_LE(farthestInlier(cloud, *surface, parameters(cloud)), 0.1 * cloud.size) << describe(cloud);
            EXPECT_LE(farthestBeyond(*surface, box), 0.5 * box.diagonal().norm()) << describe(cloud);
        }
    }
}

// Corrugated sheets with slopes of 4.5 to 10 gather their points at their crests and troughs, so
// that the middle half of them spreads wider along the sheet's normal than across the square,
// though the sheet's own plane is their least-squares plane. Fitted to a tolerance, they come
// within it of their points, and their field's closed form within it too, as far as a slope of
// 10 lets a height measure it.
TEST_F(SurfaceEngine1Reach, CorrugatedSheetsAreFittedOverTheirOwnPlane)
{
    for (const std::uint64_t seed : {81u, 82u, 83u}) {
        for (const FieldCloud& cloud : tolvane::test_support::corrugatedFieldClouds(seed, 4000)) {
            const double tolerance = 0.01 * cloud.size;
            const BSplineSurface* surface =
                fitted(kept(create_surface_engine1_to_tolerance(cloud.points.data(), cloud.count(), 3, 3, tolerance)));
            ASSERT_NE(surface, nullptr) << describe(cloud) << ": " << tolvane_test::lastError();
            const auto uv = parameters(cloud);
            EXPECT_LE(farthestInlier(cloud, *surface, uv), tolerance) << describe(cloud);
            double farthestHeight = 0.0;
            for (const auto& [u, v] : uv) {
                const auto q = surface->evaluate(u, v);
                farthestHeight = std::max(farthestHeight, std::abs(cloud.offset({q.x(), q.y(), q.z()})));
            }
            EXPECT_LE(farthestHeight, std::hypot(1.0, 10.0) * tolerance + 1e-12 * cloud.shift) << describe(cloud);
        }
    }
}

// A bump narrower than the net leaves tens of neighbouring points far off the fit, nearly as far
// as each other: a feature, not outliers, made on the engine's own net and on the 5 x 5 net of the
// dialog alike, within the points' reach.
TEST_F(SurfaceEngine1Reach, FeaturesFinerThanTheNetAreNoOutliers)
{
    for (const std::uint64_t seed : {84u, 85u, 86u}) {
        for (const FieldCloud& cloud : tolvane::test_support::bumpedFieldClouds(seed, 5000)) {
            for (const bool dialog : {false, true}) {
                const BSplineSurface* surface =
                    dialog ? fitted(kept(create_surface_engine1_with_fitting_mode(cloud.points.data(), cloud.count(), 3, 3, 5, 5, 1)))
                           : fit(cloud);
                ASSERT_NE(surface, nullptr) << describe(cloud) << (dialog ? " on 5 x 5" : "") << ": " << tolvane_test::lastError();
                EXPECT_LE(farthestBeyond(*surface, boxOf(cloud)), 0.5 * boxOf(cloud).diagonal().norm()) << describe(cloud);
            }
        }
    }
}

// Nets of 4 x 4 to 8 x 8, too coarse for waves, corrugations and bumps, leave half of their points
// far off, as outliers that pull a net do; but a fit that weighs its far points down comes little
// nearer to them, so they are not refused as pulled.
TEST_F(SurfaceEngine1Reach, NetsTooCoarseForTheirFieldAreMade)
{
    for (const std::uint64_t seed : {12u, 81u, 84u}) {
        std::vector<FieldCloud> clouds = tolvane::test_support::fieldClouds(seed, 4000);
        for (auto& cloud : tolvane::test_support::corrugatedFieldClouds(seed, 4000))
            clouds.push_back(std::move(cloud));
        for (auto& cloud : tolvane::test_support::bumpedFieldClouds(seed, 4000))
            clouds.push_back(std::move(cloud));
        for (const FieldCloud& cloud : clouds) {
            for (const int net : {4, 6, 8}) {
                if (fitted(kept(create_surface_engine1_with_fitting_mode(cloud.points.data(), cloud.count(), 3, 3, net, net, 1))) == nullptr)
                    EXPECT_EQ(tolvane_test::lastError().find("pull it from the rest"), std::string::npos)
                        << describe(cloud) << " on " << net << " x " << net << ": " << tolvane_test::lastError();
            }
        }
    }
}

// Half a per cent to two of the points lifted 2.5 to 25 sizes off planes, quadrics, waves and a
// scanned sheet, 10^3 and 10^4 points on grids and scattered, of sizes from 0.1 to 100, near and
// far from the origin.
TEST_F(SurfaceEngine1Reach, GrossOutliersAreRefusedWithTheFiguresMissed)
{
    tolvane::test_support::HardInputRandom random(74);
    for (int c = 0; c < 24; ++c) {
        const FieldCloud cloud = tolvane::test_support::grossOutlierCloud(random, c % 2 == 0 ? 1000 : 10000,
                                                                          random.uniform(0.005, 0.02));
        kept(create_surface_engine1(cloud.points.data(), cloud.count()));
        expectRefusedOrTheRestNear(cloud, 0.1);
    }
}

// Outliers too near to swing the net beyond the points or to turn its plane, 0.3 to 3 sizes off a
// field of any family, alone or a tenth of a per cent to one per cent of the points, to one side
// or to either: the fit bends towards them, and is refused naming how far they lie from it while
// the rest lie close, unless it still comes near the points that are no outliers.
TEST_F(SurfaceEngine1Reach, NearOutliersAreRefusedUnlessTheRestStayNear)
{
    using tolvane::test_support::OutlierDraw;
    tolvane::test_support::HardInputRandom random(76);
    for (int c = 0; c < 24; ++c) {
        const bool lone = c % 3 == 0;
        const OutlierDraw draw{.share = lone ? 0.0 : random.logUniform(0.001, 0.01), .lone = lone, .lowest = 0.3,
                               .highest = 3.0, .eitherSide = c % 2 == 0};
        const FieldCloud cloud = tolvane::test_support::grossOutlierCloud(random, c % 4 < 2 ? 1000 : 10000, draw);
        kept(create_surface_engine1(cloud.points.data(), cloud.count()));
        expectRefusedOrTheRestNear(cloud, 0.05);
    }
}

// A lone point carried 100 to 1000 sizes out along the sheet is met by the net: the parameters
// stretch to reach it and the rest of the points crowd into a sliver of them, where a few columns
// of control points cannot follow their field. The point itself lies on the fit, within the box,
// and turns no plane; what names the fault is the share of the parameter range the bulk of the
// points takes, which a cloud crowded into a corner keeps wide.
TEST_F(SurfaceEngine1Reach, ALoneFarPointAlongTheSheetIsRefusedOrLeavesTheRestNear)
{
    using tolvane::test_support::OutlierDraw;
    tolvane::test_support::HardInputRandom random(77);
    for (int c = 0; c < 12; ++c) {
        const OutlierDraw draw{.lone = true, .lowest = 100.0, .highest = 1000.0, .eitherSide = true, .alongTheSheet = true};
        const FieldCloud cloud = tolvane::test_support::grossOutlierCloud(random, 10000, draw);
        kept(create_surface_engine1(cloud.points.data(), cloud.count()));
        expectRefusedOrTheRestNear(cloud, 0.05);
    }
}

// Five to ten per cent of the points 1 to 2 sizes off to either side, fitted on the 5 x 5 net the
// engine 1 dialog asks for: the lifted points on both sides pull the coarse net about, so that the
// rest lie up to a third of the size off their field, and so many of them raise the distance
// within which three quarters of the points lie until they no longer stand out from the rest. A
// fit that weighs the far points down comes many times nearer to half of the points than the
// plain fit, where a net too coarse for its field stays about as far.
TEST_F(SurfaceEngine1Reach, ATenthOfThePointsNearOnBothSidesIsRefusedOrLeavesTheRestNear)
{
    using tolvane::test_support::OutlierDraw;
    tolvane::test_support::HardInputRandom random(5);
    for (int c = 0; c < 24; ++c) {
        const OutlierDraw draw{.share = random.uniform(0.05, 0.1), .lowest = 1.0, .highest = 2.0, .eitherSide = true};
        const FieldCloud cloud = tolvane::test_support::grossOutlierCloud(random, 10000, draw);
        kept(create_surface_engine1_with_fitting_mode(cloud.points.data(), cloud.count(), 3, 3, 5, 5, 1));
        expectRefusedOrTheRestNear(cloud, 0.05);
    }
}

// The reported cloud: 10^4 points of 0.3 sin(2x) cos(1.5y) + 0.1x over [0, 2]², every hundredth
// lifted by 5 to 50, at three scales and far from the origin. The net the lifted points swing out
// is refused with how far it leaves the box of the points, and nothing is stored.
TEST_F(SurfaceEngine1Reach, TheReportedCloudIsRefusedWithHowFarItLeavesThePoints)
{
    for (const auto& [scale, shift] : {std::pair{1.0, 0.0}, std::pair{0.01, 0.0}, std::pair{100.0, 1e4}}) {
        tolvane::test_support::HardInputRandom random(75);
        FieldCloud cloud;
        for (int k = 0; k < 10000; ++k) {
            const double x = random.uniform(0.0, 2.0);
            const double y = random.uniform(0.0, 2.0);
            const double lift = k % 100 == 0 ? random.uniform(5.0, 50.0) : 0.0;
            const double z = 0.3 * std::sin(2 * x) * std::cos(1.5 * y) + 0.1 * x + lift;
            cloud.points.insert(cloud.points.end(), {shift + scale * x, shift + scale * y, shift + scale * z});
        }
        const int surfaces = get_surfaces_count();
        EXPECT_EQ(fit(cloud), nullptr) << scale;
        EXPECT_NE(tolvane_test::lastError().find("The fitted surface leaves the data's reach: it comes up to "), std::string::npos)
            << scale << ": " << tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), surfaces);
        EXPECT_EQ(surface_engine1_has_surface(engines.back()), 0);
    }
}

} // namespace
