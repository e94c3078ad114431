// The working defaults of the surface base classes: meshes, area, parameter tests, pending
// transforms, knot spans, curvature and continuity.

#include "spline_surface_cases.h"

#include "surfaces/bezier_surface.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orn::geometry::testing {
namespace {

// The outer list runs along u and the inner one along v, so S(u, v) = (u, v, 0): unit area, normal
// along +z and no second derivatives.
BezierSurface flatSquare()
{
    return BezierSurface({{Point3D(0, 0, 0), Point3D(0, 1, 0)}, {Point3D(1, 0, 0), Point3D(1, 1, 0)}});
}

TEST(SurfaceMesh, TriangulatesQuadsAndFans)
{
    SurfaceMesh mesh;
    mesh.addQuad(0, 1, 3, 2);
    mesh.faces.push_back({0, 1, 2, 3, 4});
    mesh.faces.push_back({7, 8});
    mesh.addTriangle(4, 5, 6);
    // Each face is fanned from its first vertex: the quad 0 1 3 2 gives 0 1 3 and 0 3 2, and the
    // five-sided face gives three triangles. The face with two vertices yields nothing, and the
    // order of the faces is kept.
    EXPECT_EQ(mesh.getTriangulatedIndices(), (std::vector<int>{0, 1, 3, 0, 3, 2, 0, 1, 2, 0, 2, 3, 0, 3, 4, 4, 5, 6}));
    // No vertices were added, and faces alone do not make a mesh non-empty.
    EXPECT_TRUE(mesh.isEmpty());
}

TEST(Surface, UniformTessellationLayout)
{
    const BSplineSurface s(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2);
    const SurfaceMesh corners = s.tessellateUniform(2, 2);
    ASSERT_EQ(corners.vertices.size(), 4u);
    // v runs fastest, so in this 2 x 2 grid vertex 1 is (uMin, vMax) and vertex 2 is (uMax, vMin).
    // Code that indexes the mesh as a grid depends on this order.
    const std::vector<std::pair<double, double>> expected = {{-1, 0}, {-1, 4}, {2.5, 0}, {2.5, 4}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(corners.uvCoordinates[k].x(), expected[k].first);
        EXPECT_EQ(corners.uvCoordinates[k].y(), expected[k].second);
        EXPECT_EQ(corners.vertices[k].distanceTo(s.evaluate(expected[k].first, expected[k].second)), 0.0);
    }
    // Counter-clockwise around Su x Sv, like the normals.
    EXPECT_EQ(corners.faces, (std::vector<std::vector<int>>{{0, 2, 3, 1}}));
    // The tolerance does not change the grid: 0.001 and 10 both give 20 x 20 = 400 vertices and 19
    // x 19 = 361 faces.
    for (double tolerance : {0.001, 10.0}) {
        const SurfaceMesh mesh = s.tessellate(tolerance);
        EXPECT_EQ(mesh.vertices.size(), 400u);
        EXPECT_EQ(mesh.normals.size(), 400u);
        EXPECT_EQ(mesh.faces.size(), 361u);
    }
    // These arguments give a grid of 10 x 10 vertices and so 9 x 9 faces.
    const SurfaceMesh coarse = s.tessellateAdaptive(0.1, 5);
    EXPECT_EQ(coarse.vertices.size(), 100u);
    EXPECT_EQ(coarse.faces.size(), 81u);
    // A direction needs two samples to form a cell, so a count of 1 is refused.
    EXPECT_THROW(s.tessellateUniform(1, 5), std::invalid_argument);
}

TEST(Surface, AreaAndParameterTest)
{
    const BezierSurface square = flatSquare();
    // Flat triangles cover a flat square exactly, so the result owes nothing to the tolerance
    // passed in.
    EXPECT_NEAR(square.getArea(0.01), 1.0, 1e-14);
    EXPECT_TRUE(square.isValidParameter(0.0, 1.0));
    // The range test has no slack: doubles near 1 are about 2.2e-16 apart, so 1 + 1e-15 differs
    // from 1 and already lies outside.
    EXPECT_FALSE(square.isValidParameter(1.0 + 1e-15, 0.5));
    EXPECT_EQ(square.get_u_range(), (std::pair<double, double>{0.0, 1.0}));
    EXPECT_NEAR(square.getControlPolygonArea(), 1.0, 1e-15);
}

TEST(Surface, PendingTransformReplacesAndAppliesOnce)
{
    BezierSurface square = flatSquare();
    const Transform3D t = Transform3D::translation(Vector3D(5, 0, 0));
    const Transform3D s = Transform3D::translation(Vector3D(0, 0, 2));
    square.setMatrix(t);
    // Replaces the first transform instead of combining with it: the corner ends at (0, 0, 2),
    // where a product of the two would give (5, 0, 2).
    square.setMatrix(s);
    EXPECT_TRUE(square.hasPendingTransform());
    square.applyMatrix();
    EXPECT_FALSE(square.hasPendingTransform());
    EXPECT_LT(square.evaluate(0, 0).distanceTo(Point3D(0, 0, 2)), 1e-15);

    // A shift of 5e-5 counts as no transform: nothing becomes pending, and the apply below leaves
    // the corner at z = 2, not 2.00005. That apply also shows that the earlier shift by 2 is not
    // repeated.
    square.setMatrix(Transform3D::translation(Vector3D(0, 0, 5e-5)));
    EXPECT_FALSE(square.hasPendingTransform());
    square.applyMatrix();
    EXPECT_LT(square.evaluate(0, 0).distanceTo(Point3D(0, 0, 2)), 1e-15);
    square.setMatrix(t);
    square.resetMatrix();
    EXPECT_FALSE(square.hasPendingTransform());
}

TEST(Surface, KnotSpanSearch)
{
    const BSplineSurface s(wavyNet(4, 3), {0, 0, 0, 0.5, 1, 1, 1}, {0, 0, 0.5, 1, 1}, 2, 1);
    EXPECT_EQ(s.findUKnotSpan(0.25), 2);
    // The interior knot 0.5 has index 3, and a parameter on it belongs to the span it starts. The
    // end parameter 1.0 starts no span, so it falls back to the last non-empty one, [0.5, 1],
    // which is index 3 again.
    EXPECT_EQ(s.findUKnotSpan(0.5), 3);
    EXPECT_EQ(s.findUKnotSpan(1.0), 3);
    EXPECT_EQ(s.getUKnotCount(), 7);
}

TEST(Surface, AccessorsReportFailedEvaluationsAsZero)
{
    // Two control points of degree 1 need 2 + 1 + 1 = 4 knots, but v gets 2. The constructor
    // accepts this and isValid() reports it, so the accessors below have to cope with an
    // evaluation that fails.
    const NurbsSurface broken(wavyNet(2, 2), {{1, 1}, {1, 1}}, {0, 0, 1, 1}, {0, 1}, 1, 1);
    ASSERT_FALSE(broken.isValid());
    EXPECT_EQ(broken.derivative_u(0.5, 0.5).magnitude(), 0.0);
    EXPECT_EQ(broken.second_derivative_uv(0.5, 0.5).magnitude(), 0.0);
    EXPECT_EQ(broken.getNormal(0.5, 0.5).magnitude(), 0.0);
    EXPECT_EQ(broken.getTangentV(0.5, 0.5).magnitude(), 0.0);
    EXPECT_EQ(broken.getGaussianCurvature(0.5, 0.5), 0.0);
    // Directions fall back to the x axis, not to a zero vector, so the result alone does not tell
    // a failure from a real direction.
    EXPECT_EQ(broken.getPrincipalDirections(0.5, 0.5).first.asVector(), Eigen::Vector3d::UnitX());
}

TEST(Surface, PlaneHasNoCurvature)
{
    const BezierSurface square = flatSquare();
    EXPECT_EQ(square.getGaussianCurvature(0.3, 0.4), 0.0);
    EXPECT_EQ(square.getMeanCurvature(0.3, 0.4), 0.0);
    const auto [k1, k2] = square.getPrincipalCurvatures(0.3, 0.4);
    EXPECT_EQ(k1, 0.0);
    EXPECT_EQ(k2, 0.0);
}

TEST(Surface, SaddleCurvatureMatchesTheClosedForm)
{
    // z = x·y over the unit square (a bilinear patch): at (x, y), K = −1 / (1 + x² + y²)²,
    // H = −x·y / (1 + x² + y²)^(3/2) with the normal (−y, −x, 1).
    const BezierSurface saddle({{Point3D(0, 0, 0), Point3D(0, 1, 0)}, {Point3D(1, 0, 0), Point3D(1, 1, 1)}});
    // On this patch u = x and v = y. Here g = 1 + 0.09 + 0.49 = 1.58, so K = -1 / 2.4964, about
    // -0.4006, and H = -0.21 / 1.986, about -0.1057.
    const double x = 0.3;
    const double y = 0.7;
    const double g = 1 + x * x + y * y;
    EXPECT_NEAR(saddle.getGaussianCurvature(x, y), -1.0 / (g * g), 1e-14);
    EXPECT_NEAR(saddle.getMeanCurvature(x, y), -x * y / std::pow(g, 1.5), 1e-14);
    const auto [k1, k2] = saddle.getPrincipalCurvatures(x, y);
    EXPECT_NEAR(k1 * k2, -1.0 / (g * g), 1e-14);
    EXPECT_NEAR(0.5 * (k1 + k2), saddle.getMeanCurvature(x, y), 1e-14);
    const auto [d1, d2] = saddle.getPrincipalDirections(x, y);
    EXPECT_NEAR(d1.dot(d2), 0.0, 1e-12);
    EXPECT_NEAR(d1.dot(saddle.getNormal(x, y)), 0.0, 1e-12);
}

TEST(Surface, ContinuityAcrossACommonEdge)
{
    const ToleranceContext tol;
    const BSplineSurface whole = BSplineSurface::createClamped(wavyNet(6, 5), 3, 3);
    const auto [left, right] = whole.splitU(0.45);
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->isG2ContinuousWith(*right, tol));
    EXPECT_TRUE(right->isG2ContinuousWith(*left, tol));
    // The other surface's edge may run the other way.
    EXPECT_TRUE(left->isG2ContinuousWith(*right->reverseV(), tol));

