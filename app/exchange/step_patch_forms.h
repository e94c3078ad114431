#pragma once

#include "exchange/step_writer.h"

#include <optional>
#include <vector>

class SafeTolvane;

// The faces of a G2 multi-patch surface as bicubic B-splines over their patches' own [0, 1]²
// parameters (a face split into k patches gives each its strip of the face's u): one per patch,
// or, where the patch's map from its square bends (a patch of other than four sides), one per
// rectangle between the lines at halves and thirds of the square across which it is found to
// bend, each over its own range of the patch's parameters. Each interpolates the patch on a grid
// (crowded towards the rectangle's sides, where the patch's corners' derivatives grow without
// bound) made finer until it keeps within `tolerance` of the patch at its points and halfway
// between them (measured, told as its deviation). Nothing for a handle that names no multi-patch
// surface; EntryError naming the patch, the rectangle and the deviation reached where no grid of
// even steps up to 1 / kFinestPatchSteps brings a rectangle within the tolerance. Eight and nine
// sides need steps finer than 1 / 128: their maps' fourth derivatives are large well inside the
// rectangles, away from the corners the grading crowds towards.
inline constexpr int kFinestPatchSteps = 256;
std::optional<std::vector<ApproximatedSpline>> multi_patch_faces(SafeTolvane& kernel, int handle, double tolerance);
