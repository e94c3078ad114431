/*
 * Checks surfaces lying at a signed distance from a base, measured either along its normal or
 * along a fixed direction. Expected values come from the base itself: a wavy spline for the
 * general case, a sphere and a plane where the offset has a closed form. Transforms are split by
 * kind, since a similarity maps one normal offset to another while a stretch does not. The last
 * test follows the order of calls on one object, where changing the distance must discard the
 * spline approximation kept from the earlier request.
 */
#include "surfaces/bspline_surface.h"
#include "surfaces/offset_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/sphere_surface.h"

#include "surface_difference_checks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <memory>

namespace orn::geometry {
namespace {

using surface_checks::largestDeviation;

// A gently waved 5 by 4 net with heights within 0.3. The knots fit degrees 3 and 2 (5 + 3 + 1 = 9,
// 4 + 2 + 1 = 7), and both parameters run from 0 to 1, which the reversal map 1 - u relies on.
std::shared_ptr<Surface> wavyBase()
{
    std::vector<std::vector<Point3D>> net(5, std::vector<Point3D>(4));
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            net[i][j] = Point3D(i, j, 0.3 * std::sin(0.9 * i) * std::cos(0.7 * j));
        }
    }
    return std::make_shared<BSplineSurface>(net, std::vector<double>{0, 0, 0, 0, 0.4, 1, 1, 1, 1},
                                            std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}, 3, 2);
}

std::shared_ptr<Surface> plane() { return std::make_shared<PlaneSurface>(PlaneSurface::createXYPlane(4.0)); }

TEST(OffsetSurface, EveryPointLiesAtTheDistanceAlongTheBaseNormal)
{
    const auto base = wavyBase();
    // One distance of each sign puts the offset on either side of the base.
    for (const double d : {0.25, -0.4}) {
        const OffsetSurface offset(base, d);
        ASSERT_TRUE(offset.isValid());
        for (const auto& [u, v] : surface_checks::interiorParameters(offset)) {
            const Point3D p = offset.evaluate(u, v);
            const Vector3D step(base->evaluate(u, v), p);
            EXPECT_NEAR(step.magnitude(), std::abs(d), 1e-12);
            // Compares the whole vector and not just its length, so an offset on the wrong side
            // fails: there the difference would be twice the distance.
            EXPECT_LT((step - base->getNormal(u, v) * d).magnitude(), 1e-12);
            // The base point is the one nearest to the offset point.
            const auto [bu, bv] = base->getClosestParameter(p);
            // This holds only while the distance stays below the base's radius of curvature on
            // that side; a much larger offset would have nearer base points elsewhere.
            EXPECT_NEAR(base->evaluate(bu, bv).distanceTo(p), std::abs(d), 1e-9);
        }
        // Exact first derivatives; second derivatives from differences of them.
        surface_checks::expectDerivativesMatchDifferences(offset, 1e-5, "normal offset");
    }
}

TEST(OffsetSurface, SphereOffsetsAreConcentricSpheres)
{
    const auto sphere = std::make_shared<SphereSurface>(Point3D(1, 2, 3), 2.0);
    for (const double d : {0.5, -0.5}) {
        const OffsetSurface offset(sphere, d);
        for (const auto& [u, v] : surface_checks::interiorParameters(offset)) {
            // Radii of 2.5 and 1.5 are expected, which also fixes the sphere's normal as pointing
            // outwards.
            EXPECT_NEAR(offset.evaluate(u, v).distanceTo(Point3D(1, 2, 3)), 2.0 + d, 1e-12);
            const SurfaceEvaluation e = offset.evaluateDerivatives(u, v, 1);
            const SurfaceEvaluation b = sphere->evaluateDerivatives(u, v, 1);
            // Tangents grow with the radius: by 2.5 / 2 = 1.25 for the outer sphere and 1.5 / 2 =
            // 0.75 for the inner one.
            EXPECT_LT((e.du - b.du * ((2.0 + d) / 2.0)).magnitude(), 1e-12) << "scaled with the radius";
        }
        EXPECT_FALSE(offset.checkSelfIntersection());
    }
    EXPECT_TRUE(OffsetSurface(sphere, -3.0).checkSelfIntersection()) << "past the centre the offset folds over";
    // At -2 the radius becomes 0 and the whole surface collapses into the centre, so singular
    // points must be reported.
    EXPECT_TRUE(OffsetSurface(sphere, -2.0).findSingularPoints().size() > 0);
    EXPECT_TRUE(OffsetSurface(sphere, 1.0).findSingularPoints().empty()) << "the poles have their limit normal";
}

