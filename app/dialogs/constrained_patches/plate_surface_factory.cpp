/*
 * Runs boundary curves through a chain of kernel surface steps and reports the first handle above
 * zero, or the collected reasons for the refusals. The four-sided and Gordon builds go through the
 * replaceable functions in `steps`, while the fan for other side counts calls kernel_ directly. A
 * failing step is followed at once by its reason reader, because the readers fetch the kernel's
 * last error text. The N-sided entry reuses the four-sided chain and flattens its failure lines
 * into one string.
 */
#include "dialogs/constrained_patches/plate_surface_factory.h"

#include "binding/safe_tolvane.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace plate_patches {

// The whole text has to match after uppercasing: "g1" gives 1, while "G3", "G 1" and an empty text
// fall through to nullopt.
std::optional<int> parse_continuity(const std::string& text)
{
    std::string upper = text;
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    for (int order = 0; order <= 2; ++order) {
        if (upper == "G" + std::to_string(order)) {
            return order;
        }
    }
    return std::nullopt;
}

// The lambdas hold the kernel by reference, so the steps, and any copy of them, must not be called
// once it is gone.
PlateSteps kernel_steps(SafeTolvane& kernel)
{
    PlateSteps steps;
    steps.plate_surface = [&kernel](const std::vector<int>& curves, const PlateSettings& settings) {
        return kernel.create_enhanced_surface(curves, settings.continuity_order, settings.position_tolerance,
                                              settings.curvature_tolerance, settings.max_iterations,
                                              settings.use_thin_plate_spline);
    };
    steps.g2_coons_patch = [&kernel](int u0, int u1, int v0, int v1) {
        return kernel.create_g2_coons_patch(u0, u1, v0, v1);
    };
    steps.gordon_surface = [&kernel](const std::vector<int>& u_curves, const std::vector<int>& v_curves) {
        return kernel.create_basic_gordon_surface(u_curves, v_curves);
    };
    // The text `read` gives, which needs the kernel function `function`.
    const auto reason = [&kernel](const char* function, std::string (SafeTolvane::*read)() const) {
        // `function` and `read` are captured by value because the returned reader outlives this
        // call.
        return [&kernel, function, read] {
            // Tested on each call, not when the steps are built, so the answer follows the
            // library's state at the time of the failure.
            if (!kernel.library() || !kernel.library()->has(function)) {
                return std::string("the geometry kernel is not available");
            }
            const std::string text = (kernel.*read)();
            return text.empty() ? std::string("no reason given") : text;
        };
    };
    steps.plate_reason = reason("get_plate_last_error", &SafeTolvane::last_plate_error);
    steps.kernel_reason = reason("get_last_error", &SafeTolvane::last_kernel_error);
    return steps;
}

PlateSurfaceFactory::PlateSurfaceFactory(SafeTolvane& kernel) : steps(kernel_steps(kernel)), kernel_(kernel) {}

PlateResult PlateSurfaceFactory::create_coons_surface(const std::vector<int>& boundary_curves,
                                                      const PlateSettings& settings)
{
    // Must come before c[0] to c[3] are indexed below.
    if (boundary_curves.size() != 4) {
        throw std::invalid_argument("Coons patch requires exactly 4 boundary curves");
    }
    PlateResult result;
    // The step has already run when this is entered, since its handle is an argument; `reason` is
    // called only on a refusal. If the plate solve gives 0 and the next step 7, the result holds
    // handle 7 and one failure line.
    const auto tried = [&](int handle, const char* method, const std::function<std::string()>& reason) {
        if (handle > 0) {
            result.handle = handle;
            result.method = method;
            return true;
        }
        result.failures.push_back(std::string(method) + ": " + reason());
        return false;
    };
    const char* plate_method = settings.use_thin_plate_spline ? plate_method_thin_plate : plate_method_coons;
    if (tried(steps.plate_surface(boundary_curves, settings), plate_method, steps.plate_reason)) {
        return result;
    }
    // The plate module's G2 patch ignores the dialog's settings: it stands in only for a G2 request.
    const auto& c = boundary_curves;
    // The continuity test short-circuits: for G0 or G1 the patch is neither built nor listed as a
    // failure, so a total failure leaves two lines, and three for G2.
    if (settings.continuity_order == 2 &&
        tried(steps.g2_coons_patch(c[0], c[1], c[2], c[3]), g2_coons_method, steps.plate_reason)) {
        return result;
    }
    // The returned flag is not needed: `result` now holds either the handle or the last reason.
    tried(steps.gordon_surface({c[0], c[1]}, {c[2], c[3]}), gordon_method, steps.kernel_reason);
    return result;
}

PlateResult PlateSurfaceFactory::create_gordon_surface(const std::vector<int>& u_curves,
                                                       const std::vector<int>& v_curves)
{
    PlateResult result;
    result.handle = steps.gordon_surface(u_curves, v_curves);
    if (result.handle > 0) {
        result.method = gordon_method;
    } else {
        // A negative handle is turned into 0, the one value that means failure to callers.
        result.handle = 0;
        result.failures.push_back(std::string(gordon_method) + ": " + steps.kernel_reason());
    }
    return result;
}

std::vector<int> PlateSurfaceFactory::create_nsided_patch(const std::vector<int>& boundary_curves,
                                                          const PlateSettings& settings, std::string* failure)
{
    if (boundary_curves.size() < 3) {
        throw std::invalid_argument("N-sided patch requires at least 3 boundary curves");
    }
    // Gives every failure path the same empty vector; the text is written only if the caller
    // passed a string for it.
    const auto refuse = [&](const std::string& why) {
        if (failure != nullptr) {
            *failure = why;
        }
        return std::vector<int>{};
    };
    if (boundary_curves.size() == 4) {
        const PlateResult four = create_coons_surface(boundary_curves, settings);
        if (four.handle > 0) {
            return {four.handle};
        }
        std::string why;
        for (const std::string& line : four.failures) {
            why += (why.empty() ? "" : "; ") + line;
        }
        return refuse(why);
    }
    // The fan starts from the mean of the boundary's points, moved by the kernel to its best place.
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    int count = 0;
    for (const int curve : boundary_curves) {
        const auto points = kernel_.get_curve_tessellation(curve, 20);
        if (!points || points->rows() == 0) {
            return refuse("curve " + std::to_string(curve) + " cannot be sampled");
        }
        sum += points->colwise().sum().transpose();
        count += int(points->rows());
    }
    // Each curve gave at least one row, so `count` is not zero here. Points weigh equally: curves
    // of 20, 20 and 10 rows are divided by 50.
    const Eigen::Vector3d start = sum / count;
    // If the kernel finds no better centre, the plain mean is used and the patch still goes ahead.
    const Eigen::Vector3d centre =
        kernel_.optimize_center_point_energy(boundary_curves, start, settings.max_iterations).value_or(start);
    // Orders above 2 are passed as 2; 0 and 1 go through unchanged.
    std::vector<int> patches =
        kernel_.create_nsided_triangular_patches(boundary_curves, centre, std::min(settings.continuity_order, 2));
    if (patches.empty()) {
        return refuse("the kernel made no patches: " + steps.kernel_reason());
    }
    return patches;
}

} // namespace plate_patches
