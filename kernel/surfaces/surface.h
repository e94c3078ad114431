#pragma once

// The root of the surface class family. Every kernel algorithm sees a surface through `Surface`;
// the order of its virtual operations is fixed and must not change.
//
// Intermediate bases: `ParametricSurface` and `SplineSurface` (parametric_surface.h) for surfaces
// defined by a control net, `AnalyticSurface` (below) for the closed-form surfaces.

#include "foundation/bounding_box.h"
#include "foundation/parameter_records.h"
#include "foundation/point.h"
#include "foundation/tolerance_context.h"
#include "foundation/transform3d.h"
#include "foundation/vector3d.h"

// Vector3D::cross is inline over Eigen's cross product, declared in Eigen/Geometry.
#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

using foundation::BoundingBox;
using foundation::Point2D;
using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
using foundation::Vector3D;

class BSplineSurface;

// Ratio below which one first derivative counts as vanishing beside the other, or Su × Sv as
// vanishing beside |Su|·|Sv| (the sine of their angle): scale-free, so that small surfaces and
// long parameter ranges keep their normals.
inline constexpr double kCollapsedNormalRatio = 1e-10;

// du × dv normalised; the zero vector where the surface is singular there (a tangent vanishing
// beside the other, or the two parallel). Inline: grid evaluation forms one per sample. The ratios
// are compared squared, so that a sample takes one square root, for its normal's length (the
// squares stay far inside the doubles' range for every model size the kernel accepts).
inline Vector3D unitNormal(const Vector3D& du, const Vector3D& dv)
{
    constexpr double ratio2 = kCollapsedNormalRatio * kCollapsedNormalRatio;
    const double su2 = du.asVector().squaredNorm();
    const double sv2 = dv.asVector().squaredNorm();
    const Eigen::Vector3d n = du.asVector().cross(dv.asVector());
    const double length2 = n.squaredNorm();
    const bool regular = su2 > ratio2 * sv2 && sv2 > ratio2 * su2 && length2 > ratio2 * su2 * sv2;
    return regular ? Vector3D(n / std::sqrt(length2)) : Vector3D::zero();
}

// count parameters spread evenly over [start, end], both ends included (count >= 2): the samples
// of the uniform display mesh.
std::vector<double> uniformSamples(double start, double end, int count);

// Row i of a sample grid: the points at (us[i], vs[j]) for every j, and their normals (an empty
// span when they were not asked for).
using SurfaceGridRow =
    std::function<void(std::size_t i, std::span<const Point3D> points, std::span<const Vector3D> normals)>;

// Point and derivatives at one (u, v). Second derivatives are stored uu, vv, uv; an evaluation
// fills them only up to the requested order. Readers test `valid` first.
struct SurfaceEvaluation {
    Point3D point;
    Vector3D du;
    Vector3D dv;
    Vector3D duu;
    Vector3D dvv;
    Vector3D duv;
    Vector3D normal;
    bool valid = false;
};

// Where unitNormal finds the surface singular because one first derivative vanishes (a pole or a
// collapsed edge), the limit of the neighbouring normals, from the mixed second derivative of
// `second` (an evaluation of order 2 there); zero where there is none. atUEnd / atVEnd: the
// parameter stands at the end of its domain, so the neighbours lie before it.
Vector3D poleLimitNormal(const SurfaceEvaluation& second, bool atUEnd, bool atVEnd);

// Where du × dv is rounding or noise with both tangents standing (lined up, as at a straight
// corner of a frame), the direction of its derivative along the diagonal into the domain from an
// evaluation of order 2 there: the limit of the normals met stepping in. beforeU / beforeV: the
// step goes back along the parameter. Zero where that derivative vanishes too.
Vector3D diagonalLimitNormal(const SurfaceEvaluation& second, bool beforeU, bool beforeV);

// A display mesh: faces of 3 or 4 vertex indices, one normal and one (u, v) per vertex.
struct SurfaceMesh {
    std::vector<Point3D> vertices;
    std::vector<Vector3D> normals;
    std::vector<std::vector<int>> faces;
    std::vector<Point2D> uvCoordinates;

    void addTriangle(int a, int b, int c);
    void addQuad(int a, int b, int c, int d);
    bool isEmpty() const { return vertices.empty(); }
    // Every face as triangles, three indices each: quads split as (a, b, c), (a, c, d), larger
    // polygons as a fan from their first vertex; faces of fewer than three indices are skipped.
    std::vector<int> getTriangulatedIndices() const;
};

class Surface {
public:
    Surface() = default;
    Surface(const Surface&) = default;
    Surface& operator=(const Surface&) = default;
    // Drops the closest-point index kept for the surface.
    virtual ~Surface();

