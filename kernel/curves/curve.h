#pragma once

// Roots of the 3-D curve family: Curve, its three abstract refinements AnalyticCurve,
// ParametricCurve and SplineCurve, and the evaluation record CurveEvaluation.

#include "foundation/bounding_box.h"
#include "foundation/parameter_records.h"
#include "foundation/point.h"
#include "foundation/spline_core.h"
#include "foundation/tolerance_context.h"
#include "foundation/transform3d.h"
#include "foundation/vector3d.h"

// Vector3D::cross is an Eigen geometry-module template; every user of curves calls it.
#include <Eigen/Geometry>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orn::foundation::spline {
class CentredSpan;
}

namespace orn::geometry {

class NurbsCurve;

// A point and up to three derivatives. Readers test `valid` before using the vectors; entries
// above the requested order are zero vectors.
struct CurveEvaluation {
    foundation::Point3D point;
    std::array<foundation::Vector3D, 3> derivatives{};
    bool valid = false;
};

class Curve {
public:
    Curve() = default;
    Curve(const Curve&) = default;
    Curve(Curve&&) = default;
    Curve& operator=(const Curve&) = default;
    Curve& operator=(Curve&&) = default;
    virtual ~Curve() = default;

    virtual std::string getTypeIdentifier() const = 0;
    virtual std::unique_ptr<Curve> clone() const = 0;
    virtual bool isValid() const = 0;
    virtual ParameterInterval getParameterInterval() const = 0;
    virtual bool isValidParameter(double t) const;
    virtual bool isClosed(const foundation::ToleranceContext& tol) const = 0;
    virtual bool isPeriodic() const = 0;

    virtual foundation::Point3D evaluate(double t) const = 0;
    virtual CurveEvaluation evaluateDerivatives(double t, int order) const = 0;
    // The unit tangent; at a stop of the curve (a speed at or below stationarySpeed) the limit of
    // the tangent from inside the interval, from the second derivative; zero when that vanishes too.
    virtual foundation::Vector3D getTangent(double t) const;
    // Zero vector where the curve is straight (no principal normal) or stops.
    virtual foundation::Vector3D getNormal(double t) const;
    // 0 where the curve stops.
    virtual double getCurvature(double t) const;
    // Speeds at or below this are a stop of the curve rather than a slow stretch: a tiny fraction
    // of its mean speed (its size over its parameter length), whatever its size and parameter range.
    double stationarySpeed() const;
    virtual foundation::BoundingBox getBoundingBox() const = 0;
    virtual double getClosestParameter(const foundation::Point3D& point) const = 0;
    virtual double getArcLength(double t0, double t1) const;
    virtual double getTotalLength() const;
    // The unit normal of the one plane that holds the whole curve, turned toward +z (toward +y,
    // then +x, for planes that contain the z direction), judged by a dense sample of the curve's
    // points; empty when the curve leaves every plane or is straight (it lies in them all).
    virtual std::optional<Eigen::Vector3d> planeNormal() const;

    // Shape-changing operations leave this curve unchanged and return a new one; an empty
    // pointer means the operation was refused (each class says when).
    virtual std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const = 0;
    virtual std::unique_ptr<Curve> trim(double t0, double t1) const = 0;
    virtual std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const = 0;
    virtual std::unique_ptr<Curve> reverse() const = 0;
    // continuity 0: straight extension; any other value: the curve is continued naturally.
    virtual std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const = 0;
    virtual std::unique_ptr<Curve> offset(double distance, double tolerance) const = 0;

    // This curve's end against the other's start.
    virtual bool isG0ContinuousWith(const Curve& other, const foundation::ToleranceContext& tol) const;
    virtual bool isG1ContinuousWith(const Curve& other, const foundation::ToleranceContext& tol) const;
    virtual bool isG2ContinuousWith(const Curve& other, const foundation::ToleranceContext& tol) const;

    virtual std::vector<foundation::Point3D> tessellate(double tolerance) const;
    virtual std::vector<foundation::Point3D> adaptiveTessellate(double tolerance) const = 0;
    virtual std::vector<foundation::Point3D> tessellateUniform(int count) const;

