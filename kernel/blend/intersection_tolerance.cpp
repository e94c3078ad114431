/*
 * Scales a fixed relative floor by the larger of two surfaces' sizes, and words a refusal when the
 * requested tolerance falls below it.
 */
#include "blend/intersection_tolerance.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orn::geometry::blend {

namespace {

double modelSize(const Surface& surface)
{
    const BoundingBox box = surface.getBoundingBox();
    if (box.isEmpty()) {
        // With both boxes empty the floor becomes zero.
        return 0.0;
    }
    // Position counts as well as extent, because rounding grows with distance from the origin: a
    // unit box near 1e6 gives a floor of about 1e-4.
    return std::max({box.minPoint().asVector().cwiseAbs().maxCoeff(), box.maxPoint().asVector().cwiseAbs().maxCoeff(),
                     box.diagonal().magnitude()});
}

} // namespace

double intersectionToleranceFloor(const Surface& first, const Surface& second)
{
    return kRelativeToleranceFloor * std::max(modelSize(first), modelSize(second));
}

std::optional<std::string> intersectionToleranceRefusal(double tolerance, const Surface& first, const Surface& second)
{
    const double floor = intersectionToleranceFloor(first, second);
    // A tolerance equal to the floor passes; NaN fails this comparison and is refused.
    if (tolerance >= floor) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << "Tolerance " << tolerance << " is below " << floor
         << ", the least an intersection is traced to at this model's size (1e-10 of "
         << floor / kRelativeToleranceFloor << " units)";
    return text.str();
}

} // namespace orn::geometry::blend