TEST(OffsetSurface, PlaneOffsetAndItsBox)
{
    const auto base = plane();
    const OffsetSurface up(base, 2.0);
    for (const auto& [u, v] : surface_checks::interiorParameters(up)) {
        EXPECT_NEAR(up.evaluate(u, v).z(), 2.0, 1e-15);
        EXPECT_LT((up.getNormal(u, v) - Vector3D::unitZ()).magnitude(), 1e-15);
    }
    // The base covers 0 to 4 in x and y at z = 0, and the box grows by the distance on every side,
    // even below the plane. It encloses the offset without being tight.
    const BoundingBox box = up.getBoundingBox();
    EXPECT_LT(box.minPoint().distanceTo(Point3D(-2, -2, -2)), 1e-15);
    EXPECT_LT(box.maxPoint().distanceTo(Point3D(6, 6, 2)), 1e-15);
    const OffsetSurface down(base, -2.0);
    EXPECT_NEAR(down.evaluate(1.0, 1.0).z(), -2.0, 1e-15);
    // The deviation is a length, so a distance of -2 reports 2.
    EXPECT_DOUBLE_EQ(down.getMaximumDeviationFromBase(), 2.0);
}

TEST(OffsetSurface, DirectionalOffsetTranslatesTheBase)
{
    const auto base = wavyBase();
    // The direction counts only by its orientation: with distance 1, the vector (0, 0, 5) moves
    // the base by 1 and not by 5.
    const OffsetSurface moved(base, 1.0, Vector3D(0, 0, 5));
    EXPECT_LT(largestDeviation(moved, *base->transform(Transform3D::translation(Vector3D(0, 0, 1)))), 1e-12);
    surface_checks::expectDerivativesMatchDifferences(moved, 1e-8, "directional offset");
    // The target is lifted off the surface along its normal, so its nearest point is still the one
    // at (0.3, 0.6) and the search has to recover those parameters.
    const Point3D target = moved.evaluate(0.3, 0.6) + moved.getNormal(0.3, 0.6) * 0.05;
    const auto [u, v] = moved.getClosestParameter(target);
    EXPECT_NEAR(u, 0.3, 1e-7);
    EXPECT_NEAR(v, 0.6, 1e-7);
}

