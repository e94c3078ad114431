// The slopes ∂h/∂u and ∂h/∂v of a height over its parameters, by central differences a step of
// 1e-6 apart.
#pragma once

#include <array>

namespace tolvane::test_support {

template <typename Height>
std::array<double, 2> centralSlopes(const Height& height, double u, double v)
{
    const double h = 1e-6;
    return {(height(u + h, v) - height(u - h, v)) / (2 * h), (height(u, v + h) - height(u, v - h)) / (2 * h)};
}

}  // namespace tolvane::test_support
