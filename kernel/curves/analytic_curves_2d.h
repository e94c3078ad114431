#pragma once

// The closed-form curves of the parameter plane: iso lines, segments and circular arcs. All three
// run over [0, 1].

#include "curves/parametric_curve_2d.h"

namespace orn::geometry {

// The uv line of constant u (direction 'u': v runs) or constant v (direction 'v': u runs). The
// stored range is ascending; a reversed iso line runs it from its upper end down.
class IsoCurve2D : public ParametricCurve2D {
public:
    // A direction other than 'u' or 'v' is stored as 'u'; the range is put in ascending order.
    IsoCurve2D(char direction, double isoValue, double rangeStart, double rangeEnd);

    std::string getTypeIdentifier() const override;
    std::unique_ptr<ParametricCurve2D> clone() const override;
    bool isValid() const override;
    ParameterInterval2D getParameterInterval() const override { return {0.0, 1.0}; }
    bool isClosed(const foundation::ToleranceContext& tol) const override { return false; }
    bool isPeriodic() const override { return false; }

    foundation::Point2D evaluate(double t) const override;
    UVVector evaluateDerivative(double t) const override;
    UVVector evaluateSecondDerivative(double t) const override { return UVVector::Zero(); }
    std::vector<UVVector> evaluateAll(double t, int order) const override;

    double getClosestParameter(const foundation::Point2D& point) const override;
    // The pieces run the same way as this line; trim(t0, t1) and trim(t1, t0) are the same piece.
    std::unique_ptr<ParametricCurve2D> trim(double t0, double t1) const override;
    std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> split(double t) const override;
    std::unique_ptr<ParametricCurve2D> reverse() const override;
    std::vector<foundation::Point2D> adaptiveTessellate(double tolerance) const override { return tessellate(2); }

    char getDirection() const { return direction; }
    double getIsoValue() const { return isoValue; }
    double getRangeStart() const { return rangeStart; }
    double getRangeEnd() const { return rangeEnd; }
    bool runsBackward() const { return backward; }

private:
    // The running coordinate at t.
    double running(double t) const;
    // d(running)/dt.
    double runningSpeed() const;
    foundation::Point2D pointAt(double runningValue) const;

    char direction;
    double isoValue;
    double rangeStart;
    double rangeEnd;
    bool backward = false;
};

class LinearCurve2D : public ParametricCurve2D {
public:
    LinearCurve2D(const foundation::Point2D& start, const foundation::Point2D& end);

    std::string getTypeIdentifier() const override { return "LinearCurve2D"; }
    std::unique_ptr<ParametricCurve2D> clone() const override;
    // The segment is longer than 1e-4.
    bool isValid() const override;
    ParameterInterval2D getParameterInterval() const override { return {0.0, 1.0}; }
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override { return false; }

    foundation::Point2D evaluate(double t) const override;
    UVVector evaluateDerivative(double t) const override { return endPoint - startPoint; }
    UVVector evaluateSecondDerivative(double t) const override { return UVVector::Zero(); }
    std::vector<UVVector> evaluateAll(double t, int order) const override;

    // The projection onto the segment; 0 for a segment of no length.
    double getClosestParameter(const foundation::Point2D& point) const override;
    std::unique_ptr<ParametricCurve2D> trim(double t0, double t1) const override;
    std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> split(double t) const override;
    std::unique_ptr<ParametricCurve2D> reverse() const override;
    std::vector<foundation::Point2D> adaptiveTessellate(double tolerance) const override { return tessellate(2); }

    const foundation::Point2D& getStartPoint() const { return startPoint; }
    const foundation::Point2D& getEndPoint() const { return endPoint; }

private:
    foundation::Point2D startPoint;
    foundation::Point2D endPoint;
};

} // namespace orn::geometry

// A circular arc of the parameter plane; the angles (radians) are not normalised, and endAngle
// below startAngle runs the arc clockwise.
class CircularCurve2D : public orn::geometry::ParametricCurve2D {
public:
    CircularCurve2D(const orn::foundation::Point2D& center, double radius, double startAngle, double endAngle);

    std::string getTypeIdentifier() const override { return "CircularCurve2D"; }
    std::unique_ptr<orn::geometry::ParametricCurve2D> clone() const override;
    bool isValid() const override { return radius > 1e-10; }
    const orn::foundation::Point2D& getCenter() const { return center; }
    double getRadius() const { return radius; }
    double getStartAngle() const { return startAngle; }
    double getEndAngle() const { return endAngle; }
    orn::geometry::ParameterInterval2D getParameterInterval() const override { return {0.0, 1.0}; }
    // The arc spans a full turn (either way) within 1e-6 rad; the tolerance is not used.
    bool isClosed(const orn::foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override;

    orn::foundation::Point2D evaluate(double t) const override;
    orn::geometry::UVVector evaluateDerivative(double t) const override;
    orn::geometry::UVVector evaluateSecondDerivative(double t) const override;
    std::vector<orn::geometry::UVVector> evaluateAll(double t, int order) const override;

    // The nearest point of the arc: its own angle when that lies on the arc, else the nearer end.
    double getClosestParameter(const orn::foundation::Point2D& point) const override;
    std::unique_ptr<orn::geometry::ParametricCurve2D> trim(double t0, double t1) const override;
    std::pair<std::unique_ptr<orn::geometry::ParametricCurve2D>, std::unique_ptr<orn::geometry::ParametricCurve2D>>
    split(double t) const override;
    std::unique_ptr<orn::geometry::ParametricCurve2D> reverse() const override;
    // Enough equal steps (at least 8) that no chord's sagitta exceeds tolerance.
    std::vector<orn::foundation::Point2D> adaptiveTessellate(double tolerance) const override;

private:
    double angleAt(double t) const { return startAngle + t * (endAngle - startAngle); }

    orn::foundation::Point2D center;
    double radius;
    double startAngle;
    double endAngle;
};
