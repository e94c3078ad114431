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
    ends.p0 = a.point;
    ends.p1 = b.point;
    ends.t0 = a.derivatives[0];
    ends.t1 = b.derivatives[0];
    if (order >= 2) {
        ends.c0 = a.derivatives[1];
        ends.c1 = b.derivatives[1];
    }
    return ends;
}

} // namespace orn_internal