TEST(OffsetSurface, ReversalAndTransformKeepTheOffsetWhereItWas)
{
    const auto base = wavyBase();
    const OffsetSurface offset(base, 0.3);
    const auto reversed = offset.reverseU();
    ASSERT_TRUE(reversed);
    EXPECT_LT(largestDeviation(*reversed, offset, [](double u, double v) { return std::make_pair(1.0 - u, v); }),
              1e-12);
    const auto swapped = offset.swapUV();
    ASSERT_TRUE(swapped);
    EXPECT_LT(largestDeviation(*swapped, offset, [](double u, double v) { return std::make_pair(v, u); }), 1e-12);

    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    // A rotation times -2 doubles lengths and, having a negative determinant, reverses
    // orientation. The distance 0.3 has to become 0.6 on the correct side, which a transform that
    // moves only the base would miss.
    m.topLeftCorner<3, 3>() =
        -2.0 * Eigen::AngleAxisd(0.6, Eigen::Vector3d(0.2, 1, 0.3).normalized()).toRotationMatrix();
    m.topRightCorner<3, 1>() = Eigen::Vector3d(1, -1, 2);
    const Transform3D t(m);
    const auto moved = offset.transform(t);
    ASSERT_TRUE(moved);
    for (const auto& [u, v] : surface_checks::interiorParameters(offset)) {
        EXPECT_LT(moved->evaluate(u, v).distanceTo(t.transform(offset.evaluate(u, v))), 1e-12);
    }
    // A stretch changes distances along normals: the image is no offset, but the spline held to
    // the model tolerance at the same parameters.
    const Transform3D stretch = Transform3D::scaling(1, 3, 1);
    const auto stretched = offset.transform(stretch);
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->getTypeIdentifier(), "BSplineSurface");
    // The tolerance is relative to the size of the image: a box diagonal of 10 allows 1e-5.
    const double held = 1e-6 * stretched->getBoundingBox().diagonal().magnitude();
    for (const auto& [u, v] : surface_checks::interiorParameters(offset))
        EXPECT_LT(stretched->evaluate(u, v).distanceTo(stretch.transform(offset.evaluate(u, v))), held);
    // An offset along a fixed direction is a translation of the base, and a linear map turns it
    // into another translation; here x is unscaled, so the step stays 0.3.
    EXPECT_TRUE(OffsetSurface(base, 0.3, Vector3D::unitX()).transform(Transform3D::scaling(1, 3, 1)));
}

TEST(OffsetSurface, ValidationAndSettings)
{
    const auto base = plane();
    try {
        // If the constructor does not throw, FAIL records the failure; without it a missing
        // exception would pass unnoticed.
        OffsetSurface(nullptr, 1.0);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "OffsetSurface: Base surface must be valid");
    }
    try {
        // A direction only 1e-5 long already counts as zero, since normalising it would magnify
        // rounding.
        OffsetSurface(base, 1.0, Vector3D(0, 0, 0.00001));
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "OffsetSurface: Offset direction vector cannot be zero");
    }
    // A zero distance is accepted by the constructor and reported through isValid, unlike a
    // missing base or direction, which throw.
    EXPECT_FALSE(OffsetSurface(base, 0.0).isValid());

    OffsetSurface offset(base, 1.0);
    // The counts fit a square grid of 10 / argument points per side: 20 * 20 at 0.5 and 10 * 10 at
    // 1.0. At 0.001 that would be 10000 per side, but the result is held to 100 * 100.
    EXPECT_EQ(offset.tessellate(0.5).vertices.size(), 400u);
    EXPECT_EQ(offset.tessellate(1.0).vertices.size(), 100u);
    EXPECT_EQ(offset.tessellate(0.001).vertices.size(), 10000u);
    const auto [tolerances, degrees] = offset.getRecommendedNurbsParameters();
    EXPECT_DOUBLE_EQ(tolerances[0], 5e-11);
    EXPECT_EQ(degrees[0], 2);

    const auto first = offset.toNurbs({1e-6, 1e-8}, {3, 3});
    ASSERT_TRUE(first);
    // Equality compares the pointers and not the shapes, so a second, equal approximation would
    // fail.
    EXPECT_EQ(offset.toNurbs({1e-6, 1e-8}, {3, 3}), first) << "the cached approximation";
    EXPECT_LT(largestDeviation(offset, *first), 1e-6);
    offset.setOffsetDistance(2.0);
    // The same arguments as before must now give another object, because the distance is part of
    // what was approximated. The height check below confirms that the new one was built at
    // distance 2.
    const auto second = offset.toNurbs({1e-6, 1e-8}, {3, 3});
    EXPECT_NE(second, first);
    EXPECT_NEAR(second->evaluate(1.0, 1.0).z(), 2.0, 1e-6);

    offset.setOffsetDirection(Vector3D(1, 0, 0));
    EXPECT_FALSE(offset.usesNormalDirection());
    // Changing the direction keeps the distance of 2, so the point at x = 1 moves to x = 3.
    EXPECT_NEAR(offset.evaluate(1.0, 1.0).x(), 3.0, 1e-15);
}

} // namespace
} // namespace orn::geometry
