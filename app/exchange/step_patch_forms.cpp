#include "exchange/step_patch_forms.h"

#include "binding/binding_support.h"
#include "binding/kernel_library.h"
#include "support/text_format.h"
#include "files/saved_entry.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Xyz = std::array<double, 3>;

// The interpolation parameters of [0, 1], crowded towards both ends: a patch's corners are where
// its derivatives grow without bound, so the steps grow from a millionth by a tenth each up to
// the even step 1 / `steps`, which they keep across the middle.
std::vector<double> graded_parameters(int steps)
{
    constexpr double first = 1e-6;
    constexpr double growth = 1.1;
    const double even = 1.0 / steps;
    std::vector<double> half{0.0};
    for (double step = first; half.back() + step < 0.5; step = std::min(step * growth, even)) {
        half.push_back(half.back() + step);
    }
    std::vector<double> all = half;
    if (0.5 - half.back() > 0.25 * (half.back() - half[half.size() - 2])) {
        all.push_back(0.5);
    }
    for (auto at = half.rbegin(); at != half.rend(); ++at) {
        all.push_back(1.0 - *at);
    }
    return all;
}

// The clamped cubic knots that interpolate at the parameters (knots averaged from them), and
// the matrix of the basis there.
struct Interpolation {
    std::vector<double> parameters;
    std::vector<double> knots;
    Eigen::PartialPivLU<Eigen::MatrixXd> solver;
};

double basis(const std::vector<double>& knots, int i, int p, double t)
{
    if (p == 0) {
        const bool last = t == knots.back() && knots[static_cast<std::size_t>(i + 1)] == knots.back() &&
                          knots[static_cast<std::size_t>(i)] < knots.back();
        return (knots[static_cast<std::size_t>(i)] <= t && t < knots[static_cast<std::size_t>(i + 1)]) || last ? 1.0
                                                                                                                : 0.0;
    }
    double value = 0.0;
    const double a = knots[static_cast<std::size_t>(i + p)] - knots[static_cast<std::size_t>(i)];
    const double b = knots[static_cast<std::size_t>(i + p + 1)] - knots[static_cast<std::size_t>(i + 1)];
    if (a > 0.0) {
        value += (t - knots[static_cast<std::size_t>(i)]) / a * basis(knots, i, p - 1, t);
    }
    if (b > 0.0) {
        value += (knots[static_cast<std::size_t>(i + p + 1)] - t) / b * basis(knots, i + 1, p - 1, t);
    }
    return value;
}

Interpolation interpolation(int steps)
{
    Interpolation made;
    made.parameters = graded_parameters(steps);
    const auto& t = made.parameters;
    const auto n = static_cast<int>(t.size());
    made.knots.assign(4, 0.0);
    for (std::size_t j = 1; j + 4 <= t.size(); ++j) {
        made.knots.push_back((t[j] + t[j + 1] + t[j + 2]) / 3.0);
    }
    made.knots.insert(made.knots.end(), 4, 1.0);
    Eigen::MatrixXd matrix = Eigen::MatrixXd::Zero(n, n);
    for (int r = 0; r < n; ++r) {
        for (int c = std::max(0, r - 4); c < std::min(n, r + 5); ++c) {
            matrix(r, c) = basis(made.knots, c, 3, t[static_cast<std::size_t>(r)]);
        }
    }
    made.solver.compute(matrix);
    return made;
}

Xyz patch_point(const KernelApi& api, int handle, int face, double u, double v)
{
    Xyz p{};
    if (api.evaluate_g2_multi_patch_surface(handle, face, std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0), p.data()) !=
        0) {
        throw EntryError("patch " + std::to_string(face) + " could not be evaluated");
    }
    return p;
}

