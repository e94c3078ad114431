#pragma once

#include <Eigen/Dense>

#include <optional>
#include <string>

class EntityLifecycleManager;
class SafeTolvane;

// Writes one entity's transform into the kernel object under its own handle.
namespace transformation_commit {

// Whether the matrix changes nothing (within rounding of a drag that came back to its start).
bool is_identity(const Eigen::Matrix4d& matrix);

// Sets the entity's pending kernel matrix to `matrix` and applies it. The kind (curve or surface)
// comes from the registry's record; anything else is refused. On any refusal the pending matrix
// is reset, so the kernel object stays as it was. No value on success, else why it was refused.
std::optional<std::string> commit_entity_transform(SafeTolvane& kernel, const EntityLifecycleManager& registry,
                                                   int handle, const Eigen::Matrix4d& matrix);

} // namespace transformation_commit
