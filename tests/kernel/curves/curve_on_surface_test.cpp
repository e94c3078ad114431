/*
 * Checks curves that are defined by a 2D curve in the parameter plane of a surface. Each test
 * combines a 2D curve with a spline surface or a sphere, then compares the 3D result with the
 * surface evaluated directly at the same (u, v). The surface is held by shared pointer, so several
 * tests also check which operations keep that object and which replace it. Curves missing a valid
 * part must answer with empty or neutral results instead of throwing.
 */
#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "derivative_checks.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/sphere_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace orn::geometry;
using orn::foundation::Point2D;
using orn::foundation::Point3D;
using orn::foundation::ToleranceContext;
using orn::foundation::Transform3D;
using orn::foundation::Vector3D;

namespace {

constexpr double kPi = std::numbers::pi;

// Builds a new surface on every call, so two curves share one only if the same pointer is passed
// to both. The net is 5 by 4 with degree 3 in u and 2 in v, which needs 5 + 3 + 1 = 9 and 4 + 2 +
// 1 = 7 knots. Both parameters run from 0 to 1.
std::shared_ptr<Surface> wavySurface()
{
    std::vector<std::vector<Point3D>> net;
    for (int i = 0; i < 5; ++i) {
        std::vector<Point3D> row;
        for (int j = 0; j < 4; ++j) {
            row.emplace_back(i, j, std::sin(i + 2.0 * j) * 0.7);
        }
        net.push_back(row);
    }
    return std::make_shared<BSplineSurface>(net, std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                                            std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}, 3, 2);
}

std::shared_ptr<Surface> sphere() { return std::make_shared<SphereSurface>(Point3D(1, -1, 2), 3.0); }

// The control points all lie between 0.1 and 0.9. A B-spline stays within the convex hull of its
// control points, so the curve never leaves the unit square on which wavySurface() is defined.
std::shared_ptr<ParametricCurve2D> uvSpline()
{
    return std::make_shared<BSplineCurve2D>(std::vector<Point2D>{{0.1, 0.1}, {0.3, 0.8}, {0.6, 0.2}, {0.9, 0.7}},
                                            std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3);
}

} // namespace

TEST(CurveOnSurfaceTest, IsoCurveFollowsTheSurface)
{
    const auto surface = wavySurface();
    // Holds u at 0.25 and lets v run from 0 to 1, so the curve at t is the surface at (0.25, t).
    const auto iso = CurveOnSurface::createFromIsoCurve('u', 0.25, 0, 1, 40001, surface);
    EXPECT_EQ(iso->getTypeIdentifier(), "CurveOnSurface_IsoCurve2D_u");
    EXPECT_LT(iso->evaluate(0.5).distanceTo(surface->evaluate(0.25, 0.5)), 1e-15);
    for (double t : {0.1, 0.5, 0.9}) {
        const auto e = iso->evaluateDerivatives(t, 2);
        const auto s = surface->evaluateDerivatives(0.25, t, 2);
        ASSERT_TRUE(e.valid);
        // With u constant, its terms drop out of the chain rule, and the curve's derivatives are
        // the surface's own v derivatives.
        EXPECT_LT((e.derivatives[0] - s.dv).magnitude(), 1e-12);
        EXPECT_LT((e.derivatives[1] - s.dvv).magnitude(), 1e-12);
        EXPECT_LT((iso->getSurfaceDerivativeU(t) - s.du).magnitude(), 1e-15);
    }
    // Orders above 2 are answered with an invalid result, not with partial data.
    EXPECT_FALSE(iso->evaluateDerivatives(0.5, 3).valid);
    // A tolerance of 10 exceeds the size of the whole surface, so nothing is subdivided and only
    // the two ends remain.
    EXPECT_EQ(iso->adaptiveTessellate(10.0).size(), 2u);
    // Extending and offsetting yield null for this curve, so callers have to test the pointer.
    EXPECT_FALSE(iso->extend(1.0, false, 1));
    EXPECT_FALSE(iso->offset(1.0, 1e-3));
}

TEST(CurveOnSurfaceTest, PointsLieOnTheSurfaceAndDerivativesFollowTheChainRule)
{
    const std::vector<std::pair<std::string, CurveOnSurface>> cases{
        {"spline on spline surface", CurveOnSurface(uvSpline(), 1, wavySurface())},
        {"arc on sphere", CurveOnSurface(std::make_shared<CircularCurve2D>(Point2D(3, 0.2), 1.0, 0.3, 2.5), 2, sphere())},
        {"segment on sphere", CurveOnSurface(std::make_shared<LinearCurve2D>(Point2D(0.5, -1), Point2D(4, 1.2)), 3,
                                             sphere())},
    };
    for (const auto& [name, curve] : cases) {
        ASSERT_TRUE(curve.isValid()) << name;
        for (double t : {0.05, 0.3, 0.62, 0.95}) {
            const Point3D p = curve.evaluate(t);
            const Point2D uv = curve.getUVCoordinates(t);
            EXPECT_LT(p.distanceTo(curve.getSurface()->evaluate(uv.x(), uv.y())), 1e-14) << name;
            derivative_checks::expectDerivativesMatch(curve, t, 2, name, 1e-5);
        }
        // Tessellation points lie on the surface and their chords stay close to the curve.
        const auto points = curve.adaptiveTessellate(1e-3);
        // At least two chords are required, so a tessellation reduced to its end points cannot
        // pass.
        ASSERT_GE(points.size(), 3u) << name;
        for (std::size_t k = 1; k < points.size(); ++k) {
            const Point3D middle = points[k - 1].midpoint(points[k]);
            const Point3D nearest = curve.evaluate(curve.getClosestParameter(middle));
            // A chord strays furthest from the curve near its middle, so that is where it is
            // measured. The bound is twice the 1e-3 requested from the tessellation.
            EXPECT_LT(nearest.distanceTo(middle), 2e-3) << name;
        }
    }
    const CurveOnSurface onSphere(std::make_shared<LinearCurve2D>(Point2D(0.5, -1), Point2D(4, 1.2)), 3, sphere());
    for (const Point3D& p : onSphere.tessellateUniform(30)) {
        EXPECT_NEAR(p.distanceTo(Point3D(1, -1, 2)), 3.0, 1e-12);
    }
}

