/*
 * Checks the numbers behind analytic curves and returns the text of the first rule that fails, so
 * the order of the tests decides which reason a caller sees. curveRefusal reads the values back
 * from an existing curve by its dynamic type and passes circles and ellipses to the same functions
 * that take bare values.
 */
#include "curves/analytic_curve_rules.h"

#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"
#include "curves/offset_curve.h"

#include <cmath>
#include <numbers>

namespace orn::geometry {

namespace {

// A direction shorter than this counts as none.
constexpr double kZeroDirection = 1e-4;

} // namespace

std::optional<std::string> angleRangeRefusal(double startAngle, double endAngle)
{
    // Written as a negated "within" test so that NaN is refused too. It has to come first, since
    // the two comparisons below are false for NaN and would let it through.
    if (!(std::abs(startAngle) <= kLargestAngle) || !(std::abs(endAngle) <= kLargestAngle)) {
        return "Angles must lie within -1e4 and 1e4 rad";
    }
    if (std::abs(endAngle - startAngle) < kSameAngle) {
        return "Start and end angles cannot be the same";
    }
    // The span is taken without sign, so clockwise arcs follow the same limit. From 0 to 6.284 is
    // refused, as the limit is about 6.28329.
    if (std::abs(endAngle - startAngle) > 2.0 * std::numbers::pi + kFullTurnTolerance) {
        return "Start and end angles span more than one full turn (2π)";
    }
    return std::nullopt;
}

std::optional<std::string> circleRefusal(double radius, const foundation::Vector3D& normal,
                                         const foundation::Vector3D& startAxis, double startAngle, double endAngle)
{
    if (!(radius > 0.0)) {
        return "Radius must be positive";
    }
    if (auto angles = angleRangeRefusal(startAngle, endAngle)) {
        return angles;
    }
    // The negated form also refuses a normal whose length is NaN.
    if (!(normal.magnitude() >= kZeroDirection)) {
        return "Normal must be non-zero";
    }
    if (!(startAxis.magnitude() >= kZeroDirection)) {
        return "Start axis must be non-zero";
    }
    return std::nullopt;
}

std::optional<std::string> ellipseRefusal(double semiMajorAxis, double semiMinorAxis,
                                          const foundation::Vector3D& majorAxis, const foundation::Vector3D& normal,
                                          double startAngle, double endAngle)
{
    if (!(semiMajorAxis > 0.0) || !(semiMinorAxis > 0.0)) {
        return "Semi-major and semi-minor axes must be positive";
    }
    if (!(normal.magnitude() >= kZeroDirection)) {
        return "Normal must be non-zero";
    }
    // Normalising comes after the length test above, so there is a direction to divide out.
    const foundation::Vector3D unitNormal = normal.normalized();
    // Measures what is left of the major axis across the normal. With normal (0, 0, 2) and major
    // axis (3, 0, 5) that is (3, 0, 0), length 3, which passes; a zero major axis leaves nothing
    // and is refused here as well.
    if (!((majorAxis - unitNormal * majorAxis.dot(unitNormal)).magnitude() >= kZeroDirection)) {
        return "Major axis must not be parallel to the normal";
    }
    return angleRangeRefusal(startAngle, endAngle);
}

std::optional<std::string> curveRefusal(const Curve& curve)
{
    if (const auto* circle = dynamic_cast<const CircleCurve*>(&curve)) {
        return circleRefusal(circle->getRadius(), circle->getNormal(), circle->getStartAxis(),
                             circle->getStartAngle(), circle->getEndAngle());
    }
    if (const auto* ellipse = dynamic_cast<const EllipseCurve*>(&curve)) {
        return ellipseRefusal(ellipse->getSemiMajorAxis(), ellipse->getSemiMinorAxis(), ellipse->getMajorAxis(),
                              ellipse->getNormal(), ellipse->getStartAngle(), ellipse->getEndAngle());
    }
    if (const auto* offset = dynamic_cast<const OffsetCurve*>(&curve)) {
        // An offset of type 0 passes without its direction being looked at.
        if (offset->getOffsetType() != 0 && !(offset->getOffsetDirection().magnitude() >= kZeroDirection)) {
            return "Offset direction must be a finite, non-zero vector";
        }
    }
    return std::nullopt;
}

} // namespace orn::geometry
