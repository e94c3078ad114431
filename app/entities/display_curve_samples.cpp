/*
 * Asks the kernel for points along a curve and reshapes its flat buffer into rows, giving no value
 * unless at least two points arrive.
 */
#include "entities/display_curve_samples.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"

#include <string>
#include <vector>

std::optional<PointRows> display_curve_samples(const SafeTolvane& kernel, int handle, int count)
{
    const auto& library = kernel.library();
    if (!library || !library->has("get_curve_points") || count < 2) {
        return std::nullopt;
    }
    const auto buffer = kernel.curve_points(handle, count);
    // The row count comes from the buffer's length, not from count: 30 numbers make 10 points, and
    // an absent buffer makes 0.
    const int written = buffer ? static_cast<int>(buffer->size() / 3) : 0;
    if (written < 2) {
        debug_config::debug_error("kernel", "Failed to get tessellation for handle " + std::to_string(handle));
        return std::nullopt;
    }
    PointRows points(written, 3);
    for (int row = 0; row < written; ++row) {
        for (int axis = 0; axis < 3; ++axis) {
            points(row, axis) = (*buffer)[static_cast<std::size_t>(row) * 3 + static_cast<std::size_t>(axis)];
        }
    }
    return points;
}
