/*
 * Turns curve handles into independent clones, all or nothing: the first bad handle drops the
 * clones already made.
 */
#include "interface/construction/curve_family.h"

#include "interface/registry.h"

namespace orn_internal {

std::vector<std::shared_ptr<orn::geometry::Curve>> copyRegisteredCurves(const int* handles, int count,
                                                                         const std::string& label)
{
    // Keeps the order of the handles, with a repeated handle cloned twice; a count of 0 also comes
    // back empty, but unreported.
    std::vector<std::shared_ptr<orn::geometry::Curve>> curves;
    for (int i = 0; i < count; ++i) {
        const auto* curve = getCurveAs<orn::geometry::Curve>(handles[i]);
        if (curve == nullptr || !curve->isValid()) {
            reportFailure("Invalid " + label + " handle: " + std::to_string(handles[i]));
            return {};
        }
        curves.push_back(curve->clone());
    }
    return curves;
}

} // namespace orn_internal
