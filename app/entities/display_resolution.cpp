#include "entities/display_resolution.h"

#include "binding/safe_tolvane.h"
#include "support/entity_types.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace display_resolution {
namespace {

// Samples a side: 2 kSampleSteps + 1 points, whose every other point is the middle of a chord over
// a kSampleSteps-th of the domain.
constexpr int kSampleSteps = 4;

// Whether every loop of the trimmed face is made of straight pieces of its parameter plane: it
// then comes back the same followed to a coarse chord as to a fine one. The kernel follows loops
// to a share of the grid's spacing, so a curved loop needs the finest grid to be drawn as closely
// as the surface; straight ones are drawn the same at any.
bool straight_loops(const SafeTolvane& kernel, int handle, double diagonal, int finest)
{
    const std::optional<int> loops = kernel.trimmed_surface_loop_count(handle);
    if (!loops || *loops <= 0) {
        return false;
    }
    for (int k = 0; k < *loops; ++k) {
        const TrimLoopPolygon coarse = kernel.trimmed_surface_loop(handle, k, 0.05 * diagonal / (kCoarsest - 1));
        const TrimLoopPolygon fine = kernel.trimmed_surface_loop(handle, k, 0.05 * diagonal / (finest - 1));
        if (coarse.code != 0 || fine.code != 0 || coarse.uv.size() != fine.uv.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

int for_surface(SafeTolvane& kernel, int handle, const std::string& type, int finest)
{
    if (type != entity_types::trimmed_surface || finest <= kCoarsest) {
        return finest;
    }
    const TrimmedSurfaceDomain domain = kernel.get_trimmed_surface_parameter_domain(handle);
    if (!domain.success || !(domain.u_max > domain.u_min) || !(domain.v_max > domain.v_min) ||
        !straight_loops(kernel, handle, std::hypot(domain.u_max - domain.u_min, domain.v_max - domain.v_min), finest)) {
        return finest;
    }
    constexpr int n = 2 * kSampleSteps + 1;
    std::vector<Eigen::Vector3d> samples;
    samples.reserve(n * n);
    Eigen::Vector3d low = Eigen::Vector3d::Constant(HUGE_VAL), high = -low;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = domain.u_min + (domain.u_max - domain.u_min) * i / (n - 1);
            const double v = domain.v_min + (domain.v_max - domain.v_min) * j / (n - 1);
            const std::optional<Eigen::Vector3d> p = kernel.surface_point(handle, u, v);
            if (!p || !p->allFinite()) {
                return finest;
            }
            samples.push_back(*p);
            low = low.cwiseMin(*p);
            high = high.cwiseMax(*p);
        }
    }
    const auto at = [&](int i, int j) -> const Eigen::Vector3d& { return samples[static_cast<std::size_t>(i * n + j)]; };
    // The unit normal at a sample, from its neighbours; zero where they do not span a plane.
    const auto normal = [&](int i, int j) -> Eigen::Vector3d {
        const Eigen::Vector3d along_u = at(std::min(i + 1, n - 1), j) - at(std::max(i - 1, 0), j);
        const Eigen::Vector3d along_v = at(i, std::min(j + 1, n - 1)) - at(i, std::max(j - 1, 0));
        const Eigen::Vector3d across = along_u.cross(along_v);
        return across.norm() > 0.0 ? Eigen::Vector3d(across.normalized()) : Eigen::Vector3d::Zero();
    };
    // The largest sag across the surface of a chord along u and of one along v: a mesh strays from
    // the surface along its normal, while the parameters' own uneven pace only moves points along
    // it. A cell's middle sags by about both.
    double sag_u = 0.0, sag_v = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 1; j < n; j += 2) {
            sag_v = std::max(sag_v, std::abs((at(i, j) - 0.5 * (at(i, j - 1) + at(i, j + 1))).dot(normal(i, j))));
            sag_u = std::max(sag_u, std::abs((at(j, i) - 0.5 * (at(j - 1, i) + at(j + 1, i))).dot(normal(j, i))));
        }
    }
    const double allowed = kDisplayShare * (high - low).norm();
    if (!(allowed > 0.0)) {
        return kCoarsest;
    }
    // A chord's sag falls with the square of its length. Beside a loop, where grid points too close
    // to it are left out, triangles reach over more than a cell: cells half the area allow for them.
    const double cells = kSampleSteps * std::sqrt(2.0 * (sag_u + sag_v) / allowed);
    return std::clamp(static_cast<int>(std::ceil(cells)) + 1, kCoarsest, finest);
}

} // namespace display_resolution
