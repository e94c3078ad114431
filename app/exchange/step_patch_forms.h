#pragma once

#include "exchange/step_writer.h"

#include <optional>
#include <vector>

class SafeTolvane;

// The faces of a G2 multi-patch surface as bicubic B-splines, one for each patch over its own
// [0, 1]² parameters (a face split into k patches gives each its strip of the face's u): each interpolates the patch on a grid (crowded towards the patch's sides,
// where its corners' derivatives grow without bound) made finer until it keeps within
// `tolerance` of the patch at its points and halfway between them (measured, told as its
// deviation). Nothing for a handle that names no multi-patch surface; EntryError naming the
// deviation reached for a patch that no grid of even steps up to 1 / kFinestPatchSteps brings
// within the tolerance.
inline constexpr int kFinestPatchSteps = 64;
std::optional<std::vector<ApproximatedSpline>> multi_patch_faces(SafeTolvane& kernel, int handle, double tolerance);
