#pragma once

#include "curves/curve.h"
#include "curves/spline_interpolation.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

// Non-rational B-spline curve: control points, knot vector and degree. A valid curve has
// p >= 1, more control points than its degree, m = n + p + 1 knots and a non-decreasing knot
// vector; its domain is [U[p], U[n]].
class BSplineCurve : public SplineCurve {
public:
    // An empty, invalid curve, only a container to assign into.
    BSplineCurve() = default;
    // Throws std::invalid_argument "Invalid B-spline curve parameters" when isValid fails.
    BSplineCurve(const std::vector<foundation::Point3D>& controlPoints, const std::vector<double>& knots, int degree);

    // The points as control points over a clamped uniform knot vector on [0, 1].
    static BSplineCurve createUniform(const std::vector<foundation::Point3D>& points, int degree);
    static BSplineCurve createClamped(const std::vector<foundation::Point3D>& points, int degree);
    // The curve of the given degree through every point, at the chosen parameters over [0, 1]
    // with averaged knots. Throws std::invalid_argument "Insufficient points for interpolation"
    // for fewer than degree + 1 points, and for coincident consecutive points.
    static BSplineCurve interpolatePoints(const std::vector<foundation::Point3D>& points, int degree,
                                          foundation::spline::Parameterization parameterization =
                                              foundation::spline::Parameterization::ChordLength);
    // The kernel's global interpolation: the curve of the given degree through points[k] at
    // parameters[k] (increasing over [0, 1], one per point), with averaged knots. Throws
    // std::runtime_error when the collocation system is singular.
    static BSplineCurve interpolateAt(const std::vector<foundation::Point3D>& points,
                                      const std::vector<double>& parameters, int degree);

    std::string getTypeIdentifier() const override;
    std::unique_ptr<Curve> clone() const override;
    bool isValid() const override;
    // Defined with the curve extension (bspline_extension.cpp).
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;

    int getControlPointCount() const override;
    // The origin for an index out of range.
    foundation::Point3D getControlPoint(int index) const override;
    // Ignored for an index out of range.
    void setControlPoint(int index, const foundation::Point3D& point) override;
    std::vector<foundation::Point3D> getControlPoints() const override;
    int getDegree() const override;
    std::vector<double> getKnotVector() const override;

    // Throws std::invalid_argument for times < 0 and std::runtime_error for an invalid curve;
    // times = 0 gives a copy; an empty pointer when the raised curve cannot be built.
    std::unique_ptr<SplineCurve> elevateDegree(int times) const override;

    foundation::spline::CurveView splineView() const override;

protected:
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;
    std::unique_ptr<SplineCurve> fromHomogeneous(const foundation::spline::HCurve& curve) const override;

private:
    std::vector<foundation::Point3D> controlPoints;
    std::vector<double> knots;
    int degree = 0;
    // The knots' reciprocals (see SplineCurve::reciprocalsFor): the knots never change after
    // construction, and the table spares every evaluation its divisions.
    std::vector<double> reciprocals;
};

} // namespace orn::geometry
