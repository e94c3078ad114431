#include "interface/curve_ends.h"

#include "curves/curve.h"
#include "interface/registry.h"

namespace orn_internal {

std::optional<CurveEnds> curveEnds(int firstHandle, int secondHandle, int order)
{
    const auto* first = getCurveAs<orn::geometry::Curve>(firstHandle);
    const auto* second = getCurveAs<orn::geometry::Curve>(secondHandle);
    if (first == nullptr || second == nullptr)
        return std::nullopt;
    const double firstEnd = first->getParameterInterval().end;
    const double secondStart = second->getParameterInterval().start;
    CurveEnds ends;
    if (order == 0) {
        ends.p0 = first->evaluate(firstEnd);
        ends.p1 = second->evaluate(secondStart);
        return ends;
    }
    const auto a = first->evaluateDerivatives(firstEnd, order);
    const auto b = second->evaluateDerivatives(secondStart, order);
    if (!a.valid || !b.valid)
        return std::nullopt;
    // Derivatives per unit of each curve's whole interval: a curve on [0, 1e5] and the same one
    // on [0, 1] give the same blend, not one whose ends hardly move.
    const double lengthA = first->getParameterInterval().length();
    const double lengthB = second->getParameterInterval().length();
    ends.p0 = a.point;
    ends.p1 = b.point;
    ends.t0 = a.derivatives[0] * lengthA;
    ends.t1 = b.derivatives[0] * lengthB;
    if (order >= 2) {
        ends.c0 = a.derivatives[1] * (lengthA * lengthA);
        ends.c1 = b.derivatives[1] * (lengthB * lengthB);
    }
    return ends;
}

} // namespace orn_internal