    // Pending-transform protocol: setMatrix only records a transform, applyMatrix bakes it into
    // the geometry. Queries never look at the pending matrix.
    virtual void setMatrix(const foundation::Transform3D& matrix);
    virtual foundation::Transform3D getMatrix() const;
    virtual void applyMatrix();
    virtual bool hasPendingTransform() const;
    virtual void resetMatrix();

protected:
    virtual void applyTransformToGeometry(const foundation::Transform3D& transform) = 0;

    double clampParameter(double t) const;
    void adaptiveTessellateRecursive(double t0, double t1, double tolerance,
                                     std::vector<foundation::Point3D>& points) const;
    // Global closest point: the best of `samples` uniform samples, polished by Newton's method on
    // (C(t) - q)·C'(t) = 0 inside the parameter interval; on a closed curve it looks across the
    // seam too.
    double closestParameterBySampling(const foundation::Point3D& point, int samples) const;
    // The same over [a, b] within the interval, whose ends are one point only when `closed`.
    double closestParameterBySampling(const foundation::Point3D& point, int samples, double a, double b,
                                      bool closed) const;
    // The absolute agreement per unit of width on which a piece of a length settles where a kink
    // of the speed escapes the cuts: a small share of the length over the whole of cuts, measured
    // by chords through `point`. A share of a part's own length would not do: the rounding of the
    // speed follows the curve's net, and a part that moves little would never settle under it.
    static double kinkAllowancePerWidth(const std::vector<double>& cuts,
                                        const std::function<Eigen::Vector3d(double)>& point);
    // The length over the pieces between consecutive cuts, in each of which the speed is smooth,
    // by adaptive Gauss–Kronrod quadrature, a piece also settling on the allowance times its
    // width. NaN when a piece does not settle.
    static double lengthOverSmoothPieces(const std::vector<double>& cuts, const std::function<double(double)>& speed,
                                         double allowancePerWidth);
    // The same over cuts of [0, span.width()] of a spline span just taken, by the speed in either
    // of its views (fromStart in its parameter counted from the span's start, fromEnd from its
    // end): a piece that must be halved is measured in the view counted from its nearer end, and
    // halved as much deeper as the span's weights hand over nearer its ends.
    static double lengthOverSpan(const std::vector<double>& cuts, const foundation::spline::CentredSpan& span,
                                 const std::function<double(double)>& fromStart,
                                 const std::function<double(double)>& fromEnd, double allowancePerWidth);
    // Point count of a uniform tessellation: max(minimum, trunc(numerator / tolerance)), bounded
    // above by kMaxTessellationPoints; a tolerance that gives no finite count yields the minimum.
    static int uniformTessellationCount(double numerator, double tolerance, int minimum);
    static constexpr int kMaxTessellationPoints = 1000000;

private:
    foundation::Transform3D pendingMatrix;
};

// Curves with a closed form and an exact rational representation.
class AnalyticCurve : public Curve {
public:
    virtual bool isExact() const;
    virtual std::unique_ptr<NurbsCurve> toNurbs() const = 0;
    std::vector<foundation::Point3D> adaptiveTessellate(double tolerance) const override;
};

// Curves defined by control points. What follows from the control points alone (their box, their
// plane) is worked out on first use and kept until the next edit of the curve.
class ParametricCurve : public Curve {
public:
    // Box of the control points: contains the curve, not tight around it.
    foundation::BoundingBox getBoundingBox() const override;
    // A control-point curve lies in a plane exactly when its control points do (rational ones
    // too, the weights being positive).
    std::optional<Eigen::Vector3d> planeNormal() const override;

