// Checks of a lofted surface: its sanity test, the sampled deviation from the source against a
// known offset and a change only between the corners, and the debug-only document.

#include "fitting/surface_evaluators.h"
#include "foundation/debug_output.h"
#include "reconstruction/surface_refit.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
using orn::geometry::SurfaceRefit;

// A bicubic 4 x 4 patch over [0, 1]², every control point moved by `lift` and its (1, 2) point by
// `bump` more.
std::shared_ptr<BSplineSurface> patch(double lift = 0.0, double bump = 0.0)
{
    std::vector<std::vector<Point3D>> net;
    for (int i = 0; i < 4; ++i) {
        std::vector<Point3D> row;
        for (int j = 0; j < 4; ++j)
            row.emplace_back(i, j, 0.2 * i * j + lift + (i == 1 && j == 2 ? bump : 0.0));
        net.push_back(row);
    }
    const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
    return std::make_shared<BSplineSurface>(net, knots, knots, 3, 3);
}

TEST(SurfaceRefitChecksTest, ValidateSurfaceJudgesTheNetAndTheMiddlePoint)
{
    EXPECT_TRUE(SurfaceRefit::validateSurface(patch()));
    EXPECT_FALSE(SurfaceRefit::validateSurface(nullptr));
    const auto withNaN = patch();
    withNaN->setControlPoint(2, 1, Point3D(0, std::numeric_limits<double>::quiet_NaN(), 0));
    EXPECT_FALSE(SurfaceRefit::validateSurface(withNaN));
    const auto withInfinity = patch();
    withInfinity->setControlPoint(0, 3, Point3D(std::numeric_limits<double>::infinity(), 0, 0));
    EXPECT_FALSE(SurfaceRefit::validateSurface(withInfinity));
}

TEST(SurfaceRefitChecksTest, DeviationIsMeasuredOnTheGridOfTheOtherSurface)
{
    const auto source = patch();
    const orn::geometry::BSplineSurfaceEvaluator evaluator(source);
    const SurfaceRefit refit({3, 3}, &evaluator, orn::geometry::ParameterBox(0, 1, 0, 1), {1e-6, 1e-6});
    EXPECT_NEAR(refit.computeDeviationBetweenSurfaces(*patch(0.25), 4, 4), 0.25, 1e-14);
    EXPECT_EQ(refit.computeDeviationBetweenSurfaces(*source, 7, 3), 0.0);
    // An inner control point moves the surface only inside: the corners do not see it.
    const auto bumped = patch(0.0, 1.0);
    EXPECT_EQ(refit.computeDeviationBetweenSurfaces(*bumped, 1, 1), 0.0);
    // N(1, 3)(1/3) N(2, 3)(2/3) = (4/9)² is the bump's weight at (1/3, 2/3), its largest.
    EXPECT_NEAR(refit.computeDeviationBetweenSurfaces(*bumped, 3, 3), 16.0 / 81.0, 1e-14);
    EXPECT_THROW(refit.computeDeviationBetweenSurfaces(*bumped, 0, 3), std::invalid_argument);
}

TEST(SurfaceRefitChecksTest, DebugDocumentIsWrittenOnlyWithDebugOutputOn)
{
    const std::string path = ::testing::TempDir() + "lofted_surface.torvex";
    std::remove(path.c_str());
    EXPECT_FALSE(SurfaceRefit::saveSurfaceToTORVEX(patch(), path));
    EXPECT_FALSE(std::ifstream(path).good());
    orn::foundation::setDebugOutputEnabled(true);
    const bool written = SurfaceRefit::saveSurfaceToTORVEX(patch(), path);
    const bool refused = SurfaceRefit::saveSurfaceToTORVEX(nullptr, path + ".none");
    orn::foundation::setDebugOutputEnabled(false);
    ASSERT_TRUE(written);
    EXPECT_FALSE(refused);
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_NE(text.str().find("\"Debug_Lofted_Surface\""), std::string::npos);
    EXPECT_NE(text.str().find("\"bspline_surface\""), std::string::npos);
    std::remove(path.c_str());
}

} // namespace
