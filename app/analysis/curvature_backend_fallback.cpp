/*
 * Answers curvature questions about curves and surfaces by handle, giving a value or a reason for
 * its absence. Curve calls pass through library_with, which tests that the loaded library has the
 * needed function, then hand on the binding's result or the text from kernel_error. Surface calls
 * test just that a library is loaded. evaluate_surface_curvature then fetches point, first and
 * second derivatives in turn and gives them to surface_curvature_from_derivatives, which does the
 * maths without the kernel. The class holds no state of its own beyond the borrowed kernel
 * pointer.
 */
#include "analysis/curvature_backend_fallback.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "support/text_format.h"

#include <Eigen/Geometry>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr const char* no_library = "no kernel library is loaded";
constexpr const char* no_curve_evaluator = "the kernel library offers no curve curvature evaluation";

std::string at_text(double u, double v)
{
    return "(" + text_format::format_real(u) + ", " + text_format::format_real(v) + ")";
}

} // namespace

// On a cylinder of radius 2 with su = (0, 2, 0), sv = (0, 0, 1), suu = (-2, 0, 0) and the rest
// zero, the normal is (1, 0, 0) and the shape matrix holds -0.5 and zeros. That gives principal
// curvatures -0.5 and 0, mean -0.25 and Gaussian 0. Swapping u and v flips the normal and so the
// sign of the mean.
std::optional<SurfaceCurvatureEvaluation> surface_curvature_from_derivatives(const SurfaceDerivatives& d)
{
    const Eigen::Vector3d cross = d.su.cross(d.sv);
    const double area = cross.norm();
    // Parallel tangents, or one that vanishes against the other (a pole), leave the normal and
    // the metric undefined.
    const double longest = std::max(d.su.norm(), d.sv.norm());
    // The limit scales with the squared length, so the units of the model do not matter: for
    // tangents of equal length it asks that the sine of their angle exceeds 1e-10. The negated
    // comparison also turns away two zero tangents (0 > 0 is false) and NaN input.
    if (!(area > 1e-10 * longest * longest)) {
        return std::nullopt;
    }
    const Eigen::Vector3d normal = cross / area;
    const double E = d.su.dot(d.su);
    const double F = d.su.dot(d.sv);
    const double G = d.sv.dot(d.sv);
    Eigen::Matrix2d second_form;
    second_form << d.suu.dot(normal), d.suv.dot(normal), d.suv.dot(normal), d.svv.dot(normal);
    // The shape operator in the orthonormal frame e1 = Su / |Su|, e2 = normal x e1, where the
    // parameter directions read Su = J(:, 0) and Sv = J(:, 1). Its eigenvalues come without the
    // cancellation of H -+ sqrt(H^2 - K), which loses half the digits at umbilic points.
    const double su_length = std::sqrt(E);
    Eigen::Matrix2d frame;
    // The second column is Sv split along e1 and e2. The determinant equals area, which the test
    // above has shown to be positive, so the inverse exists.
    frame << su_length, F / su_length, 0.0, area / su_length;
    const Eigen::Matrix2d inverse = frame.inverse();
    const Eigen::Matrix2d shape = inverse.transpose() * second_form * inverse;
    const double a = shape(0, 0);
    // The two off-diagonal entries are equal in exact arithmetic; averaging them evens out
    // rounding.
    const double b = 0.5 * (shape(0, 1) + shape(1, 0));
    const double c = shape(1, 1);
    const double mean = 0.5 * (a + c);
    const double spread = std::hypot(0.5 * (a - c), b);
    // The values fill the struct in its field order. Six of them are plain doubles, so a swapped
    // pair would still compile.
    return SurfaceCurvatureEvaluation{d.point,           normal,   mean - spread,         mean + spread,
                                      a * c - b * b,     mean,     second_form(0, 0) / E, second_form(1, 1) / G};
}