    virtual int getControlPointCount() const = 0;
    virtual foundation::Point3D getControlPoint(int index) const = 0;
    virtual void setControlPoint(int index, const foundation::Point3D& point) = 0;
    virtual std::vector<foundation::Point3D> getControlPoints() const = 0;
    virtual double getControlPolygonLength() const;
    virtual int getDegree() const = 0;

protected:
    // Every edit of the control points calls this.
    void shapeChanged();

private:
    struct ShapeCache {
        std::optional<foundation::BoundingBox> box;
        std::optional<std::optional<Eigen::Vector3d>> plane;
    };
    mutable ShapeCache shapeCache;
};

// Control points plus a knot vector. Evaluation, basis functions and every structural operation
// run through the spline core on the plain data of splineView(); concrete classes only say how
// they are built from homogeneous data.
class SplineCurve : public ParametricCurve {
public:
    // [U[p], U[m - p - 1]], or [0, 1] for an empty knot vector.
    ParameterInterval getParameterInterval() const override;
    // The end points coincide within the geometric tolerance.
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override;

    // Both clamp t into the domain; no heap allocation. A rational curve gets exact quotient-rule
    // derivatives up to the third.
    foundation::Point3D evaluate(double t) const override;
    CurveEvaluation evaluateDerivatives(double t, int order) const override;
    double getClosestParameter(const foundation::Point3D& point) const override;
    // Knot span by knot span, where the speed is smooth, by adaptive Gauss–Kronrod quadrature.
    double getArcLength(double t0, double t1) const override;
    // Uniform, max(10, 100 / tolerance) points.
    std::vector<foundation::Point3D> adaptiveTessellate(double tolerance) const override;
    // The control points mapped; weights and knots kept.
    std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const override;

    virtual std::vector<double> getKnotVector() const = 0;
    virtual int getKnotCount() const;
    virtual int findKnotSpan(double t) const;
    // m = n + p + 1 finite, non-decreasing knots over a domain of positive length, no knot
    // (within 1e-12) repeated more than p + 1 times, 1 <= p <= the core's maximum and n > p.
    virtual bool isValidKnotVector() const;
    virtual std::vector<double> evaluateBasisFunctions(double t) const;
    virtual std::vector<std::vector<double>> evaluateBasisDerivatives(double t, int order) const;

    // Inserts t up to `times` times; the multiplicity of t never exceeds the degree. Throws
    // std::invalid_argument for a value outside the parameter interval.
    virtual std::unique_ptr<SplineCurve> insertKnot(double t, int times) const;
    // Inserts every value of `values` (sorted, inside the parameter interval) once, in one pass.
    // The shape is unchanged.
    std::unique_ptr<SplineCurve> refineKnots(std::span<const double> values) const;
    // Removes the interior knot t once when every point stays within tolerance; an empty pointer
    // when t is not an interior knot or cannot be removed within tolerance.
    virtual std::unique_ptr<SplineCurve> removeKnot(double t, double tolerance) const;
    virtual std::unique_ptr<SplineCurve> elevateDegree(int times) const = 0;

    // Exact sub-curves with the knot values kept (no reparameterisation). trim: empty pointer when
    // the clamped range has no length; split: two empty pointers unless t lies strictly inside.
    std::unique_ptr<Curve> trim(double t0, double t1) const override;
    std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const override;
    // Same domain, traversed backwards: C_rev(a + b - t) = C(t).
    std::unique_ptr<Curve> reverse() const override;

    // The curve as plain data for the spline core; valid while this curve is alive and unchanged.
    virtual foundation::spline::CurveView splineView() const = 0;
    foundation::spline::HCurve toHomogeneous() const;

protected:
    // A curve of the concrete class from homogeneous data (a polynomial class drops the weights,
    // which the operations it calls keep at 1).
    virtual std::unique_ptr<SplineCurve> fromHomogeneous(const foundation::spline::HCurve& curve) const = 0;

    // Degree, counts and sizes the core can evaluate without reading outside the data.
    bool hasEvaluableShape() const;
    // The spline core's knotReciprocals of knots that fit the points and the degree, else empty.
    static std::vector<double> reciprocalsFor(std::span<const foundation::Point3D> points, std::span<const double> knots,
                                              int degree);
    // The degree-elevated homogeneous curve; times must be >= 1.
    foundation::spline::HCurve elevatedHomogeneous(int times) const;
};

} // namespace orn::geometry
