#pragma once

#include "binding/kernel_results.h"

#include <Eigen/Dense>

#include <functional>
#include <optional>
#include <string>

class EntityLifecycleManager;
class SafeTolvane;

// Writes one entity's transform into the kernel object under its own handle.
namespace transformation_commit {

// Whether the matrix changes nothing (within rounding of a drag that came back to its start).
bool is_identity(const Eigen::Matrix4d& matrix);

// Writes one point (u index, v index) of a surface's net; whether it was taken.
using NetPointWriter = std::function<bool(int u_index, int v_index, const Eigen::Vector3d& position)>;

// Writes the net `after` (U index outer, `v_count` points a row) point by point over `before`.
// On the first refusal every point already written is put back the same way, so the surface is
// left exactly as it was, and the answer is false.
bool write_net_all_or_nothing(const PointRows& before, const PointRows& after, int v_count,
                              const NetPointWriter& write);

// Moves every control point of the surface's net under the (affine) matrix, all or nothing: the
// path for a surface whose kernel object cannot take the matrix in place. The net is read whole
// (counts first). No value on success, else why nothing was changed.
std::optional<std::string> commit_surface_net(SafeTolvane& kernel, int handle, const Eigen::Matrix4d& matrix);

// Sets the entity's pending kernel matrix to `matrix` and applies it; a surface that refuses it
// has its net moved instead (commit_surface_net). The kind (curve or surface) comes from the
// registry's record; anything else is refused. On any refusal the pending matrix is reset, so the
// kernel object stays as it was. No value on success, else why it was refused.
std::optional<std::string> commit_entity_transform(SafeTolvane& kernel, const EntityLifecycleManager& registry,
                                                   int handle, const Eigen::Matrix4d& matrix);

} // namespace transformation_commit
