#pragma once

#include "binding/curve_operation_results.h"
#include "binding/kernel_results.h"

#include <Eigen/Core>

#include <memory>
#include <optional>
#include <string>

class KernelLibrary;
class SafeTolvane;

// The layer between the curvature analysis and the kernel. Every answer is computed from the real
// geometry: curves through the kernel's exact curvature evaluator over the curve's own domain,
// surfaces from the point and the first and second partial derivatives the binding delivers.
// When the kernel cannot answer (no library, a library without the evaluators, a handle that
// names no curve or surface, a degenerate point) the answer is empty and says why; nothing is
// estimated or made up in its place.

// An answer or the reason there is none.
template <typename T>
struct CurvatureAnswer {
    std::optional<T> value;
    std::string reason;

    static CurvatureAnswer failed(std::string why) { return {std::nullopt, std::move(why)}; }
};

struct CurveParameterRange {
    double start = 0.0;
    double end = 0.0;
};

// One point of a curve: position, unit tangent, unit normal pointing away from the centre of
// curvature, and the curvature (signed for planar curves, a counter-clockwise turn about the
// plane normal negative).
using CurveCurvatureEvaluation = CurveCurvature;

// The point and partial derivatives of a surface at one (u, v).
struct SurfaceDerivatives {
    Eigen::Vector3d point;
    Eigen::Vector3d su;
    Eigen::Vector3d sv;
    Eigen::Vector3d suu;
    Eigen::Vector3d suv;
    Eigen::Vector3d svv;
};

// Curvatures of a surface point against the unit normal Su x Sv / |Su x Sv|: Gaussian, mean,
// principal (minimum first) and the normal curvatures along the u and v directions.
struct SurfaceCurvatureEvaluation {
    Eigen::Vector3d position;
    Eigen::Vector3d normal;
    double principal_min = 0.0;
    double principal_max = 0.0;
    double gaussian = 0.0;
    double mean = 0.0;
    double u_direction = 0.0;
    double v_direction = 0.0;
};

// The fundamental forms at one point; empty where the tangents are parallel or vanish.
std::optional<SurfaceCurvatureEvaluation> surface_curvature_from_derivatives(const SurfaceDerivatives& d);

class CurvatureBackendFallback {
public:
    explicit CurvatureBackendFallback(SafeTolvane* kernel = nullptr) : kernel(kernel) {}

    CurvatureAnswer<CurveParameterRange> get_curve_parameter_range(int curve_handle) const;
    CurvatureAnswer<CurveCurvatureEvaluation> evaluate_curve_curvature(int curve_handle, double parameter) const;
    CurvatureAnswer<ParameterRanges> get_surface_parameter_ranges(int surface_handle) const;
    CurvatureAnswer<SurfaceCurvatureEvaluation> evaluate_surface_curvature(int surface_handle, double u,
                                                                           double v) const;

    // Borrowed from the application, which owns it; null without one.
    SafeTolvane* const kernel;

private:
    // The loaded library when it exports `function`; otherwise null, with why in `reason`.
    const KernelLibrary* library_with(const char* function, std::string& reason) const;
    // The kernel's last error text, or `fallback` when the kernel keeps none.
    std::string kernel_error(const std::string& fallback) const;
};

std::unique_ptr<CurvatureBackendFallback> create_curvature_backend_fallback(SafeTolvane* kernel = nullptr);