    virtual std::string getTypeIdentifier() const = 0;
    virtual std::unique_ptr<Surface> clone() const = 0;
    virtual bool isValid() const = 0;
    virtual ParameterDomain getParameterDomain() const = 0;
    virtual bool isValidParameter(double u, double v) const;
    virtual bool isClosed() const = 0;
    virtual bool isPeriodicU() const = 0;
    virtual bool isPeriodicV() const = 0;

    virtual Point3D evaluate(double u, double v) const = 0;
    virtual SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const = 0;
    static constexpr double kCollapsedRatio = kCollapsedNormalRatio;
    // Unit Su × Sv; at a pole or collapsed edge (one first derivative vanishing beside the other)
    // the limit of the neighbouring normals; zero where there is none or the evaluation failed.
    virtual Vector3D getNormal(double u, double v) const;
    virtual Vector3D getTangentU(double u, double v) const;
    virtual Vector3D getTangentV(double u, double v) const;
    virtual Vector3D derivative_u(double u, double v) const;
    virtual Vector3D derivative_v(double u, double v) const;
    virtual Vector3D second_derivative_uu(double u, double v) const;
    virtual Vector3D second_derivative_uv(double u, double v) const;
    virtual Vector3D second_derivative_vv(double u, double v) const;
    virtual std::pair<double, double> get_u_range() const;
    virtual std::pair<double, double> get_v_range() const;

    // Curvatures from the first and second fundamental forms at (u, v), signed with respect to
    // the normal du × dv. Where that normal is degenerate they are 0 and the directions are the
    // unit x and y axes.
    virtual double getGaussianCurvature(double u, double v) const;
    virtual double getMeanCurvature(double u, double v) const;
    // (k1, k2) with k1 >= k2.
    virtual std::pair<double, double> getPrincipalCurvatures(double u, double v) const;
    // Unit directions of k1 and k2 in model space.
    virtual std::pair<Vector3D, Vector3D> getPrincipalDirections(double u, double v) const;

    virtual BoundingBox getBoundingBox() const = 0;
    virtual std::pair<double, double> getClosestParameter(const Point3D& point) const = 0;
    // Area of the display tessellation, not an integral over the exact surface.
    virtual double getArea(double tolerance) const;

    virtual std::unique_ptr<Surface> transform(const Transform3D& transform) const = 0;
    virtual std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const = 0;
    virtual std::unique_ptr<Surface> reverseU() const = 0;
    virtual std::unique_ptr<Surface> reverseV() const = 0;
    virtual std::unique_ptr<Surface> swapUV() const = 0;

    // Continuity across a common boundary edge (either surface's edge, in either direction);
    // false when the two surfaces share no boundary edge.
    virtual bool isG0ContinuousWith(const Surface& other, const ToleranceContext& tol) const;
    virtual bool isG1ContinuousWith(const Surface& other, const ToleranceContext& tol) const;
    virtual bool isG2ContinuousWith(const Surface& other, const ToleranceContext& tol) const;

    virtual SurfaceMesh tessellate(double tolerance) const;
    // Regular grid; vertex (i, j) has index i·vSamples + j. Throws std::invalid_argument for
    // fewer than two samples in either direction.
    virtual SurfaceMesh tessellateUniform(int uSamples, int vSamples) const;
    virtual SurfaceMesh tessellateAdaptive(double tolerance, int maxDepth) const;

    virtual std::shared_ptr<BSplineSurface> toNurbs(const std::array<double, 2>& tolerances,
                                                    const std::array<int, 2>& degrees) const;
    virtual bool isNurbs() const;
    virtual std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const;

    virtual void setMatrix(const Transform3D& matrix);
    virtual void applyMatrix();
    virtual Transform3D getMatrix() const;
    virtual bool hasPendingTransform() const;
    virtual void resetMatrix();
    // Moves the receiver's own geometry in place (the pending-transform protocol calls it).
    virtual void applyTransformToGeometry(const Transform3D& transform) = 0;

    // The batch form of evaluate and, when withNormals, getNormal at every (us[i], vs[j]), handed
    // over row by row. Display meshes and samples go through it; the control-net surfaces answer
    // from the spline core's grid evaluation, the others point by point.
    virtual void evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                              const SurfaceGridRow& row) const;

protected:
    Transform3D pendingMatrix;
};

// The closed-form surfaces (plane, sphere, cylinder, cone, torus).
class AnalyticSurface : public Surface {
public:
    bool isNurbs() const override { return false; }
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    virtual bool isExact() const { return true; }
};

} // namespace orn::geometry