// The bicubic interpolant of the patch on the graded grid of `steps`, made in the kernel, and its
// deviation.
ApproximatedSpline fitted_patch(const KernelApi& api, int handle, int face, int steps)
{
    const Interpolation through = interpolation(steps);
    const auto& t = through.parameters;
    const auto n = static_cast<int>(t.size());
    // Grid points in u-outer order; control rows found along v first, then along u.
    std::vector<Eigen::MatrixXd> columns(3, Eigen::MatrixXd(n, n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Xyz p = patch_point(api, handle, face, t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(j)]);
            for (int c = 0; c < 3; ++c) {
                columns[static_cast<std::size_t>(c)](i, j) = p[static_cast<std::size_t>(c)];
            }
        }
    }
    std::vector<double> net(3 * static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int c = 0; c < 3; ++c) {
        const Eigen::MatrixXd along_v = through.solver.solve(columns[static_cast<std::size_t>(c)].transpose());
        const Eigen::MatrixXd control = through.solver.solve(along_v.transpose());
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // The kernel's flat net runs u fastest.
                net[3 * (static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)) +
                    static_cast<std::size_t>(c)] = control(i, j);
            }
        }
    }
    const int form = api.create_surface_bspline(net.data(), n, n, through.knots.data(),
                                                static_cast<int>(through.knots.size()), through.knots.data(),
                                                static_cast<int>(through.knots.size()), 3, 3);
    if (form <= 0) {
        throw EntryError("patch " + std::to_string(face) + "'s B-spline was refused" +
                         binding_support::kernel_reason(api));
    }
    // Measured at the grid's points and halfway between them, where an interpolant strays most.
    const auto halfway = [&t](int k) {
        const auto i = static_cast<std::size_t>(k / 2);
        return k % 2 == 0 ? t[i] : 0.5 * (t[i] + t[i + 1]);
    };
    double deviation = 0.0;
    for (int i = 0; i < 2 * n - 1; ++i) {
        for (int j = 0; j < 2 * n - 1; ++j) {
            const double u = halfway(i);
            const double v = halfway(j);
            const Xyz p = patch_point(api, handle, face, u, v);
            const HostPoint3D q = api.evaluate_surface_at_parameter(form, u, v);
            deviation = std::max(deviation, std::hypot(p[0] - q.x, p[1] - q.y, p[2] - q.z));
        }
    }
    Json control = Json::array();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const std::size_t at = 3 * (static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i));
            control.push_back({net[at], net[at + 1], net[at + 2]});
        }
    }
    api.delete_surface(form);
    Json record{{"type", "bspline_surface"},
                {"properties",
                 {{"control_points", control}, {"u_count", n}, {"v_count", n}, {"u_degree", 3}, {"v_degree", 3},
                  {"u_knots", through.knots}, {"v_knots", through.knots}}}};
    return {record, deviation};
}

} // namespace

std::optional<std::vector<ApproximatedSpline>> multi_patch_faces(const KernelApi& api, int handle, double tolerance)
{
    int patches = 0;
    int faces = 0;
    if (api.get_g2_multi_patch_info == nullptr || api.evaluate_g2_multi_patch_surface == nullptr ||
        api.get_g2_multi_patch_info(handle, &patches, &faces) != 0) {
        return std::nullopt;
    }
    std::vector<ApproximatedSpline> forms;
    for (int face = 0; face < faces; ++face) {
        for (int steps = 8;; steps *= 2) {
            ApproximatedSpline form = fitted_patch(api, handle, face, steps);
            if (form.deviation <= tolerance) {
                forms.push_back(std::move(form));
                break;
            }
            if (2 * steps > kFinestPatchSteps) {
                const std::size_t count = form.record["properties"]["u_count"].get<std::size_t>();
                throw EntryError("patch " + std::to_string(face) + " comes no closer than " +
                                 text_format::format_real(form.deviation) + " to a bicubic B-spline of " +
                                 std::to_string(count) + " × " + std::to_string(count) +
                                 " control points, not within " + text_format::format_real(tolerance));
            }
        }
    }
    return forms;
}
