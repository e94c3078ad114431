// Lengths the curves and the cone judge themselves by come from their own size and coordinates:
// the same object at 1e-6 or 1e5 model units, at the origin or a thousand sizes out, is judged
// as at unit size.

#include "curves/analytic_curves_2d.h"
#include "curves/nurbs_curve.h"
#include "surfaces/cone_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <string>
#include <vector>

namespace orn::geometry::testing {
namespace {

using foundation::Point3D;
using foundation::Vector3D;

struct Placement {
    double size;
    Point3D origin;
    Point3D at(double x, double y, double z) const
    {
        return Point3D(origin.x() + size * x, origin.y() + size * y, origin.z() + size * z);
    }
};

std::vector<Placement> placements()
{
    std::vector<Placement> out;
    for (const double size : {1e-6, 1e-4, 1.0, 1e5}) {
        out.push_back({size, Point3D(0, 0, 0)});
        out.push_back({size, Point3D(600 * size, -700 * size, 400 * size)});
    }
    return out;
}

std::string where(const Placement& p)
{
    return "size " + std::to_string(p.size) + (p.origin.asVector().isZero() ? " at the origin" : " far out");
}

NurbsCurve cubic(const Placement& p, const std::vector<Eigen::Vector3d>& unit)
{
    std::vector<Point3D> points;
    for (const Eigen::Vector3d& q : unit)
        points.push_back(p.at(q.x(), q.y(), q.z()));
    return NurbsCurve(points, std::vector<double>(unit.size(), 1.0), {0, 0, 0, 0, 1, 1, 1, 1}, 3);
}

TEST(ModelUnitLengths, PlaneNormalIsThePlanesOrNoneAtEverySize)
{
    const Eigen::Vector3d planeNormal = Eigen::Vector3d(0, 0, 1);
    for (const Placement& p : placements()) {
        // A straight cubic lies in every plane through it: none is its own.
        EXPECT_FALSE(cubic(p, {{0, 0, 0}, {0.3, 0.1, 0.2}, {0.6, 0.2, 0.4}, {1.5, 0.5, 1.0}})
                         .planeNormal()
                         .has_value())
            << where(p);
        // Out of its plane by 1e-4 of its size: in none.
        EXPECT_FALSE(cubic(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1e-4}}).planeNormal().has_value()) << where(p);
        const auto flat = cubic(p, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1.5, 0}}).planeNormal();
        ASSERT_TRUE(flat.has_value()) << where(p);
        EXPECT_LT((*flat - planeNormal).norm(), 1e-12) << where(p);
    }
}

TEST(ModelUnitLengths, ExtensionsAreMadeAtEverySize)
{
    for (const Placement& p : placements()) {
        const NurbsCurve c = cubic(p, {{0, 0, 0}, {0.3, 0.8, 0.1}, {1.0, 1.0, 0.2}, {2.0, 1.5, 0.4}});
        const Vector3D end = c.getTangent(1.0).normalized();
        for (const int continuity : {0, 1, 2}) {
            const auto e = c.extend(0.5 * p.size, false, continuity);
            ASSERT_NE(e, nullptr) << where(p) << " continuity " << continuity;
            const auto range = e->getParameterInterval();
            // The straight extension reaches exactly the distance along the end tangent; the
            // curving ones run the distance along their arc, so end within it of the join.
            const Vector3D reach(c.evaluate(1.0), e->evaluate(range.end));
            if (continuity == 0)
                EXPECT_LT((reach - end * (0.5 * p.size)).magnitude(), 1e-9 * p.size) << where(p);
            else
                EXPECT_LE(reach.magnitude(), 0.5 * p.size * (1.0 + 1e-9)) << where(p);
        }
    }
}

TEST(ModelUnitLengths, ParameterLinesKeepTheirTangentAtEveryRange)
{
    for (const double size : {1e-9, 1e-6, 1.0}) {
        for (const double far : {0.0, 1e3 * size}) {
            const IsoCurve2D along('v', far + 0.3 * size, far, far + size);
            EXPECT_LT((along.getUnitTangent(0.4) - UVVector(1, 0)).norm(), 1e-12) << size << " from " << far;
            EXPECT_EQ(along.getCurvature(0.4), 0.0);
        }
    }
    // No range at all: no speed, so no tangent.
    EXPECT_EQ(IsoCurve2D('v', 0.3, 0.5, 0.5).getUnitTangent(0.4), UVVector::Zero());
}

TEST(ModelUnitLengths, ConeIsValidWhenItsCoordinatesResolveIt)
{
    for (const Placement& p : placements()) {
        EXPECT_TRUE(ConeSurface(p.at(0.1, -0.2, 0.3), Vector3D(0, 0, 1), 0.5 * p.size, p.size).isValid()) << where(p);
        // A radius below the rounding of the apex's coordinates is no radius.
        const double farthest = std::max(1.0, p.origin.asVector().cwiseAbs().maxCoeff());
        EXPECT_FALSE(ConeSurface(Point3D(farthest, 0, 0), Vector3D(0, 0, 1), 1e-20 * farthest, p.size).isValid())
            << where(p);
    }
}

} // namespace
} // namespace orn::geometry::testing
