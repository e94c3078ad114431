// Evaluating stored curves at their own parameters and sampling them for display.

#include "curves/curve.h"
#include "foundation/model_size.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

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
    const int result = runGuarded("evaluate_curve_at_parameter_to_array", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (out == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output array cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr || !std::isfinite(t)) {
            orn_internal::pointToArray(orn::foundation::Point3D(), out);
            return curve == nullptr ? fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Curve " + std::to_string(curve_handle) + " not found")
                                    : fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Parameter must be finite");
        }
        orn_internal::pointToArray(curve->evaluate(t), out);
        return 0;
    });
    if (result == TOLVANE_ERROR_OPERATION_FAILED && out != nullptr)
        orn_internal::pointToArray(orn::foundation::Point3D(), out);
}

namespace {

template <typename Evaluate>
int evaluateInto(const char* operation, int curve_handle, double t, double* x, double* y, double* z,
                 Evaluate&& evaluate)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (x == nullptr || y == nullptr || z == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output pointers cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        if (!std::isfinite(t))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Parameter must be finite");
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
    return runGuarded("Exception in get_curve_mesh_data", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (out == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for get_curve_mesh_data");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve " + std::to_string(curve_handle) + " not found");
        return writeUniformSamples(*curve, capacity, out);
    });
}

TOLVANE_API int get_curve_points(int curve_handle, double* out, int capacity)
{
    return get_curve_mesh_data(curve_handle, out, capacity);
}

TOLVANE_API int sample_curve_advanced(int curve_handle, int mode, int density, double* out, int capacity)
{
    return runGuarded("Exception in sample_curve_advanced", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (out == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve " + std::to_string(curve_handle) + " not found");
        long long count = 0;
        if (mode == 0)
            count = std::max(3, density);
        else if (mode == 1)
            count = 4LL * std::max(2, density); // four spans assumed, whatever the curve
        else
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid sampling mode: " + std::to_string(mode) + " (use 0=total, 1=per_span)");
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
    return runGuarded("regenerate_curve_tessellation", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        // A million points hold any curve a screen can show; beyond it the samples only fill memory.
        constexpr int kMostTessellationPoints = 1000000;
        if (resolution < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Resolution must be positive");
        if (resolution > kMostTessellationPoints)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Resolution must be at most 1000000");
        curve->tessellateUniform(resolution);
        return 0;
    });
}

// ---- Curvature at the curve's own parameters -------------------------------------------------

namespace {

// A unit vector across the tangent for a point where the curve runs straight: in the curve's
// plane when it has one, otherwise across the axis least aligned with the tangent.
Eigen::Vector3d straightNormal(const Eigen::Vector3d& tangent, const std::optional<Eigen::Vector3d>& plane)
{
    if (plane)
        return tangent.cross(*plane).normalized();
    // The first of the axes least aligned with the tangent, ties read to rounding, so that a
    // tangent with two equal components keeps one normal whatever its last bits are.
    const Eigen::Vector3d aligned = tangent.cwiseAbs();
    const double least = aligned.minCoeff();
    Eigen::Index axis = 0;
    while (aligned[axis] > least + 1e-12)
        ++axis;
    return tangent.cross(Eigen::Vector3d::Unit(axis)).normalized();
}

// Whether the curve bends at a point by less than its coordinates can show: over the curve's
// extent L a bend of curvature k leaves its chord by k L² / 8, and below the rounding of the
// coordinates that is no bend (a second derivative of noise alone gives such a curvature).
bool bendsBelowRounding(const orn::geometry::Curve& curve, double curvature)
{
    const orn::foundation::BoundingBox box = curve.getBoundingBox();
    const double extent = orn::foundation::largestExtent(box);
    return curvature * extent * extent / 8.0 <= orn::foundation::coordinateRounding(box);
}

} // namespace

TOLVANE_API int get_curve_parameter_range(int curve_handle, double* t_start, double* t_end)
{
    return runGuarded("get_curve_parameter_range", 0, [&] {
        if (t_start == nullptr || t_end == nullptr)
            return fail(0, "Output pointers cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(0, "Curve " + std::to_string(curve_handle) + " not found");
        const auto interval = curve->getParameterInterval();
        *t_start = interval.start;
        *t_end = interval.end;
        return 1;
    });
}

TOLVANE_API int evaluate_curve_curvature(int curve_handle, double t, double* position, double* tangent,
                                         double* normal, double* curvature)
{
    return runGuarded("evaluate_curve_curvature", 0, [&] {
        if (position == nullptr || tangent == nullptr || normal == nullptr || curvature == nullptr)
            return fail(0, "Output pointers cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(0, "Curve " + std::to_string(curve_handle) + " not found");
        const auto interval = curve->getParameterInterval();
        const double slack = 1e-9 * std::max(1.0, std::abs(interval.length()));
        if (!std::isfinite(t) || t < std::min(interval.start, interval.end) - slack ||
            t > std::max(interval.start, interval.end) + slack)
            return fail(0, "Parameter outside the curve's domain");
        const geometry::CurveEvaluation evaluation = curve->evaluateDerivatives(t, 2);
        if (!evaluation.valid)
            return fail(0, "Curve " + std::to_string(curve_handle) + " cannot be evaluated");
        const Eigen::Vector3d& first = evaluation.derivatives[0].asVector();
        const Eigen::Vector3d& second = evaluation.derivatives[1].asVector();
        const double speed = first.norm();
        if (!(speed >= 1e-12))
            return fail(0, "Degenerate curve point: the first derivative vanishes");

        const Eigen::Vector3d unitTangent = first / speed;
        const Eigen::Vector3d turn = first.cross(second);
        const auto plane = curve->planeNormal();
        // A turn below rounding of the two derivatives, or a bend the curve's coordinates cannot
        // show, is a straight stretch: exactly 0.
        const bool straight = turn.norm() <= 1e-12 * speed * second.norm() ||
                              bendsBelowRounding(*curve, turn.norm() / (speed * speed * speed));
        double kappa = 0.0;
        Eigen::Vector3d outward = straightNormal(unitTangent, plane);
        if (!straight) {
            kappa = turn.norm() / (speed * speed * speed);
            // The principal normal points to the centre of curvature; the comb points away from it.
            outward = -(second - unitTangent * second.dot(unitTangent)).normalized();
            if (plane && turn.dot(*plane) > 0.0)
                kappa = -kappa;
        }
        orn_internal::pointToArray(evaluation.point, position);
        for (int i = 0; i < 3; ++i) {
            tangent[i] = unitTangent[i];
            normal[i] = outward[i];
        }
        *curvature = kappa;
        return 1;
    });
}
