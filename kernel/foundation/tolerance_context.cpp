/*
 * Guards the tolerance setters and compares numbers against a chosen tolerance. Each setter
 * validates before it assigns, so a throw leaves the old value in force.
 */
#include "foundation/tolerance_context.h"

#include <cmath>
#include <stdexcept>

namespace orn::foundation {

namespace {
void requirePositive(double value, const char* message)
{
    // Written as a negated comparison so that NaN is refused as well as zero and negatives.
    if (!(value > 0.0)) {
        throw std::invalid_argument(message);
    }
}
} // namespace

void ToleranceContext::setGeometricTolerance(double value)
{
    requirePositive(value, "Geometric tolerance must be positive");
    geometric_ = value;
}

void ToleranceContext::setAngularTolerance(double value)
{
    requirePositive(value, "Angular tolerance must be positive");
    angular_ = value;
}

void ToleranceContext::setCurveTolerance(double value)
{
    requirePositive(value, "Curve tolerance must be positive");
    curve_ = value;
}

void ToleranceContext::setSurfaceTolerance(double value)
{
    requirePositive(value, "Surface tolerance must be positive");
    surface_ = value;
}

bool ToleranceContext::isEqual(double a, double b, double tolerance) const
{
    // The bound is inclusive, so a tolerance of 0 asks for exact equality; a NaN operand is never
    // equal.
    return std::abs(a - b) <= effective(tolerance);
}

bool ToleranceContext::isZero(double value, double tolerance) const
{
    return std::abs(value) <= effective(tolerance);
}

} // namespace orn::foundation
