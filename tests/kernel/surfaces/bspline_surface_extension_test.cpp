#include "spline_surface_cases.h"

#include "foundation/debug_output.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orn::geometry::testing {
namespace {

// (i, j, 0) for i, j = 0..3: a flat bicubic Bézier patch.
BSplineSurface flatPatch()
{
    Net net(4, std::vector<Point3D>(4));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net[i][j] = Point3D(i, j, 0);
        }
    }
    return BSplineSurface::createClamped(net, 3, 3);
}

void expectKnots(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-12) << "knot " << k;
    }
}

TEST(BSplineSurfaceExtension, RejectsBadArguments)
{
    const BSplineSurface s = flatPatch();
    EXPECT_EQ(s.extend(0.0, 1, 0), nullptr);
    EXPECT_EQ(s.extend(-1.0, 1, 0), nullptr);
    EXPECT_EQ(s.extend(1.0, -1, 0), nullptr);
    EXPECT_EQ(s.extend(1.0, 4, 0), nullptr);
    EXPECT_EQ(s.extend(1.0, 1, 3), nullptr);
}

TEST(BSplineSurfaceExtension, LinearExtensionOfAFlatPatch)
{
    const BSplineSurface s = flatPatch();
    const auto uMax = s.extend(1.0, 1, 0);
    ASSERT_TRUE(uMax);
    ASSERT_EQ(uMax->getUControlPointCount(), 7);
    EXPECT_EQ(uMax->getUDegree(), 3);
    const double third = 1.0 / 3.0;
    for (int j = 0; j < 4; ++j) {
        EXPECT_LT(uMax->getControlPoint(4, j).distanceTo(Point3D(3 + third, j, 0)), 1e-12);
        EXPECT_LT(uMax->getControlPoint(6, j).distanceTo(Point3D(4, j, 0)), 1e-12);
    }
    expectKnots(uMax->getUKnotVector(), {0, 0, 0, 0, 1, 1, 1, 4 * third, 4 * third, 4 * third, 4 * third});
    EXPECT_EQ(uMax->getVKnotVector(), s.getVKnotVector());

    const auto uMin = s.extend(1.0, 0, 0);
    ASSERT_TRUE(uMin);
    EXPECT_LT(uMin->getControlPoint(0, 2).distanceTo(Point3D(-1, 2, 0)), 1e-12);
    expectKnots(uMin->getUKnotVector(), {-third, -third, -third, -third, 0, 0, 0, 1, 1, 1, 1});

    const auto vMax = s.extend(1.0, 3, 0);
    ASSERT_TRUE(vMax);
    EXPECT_EQ(vMax->getUControlPointCount(), 4);
    ASSERT_EQ(vMax->getVControlPointCount(), 7);
    EXPECT_LT(vMax->getControlPoint(2, 5).distanceTo(Point3D(2, 3 + 2 * third, 0)), 1e-12);
}

TEST(BSplineSurfaceExtension, NaturalExtensionRaisesToCubic)
{
    const BSplineSurface s(wavyNet(5, 4), {0, 0, 0, 0.4, 0.6, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 2, 3);
    const auto e = s.extend(0.5, 1, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->getUDegree(), 3);
    EXPECT_EQ(e->getVDegree(), 3);
    EXPECT_EQ(e->getVKnotVector(), s.getVKnotVector());
}

// Every boundary and every kind on a non-uniform surface: the original part is untouched, the
// extension starts at the boundary and lies beyond it.
TEST(BSplineSurfaceExtension, EveryBoundaryAndKindContinuesTheSurface)
{
    const BSplineSurface s(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2);
    const ParameterDomain d = s.getParameterDomain();
    for (int boundary = 0; boundary < 4; ++boundary) {
        for (int type = 0; type < 3; ++type) {
            SCOPED_TRACE(::testing::Message() << "boundary " << boundary << ", type " << type);
            const auto e = s.extend(0.4, boundary, type);
            ASSERT_TRUE(e);
            ASSERT_TRUE(e->isValid());
            expectSameShape(s, *e, identityMap, 1e-11);
            const ParameterDomain ed = e->getParameterDomain();
            const bool grewU = ed.uMin < d.uMin || ed.uMax > d.uMax;
            EXPECT_EQ(grewU, boundary < 2);
            // Just beyond the boundary the surface stays close to it.
            const double t = 1e-6;
            for (double f : {0.2, 0.5, 0.9}) {
                double u = d.uMin + f * d.uLength();
                double v = d.vMin + f * d.vLength();
                double uOut = u;
                double vOut = v;
                switch (boundary) {
                case 0: u = d.uMin; uOut = u - t; break;
                case 1: u = d.uMax; uOut = u + t; break;
                case 2: v = d.vMin; vOut = v - t; break;
                default: v = d.vMax; vOut = v + t; break;
                }
                EXPECT_LT(e->evaluate(uOut, vOut).distanceTo(s.evaluate(u, v)), 1e-4);
            }
        }
    }
}

TEST(BSplineSurfaceExtension, LinearExtensionMovesEveryColumnByTheDistance)
{
    const BSplineSurface s(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2);
    const auto e = s.extend(0.75, 1, 0);
    ASSERT_TRUE(e);
    const int last = e->getUControlPointCount() - 1;
    for (int j = 0; j < s.getVControlPointCount(); ++j) {
        EXPECT_NEAR(e->getControlPoint(last, j).distanceTo(s.getControlPoint(7, j)), 0.75, 1e-12);
    }
}

TEST(BSplineSurfaceExtension, ReflectionIsTangentContinuous)
{
    const BSplineSurface s(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2);
    const ParameterDomain d = s.getParameterDomain();
    const auto e = s.extend(0.5, 1, 2);
    ASSERT_TRUE(e);
    for (double v : {0.3, 1.9, 3.6}) {
        const double h = 1e-7;
        const Eigen::Vector3d inside = s.derivative_u(d.uMax, v).asVector();
        const Eigen::Vector3d across = (e->evaluate(d.uMax + h, v) - e->evaluate(d.uMax - h, v)) / (2 * h);
        EXPECT_LT((inside - across).norm(), 1e-5 * inside.norm());
        // The point reflection through the boundary.
        const double s1 = 0.1;
        const Eigen::Vector3d reflected = 2 * s.evaluate(d.uMax, v).asVector() - s.evaluate(d.uMax - s1, v).asVector();
        EXPECT_LT((e->evaluate(d.uMax + s1, v).asVector() - reflected).norm(), 1e-12);
    }
    // It cannot reflect more than the whole surface.
    EXPECT_EQ(s.extend(1e6, 1, 2), nullptr);
}

TEST(BSplineSurfaceExtension, DebugDumpOnlyWhenSwitchedOn)
{
    const auto previous = std::filesystem::current_path();
    const auto folder = std::filesystem::temp_directory_path() / "surface_extension_dump_test";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    const auto dump = folder / "debug_extended_surface_G1_UMax.torvex";
    std::filesystem::remove(dump);
    const BSplineSurface s = flatPatch();

    ASSERT_TRUE(s.extend(1.0, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(dump));
    foundation::setDebugOutputEnabled(true);
    ASSERT_TRUE(s.extend(1.0, 1, 1));
    foundation::setDebugOutputEnabled(false);
    EXPECT_TRUE(std::filesystem::exists(dump));

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace orn::geometry::testing
