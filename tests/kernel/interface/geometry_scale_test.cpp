// Directions do not depend on how big a shape is or how long its parameter range: normals of tiny
// and huge spheres are radial (poles included), a patch on a long knot range keeps its normal, and
// a curve reparameterised to [0, 1e5] keeps its unit tangents and its offsets.

#include "curve_test_support.h"
#include "surface_test_support.h"

#include <Eigen/Core>

#include <cmath>
#include <numbers>
#include <vector>

using tolvane_test::curvePoint;
using tolvane_test::lastErrorText;

namespace {

class GeometryScale : public tolvane_test::RegistryTest {};

Eigen::Vector3d normalAt(int surface, double u, double v)
{
    const HostPoint3D n = get_surface_normal_at_parameter(surface, u, v);
    return {n.x, n.y, n.z};
}

Eigen::Vector3d tangentAt(int curve, double t)
{
    Eigen::Vector3d tangent;
    EXPECT_EQ(get_curve_tangent(curve, t, &tangent.x(), &tangent.y(), &tangent.z()), 0);
    return tangent;
}

} // namespace

TEST_F(GeometryScale, SphereNormalsAreRadialAtEverySize)
{
    const Eigen::Vector3d centre(0.3, -0.2, 0.1);
    for (double radius : {1e-3, 5e-3, 1.0, 1e3}) {
        SCOPED_TRACE(radius);
        const int sphere = create_surface_sphere(centre.x(), centre.y(), centre.z(), radius);
        ASSERT_GT(sphere, 0);
        double domain[4];
        ASSERT_EQ(get_surface_parameter_domain(sphere, domain, domain + 1, domain + 2, domain + 3), 0);
        for (double s : {0.0, 0.3, 0.5, 1.0}) {
            for (double r : {0.0, 0.25, 0.5, 0.9, 1.0}) {
                const double u = domain[0] + s * (domain[1] - domain[0]);
                const double v = domain[2] + r * (domain[3] - domain[2]);
                const auto p = tolvane_test::pointAt(sphere, u, v);
                const Eigen::Vector3d radial = (Eigen::Vector3d(p[0], p[1], p[2]) - centre) / radius;
                EXPECT_LT((normalAt(sphere, u, v) - radial).norm(), 1e-9) << "u=" << u << " v=" << v;
            }
        }
        // The display normals shipped with the mesh, poles included.
        constexpr int kGrid = 9;
        std::vector<double> vertices(3 * kGrid * kGrid), normals(3 * kGrid * kGrid);
        std::vector<int> indices(6 * kGrid * kGrid);
        ASSERT_EQ(get_surface_tessellation_data(sphere, vertices.data(), normals.data(), indices.data(),
                                                kGrid * kGrid, static_cast<int>(indices.size()), kGrid, kGrid),
                  kGrid * kGrid);
        for (int k = 0; k < kGrid * kGrid; ++k) {
            const Eigen::Vector3d vertex(vertices[3 * k], vertices[3 * k + 1], vertices[3 * k + 2]);
            const Eigen::Vector3d normal(normals[3 * k], normals[3 * k + 1], normals[3 * k + 2]);
            EXPECT_LT((normal - (vertex - centre) / radius).norm(), 1e-9) << "vertex " << k;
        }
    }
}

TEST_F(GeometryScale, FlatPatchOnALongKnotRangeKeepsItsNormal)
{
    const double grid[] = {0, 0, 0, 0, 2, 0, 3, 0, 0, 3, 2, 0};
    for (double end : {1.0, 1000.0, 1e6}) {
        SCOPED_TRACE(end);
        const double knots[] = {0, 0, end, end};
        const int patch = create_bspline_surface(grid, 2, 2, 1, 1, knots, 4, knots, 4);
        ASSERT_GT(patch, 0);
        for (double s : {0.0, 0.5, 1.0})
            EXPECT_LT((normalAt(patch, s * end, (1 - s) * end) - Eigen::Vector3d(0, 0, 1)).norm(), 1e-15);
    }
}

TEST_F(GeometryScale, ReparameterisedCurveKeepsTangentsAndOffsets)
{
    // One cubic on [0, 1] and on [0, 1e5]: at corresponding parameters the unit tangents agree,
    // and so do the normal offsets, which stand the distance away from the curve.
    const double points[] = {0, 0, 0, 1, 2, 0, 3, -1, 0, 4, 1, 0};
    const double unitKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double longKnots[] = {0, 0, 0, 0, 1e5, 1e5, 1e5, 1e5};
    const int unit = create_curve_bspline(points, 4, unitKnots, 8, 3);
    const int stretched = create_curve_bspline(points, 4, longKnots, 8, 3);
    constexpr double kDistance = 0.25;
    const int unitOffset = create_curve_normal_offset(unit, kDistance);
    const int stretchedOffset = create_curve_normal_offset(stretched, kDistance);
    ASSERT_GT(unitOffset, 0) << lastErrorText();
    ASSERT_GT(stretchedOffset, 0) << lastErrorText();
    for (double s : {0.0, 0.2, 0.5, 0.77, 1.0}) {
        SCOPED_TRACE(s);
        const Eigen::Vector3d tangent = tangentAt(unit, s);
        EXPECT_NEAR(tangent.norm(), 1.0, 1e-15);
        EXPECT_LT((tangentAt(stretched, 1e5 * s) - tangent).norm(), 1e-9);
        const Eigen::Vector3d offsetPoint = curvePoint(unitOffset, s);
        EXPECT_LT((curvePoint(stretchedOffset, 1e5 * s) - offsetPoint).norm(), 1e-9);
        const Eigen::Vector3d away = offsetPoint - curvePoint(unit, s);
        EXPECT_NEAR(away.norm(), kDistance, 1e-12);
        EXPECT_NEAR(away.dot(tangent), 0.0, 1e-12);
    }
}

TEST_F(GeometryScale, ACurveThatStopsHasItsArrivalTangentAndNoNormalOffset)
{
    // The last two control points coincide: C'(1) = 0. The tangent there is the direction of
    // arrival, P2 − P1; the offset has no direction at that end, so there is none.
    const double points[] = {0, 0, 0, 1, 2, 0, 3, 1, 0, 3, 1, 0};
    const int curve = create_curve_bezier(points, 4);
    ASSERT_GT(curve, 0);
    EXPECT_LT((tangentAt(curve, 1.0) - Eigen::Vector3d(2, -1, 0).normalized()).norm(), 1e-12);
    const int curves = get_curve_count();
    EXPECT_EQ(create_curve_normal_offset(curve, 0.5), -4);
    EXPECT_NE(lastErrorText().find("no direction"), std::string::npos) << lastErrorText();
    EXPECT_EQ(get_curve_count(), curves);
}