    // Moving the third row behind the edge keeps the tangent plane but not the curvature.
    BSplineSurface bent = *right;
    // At the edge of a clamped cubic, rows 0 and 1 set the first derivative across it and rows 0
    // to 2 the second. Shifting row 2 therefore reaches the curvature and nothing of lower order.
    for (int j = 0; j < bent.getVControlPointCount(); ++j) {
        bent.setControlPoint(2, j, bent.getControlPoint(2, j) + Vector3D(0, 0, 0.5));
    }
    EXPECT_TRUE(left->isG1ContinuousWith(bent, tol));
    EXPECT_FALSE(left->isG2ContinuousWith(bent, tol));

    // A crease: same edge, different tangent planes.
    BSplineSurface creased = *right;
    // Row 1 enters the first derivative, so lifting it breaks G1, while row 0, the edge itself,
    // stays put and keeps G0.
    for (int j = 0; j < creased.getVControlPointCount(); ++j) {
        creased.setControlPoint(1, j, creased.getControlPoint(1, j) + Vector3D(0, 0, 0.5));
    }
    EXPECT_TRUE(left->isG0ContinuousWith(creased, tol));
    EXPECT_FALSE(left->isG1ContinuousWith(creased, tol));

    const auto away = whole.transform(Transform3D::translation(Vector3D(0, 0, 10)));
    EXPECT_FALSE(whole.isG0ContinuousWith(*away, tol));
    // Folding back onto itself is not a smooth continuation.
    EXPECT_FALSE(left->isG1ContinuousWith(*left->reverseU(), tol));
}

} // namespace
} // namespace orn::geometry::testing