TEST(CurveOnSurfaceTest, InvalidCurvesSayNothing)
{
    const auto iso = std::make_shared<IsoCurve2D>('u', 0.25, 0, 1);
    // Three ways to be invalid: a negative number as second argument, no surface, and no 2D curve.
    // Each one alone is enough to make isValid() false.
    for (const CurveOnSurface& curve :
         {CurveOnSurface(iso, -1, wavySurface()), CurveOnSurface(iso, 4, nullptr), CurveOnSurface(nullptr, 4, sphere())}) {
        EXPECT_FALSE(curve.isValid());
        // An invalid curve evaluates to the origin, which looks like an ordinary point. Callers
        // must ask isValid() or read the valid flag of the derivatives to tell the difference.
        EXPECT_LT(curve.evaluate(0.5).distanceTo(Point3D::origin()), 1e-15);
        EXPECT_FALSE(curve.evaluateDerivatives(0.5, 1).valid);
        EXPECT_TRUE(curve.adaptiveTessellate(0.1).empty());
        EXPECT_TRUE(curve.getBoundingBox().isEmpty());
        EXPECT_FALSE(curve.isClosed(ToleranceContext()));
    }
    EXPECT_EQ(CurveOnSurface(nullptr, 4, sphere()).getTypeIdentifier(), "CurveOnSurface_Invalid");
    EXPECT_FALSE(CurveOnSurface(nullptr, 4, sphere()).trim(0.1, 0.2));
}

TEST(CurveOnSurfaceTest, ClosestParameterIsRefined)
{
    const CurveOnSurface curve(uvSpline(), 1, wavySurface());
    // The parameter must come back to within 1e-9, far closer than picking the nearest of a set of
    // samples would normally give.
    EXPECT_NEAR(curve.getClosestParameter(curve.evaluate(0.505)), 0.505, 1e-9);
    const CurveOnSurface equator(std::make_shared<IsoCurve2D>('v', 0.0, 0.0, 2 * kPi), 2, sphere());
    EXPECT_TRUE(equator.isClosed(ToleranceContext()));
    const Point3D center(1, -1, 2);
    // Lies on the ray from the centre through the point at 0.25, at distance 6 instead of 3. The
    // nearest point of the circle is therefore still the one at 0.25.
    const Point3D outside = center + (equator.evaluate(0.25) - center) * 2.0;
    EXPECT_NEAR(equator.getClosestParameter(outside), 0.25, 1e-9);
}

TEST(CurveOnSurfaceTest, PiecesTransformsAndCopies)
{
    const auto surface = wavySurface();
    CurveOnSurface curve(uvSpline(), 7, surface);
    const auto piece = curve.trim(0.2, 0.6);
    auto [first, second] = curve.split(0.4);
    const auto reversed = curve.reverse();
    ASSERT_TRUE(piece && first && second && reversed);
    for (double t : {0.2, 0.4, 0.6}) {
        // A trimmed piece keeps the original parameters: it is valid from 0.2 to 0.6 and is not
        // stretched to [0, 1]. The split pieces behave alike, while reversal maps t to 1 - t.
        EXPECT_LT(piece->evaluate(t).distanceTo(curve.evaluate(t)), 1e-12);
        EXPECT_LT(reversed->evaluate(1.0 - t).distanceTo(curve.evaluate(t)), 1e-12);
    }
    EXPECT_LT(first->evaluate(0.3).distanceTo(curve.evaluate(0.3)), 1e-12);
    EXPECT_LT(second->evaluate(0.9).distanceTo(curve.evaluate(0.9)), 1e-12);

    const Transform3D lift = Transform3D::translation(Vector3D(0, 0, 1));
    const auto lifted = curve.transform(lift);
    ASSERT_TRUE(lifted);
    EXPECT_LT(lifted->evaluate(0.3).distanceTo(curve.evaluate(0.3) + Vector3D(0, 0, 1)), 1e-12);
    // transform() returns a moved curve and leaves its source alone, which must still lie on the
    // untransformed surface.
    EXPECT_LT(curve.evaluate(0.3).distanceTo(surface->evaluate(curve.getUVCoordinates(0.3).x(),
                                                               curve.getUVCoordinates(0.3).y())),
              1e-15);

    // Taken before the matrix is set, as the reference for the shift of 1 in z at the end.
    const auto box = curve.getBoundingBox();
    curve.setMatrix(lift);
    // Cloned while the matrix is still pending. The copy carries no pending transform and shares
    // the original surface.
    const auto copy = curve.clone();
    EXPECT_FALSE(copy->hasPendingTransform());
    EXPECT_EQ(dynamic_cast<const CurveOnSurface&>(*copy).getSurface().get(), surface.get());
    curve.applyMatrix();
    // Applying the matrix gives the curve a different surface object, so others holding the
    // original pointer do not see their surface replaced.
    EXPECT_NE(curve.getSurface().get(), surface.get());
    EXPECT_NEAR(curve.getBoundingBox().minPoint().z(), box.minPoint().z() + 1.0, 1e-12);
}
