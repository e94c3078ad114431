// Hermite RBF surfaces and meshes from fit points and normal constraints: the arrays the kernel
// reads, and the mesh blocks it hands out, which are copied and released here on every path.
#include "binding/binding_support.h"
#include "binding/fitting_support.h"
#include "binding/safe_tolvane.h"

#include <cstdlib>

using namespace debug_config;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;
using fitting_support::flat_points;
using fitting_support::ReleaseOnExit;

namespace {

// Seven doubles per constraint (position, normal, weight), or no value when one is not finite.
std::optional<std::vector<double>> flat_normal_constraints(const std::vector<NormalConstraint>& constraints)
{
    // The values lie flat, seven per constraint, so constraint 2 starts at index 14. Reserving the
    // full size up front avoids regrowing the vector.
    std::vector<double> values;
    values.reserve(constraints.size() * 7);
    for (const NormalConstraint& c : constraints) {
        // One value that is NaN or infinite refuses the whole list. Skipping just that constraint
        // would leave fewer entries than the count passed to the kernel.
        if (!c.position.allFinite() || !c.normal.allFinite() || !std::isfinite(c.weight)) {
            return std::nullopt;
        }
        values.insert(values.end(), {c.position.x(), c.position.y(), c.position.z(), c.normal.x(), c.normal.y(),
                                     c.normal.z(), c.weight});
    }
    return values;
}

// Owns the flat arrays whose data pointers the kernel reads, so it must stay alive until the
// kernel call returns.
struct HrbfArrays {
    std::vector<double> points;
    std::vector<double> normals;
};

// Shared by the surface and the mesh call so that both refuse the same input. Two empty lists are
// not refused here.
std::optional<HrbfArrays> hrbf_arrays(const PointList& fit_points, const std::vector<NormalConstraint>& normals)
{
    auto points = flat_points(fit_points);
    auto constraints = flat_normal_constraints(normals);
    if (!points || !constraints) {
        debug_error("geometry", "HRBF input refused: a coordinate, normal or weight is not a finite number");
        return std::nullopt;
    }
    return HrbfArrays{std::move(*points), std::move(*constraints)};
}

} // namespace

// Answers 0 on every failure, not -1 as the fairing calls do, so callers test for above 0.
int SafeTolvane::create_hrbf_surface_from_points_and_normals(const PointList& fit_points,
                                                             const std::vector<NormalConstraint>& normal_constraints,
                                                             int sampling_method)
{
    const KernelApi* api = api_with({"create_hrbf_surface_from_points_and_normals"});
    if (api == nullptr) {
        debug_error("kernel", "create_hrbf_surface_from_points_and_normals not available");
        return 0;
    }
    const auto arrays = hrbf_arrays(fit_points, normal_constraints);
    if (!arrays) {
        return 0;
    }
    return query<int>(
        "surface", "Exception in HRBF surface creation: ",
        [&] {
            // The counts are numbers of points and constraints, not of doubles: 3 constraints fill
            // 21 doubles and are passed as 3.
            const int handle = api->create_hrbf_surface_from_points_and_normals(
                arrays->points.data(), int(fit_points.size()), arrays->normals.data(), int(normal_constraints.size()),
                sampling_method);
            // Negative codes and 0 are logged with their number and then all answered as 0.
            if (handle <= 0) {
                debug_error("kernel", joined("HRBF surface creation failed (error code: ", handle, ")",
                                             kernel_reason(*api)));
                return 0;
            }
            debug_success("kernel", joined("HRBF surface successfully created (Handle: ", handle, ")"));
            return handle;
        },
        0);
}

// Returns a mesh that owns its data, or an empty optional. The kernel's blocks live only inside
// the call below.
std::optional<HrbfMesh> SafeTolvane::create_hrbf_mesh_from_samples(
    const PointList& fit_points, const std::vector<NormalConstraint>& normal_constraints, int sampling_method)
{
    const KernelApi* api = api_with({"create_hrbf_mesh_from_samples"});
    if (api == nullptr) {
        return std::nullopt;
    }
    const auto arrays = hrbf_arrays(fit_points, normal_constraints);
    if (!arrays) {
        return std::nullopt;
    }
    return query<std::optional<HrbfMesh>>(
        "geometry", "Exception in HRBF mesh creation: ",
        [&]() -> std::optional<HrbfMesh> {
            // Starting at null makes the release harmless when the kernel writes nothing, as free
            // ignores a null pointer. The pointers must be declared before the release object: it
            // is destroyed first and still reads them, with the values the kernel stored.
            double* vertices = nullptr;
            int* triangles = nullptr;
            int vertex_count = 0;
            int triangle_count = 0;
            // The kernel allocates both blocks with malloc and hands them over; free() them whatever
            // happens below, also when it reports a failure after writing one of them.
            const ReleaseOnExit release([&] {
                std::free(vertices);
                std::free(triangles);
            });
            const int result = api->create_hrbf_mesh_from_samples(
                arrays->points.data(), int(fit_points.size()), arrays->normals.data(), int(normal_constraints.size()),
                sampling_method, &vertices, &vertex_count, &triangles, &triangle_count);
            // A result of 1 is not enough: both blocks must exist and both counts be positive
            // before anything is read from them.
            if (result != 1 || vertices == nullptr || triangles == nullptr || vertex_count <= 0 ||
                triangle_count <= 0) {
                debug_error("geometry", joined("HRBF mesh creation failed", kernel_reason(*api)));
                return std::nullopt;
            }
            HrbfMesh mesh;
            mesh.vertices.reserve(std::size_t(vertex_count));
            for (int i = 0; i < vertex_count; ++i) {
                // Three doubles per vertex, so vertex 2 is read from places 6, 7 and 8.
                mesh.vertices.emplace_back(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
            }
            mesh.triangles.reserve(std::size_t(triangle_count));
            for (int i = 0; i < triangle_count; ++i) {
                const std::array<int, 3> triangle = {triangles[3 * i], triangles[3 * i + 1], triangles[3 * i + 2]};
                for (const int index : triangle) {
                    // Indices count from 0: with 4 vertices, 0 to 3 are valid and 4 is refused.
                    // Users of the mesh can therefore index its vertices directly.
                    if (index < 0 || index >= vertex_count) {
                        debug_error("geometry", joined("HRBF mesh refused: triangle ", i, " names vertex ", index,
                                                       " of ", vertex_count));
                        // One bad triangle refuses the whole mesh, since leaving it out would open
                        // a hole. The kernel's blocks are still freed on this path.
                        return std::nullopt;
                    }
                }
                mesh.triangles.push_back(triangle);
            }
            debug_success("geometry", joined("HRBF mesh created: ", vertex_count, " vertices, ", triangle_count,
                                             " triangles"));
            // The mesh holds copies, so freeing the kernel's blocks on leaving the lambda does not
            // touch it.
            return mesh;
        },
        std::nullopt);
}
