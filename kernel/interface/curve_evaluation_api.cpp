// Evaluating stored curves at their own parameters and sampling them for display.

#include "curves/curve.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <iostream>

using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

constexpr int kFixedGridPoints = 100;

// count points evenly over the curve's own parameter interval; one point is the curve's start.
int writeUniformSamples(const geometry::Curve& curve, int count, double* out)
{
    const auto interval = curve.getParameterInterval();
    for (int i = 0; i < count; ++i) {
        const double fraction = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
        orn_internal::pointToArray(curve.evaluate(interval.start + fraction * interval.length()),
                                   out + 3 * static_cast<std::size_t>(i));
    }
    return count;
}

} // namespace

TOLVANE_API void evaluate_curve_at_parameter_to_array(int curve_handle, double t, double* out)
{
    const int result = runGuarded("evaluate_curve_at_parameter_to_array", -4, [&] {
        if (out == nullptr)
            return fail(-1, "Output array cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr || !std::isfinite(t)) {
            orn_internal::pointToArray(orn::foundation::Point3D(), out);
            return curve == nullptr ? fail(-3, "Curve " + std::to_string(curve_handle) + " not found")
                                    : fail(-1, "Parameter must be finite");
        }
        orn_internal::pointToArray(curve->evaluate(t), out);
        return 0;
    });
    if (result == -4 && out != nullptr)
        orn_internal::pointToArray(orn::foundation::Point3D(), out);
}

namespace {

template <typename Evaluate>
int evaluateInto(const char* operation, int curve_handle, double t, double* x, double* y, double* z,
                 Evaluate&& evaluate)
{
    return runGuarded(operation, -4, [&] {
        if (x == nullptr || y == nullptr || z == nullptr)
            return fail(-1, "Output pointers cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(-3, "Invalid curve handle");
        if (!std::isfinite(t))
            return fail(-1, "Parameter must be finite");
        const Eigen::Vector3d value = evaluate(*curve, t);
        *x = value.x();
        *y = value.y();
        *z = value.z();
        return 0;
    });
}

} // namespace

TOLVANE_API int evaluate_curve_position(int curve_handle, double t, double* x, double* y, double* z)
{
    return evaluateInto("evaluate_curve_position", curve_handle, t, x, y, z,
                        [](const geometry::Curve& curve, double s) { return curve.evaluate(s).asVector(); });
}

TOLVANE_API int get_curve_tangent(int curve_handle, double t, double* x, double* y, double* z)
{
    return evaluateInto("get_curve_tangent", curve_handle, t, x, y, z,
                        [](const geometry::Curve& curve, double s) { return curve.getTangent(s).asVector(); });
}

TOLVANE_API int get_curve_mesh_data(int curve_handle, double* out, int capacity)
{
    return runGuarded("Exception in get_curve_mesh_data", -1, [&] {
        if (out == nullptr || capacity < 1)
            return fail(-1, "Invalid parameters for get_curve_mesh_data");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(-1, "Curve " + std::to_string(curve_handle) + " not found");
        return writeUniformSamples(*curve, capacity, out);
    });
}

TOLVANE_API int get_curve_points(int curve_handle, double* out, int capacity)
{
    return get_curve_mesh_data(curve_handle, out, capacity);
}

TOLVANE_API int sample_curve_advanced(int curve_handle, int mode, int density, double* out, int capacity)
{
    return runGuarded("Exception in sample_curve_advanced", -1, [&] {
        if (out == nullptr || capacity < 1)
            return fail(-1, "Invalid output parameters");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(-1, "Curve " + std::to_string(curve_handle) + " not found");
        long long count = 0;
        if (mode == 0)
            count = std::max(3, density);
        else if (mode == 1)
            count = 4LL * std::max(2, density); // four spans assumed, whatever the curve
        else
            return fail(-1, "Invalid sampling mode: " + std::to_string(mode) + " (use 0=total, 1=per_span)");
        return writeUniformSamples(*curve, static_cast<int>(std::min<long long>(count, capacity)), out);
    });
}

TOLVANE_API int get_curve_point_count(int curve_handle)
{
    return runGuarded("get_curve_point_count", 0,
                      [&] { return orn_internal::isValidCurveId(curve_handle) ? kFixedGridPoints : 0; });
}

TOLVANE_API bool get_curve_point(int curve_handle, int index, double* out)
{
    return runGuarded("get_curve_point", false, [&] {
        if (out == nullptr || index < 0 || index >= kFixedGridPoints)
            return false;
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return false;
        // The fixed grid covers the curve's own interval, so every curve is sampled end to end.
        const auto interval = curve->getParameterInterval();
        const double t = interval.start + interval.length() * index / double(kFixedGridPoints - 1);
        orn_internal::pointToArray(curve->evaluate(t), out);
        return true;
    });
}

TOLVANE_API int regenerate_curve_tessellation(int curve_handle, int resolution)
{
    return runGuarded("regenerate_curve_tessellation", -4, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(-3, "Invalid curve handle");
        if (resolution < 1)
            return fail(-1, "Resolution must be positive");
        curve->tessellateUniform(resolution);
        return 0;
    });
}