// Dereferences kernel without a test, so call it after library_with has succeeded, and straight
// after the failed kernel call whose error it is to report.
std::string CurvatureBackendFallback::kernel_error(const std::string& fallback) const
{
    const std::string text = kernel->last_kernel_error();
    return text.empty() ? fallback : text;
}

// On success reason is left untouched. The returned pointer is borrowed from the kernel's library
// and must not be deleted.
const KernelLibrary* CurvatureBackendFallback::library_with(const char* function, std::string& reason) const
{
    if (kernel == nullptr || !kernel->library()) {
        reason = no_library;
        return nullptr;
    }
    if (!kernel->library()->has(function)) {
        reason = no_curve_evaluator;
        return nullptr;
    }
    return kernel->library().get();
}

CurvatureAnswer<CurveParameterRange> CurvatureBackendFallback::get_curve_parameter_range(int curve_handle) const
{
    using Answer = CurvatureAnswer<CurveParameterRange>;
    std::string reason;
    if (library_with("get_curve_parameter_range", reason) == nullptr) {
        return Answer::failed(reason);
    }
    if (const auto range = kernel->curve_parameter_range(curve_handle)) {
        return {CurveParameterRange{range->first, range->second}, {}};
    }
    return Answer::failed(kernel_error("curve " + std::to_string(curve_handle) + " is not in the kernel"));
}

CurvatureAnswer<CurveCurvatureEvaluation> CurvatureBackendFallback::evaluate_curve_curvature(int curve_handle,
                                                                                           double parameter) const
{
    using Answer = CurvatureAnswer<CurveCurvatureEvaluation>;
    std::string reason;
    if (library_with("evaluate_curve_curvature", reason) == nullptr) {
        return Answer::failed(reason);
    }
    if (const auto at = kernel->curve_curvature(curve_handle, parameter)) {
        return {*at, {}};
    }
    return Answer::failed(kernel_error("curve " + std::to_string(curve_handle) + " cannot be evaluated"));
}

CurvatureAnswer<ParameterRanges> CurvatureBackendFallback::get_surface_parameter_ranges(int surface_handle) const
{
    using Answer = CurvatureAnswer<ParameterRanges>;
    // Unlike the curve calls, this one asks for no particular function and words its failure here
    // instead of reading the kernel's last error.
    if (kernel == nullptr || !kernel->library()) {
        return Answer::failed(no_library);
    }
    const auto ranges = kernel->get_surface_parameter_ranges(surface_handle);
    if (!ranges) {
        return Answer::failed("surface " + std::to_string(surface_handle) + " is not in the kernel");
    }
    return {ranges, {}};
}

CurvatureAnswer<SurfaceCurvatureEvaluation> CurvatureBackendFallback::evaluate_surface_curvature(int surface_handle,
                                                                                               double u,
                                                                                               double v) const
{
    using Answer = CurvatureAnswer<SurfaceCurvatureEvaluation>;
    if (kernel == nullptr || !kernel->library()) {
        return Answer::failed(no_library);
    }
    const auto point = kernel->evaluate_surface_at_parameter(surface_handle, u, v);
    // An empty step makes the following ones empty without calling the kernel again, so the one
    // test of second also proves that point and first hold values.
    const auto first = point ? kernel->get_surface_first_derivatives(surface_handle, u, v) : std::nullopt;
    const auto second = first ? kernel->get_surface_second_derivatives(surface_handle, u, v) : std::nullopt;
    if (!second) {
        return Answer::failed("surface " + std::to_string(surface_handle) + " cannot be evaluated at " +
                              at_text(u, v));
    }
    const auto curvature = surface_curvature_from_derivatives(
        {*point, first->su, first->sv, second->suu, second->suv, second->svv});
    if (!curvature) {
        return Answer::failed("the surface tangents are parallel at " + at_text(u, v));
    }
    return {curvature, {}};
}

std::unique_ptr<CurvatureBackendFallback> create_curvature_backend_fallback(SafeTolvane* kernel)
{
    return std::make_unique<CurvatureBackendFallback>(kernel);
}
