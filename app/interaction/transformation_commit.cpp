/*
 * Makes a 4x4 transform permanent on one curve or surface in the kernel. Curves and surfaces first
 * get the matrix set and then applied by the kernel; only a surface has a second route, in which
 * its control points are moved one by one. The commit functions return no value on success and
 * otherwise a reason worded to be read by a user or joined into a longer sentence.
 */
#include "interaction/transformation_commit.h"

#include "binding/safe_tolvane.h"
#include "support/entity_types.h"
#include "entities/entity_lifecycle_manager.h"

namespace transformation_commit {

namespace {

constexpr double identity_tolerance = 1e-12;

} // namespace

// The tolerance absorbs rounding: a shift of 1e-13 still counts as identity, a shift of 1e-6 does
// not.
bool is_identity(const Eigen::Matrix4d& matrix)
{
    return matrix.isIdentity(identity_tolerance);
}

// Rows hold the net with v running fastest. When a write is refused, the rows already written get
// their `before` values again and the result is false. An empty net with a positive `v_count`
// succeeds without a write.
bool write_net_all_or_nothing(const PointRows& before, const PointRows& after, int v_count, const NetPointWriter& write)
{
    if (v_count <= 0 || before.rows() != after.rows() || before.rows() % v_count != 0) {
        return false;
    }
    // With `v_count` 4, row 6 is u = 1, v = 2.
    const auto at = [v_count](Eigen::Index k) { return std::pair{static_cast<int>(k / v_count), static_cast<int>(k % v_count)}; };
    for (Eigen::Index k = 0; k < after.rows(); ++k) {
        const auto [u, v] = at(k);
        if (!write(u, v, after.row(k).transpose())) {
            for (Eigen::Index back = 0; back < k; ++back) {
                const auto [bu, bv] = at(back);
                write(bu, bv, before.row(back).transpose());
            }
            return false;
        }
    }
    return true;
}

std::optional<std::string> commit_surface_net(SafeTolvane& kernel, int handle, const Eigen::Matrix4d& matrix)
{
    // Only the top three rows are used below, so a projective bottom row would be silently lost.
    if (!matrix.row(3).isApprox(Eigen::RowVector4d(0, 0, 0, 1))) {
        return std::string("the transform is not affine");
    }
    const auto net = kernel.surface_control(handle);
    if (!net) {
        return std::string("the kernel gives no control net for the surface");
    }
    // Points are stored as rows, so the linear part is applied transposed from the right: a pure
    // shift by (5, 0, 0) takes (1, 2, 3) to (6, 2, 3).
    PointRows before(static_cast<Eigen::Index>(net->control_points.size()), 3);
    for (std::size_t k = 0; k < net->control_points.size(); ++k) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            before(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(axis)) =
                net->control_points[k][axis].get<double>();
        }
    }
    // Affine maps keep the weights of a rational net: moving the points is the exact image.
    const PointRows after = ((before * matrix.topLeftCorner<3, 3>().transpose()).rowwise() +
                             matrix.topRightCorner<3, 1>().transpose())
                                .eval();
    const bool written = write_net_all_or_nothing(before, after, net->v_count, [&](int u, int v, const Eigen::Vector3d& p) {
        return kernel.modify_surface_control_point(handle, u, v, p.x(), p.y(), p.z());
    });
    if (!written) {
        return std::string("the kernel refused a control point of the surface");
    }
    // Reached only once every point is written, so the display mesh is rebuilt from the complete
    // net.
    kernel.regenerate_surface_tessellation(handle);
    return std::nullopt;
}

std::optional<std::string> commit_entity_transform(SafeTolvane& kernel, const EntityLifecycleManager& registry,
                                                   int handle, const Eigen::Matrix4d& matrix)
{
    const VellaroSafeEntity* record = registry.get_entity(handle);
    if (record == nullptr) {
        return std::string("it is not in the model");
    }
    // A NaN or infinity is stopped here, before any kernel call.
    if (!matrix.allFinite()) {
        return std::string("the transform is not finite");
    }
    const TransformMatrix values = matrix;
    if (entity_types::is_curve(record->type)) {
        if (kernel.set_curve_matrix(handle, values) && kernel.apply_curve_matrix(handle)) {
            return std::nullopt;
        }
        // The set may have succeeded and only the apply failed, so the matrix is reset before
        // reporting.
        kernel.reset_curve_matrix(handle);
        return std::string("the kernel refused the transform of the curve");
    }
    if (EntityLifecycleManager::_is_surface_entity(record->type)) {
        if (kernel.set_surface_matrix(handle, values) && kernel.apply_surface_matrix(handle)) {
            return std::nullopt;
        }
        // Reset comes before the fallback, so that the matrix is not left on the surface alongside
        // points already moved by it.
        kernel.reset_surface_matrix(handle);
        const auto refusal = commit_surface_net(kernel, handle, matrix);
        if (!refusal) {
            return std::nullopt;
        }
        // Both reasons are reported, since both routes failed.
        return "the kernel refused the transform of the surface, and " + *refusal;
    }
    return "a " + record->type + " cannot be transformed";
}

} // namespace transformation_commit
