/*
 * Validates the control lists of blend functions in two stages, each giving an error code to
 * return or nothing. The array check has to pass first, because the entry check indexes both
 * arrays without testing them.
 */
#include "interface/blend/blend_api_support.h"

#include "interface/registry.h"
#include "interface/tolvane.h"

namespace orn_internal {

std::optional<int> checkControlArrays(const std::string& function, int count, const double* parameters,
                                      const double* values)
{
    if (count < 2)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Need at least 2 control points");
    if (parameters == nullptr || values == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Null input arrays");
    return std::nullopt;
}

std::optional<int> checkControlEntries(const std::string& function, int count, const double* parameters,
                                       const double* values, double largest)
{
    for (int k = 0; k < count; ++k) {
        if (!(parameters[k] >= 0.0 && parameters[k] <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Parameter out of range");
        if (!(values[k] > 0.0 && values[k] <= largest))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid radius value");
    }
    // A separate pass, so a bad entry anywhere is reported before a wrong order: parameters {0.5,
    // 0.2} with a negative radius give the radius message. Equal neighbours are refused too.
    for (int k = 0; k + 1 < count; ++k) {
        if (!(parameters[k + 1] > parameters[k]))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Parameters must be increasing");
    }
    return std::nullopt;
}

} // namespace orn_internal
