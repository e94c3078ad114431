#pragma once

#include "curves/curve.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class BSplineCurve;

// Rational B-spline curve: control points with one positive weight each, a knot vector and a
// degree. Evaluation and every structural operation work in homogeneous coordinates, so weights
// are kept exactly.
class NurbsCurve : public SplineCurve {
public:
    // Throws std::invalid_argument "Invalid NURBS curve parameters" when isValid fails.
    NurbsCurve(const std::vector<foundation::Point3D>& controlPoints, const std::vector<double>& weights,
               const std::vector<double>& knots, int degree);

    static NurbsCurve fromBSpline(const BSplineCurve& curve);
    // Quadratic arc with control points (start, control, end) and weights (1, weight, 1).
    static NurbsCurve createConicArc(const foundation::Point3D& start, const foundation::Point3D& end,
                                     const foundation::Point3D& control, double weight);

    // Some weight differs from 1 by at least 1e-10.
    bool isRational() const;
    std::vector<double> getWeights() const;

    std::string getTypeIdentifier() const override;
    std::unique_ptr<Curve> clone() const override;
    bool isValid() const override;
    // A straight segment (continuity 0) or the end's osculating circle (any other value) of the
    // given length joined at the chosen end; the domain grows beyond that end. The circle is exact
    // on a rational curve and a close polynomial one on a polynomial curve. Empty pointer for
    // distance <= 0; std::domain_error naming the figure for an end that moves by no more than the
    // rounding of the coordinates, or a circle that would turn over more than 4096 arc pieces.
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    // Every point moved by distance along n × T within the curve's own plane (n its normal,
    // oriented towards +Z; Z, or Y for a tangent along z, for a straight or non-planar curve),
    // approximated in the same parameter by a polynomial curve of this degree within tolerance
    // (1e-6 for 0 or less). A copy for distance 0; empty when no approximation within
    // tolerance exists (a corner, or a point without a tangent).
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;

    int getControlPointCount() const override;
    foundation::Point3D getControlPoint(int index) const override;
    void setControlPoint(int index, const foundation::Point3D& point) override;
    std::vector<foundation::Point3D> getControlPoints() const override;
    int getDegree() const override;
    std::vector<double> getKnotVector() const override;

    // Exact, in homogeneous coordinates. times < 0 throws std::invalid_argument; times = 0 gives
    // a copy; an empty pointer when the raised degree exceeds what the spline core supports.
    std::unique_ptr<SplineCurve> elevateDegree(int times) const override;

    foundation::spline::CurveView splineView() const override;

protected:
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;
    std::unique_ptr<SplineCurve> fromHomogeneous(const foundation::spline::HCurve& curve) const override;

private:
    std::vector<foundation::Point3D> controlPoints;
    std::vector<double> weights;
    std::vector<double> knots;
    int degree = 0;
    // The knots' reciprocals (see SplineCurve::reciprocalsFor): the knots never change after
    // construction, and the table spares every evaluation its divisions.
    std::vector<double> reciprocals;
};

} // namespace orn::geometry
