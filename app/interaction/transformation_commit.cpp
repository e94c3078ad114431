#include "interaction/transformation_commit.h"

#include "binding/safe_tolvane.h"
#include "core/entity_types.h"
#include "entities/entity_lifecycle_manager.h"

namespace transformation_commit {

namespace {

constexpr double identity_tolerance = 1e-12;

} // namespace

bool is_identity(const Eigen::Matrix4d& matrix)
{
    return matrix.isIdentity(identity_tolerance);
}

std::optional<std::string> commit_entity_transform(SafeTolvane& kernel, const EntityLifecycleManager& registry,
                                                   int handle, const Eigen::Matrix4d& matrix)
{
    const VellaroSafeEntity* record = registry.get_entity(handle);
    if (record == nullptr) {
        return std::string("it is not in the model");
    }
    if (!matrix.allFinite()) {
        return std::string("the transform is not finite");
    }
    const TransformMatrix values = matrix;
    if (entity_types::is_curve(record->type)) {
        if (kernel.set_curve_matrix(handle, values) && kernel.apply_curve_matrix(handle)) {
            return std::nullopt;
        }
        kernel.reset_curve_matrix(handle);
        return std::string("the kernel refused the transform of the curve");
    }
    if (EntityLifecycleManager::_is_surface_entity(record->type)) {
        if (kernel.set_surface_matrix(handle, values) && kernel.apply_surface_matrix(handle)) {
            return std::nullopt;
        }
        kernel.reset_surface_matrix(handle);
        return std::string("the kernel refused the transform of the surface");
    }
    return "a " + record->type + " cannot be transformed";
}

} // namespace transformation_commit
