// Position, derivatives and curvature of a surface at one parameter point, from the kernel's
// derivatives. Both fundamental forms use the same unscaled derivatives, so the curvatures hold
// for any parametrisation; where the tangents give no normal the point is refused as degenerate.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <Eigen/Geometry>

#include <cmath>

using namespace debug_config;
using binding_support::failed_status;
using binding_support::joined;
using binding_support::kernel_reason;

namespace {

// Below this |Su x Sv|² (relative to (|Su|² + |Sv|²)²) the tangents are parallel or one of them
// vanishes, as at a pole.
constexpr double parallel_tangents = 1e-20;

} // namespace

// A missing kernel function, a refusal by the kernel and a thrown error all come back as a failed
// SurfacePointDerivatives, so callers test the result's success rather than catch. This kernel
// function reports success as 1, the reverse of the derivative calls in
// evaluate_surface_curvature_at_uv, where 0 is success.
SurfacePointDerivatives SafeTolvane::evaluate_surface_derivatives_at_uv(int surface_handle, double u_param,
                                                                        double v_param)
{
    const KernelApi* api = api_with({"evaluate_surface_derivatives_at_uv"});
    if (api == nullptr) {
        return failed_status<SurfacePointDerivatives>("evaluate_surface_derivatives_at_uv not available in Native kernel");
    }
    return guarded::run_guarded<SurfacePointDerivatives>(
        [&] {
            // Eigen leaves these vectors uninitialised, so they may be read only once the code
            // below is known to be 1. Each holds three consecutive doubles, which is why data()
            // can serve as the kernel's xyz output array.
            Eigen::Vector3d point, du, dv;
            const int code =
                api->evaluate_surface_derivatives_at_uv(surface_handle, u_param, v_param, point.data(), du.data(), dv.data());
            // The kernel answers 1 when it evaluated and 0 when it could not.
            if (code != 1) {
                return failed_status<SurfacePointDerivatives>(joined("evaluate_surface_derivatives_at_uv failed with code ",
                                                              code, kernel_reason(*api)));
            }
            SurfacePointDerivatives result;
            result.success = true;
            result.position = point;
            result.du_tangent = du;
            result.dv_tangent = dv;
            return result;
        },
        [](const std::string& error) { debug_error("surface", "Error evaluating surface derivatives: " + error); },
        binding_support::failure_of<SurfacePointDerivatives>("evaluating surface derivatives raised an error"));
}

// Gathers the first derivatives, the second derivatives and the position, then derives both
// fundamental forms and from them the curvatures. Every step that divides relies on the degeneracy
// test having passed first.
SurfaceCurvatureAtPoint SafeTolvane::evaluate_surface_curvature_at_uv(int surface_handle, double u_param,
                                                                      double v_param)
{
    const KernelApi* api =
        api_with({"evaluate_surface_at_parameter", "get_surface_first_derivatives", "get_surface_second_derivatives"});
    if (api == nullptr) {
        return failed_status<SurfaceCurvatureAtPoint>("surface derivatives not available in Native kernel");
    }
    return guarded::run_guarded<SurfaceCurvatureAtPoint>(
        [&] {
            SurfaceCurvatureAtPoint result;
            // These are references into the result, so the kernel writes straight into it. A
            // failure returns a separately built object, and half-filled derivatives never leave
            // the method.
            auto& first = result.first_derivatives;
            auto& second = result.second_derivatives;
            int code = api->get_surface_first_derivatives(surface_handle, u_param, v_param, &first.du.x(),
                                                          &first.du.y(), &first.du.z(), &first.dv.x(), &first.dv.y(),
                                                          &first.dv.z());
            // The second derivatives are asked for only when the first succeeded. The code
            // therefore still holds the first failure, and one check below serves both calls.
            if (code == 0) {
                // The outputs run duu, dvv, duv, with the mixed derivative last. Exchanging the
                // last two groups would still compile but would swap M and N below.
                code = api->get_surface_second_derivatives(surface_handle, u_param, v_param, &second.duu.x(),
                                                           &second.duu.y(), &second.duu.z(), &second.dvv.x(),
                                                           &second.dvv.y(), &second.dvv.z(), &second.duv.x(),
                                                           &second.duv.y(), &second.duv.z());
            }
            if (code != 0) {
                return failed_status<SurfaceCurvatureAtPoint>(
                    joined("surface derivatives failed with code ", code, kernel_reason(*api)));
            }
            // This call hands back a bare point with no code to test, so it comes after the
            // derivative calls have accepted the handle and parameters.
            const HostPoint3D point = api->evaluate_surface_at_parameter(surface_handle, u_param, v_param);
            result.position = {point.x, point.y, point.z};

            const double E = first.du.dot(first.du);
            const double F = first.du.dot(first.dv);
            const double G = first.dv.dot(first.dv);
            const Eigen::Vector3d cross = first.du.cross(first.dv);
            // In exact arithmetic this equals the squared length of the cross product. Being a
            // difference, it can round to zero or below when the tangents are nearly parallel, and
            // it is the divisor of both curvatures, so it gets a test of its own.
            const double area_squared = E * G - F * F;
            // The comparisons are negated so that a NaN, which compares false, also ends up
            // refused; the finite test catches an overflow to infinity. With E = G = 1 and F = 0
            // the first test compares 1 with 4e-20 and passes. Scaling the model by 1000
            // multiplies both sides by 1e12, so the verdict does not depend on units. Passing also
            // means E and G are above zero, which the divisions further down need.
            if (!(cross.squaredNorm() > parallel_tangents * (E + G) * (E + G)) || !(area_squared > 0.0) ||
                !std::isfinite(area_squared)) {
                return failed_status<SurfaceCurvatureAtPoint>("degenerate point");
            }
            // The normal follows du x dv. On a surface with one direction reversed it points the
            // other way, which flips the sign of the mean curvature but leaves the Gaussian
            // curvature as it was.
            const Eigen::Vector3d normal = cross.normalized();
            const double L = second.duu.dot(normal);
            const double M = second.duv.dot(normal);
            const double N = second.dvv.dot(normal);
            result.fundamental_forms.first_form = {E, F, G};
            result.fundamental_forms.second_form = {L, M, N};

            auto& curvature = result.curvature_data;
            // For a cylinder of radius 2 with u the angle and v the height, E = 4, F = 0, G = 1, L
            // = -2 and M = N = 0. That gives a Gaussian curvature of 0, a mean curvature of -2 / 8
            // = -0.25 and a curvature along u of -2 / 4 = -0.5; the minus sign comes from the
            // normal pointing outwards.
            curvature.gaussian_curvature = (L * N - M * M) / area_squared;
            curvature.mean_curvature = (E * N - 2.0 * F * M + G * L) / (2.0 * area_squared);
            // Normal curvatures along the two parameter directions, and the twist term.
            curvature.curvature_u = L / E;
            curvature.curvature_v = N / G;
            // For z = u * v at the origin E = G = 1, F = 0, M = 1 and L = N = 0. Both directional
            // curvatures are then 0 while the twist is 1 and the Gaussian curvature -1, so the
            // saddle shows only in this term and the Gaussian one.
            curvature.twist_curvature = M / std::sqrt(E * G);
            result.success = true;
            return result;
        },
        [](const std::string& error) { debug_error("surface", "Error evaluating surface curvature: " + error); },
        binding_support::failure_of<SurfaceCurvatureAtPoint>("evaluating surface curvature raised an error"));
}
